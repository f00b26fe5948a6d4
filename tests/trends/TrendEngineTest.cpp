/*
 * Tests the trend engine from site bookkeeping to the final statistics, mostly through
 * tEngineHarness, which holds the state, the message sink and the pump counter and hands out
 * services around a chosen random source. The scripted source returns listed array indexes and
 * records each requested range, which lets the resampling tests fix every draw. Matching pairs
 * array day i with day i + 365, and trend value t sums the matched days of window t to t + 364
 * against their partners. The last part rebuilds the run loop and statistics straight from their
 * definitions and requires AnalyseTrendData to match it exactly, draw for draw and bin for bin.
 */
#include "trends/TrendEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "files/DateSerial.h"
#include "trends/DayValuesText.h"
#include "trends/TrendStatistics.h"
#include "TrendTestSupport.h"

namespace trends::trend_engine_test {
namespace {

using test::FrameEdits;
using test::SetDay;
using test::tEngineHarness;
using test::tScriptedRandom;
using test::tSplitMixRandom;

// A one-year frame: NTrend 366, NDays 1096.
const tTimeFrameEdits kOneYear = FrameEdits("17", "1", "1", "17", "12", "31");

TEST(TrendState, SitesSortByCodeWithoutRegardToCaseAndResetEmptiesAll) {
  tEngineHarness h;
  EXPECT_THROW(AddTrendSite(h.State, "early", false), std::logic_error);  // before the time frame
  h.Frame(kOneYear, 0);
  for (const char* code : {"beta", "Alpha", "ALPHA_2", "alpha2", "Beta", "10"}) AddTrendSite(h.State, code, false);
  // Index 3 is alpha2 before sorting; its file list must travel with it to index 2.
  h.State.SiteArr[3].FileList = {"/data/alpha2.VN3"};
  ReorderSiteArrBySiteCode(h.State);
  std::vector<std::string> order;
  for (const tSiteRec& site : h.State.SiteArr) order.push_back(site.SiteCode);
  // Letters fold to capitals: '2' (50) < '_' (95); equal codes keep their order.
  EXPECT_EQ(order, (std::vector<std::string>{"10", "Alpha", "alpha2", "ALPHA_2", "beta", "Beta"}));
  EXPECT_EQ(h.State.SiteArr[2].FileList, std::vector<std::string>{"/data/alpha2.VN3"});
  const tSiteRec& site = h.State.SiteArr[0];
  // Each added site gets arrays sized by the frame: one day value per array day, NTrend + 365
  // trend slots and 1000 per-file day counts.
  EXPECT_EQ(site.SourceDayValArr.size(), static_cast<size_t>(h.State.NDays));
  EXPECT_EQ(site.SitePYRAarr.size(), static_cast<size_t>(h.State.NTrend + 365));
  EXPECT_EQ(site.FileNValidDays.size(), 1000u);
  EXPECT_EQ(h.State.NSites, 6);

  h.State.PyraStop = h.State.InputIsText = h.State.FiltersConfirmed = true;
  h.State.TextFileLines = {"DayN\tA"};
  // Reset empties the sites and text lines and clears the confirm and stop flags, leaving NSites
  // at -1 rather than the 0 a confirmed frame gives.
  ResetTrendState(h.State);
  EXPECT_EQ(h.State.NSites, -1);
  EXPECT_TRUE(h.State.SiteArr.empty());
  EXPECT_TRUE(h.State.TextFileLines.empty());
  EXPECT_FALSE(h.State.TimeFrameConfirmed || h.State.PyraStop || h.State.InputIsText || h.State.FiltersConfirmed);
  EXPECT_EQ(h.State.NDays, 0);
}

TEST(ClockSeededRandom, DrawsCoverTheirRangeEvenly) {
  tClockSeededRandom random;
  random.Seed();
  std::vector<int> counts(7, 0);
  for (int i = 0; i < 70000; ++i) {
    // Uniform draws from the half-open range [low, high).
    const int32_t v = random.Uniform(3, 10);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 10);
    ++counts[static_cast<size_t>(v - 3)];
  }
  // 70000 draws over 7 values give 10000 each with a standard deviation near 93, so 600 allows
  // about six of them.
  for (const int c : counts) EXPECT_NEAR(c, 10000, 600);
  // A range of one value can only return its low end.
  EXPECT_EQ(random.Uniform(-5, -4), -5);
  tClockSeededRandom other;
  other.Seed();
  int same = 0;
  // Two separately clock-seeded generators must differ in at least one of 20 draws.
  for (int i = 0; i < 20; ++i) same += random.Uniform(0, 1000000) == other.Uniform(0, 1000000);
  EXPECT_LT(same, 20);
}

TEST(DayMatching, PairsDaysAYearApartOutsideExclusions) {
  tEngineHarness h;
  tTimeFrameEdits edits = kOneYear;
  edits.ApplyExclude1 = true;
  edits.ExcludeFromM1 = "01";  // 1/1 .. 2/1 of 2017: array indexes 365, 366 and, a year before, 0, 1
  edits.ExcludeFromD1 = "01";
  edits.ExcludeToM1 = "01";
  edits.ExcludeToD1 = "02";
  tScriptedRandom none({});
  const tTrendServices sv = h.Start(edits, 1, 1, none);
  tTrendState& s = h.State;
  const int32_t endOfFirstYear1 = 364;  // the last day of trend value 0's Year 1
  ASSERT_EQ(s.ArrStartDay + 365, files::DateToSerial(2017, 1, 1));
  SetDay(s, 0, 1, 50);          // excluded, its partner has data
  SetDay(s, 0, 1 + 365, 60);
  SetDay(s, 0, 5, 10);          // matched
  SetDay(s, 0, 370, 20);
  SetDay(s, 0, 7, 30);          // no partner
  SetDay(s, 0, endOfFirstYear1, 4);  // matched
  // Partner index 364 + 365 = 729 is the last day with data, hence LastValidDay below.
  SetDay(s, 0, endOfFirstYear1 + 365, 8);
  ASSERT_TRUE(MarkSiteDays(s, sv));
  ASSERT_TRUE(MatchSiteDays(s, sv, 0));

  const tSiteRec& site = s.SiteArr[0];
  // The exclusion of index 1 outweighs its partner's data at 366.
  EXPECT_FALSE(site.SourceDayValArr[1].Matched);
  EXPECT_TRUE(site.SourceDayValArr[5].Matched);
  EXPECT_FALSE(site.SourceDayValArr[7].Matched);
  EXPECT_FALSE(site.SourceDayValArr[370].Matched);  // a partner, not a matched day itself
  EXPECT_EQ(site.NmatchedDays, 2);
  // Both days of each matched pair count: 10 + 20 and 4 + 8.
  EXPECT_EQ(site.MatchedSum, 10 + 20 + 4 + 8);
  EXPECT_EQ(site.FirstMatchedValidDay, s.ArrStartDay + 5);
  EXPECT_EQ(site.LastMatchedValidDay, s.ArrStartDay + endOfFirstYear1);
  // Valid days need only data, so excluded day 1 is the first.
  EXPECT_EQ(site.FirstValidDay, s.ArrStartDay + 1);
  EXPECT_EQ(site.LastValidDay, s.ArrStartDay + endOfFirstYear1 + 365);
  // Year 1 of trend value t covers indexes t .. t + 364.
  EXPECT_EQ(site.NofMatchedDaysInPyraYear[0], 2);
  // Window 5 (5 to 369) still holds days 5 and 364; window 6 (6 to 370) loses day 5; window 365
  // starts past 364.
  EXPECT_EQ(site.NofMatchedDaysInPyraYear[5], 2);
  EXPECT_EQ(site.NofMatchedDaysInPyraYear[6], 1);
  EXPECT_EQ(site.NofMatchedDaysInPyraYear[364], 1);
  EXPECT_EQ(site.NofMatchedDaysInPyraYear[365], 0);
  // The global count for a trend value sums the sites' counts, here one site's.
  EXPECT_EQ(s.GlobalResults.YearVals[6].NofMatchedDays, 1);
}

TEST(WindowSums, RunOneSumsTheMatchedDaysOfEachWindow) {
  tEngineHarness h;
  tScriptedRandom none({});
  const tTrendServices sv = h.Start(kOneYear, 1, 1, none);
  // 25 lies below every raw window sum here, so no window with data fails the minimum.
  h.State.MetricMinimum = 25;
  tTrendState& s = h.State;
  SetDay(s, 0, 5, 10);
  SetDay(s, 0, 370, 20);
  SetDay(s, 0, 100, 30);
  SetDay(s, 0, 465, 40);
  ASSERT_EQ(AnalyseTrendData(s, sv), tRunOutcome::Completed);

  const tSiteRec& site = s.SiteArr[0];
  const auto& years = s.GlobalResults.YearVals;
  EXPECT_EQ(years[0].RawYr1Sum, 40);  // days 5 and 100
  EXPECT_EQ(years[0].RawYr2Sum, 60);
  EXPECT_EQ(years[6].AllRunsYr1Sum, 30);  // day 100 only
  EXPECT_EQ(years[6].AllRunsYr2Sum, 40);
  // Window 101 spans 101 to 465 and holds no matched day, only the partner 465.
  EXPECT_EQ(years[101].SitesWithData, 0);
  EXPECT_EQ(site.AllRunsYrs2Sum[100], 40);
  // Windows 0 to 100 contain day 100, giving 101 trend values.
  EXPECT_EQ(site.PYRACount, 101);
  EXPECT_EQ(site.NValidYrs, 101);
  EXPECT_TRUE(site.YrContainsMinDetections[5]);  // 40 and 60 reach 25
  EXPECT_TRUE(site.YrContainsMinDetections[6]);  // 30 and 40
  EXPECT_EQ(site.PyraCountWithMinDetections, 101);
  // Windows 0 to 5 sum 10 + 30; windows 6 to 100 only 30.
  EXPECT_EQ(s.GlobalResults.AllRawYr1Sums, 6 * 40 + 95 * 30);
  // 60 / 40 with one run, where run 1 uses the source values unchanged.
  EXPECT_FLOAT_EQ(years[0].PyraVal, 1.5f);
  EXPECT_FLOAT_EQ(years[6].PyraVal, 40.0f / 30.0f);
  EXPECT_EQ(s.GlobalResults.PYRACount, 101);
  EXPECT_EQ(years[0].NofPyraVals, 1);
  EXPECT_EQ(s.TrendHist.Count(0, 150), 1);  // 1.5 / 0.010002 = 149.97
}

TEST(Resampling, DrawsFromThreeWeeksAroundEachUsedDay) {
  tEngineHarness h;
  tScriptedRandom none({});
  const tTrendServices sv = h.Start(kOneYear, 1, 2, none);
  tTrendState& s = h.State;
  SetDay(s, 0, 10, 1);
  SetDay(s, 0, 375, 2);
  SetDay(s, 0, 12, 7);   // not matched: a source of draws only
  SetDay(s, 0, 380, 9);  // not a partner of a matched day
  h.MatchAndCopy(sv);

  // Day 10 draws 11 (no data), then 12; day 375 draws 380.
  tScriptedRandom draws({11, 12, 380});
  // Scripted draws are array indexes; a draw without data is redrawn in the same range.
  ResampleSiteDays(s, draws, 0);
  const auto& res = s.SiteArr[0].ResampledDayValArr;
  EXPECT_EQ(res[10].Value, 7);
  EXPECT_EQ(res[375].Value, 9);
  EXPECT_EQ(res[380].Value, 9);  // unchanged: never enters a sum
  ASSERT_EQ(draws.Ranges.size(), 3u);
  EXPECT_EQ(draws.Ranges[0], std::make_pair(0, 31));  // 21 days before (none here) to 20 after
  EXPECT_EQ(draws.Ranges[1], std::make_pair(0, 31));
  // 375 - 21 = 354 and 375 + 21 = 396, the end excluded.
  EXPECT_EQ(draws.Ranges[2], std::make_pair(354, 396));
}

// The last array day can be a partner of a matched day while nothing around it has data.
TEST(Resampling, RedrawEndsWhenNoDayAroundHasData) {
  tEngineHarness h;
  tScriptedRandom none({});
  const tTrendServices sv = h.Start(kOneYear, 1, 3, none);
  tTrendState& s = h.State;
  // The last array day, index NDays - 1; its partner is 365 days earlier.
  const int32_t last = s.NDays - 1;
  SetDay(s, 0, last - 365, 3);
  SetDay(s, 0, last, 5);
  h.MatchAndCopy(sv);
  ASSERT_TRUE(s.SiteArr[0].SourceDayValArr[static_cast<size_t>(last - 365)].Matched);

  // Day last - 365 draws itself; day `last` can only draw days without data: after the bounded
  // redraws it keeps its own value.
  tScriptedRandom draws({last - 365}, last - 2);
  ResampleSiteDays(s, draws, 0);
  const auto& res = s.SiteArr[0].ResampledDayValArr;
  EXPECT_EQ(res[static_cast<size_t>(last - 365)].Value, 3);
  EXPECT_EQ(res[static_cast<size_t>(last)].Value, 5);
  // One range for day last - 365, then the first draw and 64 redraws for `last`; with no day of
  // data in reach there is no final pick.
  ASSERT_EQ(draws.Ranges.size(), 2u + 64u);
  EXPECT_EQ(draws.Ranges[1], std::make_pair(last - 21, last));  // never the last day itself
}

// A generator that keeps missing still ends: past the bound one draw among the qualifying days.
TEST(Resampling, BoundedRedrawPicksAmongTheDaysWithData) {
  tEngineHarness h;
  tScriptedRandom none({});
  const tTrendServices sv = h.Start(kOneYear, 1, 2, none);
  tTrendState& s = h.State;
  SetDay(s, 0, 100, 1);
  SetDay(s, 0, 465, 2);
  SetDay(s, 0, 110, 42);
  h.MatchAndCopy(sv);
  // 101 has no data, so each of these 65 draws misses.
  std::deque<int32_t> draws(65, 101);  // the first draw and 64 redraws miss
  draws.push_back(1);                  // second of the two qualifying days 100 and 110
  draws.push_back(465);                // day 465 draws itself
  tScriptedRandom random(draws);
  ResampleSiteDays(s, random, 0);
  EXPECT_EQ(s.SiteArr[0].ResampledDayValArr[100].Value, 42);
  // The 66th range is [0, 2): a pick among the two days with data in reach of 100.
  EXPECT_EQ(random.Ranges[65], std::make_pair(0, 2));
  // Every scripted draw was used, none left over.
  EXPECT_TRUE(random.Draws.empty());
}

TEST(Analysis, UnselectedSitesStayOutOfEverySumButKeepTheirDates) {
  tEngineHarness h;
  tSplitMixRandom random(3);
  const tTrendServices sv = h.Start(kOneYear, 2, 5, random, "5");
  tTrendState& s = h.State;
  test::FillDays(s, 11, 0.9, 100);
  SetDay(s, 1, 0, 5);  // the earliest data of all belongs to the unselected site
  s.SiteArr[1].UserSelectedForAnalysis = false;
  ASSERT_EQ(AnalyseTrendData(s, sv), tRunOutcome::Completed);
  const tSiteRec& off = s.SiteArr[1];
  EXPECT_EQ(s.NSitesSelected, 1);
  EXPECT_EQ(off.MatchedSum, 0);
  EXPECT_EQ(off.NValidYrs, 0);
  // An unselected site still gets its valid-day range, and the global first valid day takes it in.
  EXPECT_EQ(off.FirstValidDay, s.ArrStartDay);
  EXPECT_EQ(s.GlobalResults.FirstValidDay, s.ArrStartDay);
  // The only selected site holds all the matched data.
  EXPECT_FLOAT_EQ(s.SiteArr[0].FracOfMatchedData, 1.0f);
  int64_t siteTotal = 0;
  for (int32_t t = 0; t < s.NTrend; ++t) siteTotal += s.SiteArr[0].AllRunsYrs1Sum[static_cast<size_t>(t)];
  // With one selected site its per-window sums make up the whole global total.
  EXPECT_EQ(siteTotal, s.GlobalResults.AllRunsYr1Sums);
}

TEST(Analysis, StopEndsTheRunWithItsMessage) {
  tEngineHarness h;
  tSplitMixRandom random(1);
  const tTrendServices sv = h.Start(kOneYear, 1, 50, random);
  // Start sets the batch running and clears PyraStop before any analysis.
  EXPECT_TRUE(h.BatchRunning);
  EXPECT_FALSE(h.State.PyraStop);
  test::FillDays(h.State, 2, 0.8, 50);
  h.StopAfterPumps = 2 * h.State.NDays - 365 + 10;  // a pump a day to mark and to match, then a run each
  EXPECT_EQ(AnalyseTrendData(h.State, sv), tRunOutcome::Stopped);
  // The run stops on exactly the pump that asked for it, 1837 with NDays 1096.
  EXPECT_EQ(h.Pumps, h.StopAfterPumps);
  EXPECT_EQ(h.Sink.Messages, std::vector<std::string>{"Data reading stopped by user. Error code: WAD0002"});
  EXPECT_EQ(h.State.GlobalResults.MedianTrend, 0.0f);
}

TEST(Analysis, OverflowingSumsAreAnErrorNotAWrap) {
  tEngineHarness h;
  tSplitMixRandom random(1);
  const tTrendServices sv = h.Start(kOneYear, 1, 2, random);
  SetDay(h.State, 0, 3, INT64_MAX / 2);  // four trend values add it to the run's total
  SetDay(h.State, 0, 368, 1);
  // Two additions reach INT64_MAX - 1, so the third exceeds the range.
  EXPECT_THROW(AnalyseTrendData(h.State, sv), std::overflow_error);
}

// An overflow while matching is logged and the analysis goes on without that site's windows.
TEST(Analysis, OverflowWhileMatchingIsLoggedAndTheRunGoesOn) {
  tEngineHarness h;
  tSplitMixRandom random(1);
  const tTrendServices sv = h.Start(kOneYear, 1, 2, random);
  // The matched sum is 2 × (INT64_MAX / 2) + 1 + 1 = INT64_MAX + 1, one past the range.
  for (const int32_t day : {3, 4}) {
    SetDay(h.State, 0, day, INT64_MAX / 2);
    SetDay(h.State, 0, day + 365, 1);
  }
  EXPECT_EQ(AnalyseTrendData(h.State, sv), tRunOutcome::Completed);
  ASSERT_EQ(h.Sink.Log.size(), 1u);
  EXPECT_EQ(h.Sink.Log[0].second, "\tOut of range error while marking matched data. Error code: EAD0001");
  // The site's windows are left out, so no trend value is counted.
  EXPECT_EQ(h.State.GlobalResults.PYRACount, 0);
}

TEST(Analysis, BallastEditThatIsNoNumberChangesNothing) {
  tEngineHarness h;
  h.Frame(kOneYear, 1);
  tSplitMixRandom random(1);
  const tTrendServices sv = h.Services(random);
  h.State.GlobalResults.PYRACount = 7;
  // A ballast edit that is no number throws, leaving PYRACount at 7 and the batch not started.
  EXPECT_THROW(InitTrendRun(h.State, sv, "5%"), std::invalid_argument);
  EXPECT_EQ(h.State.GlobalResults.PYRACount, 7);
  EXPECT_FALSE(h.BatchRunning);
}

// Reading text data inside an analysis leaves the analysis marked busy.
TEST(Analysis, TextReadingKeepsTheRunBusy) {
  tEngineHarness h;
  ASSERT_TRUE(ConfirmTimeFrame(h.State, kOneYear, h.Sink));
  tSplitMixRandom random(1);
  const tTrendServices sv = h.Services(random);
  // Day ArrStartDay + 3 lies inside the array.
  const std::string day = std::to_string(h.State.ArrStartDay + 3);
  h.State.TextFileLines = {"DayN\tA", day + "\t5"};
  ReadTrendTextHeader(h.State, sv);
  // Reading the header alone does not start the batch.
  EXPECT_FALSE(h.BatchRunning);
  h.State.NRuns = 1;
  InitTrendRun(h.State, sv, "0");
  ASSERT_TRUE(ReadTrendTextData(h.State, sv));
  EXPECT_TRUE(h.BatchRunning);
}

// ---------------------------------------------------------------------------------------------
// The run loop and the statistics written straight from their definitions: every window summed
// day by day, every run's sums kept, a full 10001-bin histogram per trend value.

struct tLiteralRuns {
  // Row 0 of each run table stays zero, as runs are numbered from 1.
  std::vector<std::vector<int64_t>> Yr1, Yr2;  // [run][t]
  std::vector<std::vector<int32_t>> Hist;      // [t][bin]
};

// Adds site k's window t for one run: matched, non-excluded days i and their partners i + 365,
// resampled values for the run sums and source values for the raw sums.
void LiteralSumPyraYear(tTrendState& s, int run, int k, int32_t t, tLiteralRuns& lit) {
  tSiteRec& site = s.SiteArr[static_cast<size_t>(k)];
  tGlobalRec& g = s.GlobalResults;
  int64_t yr1 = 0, yr2 = 0, raw1 = 0, raw2 = 0;
  for (int32_t i = t; i <= t + 364; ++i) {
    const auto u = static_cast<size_t>(i);
    if (site.ResampledDayValArr[u].Matched && !site.SourceDayValArr[u].Excluded) {
      yr1 += site.ResampledDayValArr[u].Value;
      yr2 += site.ResampledDayValArr[u + 365].Value;
      raw1 += site.SourceDayValArr[u].Value;
      raw2 += site.SourceDayValArr[u + 365].Value;
    }
  }
  const auto ti = static_cast<size_t>(t);
  // The sums are formed first but dropped for windows where the engine counted no matched day.
  if (site.NofMatchedDaysInPyraYear[ti] < 1) return;
  tGlobalYearVals& y = g.YearVals[ti];
  // Raw sums and SitesWithData are added in run 1 only, as the source values are the same in every
  // run.
  if (run == 1) {
    y.RawYr1Sum += raw1;
    y.RawYr2Sum += raw2;
    g.AllRawYr1Sums += raw1;
    g.AllRawYr2Sums += raw2;
    site.RawYr1Sum[ti] += raw1;
    site.RawYr2Sum[ti] += raw2;
    ++y.SitesWithData;
  }
  site.AllRunsYrs1Sum[ti] += yr1;
  site.AllRunsYrs2Sum[ti] += yr2;
  lit.Yr1[static_cast<size_t>(run)][ti] += yr1;
  lit.Yr2[static_cast<size_t>(run)][ti] += yr2;
  g.RunVals[static_cast<size_t>(run)].AllYr1Sums += yr1;
  g.RunVals[static_cast<size_t>(run)].AllYr2Sums += yr2;
  y.AllRunsYr1Sum += yr1;
  y.AllRunsYr2Sum += yr2;
  // Counted once per run, so NValidYrs is runs times windows with data.
  ++site.NValidYrs;
  // Only run 1 tests the raw sums against MetricMinimum; later runs see the flag already set and
  // count the window again.
  if ((run == 1 && raw1 >= s.MetricMinimum && raw2 >= s.MetricMinimum) || site.YrContainsMinDetections[ti]) {
    site.YrContainsMinDetections[ti] = true;
    ++site.NofYrsWithMinDetetions;
    y.ContainsMinDetections = true;
  }
}

// Bins are width × 5000 / 4999 wide, rounded to nearest and capped at 10000, giving bins 0 to
// 10000.
int32_t LiteralBin(float r, float binWidth) {
  const double b = static_cast<double>(r) / (static_cast<double>(binWidth) * 5000 / 4999);
  return b > 10000 ? 10000 : static_cast<int32_t>(std::nearbyint(b));
}

// Bins after the scan of `h` up to `thresholds`, each continuing the previous one.
std::vector<int32_t> LiteralScan(const std::vector<int32_t>& h, const std::vector<int64_t>& thresholds) {
  std::vector<int32_t> stops;
  int64_t cum = 0;
  int32_t b = 0;
  for (const int64_t k : thresholds) {
    while (cum <= k && b < 10001) cum += h[static_cast<size_t>(b++)];
    stops.push_back(b);
  }
  return stops;
}

// Mirrors AnalyseTrendData step by step on a second harness: mark, match and check each selected
// site's window counts, copy source to resampled, run the loop, then fractions, ballast,
// histograms, engine trends and centiles.
void LiteralAnalysis(tTrendState& s, const tTrendServices& sv, tLiteralRuns& lit) {
  ASSERT_TRUE(MarkSiteDays(s, sv));
  std::vector<int> selected;
  for (int k = 0; k < static_cast<int>(s.SiteArr.size()); ++k)
    if (s.SiteArr[static_cast<size_t>(k)].UserSelectedForAnalysis) selected.push_back(k);
  s.NSitesSelected = static_cast<int32_t>(selected.size());
  for (const int k : selected) {
    ASSERT_TRUE(MatchSiteDays(s, sv, k));
    tSiteRec& site = s.SiteArr[static_cast<size_t>(k)];
    for (int32_t t = 0; t < s.NTrend; ++t) {
      int32_t matched = 0;
      for (int32_t i = t; i <= t + 364; ++i) matched += site.SourceDayValArr[static_cast<size_t>(i)].Matched;
      ASSERT_EQ(site.NofMatchedDaysInPyraYear[static_cast<size_t>(t)], matched);
    }
    // Run 1 works on an unchanged copy of the source.
    site.ResampledDayValArr = site.SourceDayValArr;
  }
  const auto runs = static_cast<size_t>(s.NRuns) + 1;
  lit.Yr1.assign(runs, std::vector<int64_t>(static_cast<size_t>(s.NTrend), 0));
  lit.Yr2 = lit.Yr1;
  for (int run = 1; run <= s.NRuns; ++run) {
    for (const int k : selected) {
      // Draws are taken site by site within each run, the order the engine must keep for the
      // seeded draws to agree.
      if (run > 1) ResampleSiteDays(s, sv.Random, k);
      for (int32_t t = 0; t < s.NTrend; ++t) LiteralSumPyraYear(s, run, k, t, lit);
    }
  }
  int64_t total = 0;
  for (const int k : selected) total += s.SiteArr[static_cast<size_t>(k)].MatchedSum;
  for (const int k : selected) {
    tSiteRec& site = s.SiteArr[static_cast<size_t>(k)];
    // A zero total leaves every fraction as it was.
    if (total > 0) site.FracOfMatchedData = static_cast<float>(static_cast<double>(site.MatchedSum) / total);
  }

  CalcBallast(s);
  tGlobalRec& g = s.GlobalResults;
  s.HistOverall.assign(10001, 0);
  lit.Hist.assign(static_cast<size_t>(s.NTrend), std::vector<int32_t>(10001, 0));
  for (int run = 1; run <= s.NRuns; ++run) {
    const tGlobalRunVals& r = g.RunVals[static_cast<size_t>(run)];
    // One overall entry per run, from that run's totals across sites and windows.
    ++s.HistOverall[static_cast<size_t>(LiteralBin(SumRatio(r.AllYr2Sums, r.AllYr1Sums), s.BinWidth))];
    for (int32_t t = 0; t < s.NTrend; ++t) {
      const int64_t y1 = lit.Yr1[static_cast<size_t>(run)][static_cast<size_t>(t)];
      const int64_t y2 = lit.Yr2[static_cast<size_t>(run)][static_cast<size_t>(t)];
      g.AllRunsYr1Sums += y1;
      g.AllRunsYr2Sums += y2;
      // A window with both sums zero gives no trend value.
      if (y2 > 0 || y1 > 0) {
        ++lit.Hist[static_cast<size_t>(t)][static_cast<size_t>(LiteralBin(SumRatio(y2, y1), s.BinWidth))];
        ++g.YearVals[static_cast<size_t>(t)].NofPyraVals;
      }
    }
  }
  CalcSiteTrends(s);
  CalcYearTrends(s);

  // Width of a bin in ratio units, as in LiteralBin.
  const double w = static_cast<double>(s.BinWidth) * 5000 / 4999;
  for (int32_t t = 0; t < s.NTrend; ++t) {
    tGlobalYearVals& y = g.YearVals[static_cast<size_t>(t)];
    const int32_t n = y.NofPyraVals;
    if (n == 0) continue;
    // With n = 12, 0.6 rounds to 1 and 11.4 to 11.
    const auto stops = LiteralScan(lit.Hist[static_cast<size_t>(t)],
                                   {static_cast<int64_t>(std::nearbyint(0.05 * n)), static_cast<int64_t>(std::nearbyint(0.95 * n))});
    // The 5th centile sits at the bin where the count passed its threshold (stop - 1), the 95th
    // two bins past it (stop + 1), each less 0.01.
    y.Centile5 = static_cast<float>(w * (stops[0] - 1) - 0.01);
    y.Centile95 = static_cast<float>(w * (stops[1] + 1) - 0.01);
    y.RelativeCentile5 = static_cast<float>(static_cast<double>(y.PyraVal) - (static_cast<double>(y.UnballastedPyraVal) - y.Centile5));
    // Below 5000 × BinWidth - 1 the 95th centile is moved by PyraVal - UnballastedPyraVal like the
    // 5th; otherwise it is capped at 5000 × BinWidth.
    y.RelativeCentile95 = y.Centile95 < 5000 * static_cast<double>(s.BinWidth) - 1
                              ? static_cast<float>(static_cast<double>(y.Centile95) - y.UnballastedPyraVal + y.PyraVal)
                              : static_cast<float>(5000 * static_cast<double>(s.BinWidth));
  }
  // Overall centiles and the median need more than 100 runs; the 130-run case below reaches this.
  if (s.NRuns > 100) {
    const int64_t r = s.NRuns;
    const auto stops = LiteralScan(s.HistOverall, {static_cast<int64_t>(std::nearbyint(0.05 * r)),
                                                   static_cast<int64_t>(std::nearbyint(0.5 * r)),
                                                   static_cast<int64_t>(std::nearbyint(0.95 * r))});
    g.Mean5thCentile = static_cast<float>(w * (stops[0] - 1) - 0.01);
    // The median uses the stop itself, one bin past where half the runs were passed.
    g.MedianTrend = static_cast<float>(w * stops[1] - 0.01);
    g.Mean95thCentile = static_cast<float>(w * (stops[2] + 1) - 0.01);
  }
}

struct tFastCase {
  const char* name;
  tTimeFrameEdits edits;
  bool exclude;
  int sites;
  int runs;
  const char* ballast;
  double coverage;
  int32_t metricMinimum;
  bool lastSiteOff;
};

// Exact equality throughout, floats included: both paths must give the same bits, not merely close
// values.
void ExpectSameSite(const tSiteRec& a, const tSiteRec& b) {
  EXPECT_EQ(a.MatchedSum, b.MatchedSum);
  EXPECT_EQ(a.NmatchedDays, b.NmatchedDays);
  EXPECT_EQ(a.NValidYrs, b.NValidYrs);
  EXPECT_EQ(a.PYRACount, b.PYRACount);
  EXPECT_EQ(a.NofYrsWithMinDetetions, b.NofYrsWithMinDetetions);
  EXPECT_EQ(a.PyraCountWithMinDetections, b.PyraCountWithMinDetections);
  EXPECT_EQ(a.FracOfMatchedData, b.FracOfMatchedData);
  EXPECT_EQ(a.MeanResampledTrend, b.MeanResampledTrend);
  EXPECT_EQ(a.FirstValidDay, b.FirstValidDay);
  EXPECT_EQ(a.LastValidDay, b.LastValidDay);
  EXPECT_EQ(a.AllRunsYrs1Sum, b.AllRunsYrs1Sum);
  EXPECT_EQ(a.AllRunsYrs2Sum, b.AllRunsYrs2Sum);
  EXPECT_EQ(a.RawYr1Sum, b.RawYr1Sum);
  EXPECT_EQ(a.RawYr2Sum, b.RawYr2Sum);
  EXPECT_EQ(a.YrContainsMinDetections, b.YrContainsMinDetections);
  EXPECT_EQ(a.SitePYRAarr, b.SitePYRAarr);
}

void ExpectSameYear(const tGlobalYearVals& a, const tGlobalYearVals& b) {
  EXPECT_EQ(a.SitesWithData, b.SitesWithData);
  EXPECT_EQ(a.NofMatchedDays, b.NofMatchedDays);
  EXPECT_EQ(a.AllRunsYr1Sum, b.AllRunsYr1Sum);
  EXPECT_EQ(a.AllRunsYr2Sum, b.AllRunsYr2Sum);
  EXPECT_EQ(a.RawYr1Sum, b.RawYr1Sum);
  EXPECT_EQ(a.RawYr2Sum, b.RawYr2Sum);
  EXPECT_EQ(a.PyraVal, b.PyraVal);
  EXPECT_EQ(a.UnballastedPyraVal, b.UnballastedPyraVal);
  EXPECT_EQ(a.NofPyraVals, b.NofPyraVals);
  EXPECT_EQ(a.Centile5, b.Centile5);
  EXPECT_EQ(a.Centile95, b.Centile95);
  EXPECT_EQ(a.RelativeCentile5, b.RelativeCentile5);
  EXPECT_EQ(a.RelativeCentile95, b.RelativeCentile95);
  EXPECT_EQ(a.ContainsMinDetections, b.ContainsMinDetections);
}

TEST(FastPath, AgreesWithTheLiteralDefinition) {
  // Three frames: one year with few runs, a longer frame with exclusions, ballast and 130 runs,
  // and a short sparse one with the last site unselected.
  const tFastCase cases[] = {
      {"one year, three runs", kOneYear, false, 2, 3, "0", 0.7, 1, false},
      {"exclusions and ballast", FrameEdits("17", "3", "1", "18", "4", "15"), true, 3, 130, "5", 0.85, 2000, false},
      {"sparse data, site off", FrameEdits("17", "1", "1", "18", "1", "20"), true, 3, 12, "40", 0.2, 50, true},
  };
  for (const tFastCase& c : cases) {
    SCOPED_TRACE(c.name);
    tEngineHarness fast, literal;
    tTimeFrameEdits edits = c.edits;
    edits.ApplyExclude1 = edits.ApplyExclude2 = c.exclude;
    fast.Frame(edits, c.sites);
    literal.Frame(edits, c.sites);
    // Same seed on both sides, so equal draws follow only if both consume them in the same order.
    tSplitMixRandom fastDraws(99), literalDraws(99);
    const tTrendServices fastSv = fast.Services(fastDraws);
    const tTrendServices literalSv = literal.Services(literalDraws);
    // Runs and minimum are set before InitTrendRun on both sides.
    for (tEngineHarness* h : {&fast, &literal}) {
      h->State.NRuns = c.runs;
      h->State.MetricMinimum = c.metricMinimum;
    }
    InitTrendRun(fast.State, fastSv, c.ballast);
    InitTrendRun(literal.State, literalSv, c.ballast);
    for (tEngineHarness* h : {&fast, &literal}) {
      test::FillDays(h->State, 5, c.coverage, 400);
      SetDay(h->State, 0, h->State.NDays - 1, 77);  // the last array day, a partner without neighbours
      if (c.lastSiteOff) h->State.SiteArr.back().UserSelectedForAnalysis = false;
    }
    ASSERT_EQ(AnalyseTrendData(fast.State, fastSv), tRunOutcome::Completed);
    tLiteralRuns lit;
    LiteralAnalysis(literal.State, literalSv, lit);
    const tTrendState& a = fast.State;
    const tTrendState& b = literal.State;
    EXPECT_EQ(fastDraws.Draws, literalDraws.Draws);
    EXPECT_EQ(a.Ballast, b.Ballast);
    EXPECT_EQ(a.HistOverall, b.HistOverall);
    for (size_t k = 0; k < a.SiteArr.size(); ++k) {
      SCOPED_TRACE(k);
      ExpectSameSite(a.SiteArr[k], b.SiteArr[k]);
    }
    int binMismatches = 0;
    for (int32_t t = 0; t < a.NTrend; ++t) {
      const auto ti = static_cast<size_t>(t);
      // Stop at the first failing trend value instead of repeating a mismatch for every later one.
      if (::testing::Test::HasFailure()) break;
      SCOPED_TRACE(t);
      ExpectSameYear(a.GlobalResults.YearVals[ti], b.GlobalResults.YearVals[ti]);
      // Bin mismatches are counted, not asserted bin by bin, to keep the output to one line per
      // case.
      for (int32_t bin = 0; bin < kHistBins; ++bin)
        binMismatches += a.TrendHist.Count(t, bin) != lit.Hist[ti][static_cast<size_t>(bin)];
    }
    EXPECT_EQ(binMismatches, 0);
    const tGlobalRec& ga = a.GlobalResults;
    const tGlobalRec& gb = b.GlobalResults;
    EXPECT_EQ(ga.AllRawYr1Sums, gb.AllRawYr1Sums);
    EXPECT_EQ(ga.AllRunsYr2Sums, gb.AllRunsYr2Sums);
    EXPECT_EQ(ga.PYRACount, gb.PYRACount);
    EXPECT_EQ(ga.PYRACountWithMinDetections, gb.PYRACountWithMinDetections);
    EXPECT_EQ(ga.RawTrend, gb.RawTrend);
    EXPECT_EQ(ga.MeanResampledTrend, gb.MeanResampledTrend);
    EXPECT_EQ(ga.MedianTrend, gb.MedianTrend);
    EXPECT_EQ(ga.Mean5thCentile, gb.Mean5thCentile);
    EXPECT_EQ(ga.Mean95thCentile, gb.Mean95thCentile);
    // Some trend value must exist, so agreement is not just of empty results.
    EXPECT_GT(ga.PYRACount, 0);
  }
}

}  // namespace
}  // namespace trends::trend_engine_test
