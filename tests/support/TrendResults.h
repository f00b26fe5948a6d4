#pragma once
// A small trend result made by hand for the plot tests: two analysed sites ("North" with three
// trend values, "South" without), four trend values, a run histogram of three filled bins.
// Layouts and sums worked from it by hand stand in the tests that use it.

#include "trends/TrendState.h"

namespace testsupport {

inline void FillSmallTrendResult(trends::tTrendState& s) {
  s.MetricName = "DPM/day";
  s.MetricMinimum = 365;
  s.NTrend = 4;
  s.NDays = 734;
  s.ArrStartDay = 44000;
  s.ArrStartMinute = 44000 * 1440;
  s.FirstDay = 44365;
  s.FirstMinute = 44365 * 1440;
  s.NSitesSelected = 2;
  s.NRuns = 101;
  for (const char* code : {"North", "South"}) {
    trends::tSiteRec site;
    site.SiteCode = code;
    site.SourceDayValArr.resize(734);
    site.ResampledDayValArr.resize(734);
    site.FirstMatchedValidDay = 44000;
    site.LastMatchedValidDay = 44734;
    s.SiteArr.push_back(site);
  }
  s.NSites = 2;
  trends::tSiteRec& north = s.SiteArr[0];
  north.PYRACount = 3;
  north.PyraCountWithMinDetections = 3;
  north.NofYrsWithMinDetetions = 3;
  north.MeanResampledTrend = 1.25f;
  north.NValidYrs = 3;
  north.FracOfMatchedData = 0.4567f;
  north.RawYr1Sum = {100, 200, 300, 400};
  north.RawYr2Sum = {110, 210, 310, 410};
  north.SitePYRAarr = {1, 1.5f, 2, 1};
  north.NofMatchedDaysInPyraYear = {10, 10, 10, 10};
  north.YrContainsMinDetections = {true, true, true, true};
  north.NvalidDays = 100;
  s.SiteArr[1].NvalidDays = 30;
  trends::tGlobalRec& g = s.GlobalResults;
  g.RawTrend = 1.0f;
  g.MedianTrend = 1.0f;
  g.Mean5thCentile = 0.9f;
  g.Mean95thCentile = 1.1f;
  g.MeanResampledTrend = 1.05f;
  g.PYRACount = 3;
  g.YearVals.resize(4);
  const int64_t yr1[] = {1000, 1234, 800, 500};
  const int64_t yr2[] = {900, 1000, 1000, 100};
  const float pyra[] = {1, 1.5f, 0.5f, 1};
  for (size_t j = 0; j < 4; ++j) {
    trends::tGlobalYearVals& v = g.YearVals[j];
    v.RawYr1Sum = yr1[j];
    v.RawYr2Sum = yr2[j];
    v.PyraVal = pyra[j];
    v.NofMatchedDays = 600;
    v.AllRunsYr1Sum = j == 3 ? 0 : 5000;
    v.RelativeCentile5 = 0.8f;
    v.RelativeCentile95 = 2.0f;
  }
  s.HistOverall.assign(trends::kHistBins, 0);
  s.HistOverall[90] = 6;
  s.HistOverall[100] = 12;
  s.HistOverall[110] = 3;
}

}  // namespace testsupport
