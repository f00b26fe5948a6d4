// Reading a 256 MB VN1 file through ReadNextRecord, with no filters and with typical ones,
// against plain block reads of the same file in the same run (the file sits in the page cache).

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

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
  std::vector<int64_t> map;
};

const Deployment& TheFile() {
  static const std::unique_ptr<Deployment> d = [] {
    auto p = std::make_unique<Deployment>();
    p->file = ts::GenerateDeployment(p->dir / "bench.VN1", {.Seed = 11, .TargetBytes = kFileBytes});
    std::ifstream map(p->file.MapPath, std::ios::binary);
    int64_t e;
    while (map.read(reinterpret_cast<char*>(&e), sizeof e)) p->map.push_back(e);
    return p;
  }();
  return *d;
}

// Slot 1 as the opener and the mapper leave it.
void OpenIntoSlot1(const Deployment& d) {
  TFileRec& f = Fs[1];
  f.Infile.close();
  ResetFileSlot(1);
  f.Infile.open(d.file.DataPath, std::ios::in | std::ios::out | std::ios::binary);
  f.Name = d.file.DataPath.string();
  f.FileType = ftVN1;
  f.VORN = true;
  f.RecBytes = 16;
  f.HdrSizeAsBytes = 1024;
  f.Open = f.InPlay = true;
  f.InFileSize = d.file.Bytes;
  f.FBuf.assign(FBufBytes, 0);
  f.FirstLoggedMin = ts::kDefaultStart;
  f.LastLoggedMin = ts::kDefaultStart + static_cast<int32_t>(d.file.Minutes) - 1;
  f.MinStarts = d.map;
  f.MinStarts.push_back(0);
  f.MinStartsWritten = static_cast<int32_t>(d.file.Minutes);
  f.Mapped = true;
  f.YEBset.FPGAcodeVersion = 904;
  f.YEBset.PaDataVersion = 1;
  f.HasExtendedAmps = true;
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
  OpenIntoSlot1(d);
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
  Fs[1].Infile.close();
  ResetFileSlot(1);
  ResetSharedState();
}

void BM_ReadNextRecordNoFilters(benchmark::State& st) { ReadThrough(st, false); }
BENCHMARK(BM_ReadNextRecordNoFilters)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadNextRecordTypicalFilters(benchmark::State& st) { ReadThrough(st, true); }
BENCHMARK(BM_ReadNextRecordTypicalFilters)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
