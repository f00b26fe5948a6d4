// A trend analysis of 10 sites over 6 years with 10,000 resampling runs: its time and the peak
// memory it adds, against a plain pass over the same number of day values.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "trends/TimeFrame.h"
#include "trends/TrendEngine.h"

namespace {

using namespace trends;

constexpr int kSites = 10;
constexpr int kRuns = 10000;

class tSilentSink : public tTrendMessageSink {
 public:
  void ShowMessage(const std::string&) override {}
  void AddTrendLogLine(tLogColour, const std::string&) override {}
};

// Resident memory from /proc/self/status ("VmRSS", or "VmHWM", the peak since the last reset).
double StatusMB(const std::string& field) {
  // Reads whitespace-separated words. On the word equal to field plus a colon, it returns the
  // following number, taken as kB, divided by 1024. Other lines are skipped to their end, and 0
  // comes back when the field or the file is missing.
  std::ifstream f("/proc/self/status");
  std::string key;
  double kb = 0;
  while (f >> key) {
    if (key == field + ":") {
      f >> kb;
      return kb / 1024;
    }
    f.ignore(1 << 12, '\n');
  }
  return 0;
}

// On Linux, writing 5 to clear_refs resets VmHWM to the current resident size, so the peak read
// afterwards covers the analysis alone.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// 1/1/2015 .. 31/12/2020, a day with data nine days in ten, detection-positive minutes per day.
std::unique_ptr<tTrendState> SixYears(const tTrendServices& sv, tTrendMessageSink& sink) {
  auto s = std::make_unique<tTrendState>();
  tTimeFrameEdits edits;
  edits.TrendStartYr = "15";
  edits.TrendStartMonth = "1";
  edits.TrendStartDay = "1";
  edits.TrendEndYr = "20";
  edits.TrendEndMonth = "12";
  edits.TrendEndDay = "31";
  edits.ApplyExclude1 = true;
  // A refused time frame gives nullptr, and both benchmarks then skip with an error.
  if (!ConfirmTimeFrame(*s, edits, sink)) return nullptr;
  for (int k = 0; k < kSites; ++k) AddTrendSite(*s, "Site" + std::to_string(k), false);
  s->NRuns = kRuns;
  s->MetricMinimum = 365;
  InitTrendRun(*s, sv, "5");
  // A xorshift generator with a fixed seed, so every call fills in the same day values.
  uint64_t x = 7;
  const auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  for (tSiteRec& site : s->SiteArr) {
    for (tDayVals& day : site.SourceDayValArr) {
      // A draw divisible by 10 leaves the day without data; otherwise a second draw gives a value
      // from 0 to 199.
      if (next() % 10 == 0) continue;
      day.OriginalData = true;
      day.Value = static_cast<int64_t>(next() % 200);
    }
  }
  return s;
}

void BM_TrendAnalysis10Sites6Years(benchmark::State& st) {
  tSilentSink sink;
  tClockSeededRandom random;
  bool busy = false;
  const tTrendServices sv{sink, random, {}, &busy};
  double peak = 0, before = 0;
  int32_t nDays = 0;
  int64_t keptBins = 0, denseBins = 0;
  for (auto _ : st) {
    // Building the state and reading memory are paused, so only AnalyseTrendData is timed.
    st.PauseTiming();
    std::unique_ptr<tTrendState> s = SixYears(sv, sink);
    if (!s) {
      st.SkipWithError("time frame refused");
      return;
    }
    before = StatusMB("VmRSS");
    ResetPeakMemory();
    st.ResumeTiming();
    AnalyseTrendData(*s, sv);
    st.PauseTiming();
    peak = StatusMB("VmHWM");
    nDays = s->NDays;
    keptBins = 0;
    // Sums the bins each trend's histogram keeps, for comparison with NTrend x kHistBins in
    // hist_bins_kept_pct.
    for (int32_t t = 0; t < s->NTrend; ++t) keptBins += s->TrendHist.EndBin(t) - s->TrendHist.FirstBin(t);
    denseBins = static_cast<int64_t>(s->NTrend) * kHistBins;
    st.ResumeTiming();
  }
  st.counters["peak_MB"] = peak;
  // The peak during the analysis minus the resident size just before it.
  st.counters["added_MB"] = peak - before;
  st.counters["hist_bins_kept_pct"] = 100.0 * static_cast<double>(keptBins) / static_cast<double>(denseBins);
  // kIsRate divides kRuns x kSites x NDays by the measured time, the same figure the plain pass
  // reports, so the two rates compare directly.
  st.counters["day_values/s"] = benchmark::Counter(static_cast<double>(kRuns) * kSites * nDays, benchmark::Counter::kIsRate);
}
// Runs once, timed by the wall clock.
BENCHMARK(BM_TrendAnalysis10Sites6Years)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The physical reference: one plain pass adding every day value of every site, once per run.
void BM_PlainDayValuePasses(benchmark::State& st) {
  tSilentSink sink;
  tClockSeededRandom random;
  const tTrendServices sv{sink, random, {}, nullptr};
  std::unique_ptr<tTrendState> s = SixYears(sv, sink);
  if (!s) {
    st.SkipWithError("time frame refused");
    return;
  }
  for (auto _ : st) {
    // Sums every site's day values kRuns times, the same count of values that day_values/s credits
    // to the analysis.
    for (int run = 0; run < kRuns; ++run) {
      for (const tSiteRec& site : s->SiteArr) {
        int64_t sum = 0;
        for (const tDayVals& day : site.SourceDayValArr) sum += day.Value;
        benchmark::DoNotOptimize(sum);
      }
    }
  }
  st.counters["day_values/s"] =
      benchmark::Counter(static_cast<double>(kRuns) * kSites * s->NDays, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainDayValuePasses)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
