#include "trends/TrendStatistics.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace trends {
namespace {

tTrendState StatsState(int32_t nTrend, int32_t runs) {
  tTrendState s;
  s.NTrend = nTrend;
  s.NRuns = runs;
  s.GlobalResults.YearVals.assign(static_cast<size_t>(nTrend), tGlobalYearVals{});
  s.GlobalResults.RunVals.assign(static_cast<size_t>(runs) + 1, tGlobalRunVals{});
  s.TrendHist.Reset(nTrend);
  return s;
}

TEST(RatioBins, BinHundredHoldsNoChange) {
  const double w = BinRatioWidth(0.01f);
  const struct { float ratio; int32_t bin; } cases[] = {
      {1.0f, 100}, {0.0f, 0}, {0.5f, 50}, {1.5f, 150}, {0.004f, 0}, {0.006f, 1},
      {100.02f, 10000}, {99.0f, 9898}, {1e9f, 10000}, {3.4e38f, 10000},
  };
  for (const auto& c : cases) EXPECT_EQ(RatioBin(c.ratio, w), c.bin) << c.ratio;
  EXPECT_FLOAT_EQ(SumRatio(3, 0), 3.0f);  // a divisor below 1 counts as 1
  EXPECT_FLOAT_EQ(SumRatio(3, 2), 1.5f);
}

// Totals T(j) = RawYr1Sum + RawYr2Sum of trend values 1 .. NTrend - 1, each run of equal totals once.
TEST(Ballast, IsTheIntensityOfThe95thCentileTotalTimesTheRuns) {
  const struct {
    std::vector<int64_t> totals;  // T(0), T(1), ...
    const char* name;
    int64_t expectedTotal;
  } cases[] = {
      {{999, 40}, "one total: idx 0", 40},
      {{999, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "n = 10: idx 9", 10},
      {{0, 5, 5, 5, 3, 3, 5}, "repeats enter once: 5, 3, 5", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tTrendState s = StatsState(static_cast<int32_t>(c.totals.size()), 20);
    for (size_t j = 0; j < c.totals.size(); ++j) {
      s.GlobalResults.YearVals[j].RawYr1Sum = c.totals[j] / 2;
      s.GlobalResults.YearVals[j].RawYr2Sum = c.totals[j] - c.totals[j] / 2;
    }
    s.BallastIntensity = 5;
    CalcBallast(s);
    EXPECT_FLOAT_EQ(s.Ballast, static_cast<float>(0.05 * c.expectedTotal * 20));
    s.BallastIntensity = 0;
    CalcBallast(s);
    EXPECT_EQ(s.Ballast, 0.0f);
  }
  // n = 30: round(28.5) = 28, idx 27.
  tTrendState s = StatsState(31, 1);
  for (int j = 1; j <= 30; ++j) s.GlobalResults.YearVals[static_cast<size_t>(j)].RawYr1Sum = 100 * j;
  s.BallastIntensity = 100;
  CalcBallast(s);
  EXPECT_FLOAT_EQ(s.Ballast, 2800.0f);

  for (int j = 1; j <= 30; ++j) s.GlobalResults.YearVals[static_cast<size_t>(j)].RawYr1Sum = INT64_MAX / 4 + j;
  s.NRuns = 10;
  EXPECT_THROW(CalcBallast(s), std::overflow_error);
}

TEST(TrendValues, EmptySumsGiveOneAndAMissingYear2GivesZero) {
  tTrendState s = StatsState(4, 1);
  s.SiteArr.resize(1);
  tSiteRec& site = s.SiteArr[0];
  site.NofMatchedDaysInPyraYear = {1, 1, 0, 1};
  site.AllRunsYrs1Sum = {0, 10, 10, 30};
  site.AllRunsYrs2Sum = {0, 0, 99, 45};
  site.YrContainsMinDetections = {false, false, false, true};
  site.SitePYRAarr.assign(4, -1.0f);
  CalcSiteTrends(s);
  EXPECT_EQ(site.SitePYRAarr, (std::vector<float>{1.0f, 0.0f, 0.0f, 1.5f}));
  EXPECT_EQ(site.PYRACount, 3);
  EXPECT_EQ(site.PyraCountWithMinDetections, 1);
  EXPECT_FLOAT_EQ(site.MeanResampledTrend, 45.0f / 40.0f);

  auto& years = s.GlobalResults.YearVals;
  years[0].NofMatchedDays = 2;  // both sums empty
  years[1] = {1, 3, 10, 0, 0, 0};
  years[3] = {1, 3, 30, 45, 0, 0};
  years[3].ContainsMinDetections = true;
  s.Ballast = 0;
  CalcYearTrends(s);
  EXPECT_EQ(years[0].PyraVal, 1.0f);
  EXPECT_EQ(years[0].UnballastedPyraVal, 1.0f);
  EXPECT_EQ(years[1].PyraVal, 0.0f);
  EXPECT_EQ(years[2].PyraVal, 0.0f);  // no matched day: not counted
  EXPECT_FLOAT_EQ(years[3].PyraVal, 1.5f);
  EXPECT_EQ(s.GlobalResults.PYRACount, 3);
  EXPECT_EQ(s.GlobalResults.PYRACountWithMinDetections, 1);

  s.Ballast = 10;
  CalcYearTrends(s);
  EXPECT_FLOAT_EQ(years[3].PyraVal, 55.0f / 40.0f);
  EXPECT_FLOAT_EQ(years[3].UnballastedPyraVal, 1.5f);
  EXPECT_FLOAT_EQ(years[1].PyraVal, 10.0f / 20.0f);
}

// Bins are 0.010002 wide; the 5th centile stands one bin below the scan's stop minus 1 %,
// the 95th one bin above it.
TEST(Centiles, ScanTheRunHistogramsCumulatively) {
  tTrendState s = StatsState(2, 20);
  const double w = BinRatioWidth(0.01f);
  // Trend value 0: 20 ratios, one at bin 80, 18 at bin 100, one at bin 130.
  s.TrendHist.Add(0, 80);
  for (int i = 0; i < 18; ++i) s.TrendHist.Add(0, 100);
  s.TrendHist.Add(0, 130);
  tGlobalYearVals& y = s.GlobalResults.YearVals[0];
  y.NofPyraVals = 20;
  y.PyraVal = 1.1f;
  y.UnballastedPyraVal = 1.0f;
  CalcYearCentiles(s);
  // k5 = 1: the scan passes bin 80 (cum 1) and stops after bin 100 (cum 19): b = 101.
  EXPECT_FLOAT_EQ(y.Centile5, static_cast<float>(w * 100 - 0.01));
  // k95 = 19: it goes on to bin 130 (cum 20): b = 131.
  EXPECT_FLOAT_EQ(y.Centile95, static_cast<float>(w * 132 - 0.01));
  EXPECT_FLOAT_EQ(y.RelativeCentile5, static_cast<float>(1.1 - (1.0 - y.Centile5)));
  EXPECT_FLOAT_EQ(y.RelativeCentile95, static_cast<float>(y.Centile95 - 1.0 + 1.1));

  // A spread reaching the top: the upper limit is the histogram's edge, 50.
  tGlobalYearVals& top = s.GlobalResults.YearVals[1];
  for (int i = 0; i < 3; ++i) s.TrendHist.Add(1, 6000);
  top.NofPyraVals = 3;
  CalcYearCentiles(s);
  EXPECT_GE(top.Centile95, 49.0f);
  EXPECT_EQ(top.RelativeCentile95, 50.0f);
}

TEST(Centiles, OverallOnesNeedMoreThanAHundredRuns) {
  for (const int runs : {100, 101}) {
    SCOPED_TRACE(runs);
    tTrendState s = StatsState(1, runs);
    for (int r = 1; r <= runs; ++r) {
      s.GlobalResults.RunVals[static_cast<size_t>(r)] = {100, r <= 10 ? 50 : 100};  // ratios 0.5 and 1.0
    }
    BuildTrendHistograms(s);
    int64_t counted = 0;
    for (const int32_t c : s.HistOverall) counted += c;
    EXPECT_EQ(counted, runs);
    EXPECT_EQ(s.HistOverall[50], 10);
    EXPECT_EQ(s.GlobalResults.AllRunsYr1Sums, 100 * runs);
    CalcOverallCentiles(s);
    const tGlobalRec& g = s.GlobalResults;
    if (runs == 100) {
      EXPECT_EQ(g.MedianTrend, 0.0f);
      EXPECT_EQ(g.Mean5thCentile, 0.0f);
      continue;
    }
    const double w = BinRatioWidth(0.01f);
    // k5 = 5: stops after bin 50 (cum 10); k50 = 50 and k95 = 96: both after bin 100 (cum 101).
    EXPECT_FLOAT_EQ(g.Mean5thCentile, static_cast<float>(w * 50 - 0.01));
    EXPECT_FLOAT_EQ(g.MedianTrend, static_cast<float>(w * 101 - 0.01));
    EXPECT_FLOAT_EQ(g.Mean95thCentile, static_cast<float>(w * 102 - 0.01));
  }
}

}  // namespace
}  // namespace trends
