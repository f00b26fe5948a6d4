// The reading of a diel graph ("Diel: N of clicks" and "Diel: kHz") over a month of a synthetic
// VN1 file, beside a bare ReadNextRecord pass over the same file in the same run, with the same
// values decoded. VORN_DIEL_BENCH_DAYS sets another length.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "analysis/GraphReading.h"
#include "display/ValuesNeeded.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "support/SyntheticDeployment.h"

#include "BenchEnv.h"

namespace {

using namespace files;
using benchenv::Seconds;
namespace ts = testsupport;

int64_t Days() {
  return benchenv::EnvCount("VORN_DIEL_BENCH_DAYS", 30);
}

struct Month {
  platform::HeadlessEnvironment env;
  ts::ScratchDir dir;
  std::filesystem::path path;
  int64_t minutes = 0;
  Month() {
    BuildLookupTables();
    const auto r = ts::GenerateDeployment(dir / "month.VN1", {.Seed = 31, .Minutes = Days() * 1440});
    path = r.DataPath;
    minutes = r.Minutes;
  }
};
Month& TheMonth() {
  static Month m;
  return m;
}

// Pumps messages at every minute record, as the graph does; the bar has no window to step.
class tBenchPacer : public analysis::tSummaryPacer {
 public:
  bool Poll() override {
    platform::ProcessMessages();
    return StopRequested;
  }
  void Step() override {}
};

// The same span as the graph reads, with the same values decoded.
double BarePassSeconds(int type, int32_t start, int32_t end, int64_t& records) {
  display::SetValsNeededForGraphType(1, type);
  const auto t0 = std::chrono::steady_clock::now();
  GoToTimeInFile(1, start, 0);
  records = 0;
  while (Fs[1].InPlay && Fs[1].NrTime.Mn <= end) {
    ReadNextRecord(1);
    ++records;
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
  display::SetFileValsNeeded(1);
  return seconds;
}

void DielGraph(benchmark::State& st, int type) {
  Month& m = TheMonth();
  if (!OpenFileInSlot(m.path.string(), 1, true) || !Fs[1].Open) {
    st.SkipWithError("the file did not open");
    return;
  }
  Filters.IgnoreFilters = true;  // every record counted, as the bare pass reads them
  const int32_t start = (Fs[1].FirstLoggedMin + 1439) / 1440 * 1440;
  const int32_t days = (Fs[1].LastLoggedMin - start + 1) / 1440;
  const int32_t end = start + days * 1440 - 1;
  int64_t records = 0;
  BarePassSeconds(type, start, end, records);  // warms the page cache
  double bare = 0, diel = 0;
  tBenchPacer pacer;
  for (auto _ : st) {
    bare += BarePassSeconds(type, start, end, records);
    const auto t0 = std::chrono::steady_clock::now();
    const auto counts = analysis::ReadDielCounts(1, type, start, end, pacer);
    benchmark::DoNotOptimize(counts);
    const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
    diel += seconds;
    st.SetIterationTime(seconds);
  }
  const double runs = static_cast<double>(st.iterations());
  st.counters["records/s"] = static_cast<double>(records) * runs / diel;
  st.counters["ReadNextRecord records/s"] = static_cast<double>(records) * runs / bare;
  st.counters["share of ReadNextRecord"] = bare / diel;
  st.counters["days"] = days;
  CloseAllFileSlots();
  Filters.IgnoreFilters = false;
}

void BM_DielClicksVN1(benchmark::State& st) { DielGraph(st, 10); }
BENCHMARK(BM_DielClicksVN1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_DielKhzVN1(benchmark::State& st) { DielGraph(st, 11); }
BENCHMARK(BM_DielKhzVN1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
