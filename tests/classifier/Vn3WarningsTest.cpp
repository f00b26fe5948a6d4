// The file warnings: the twelve warnings and the risk sum from the tallies, the NBHF mode, and the
// tally of train files written by the fixture builder with what it writes into their headers.

#include <filesystem>
#include <string>
#include <vector>

#include "ClassifierFixture.h"
#include "classifier/Vn3Warnings.h"
#include "files/RecordStream.h"
#include "support/FileImage.h"

namespace classifier {
namespace {

namespace fs = std::filesystem;

// Tallies of a file on which no warning holds and no risk point is scored.
tWarningTallies Clean() {
  tWarningTallies t;
  t.Q = {0, 10, 50, 100};
  t.NBHFclicks = 1000;
  t.DOLclicks = 100;
  t.UNXclicks = 10;
  t.AllClicks = 1110;
  t.MinsON = 1000;
  return t;
}

TEST(Vn3WarningsRulesTest, EachWarningAndRiskPointHasItsThreshold) {
  struct Case {
    const char* name;
    void (*change)(tWarningTallies&);
    std::vector<int> holds;  // warning numbers 1..12
    int32_t risk;
    int32_t mode = 120;
  };
  const Case cases[] = {
      {"clean", [](tWarningTallies&) {}, {}, 0},
      {"fewer high than moderate", [](tWarningTallies& t) { t.Q[3] = 49; }, {1}, 1},
      {"as many high as moderate", [](tWarningTallies& t) { t.Q[3] = 50; }, {}, 0},
      {"high and moderate under twice the low", [](tWarningTallies& t) { t.Q[1] = 76; }, {1}, 1},
      {"both quality findings", [](tWarningTallies& t) { t.Q = {0, 100, 50, 40}; }, {1}, 2},
      {"unclassed just over", [](tWarningTallies& t) { t.UNXclicks = 13'750; }, {2}, 1},
      {"unclassed just under", [](tWarningTallies& t) { t.UNXclicks = 13'749; }, {}, 0},
      {"fast unclassed", [](tWarningTallies& t) { t.UNXclicks = 99, t.FastUNX = 3; }, {3}, 1},
      {"fast unclassed at the limit", [](tWarningTallies& t) { t.UNXclicks = 99, t.FastUNX = 2; }, {}, 0},
      {"fast NBHF", [](tWarningTallies& t) { t.FastNBHF = 11; }, {4}, 1},
      {"fast NBHF at the limit", [](tWarningTallies& t) { t.FastNBHF = 10; }, {}, 0},
      {"very fast NBHF", [](tWarningTallies& t) { t.FastNBHF = 31; }, {4}, 2},
      {"slow NBHF", [](tWarningTallies& t) { t.SlowNBHF = 151; }, {5}, 1},
      {"slow NBHF at the limit", [](tWarningTallies& t) { t.SlowNBHF = 150; }, {}, 0},
      {"HF sonar", [](tWarningTallies& t) { t.HFsonar = 2001; }, {6}, 1},
      {"much HF sonar", [](tWarningTallies& t) { t.HFsonar = 8001; }, {6}, 2},
      {"NBHF off target", [](tWarningTallies&) {}, {7}, 1, 129},
      {"NBHF 8 kHz off", [](tWarningTallies&) {}, {}, 0, 112},
      {"fast dolphins", [](tWarningTallies& t) { t.FastDOL = 2; }, {8}, 1},
      {"very fast dolphins", [](tWarningTallies& t) { t.FastDOL = 6; }, {8}, 2},
      {"fast dolphins at the limit", [](tWarningTallies& t) { t.FastDOL = 1; }, {}, 0},
      {"slow dolphins", [](tWarningTallies& t) { t.SlowDOL = 6; }, {9}, 1},
      {"slow dolphins at the limit", [](tWarningTallies& t) { t.SlowDOL = 5; }, {}, 0},
      {"high threshold", [](tWarningTallies& t) { t.SumDeadband = 2001; }, {10}, 0},
      {"continuous noise by threshold", [](tWarningTallies& t) { t.SumDeadband = 5001; }, {10, 11}, 0},
      {"continuous noise by sediment", [](tWarningTallies& t) { t.SedMins = 301; }, {11}, 0},
      {"sediment at the limit", [](tWarningTallies& t) { t.SedMins = 300; }, {}, 0},
      {"tilted", [](tWarningTallies& t) { t.SumAngle = 60'001; }, {12}, 0},
      {"no logging minutes divide by 1", [](tWarningTallies& t) { t.MinsON = 0, t.SumDeadband = 3; }, {10}, 0},
      {"no NBHF clicks: the mode is off target, fast ones still score",
       [](tWarningTallies& t) { t.NBHFclicks = 0, t.FastNBHF = 5; }, {}, 3, 0},
      {"no dolphin clicks: slow ones still score", [](tWarningTallies& t) { t.DOLclicks = 0, t.SlowDOL = 1; }, {}, 1},
  };
  for (const Case& c : cases) {
    tWarningTallies t = Clean();
    c.change(t);
    const tWarnings w = EvaluateWarnings(t, c.mode, 120);
    std::vector<int> holds;
    for (int k = 0; k < 12; ++k)
      if (w.Holds[static_cast<size_t>(k)]) holds.push_back(k + 1);
    EXPECT_EQ(holds, c.holds) << c.name;
    EXPECT_EQ(w.RiskSum, c.risk) << c.name;
  }
}

TEST(Vn3WarningsRulesTest, TheLargestRiskWithEveryMinuteWarningFillsByte242) {
  tWarningTallies t;
  t.Q = {0, 100, 10, 5};
  t.NBHFclicks = 100, t.FastNBHF = 50, t.SlowNBHF = 20;
  t.UNXclicks = 10'000, t.FastUNX = 300;
  t.DOLclicks = 100, t.FastDOL = 10, t.SlowDOL = 10;
  t.SONclicks = 500, t.HFsonar = 500;
  t.MinsON = 10, t.SumDeadband = 60, t.SumAngle = 700;
  const tWarnings w = EvaluateWarnings(t, 150, 120);
  EXPECT_EQ(w.RiskSum, 13);
  EXPECT_EQ(w.Byte242(), 223);
  EXPECT_EQ(w.Byte241(), 255);
}

TEST(Vn3WarningsRulesTest, TheNBHFModeIsTheLowestOfTheMostCommonKHZ) {
  tWarningTallies t;
  EXPECT_EQ(NBHFmodeOf(t), 0);
  t.NBHFkHZ[19] = t.NBHFkHZ[221] = 9;  // outside 20..220
  EXPECT_EQ(NBHFmodeOf(t), 0);
  t.NBHFkHZ[130] = t.NBHFkHZ[100] = 5;
  EXPECT_EQ(NBHFmodeOf(t), 100);
  t.NBHFkHZ[131] = 6;
  EXPECT_EQ(NBHFmodeOf(t), 131);
}

class Vn3WarningsTest : public ClassifierTest {
 protected:
  // One train click of a species, quality class and click rate; duration 300 gives 120 kHz by the
  // duration (129 kHz by the loudest cycle).
  static ts::VnItem TrainClick(uint8_t species, uint8_t qn, int prf, int32_t tick, int duration = 300) {
    return ts::VnTrainClick{.Train = {.AvPRF = prf, .Qn = qn, .SpClass = species},
                            .Click = {.Tick = tick, .Duration = duration}};
  }
  fs::path WriteVn3(const std::string& name) {
    ts::VnFile f;
    f.Type = ts::VnType::VN3;
    f.Header.FollowingMinValsSet = true;
    f.Header.NBHFtargetMode = 120;
    f.Header.StoredLastProcessMin = ts::kDefaultStart;  // a saved selection of the first minute
    f.Minutes = {
        {.Record = {.Tilt = 255, .Flags = 1 | 32, .DeadbandByte = ts::VnDeadband(3)},
         .Items = {TrainClick(0, 3, 40, 1000), TrainClick(0, 2, 900, 5000), TrainClick(0, 2, 40, 9000, 280),
                   TrainClick(1, 3, 1200, 20'000), TrainClick(1, 1, 5, 30'000)}},
        {.Record = {.Tilt = 20, .Flags = 0},  // logger off: not a logging minute
         .Items = {TrainClick(2, 0, 900, 1000), TrainClick(3, 3, 10, 9000)}},
        {.Record = {.Tilt = 0, .Flags = 4},
         .Items = {TrainClick(0, 3, 40, 1000), TrainClick(3, 2, 10, 5000, 372)}},
    };
    return ts::WriteVnFile(dir / name, f).DataPath;
  }
};

TEST_F(Vn3WarningsTest, TheTallyWalksTheWholeFileAndWritesTheHeader) {
  const fs::path p = WriteVn3("tally.VN3");
  files::OpenFileInSlot(p.string(), 1, false);
  ASSERT_TRUE(files::Fs[1].Open);
  files::RangeEndMin = ts::kDefaultStart;  // as a display range taken from the saved selection
  files::Filters.MinKHz = 200;             // a filter that would hide every click
  tStringArr texts;
  TallyVN3Warnings(nullptr, texts);

  // Clicks: NBHF 4 (one fast; 120, 120, 129 and 120 kHz by their durations), dolphins 2 (one fast,
  // one slow), unclassed 1 (fast), sonar 2 (both 100..135 kHz); quality 1, 1, 3 and 4 clicks of
  // classes 0..3. Logging minutes 1 and 3: tilted 180 and 0 degrees, the first with sediment noise
  // and threshold 3.
  const std::string folder = dir.Path().string() + "/";
  EXPECT_EQ(texts.Str1, folder + "\ttally.VN3\t" + std::to_string(ts::kDefaultStart) + "\t" +
                            std::to_string(ts::kDefaultStart + 2) + "\t2\t0.0\t4\t120\t120\t2\t2\t1\t9");
  // Fast unclassed 1/2 (1 point), fast NBHF 1/5 (2), fast dolphins 1/3 (2), slow 1/3 (1); threshold
  // 3/2 is no warning, sediment in half the minutes and a mean tilt of 90 degrees are.
  EXPECT_EQ(texts.Str2, "6\t0\t0\t1\t1\t0\t0\t0\t1\t1\t0\t1\t1");
  EXPECT_TRUE(texts.Str3.empty());
  const std::vector<uint8_t> header = ts::ReadBytes(p);
  EXPECT_EQ(header[63], 2);
  EXPECT_EQ(header[241], 0b1000'1100);
  EXPECT_EQ(header[242], 0b0000'1101 | 6 << 4);
  EXPECT_EQ(header[244], 120);
  EXPECT_FALSE(files::Filters.IgnoreFilters) << "the boxes are as they were";
  EXPECT_FALSE(files::ShowKHZfromDuration);
  EXPECT_EQ(files::RangeEndMin, ts::kDefaultStart);
  EXPECT_TRUE(Results().empty()) << "only the batch's button adds the line";
}

}  // namespace
}  // namespace classifier
