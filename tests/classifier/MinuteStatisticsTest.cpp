// The minute's loud-click interval statistics, its train statistics and risks, the rate classes,
// the file medians and the integer sort, on hand-filled clicks, train slots and minutes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "TrainFixture.h"
#include "classifier/Medians.h"
#include "classifier/MinuteIntervals.h"
#include "classifier/MinuteStatistics.h"
#include "classifier/RateClasses.h"
#include "files/RangeError.h"

namespace classifier {
namespace {

using test::KeptClick;
using test::PlaceMinute;

// Every test starts with the rate class table initialised, the minute reset from its template and
// no train slot in use.
class MinuteStatisticsTest : public test::TrainFixture {
 protected:
  MinuteStatisticsTest() {
    InitRateClassTable();
    CurMinute = CurMinuteTemplate;
    NTrnSlotsUsed = 0;
  }

  // A loud click: above AmpLevel800 (50 here) and of a status above cluster member.
  static tTDAClkRec Loud(int32_t time, int32_t khz = 120) {
    tTDAClkRec c = KeptClick(time, khz, 100);
    // The status has to rank above tClstrMember, since a cluster member is passed over by the band
    // intervals.
    c.ClkStatus = tEchoClk;
    return c;
  }

  // Slot s in use with n clicks and the given class and rate score.
  static tFtrainRec& Slot(int32_t s, int32_t n, int32_t qclass = 2, int32_t rateScore = 5) {
    // Copying Trains[0] first clears whatever an earlier case left in the slot.
    tFtrainRec& t = Trains[s];
    t = Trains[0];
    t.Nin = n;
    t.Qclass3Hi = qclass;
    t.tRateGoodScore = rateScore;
    t.TrnStatus = tAllocated;
    // NTrnSlotsUsed is raised to cover the slot but never lowered, so slots set earlier stay in
    // the scanned range.
    NTrnSlotsUsed = std::max(NTrnSlotsUsed, s);
    return t;
  }

  // Slot s as an ended train of the listed clicks, of the given class and rate score 5.
  static tFtrainRec& ListedTrain(int32_t s, const std::vector<int32_t>& clicks, int32_t qclass = 2) {
    tFtrainRec& t = test::MakeTrain(s, clicks);
    t.Qclass3Hi = qclass;
    t.tRateGoodScore = 5;
    return t;
  }

  // The rate consistency of a minute of `trains` trains and `clicks` train clicks, as the first
  // minute of a run.
  static void ComparePRFs(int32_t trains, int32_t clicks) {
    CurMinute.MinTrainCount = trains;
    CurMinute.TrnClickTotal = clicks;
    LastSonarPkPRF = 0;
    ComputeMinutePRFconsistency();
  }
};

// The accumulator starts from int 0, so the sum is taken in int.
int32_t Sum(const auto& hist) { return std::accumulate(hist.begin(), hist.end(), 0); }

// Intervals up to 210 fall in class 0, 211 jumps to class 99, and classes then fall as intervals
// grow, down to class 1 above 140,000. The scan checks that classes never rise with the interval,
// treating class 0 as 99 for the step after it. It also checks that all 100 classes are reached
// and that class 26 spans 7,473..7,547, which is 75 intervals.
TEST_F(MinuteStatisticsTest, IntervalsFallInTheirRateClasses) {
  const struct {
    int32_t interval, rateClass;
  } cases[] = {
      {1, 0},      {210, 0},    {211, 99},   {221, 99},   {222, 98},   {140'000, 2}, {140'001, 1},
      {INT32_MAX, 1}, {16'000, 13}, {16'001, 12}, {7'472, 27}, {7'473, 26}, {7'547, 26}, {7'548, 25},
      // Three thresholds within 32 ticks, at the fast end.
      {232, 98},   {233, 97},   {243, 97},   {244, 96},   {255, 96},   {256, 95},   {139'999, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(IntervalToRateClass(c.interval), c.rateClass) << c.interval;
  // Every class is reached, the slower the interval the lower the class.
  std::vector<int32_t> seen(100, 0);
  int32_t previous = 0;
  for (int32_t t = 1; t <= 200'000; ++t) {
    const int32_t c = IntervalToRateClass(t);
    if (t > 1) {
      ASSERT_LE(c, previous == 0 ? 99 : previous) << t;
    }
    previous = c;
    ++seen[static_cast<std::size_t>(c)];
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0);
  EXPECT_EQ(seen[26], 75);  // 7,473..7,547
}

TEST_F(MinuteStatisticsTest, RateClassValuesRiseWithTheClass) {
  // The table is zeroed before InitRateClassTable runs again, so every value checked was written
  // by that call. is_sorted allows equal neighbours, such as classes 20 and 21 at 22.
  RateClassValue.fill(0);
  InitRateClassTable();
  EXPECT_EQ(RateClassValue[0], 1000);
  EXPECT_EQ(RateClassValue[1], 1);
  EXPECT_EQ(RateClassValue[3], 4);
  EXPECT_EQ(RateClassValue[20], 22);
  EXPECT_EQ(RateClassValue[21], 22);
  EXPECT_EQ(RateClassValue[99], 952);
  EXPECT_TRUE(std::is_sorted(RateClassValue.begin() + 1, RateClassValue.end()));
}

TEST_F(MinuteStatisticsTest, EachBandCountsItsMostRepeatedLoudClickInterval) {
  CurMinute.AmpLevel800 = 50;
  // A click of exactly 25 kHz, the MinDOLkHz set here, falls in no band.
  Settings.MinDOLkHz = 25;
  std::vector<tTDAClkRec> clicks;
  // Band 3: every 20,000 ticks from 50,000; the first interval (from the minute start) takes a
  // slot of its own.
  for (int32_t i = 0; i < 10; ++i) clicks.push_back(Loud(50'000 + 20'000 * i, 120));
  // Band 1: every 3,000 ticks from 1,000; the first interval is too short to count.
  for (int32_t i = 0; i < 6; ++i) clicks.push_back(Loud(1'000 + 3'000 * i, 40));
  // Clicks no band takes, between them: too weak, a cluster member, too low or too high in kHz.
  for (int32_t i = 0; i < 9; ++i) {
    // These clicks sit between the band-3 clicks. Any one that was counted would break their run
    // of equal 20,000-tick intervals.
    tTDAClkRec c = Loud(57'000 + 20'000 * i, 120);
    // A MaxPk of 50 is not above the AmpLevel800 of 50.
    if (i % 4 == 0) c.MaxPk = 50;
    if (i % 4 == 1) c.ClkStatus = tClstrMember;
    if (i % 4 == 2) c.KHZ = 25;
    if (i % 4 == 3) c.KHZ = 160;
    clicks.push_back(c);
  }
  // The clicks are sorted by time so the slot order follows time.
  std::sort(clicks.begin(), clicks.end(), [](const auto& a, const auto& b) { return a.Time5musec < b.Time5musec; });
  PlaceMinute(clicks);
  FindBandModalIntervals();
  EXPECT_EQ(CurMinute.BandModalCount[0], 0);
  EXPECT_EQ(CurMinute.BandModalCount[1], 5);
  EXPECT_EQ(CurMinute.BandModalCount[2], 0);
  EXPECT_EQ(CurMinute.BandModalCount[3], 9);
}

// The tolerance is the longer interval shifted right by 11, and a difference must be less than it:
// 20,008 >> 11 = 9, so a difference of 8 matches and 9 does not. Time starts at 0, so the first
// interval counts from the minute start.
TEST_F(MinuteStatisticsTest, ABandsIntervalsMatchWithinAToleranceOfOne2048th) {
  CurMinute.AmpLevel800 = 50;
  const struct {
    std::vector<int32_t> intervals;
    int32_t modal;
  } cases[] = {
      {{20'000, 20'008, 20'000}, 3},           // tolerance 20,008 shr 11 = 9
      {{20'000, 20'009, 20'000}, 2},           // a difference of 9 is not less than 9
      {{1'667, 1'667, 1'667}, 0},              // too short
      {{190'000, 190'000}, 0},                 // too long
      {{30'000, 40'000, 50'000, 60'000, 70'000, 30'000}, 1},  // the least counted slot gives way
  };
  for (const auto& c : cases) {
    std::vector<tTDAClkRec> clicks;
    int32_t time = 0;
    for (const int32_t i : c.intervals) clicks.push_back(Loud(time += i));
    PlaceMinute(clicks);
    // The count is cleared between cases so each expectation sees only this case's intervals.
    CurMinute.BandModalCount.fill(0);
    FindBandModalIntervals();
    EXPECT_EQ(CurMinute.BandModalCount[3], c.modal) << testing::PrintToString(c.intervals);
  }
}

TEST_F(MinuteStatisticsTest, LoudClicksFillTheRateHistogramsAndTheirPeaks) {
  CurMinute.AmpLevel800 = 50;
  // Ten a second for a minute: 599 intervals of 20,000 ticks, rate bin 5, class 10.
  std::vector<tTDAClkRec> clicks;
  // k starts at 1, so the first click lies 20,000 ticks after the minute start and all 599
  // intervals, including that first one, are equal.
  for (int32_t k = 1; k <= 599; ++k) clicks.push_back(Loud(20'000 * k));
  clicks.push_back(KeptClick(20'000 * 599 + 7, 120, 50));  // not loud
  PlaceMinute(clicks);
  BuildMinuteRateHistograms();
  const tCurMinuteRec& m = CurMinute;
  EXPECT_EQ(m.RateClassHist[10], 599);
  EXPECT_EQ(Sum(m.RateClassHist), 599);
  EXPECT_EQ(m.ClickRateHist[5], 599);
  // Every window's first strict maximum of three bins is at bin 4 (bins 3, 4 and 5).
  EXPECT_EQ(m.ModalRateBin, 4);
  EXPECT_EQ(m.ModalRateBinWeight, 599);
  // Bins 4 and 5 hold 599, against bins 2 and 7 and 20.
  EXPECT_EQ(m.RatePeakProminence, 599 * 2 / 20);
  // Class 8 is the first whose five classes hold them all: 599 / 20 in single precision, x 8.
  EXPECT_EQ(m.PRFpeakScore, 240);
}

TEST_F(MinuteStatisticsTest, RateHistogramsOfFewOrFastLoudClicks) {
  CurMinute.AmpLevel800 = 50;
  // An empty minute gives a PRF peak score of 8, a prominence of 0 and a modal bin of 0.
  BuildMinuteRateHistograms();
  EXPECT_EQ(CurMinute.PRFpeakScore, 8) << "no loud clicks: the ratio stays 1 at class 3, value 4";
  EXPECT_EQ(CurMinute.RatePeakProminence, 0);
  EXPECT_EQ(CurMinute.ModalRateBin, 0);

  // Both gaps put the second click in class 68, while the 50,000-tick interval from the minute
  // start goes elsewhere. The click-rate histogram leaves out the 1,005 gap but counts the 1,006
  // one.
  for (const int32_t gap : {1'005, 1'006}) {
    CurMinute = CurMinuteTemplate;
    CurMinute.AmpLevel800 = 50;
    PlaceMinute({Loud(50'000), Loud(50'000 + gap)});
    BuildMinuteRateHistograms();
    EXPECT_EQ(Sum(CurMinute.RateClassHist), 2) << gap;
    EXPECT_EQ(CurMinute.RateClassHist[68], 1) << gap;  // 963 < interval <= 1,011
    EXPECT_EQ(Sum(CurMinute.ClickRateHist), gap == 1'005 ? 1 : 2) << gap;
  }

  // 500 clicks a second peak at a class whose rate is 400 or more: no score.
  CurMinute = CurMinuteTemplate;
  CurMinute.AmpLevel800 = 50;
  std::vector<tTDAClkRec> clicks;
  // Intervals of 400 ticks all fall in class 87.
  for (int32_t k = 1; k <= 300; ++k) clicks.push_back(Loud(400 * k));
  PlaceMinute(clicks);
  BuildMinuteRateHistograms();
  EXPECT_EQ(CurMinute.RateClassHist[87], 300);
  EXPECT_EQ(CurMinute.PRFpeakScore, 0);
}

TEST_F(MinuteStatisticsTest, MinuteMedianKHZAndTheMinuteShares) {
  tCurMinuteRec& m = CurMinute;
  // Only 16..220 kHz are counted for the median. Half of the 10 clicks is 5, reached at 100 kHz (2
  // + 3).
  m.KHZhist[15] = 5;  // below the counted range
  m.KHZhist[16] = 2;
  m.KHZhist[100] = 3;
  m.KHZhist[221] = 10;  // above it
  m.NClks = 10;
  m.NClx189to212 = 3;
  m.SumTrnICItightMatches = 10;
  AnalyseMinuteIntervals();
  EXPECT_EQ(m.MinuteMedianKHZ, 100);
  EXPECT_EQ(m.Share189to212, 3 * 128 / 10);
  // With SumTrnNinMinus2 at 0 the rate stays 0. With 30 it becomes 10 × 16 / 30 = 5.
  EXPECT_EQ(m.TightMatchRate, 0) << "no described trains";
  m.SumTrnNinMinus2 = 30;
  m.NClks = 20;
  m.MinuteMedianKHZ = 0;
  AnalyseMinuteIntervals();
  EXPECT_EQ(m.TightMatchRate, 10 * 16 / 30);
  EXPECT_EQ(m.MinuteMedianKHZ, 0) << "half of 20 is never reached from 16 to 220 kHz";
  // With no clicks the share is 3 × 128, so a count of 0 is divided as 1.
  m.NClks = 0;
  AnalyseMinuteIntervals();
  EXPECT_EQ(m.Share189to212, 3 * 128);
}

TEST_F(MinuteStatisticsTest, NoiseLevelAndTheBestComposites) {
  // Each Slot call raises NTrnSlotsUsed, so NTrnSlotsUsed + 1 adds a new slot on every pass.
  for (const int32_t q : {0, -5, -29}) Slot(NTrnSlotsUsed + 1, 10).Qcomposite = q;
  ComputeMinuteNoiseLevel();
  EXPECT_EQ(CurMinute.MinuteNoiseLevel, 15) << "average below 2 and fewer than 2 trains above the limit";
  EXPECT_EQ(CurMinute.BestQcomposite, 0);
  EXPECT_EQ(CurMinute.SecondBestQcomposite, -5);

  CurMinute = CurMinuteTemplate;
  NTrnSlotsUsed = 0;
  for (const int32_t q : {10, 30, 20, 30}) Slot(NTrnSlotsUsed + 1, 10).Qcomposite = q;
  // This call sets NTrnSlotsUsed to 5, so the empty slot is scanned but ignored. Two composites of
  // 30 fill both the best and second best, and the positive sum is 10 + 30 + 20 + 30 = 90.
  Slot(5, 0).Qcomposite = 80;  // an empty slot counts for nothing
  ComputeMinuteNoiseLevel();
  EXPECT_EQ(CurMinute.BestQcomposite, 30);
  EXPECT_EQ(CurMinute.SecondBestQcomposite, 30);
  EXPECT_EQ(CurMinute.SumPosQcomposite, 90);
  EXPECT_EQ(CurMinute.NTrnsAboveSens, 4);
  EXPECT_EQ(CurMinute.MinuteNoiseLevel, 0);

  const struct {
    const char* name;
    std::function<void(tCurMinuteRec&)> change;
    int32_t points;
  } cases[] = {
      {"fused 8001", [](tCurMinuteRec& m) { m.NFusedClx = 8001; }, 4},
      {"fused 5001", [](tCurMinuteRec& m) { m.NFusedClx = 5001; }, 1},
      {"long run", [](tCurMinuteRec& m) { m.MaxRunWithIPIbefore = 2001; }, 1},
      {"sediment 2", [](tCurMinuteRec& m) { m.SedNoiseScore = 2; }, 4},
      {"sediment 1", [](tCurMinuteRec& m) { m.SedNoiseScore = 1; }, 2},
  };
  // The cases reset only CurMinute, so the four trains set up above stay in use. The last check
  // shows that without them no noise points are given.
  for (const auto& c : cases) {
    CurMinute = CurMinuteTemplate;
    c.change(CurMinute);
    ComputeMinuteNoiseLevel();
    EXPECT_EQ(CurMinute.MinuteNoiseLevel, c.points) << c.name;
  }
  CurMinute = CurMinuteTemplate;
  CurMinute.NFusedClx = 9000;
  NTrnSlotsUsed = 0;
  ComputeMinuteNoiseLevel();
  EXPECT_EQ(CurMinute.MinuteNoiseLevel, 0) << "no trains, no noise points";
}

TEST_F(MinuteStatisticsTest, RateGoodnessVotesTakeTheFirstConditionThatHolds) {
  // A train of 20 clicks whose every vote is 0.
  const auto neutral = [](tFtrainRec& t) {
    // A 20-click train with these values gives every vote 0. Each case changes one field and
    // expects exactly one entry of tICIgoodArr to vote.
    t.tAvTimeFit = 100, t.NnrHalf = 3, t.TotalNofBests = 23, t.nEarlySentWtd = 2, t.nPossSentWtd = 40;
    t.tWithinsDivAvAmpDivNin = 10, t.NSentWithin = 41, t.tPRF = 100, t.BestsFitSum = 200;
  };
  const struct {
    const char* name;
    std::function<void(tFtrainRec&)> change;
    int32_t entry, vote;
  } cases[] = {
      {"neutral", [](tFtrainRec&) {}, 1, 0},
      {"time fit 4, below 3N", [](tFtrainRec& t) { t.tAvTimeFit = 4; }, 1, 8 + 2},
      {"time fit 50, below 3N", [](tFtrainRec& t) { t.tAvTimeFit = 50; }, 1, 1 + 2},
      {"time fit 69", [](tFtrainRec& t) { t.tAvTimeFit = 69; }, 1, 1},
      {"no near halves", [](tFtrainRec& t) { t.NnrHalf = 0; }, 2, 1},
      {"near halves 12", [](tFtrainRec& t) { t.NnrHalf = 15; }, 2, -2},
      {"bests 0", [](tFtrainRec& t) { t.TotalNofBests = 0; }, 3, 2},
      {"bests 88", [](tFtrainRec& t) { t.TotalNofBests = 100; }, 3, -4},
      {"no early sentinels", [](tFtrainRec& t) { t.nEarlySentWtd = 0; }, 4, 2},
      {"early sentinels 42", [](tFtrainRec& t) { t.nEarlySentWtd = 50; }, 4, -8},
      {"early sentinels 3", [](tFtrainRec& t) { t.nEarlySentWtd = 4; }, 4, -1},
      {"sentinels 168", [](tFtrainRec& t) { t.nPossSentWtd = 200; }, 5, -2},
      {"no sentinels", [](tFtrainRec& t) { t.nPossSentWtd = 0; }, 5, 2},
      {"withins 1", [](tFtrainRec& t) { t.tWithinsDivAvAmpDivNin = 1; }, 6, 2},
      {"withins 51", [](tFtrainRec& t) { t.tWithinsDivAvAmpDivNin = 51; }, 6, -1},
      {"no sentinels within", [](tFtrainRec& t) { t.NSentWithin = 20; }, 7, 2},
      {"pre-interval fit -3", [](tFtrainRec& t) { t.tHHpreICIfrac = -3; }, 8, 2},
      {"fits 0", [](tFtrainRec& t) { t.BestsFitSum = 0; }, 12, 2},
      {"fits 61 a click", [](tFtrainRec& t) { t.BestsFitSum = 1100; }, 12, -4},
  };
  for (const auto& c : cases) {
    // Slot re-copies Trains[0], so no vote from the case before remains.
    tFtrainRec& t = Slot(1, 20);
    neutral(t);
    t.tRateGoodScore = 3;
    c.change(t);
    ScoreTrainRateGoodness();
    int32_t total = 0;
    for (int32_t e = 0; e <= 15; ++e) {
      EXPECT_EQ(t.tICIgoodArr[e], e == c.entry ? c.vote : 0) << c.name << ", entry " << e;
      total += t.tICIgoodArr[e];
    }
    // The score starts at 3 and grows by the sum of entries 0..15. A time fit of 4, for example,
    // gives entry 1 a vote of 8 + 2, for a score of 13.
    EXPECT_EQ(t.tRateGoodScore, 3 + total) << c.name;
  }
  // A copy of Trains[0] marks slot 2 as vacant, so its score of 7 is left alone.
  Trains[2] = Trains[0];
  Trains[2].tRateGoodScore = 7;
  NTrnSlotsUsed = 2;
  ScoreTrainRateGoodness();
  EXPECT_EQ(Trains[2].tRateGoodScore, 7) << "a vacant slot is not scored";
}

TEST_F(MinuteStatisticsTest, TrainAmplitudesTheirMedianAndTheClicksNearIt) {
  Settings.UpperTrnAvAmpForWUTS = 180;
  Settings.WUTSclstrLimit = 3;
  const int32_t amps[] = {50, 20, 70, 40, 30, 60};
  const int32_t classes[] = {3, 0, 2, 1, 1, 0};
  for (int32_t i = 0; i < 6; ++i) {
    // Amplitudes sorted are 20, 30, 40, 50, 60, 70, so the median is 40. Clicks count as near it
    // at 35 and 45 (10 + 20 = 30) but not at 34 or 46. Train clicks at 35 and 40 give 5 + 25 = 30.
    tFtrainRec& t = Slot(i + 1, 10 + i, classes[i]);
    t.tAvAmp = amps[i];
    t.NinClstrs = 4;
    // The first two trains have few clusters and amplitudes under 180, and these are the two
    // marked weak and unclustered. Each of the six trains adds its 4 cluster members, which is the
    // 24 in TrnClstrPlusClickSum.
    t.tavNinClstrsx4 = i < 2 ? 2 : 8;
  }
  tCurMinuteRec& m = CurMinute;
  m.MinTrainCount = 6;
  m.MinTrainClxSum = 75;
  m.NClks = 400;
  m.AmpHist[34] = 100, m.AmpHist[35] = 10, m.AmpHist[45] = 20, m.AmpHist[46] = 100;
  m.TrnAmpHist[35] = 5, m.TrnAmpHist[40] = 25, m.TrnAmpHist[46] = 40;
  ComputeMinuteTrainAmpStats();
  EXPECT_EQ(m.MedianTrnAmp, 40);
  EXPECT_EQ(m.ClxNearTrnAmpShare, 30 * 128 / 400);
  EXPECT_EQ(m.TrnClxNearTrnAmpShare, 30 * 128 / 75);
  EXPECT_EQ(m.TrnClickTotal, 10 + 11 + 12 + 13 + 14 + 15);
  EXPECT_EQ(m.TrnClstrPlusClickSum, m.TrnClickTotal + 24);
  EXPECT_EQ(m.NWeakUnclusteredTrns, 2);
  EXPECT_TRUE(Trains[1].WeakAndUnclustered && Trains[2].WeakAndUnclustered && !Trains[3].WeakAndUnclustered);
  EXPECT_EQ(m.WeakUnclusteredShare, 2 * 32 / 7);
  // Class 0 holds slots 2 and 6, with 11 and 15 clicks.
  EXPECT_EQ(m.TrnClxByQclass[0], 11 + 15);
  EXPECT_EQ(m.TrnClxByQclass[1], 13 + 14);
  EXPECT_EQ(m.TrnClxByQclass[2], 12);
  EXPECT_EQ(m.TrnClxByQclass[3], 10);
  EXPECT_EQ(m.LoudestGoodTrnAmp, 70);

  // With five trains or fewer the median is the mean and no share is taken.
  CurMinute = CurMinuteTemplate;
  m.MinTrainCount = 5;
  m.AmpHist[45] = 20;
  ComputeMinuteTrainAmpStats();
  EXPECT_EQ(m.MedianTrnAmp, 270 / 5);
  EXPECT_EQ(m.ClxNearTrnAmpShare, 0);
}

TEST_F(MinuteStatisticsTest, AMedianBelow5CountsTrainClicksFromAmplitude0) {
  // Amplitudes 1..6 give a median of 3. Below 5 the window starts at 0 and counts bins 0 and 8 (3
  // + 5 = 8) but not bin 9.
  for (int32_t i = 1; i <= 6; ++i) Slot(i, 10, 2).tAvAmp = i;
  tCurMinuteRec& m = CurMinute;
  m.MinTrainCount = 6;
  m.MinTrainClxSum = 64;
  m.NClks = 64;
  m.TrnAmpHist[0] = 3, m.TrnAmpHist[8] = 5, m.TrnAmpHist[9] = 50;
  m.AmpHist[0] = 3, m.AmpHist[8] = 5, m.AmpHist[9] = 50;
  ComputeMinuteTrainAmpStats();
  EXPECT_EQ(m.MedianTrnAmp, 3);
  EXPECT_EQ(m.TrnClxNearTrnAmpShare, 8 * 128 / 64);
  EXPECT_EQ(m.ClxNearTrnAmpShare, 8 * 128 / 64);

  // A median above 259 counts the train clicks of the last bin, 254, as it always has.
  CurMinute = CurMinuteTemplate;
  for (int32_t i = 1; i <= 6; ++i) Trains[i].tAvAmp = 300;
  m.MinTrainCount = 6;
  m.MinTrainClxSum = 64;
  // With a median of 300 only bin 254 is counted, which is 16 × 128 / 64; the 40 clicks in bin 255
  // are left out.
  m.TrnAmpHist[254] = 16, m.TrnAmpHist[255] = 40;
  ComputeMinuteTrainAmpStats();
  EXPECT_EQ(m.MedianTrnAmp, 300);
  EXPECT_EQ(m.TrnClxNearTrnAmpShare, 16 * 128 / 64);
}

TEST_F(MinuteStatisticsTest, RateStepsBetweenGoodTrainsAndTheRecurrentIntervalPeak) {
  const struct {
    int32_t prf, qclass, rateScore;
  } trains[] = {{100, 2, 5}, {500, 1, 9}, {3, 3, 9}, {101, 3, 9}, {700, 2, 4}, {102, 2, 6}};
  // The step ratio is 2 × 4096 over the rates 101 and 102 of two of the six trains.
  for (int32_t i = 0; i < 6; ++i) Slot(i + 1, 5, trains[i].qclass, trains[i].rateScore).tPRF = trains[i].prf;
  tCurMinuteRec& m = CurMinute;
  m.MinTrainCount = 6;
  // Bin 4 holds the most intervals, 7 at 3,000 ticks. At the 200,000 ticks a second implied by
  // 20,000 ticks being ten a second, 3,000 ticks is 66.7 a second, which gives 67.
  m.RcrntICIbins[1] = {2000, 5}, m.RcrntICIbins[2] = {2500, 5}, m.RcrntICIbins[3] = {4000, 3};
  m.RcrntICIbins[4] = {3000, 7};
  ComputeMinutePRFconsistency();
  EXPECT_EQ(m.NPRFsteps, 2);
  EXPECT_EQ(m.PRFstepRatio, 2 * 4096 / (101 + 102));
  EXPECT_EQ(m.RcrntICIpeakCount, 7);
  EXPECT_EQ(m.RcrntICIpeakValue, 3000);
  EXPECT_EQ(m.RcrntICIpeakRate, 67);

  CurMinute = CurMinuteTemplate;
  // With a single train there are no steps, the ratio is 99, and no recurrent peak is counted,
  // although bin 1 holds 5.
  m.MinTrainCount = 1;
  m.RcrntICIbins[1] = {2000, 5};
  ComputeMinutePRFconsistency();
  EXPECT_EQ(m.NPRFsteps, 0);
  EXPECT_EQ(m.PRFstepRatio, 99);
  EXPECT_EQ(m.RcrntICIpeakCount, 0);
}

TEST_F(MinuteStatisticsTest, GoodTrainsAtOneRateGiveTheirSonarPeakAndTheMinutesRatePeaks) {
  // Two good trains of 11 clicks 2,000 ticks apart (100 a second, class 54 of 105 a second), and
  // a weaker one.
  std::vector<tTDAClkRec> clicks;
  // The trains start at 1,000, 101,000 and 201,000, and each has 10 intervals of 2,000 ticks. The
  // two good trains give the 20 counts seen in class 54 and at rate 100.
  for (int32_t k = 0; k < 33; ++k) clicks.push_back(KeptClick(100'000 * (k / 11) + 2'000 * (k % 11) + 1'000));
  PlaceMinute(clicks);
  for (int32_t s = 1; s <= 3; ++s) {
    std::vector<int32_t> numbers;
    for (int32_t i = 1; i <= 11; ++i) numbers.push_back(11 * (s - 1) + i);
    ListedTrain(s, numbers, s == 3 ? 1 : 2);
  }
  ComparePRFs(3, 33);
  const tCurMinuteRec& m = CurMinute;
  for (const int32_t s : {1, 2}) {
    EXPECT_EQ(Trains[s].tSonarPkPRF, 99) << s;  // the first bin of the three around rate 100
    EXPECT_EQ(Trains[s].tSonarPkness, 20) << s;
  }
  EXPECT_EQ(Trains[3].tSonarPkPRF, 0);
  EXPECT_EQ(Trains[1].tPRFmatchCount, 0) << "no earlier train at that rate";
  // Train 2 matches the rate of train 1 before it, which makes the minute's one match.
  EXPECT_EQ(Trains[2].tPRFmatchCount, 1);
  EXPECT_EQ(m.NPRFmatches, 1);
  EXPECT_EQ(LastSonarPkPRF, 99);
  EXPECT_EQ(m.TrnRateClassHist[54], 20);
  EXPECT_EQ(m.TrnRateClassPeak, 20);
  EXPECT_EQ(m.TrnRateClassPeakClass, 54);
  EXPECT_EQ(m.TrnRateClassPeakValue, 105);
  EXPECT_EQ(m.TrnRateClassPeakness, 20 * 16);
  EXPECT_EQ(m.TrnRateHist[100], 20);
  EXPECT_EQ(m.TrnRatePeakness, 80);
  EXPECT_EQ(m.TrnRatePeakShare, 64);
}

TEST_F(MinuteStatisticsTest, AGoodTrainBeyondClick65535TakesItsOwnClicksTimes) {
  // 70,000 clicks 100 ticks apart, but clicks 66,010..66,200 are 2,000 apart: every tenth is a
  // click of a good train at 10 a second. Clicks 474..664, which share the train's low 16 bits,
  // are 1,000 ticks apart (200 a second). One entry carries the missed-click mark.
  SizeClassifierArrays(70'000, 1);
  // Clicks 66,010..66,200 lie above 65,535, and 65,536 below them lie clicks 474..664. Their
  // 100-tick spacing, taken every tenth click, would give 1,000 ticks and a rate of 200. The
  // train's own times give 10 × 2,000 = 20,000 ticks, ten a second.
  std::vector<tTDAClkRec> clicks;
  clicks.reserve(70'000);
  int32_t time = 0;
  for (int32_t k = 1; k <= 70'000; ++k) {
    time += k > 66'010 && k <= 66'200 ? 2'000 : 100;
    clicks.push_back(KeptClick(time));
  }
  PlaceMinute(clicks);
  std::vector<int32_t> numbers;
  for (int32_t k = 66'010; k <= 66'200; k += 10) numbers.push_back(k);
  const tFtrainRec& t = ListedTrain(1, numbers);
  // Even with the mark on entry 7, all 19 intervals of the 20 clicks are expected at rate 10.
  TrnClkList[1][7] |= kMissedClickMark;
  ComparePRFs(1, 20);
  const tCurMinuteRec& m = CurMinute;
  EXPECT_EQ(t.tSonarPkPRF, 9);  // the first bin of the three around rate 10
  EXPECT_EQ(t.tSonarPkness, 19 * 2);
  EXPECT_EQ(m.TrnRateHist[10], 19);
  EXPECT_EQ(Sum(m.TrnRateHist), 19);
  EXPECT_EQ(m.TrnRateClassHist[10], 19);
  EXPECT_EQ(m.TrnRateClassPeakValue, 11);  // class 10 stands for 11 a second
  EXPECT_EQ(LastSonarPkPRF, 9);
}

TEST_F(MinuteStatisticsTest, SonarRiskVotes) {
  const struct {
    const char* name;
    std::function<void(tCurMinuteRec&)> change;
    int32_t risk;
  } cases[] = {
      {"quiet", [](tCurMinuteRec&) {}, 0},
      {"modal interval 6 times: 20, then 6 + 20 shr 2", [](tCurMinuteRec& m) { m.BandModalCount[2] = 6; }, 10},
      {"... at a fast common rate",
       [](tCurMinuteRec& m) { m.BandModalCount[2] = 6, m.TrnRateClassPeakValue = 401; }, 1},
      {"... at rate 400", [](tCurMinuteRec& m) { m.BandModalCount[2] = 6, m.TrnRateClassPeakValue = 400; }, 10},
      {"modal interval 4 times", [](tCurMinuteRec& m) { m.BandModalCount[1] = 4; }, 4},
      {"recurrent interval 24 times", [](tCurMinuteRec& m) { m.RcrntICIpeakCount = 24; }, 6 + 6 / 4},
      {"recurrent interval 19 times", [](tCurMinuteRec& m) { m.RcrntICIpeakCount = 19; }, 3},
      {"rate peak prominence 9", [](tCurMinuteRec& m) { m.RatePeakProminence = 9; }, 4},
      {"rate peak prominence 30", [](tCurMinuteRec& m) { m.RatePeakProminence = 30; }, 6 + 8 / 4},
      {"2 steps, none", [](tCurMinuteRec& m) { m.NPRFsteps = 2, m.PRFstepRatio = 0; }, 4},
      {"3 steps, ratio 49", [](tCurMinuteRec& m) { m.NPRFsteps = 3, m.PRFstepRatio = 49; }, 2},
      {"4 steps, ratio 89", [](tCurMinuteRec& m) { m.NPRFsteps = 4, m.PRFstepRatio = 89; }, 3},
      {"5 steps, ratio 89", [](tCurMinuteRec& m) { m.NPRFsteps = 5, m.PRFstepRatio = 89; }, 4},
      {"5 steps, ratio 90", [](tCurMinuteRec& m) { m.NPRFsteps = 5, m.PRFstepRatio = 90; }, 0},
      {"3 matches", [](tCurMinuteRec& m) { m.NPRFmatches = 3; }, 2},
      {"peak share and steps", [](tCurMinuteRec& m) { m.TrnRatePeakShare = 55, m.NPRFsteps = 1; }, 2},
      {"cycles", [](tCurMinuteRec& m) { m.NcycOver140 = 2, m.NcycOver250 = 2; }, 6 + 6 / 4},
      {"PRF peak 26, window weight 101", [](tCurMinuteRec& m) { m.PRFpeakScore = 26, m.ModalRateBinWeight = 101; }, 2},
  };
  // The file count is reset each case, so it shows whether this minute alone was counted: only
  // when its risk is above 4.
  for (const auto& c : cases) {
    CurMinute = CurMinuteTemplate;
    FileResults.MinsWithSonar = 0;
    c.change(CurMinute);
    ScoreMinuteSonarRisk();
    EXPECT_EQ(CurMinute.MinuteSonarRisk, c.risk) << c.name;
    EXPECT_EQ(FileResults.MinsWithSonar, c.risk > 4 ? 1 : 0) << c.name;
  }
}

TEST_F(MinuteStatisticsTest, WeakUnknownSourceRiskAndItsFileScore) {
  Settings.UpperTrnAvAmpForWUTS = 180;
  // A minute whose every vote is 0.
  const auto neutral = [](tCurMinuteRec& m) {
    m.MeanClkAmp = 100, m.AmpP20 = 50, m.AmpMedian = 80, m.AmpP80 = 150;
    m.TrnClstrPlusClickSum = 200, m.MinTrainClxSum = 100;
  };
  const struct {
    const char* name;
    std::function<void(tCurMinuteRec&)> change;
    int32_t risk;
  } cases[] = {
      {"neutral", [](tCurMinuteRec&) {}, 0},
      {"weak unclustered share 31", [](tCurMinuteRec& m) { m.WeakUnclusteredShare = 31; }, 4},
      {"share 30 and clicks near", [](tCurMinuteRec& m) { m.WeakUnclusteredShare = 30, m.ClxNearTrnAmpShare = 31; }, 3},
      {"even amplitudes", [](tCurMinuteRec& m) { m.AmpP20 = 60, m.AmpMedian = 100, m.AmpP80 = 110; }, 1 + 2 + 1},
      {"train clicks unclustered and near",
       [](tCurMinuteRec& m) { m.TrnClstrPlusClickSum = 103, m.TrnClxNearTrnAmpShare = 81; }, 3},
      {"loud good train", [](tCurMinuteRec& m) { m.WeakUnclusteredShare = 31, m.LoudestGoodTrnAmp = 271; }, 2},
      {"very loud good train", [](tCurMinuteRec& m) { m.LoudestGoodTrnAmp = 361; }, 0},
      {"similar withins", [](tCurMinuteRec& m) { m.WeakUnclusteredShare = 31, m.MinSimilarWithinsSum = 526; }, 2},
  };
  for (const auto& c : cases) {
    CurMinute = CurMinuteTemplate;
    FileResults.fnMinsHiWUTSscore = 10;
    neutral(CurMinute);
    c.change(CurMinute);
    ScoreMinuteWUTSrisk();
    EXPECT_EQ(CurMinute.MinuteWUTSrisk, c.risk) << c.name;
    EXPECT_EQ(FileResults.fnMinsHiWUTSscore, 10 + (c.risk > 3 ? c.risk : 0)) << c.name;
  }
  // A template minute with no clicks or trains has zero divisors, and the call must still return.
  CurMinute = CurMinuteTemplate;  // no clicks, no trains: no division by zero
  ScoreMinuteWUTSrisk();
}

TEST_F(MinuteStatisticsTest, FileMediansNeedEnoughEntries) {
  tTNfileProcessRec& f = FileResults;
  f.fHPmedianPRF = f.fDOLmedianPRF = 77;
  // Bins 0 and 251 are not counted. The HP rate array needs more than 200 counted entries and the
  // DOL array more than 100: at exactly those counts the medians keep 77.
  f.fHPprfArr[0] = 1000, f.fHPprfArr[251] = 1000;  // outside the counted bins
  f.fHPprfArr[40] = 100, f.fHPprfArr[60] = 100;
  f.fDOLprfArr[10] = 50, f.fDOLprfArr[200] = 50;
  ComputeFileMedians();
  EXPECT_EQ(f.fnHP_PRFarr, 200);
  EXPECT_EQ(f.fHPmedianPRF, 77);
  EXPECT_EQ(f.fnDOLinPRFarr, 100);
  EXPECT_EQ(f.fDOLmedianPRF, 77);
  EXPECT_EQ(f.fHPncycMedian, 0);
  EXPECT_EQ(f.ftMedianKHZ, 0);

  f.fHPprfArr[250] = 1;
  f.fDOLprfArr[10] = 51;
  f.fHPncycArr[3] = 2, f.fHPncycArr[9] = 3;
  f.ftKHZarr[120] = 5, f.ftKHZarr[130] = 5;
  ComputeFileMedians();
  EXPECT_EQ(f.fnHP_PRFarr, 201);
  // One more entry in bin 250 brings the HP count to 201. Medians are reported as twice their bin:
  // 2 × 40 = 80 and 2 × 10 = 20.
  EXPECT_EQ(f.fHPmedianPRF, 2 * 40);
  EXPECT_EQ(f.fDOLmedianPRF, 2 * 10);
  EXPECT_EQ(f.fHPncycMedian, 3);
  EXPECT_EQ(f.ftMedianKHZ, 120);

  // The NBHF kHz median counts only the NBHF train band (84..150 kHz by default).
  f.fHPmedianKHZArr[83] = 50, f.fHPmedianKHZArr[151] = 50;
  f.fHPmedianKHZArr[100] = 1, f.fHPmedianKHZArr[140] = 1;
  MedianKHZofFile();
  EXPECT_EQ(f.fMedianNBHFkHZ, 0);
  f.fHPmedianKHZArr[140] = 2;
  MedianKHZofFile();
  EXPECT_EQ(f.fMedianNBHFkHZ, 100);
}

TEST_F(MinuteStatisticsTest, QuickSortIntsSortsAsStdSort) {
  test::Random r(7);
  for (int32_t round = 0; round < 200; ++round) {
    const int32_t n = r.In(0, 300);
    std::vector<int32_t> a(static_cast<std::size_t>(n));
    // Half the rounds draw from −5..5, which makes many duplicates. The rest draw from ±100,000.
    const int32_t spread = r.Chance(50) ? 5 : 100'000;
    for (int32_t& v : a) v = r.In(-spread, spread);
    // The range is inclusive and last is never below first. An n of 0 gives first 0 and last −1,
    // an empty range that std::sort is not asked to handle.
    const int32_t first = n == 0 ? 0 : r.In(0, n - 1), last = n == 0 ? -1 : r.In(first, n - 1);
    std::vector<int32_t> expected = a;
    if (n > 0) std::sort(expected.begin() + first, expected.begin() + last + 1);
    QuickSortInts(a, first, last);
    ASSERT_EQ(a, expected) << "round " << round;
  }
  std::vector<int32_t> a = {3, 1, 2};
  // Index 3 lies past the end of a three-element vector, and QuickSortInts raises ERangeError for
  // it.
  EXPECT_THROW(QuickSortInts(a, 0, 3), files::ERangeError);
}

}  // namespace
}  // namespace classifier
