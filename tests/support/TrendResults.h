#pragma once
// A small trend result made by hand for the plot tests: two analysed sites ("North" with three
// trend values, "South" without), four trend values, a run histogram of three filled bins.
// Layouts and sums worked from it by hand stand in the tests that use it.

#include "trends/TrendState.h"

#include <cmath>
#include <cstdlib>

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

// Five years of three analysed sites with steady trends ("Alpha" up 10 % a year, "Bravo" down
// 5 %, "Charlie" level), every trend value a step of about a pixel wide. The overall lines lie
// flat, so that a test can follow one along a row of pixels: Year 1 at 30000, Year 2 at 20000 and
// the trend value at 1.3; the first site's days 150..249 of each year are excluded.
inline void FillFiveYearTrendResult(trends::tTrendState& s) {
  constexpr int32_t kDays = 5 * 365 + 1, kTrend = kDays - 730;
  s.MetricName = "DPM/day";
  s.MetricMinimum = 365;
  s.NTrend = kTrend;
  s.NDays = kDays;
  s.ArrStartDay = 44000;
  s.ArrStartMinute = 44000 * 1440;
  s.FirstDay = 44365;
  s.FirstMinute = 44365 * 1440;
  s.FirstDataDay = s.ArrStartDay;
  s.FirstDataMinute = s.ArrStartMinute;
  s.DataDaySpan = kDays - 1;
  s.NRuns = 200;
  const char* codes[] = {"Alpha", "Bravo", "Charlie"};
  const double growth[] = {1.10, 0.95, 1.0};
  for (int k = 0; k < 3; ++k) {
    trends::tSiteRec site;
    site.SiteCode = codes[k];
    site.SourceDayValArr.resize(kDays);
    site.ResampledDayValArr.resize(kDays);
    for (int32_t d = 0; d < kDays; ++d) {
      const int64_t value = static_cast<int64_t>(20 * std::pow(growth[k], d / 365.0)) + (d % 7);
      site.SourceDayValArr[static_cast<size_t>(d)] = {value, true, false, d + 365 < kDays};
      site.ResampledDayValArr[static_cast<size_t>(d)] = {value, true, k == 0 && d % 365 >= 150 && d % 365 < 250,
                                                         d + 365 < kDays};
    }
    site.FirstMatchedValidDay = s.ArrStartDay;
    site.LastMatchedValidDay = s.ArrStartDay + kDays;
    site.NvalidDays = kDays;
    site.NmatchedDays = kDays - 365;
    site.PYRACount = kTrend;
    site.PyraCountWithMinDetections = kTrend;
    site.NofYrsWithMinDetetions = kTrend;
    site.NValidYrs = kTrend;
    site.MeanResampledTrend = static_cast<float>(growth[k]);
    site.FracOfMatchedData = 0.2f + 0.1f * k;
    for (int32_t j = 0; j < kTrend; ++j) {
      const double year1 = 7000 * std::pow(growth[k], j / 365.0);
      site.RawYr1Sum.push_back(static_cast<int64_t>(year1) + 1000 * k);
      site.RawYr2Sum.push_back(static_cast<int64_t>(year1 * growth[k]) + 1000 * k);
      site.SitePYRAarr.push_back(static_cast<float>(growth[k]) - 0.5f + 0.1f * k);
      site.NofMatchedDaysInPyraYear.push_back(300);
      site.YrContainsMinDetections.push_back(true);
    }
    s.SiteArr.push_back(std::move(site));
  }
  s.NSites = 3;
  s.NSitesSelected = 3;
  trends::tGlobalRec& g = s.GlobalResults;
  g.RawTrend = 1.02f;
  g.MedianTrend = 1.01f;
  g.Mean5thCentile = 0.9f;
  g.Mean95thCentile = 1.15f;
  g.MeanResampledTrend = 1.02f;
  g.PYRACount = kTrend;
  g.YearVals.resize(kTrend);
  for (trends::tGlobalYearVals& v : g.YearVals) {
    v.RawYr1Sum = 30000;
    v.RawYr2Sum = 20000;
    v.PyraVal = 1.3f;
    v.NofMatchedDays = 900;
    v.AllRunsYr1Sum = 6000000;
    v.RelativeCentile5 = 1.1f;
    v.RelativeCentile95 = 1.5f;
  }
  s.HistOverall.assign(trends::kHistBins, 0);
  for (int i = 80; i <= 125; ++i) s.HistOverall[static_cast<size_t>(i)] = 100 - 2 * std::abs(i - 102);
}

}  // namespace testsupport
