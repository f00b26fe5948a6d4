// File statistics as "Analyze" runs them on a headless main window: RecalcVNFileSummary over a
// 256 MB synthetic VN1 file, and over the VN3 file the classifier makes of a 64 MB one. Beside
// each, in the same run and over the same file (it sits in the page cache): a bare ReadNextRecord
// pass with the same values decoded before each run, and plain block reads.
// VORN_ANALYSIS_BENCH_MB and VORN_ANALYSIS_BENCH_VN3_MB set other sizes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "analysis/FileStatisticsPage.h"
#include "classifier/ClassifierHooks.h"
#include "classifier/ClassifierRun.h"
#include "classifier/Records.h"
#include "display/Registry.h"
#include "display/Startup.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/MinuteMaps.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "support/SyntheticDeployment.h"

#include "BenchEnv.h"
#include "BenchRead.h"

namespace {

using namespace files;
using benchenv::Seconds;
namespace ts = testsupport;

int64_t MegaBytes(const char* variable, int64_t otherwise) {
  return benchenv::EnvCount(variable, otherwise);
}

// The main window with the Analysis page, made once.
struct Window {
  platform::HeadlessEnvironment env;
  std::unique_ptr<display::TF> tf;
  Window() {
    display::ResetMainWindowRegistry();
    classifier::RegisterClassifierHooks();
    analysis::RegisterFileStatisticsPage();
    tf = display::CreateMainForm({});
    platform::app().SetMainForm(tf.get());
  }
};
Window& TheWindow() {
  static Window w;
  return w;
}

struct DataFile {
  ts::ScratchDir dir;
  std::filesystem::path path;
  int64_t bytes = 0;
};

const DataFile& Vn1() {
  static const std::unique_ptr<DataFile> d = [] {
    auto p = std::make_unique<DataFile>();
    const auto r = ts::GenerateDeployment(p->dir / "bench.VN1",
                                          {.Seed = 21, .TargetBytes = MegaBytes("VORN_ANALYSIS_BENCH_MB", 256) << 20});
    p->path = r.DataPath;
    p->bytes = r.Bytes;
    return p;
  }();
  return *d;
}

// The classifier's VN3 file of a synthetic VN1, made as the batch run makes it.
const DataFile& Vn3() {
  static const std::unique_ptr<DataFile> d = [] {
    auto p = std::make_unique<DataFile>();
    TheWindow();
    const auto r = ts::GenerateDeployment(
        p->dir / "trains.VN1", {.Seed = 22, .TargetBytes = MegaBytes("VORN_ANALYSIS_BENCH_VN3_MB", 64) << 20});
    classifier::Settings = classifier::tClassifierSettings{};
    classifier::BeginClassifierRun();
    OpenFileInSlot(r.DataPath.string(), 1, false);
    MapVNFile(1, true);
    // The VN3 file takes the VN1 file's name.
    if (classifier::RunTrainClassifierOnFile()) p->path = std::filesystem::path(r.DataPath).replace_extension(".VN3");
    CloseAllFileSlots();
    classifier::FreeClassifierArrays();
    if (!std::filesystem::exists(p->path)) p->path.clear();
    if (!p->path.empty()) p->bytes = static_cast<int64_t>(std::filesystem::file_size(p->path));
    return p;
  }();
  return *d;
}

// Seconds of a bare ReadNextRecord pass over slot 1 as the analysis reads it (no NBHF index), and
// the records it read.
double BarePassSeconds(int64_t& records) {
  Fs[1].NBHFiValsNeeded = false;
  const auto t0 = std::chrono::steady_clock::now();
  GoToTimeInFile(1, RangeStartMin, 0);
  records = 0;
  while (Fs[1].InPlay) {
    ReadNextRecord(1);
    ++records;
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
  Fs[1].NBHFiValsNeeded = true;
  return seconds;
}

// Each iteration times a bare pass and then the analysis, so that both meet the same load.
void RecalcVN(benchmark::State& st, const DataFile& d) {
  if (d.path.empty()) {
    st.SkipWithError("no data file");
    return;
  }
  TheWindow();
  if (!OpenFileInSlot(d.path.string(), 1, true) || !Fs[1].Open) {
    st.SkipWithError("the file did not open");
    return;
  }
  Filters.IgnoreFilters = true;  // every record counted, as the bare pass reads them
  const double plainMBs = benchread::PlainReadMBs(d.path);
  int64_t records = 0;
  BarePassSeconds(records);  // warms the page cache
  double bare = 0, recalc = 0;
  for (auto _ : st) {
    bare += BarePassSeconds(records);
    const auto t0 = std::chrono::steady_clock::now();
    Fs[1].NBHFiValsNeeded = false;
    analysis::RecalcVNFileSummary(1);
    Fs[1].NBHFiValsNeeded = true;
    const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
    recalc += seconds;
    st.SetIterationTime(seconds);
  }
  const double runs = static_cast<double>(st.iterations());
  const double mb = static_cast<double>(d.bytes) / 1e6;
  st.counters["MB/s"] = mb * runs / recalc;
  st.counters["records/s"] = static_cast<double>(records) * runs / recalc;
  st.counters["ReadNextRecord MB/s"] = mb * runs / bare;
  st.counters["plain MB/s"] = plainMBs;
  st.counters["share of ReadNextRecord"] = bare / recalc;
  CloseAllFileSlots();
  Filters.IgnoreFilters = false;
}

void BM_RecalcVNFileSummaryVN1(benchmark::State& st) { RecalcVN(st, Vn1()); }
BENCHMARK(BM_RecalcVNFileSummaryVN1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_RecalcVNFileSummaryVN3(benchmark::State& st) { RecalcVN(st, Vn3()); }
BENCHMARK(BM_RecalcVNFileSummaryVN3)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
