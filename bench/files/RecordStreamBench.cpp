// Reading a 256 MB VN1 file through ReadNextRecord, with no filters and with typical ones, and an
// LK1 file of the same size with no filters, against plain block reads of the same file in the
// same run (the file sits in the page cache).
// VORN_STREAM_BENCH_MB sets another size. Instructions per record come from callgrind on a small
// file, counted inside ReadNextRecord only and divided by the file's bytes / 16, e.g. with
// VORN_STREAM_BENCH_MB=8 valgrind --tool=callgrind --toggle-collect='files::ReadNextRecord(int)'
// files_stream_bench --benchmark_filter=NoFilters --benchmark_min_time=0

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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

int64_t FileBytes() {
  const char* mb = std::getenv("VORN_STREAM_BENCH_MB");
  const int64_t n = mb ? std::atoll(mb) : 0;
  return (n > 0 ? n : 256) << 20;
}

struct Deployment {
  ts::ScratchDir dir;
  ts::DeploymentResult file;
};

std::unique_ptr<Deployment> Generate(ts::DeploymentFormat format, const char* name) {
  auto p = std::make_unique<Deployment>();
  p->file = ts::GenerateDeployment(p->dir / name, {.Format = format, .Seed = 11, .TargetBytes = FileBytes()});
  return p;
}

const Deployment& TheFile(ts::DeploymentFormat format = ts::DeploymentFormat::VN1) {
  if (format == ts::DeploymentFormat::LK1) {
    static const std::unique_ptr<Deployment> lk1 = Generate(format, "bench.LK1");
    return *lk1;
  }
  static const std::unique_ptr<Deployment> vn1 = Generate(format, "bench.VN1");
  return *vn1;
}

int64_t PlainReadOnce(const Deployment& d) {
  static std::vector<char> buf(FBufBytes);
  int64_t bytes = 0;
  std::ifstream in(d.file.DataPath, std::ios::binary);
  while (in.read(buf.data(), FBufBytes) || in.gcount() > 0) {
    bytes += in.gcount();
    benchmark::DoNotOptimize(buf.data());
  }
  return bytes;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// MB/s of plain reading, the best of a few passes, for the stream's share of it.
double PlainReadMBs(const Deployment& d) {
  double best = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const auto t0 = std::chrono::steady_clock::now();
    const int64_t bytes = PlainReadOnce(d);
    best = std::max(best, static_cast<double>(bytes) / 1e6 / Seconds(std::chrono::steady_clock::now() - t0));
  }
  return best;
}

void BM_PlainRead(benchmark::State& st) {
  const Deployment& d = TheFile();
  int64_t bytes = 0;
  for (auto _ : st) bytes += PlainReadOnce(d);
  st.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadThrough(benchmark::State& st, bool typicalFilters,
                 ts::DeploymentFormat format = ts::DeploymentFormat::VN1) {
  const Deployment& d = TheFile(format);
  const double recordBytes = format == ts::DeploymentFormat::LK1 ? 10 : 16;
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
  const double plainMBs = PlainReadMBs(d);
  int64_t returned = 0, bytes = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : st) {
    GoToTimeInFile(1, ts::kDefaultStart, 0);
    while (Fs[1].InPlay) {
      ReadNextRecord(1);
      ++returned;
    }
    bytes += d.file.Bytes;
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
  st.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
  st.counters["records/s"] = benchmark::Counter(static_cast<double>(bytes) / recordBytes, benchmark::Counter::kIsRate);
  st.counters["returned/s"] = benchmark::Counter(static_cast<double>(returned), benchmark::Counter::kIsRate);
  st.counters["ns/record"] = seconds * 1e9 / (static_cast<double>(bytes) / recordBytes);
  st.counters["plain MB/s"] = plainMBs;
  st.counters["share of plain"] = static_cast<double>(bytes) / 1e6 / seconds / plainMBs;
  CloseFileSlot(1);
  ResetSharedState();
}

void BM_ReadNextRecordNoFilters(benchmark::State& st) { ReadThrough(st, false); }
BENCHMARK(BM_ReadNextRecordNoFilters)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadNextRecordTypicalFilters(benchmark::State& st) { ReadThrough(st, true); }
BENCHMARK(BM_ReadNextRecordTypicalFilters)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadNextRecordLK1NoFilters(benchmark::State& st) { ReadThrough(st, false, ts::DeploymentFormat::LK1); }
BENCHMARK(BM_ReadNextRecordLK1NoFilters)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
