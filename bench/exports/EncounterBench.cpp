// The encounter export of a synthetic VN1+VN3 pair of 30 days (graphs off), against a bare
// ReadNextRecord pass over both files in the same run (the files sit in the page cache). The export
// reads the train file once and, for each encounter, the minutes of the raw file that it spans.
// VORN_ENCOUNTER_BENCH_DAYS sets another length.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "exports/EncounterExport.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "support/SyntheticDeployment.h"

#include "BenchEnv.h"

namespace {

using benchenv::Seconds;
namespace ts = testsupport;

int64_t Days() {
  return benchenv::EnvCount("VORN_ENCOUNTER_BENCH_DAYS", 30);
}

struct Pair {
  ts::ScratchDir dir;
  ts::DeploymentResult raw, train;
  int64_t Bytes() const { return raw.Bytes + train.Bytes; }
};

const Pair& ThePair() {
  static const std::unique_ptr<Pair> pair = [] {
    auto p = std::make_unique<Pair>();
    const ts::DeploymentSpec spec{.Seed = 5, .Minutes = Days() * 1440};
    ts::DeploymentSpec vn1 = spec, vn3 = spec;
    vn1.Format = ts::DeploymentFormat::VN1;
    vn3.Format = ts::DeploymentFormat::VN3;
    p->raw = ts::GenerateDeployment(p->dir / "bench.VN1", vn1);
    p->train = ts::GenerateDeployment(p->dir / "bench.VN3", vn3);
    return p;
  }();
  return *pair;
}

// MB/s of reading both files record by record, the best of a few passes.
double BarePassMBs() {
  double best = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int FN : {1, 2}) {
      files::GoToTimeInFile(FN, files::Fs[FN].FirstLoggedMin, 0);
      while (files::Fs[FN].InPlay) files::ReadNextRecord(FN);
    }
    best = std::max(best, static_cast<double>(ThePair().Bytes()) / 1e6 /
                              Seconds(std::chrono::steady_clock::now() - t0));
  }
  return best;
}

void BM_EncounterExportOfAVornPair(benchmark::State& st) {
  platform::HeadlessEnvironment env;
  files::BuildLookupTables();
  files::ResetSharedState();
  files::InitFileSlots();
  const Pair& pair = ThePair();
  files::OpenFileInSlot(pair.raw.DataPath.string(), 1, true);
  files::OpenFileInSlot(pair.train.DataPath.string(), 2, true);
  if (!files::Fs[1].Open || !files::Fs[2].Open) {
    st.SkipWithError("the pair did not open");
    return;
  }
  const double bare = BarePassMBs();
  int64_t rows = 0, bytes = 0;
  const exports::tEncounterSink sink{[&rows](const std::string&) { ++rows; }, [](const std::string&) {}};
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : st) {
    exports::RunEncounterExport(exports::TEncounterRunKind::Vorn, files::Fs[2].FirstLoggedMin,
                                files::Fs[2].LastLoggedMin, sink);
    bytes += pair.Bytes();
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
  if (rows == 0) st.SkipWithError("no encounter was found");
  st.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
  st.counters["bare pass MB/s"] = bare;
  st.counters["share of bare pass"] = static_cast<double>(bytes) / 1e6 / seconds / bare;
  st.counters["encounters"] = static_cast<double>(rows) / static_cast<double>(st.iterations());
  files::CloseAllFileSlots();
  files::ResetSharedState();
}
BENCHMARK(BM_EncounterExportOfAVornPair)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
