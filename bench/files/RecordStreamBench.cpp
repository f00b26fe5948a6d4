// Reading a 256 MB VN1 file through ReadNextRecord, with no filters and with typical ones, and an
// LK1 file of the same size with no filters, beside plain block reads of the same file and the
// floor loop (block reads of whole records, and each record's kind and, for a click, its tick:
// what any reader pays), all in the same run (the file sits in the page cache).
// VORN_STREAM_BENCH_MB sets another size.
//
// Where the time goes. Instructions per record, counted by callgrind inside ReadNextRecord on an
// 8 MB file (VN1: 498,000 clicks, 23,000 wave records, 3,500 minute records; LK1: 833,000 clicks):
//   VORN_STREAM_BENCH_MB=8 valgrind --tool=callgrind --toggle-collect='files::ReadNextRecord(int)'
//     files_stream_bench --benchmark_filter=NoFilters --benchmark_min_time=0
// (with --dump-instr=yes, an instruction's count tells which records pay for it):
//
//                                              plain reader   now
//   VN1, no filters, per record                        501    379
//     a read: call, settings, filter setup             211     96
//     a click kept: its values, the filter tests,      306    172
//       its kind, tick and sea-sonar find, the
//       fields (now from tables, written by groups)
//     + its bandwidth (79% of clicks)               (in 306)   81
//     + NBHF index with its bandwidth (21%)         (in 306)  149
//     a wave record, a minute record             150, 340    the same
//   VN1, typical filters, per record                   310    165 (19% of clicks kept; a
//                                                                  dropped click ~60)
//   LK1, no filters, per record                        276    179 (a read 76, a click 90)
//
// On this machine the time follows the instruction count at 13 to 15 instructions a nanosecond,
// plus branch misses where the data decide (the NBHF band, sea-sonar finds). Timings, best of five
// repetitions on 64 MB, the plain reader and now run by turns on a machine shared with other
// builds: VN1 no filters 33 -> 27 ns a record, typical filters 28 -> 16.6 ns, LK1 21 -> 13.4 ns;
// the floor loop 2.8 ns (VN1) and 1.9 ns (LK1), of which plain reading (9 to 10 GB/s) is 1.6 and
// 1.0. A reader that did nothing per read but step to the next click and set its kind, tick and
// cycles took 5.1 ns. 10 ns a record would leave about 130 instructions for a click kept with all
// its fields; writing them, its bandwidth (two rounded divisions) and the filter tests alone take
// more than twice that.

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

#include "BenchEnv.h"

namespace {

using namespace files;
using benchenv::Seconds;
namespace ts = testsupport;

int64_t FileBytes() {
  return benchenv::EnvCount("VORN_STREAM_BENCH_MB", 256) << 20;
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

// Where the records of a file lie and where each keeps its kind: what the floor loop needs of the
// header, as the opener found it.
struct RecordLayout {
  int32_t headerBytes = 0;
  int32_t recBytes = 0;
  bool vn = true;
};

RecordLayout LayoutOf(const Deployment& d) {
  InitFileSlots();
  OpenFileInSlot(d.file.DataPath.string(), 1, true);
  const TFileRec& f = Fs[1];
  const RecordLayout layout{f.HdrSizeAsBytes, f.RecBytes, static_cast<bool>(f.VORN)};
  CloseFileSlot(1);
  return layout;
}

// The floor of any reader: block reads of whole records as the stream does them, and for each
// record its kind and, for a click, its tick. Returns the records seen.
int64_t FloorOnce(const Deployment& d, const RecordLayout& l, int64_t& checksum) {
  static std::vector<uint8_t> buf(FBufBytes);
  const int32_t block = l.vn ? FBufBytes : FBufBytes / l.recBytes * l.recBytes;
  const int32_t kindAt = l.vn ? 0 : l.recBytes - 1;
  const int32_t clickBelow = l.vn ? 184 : 251;
  std::ifstream in(d.file.DataPath, std::ios::binary);
  in.seekg(l.headerBytes);
  int64_t records = 0, ticks = 0, minutes = 0;
  while (in.read(reinterpret_cast<char*>(buf.data()), block) || in.gcount() > 0) {
    const int32_t n = static_cast<int32_t>(in.gcount()) / l.recBytes * l.recBytes;
    for (int32_t p = 0; p < n; p += l.recBytes) {
      const uint8_t* r = &buf[static_cast<size_t>(p)];
      const uint8_t kind = r[kindAt];
      if (kind < clickBelow)
        ticks += r[0] << 16 | r[1] << 8 | r[2];
      else if (kind == 254)
        ++minutes;
    }
    records += n / l.recBytes;
  }
  checksum = ticks + minutes;
  return records;
}

// ns per record of the floor loop, the best of a few passes.
double FloorNsPerRecord(const Deployment& d, const RecordLayout& l) {
  double best = 1e30;
  for (int pass = 0; pass < 3; ++pass) {
    int64_t checksum = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const int64_t records = FloorOnce(d, l, checksum);
    benchmark::DoNotOptimize(checksum);
    best = std::min(best, Seconds(std::chrono::steady_clock::now() - t0) * 1e9 / static_cast<double>(records));
  }
  return best;
}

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

void Floor(benchmark::State& st, ts::DeploymentFormat format) {
  const Deployment& d = TheFile(format);
  const RecordLayout layout = LayoutOf(d);
  int64_t records = 0, checksum = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : st) {
    records += FloorOnce(d, layout, checksum);
    benchmark::DoNotOptimize(checksum);
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
  st.counters["ns/record"] = seconds * 1e9 / static_cast<double>(records);
  st.counters["MB/s"] = benchmark::Counter(static_cast<double>(records) * layout.recBytes / 1e6,
                                           benchmark::Counter::kIsRate);
}

void BM_FloorVN1(benchmark::State& st) { Floor(st, ts::DeploymentFormat::VN1); }
BENCHMARK(BM_FloorVN1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloorLK1(benchmark::State& st) { Floor(st, ts::DeploymentFormat::LK1); }
BENCHMARK(BM_FloorLK1)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadThrough(benchmark::State& st, bool typicalFilters,
                 ts::DeploymentFormat format = ts::DeploymentFormat::VN1) {
  const Deployment& d = TheFile(format);
  BuildLookupTables();
  const RecordLayout layout = LayoutOf(d);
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
  const double floorNs = FloorNsPerRecord(d, layout);
  const int64_t fileRecords = (d.file.Bytes - layout.headerBytes) / layout.recBytes;
  int64_t returned = 0, records = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : st) {
    GoToTimeInFile(1, ts::kDefaultStart, 0);
    while (Fs[1].InPlay) {
      ReadNextRecord(1);
      ++returned;
    }
    records += fileRecords;
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
  const double bytes = static_cast<double>(records) * layout.recBytes;
  st.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
  st.counters["records/s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
  st.counters["returned/s"] = benchmark::Counter(static_cast<double>(returned), benchmark::Counter::kIsRate);
  st.counters["ns/record"] = seconds * 1e9 / static_cast<double>(records);
  st.counters["floor ns/record"] = floorNs;
  st.counters["plain MB/s"] = plainMBs;
  st.counters["share of plain"] = bytes / 1e6 / seconds / plainMBs;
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
