#include "classifier/TrainFeatures.h"

#include <gtest/gtest.h>

#include <vector>

#include "TrainFixture.h"
#include "classifier/TrainCounters.h"
#include "files/RangeError.h"

namespace classifier {
namespace {

using test::KeptClick;
using test::MakeTrain;
using test::PlaceMinute;
using test::TrainOfIntervals;

class TrainFeaturesTest : public test::TrainFixture {};

// Five train clicks (1, 3, 4, 6, 7) with two weak clicks of other sources between them.
TEST_F(TrainFeaturesTest, FiveClickTrainWorkedByHand) {
  PlaceMinute({KeptClick(10000, 120, 100), KeptClick(10500, 60, 20), KeptClick(12000, 122, 110),
               KeptClick(14000, 124, 120), KeptClick(15000, 70, 30), KeptClick(16000, 126, 105),
               KeptClick(18200, 140, 90)});
  tFtrainRec& t = MakeTrain(1, {1, 3, 4, 6, 7});
  t.SumOfTimeFits = 3;
  t.SumOfFitScores = 6;
  t.tClstrCompare = 3;
  t.tClstrMtchWtdCount = 5;
  t.tClstrSeq.CurrentNinSeq = 7;
  t.tSumMaxFitHHpreICIs = 7700;
  t.BestsFitSum = 9;
  const std::vector<tTDAClkRec> clicksBefore(Clks.begin(), Clks.begin() + 9);

  ComputeQdecon(1);
  // Cluster matches 5 of 3 (+2), a cluster run of 7 (+1), tHHpreICIfrac 7700 x 16 div 8200 = 15
  // (+1), BestsFitSum div 3 below 4 (+1), SumOfTimeFits x 16 div 6 below 16 (+1).
  EXPECT_EQ(t.Qdecon, 6);
  EXPECT_EQ(t.QdeconUpTo, 5);
  EXPECT_EQ(t.tHHpreICIfrac, 15);

  ComputeTrainFeatures(1);
  const struct {
    const char* name;
    int32_t actual, expected;
  } fields[] = {
      {"tPRF: 200000 / 8200 x 4 = 97.6", t.tPRF, 98},
      {"QscoreUpTo", t.QscoreUpTo, 5},
      {"FirstInterval", t.FirstInterval, 2000},
      {"tClearSpaceFrac: (1100 + 1600 + 1600 + 600 + 1800) x 32 div 8200", t.tClearSpaceFrac, 26},
      {"tNsub80KHZwithin", t.tNsub80KHZwithin, 2},
      {"InterveningClickRate: 2 x 16 div 4", t.InterveningClickRate, 8},
      {"tOtherClkCount", t.tOtherClkCount, 2},
      {"tFtrend: halves 120 + 122 and 124 + 126", t.tFtrend, 128},
      {"tMedF", t.tMedF, 122},
      {"tSonarKHZbandN", t.tSonarKHZbandN, 3},
      {"tInNBHFwide", t.tInNBHFwide, 1},
      {"tMedAmp", t.tMedAmp, 100},
      {"tAvAmp", t.tAvAmp, 105},
      {"tSecondLoudestAmp", t.tSecondLoudestAmp, 110},
      {"NrisingAmpsAtStart", t.NrisingAmpsAtStart, 2},
      {"NfallingAmpsAtEnd", t.NfallingAmpsAtEnd, 2},
      {"tAvTimeFit: 3 x 16 div 1", t.tAvTimeFit, 48},
      {"tAvFitScore: 6 x 16 div 3", t.tAvFitScore, 32},
      {"tICItightMatchCount", t.tICItightMatchCount, 2},
      {"tFracICItightMatch: 2 x 16 div 3", t.tFracICItightMatch, 10},
      {"tFracICIcloseMatch", t.tFracICIcloseMatch, 10},
      {"ICIupSeqN", t.ICIupSeqN, 3},
      {"tICItrendFrac: 1 x 32 div 3", t.tICItrendFrac, 10},
      {"tEnvPeaksFrac: 1 x 32 div 3", t.tEnvPeaksFrac, 10},
      {"IntervalDfSum", t.IntervalDfSum, 200},
      {"IntervalDfFrac: 200 x 128 div 8200", t.IntervalDfFrac, 3},
      {"tRcrntICIcount", t.tRcrntICIcount, 3},
      {"NofSimilarWithins", t.NofSimilarWithins, 2},
      {"tAmpSumSimilarAmpClxWithin", t.tAmpSumSimilarAmpClxWithin, 50},
      {"tAmpSumAllWithin", t.tAmpSumAllWithin, 575},
      {"tWithinsDivAvAmpDivNin keeps its template", t.tWithinsDivAvAmpDivNin, 66},
      {"tClstrSeq closed", t.tClstrSeq.MaxNinSeq, 7},
      {"tClearSpaceGood: 26 - (15 + 45) is not above -9", t.tClearSpaceGood, -255},
  };
  for (const auto& f : fields) EXPECT_EQ(f.actual, f.expected) << f.name;

  EXPECT_TRUE(t.ICIrising);
  EXPECT_EQ(CurMinute.RcrntICIbins[1], (tIntervalBin{2000, 3}));
  EXPECT_EQ(CurMinute.RcrntICIbins[2], (tIntervalBin{2200, 1}));
  EXPECT_EQ(CurMinute.SumTrnNinMinus2, 3);
  EXPECT_EQ(CurMinute.SumTrnICItightMatches, 2);
  EXPECT_EQ(CurMinute.TrnAmpHist[105], 1);
  EXPECT_EQ(CurMinute.TrnAmpHist[20], 0);
  EXPECT_EQ(CurMinute.TrnNBHFkHZhist[140], 1);
  EXPECT_EQ(FileResults.ftKHZarr[122], 1);
  EXPECT_EQ(FileResults.ftKHZarr[60], 0);
  // The rules score copies: the minute's clicks stay as they were.
  for (std::size_t k = 0; k < clicksBefore.size(); ++k) EXPECT_EQ(Clks[k], clicksBefore[k]) << "click " << k;
}

TEST_F(TrainFeaturesTest, DenseTrainAloneInItsMinute) {
  tFtrainRec& t = TrainOfIntervals(std::vector<int32_t>(20, 80));  // 21 clicks over 1,600 ticks
  ComputeTrainFeatures(1);
  EXPECT_EQ(t.tPRF, 2000);  // 2500 by the formula
  EXPECT_EQ(t.InterveningClickRate, 0);
  EXPECT_EQ(t.tOtherClkCount, 0);
  EXPECT_EQ(t.tAmpProminence, 0);
  EXPECT_EQ(t.NofSimilarWithins, 0);
  EXPECT_EQ(t.tTrnNoiseScore, 0);
  EXPECT_EQ(t.tWithinsDivAvAmpDivNin, 66);
  EXPECT_EQ(t.tClearSpaceFrac, 0);
}

TEST_F(TrainFeaturesTest, TrainWithoutClusters) {
  std::vector<tTDAClkRec> clicks;
  for (int32_t i = 0; i < 6; ++i) {
    clicks.push_back(KeptClick(50'000 + 1000 * i));
    clicks.back().Clstr.cSlope = 3;
    clicks.back().Clstr.cNall = i % 2;  // a single click is no cluster
  }
  PlaceMinute(clicks);
  tFtrainRec& t = MakeTrain(1, {1, 2, 3, 4, 5, 6});
  t.tClstrKHZmedianDf = 77;
  ComputeTrainFeatures(1);
  EXPECT_EQ(t.NofClstrs, 0);
  EXPECT_EQ(t.NinClstrs, 0);
  EXPECT_EQ(t.avNinClstr, 0);
  EXPECT_EQ(t.tavNinClstrsx4, 0);
  EXPECT_EQ(t.tAvcSlope, 18 * 16 / 4);
  EXPECT_EQ(t.tClstrKHZmedianDf, 77);
}

TEST_F(TrainFeaturesTest, MedianKHZBands) {
  const struct {
    int32_t khz, sonarBand;
    bool nbhfWide;
  } cases[] = {
      {24, 0, false}, {25, 1, false}, {44, 1, false}, {45, 2, false}, {83, 2, false}, {84, 2, true},
      {89, 2, true},  {90, 3, true},  {150, 3, true}, {151, 3, false}, {159, 3, false}, {160, 0, false},
  };
  for (const auto& c : cases) {
    std::vector<tTDAClkRec> clicks;
    for (int32_t i = 0; i < 5; ++i) clicks.push_back(KeptClick(50'000 + 2000 * i, i < 3 ? c.khz : 200));
    PlaceMinute(clicks);
    tFtrainRec& t = MakeTrain(1, {1, 2, 3, 4, 5});
    ComputeTrainFeatures(1);
    EXPECT_EQ(t.tMedF, c.khz);
    EXPECT_EQ(t.tSonarKHZbandN, c.sonarBand) << c.khz;
    EXPECT_EQ(t.tInNBHFwide, c.nbhfWide) << c.khz;
  }
}

// Clear space is good when the train's clicks stand apart and any others lie close to them (an
// echo 10 ticks after each click here), for a train above 3 clicks per second.
TEST_F(TrainFeaturesTest, ClearSpaceGood) {
  const struct {
    bool echoes;
    int32_t clearSpaceFrac, interveningRate, good;
  } cases[] = {{true, 61, 16, 1}, {false, 30, 0, -255}};
  for (const auto& c : cases) {
    std::vector<tTDAClkRec> clicks;
    std::vector<int32_t> train;
    for (int32_t i = 0; i < 20; ++i) {
      clicks.push_back(KeptClick(50'000 + 40'000 * i));
      train.push_back(static_cast<int32_t>(clicks.size()));
      if (c.echoes && i < 19) clicks.push_back(KeptClick(50'010 + 40'000 * i, 130, 30));
    }
    PlaceMinute(clicks);
    tFtrainRec& t = MakeTrain(1, train);
    ComputeTrainFeatures(1);
    EXPECT_EQ(t.tPRF, 5);
    EXPECT_EQ(t.tClearSpaceFrac, c.clearSpaceFrac) << c.echoes;
    EXPECT_EQ(t.InterveningClickRate, c.interveningRate) << c.echoes;
    EXPECT_EQ(t.tClearSpaceGood, c.good) << c.echoes;
  }
}

// The cluster kHz median is measured only with more than 3 clicks in the train's clusters.
TEST_F(TrainFeaturesTest, ClusterKHZMedianNeedsMoreThanThreeClusterClicks) {
  const struct {
    std::vector<int32_t> cNall;
    int32_t medianDf;
  } cases[] = {{{3, 0, 0, 0, 0}, 77}, {{2, 0, 2, 0, 0}, 0}};
  for (const auto& c : cases) {
    tFtrainRec& t = TrainOfIntervals({1000, 1000, 1000, 1000});
    for (int32_t k = 1; k <= 5; ++k) Clks[k].Clstr.cNall = c.cNall[static_cast<std::size_t>(k - 1)];
    t.tClstrKHZmedianDf = 77;
    ComputeTrainFeatures(1);
    EXPECT_EQ(t.tClstrKHZmedianDf, c.medianDf) << c.cNall[0];
  }
}

// Successive intervals I' and I match tightly when I + 1000 > |I - I'| x 1024 and closely with
// x 512, for differences below 1,500 ticks and intervals above 1,667.
TEST_F(TrainFeaturesTest, TightAndCloseIntervalMatches) {
  const struct {
    std::vector<int32_t> intervals;
    int32_t tight, close;
  } cases[] = {
      {{20480, 20459, 20480, 20480}, 1, 3},
      {{800000, 801499, 800000, 801500}, 0, 2},
      {{1667, 1667, 1667, 1667}, 0, 0},
      {{1668, 1668, 1668, 1668}, 3, 3},
  };
  for (const auto& c : cases) {
    tFtrainRec& t = TrainOfIntervals(c.intervals);
    ComputeTrainFeatures(1);
    EXPECT_EQ(t.tICItightMatchCount, c.tight) << c.intervals[0];
    EXPECT_EQ(t.tICIcloseMatchCount, c.close) << c.intervals[0];
  }
}

// Loud train clicks among weak ones: their prominence is at most 250.
TEST_F(TrainFeaturesTest, AmplitudeProminence) {
  const struct {
    int32_t others, prominence;
  } cases[] = {{100, 64}, {10, 250}};
  for (const auto& c : cases) {
    std::vector<tTDAClkRec> clicks;
    for (int32_t i = 0; i < 5; ++i) {
      clicks.push_back(KeptClick(50'000 + 2000 * i, 130, 400));
      if (i < 4) clicks.push_back(KeptClick(50'000 + 2000 * i + (i == 0 ? 500 : 1000), 60, c.others));
    }
    clicks.insert(clicks.begin() + 2, KeptClick(50'700, 60, c.others));  // five clicks between
    PlaceMinute(clicks);
    tFtrainRec& t = MakeTrain(1, {1, 4, 6, 8, 10});
    ComputeTrainFeatures(1);
    EXPECT_EQ(t.tOtherClkCount, 5);
    EXPECT_EQ(t.tAmpProminence, c.prominence) << c.others;  // 400 x 16 div the others' mean
  }
}

// The interval zig-zag and the echo mark belong to trains above 200 clicks per second.
TEST_F(TrainFeaturesTest, IntervalZigZagOnlyAbove200ClicksPerSecond) {
  const struct {
    int32_t shortI, longI, prf, iciZigZag;
    bool echo;
  } cases[] = {{950, 1050, 200, 0, false}, {945, 1045, 201, 12, true}};
  for (const auto& c : cases) {
    std::vector<int32_t> intervals;
    for (int32_t i = 0; i < 12; ++i) intervals.push_back(i % 2 ? c.longI : c.shortI);
    tFtrainRec& t = TrainOfIntervals(intervals, {100, 200});
    ComputeTrainFeatures(1);
    EXPECT_EQ(t.tPRF, c.prf);
    EXPECT_EQ(t.AmpZigZagSeqN, 13);
    EXPECT_EQ(t.ICIZigZagSeqN, c.iciZigZag) << c.prf;
    EXPECT_EQ(t.PossEcho, c.echo) << c.prf;
  }
}

// Recurrent intervals are tallied only below 120 clicks per second: the train's bins with a
// tolerance of I div 1024 (1680 and 1681 apart), the minute's with I div 512 (together).
TEST_F(TrainFeaturesTest, RecurrentIntervalsOnlyBelow120ClicksPerSecond) {
  const struct {
    std::vector<int32_t> intervals;
    int32_t prf, trainCount, minuteCount;
  } cases[] = {
      {{1666, 1667, 1667, 1666, 1667, 1667}, 120, 0, 0},
      {{1680, 1681, 1681, 1680, 1681, 1681}, 119, 4, 6},
  };
  for (const auto& c : cases) {
    CurMinute = CurMinuteTemplate;
    tFtrainRec& t = TrainOfIntervals(c.intervals);
    ComputeTrainFeatures(1);
    EXPECT_EQ(t.tPRF, c.prf);
    EXPECT_EQ(t.tRcrntICIcount, c.trainCount) << c.prf;
    EXPECT_EQ(CurMinute.RcrntICIbins[1].Count, c.minuteCount) << c.prf;
  }
}

TEST_F(TrainFeaturesTest, ClicksBelow15KHZHaveNoMedianAndNoNBHFScores) {
  std::vector<tTDAClkRec> clicks;
  for (int32_t i = 0; i < 5; ++i) clicks.push_back(KeptClick(50'000 + 2000 * i, 10));
  PlaceMinute(clicks);
  tFtrainRec& t = MakeTrain(1, {1, 2, 3, 4, 5});
  ComputeTrainFeatures(1);
  EXPECT_EQ(t.tMedF, 0);
  EXPECT_EQ(t.tSonarKHZbandN, 0);
  EXPECT_FALSE(t.tInNBHFwide);
  EXPECT_EQ(t.tsub30KhzCount, 5);
  EXPECT_EQ(t.tAvNotNBHFx8, 10 * 16);  // 10 against NBHF for each click outside the wide band
  EXPECT_EQ(t.tavNBHFix8, 0);
  EXPECT_EQ(t.tLowNBHFfrac, 64);
  EXPECT_EQ(t.NBHFover5SeqN, 0);
  for (const int32_t n : CurMinute.TrnNBHFkHZhist) EXPECT_EQ(n, 0);
}

// Clicks without amplitude (possible only when the amplitude minimum is 0).
TEST_F(TrainFeaturesTest, ClicksWithoutAmplitude) {
  const struct {
    std::vector<int32_t> amps;
    int32_t medAmp, ncycDivAmp, ncycDivAmpRt;
  } cases[] = {
      // 4 x (8 x 64 div 100) x 8 div 5; 4 x Round(128 / 10) x 8 div 5: nothing for the silent click.
      {{0, 100, 100, 100, 100}, 100, 32, 83},
      {{0, 0, 0, 100, 100}, 100, 16, 41},
      {{0, 0, 0, 0, 100}, 0, 8, 20},  // no level from 1 up reaches the median count
  };
  for (const auto& c : cases) {
    tFtrainRec& t = TrainOfIntervals({1000, 1000, 1000, 1000}, c.amps);
    ComputeTrainFeatures(1);
    EXPECT_EQ(t.tMedAmp, c.medAmp) << c.amps[3];
    EXPECT_EQ(t.tAvNcycDivAmp, c.ncycDivAmp) << c.amps[3];
    EXPECT_EQ(t.tAvNcycDivAmpRt, c.ncycDivAmpRt) << c.amps[3];
  }
}

TEST_F(TrainFeaturesTest, QdeconOfATrainTooShortToRateIsZero) {
  PlaceMinute({KeptClick(1000), KeptClick(3000), KeptClick(5000)});
  for (const std::vector<int32_t>& clicks : {std::vector<int32_t>{1}, {1, 2}}) {
    tFtrainRec& t = MakeTrain(1, clicks);
    t.Qdecon = 5;
    ComputeQdecon(1);
    EXPECT_EQ(t.Qdecon, 0);
    EXPECT_EQ(t.QdeconUpTo, t.Nin);
  }
  tFtrainRec& t = MakeTrain(1, {1, 2, 3});
  t.tSumMaxFitHHpreICIs = 4000;  // tHHpreICIfrac 16: +1; time fits 0: +1; fits 0 div 1 below 2: +1
  ComputeQdecon(1);
  EXPECT_EQ(t.Qdecon, 3);
}

// Alternating intervals of 100 and 190,000 ticks: IntervalDfSum x 128 passes 2^31.
TEST_F(TrainFeaturesTest, LongIrregularTrainIsComputedIn64Bits) {
  std::vector<int32_t> intervals;
  for (int32_t i = 0; i < 99; ++i) intervals.push_back(i % 2 ? 190'000 : 100);
  tFtrainRec& t = TrainOfIntervals(intervals);
  ComputeTrainFeatures(1);
  EXPECT_EQ(t.IntervalDfSum, 98 * 189'900);
  EXPECT_EQ(t.IntervalDfFrac, int32_t(int64_t{98 * 189'900} * 128 / 9'315'000));
}

TEST_F(TrainFeaturesTest, ValuesOutsideTheHistogramsOrTheMinutesClicksAreRangeErrors) {
  const struct {
    const char* name;
    void (*change)(tTDAClkRec&);
  } cases[] = {
      {"kHz 256", [](tTDAClkRec& c) { c.KHZ = 256; }},
      {"amplitude 417", [](tTDAClkRec& c) { c.MaxPk = 417; }},
      {"negative amplitude", [](tTDAClkRec& c) { c.MaxPk = -1; }},
      {"cluster past the last click", [](tTDAClkRec& c) { c.Clstr.cNall = 2, c.Clstr.GroupEndN = 100'000; }},
      {"cluster before the first click", [](tTDAClkRec& c) { c.Clstr.cNall = 2, c.Clstr.GroupStartN = -1; }},
  };
  for (const auto& c : cases) {
    TrainOfIntervals({1000, 1000, 1000, 1000});
    c.change(Clks[3]);
    EXPECT_THROW(ComputeTrainFeatures(1), files::ERangeError) << c.name;
  }
}

TEST(RecurrentIntervals, FirstBinWithinToleranceElseTheLeastCounted) {
  SizeClassifierArrays(0, 1);
  tIntervalBins train{};
  for (const int32_t I : {2048, 2049, 2052, 3000, 4000, 5000, 1000, 1000}) TallyRecurrentICI(train, I);
  // 5000 and then each 1000 (tolerance 0 in the train's bins) take bin 2, the first of the least
  // counted; in the minute's bins the second 1000 matches the first.
  const tIntervalBin expectTrain[] = {{2048, 2}, {1000, 1}, {3000, 1}, {4000, 1}};
  const tIntervalBin expectMinute[] = {{2048, 2}, {1000, 2}, {3000, 1}, {4000, 1}};
  for (int32_t b = 1; b <= 4; ++b) {
    EXPECT_EQ(train[b], expectTrain[b - 1]) << "train bin " << b;
    EXPECT_EQ(CurMinute.RcrntICIbins[b], expectMinute[b - 1]) << "minute bin " << b;
  }
  FreeClassifierArrays();
}

}  // namespace
}  // namespace classifier
