// The landmark search of a year of a synthetic VN3 file with its marks written into the file, as
// the batch runs it on each file. Beside it, in the same run and over the same file (it sits in
// the page cache): a bare ReadNextRecord pass from the first minute to the end, and plain block
// reads. VORN_LANDMARK_BENCH_DAYS sets another length.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "analysis/LandmarkBatch.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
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

int64_t Days() {
  return benchenv::EnvCount("VORN_LANDMARK_BENCH_DAYS", 365);
}

struct Year {
  platform::HeadlessEnvironment env;
  ts::ScratchDir dir;
  std::filesystem::path path;
  int64_t bytes = 0;
  Year() {
    BuildLookupTables();
    const auto r = ts::GenerateDeployment(dir / "year.VN3",
                                          {.Format = ts::DeploymentFormat::VN3, .Seed = 41, .Minutes = Days() * 1440});
    path = r.DataPath;
    bytes = r.Bytes;
  }
};
Year& TheYear() {
  static Year y;
  return y;
}

// Seconds of a bare pass over the records the search reads, and how many it read.
double BarePassSeconds(int64_t& records) {
  const auto t0 = std::chrono::steady_clock::now();
  GoToTimeInFile(1, 0, 0);
  records = 0;
  while (Fs[1].InPlay) {
    ReadNextRecord(1);
    ++records;
  }
  return Seconds(std::chrono::steady_clock::now() - t0);
}

// Each iteration times a bare pass and then the search with its marks, so that both meet the same
// load.
void BM_LandmarkSearchVN3(benchmark::State& st) {
  Year& y = TheYear();
  if (!OpenFileInSlot(y.path.string(), 1, false) || !Fs[1].Open) {
    st.SkipWithError("the file did not open");
    return;
  }
  MapVNFile(1, false);
  RangeEndMin = Fs[1].LastLoggedMin;
  const double plainMBs = benchread::PlainReadMBs(y.path);
  int64_t records = 0;
  BarePassSeconds(records);  // warms the page cache
  double bare = 0, search = 0;
  for (auto _ : st) {
    bare += BarePassSeconds(records);
    const auto t0 = std::chrono::steady_clock::now();
    if (!analysis::FindLandmarkSequencesVN3(1)) {
      st.SkipWithError("the marks were not written");
      break;
    }
    const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
    search += seconds;
    st.SetIterationTime(seconds);
  }
  const double runs = static_cast<double>(st.iterations());
  const double mb = static_cast<double>(y.bytes) / 1e6;
  if (search > 0 && bare > 0) {
    st.counters["records/s"] = static_cast<double>(records) * runs / search;
    st.counters["ReadNextRecord records/s"] = static_cast<double>(records) * runs / bare;
    st.counters["MB/s"] = mb * runs / search;
    st.counters["plain MB/s"] = plainMBs;
    st.counters["share of ReadNextRecord"] = bare / search;
  }
  CloseAllFileSlots();
}
BENCHMARK(BM_LandmarkSearchVN3)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
