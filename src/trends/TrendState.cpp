/*
 * Holds the one shared trend state and the operations that reset it, add sites to it and sort
 * them, plus the sparse per-trend-value ratio histograms. tTrendHistograms keeps, for each trend
 * value, a window of bins [First, First + Counts.size()) that widens when a bin outside it is
 * added, and Count answers 0 outside it. AddTrendSite needs a confirmed time frame because
 * ClearSiteResults sizes each site's arrays from NDays and NTrend. ResetTrendState sets NSites
 * back to -1, so AddTrendSite throws until NSites is set to 0 or more again.
 */
#include "trends/TrendState.h"

#include <algorithm>
#include <stdexcept>

namespace trends {

tTrendState Trend;

void tTrendHistograms::Reset(int32_t nTrend) {
  // A negative nTrend gives no spans; every span starts empty with First 0.
  Spans.assign(static_cast<size_t>(std::max(0, nTrend)), tSpan{});
}

int32_t tTrendHistograms::EndBin(int32_t t) const {
  // Spans.at throws std::out_of_range for t outside [0, Size()).
  const tSpan& span = Spans.at(t);
  return span.First + static_cast<int32_t>(span.Counts.size());
}

void tTrendHistograms::Add(int32_t t, int32_t bin) {
  if (bin < 0 || bin >= kHistBins) throw std::out_of_range("histogram bin out of range");
  tSpan& span = Spans.at(t);
  // The first bin opens a window one bin wide at that bin, so the growth test below is skipped.
  if (span.Counts.empty()) {
    span.First = bin;
    span.Counts.assign(1, 0);
  }
  const int32_t end = span.First + static_cast<int32_t>(span.Counts.size());
  if (bin < span.First || bin >= end) {
    // Grow by at least half the span so that a slowly widening spread costs little.
    const int32_t slack = std::max<int32_t>(8, static_cast<int32_t>(span.Counts.size()) / 2);
    // The new window is clamped to 0 and kHistBins, so it never reaches past the 10001 bins.
    const int32_t newFirst = bin < span.First ? std::max(0, bin - slack) : span.First;
    const int32_t newEnd = bin >= end ? std::min(kHistBins, bin + 1 + slack) : end;
    std::vector<int32_t> grown(static_cast<size_t>(newEnd - newFirst), 0);
    // The offset First - newFirst keeps each old count at its own bin.
    std::copy(span.Counts.begin(), span.Counts.end(), grown.begin() + (span.First - newFirst));
    span.Counts = std::move(grown);
    span.First = newFirst;
  }
  ++span.Counts[static_cast<size_t>(bin - span.First)];
}

int32_t tTrendHistograms::Count(int32_t t, int32_t bin) const {
  const tSpan& span = Spans.at(t);
  const int32_t i = bin - span.First;
  // Bins outside the window were never added and count 0.
  if (i < 0 || i >= static_cast<int32_t>(span.Counts.size())) return 0;
  return span.Counts[static_cast<size_t>(i)];
}

void ClearSiteResults(tSiteRec& site, const tTrendState& s) {
  site.RejectedFileStr.clear();
  site.NvalidDays = 0;
  site.FirstValidDay = site.LastValidDay = 0;
  site.FirstMatchedValidDay = site.LastMatchedValidDay = 0;
  site.NmatchedDays = 0;
  site.NValidYrs = 0;
  site.PYRACount = 0;
  site.NofYrsWithMinDetetions = 0;
  site.PyraCountWithMinDetections = 0;
  site.MatchedSum = 0;
  site.FracOfMatchedData = 0;
  site.MeanResampledTrend = 0;
  // FileNValidDays keeps at least 1000 entries and never shrinks here; every entry is zeroed.
  site.FileNValidDays.assign(std::max<size_t>(1000, site.FileNValidDays.size()), 0);
  site.SourceDayValArr.assign(static_cast<size_t>(s.NDays), tDayVals{});
  site.ResampledDayValArr.assign(static_cast<size_t>(s.NDays), tDayVals{});
  site.NofMatchedDaysInPyraYear.assign(static_cast<size_t>(s.NTrend), 0);
  // The per-trend-value arrays get 365 entries beyond NTrend.
  const auto perTrend = static_cast<size_t>(s.NTrend + 365);
  site.SitePYRAarr.assign(perTrend, 0.0f);
  site.AllRunsYrs1Sum.assign(perTrend, 0);
  site.AllRunsYrs2Sum.assign(perTrend, 0);
  site.RawYr1Sum.assign(perTrend, 0);
  site.RawYr2Sum.assign(perTrend, 0);
  site.YrContainsMinDetections.assign(perTrend, false);
}

int32_t AddTrendSite(tTrendState& s, const std::string& name, bool virtualSite) {
  if (!s.TimeFrameConfirmed || s.NSites < 0)
    throw std::logic_error("sites are added after the time frame is confirmed");
  tSiteRec site;
  site.SiteCode = name;
  site.NofFiles = 1;
  site.UserSelectedForAnalysis = true;
  site.VirtualSite = virtualSite;
  ClearSiteResults(site, s);
  s.SiteArr.push_back(std::move(site));
  // NSites follows the size of SiteArr after each append, so the returned index is that of the new
  // site.
  s.NSites = static_cast<int32_t>(s.SiteArr.size());
  return s.NSites - 1;
}

void ReorderSiteArrBySiteCode(tTrendState& s) {
  // Only ASCII lowercase letters are folded to uppercase; every other byte compares unchanged as
  // unsigned char, so "abc" sorts before "ABD".
  const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  const auto less = [&](const tSiteRec& a, const tSiteRec& b) {
    return std::lexicographical_compare(
        a.SiteCode.begin(), a.SiteCode.end(), b.SiteCode.begin(), b.SiteCode.end(),
        [&](char x, char y) { return static_cast<unsigned char>(fold(x)) < static_cast<unsigned char>(fold(y)); });
  };
  // Sites with codes that differ only in case, such as "site1" and "SITE1", keep their present
  // order.
  std::stable_sort(s.SiteArr.begin(), s.SiteArr.end(), less);
}

void ResetTrendState(tTrendState& s) {
  tGlobalRec& g = s.GlobalResults;
  g = tGlobalRec{};
  s.NDays = 0;
  s.ArrStartMinute = 0;
  s.NSitesSelected = 0;
  // Fields not set here, such as NRuns, NTrend, FirstDay, BinWidth and BallastIntensity, keep
  // their values.
  s.NSites = -1;
  s.LastSiteIndex = -1;
  s.ExclusionTemplate.clear();
  s.SiteArr.clear();
  // After Clear, TrendHist has no spans until Reset is called with the number of trend values.
  s.TrendHist.Clear();
  s.HistOverall.clear();
  s.RunYr1Sum.clear();
  s.RunYr2Sum.clear();
  s.PyraStop = false;
  s.FiltersConfirmed = false;
  s.InputIsText = false;
  s.InputIsVN3 = false;
  s.TimeFrameConfirmed = false;
  s.FilterTexts[0].clear();
  s.FilterTexts[1].clear();
  s.LegendOverflowPlot = "None";
  s.TextFileLines.clear();
}

}  // namespace trends
