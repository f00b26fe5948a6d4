/*
 * Runs the resampled trend analysis over the sites the user selected. AnalyseTrendData marks
 * excluded and valid days, then pairs each day with the day 365 later (MatchSiteDays). It then
 * makes NRuns runs: run 1 sums the original values, and each later run first redraws every used
 * day from nearby days. Each run adds, for every trend value t, the Year 1 sum of days t..t+364
 * and the Year 2 sum of the following 365 days, and EndTrendRun bins their ratio. InitTrendRun
 * must run first, which the YearVals size check enforces; the statistics functions run at the end.
 */
#include "trends/TrendEngine.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "trends/TrendMessages.h"
#include "trends/TrendStatistics.h"
#include "trends/TrendText.h"

namespace trends {

namespace {

// Redraws are bounded; past the bound one draw among the qualifying days of the range ends
// the search (or, with none, the day keeps its value). Each qualifying day stays equally
// likely, as with an endless redraw.
constexpr int kMaxRedraws = 64;
// A draw for day i takes days from lo = max(0, i - 21) up to hi = min(NDays - 1, i + 21), with hi
// excluded. For i = 10 that is days 0 through 30.
constexpr int32_t kDrawReach = 21;

bool Drawable(const tDayVals& d) { return d.OriginalData && !d.Excluded; }

// A redraw after the first draw of [lo, hi) missed; -1 when no day of the range has data.
int32_t RedrawDay(const std::vector<tDayVals>& days, int32_t lo, int32_t hi, tTrendRandom& random) {
  for (int k = 0; k < kMaxRedraws; ++k) {
    const int32_t c = random.Uniform(lo, hi);
    if (Drawable(days[static_cast<size_t>(c)])) return c;
  }
  int32_t candidates = 0;
  for (int32_t c = lo; c < hi; ++c) candidates += Drawable(days[static_cast<size_t>(c)]);
  if (candidates == 0) return -1;
  // Takes the pick-th drawable day by counting down through the range, so every drawable day has
  // the same chance.
  int32_t pick = random.Uniform(0, candidates);
  for (int32_t c = lo; c < hi; ++c) {
    if (Drawable(days[static_cast<size_t>(c)]) && pick-- == 0) return c;
  }
  return -1;
}

// Year 1 and Year 2 sums of successive trend values: each step drops the day that leaves the
// Year 1 window and adds the day that enters, instead of adding 365 days again.
class tSlidingYears {
 public:
  tSlidingYears(const tSiteRec& site, const std::vector<tDayVals>& values) : Site(site), Values(values) {
    // The window of trend value 0 covers days 0..364, and its Year 2 takes days 365..729.
    for (int32_t i = 0; i < 365; ++i) Enter(i);
  }
  // From trend value t to t + 1.
  void Advance(int32_t t) {
    Leave(t);
    // This step reads day t + 730. At the last step, t = NTrend - 2, that is index NTrend + 728,
    // within the NTrend + 730 days of the array.
    Enter(t + 365);
  }
  int64_t Yr1 = 0;
  int64_t Yr2 = 0;

 private:
  bool Used(int32_t i) const {
    // Matched is read from the resampled array, which holds the flags copied from the source.
    return Site.ResampledDayValArr[static_cast<size_t>(i)].Matched &&
           !Site.SourceDayValArr[static_cast<size_t>(i)].Excluded;
  }
  int64_t Value(int32_t i) const { return Values[static_cast<size_t>(i)].Value; }
  void Enter(int32_t i) {
    if (!Used(i)) return;
    Yr1 = CheckedAdd(Yr1, Value(i));
    Yr2 = CheckedAdd(Yr2, Value(i + 365));
  }
  void Leave(int32_t i) {
    if (!Used(i)) return;
    Yr1 = CheckedSub(Yr1, Value(i));
    Yr2 = CheckedSub(Yr2, Value(i + 365));
  }
  const tSiteRec& Site;
  const std::vector<tDayVals>& Values;
};

}  // namespace

void InitTrendRun(tTrendState& s, const tTrendServices& sv, const std::string& ballastIntensityText) {
  const double intensity = EditNumber(ballastIntensityText);
  if (s.NRuns < 0) throw std::range_error("Range check error");
  sv.Random.Seed();
  s.BinWidth = 0.01f;
  s.HistStep = 1;
  s.BallastIntensity = static_cast<float>(intensity);
  s.NSitesSelected = 0;
  tGlobalRec& g = s.GlobalResults;
  g = tGlobalRec{};
  // Valid-day bounds start inverted so that MarkSiteDays can narrow them with min and max.
  g.FirstValidDay = s.LastDay;
  g.LastValidDay = s.FirstDay;
  g.YearVals.assign(static_cast<size_t>(s.NTrend), tGlobalYearVals{});
  // RunVals gets NRuns + 1 entries so that runs can be indexed 1..NRuns.
  g.RunVals.assign(static_cast<size_t>(s.NRuns) + 1, tGlobalRunVals{});
  s.TrendHist.Reset(s.NTrend);
  s.HistOverall.assign(kHistBins, 0);
  s.RunYr1Sum.assign(static_cast<size_t>(s.NTrend), 0);
  s.RunYr2Sum.assign(static_cast<size_t>(s.NTrend), 0);
  // A site set is analysed once; starting its results afresh keeps a second run from adding
  // to the first.
  for (tSiteRec& site : s.SiteArr) ClearSiteResults(site, s);
  s.PyraStop = false;
  sv.SetBatchRunning(true);
  s.LegendOverflowPlot = "None";
}

bool MarkSiteDays(tTrendState& s, const tTrendServices& sv) {
  tGlobalRec& g = s.GlobalResults;
  for (tSiteRec& site : s.SiteArr) {
    bool hasData = false;
    for (int32_t l = 0; l < s.NDays; ++l) {
      tDayVals& day = site.SourceDayValArr[static_cast<size_t>(l)];
      // The template index l % 365 matches the one MarkExclusion uses.
      day.Excluded = s.ExclusionTemplate[static_cast<size_t>(l % 365)].Excluded;
      day.Matched = false;
      if (day.OriginalData) {
        hasData = true;
        // A FirstValidDay of 0 means none has been found yet.
        if (site.FirstValidDay == 0) site.FirstValidDay = s.ArrStartDay + l;
        site.LastValidDay = s.ArrStartDay + l;
      }
      sv.Pump();
      if (s.PyraStop) return false;
    }
    if (hasData) {
      g.FirstValidDay = std::min(g.FirstValidDay, site.FirstValidDay);
      g.LastValidDay = std::max(g.LastValidDay, site.LastValidDay);
    }
  }
  return true;
}

bool MatchSiteDays(tTrendState& s, const tTrendServices& sv, int32_t siteIndex) {
  tSiteRec& site = s.SiteArr.at(static_cast<size_t>(siteIndex));
  std::vector<tDayVals>& days = site.SourceDayValArr;
  site.FirstMatchedValidDay = 0;
  site.LastMatchedValidDay = 0;
  // l stops at NDays - 366 so that its partner l + 365 stays inside the array.
  for (int32_t l = 0; l <= s.NDays - 366; ++l) {
    tDayVals& day = days[static_cast<size_t>(l)];
    if (!day.Excluded && day.OriginalData && days[static_cast<size_t>(l + 365)].OriginalData) {
      day.Matched = true;
      site.MatchedSum = CheckedAdd(site.MatchedSum, day.Value);
      ++site.NmatchedDays;
      if (site.FirstMatchedValidDay == 0) site.FirstMatchedValidDay = s.ArrStartDay + l;
      site.LastMatchedValidDay = s.ArrStartDay + l;
    } else if (l >= 365 && !day.Excluded && day.OriginalData && days[static_cast<size_t>(l - 365)].OriginalData) {
      site.MatchedSum = CheckedAdd(site.MatchedSum, day.Value);  // the Year 2 partner of a matched day
    }
    sv.Pump();
    if (s.PyraStop) return false;
  }
  int32_t inWindow = 0;
  for (int32_t i = 0; i < 365; ++i) inWindow += days[static_cast<size_t>(i)].Matched;
  for (int32_t t = 0; t < s.NTrend; ++t) {
    // The count slides like the sums: window t gains day t + 364 and loses day t - 1.
    if (t > 0) inWindow += days[static_cast<size_t>(t + 364)].Matched - days[static_cast<size_t>(t - 1)].Matched;
    site.NofMatchedDaysInPyraYear[static_cast<size_t>(t)] = inWindow;
    tGlobalYearVals& y = s.GlobalResults.YearVals[static_cast<size_t>(t)];
    y.NofMatchedDays = CheckedAdd(y.NofMatchedDays, inWindow);
  }
  return true;
}

void ResampleSiteDays(tTrendState& s, tTrendRandom& random, int32_t siteIndex) {
  tSiteRec& site = s.SiteArr.at(static_cast<size_t>(siteIndex));
  std::vector<tDayVals>& days = site.ResampledDayValArr;
  const std::vector<tDayVals>& source = site.SourceDayValArr;
  const int32_t n = s.NDays;
  for (int32_t i = 0; i < n; ++i) {
    const tDayVals& day = days[static_cast<size_t>(i)];
    // A day is redrawn when it is a matched Year 1 day, or the Year 2 partner of one, and is not
    // excluded.
    const bool used = !day.Excluded && (day.Matched || (i >= 365 && days[static_cast<size_t>(i - 365)].Matched));
    if (!used) continue;
    const int32_t lo = std::max(0, i - kDrawReach);
    const int32_t hi = std::min(n - 1, i + kDrawReach);
    int32_t c = random.Uniform(lo, hi);
    if (!Drawable(days[static_cast<size_t>(c)])) c = RedrawDay(days, lo, hi, random);
    // With no drawable day in reach, the day takes its own original value.
    days[static_cast<size_t>(i)].Value = source[static_cast<size_t>(c >= 0 ? c : i)].Value;
  }
}

void SumPyraYearsOfRun(tTrendState& s, int32_t run, int32_t siteIndex) {
  tSiteRec& site = s.SiteArr.at(static_cast<size_t>(siteIndex));
  tGlobalRec& g = s.GlobalResults;
  const bool firstRun = run == 1;
  tSlidingYears sums(site, site.ResampledDayValArr);
  std::optional<tSlidingYears> raw;
  if (firstRun) raw.emplace(site, site.SourceDayValArr);

  for (int32_t t = 0; t < s.NTrend; ++t) {
    if (t > 0) {
      sums.Advance(t - 1);
      if (raw) raw->Advance(t - 1);
    }
    const auto ti = static_cast<size_t>(t);
    // Windows without a matched day add nothing, not even to the run sums.
    if (site.NofMatchedDaysInPyraYear[ti] < 1) continue;
    tGlobalYearVals& y = g.YearVals[ti];
    if (firstRun) {
      y.RawYr1Sum = CheckedAdd(y.RawYr1Sum, raw->Yr1);
      y.RawYr2Sum = CheckedAdd(y.RawYr2Sum, raw->Yr2);
      g.AllRawYr1Sums = CheckedAdd(g.AllRawYr1Sums, raw->Yr1);
      g.AllRawYr2Sums = CheckedAdd(g.AllRawYr2Sums, raw->Yr2);
      site.RawYr1Sum[ti] = CheckedAdd(site.RawYr1Sum[ti], raw->Yr1);
      site.RawYr2Sum[ti] = CheckedAdd(site.RawYr2Sum[ti], raw->Yr2);
      ++y.SitesWithData;
    }
    site.AllRunsYrs1Sum[ti] = CheckedAdd(site.AllRunsYrs1Sum[ti], sums.Yr1);
    site.AllRunsYrs2Sum[ti] = CheckedAdd(site.AllRunsYrs2Sum[ti], sums.Yr2);
    s.RunYr1Sum[ti] = CheckedAdd(s.RunYr1Sum[ti], sums.Yr1);
    s.RunYr2Sum[ti] = CheckedAdd(s.RunYr2Sum[ti], sums.Yr2);
    ++site.NValidYrs;
    // Only run 1 can set the flag. Once it is set, every later run counts the window again in
    // NofYrsWithMinDetetions.
    const bool reachesMinimum = firstRun && raw->Yr1 >= s.MetricMinimum && raw->Yr2 >= s.MetricMinimum;
    if (reachesMinimum || site.YrContainsMinDetections[ti]) {
      site.YrContainsMinDetections[ti] = true;
      ++site.NofYrsWithMinDetetions;
      y.ContainsMinDetections = true;
    }
  }
}

void EndTrendRun(tTrendState& s, int32_t run) {
  const double w = BinRatioWidth(s.BinWidth);
  tGlobalRunVals& runVals = s.GlobalResults.RunVals.at(static_cast<size_t>(run));
  for (int32_t t = 0; t < s.NTrend; ++t) {
    const auto ti = static_cast<size_t>(t);
    const int64_t yr1 = s.RunYr1Sum[ti];
    const int64_t yr2 = s.RunYr2Sum[ti];
    tGlobalYearVals& y = s.GlobalResults.YearVals[ti];
    y.AllRunsYr1Sum = CheckedAdd(y.AllRunsYr1Sum, yr1);
    y.AllRunsYr2Sum = CheckedAdd(y.AllRunsYr2Sum, yr2);
    runVals.AllYr1Sums = CheckedAdd(runVals.AllYr1Sums, yr1);
    runVals.AllYr2Sums = CheckedAdd(runVals.AllYr2Sums, yr2);
    // A window with both sums zero is left out of the histogram and of NofPyraVals.
    if (yr2 > 0 || yr1 > 0) {
      s.TrendHist.Add(t, RatioBin(SumRatio(yr2, yr1), w));
      ++y.NofPyraVals;
    }
    // Cleared here so that the next run's sums start at zero.
    s.RunYr1Sum[ti] = 0;
    s.RunYr2Sum[ti] = 0;
  }
}

tRunOutcome AnalyseTrendData(tTrendState& s, const tTrendServices& sv) {
  if (!s.TimeFrameConfirmed || static_cast<int32_t>(s.GlobalResults.YearVals.size()) != s.NTrend)
    throw std::logic_error("an analysis needs a confirmed time frame and InitTrendRun");
  const auto stopped = [&] {
    LogTrendMessage(sv.Sink, "WAD0002", "");
    return tRunOutcome::Stopped;
  };
  if (!MarkSiteDays(s, sv)) return stopped();

  std::vector<int32_t> selected;
  for (int32_t k = 0; k < static_cast<int32_t>(s.SiteArr.size()); ++k) {
    if (s.SiteArr[static_cast<size_t>(k)].UserSelectedForAnalysis) selected.push_back(k);
  }
  s.NSitesSelected = static_cast<int32_t>(selected.size());
  try {
    for (const int32_t k : selected) {
      if (!MatchSiteDays(s, sv, k)) return stopped();
    }
  } catch (const std::overflow_error&) {
    LogTrendMessage(sv.Sink, "EAD0001", "");
  } catch (const std::out_of_range&) {
    LogTrendMessage(sv.Sink, "EAD0001", "");
  }
  for (const int32_t k : selected) {
    tSiteRec& site = s.SiteArr[static_cast<size_t>(k)];
    // The copy carries the Matched and Excluded flags, so run 1 sums the original values and later
    // runs redraw into this copy.
    site.ResampledDayValArr = site.SourceDayValArr;
  }

  // With more than 120 runs, the bar steps about once every NRuns / 120 runs.
  const int32_t step = s.NRuns > 120 ? s.NRuns / 120 : 0;
  int32_t next = step;
  if (step > 0) sv.Sink.StartProgressBar("Resampling data");
  for (int32_t run = 1; run <= s.NRuns; ++run) {
    for (const int32_t k : selected) {
      if (run > 1) ResampleSiteDays(s, sv.Random, k);
      SumPyraYearsOfRun(s, run, k);
    }
    EndTrendRun(s, run);
    if (step > 0 && next < run) {
      sv.Sink.StepProgressBar();
      next += step;
    }
    sv.Pump();
    if (s.PyraStop) return stopped();
  }

  int64_t total = 0;
  for (const int32_t k : selected) total = CheckedAdd(total, s.SiteArr[static_cast<size_t>(k)].MatchedSum);
  // With no matched data, FracOfMatchedData is left as it was.
  if (total > 0) {
    for (const int32_t k : selected) {
      tSiteRec& site = s.SiteArr[static_cast<size_t>(k)];
      site.FracOfMatchedData = static_cast<float>(static_cast<double>(site.MatchedSum) / static_cast<double>(total));
    }
  }

  // The statistics run only after every run completes; a stop returns before them.
  CalcBallast(s);
  BuildTrendHistograms(s);
  CalcSiteTrends(s);
  CalcYearTrends(s);
  CalcYearCentiles(s);
  CalcOverallCentiles(s);
  return tRunOutcome::Completed;
}

}  // namespace trends
