// The radial calibration's arithmetic and texts, on hand-worked clicks and signals.

#include <gtest/gtest.h>

#include "sdcard/RadialReportText.h"
#include "sdcard/RadialSectors.h"

namespace sdcard {
namespace {

using Values = std::vector<int32_t>;

tTestSignals Grouped(int32_t startTick, const std::vector<tCalClick>& clicks) {
  tTestSignalGrouper g(startTick);
  for (const tCalClick& c : clicks) g.Add(c);
  return g.Signals();
}

TEST(RadialSignals, BurstsMarkersAndBandsAcrossAMinuteBoundary) {
  const tTestSignals s = Grouped(5000, {
      {5500, 130, 40},        // within 1000 ticks of the start: signal 0
      {6000, 70, 33},         // 70 kHz before any new burst: signal 0 too
      {6400, 47, 90},         // the first marker
      {7000, 120, 50},        // 1500 ticks on: signal 1
      {7999, 105, 60},        // 999: the same burst, louder
      {8200, 47, 80},         // a marker-band click of 80 is passed over
      {8300, 58, 20},
      {8999, 140, 30},        // exactly 1000: signal 2
      {9000, 90, 25},
      {9100, 104, 99}, {9200, 141, 99}, {9300, 57, 99}, {9400, 91, 99}, {9500, 51, 99}, {9600, 43, 99},
      {9700, 44, 81},         // a new marker: 3300 after the last marker-band click
      {10700, 50, 81},        // chains 1000 apart stay one marker, however long
      {11700, 45, 85},
      {12701, 46, 85},        // 1001: a new marker, with no signal since the last
      {11'999'600, 130, 70},  // signal 3
      {11'999'900, 47, 100},  // marker
      {300, 130, 75},         // next minute, 700 ticks after the last burst click: signal 3
      {800, 47, 100},         // 900 after the last marker-band click: the same chain
      {5000, 70, 10},
  });
  EXPECT_EQ(s.Hi, (Values{40, 60, 30, 75}));
  EXPECT_EQ(s.Lo, (Values{33, 20, 25, 10}));
  EXPECT_EQ(s.Markers, (Values{0, 2, 2, 3}));
  EXPECT_EQ(s.Last(), 3);
}

TEST(RadialSignals, AnyClickOfANewMinuteMovesTheLastTimesBack) {
  // The 70 kHz click tells that a minute has begun; the 130 kHz click at the end of that minute is
  // a new signal, not the burst of a minute before.
  const tTestSignals s = Grouped(0, {{11'999'500, 130, 40}, {100, 70, 30}, {11'999'800, 130, 50}});
  EXPECT_EQ(s.Hi, (Values{0, 40, 50}));
  EXPECT_EQ(s.Lo, (Values{0, 30, 0}));
}

// Five markers: the turns between the second and the fifth marker, three signals each.
tTestSignals ThreeTurns() {
  tTestSignals s;
  s.Hi = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};
  s.Lo = {5, 0, 30, 31, 32, 0, 30, 30, 35, 30, 30, 0};
  s.Markers = {0, 2, 5, 8, 11};
  return s;
}

TEST(RadialSectors, SmoothingGapsSectorsAndMeans) {
  const tRadialSectors r = RadialSectorsOf(ThreeTurns());
  EXPECT_EQ(r.SignalsLogged, 11);
  EXPECT_EQ(r.MarkerCount, 5);
  // Signal 1 has no 130 kHz neighbour before it and keeps its own value.
  EXPECT_EQ(r.Hi.Smoothed, (Values{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0}));
  EXPECT_EQ(r.Hi.Gaps, 1);
  // A gap takes the loudest neighbour; 95 / 3 rounds up to 32, 94 / 3 down.
  EXPECT_EQ(r.Lo.Smoothed, (Values{0, 30, 30, 31, 32, 32, 30, 32, 32, 32, 30, 0}));
  EXPECT_EQ(r.Lo.Gaps, 6);
  // Sector 0 holds signals 2, 5 and 8; sums divide down.
  EXPECT_EQ((Values{r.Hi.Mean[0], r.Hi.Mean[1], r.Hi.Mean[2], r.Hi.Mean[3]}), (Values{50, 60, 70, 0}));
  EXPECT_EQ((Values{r.Lo.Mean[0], r.Lo.Mean[1], r.Lo.Mean[2], r.Lo.Mean[3]}), (Values{31, 31, 31, 0}));
  EXPECT_EQ(r.Hi.Count[0], 3);
  EXPECT_EQ(r.Hi.Sum[2], 210);
  EXPECT_EQ((Values{r.Hi.Minimum, r.Hi.Maximum, r.Lo.Minimum, r.Lo.Maximum}), (Values{0, 70, 0, 31}));
  EXPECT_EQ(r.Hi.Total, 180);
  EXPECT_EQ(r.Hi.Level, 2);  // 180 div 72
  EXPECT_EQ(r.Lo.Total, 93);
  EXPECT_EQ(r.Lo.Level, 1);
  EXPECT_EQ(r.SignalsBeyondSectors, 0);
}

TEST(RadialSectors, ALongTurnKeepsItsFirst72SignalsAndEmptyTurnsAddNothing) {
  tTestSignals s;
  s.Hi.assign(100, 50);
  s.Lo.assign(100, 40);
  s.Hi[83] = 90;                       // sector 0 of the third turn
  s.Markers = {0, 3, 83, 84, 84, 85};  // turns of 80, 1, 0 and 1 signals
  const tRadialSectors r = RadialSectorsOf(s);
  EXPECT_EQ(r.SignalsBeyondSectors, 8);
  EXPECT_EQ(r.Hi.Count[0], 3);  // signals 3, 83 and 84
  EXPECT_EQ(r.Hi.Mean[0], (50 + 63 + 63) / 3);  // 83 and 84 smoothed with the loud one
  EXPECT_EQ(r.Hi.Count[71], 1);
  EXPECT_EQ(r.Lo.Mean[71], 40);
}

TEST(RadialReportText, SectorLevels) {
  const struct {
    int32_t Mean;
    int64_t Level;
    const char* Text;
  } cases[] = {
      {70, 70, "0"},  {140, 70, "6"}, {35, 70, "-6"}, {700, 70, "2E0001"}, {71, 70, "0.1"},
      {0, 70, "no data"}, {70, 0, "no data"},
  };
  for (const auto& c : cases) EXPECT_EQ(SectorLevelText(c.Mean, c.Level), c.Text) << c.Mean << "/" << c.Level;
}

TEST(RadialReportText, LinesAndMessages) {
  const tRadialSectors r = RadialSectorsOf(ThreeTurns());
  const std::vector<std::string> lines = RadialReportLines(r, "05/03/2024", "11.5");
  ASSERT_EQ(lines.size(), 3u + 2 * 75 + 2);
  EXPECT_EQ(lines[0],
            "The position of the top of each radial chart is marked on the YEB by a line that is under the rubber "
            "bumper nearest the hydrophone.");
  EXPECT_EQ(lines[1], "Date 05/03/2024");
  EXPECT_EQ(lines[2], "Water temperature 11.5\xC2\xB0" "C (results adjusted to 12\xC2\xB0" "C)\t130kHz clicks: 180\t70kHz clicks: 93");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "130kHz");
  EXPECT_EQ(lines[5], "Degrees\tdB re 1\xC2\xB5Pa rms");
  EXPECT_EQ(lines[6], "0\t3E0001");    // 20 log10(50 / 2) = 28
  EXPECT_EQ(lines[8], "10\t3E0001");   // 30.9
  EXPECT_EQ(lines[9], "15\tno data");
  EXPECT_EQ(lines[77], "355\tno data");
  EXPECT_EQ(lines[78], "");
  EXPECT_EQ(lines[79], "70kHz");
  EXPECT_EQ(lines[80], "Degrees\tdB re 1\xC2\xB5Pa rms");
  EXPECT_EQ(lines[81], "0\t3E0001");   // 20 log10(31) = 29.8
  EXPECT_EQ(lines[153], "");
  EXPECT_EQ(lines[154], "11 test signals logged");

  EXPECT_EQ(MarkerCountMessage(4), " only 4 rotation markers found. No result generated");
  EXPECT_EQ(MarkerCountMessage(5), "5 rotation markers found");
  EXPECT_EQ(SectorRangeMessage(r), "Hi Minimum = 0    Hi Maximum = 70    Lo Minimum = 0    Lo Maximum = 31");
  EXPECT_EQ(GapsMessage(r), "1 gaps in 130kHz record    6 gaps in 70kHz record");
  tRadialSectors clean;
  EXPECT_EQ(GapsMessage(clean), "");
  clean.SignalsBeyondSectors = 8;
  EXPECT_EQ(GapsMessage(clean),
            "0 gaps in 130kHz record    0 gaps in 70kHz record    8 test signals beyond sector 71 of their turn left out");
}

}  // namespace
}  // namespace sdcard
