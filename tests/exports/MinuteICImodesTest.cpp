// The minute modal-ICI export on VN3 files from the builders: the bins, the modal test, the
// annotation written into the file and read back, and the files it must leave alone.

#include "exports/MinuteICImodes.h"

#include <gtest/gtest.h>

#include <map>

#include "ExportsFixture.h"
#include "exports/ExportOptions.h"
#include "files/TimeTexts.h"
#include "support/ClickTrains.h"
#include "support/LkFileBuilder.h"
#include "support/TableCheck.h"
#include "support/VnFileBuilder.h"

namespace exportstest {
namespace {

using exports::ExportMinuteICIModes;
using exports::ICImodeBin;
using exports::tICImodeBins;
using exports::TestModalMinute;

TEST(ICImodeBins, BoundsBelongToTheBinAbove) {
  const std::pair<int64_t, int> cases[] = {{0, 0}, {100, 0}, {101, 1}, {125, 1}, {126, 2}, {3552, 17},
                                           {64601, 29}, {64602, 30}, {5'000'000, 30}};
  for (const auto& [interval, bin] : cases) EXPECT_EQ(ICImodeBin(interval), bin) << interval;
  EXPECT_STREQ(exports::kICImodeBinNames[0], "2000");
  EXPECT_STREQ(exports::kICImodeBinNames[30], "2");
}

TEST(ICImodeBins, ModalTest) {
  struct Case {
    const char* what;
    std::map<int, int32_t> bins;
    int mode;  // 0: no mode
    bool modal;
  };
  const Case cases[] = {
      // All intervals in one bin: the first largest sum is the empty bin below it; the full bin wins.
      {"one bin", {{15, 301}}, 15, true},
      // The last possible mode: bin 31 beyond it counts nothing.
      {"mode 29", {{29, 358}}, 29, true},
      {"all above the modes", {{30, 400}}, 29, false},
      // Other ties stay with the first: bins 10 and 11 equally full, 10 is taken.
      {"tie of full bins", {{10, 200}, {11, 200}}, 10, true},
      {"spread", {{5, 100}, {12, 100}, {20, 100}, {26, 100}}, 5, false},
      {"peak over a spread", {{12, 60}, {13, 700}, {14, 60}, {25, 30}}, 13, true},
      {"only the fastest bin", {{0, 200}}, 0, false},
      {"nothing", {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tICImodeBins bins{};
    int64_t count = 0;
    for (const auto& [bin, n] : c.bins) {
      bins[static_cast<size_t>(bin)] = n;
      count += n;
    }
    const auto t = TestModalMinute(bins, count);
    if (c.mode == 0) {
      EXPECT_FALSE(t);
      continue;
    }
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Mode, c.mode);
    EXPECT_EQ(t->Modal, c.modal);
  }
}

// A train of porpoise clicks as train clicks of a VN3 file.
std::vector<ts::VnTrainClick> Train(uint8_t number, int32_t start, int32_t interval, int count) {
  const auto clicks = ts::PorpoiseTrain({.StartTick = start, .Count = count, .IntervalTicks = interval});
  return ts::AsTrain(clicks, ts::TrainRecordFor(clicks, number, 0));
}

class MinuteICImodesTest : public ExportsTest {
 protected:
  // Minutes: 0 one train of 301 intervals of 10,000 ticks; 1 the same with 300; 2 as 0 with the user's
  // annotation 200; 3 twelve trains of one click each; 4 train 1 again with 300 intervals, starting
  // after minute 3's click of train 1; 5 two trains of intervals of 60,000 ticks (bin 29).
  ts::BuiltFile Write(const char* name) {
    ts::VnFile file{.Type = ts::VnType::VN3, .Header = {.SocialVersionN = 3, .FollowingMinValsSet = true}};
    file.Minutes.resize(6);
    file.Minutes[0].Items = ts::Items(Train(1, 100'000, 10'000, 302));
    file.Minutes[1].Items = ts::Items(Train(1, 100'000, 10'000, 301));
    file.Minutes[2].Items = ts::Items(Train(1, 100'000, 10'000, 302));
    file.Minutes[2].Record.AnnotationCode = 200;
    for (uint8_t t = 1; t <= 12; ++t)
      file.Minutes[3].Items.push_back(Train(t, 50 + 1000 * (t - 1), 1000, 1).front());
    file.Minutes[4].Items = ts::Items(Train(1, 100'000, 10'000, 301));
    file.Minutes[5].Items = ts::ByTick(Train(1, 1000, 60'000, 180), Train(2, 30'000, 60'000, 180));
    return ts::WriteVnFile(dir / name, file);
  }
  static std::vector<int> Annotations(const ts::BuiltFile& b) {
    const auto bytes = ts::ReadBytes(b.DataPath);
    std::vector<int> codes;
    for (int64_t at : b.MinuteOffsets) codes.push_back(bytes[static_cast<size_t>(at + 13)]);
    return codes;
  }
  static std::string ExpectedLine(int32_t minute, int64_t count, int64_t mean, int64_t rate, int64_t band,
                                  int64_t percent, int64_t peakness, std::map<int, int64_t> bins, int code) {
    std::string line = "a.VN3\t" + files::MinuteToYMDHMText(minute);
    for (int64_t v : {count, mean, rate, band, percent, peakness}) line += "\t" + std::to_string(v);
    for (int b = 0; b < 31; ++b) line += "\t" + std::to_string(bins[b]);
    return line + "\t" + std::to_string(code);
  }
};

TEST_F(MinuteICImodesTest, AnnotatesTheModalMinutesAndListsThem) {
  const ts::BuiltFile b = Write("a.VN3");
  Open(b.DataPath, 1);
  EXPECT_TRUE(ExportMinuteICIModes(1));

  // 301 intervals in one peak are annotated, 300 are not; the user's code stays; minute 3's single
  // clicks leave nothing behind for minute 4; the bin-29 mode is annotated.
  EXPECT_EQ(Annotations(b), (std::vector<int>{175, 0, 200, 0, 0, 175}));
  EXPECT_EQ(ts::ReadBytes(b.DataPath)[234], 0) << "the social-call version";
  const auto lines = ClipboardLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], ExpectedLine(S, 301, 10'000, 20, 301, 301, 2408, {{21, 301}}, 175));
  EXPECT_EQ(lines[2], ExpectedLine(S + 2, 301, 10'000, 20, 301, 301, 2408, {{21, 301}}, 200));
  EXPECT_EQ(lines[3], ExpectedLine(S + 5, 358, 60'000, 3, 358, 358, 2864, {{29, 358}}, 175));
  std::vector<std::string> header = {"File", "Minute", "NofICIs", "avICI", "Click/s", "NinModeBand",
                                     "PercentInModeBand", "ModePkness"};
  header.insert(header.end(), exports::kICImodeBinNames.begin(), exports::kICImodeBinNames.end());
  header.emplace_back("MinAnnotation");
  EXPECT_TRUE(ts::TableReads(program.env.clipboard.Text(), header,
                             {.Numbers = {"*"}, .DatesYMDhm = {"Minute"}, .Texts = {"File"}}));
  EXPECT_EQ(Messages().back(), "Results on clipboard. 1 modal minutes kept the annotation code they had");

  // Again: the same minutes, nothing more written.
  const auto before = ts::ReadBytes(b.DataPath);
  EXPECT_TRUE(ExportMinuteICIModes(1));
  EXPECT_EQ(ts::ReadBytes(b.DataPath), before);
  EXPECT_EQ(ClipboardLines(), lines);
}

// A batch, and an export from several open files, put every file's modal minutes under one header
// on the clipboard, with one message.
TEST_F(MinuteICImodesTest, SeveralFilesGatherTheirMinutesIntoOneTable) {
  ts::LkFile lk{.Type = ts::LkType::LK3};
  lk.Minutes.resize(1);
  const auto lkPath = ts::WriteLkFile(dir / "k.LK3", lk).DataPath;
  program.C<platform::RadioGroup>("ExpWhatRadioGp").SetItemIndex(exports::egModalICIs);
  for (const bool batch : {true, false}) {
    SCOPED_TRACE(batch ? "batch" : "open files");
    const ts::BuiltFile a = Write("a.VN3"), b = Write("b.VN3");
    program.env.dialogs.ClearRecords();
    program.env.clipboard.SetText("");
    if (batch) {
      program.env.dialogs.ChooseFiles({a.DataPath.string(), lkPath.string(), b.DataPath.string()});
      Click("ExportBatchBtn");
    } else {
      Open(a.DataPath, 1);
      Open(lkPath, 2);
      Open(b.DataPath, 3);
      for (const char* box : {"ExportFile1", "ExportFile2", "ExportFile3"}) program.C<platform::CheckBox>(box).SetChecked(true);
      Click("ExportFromOpenFilesBtn");
      files::CloseAllFileSlots();
    }
    EXPECT_EQ(Annotations(b), (std::vector<int>{175, 0, 200, 0, 0, 175}));
    const auto lines = ClipboardLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_TRUE(lines[0].starts_with("File\tMinute\t"));
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_TRUE(lines[i].starts_with(i < 4 ? "a.VN3\t" : "b.VN3\t")) << lines[i];
    EXPECT_EQ(lines[1], ExpectedLine(S, 301, 10'000, 20, 301, 301, 2408, {{21, 301}}, 175));
    const auto messages = Messages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(), [](const std::string& m) { return m.starts_with("Results"); }), 1);
    EXPECT_EQ(messages.back(), "Results on clipboard. 2 modal minutes kept the annotation code they had");
    EXPECT_TRUE(MainMemoHas("DataMemo", "k.LK3: minute ICI modes are exported from VN3 files only"));
    EXPECT_FALSE(files::BatchRunning);
  }
}

TEST_F(MinuteICImodesTest, WritesNothingIntoFilesItMustNotChange) {
  // An LK3 file: its minute index counts bytes, not VN records.
  ts::LkFile lk{.Type = ts::LkType::LK3};
  lk.Minutes.resize(2);
  for (int i = 0; i < 400; ++i) lk.Minutes[0].Items.push_back(ts::LkClick{.Tick = 1000 + 10'000 * i, .TrnIDn = 5});
  const auto lkPath = ts::WriteLkFile(dir / "b.LK3", lk).DataPath;
  const auto vnPath = Write("c.VN3").DataPath;
  const struct {
    std::filesystem::path path;
    bool readOnly;
    const char* says;
  } cases[] = {{lkPath, false, "b.LK3: minute ICI modes are exported from VN3 files only"},
               {vnPath, true, "c.VN3 is open read-only: minute ICI modes not exported"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.filename().string());
    const auto before = ts::ReadBytes(c.path);
    Open(c.path, 1, c.readOnly);
    EXPECT_FALSE(ExportMinuteICIModes(1));
    files::CloseAllFileSlots();
    EXPECT_EQ(ts::ReadBytes(c.path), before);
    EXPECT_EQ(Messages().back(), c.says);
    EXPECT_EQ(MemoLines("DataMemo").back(), c.says);
  }
}

}  // namespace
}  // namespace exportstest
