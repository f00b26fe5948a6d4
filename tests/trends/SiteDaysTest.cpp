// Day values of a site read from builder-made VN3 files through file slot 1.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "support/VnFileBuilder.h"
#include "trends/SiteDays.h"
#include "TrendTestSupport.h"

namespace trends {
namespace {

namespace ts = testsupport;

// Minutes in a day; Day() divides a minute serial by it to get the day serial that indexes
// SourceDayValArr.
constexpr int32_t kDay = 1440;

// A train click of train `train` of its minute at `tick`, as the classifier writes it.
ts::VnTrainClick TrainClick(int32_t tick, uint8_t train = 1, int ninIncGaps = 10, int avPRF = 15) {
  ts::VnTrainClick c;
  c.Train.TrnIDn = train;
  c.Train.NinIncGaps = ninIncGaps;
  c.Train.AvPRF = avPRF;
  // The metric test's timings read ticks at 200 000 a second: 100'000 is 0.5 s and 11'980'000 is
  // 59.9 s.
  c.Click.Tick = tick;
  return c;
}

// One minute of a Vn3 file: its clicks and its record flags, ON unless set otherwise; these Flags
// replace whatever the `flags` callback gave that minute.
struct tMinuteSpec {
  std::vector<ts::VnTrainClick> Clicks;
  uint8_t Flags = ts::VnMinuteFlag::PriorMinON;
};

// A VN3 file of every minute from `start` to `end` (excluded): minutes without a spec are ON
// (or as `flags` says) and hold no clicks.
ts::VnFile Vn3(int32_t start, int32_t end, const std::map<int32_t, tMinuteSpec>& minutes,
               uint8_t (*flags)(int32_t minute) = nullptr) {
  ts::VnFile f{.Type = ts::VnType::VN3, .Start = start};
  f.Header.SiteCodeText = "Pier";
  // One record per minute, minute m at index m - start, so `end` must be at least `start`.
  f.Minutes.resize(static_cast<size_t>(end - start));
  for (int32_t m = start; m < end; ++m) {
    ts::VnMinute& minute = f.Minutes[static_cast<size_t>(m - start)];
    // The callback goes first so that a minute with a spec ends up with the spec's flags.
    if (flags) minute.Record.Flags = flags(m);
    if (const auto it = minutes.find(m); it != minutes.end()) {
      minute.Record.Flags = it->second.Flags;
      for (const ts::VnTrainClick& c : it->second.Clicks) minute.Items.emplace_back(c);
    }
  }
  return f;
}

class SiteDaysTest : public ::testing::Test {
 protected:
  // Built once for the whole suite, before the first test's constructor runs.
  static void SetUpTestSuite() { files::BuildLookupTables(); }
  SiteDaysTest() {
    // Each test starts from reset shared state and freshly set up file slots; the destructor
    // closes the slots before resetting again, so no open file reaches the next test.
    files::ResetSharedState();
    files::InitFileSlots();
    // Frame 1/1/2025 to 31/12/2025 with no sites; the array reaches 365 days either side, from 2
    // January 2024, which takes in the 2024 files below while a 2020 file falls outside.
    h.Frame(test::FrameEdits("25", "1", "1", "25", "12", "31"), 0);
    // Metric 3 counts the minutes with a click (6 in the metric test), so the other tests expect
    // minute counts.
    h.State.MetricCode = 3;
  }
  ~SiteDaysTest() override {
    files::CloseAllFileSlots();
    files::ResetSharedState();
  }

  // A site of the files, in order, read; the site's index.
  int32_t ReadSite(const std::vector<std::string>& paths) {
    // Sites are coded S plus the current NSites, so the first is S0, the name the duplication
    // warning quotes.
    const int32_t k = AddTrendSite(h.State, "S" + std::to_string(h.State.NSites), false);
    tSiteRec& site = h.State.SiteArr[static_cast<size_t>(k)];
    site.FileList = paths;
    site.NofFiles = static_cast<int32_t>(paths.size());
    test::tScriptedRandom random({});
    // A failed read fails the test but still returns the index, so later checks run on whatever
    // was stored; no random draws are scripted.
    EXPECT_TRUE(ReadTrendSiteFiles(h.State, h.Services(random), k));
    return k;
  }
  std::string Write(const std::string& name, const ts::VnFile& f) {
    return ts::WriteVnFile(dir / name, f).DataPath.string();
  }
  const tDayVals& Day(int32_t site, int32_t minute) const {
    // at() throws for a day outside the array instead of reading past it.
    return h.State.SiteArr[static_cast<size_t>(site)].SourceDayValArr.at(
        static_cast<size_t>(minute / kDay - h.State.ArrStartDay));
  }

  platform::HeadlessEnvironment env;
  ts::ScratchDir dir;
  test::tEngineHarness h;
};

TEST_F(SiteDaysTest, EachMetricCountsItsUnitsOfTheDay) {
  const int32_t day1 = ts::MinuteOf(2024, 3, 5);
  const int32_t at = day1 + 10 * 60;  // 10:00
  // 10:00 train 1 at 0.5 s, 0.6 s and 2.1 s; 10:01 one click at 59.9 s; 10:08; 10:19; 10:59; 11:30
  // two trains. Seconds with a click: 2 + 1 + 1 + 1 + 1 + 1; minutes 6; ten-minute blocks from a
  // minute ending in 9: [9:59, 10:08], [10:19, 10:28], [10:59, 11:08], [11:29, 11:38];
  // hours from minute 59: [9:59, 10:58] and [10:59, 11:58]. Train milliseconds from the VN3 rate,
  // once per train and minute: (21 - 1) x 1000 / 20, (11 - 1) x 1000 / 4, (10 - 1) x 1000 / 15 and
  // (6 - 1) x 1000 / 3 rounded.
  const std::map<int32_t, tMinuteSpec> clicks = {
      {at, {{TrainClick(100'000, 1, 21, 20), TrainClick(120'000, 1, 21, 20), TrainClick(420'000, 1, 21, 20)}}},
      {at + 1, {{TrainClick(11'980'000, 1, 11, 4)}}},
      {at + 8, {{TrainClick(1'000)}}},
      {at + 19, {{TrainClick(1'000)}}},
      {at + 59, {{TrainClick(1'000)}}},
      {at + 90, {{TrainClick(1'000, 1, 6, 3), TrainClick(3'000, 2, 6, 3)}}},
  };
  // Minutes day1 to day1 + 2 × 1440 + 599: two whole days and 10 hours of a third.
  const std::string path = Write("metrics.VN3", Vn3(day1, day1 + 2 * kDay + 600, clicks));
  const struct {
    uint8_t Metric;
    int64_t Day1;
  } cases[] = {{0, 9}, {1, 1000 + 2500 + 3 * 600 + 2 * 1667}, {2, 7}, {3, 6}, {4, 4}, {5, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE("metric " + std::to_string(c.Metric));
    h.State.MetricCode = c.Metric;
    // Each pass reads the same file into a new site (S0 to S5) under the metric just set.
    const int32_t k = ReadSite({path});
    EXPECT_TRUE(Day(k, day1).OriginalData);
    EXPECT_EQ(Day(k, day1).Value, c.Day1);
    // A whole day without clicks is a day of data that counts nothing; the third day is cut.
    EXPECT_TRUE(Day(k, day1 + kDay).OriginalData);
    EXPECT_EQ(Day(k, day1 + kDay).Value, 0);
    EXPECT_FALSE(Day(k, day1 + 2 * kDay).OriginalData);
    EXPECT_EQ(h.State.SiteArr[static_cast<size_t>(k)].NvalidDays, 2);
  }
}

TEST_F(SiteDaysTest, AFileEndingAtTwoGivesNoValueThatDayAndOneStartingThenStoresItAtItsFirstMidnight) {
  const int32_t march9 = ts::MinuteOf(2024, 3, 9);
  const int32_t march10at14 = ts::MinuteOf(2024, 3, 10, 14, 0);
  const std::string before = Write("before.VN3", Vn3(march9, march10at14, {{march9 + 60, {{TrainClick(5)}}},
                                                                          {march9 + kDay + 60, {{TrainClick(5)}}}}));
  const std::string after =
      Write("after.VN3", Vn3(march10at14, march10at14 + kDay + 700,
                             {{march10at14 + 5, {{TrainClick(5)}}}, {march10at14 + 7, {{TrainClick(5)}}}}));
  const int32_t k = ReadSite({before, after});
  const tSiteRec& site = h.State.SiteArr[static_cast<size_t>(k)];
  // Only the 01:00 click of 9 March falls in a whole day of the first file.
  EXPECT_EQ(Day(k, march9).Value, 1);
  ASSERT_TRUE(Day(k, march9 + kDay).OriginalData);
  // The first file's 01:00 click of 10 March lies in its cut last day and is dropped; 14:05 and
  // 14:07 of the second file give the 2.
  EXPECT_EQ(Day(k, march9 + kDay).Value, 2) << "10 March from the second file only";
  EXPECT_TRUE(Day(k, march9 + 2 * kDay).OriginalData);
  // The second file ends 1440 + 700 minutes after 14:00 on 10 March, at 01:40 on 12 March, so 12
  // March is cut.
  EXPECT_FALSE(Day(k, march9 + 3 * kDay).OriginalData);
  EXPECT_EQ(site.NvalidDays, 3);
  // 9 March from the first file, 10 and 11 March from the second: 1 + 2 makes NvalidDays 3.
  EXPECT_EQ(site.FileNValidDays[0], 1);
  EXPECT_EQ(site.FileNValidDays[1], 2);
  // Both files touch 10 March, yet no duplication warning is logged, as the first file gave that
  // day no value.
  EXPECT_TRUE(h.Sink.Log.empty());
}

// Minutes 0, 2, 4 ... of the day ON, the odd ones OFF, so that 23:59 is OFF.
uint8_t EveryOtherMinute(int32_t minute) { return minute % 2 == 0 ? ts::VnMinuteFlag::PriorMinON : 0; }

TEST_F(SiteDaysTest, ADayWhoseLastMinuteWasSkippedIsKept) {
  const int32_t day1 = ts::MinuteOf(2024, 4, 1);
  const struct {
    const char* Name;
    uint8_t (*Flags)(int32_t);
    bool FilterSonarMinutes;
  } cases[] = {{"duty cycle with 23:59 off", EveryOtherMinute, false},
               {"23:59 dropped by the minute filters", nullptr, true}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A file-reading filter in shared state: the first case reads with sonar-risk minutes kept,
    // the second with them dropped.
    files::Filters.ExcludeSonarMins = c.FilterSonarMinutes;
    const uint8_t sonar = ts::VnMinuteFlag::PriorMinON | ts::VnMinuteFlag::SonarRisk;
    // Minutes 100 and 102 are ON in both cases, so each case must count exactly 2; minute 101 is
    // OFF and 23:59 is OFF or sonar-flagged.
    const std::map<int32_t, tMinuteSpec> clicks = {
        {day1 + 100, {{TrainClick(5)}}},
        {day1 + 102, {{TrainClick(5)}}},
        {day1 + 101, {{TrainClick(5)}, 0}},  // an OFF minute's clicks do not count
        {day1 + kDay - 1, {{TrainClick(5)}, c.FilterSonarMinutes ? sonar : uint8_t{0}}},
    };
    // A numbered file per case; it runs 30 minutes into the next day, so day1 is whole.
    const int32_t k = ReadSite({Write("case" + std::to_string(++n) + ".VN3", Vn3(day1, day1 + kDay + 30, clicks, c.Flags))});
    ASSERT_TRUE(Day(k, day1).OriginalData);
    EXPECT_EQ(Day(k, day1).Value, 2);
  }
}

TEST_F(SiteDaysTest, ADayTwoFilesGiveKeepsTheFirstValueAndIsCountedOnce) {
  const int32_t day1 = ts::MinuteOf(2024, 6, 1);
  // Same day from two files: the first gives 1 (one minute with a click), the second's empty day
  // would give 0.
  const std::string first = Write("first.VN3", Vn3(day1, day1 + kDay + 10, {{day1 + 3, {{TrainClick(5)}}}}));
  const std::string second = Write("second.VN3", Vn3(day1, day1 + kDay + 10, {}));
  const int32_t k = ReadSite({first, second});
  EXPECT_EQ(Day(k, day1).Value, 1);
  EXPECT_EQ(h.State.SiteArr[static_cast<size_t>(k)].NvalidDays, 1);
  ASSERT_EQ(h.Sink.Log.size(), 1u);
  // The warning quotes the day's index in the array, day serial minus ArrStartDay.
  EXPECT_EQ(h.Sink.Log[0].second, "\tWARNING: Data duplication in S0  PosnInFrame at " +
                                       std::to_string(day1 / kDay - h.State.ArrStartDay) + ". Warning code: WRVD0002");
}

TEST_F(SiteDaysTest, FilesOutsideTheFrameOrThatDoNotOpenAreListedAsRejected) {
  const int32_t early = ts::MinuteOf(2020, 1, 1);
  // 2020 lies before ArrStartDay (2 January 2024), so the file is outside the frame.
  const std::string old = Write("old.VN3", Vn3(early, early + 100, {}));
  // Never written, so opening it fails.
  const std::string missing = (dir / "missing.VN3").string();
  const int32_t k = ReadSite({old, missing});
  // Each rejected path is followed by a tab, in list order.
  EXPECT_EQ(h.State.SiteArr[static_cast<size_t>(k)].RejectedFileStr, old + "\t" + missing + "\t");
  EXPECT_EQ(h.State.FilesRead, 0);
}

TEST_F(SiteDaysTest, AStopEndsTheReadingAtTheNextMinute) {
  const int32_t day1 = ts::MinuteOf(2024, 3, 5);
  const std::string path = Write("long.VN3", Vn3(day1, day1 + 3 * kDay, {}));
  // Added by hand rather than through ReadSite, which would require the read to succeed.
  const int32_t k = AddTrendSite(h.State, "S", false);
  h.State.SiteArr[static_cast<size_t>(k)].FileList = {path};
  // The harness asks to stop at the tenth pump; reading then ends with false and pumps no more.
  h.StopAfterPumps = 10;
  test::tScriptedRandom random({});
  EXPECT_FALSE(ReadTrendSiteFiles(h.State, h.Services(random), k));
  EXPECT_EQ(h.Pumps, 10);
  // Nothing from the three days is kept once reading stops.
  EXPECT_EQ(h.State.SiteArr[0].NvalidDays, 0);
}

}  // namespace
}  // namespace trends
