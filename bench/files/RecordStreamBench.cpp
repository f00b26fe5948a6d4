// Reading a 256 MB VN1 file through ReadNextRecord, with no filters and with typical ones,
// against plain block reads of the same file in the same run (the file sits in the page cache).

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "support/SyntheticDeployment.h"

namespace {

using namespace files;
namespace ts = testsupport;

constexpr int64_t kFileBytes = 256LL << 20;

struct Deployment {
  ts::ScratchDir dir;
  ts::DeploymentResult file;
};

const Deployment& TheFile() {
  static const std::unique_ptr<Deployment> d = [] {
    auto p = std::make_unique<Deployment>();
    p->file = ts::GenerateDeployment(p->dir / "bench.VN1", {.Seed = 11, .TargetBytes = kFileBytes});
    return p;
  }();
  return *d;
}

void BM_PlainRead(benchmark::State& st) {
  const Deployment& d = TheFile();
  std::vector<char> buf(FBufBytes);
  int64_t bytes = 0;
  for (auto _ : st) {
    std::ifstream in(d.file.DataPath, std::ios::binary);
    while (in.read(buf.data(), FBufBytes) || in.gcount() > 0) {
      bytes += in.gcount();
      benchmark::DoNotOptimize(buf.data());
    }
  }
  st.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadThrough(benchmark::State& st, bool typicalFilters) {
  const Deployment& d = TheFile();
  BuildLookupTables();
  ResetSharedState();
  if (typicalFilters) {
    Filters.MinKHz = 100;
    Filters.MaxKHz = 160;
    Filters.MinNcyc = 5;
    Filters.MinAmplitude = 10;
    Filters.MaxAngleForMinuteChk = true;
    Filters.MaxMinuteAngle = 90;
  }
  InitFileSlots();
  OpenFileInSlot(d.file.DataPath.string(), 1, false);
  if (!Fs[1].Open) {
    st.SkipWithError("the file did not open");
    return;
  }
  int64_t returned = 0, bytes = 0;
  for (auto _ : st) {
    GoToTimeInFile(1, ts::kDefaultStart, 0);
    while (Fs[1].InPlay) {
      ReadNextRecord(1);
      ++returned;
    }
    bytes += d.file.Bytes;
  }
  st.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
  st.counters["records/s"] = benchmark::Counter(static_cast<double>(bytes) / 16, benchmark::Counter::kIsRate);
  st.counters["returned/s"] = benchmark::Counter(static_cast<double>(returned), benchmark::Counter::kIsRate);
  CloseFileSlot(1);
  ResetSharedState();
}

void BM_ReadNextRecordNoFilters(benchmark::State& st) { ReadThrough(st, false); }
BENCHMARK(BM_ReadNextRecordNoFilters)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadNextRecordTypicalFilters(benchmark::State& st) { ReadThrough(st, true); }
BENCHMARK(BM_ReadNextRecordTypicalFilters)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
