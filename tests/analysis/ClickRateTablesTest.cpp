// The click-rate bins, the rate-by-slope table over a batch of VN3 files and the click-rate
// inflections, on files from the builders; the inflections also against a separate script.

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "analysis/ClickRateBins.h"
#include "analysis/ClickRateInflections.h"
#include "analysis/RateBySlope.h"
#include "display/FilterTexts.h"
#include "display/LongJob.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/NeighbourServices.h"
#include "files/SharedState.h"
#include "support/ClickTrains.h"
#include "support/CrossCheck.h"
#include "support/HeadlessProgram.h"
#include "support/LkFileBuilder.h"
#include "support/TableCheck.h"
#include "support/VnFileBuilder.h"

namespace analysis {
namespace {

namespace ts = testsupport;

// Bins run from 1 for the longest intervals to 28 for the shortest, and an interval is placed past
// a threshold only when it strictly exceeds it: 41346 ticks is bin 1 but 41345 is bin 2, 3552 is
// bin 12 but 3551 is bin 13, and 100 ticks or less, zero and negatives included, is bin 28.
TEST(ClickRateBins, ThresholdsAreStrictlyExceeded) {
  const std::pair<int64_t, int> cases[] = {{41346, 1}, {41345, 2}, {3552, 12}, {3551, 13}, {4439, 12},
                                           {101, 27},  {100, 28},  {0, 28},    {-5, 28},   {1'000'000, 1}};
  // Streaming the interval names the failing case in the message.
  for (const auto& [ici, bin] : cases) EXPECT_EQ(ICIRateBin(ici), bin) << ici;
  EXPECT_STREQ(RateBinSlopeLabel(1), "5/s");
  EXPECT_STREQ(RateBinSlopeLabel(28), "2000/s");
  EXPECT_STREQ(RateBinInflectionLabel(27), "<2000/s");
  EXPECT_STREQ(RateBinInflectionLabel(28), ">2000/s");
  // Only bins 1 to 28 have labels; bin 29 throws files::ERangeError.
  EXPECT_THROW(RateBinSlopeLabel(29), files::ERangeError);
}

// One train's intervals smoothed and scanned.
tRateBinCounts Peaks(std::vector<int32_t> intervals, tRateBinCounts* counts = nullptr) {
  // ClkIndex tells the smoothing and the scan how many entries at the start of ICIarr are used.
  tTrnICIs train;
  train.ClkIndex = static_cast<int32_t>(intervals.size());
  std::copy(intervals.begin(), intervals.end(), train.ICIarr.begin());
  // The buffer of 512 zeros receives the smoothed intervals that CountInflections reads back.
  std::vector<int32_t> S(512, 0);
  // Both counts are value-initialized, so every bin starts at zero.
  tRateBinCounts nICIs{}, peaks{};
  // The smoothing has to run first: it fills S and the per-bin counts of smoothed intervals, and
  // only then can the inflections of S be scanned.
  SmoothTrainICIs(train, S, nICIs);
  CountInflections(S, train.ClkIndex, peaks);
  if (counts) *counts = nICIs;
  return peaks;
}

TEST(ClickRateInflections, OnePeakOfSixteenIntervalsAndNoneInShortTrains) {
  // Intervals rising to 4400 ticks at the ninth and falling again: the smoothed intervals peak at
  // position 8 (4050 ticks, bin 12).
  std::vector<int32_t> rising;
  // For j = 0 the interval is 2000 ticks, for j = 8 it is 2000 + 300 × 8 = 4400, and for j = 15 it
  // is 2300, so there are 16 intervals with a single top.
  for (int j = 0; j < 16; ++j) rising.push_back(2000 + 300 * (8 - std::abs(j - 8)));
  tRateBinCounts counts{};
  const tRateBinCounts peaks = Peaks(rising, &counts);
  tRateBinCounts one{};
  // 4050 ticks lies between 3552 and 4439, the range that the bin test places in bin 12.
  one[12] = 1;
  EXPECT_EQ(peaks, one);
  int64_t smoothed = 0;
  for (int64_t c : counts) smoothed += c;
  EXPECT_EQ(smoothed, 16) << "each smoothed interval counts once";
  // Trains of four, three and no intervals give no peak, even with a top as high as 4400.
  EXPECT_EQ(Peaks({2000, 2600, 4400, 2600}), tRateBinCounts{});
  EXPECT_EQ(Peaks({2000, 4400, 2000}), tRateBinCounts{});
  EXPECT_EQ(Peaks({}), tRateBinCounts{});
}

class ClickRateFilesTest : public ::testing::Test {
 protected:
  ClickRateFilesTest() : program(1920, 1080) {}
  // Resetting the services matters because each test installs a classifier that lives on its own
  // stack, and that pointer must not outlast it.
  ~ClickRateFilesTest() override {
    files::CloseAllFileSlots();
    files::SetClassifierServices(nullptr);
  }
  // Copies the lines of the named memo control, in order.
  std::vector<std::string> Memo(const char* name) const {
    std::vector<std::string> out;
    const auto& lines = program.C<platform::Memo>(name).Lines();
    for (int i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
    return out;
  }
  // Splits on tabs and starts with one empty field, so an empty line gives {""} and "a\t\tb" gives
  // {"a", "", "b"}; empty fields between tabs are kept.
  static std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
      if (c == '\t')
        out.emplace_back();
      else
        out.back().push_back(c);
    }
    return out;
  }
  ts::tHeadlessProgram program;
  ts::ScratchDir dir;
};

// Train clicks whose smoothed-interval records hold the given code and slope code.
std::vector<ts::VnTrainClick> Coded(uint8_t train, int32_t start, int count, uint16_t iciCode, uint8_t slopeCode) {
  // Builds a porpoise train of `count` clicks under the given train number, then overwrites every
  // click's smoothed record so that the table bins each one by iciCode and slopeCode.
  const auto clicks = ts::PorpoiseTrain({.StartTick = start, .Count = count});
  auto out = ts::AsTrain(clicks, ts::TrainRecordFor(clicks, train, 0));
  for (auto& c : out) c.Smoothed = ts::VnSmoothedIci{.IciCode = iciCode, .SlopeCode = slopeCode};
  return out;
}

// Records the upgrades asked for; it can add nothing.
class NoUpgrades final : public files::TClassifierServices {
 public:
  void TF_MarkSelectedTrainsClick(platform::Object*) override {}
  // The comma expression records the request and then returns false, which reports that nothing
  // could be added.
  bool AddSmoothedICIs(int) override { return asked.emplace_back("smoothed"), false; }
  bool AddICIslopes(int) override { return asked.emplace_back("slopes"), false; }
  std::vector<std::string> asked;
};

TEST_F(ClickRateFilesTest, RateBySlopeTableOverABatch) {
  ts::VnFile good{.Type = ts::VnType::VN3, .Header = {.FollowingMinValsSet = true}};
  good.Minutes.resize(3);
  // Six clicks at 4000 ticks, steady (bin 12, column 127); three at 100 ticks falling fastest (bin
  // 28, column 0); a minute of one click (3 records) is not read.
  good.Minutes[0].Items = ts::ByTick(Coded(1, 100'000, 6, 4000, 127), Coded(2, 150'000, 3, 100, 0));
  // Slope code 200 adds 2 to bin 12 in column 200, which the header names "73slope".
  good.Minutes[1].Items = ts::Items(Coded(1, 100'000, 2, 4000, 200));
  good.Minutes[2].Items = ts::Items(Coded(1, 100'000, 1, 4000, 127));
  const auto goodPath = ts::WriteVnFile(dir / "good.VN3", good).DataPath;
  // The copy marked VN3 version 1.0 lacks the smoothed intervals and slopes, and NoUpgrades
  // refuses to add them, so the batch has to skip this file.
  ts::VnFile old = good;
  old.Header.VN3Version = 1;
  old.Header.VN3MinorVersion = 0;
  const auto oldPath = ts::WriteVnFile(dir / "old.VN3", old).DataPath;
  // An LK3 file with one empty minute, which the batch rejects as not a VN3 file.
  const auto lkPath = ts::WriteLkFile(dir / "t.LK3", {.Type = ts::LkType::LK3, .Minutes = {{}}}).DataPath;
  NoUpgrades classifier;
  files::SetClassifierServices(&classifier);
  program.C<platform::CheckBox>("IgnoreFilters").SetChecked(true);  // trains of two and three clicks

  {
    display::TLongJob batch({.KeepAwake = true});  // as the batch export runs it
    TabulateRateBySlopeBatch({goodPath.string(), oldPath.string(), lkPath.string()});
  }

  const auto table = Memo("DataMemo");
  // One header line and one line for each of the 28 bins.
  ASSERT_EQ(table.size(), 29u);
  std::vector<std::string> header = {""};
  // Header field i (1..255) names slope i − 127, so slope code 127 falls under "0slope"; the
  // header then ends with an empty field and "Nzeroes", 258 fields in all.
  for (int s = -126; s <= 128; ++s) header.push_back(std::to_string(s) + "slope");
  header.insert(header.end(), {"", "Nzeroes"});
  std::string text;
  for (const auto& line : table) text += line + "\r\n";
  // The bin labels and the empty column before Nzeroes are the unnamed ones.
  EXPECT_TRUE(ts::TableReads(text, header, {.Numbers = {"*"}, .Texts = {""}}));
  // Line of bin b: its label, columns 1..255, an empty field, column 0.
  const auto cell = [&](int bin, int column) {
    const auto f = Fields(table[static_cast<size_t>(bin)]);
    return f[column == 0 ? 257 : static_cast<size_t>(column)];
  };
  // Field 0 of each bin's line is its label, and bin 12 reads "56/s".
  EXPECT_EQ(Fields(table[12])[0], "56/s");
  EXPECT_EQ(cell(12, 127), "6");
  EXPECT_EQ(cell(12, 200), "2");
  EXPECT_EQ(cell(28, 0), "3");
  // The sum runs over the bins in fields 1 to 257 and skips the empty field 256: 6 + 2 + 3 = 11,
  // so the one-click minute and both rejected files added nothing.
  int64_t total = 0;
  for (size_t b = 1; b < table.size(); ++b)
    for (size_t i = 1; i < 258; ++i)
      if (i != 256) total += std::stoll(Fields(table[b])[i]);
  EXPECT_EQ(total, 11) << "the other files added nothing";

  // The filter texts, then a line for each file.
  const auto warnings = Memo("WarningsMemo");
  // Two lines of filter texts and then one line per file, in the order the files were given.
  ASSERT_EQ(warnings.size(), 5u);
  EXPECT_EQ(warnings[0], display::ClickFilterText);
  EXPECT_EQ(warnings[1], display::TrainFilterText);
  EXPECT_EQ(warnings[2], "good.VN3");
  EXPECT_EQ(warnings[3],
            "old.VN3\tnot processed\tVN3 version 1.0: its smoothed intervals and slopes (VN3 version 1.2) could not "
            "be added");
  EXPECT_EQ(warnings[4], "t.LK3\tnot processed\tnot a VN3 file");
  // Exactly one upgrade was asked, AddICIslopes; AddSmoothedICIs was never called.
  EXPECT_EQ(classifier.asked, std::vector<std::string>{"slopes"});
}

// Seeded trains of 3..40 clicks, a few to a minute, with intervals wandering between 6,000 and
// 14,000 ticks; each train's click ticks are kept for the script.
struct tTrainFixture {
  ts::VnFile File{.Type = ts::VnType::VN3, .Header = {.FollowingMinValsSet = true}};
  // The click ticks of each train, one entry per train in the order the trains were built, to be
  // written out for the script.
  std::vector<std::vector<int32_t>> Ticks;
};

tTrainFixture RandomTrains(uint32_t seed, int minutes) {
  // The fixed seed makes the same trains on every run.
  std::mt19937 rng(seed);
  // Gives a value from lo to hi inclusive by reducing rng() modulo the width.
  const auto between = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1)); };
  tTrainFixture fx;
  for (int m = 0; m < minutes; ++m) {
    ts::VnMinute minute;
    std::vector<ts::VnTrainClick> items;
    const int trains = between(1, 4);
    for (int t = 1; t <= trains; ++t) {
      std::vector<ts::VnClick> clicks;
      int32_t tick = between(1000, 2'000'000), interval = between(6000, 14000);
      for (int n = between(3, 40); n > 0; --n) {
        clicks.push_back(ts::ClickAt(tick, 130, 12, 80));
        // A random walk of up to ±1500 ticks per step, held between 6000 and 14000; the walk moves
        // before each gap, including the first.
        interval = std::clamp(interval + between(-1500, 1500), 6000, 14000);
        tick += interval;
      }
      std::vector<int32_t> ticks;
      for (const auto& c : clicks) ticks.push_back(c.Tick);
      fx.Ticks.push_back(ticks);
      // Train numbers restart at 1 in each minute.
      for (auto& c : ts::AsTrain(clicks, ts::TrainRecordFor(clicks, static_cast<uint8_t>(t), 0))) items.push_back(c);
    }
    // The trains of a minute overlap in time, so their items are sorted by tick.
    minute.Items = ts::SortedByTick(ts::Items(items));
    fx.File.Minutes.push_back(minute);
  }
  return fx;
}

TEST_F(ClickRateFilesTest, InflectionsAgreeWithTheScriptAndTheHeaderComesOnce) {
  const tTrainFixture fx = RandomTrains(7, 40);
  const auto path = ts::WriteVnFile(dir / "r.VN3", fx.File).DataPath;
  ASSERT_TRUE(files::OpenFileInSlot(path.string(), 1, true));
  // With the filters ignored, every train counts, as in the script.
  files::Filters.IgnoreFilters = true;
  // Listed twice: the memo then holds one header and two pairs of lines, so the header is written
  // only on the first call.
  ListClickRateInflections(1);
  ListClickRateInflections(1);
  const auto memo = Memo("DataMemo");
  ASSERT_EQ(memo.size(), 5u);
  EXPECT_EQ(Fields(memo[0])[0], "file");
  // Field 0 holds "file", field 1 the param, and fields 2 to 29 bins 1 to 28, so field 29 is bin
  // 28's label.
  EXPECT_EQ(Fields(memo[0])[29], ">2000/s");
  EXPECT_EQ(memo[3], memo[1]);
  EXPECT_EQ(memo[4], memo[2]);
  std::string text;
  for (const auto& line : memo) text += line + "\r\n";
  EXPECT_TRUE(ts::TableReads(text, Fields(memo[0]), {.Numbers = {"*"}, .Texts = {"file", "param"}}));

  ts::CrossResults mine;
  const auto counts = Fields(memo[1]), roots = Fields(memo[2]);
  ASSERT_EQ(counts[1], "nICIs");
  ASSERT_EQ(roots[1], "inflections");
  int reported = 0;
  for (int b = 1; b <= 28; ++b) {
    // Bin b's value is in field b + 1, under keys that match the script's results.
    mine["nICIs." + std::to_string(b)] = counts[static_cast<size_t>(b + 1)];
    mine["inflections." + std::to_string(b)] = roots[static_cast<size_t>(b + 1)];
    reported += roots[static_cast<size_t>(b + 1)] != "0";
  }
  EXPECT_GE(reported, 2) << "bins with more than 100 smoothed intervals";
  const auto cases = dir / "trains.txt", results = dir / "script.txt";
  {
    // One line per train holding its click ticks separated by spaces.
    std::ofstream out(cases);
    for (const auto& ticks : fx.Ticks) {
      for (int32_t t : ticks) out << t << " ";
      out << "\n";
    }
  }
  const auto script = ts::RunReferenceScript(VORN_PYTHON3, std::string(VORN_SOURCE_DIR) +
                                                               "/tests/analysis/click_rate_inflections.py",
                                             cases.string(), results.string());
  // Zero means no key differed between the script and this listing.
  EXPECT_EQ(ts::CompareWithReference(script, mine, "listing"), 0);
}

TEST_F(ClickRateFilesTest, NoTrainsFound) {
  // A VN3 file of two empty minutes has no trains to list.
  const auto path = ts::WriteVnFile(dir / "e.VN3", {.Type = ts::VnType::VN3, .Minutes = {{}, {}}}).DataPath;
  ASSERT_TRUE(files::OpenFileInSlot(path.string(), 1, true));
  ListClickRateInflections(1);
  EXPECT_TRUE(Memo("DataMemo").empty());
  EXPECT_EQ(program.env.dialogs.Messages().back(), "No trains found");
}

}  // namespace
}  // namespace analysis
