/*
 * Flattens a trend state into a map from dotted keys to text values and writes a run's inputs as a
 * line-based case file. Keys are grouped as global., run.N., hist.overall., year.t., hist.t.,
 * site.k. and site.k.t., with t a trend value and k a site index. Every value passes through a
 * Text overload, so integers print exactly, flags as 1 or 0 and floats with nine significant
 * digits. EngineResults only reads the state, while WriteCase also takes the seed and the ballast
 * edit text from its caller.
 */
#pragma once
// The engine's results under the keys that trend_crosscheck.py writes, and the case file the
// script reads: the day values of the sites, the exclusion template, runs, ballast and seed.

#include <cstdio>
#include <fstream>
#include <string>
#include <type_traits>

#include "support/CrossCheck.h"
#include "trends/TrendState.h"

namespace trends::test {

using Results = testsupport::CrossResults;

inline std::string Text(int64_t v) { return std::to_string(v); }
inline std::string Text(bool v) { return v ? "1" : "0"; }
// Nine significant digits are enough for any float to read back as the same value.
inline std::string Text(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}
// Other integer types take this template; it matches them exactly and so beats converting to
// int64_t, while bool keeps its non-template overload.
template <class T>
std::string Text(T v) requires std::is_integral_v<T> {
  return std::to_string(v);
}

inline Results EngineResults(const tTrendState& s) {
  Results r;
  const tGlobalRec& g = s.GlobalResults;
  // Ballast is the one top-level key without a prefix.
  r["Ballast"] = Text(s.Ballast);
  const std::pair<const char*, std::string> global[] = {
      {"FirstValidDay", Text(g.FirstValidDay)}, {"LastValidDay", Text(g.LastValidDay)},
      {"PYRACount", Text(g.PYRACount)}, {"PYRACountWithMinDetections", Text(g.PYRACountWithMinDetections)},
      {"AllRawYr1Sums", Text(g.AllRawYr1Sums)}, {"AllRawYr2Sums", Text(g.AllRawYr2Sums)},
      {"AllRunsYr1Sums", Text(g.AllRunsYr1Sums)}, {"AllRunsYr2Sums", Text(g.AllRunsYr2Sums)},
      {"RawTrend", Text(g.RawTrend)}, {"MeanResampledTrend", Text(g.MeanResampledTrend)},
      {"MedianTrend", Text(g.MedianTrend)}, {"Mean5thCentile", Text(g.Mean5thCentile)},
      {"Mean95thCentile", Text(g.Mean95thCentile)}};
  for (const auto& [key, value] : global) r[std::string("global.") + key] = value;
  // Runs are numbered from 1, so RunVals[0] is never written out.
  for (int32_t run = 1; run <= s.NRuns; ++run) {
    r["run." + Text(run) + ".AllYr1Sums"] = Text(g.RunVals[static_cast<size_t>(run)].AllYr1Sums);
    r["run." + Text(run) + ".AllYr2Sums"] = Text(g.RunVals[static_cast<size_t>(run)].AllYr2Sums);
  }
  // Only bins with a count get a key, so a missing hist key stands for zero.
  for (int32_t b = 0; b < kHistBins; ++b)
    if (s.HistOverall[static_cast<size_t>(b)] != 0) r["hist.overall." + Text(b)] = Text(s.HistOverall[static_cast<size_t>(b)]);
  for (int32_t t = 0; t < s.NTrend; ++t) {
    const tGlobalYearVals& y = g.YearVals[static_cast<size_t>(t)];
    const std::string p = "year." + Text(t) + ".";
    const std::pair<const char*, std::string> fields[] = {
        {"SitesWithData", Text(y.SitesWithData)}, {"NofMatchedDays", Text(y.NofMatchedDays)},
        {"AllRunsYr1Sum", Text(y.AllRunsYr1Sum)}, {"AllRunsYr2Sum", Text(y.AllRunsYr2Sum)},
        {"RawYr1Sum", Text(y.RawYr1Sum)}, {"RawYr2Sum", Text(y.RawYr2Sum)}, {"PyraVal", Text(y.PyraVal)},
        {"UnballastedPyraVal", Text(y.UnballastedPyraVal)}, {"NofPyraVals", Text(y.NofPyraVals)},
        {"Centile5", Text(y.Centile5)}, {"Centile95", Text(y.Centile95)},
        {"RelativeCentile5", Text(y.RelativeCentile5)}, {"RelativeCentile95", Text(y.RelativeCentile95)},
        {"ContainsMinDetections", Text(y.ContainsMinDetections)}};
    for (const auto& [key, value] : fields) r[p + key] = value;
    // Each trend value's histogram is walked only over its FirstBin to EndBin span.
    for (int32_t b = s.TrendHist.FirstBin(t); b < s.TrendHist.EndBin(t); ++b)
      if (s.TrendHist.Count(t, b) != 0) r["hist." + Text(t) + "." + Text(b)] = Text(s.TrendHist.Count(t, b));
  }
  for (size_t k = 0; k < s.SiteArr.size(); ++k) {
    const tSiteRec& site = s.SiteArr[k];
    const std::string p = "site." + Text(k) + ".";
    const std::pair<const char*, std::string> fields[] = {
        {"FirstValidDay", Text(site.FirstValidDay)}, {"LastValidDay", Text(site.LastValidDay)},
        {"FirstMatchedValidDay", Text(site.FirstMatchedValidDay)}, {"LastMatchedValidDay", Text(site.LastMatchedValidDay)},
        {"NmatchedDays", Text(site.NmatchedDays)}, {"MatchedSum", Text(site.MatchedSum)},
        {"NValidYrs", Text(site.NValidYrs)}, {"PYRACount", Text(site.PYRACount)},
        {"NofYrsWithMinDetetions", Text(site.NofYrsWithMinDetetions)},
        {"PyraCountWithMinDetections", Text(site.PyraCountWithMinDetections)},
        {"FracOfMatchedData", Text(site.FracOfMatchedData)}, {"MeanResampledTrend", Text(site.MeanResampledTrend)}};
    for (const auto& [key, value] : fields) r[p + key] = value;
    for (int32_t t = 0; t < s.NTrend; ++t) {
      const auto ti = static_cast<size_t>(t);
      const std::string q = p + Text(t) + ".";
      // Per-site arrays are written for every trend value, zeros included, unlike the histograms.
      r[q + "NofMatchedDaysInPyraYear"] = Text(site.NofMatchedDaysInPyraYear[ti]);
      r[q + "AllRunsYrs1Sum"] = Text(site.AllRunsYrs1Sum[ti]);
      r[q + "AllRunsYrs2Sum"] = Text(site.AllRunsYrs2Sum[ti]);
      r[q + "RawYr1Sum"] = Text(site.RawYr1Sum[ti]);
      r[q + "RawYr2Sum"] = Text(site.RawYr2Sum[ti]);
      // The cast picks the bool overload, so the flag prints as 1 or 0.
      r[q + "YrContainsMinDetections"] = Text(static_cast<bool>(site.YrContainsMinDetections[ti]));
      r[q + "SitePYRAarr"] = Text(site.SitePYRAarr[ti]);
    }
  }
  return r;
}

inline void WriteCase(const std::string& path, const tTrendState& s, uint64_t seed, const std::string& ballast) {
  std::ofstream f(path);
  // One "Name value" pair per line; ballast is written as the edit text passed in.
  f << "NDays " << s.NDays << "\nNTrend " << s.NTrend << "\nArrStartDay " << s.ArrStartDay << "\nNRuns " << s.NRuns
    << "\nBallastIntensity " << ballast << "\nMetricMinimum " << s.MetricMinimum << "\nSeed " << seed << "\nExcluded";
  // One 0 or 1 per template day, 365 of them after a confirmed frame.
  for (const tDayVals& d : s.ExclusionTemplate) f << ' ' << d.Excluded;
  f << '\n';
  for (const tSiteRec& site : s.SiteArr) {
    f << "Site " << site.UserSelectedForAnalysis;
    // Each site line is its selection flag and then one value per array day, -1 where the day has
    // no original data.
    for (const tDayVals& d : site.SourceDayValArr) f << ' ' << (d.OriginalData ? d.Value : -1);
    f << '\n';
  }
}

}  // namespace trends::test
