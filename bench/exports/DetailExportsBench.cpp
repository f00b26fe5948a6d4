// The click details export (every minute taken) over a 256 MB synthetic VN3 file and the fish-tag
// search over a 256 MB synthetic VN1 file, each against a bare ReadNextRecord pass over the same
// file in the same run (the file sits in the page cache). VORN_EXPORTS_BENCH_MB sets another size.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "exports/ClickDetails.h"
#include "exports/DetailExportsPage.h"
#include "exports/FishTags.h"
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

int64_t FileBytes() {
  return benchenv::EnvCount("VORN_EXPORTS_BENCH_MB", 256) << 20;
}

struct Deployment {
  ts::ScratchDir dir;
  ts::DeploymentResult file;
};

const Deployment& FileOf(ts::DeploymentFormat format) {
  static std::unique_ptr<Deployment> made[3];
  auto& d = made[static_cast<int>(format)];
  if (!d) {
    d = std::make_unique<Deployment>();
    const char* name = format == ts::DeploymentFormat::VN3 ? "bench.VN3" : "bench.VN1";
    d->file = ts::GenerateDeployment(d->dir / name, {.Format = format, .Seed = 13, .TargetBytes = FileBytes()});
  }
  return *d;
}

bool OpenInSlot1(benchmark::State& st, const Deployment& d) {
  files::BuildLookupTables();
  files::ResetSharedState();
  files::InitFileSlots();
  files::OpenFileInSlot(d.file.DataPath.string(), 1, true);
  if (!files::Fs[1].Open) st.SkipWithError("the file did not open");
  return files::Fs[1].Open;
}

// MB/s of reading the whole file record by record, the best of a few passes.
double BarePassMBs(const Deployment& d) {
  double best = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const auto t0 = std::chrono::steady_clock::now();
    files::GoToTimeInFile(1, files::Fs[1].FirstLoggedMin, 0);
    while (files::Fs[1].InPlay) files::ReadNextRecord(1);
    best = std::max(best, static_cast<double>(d.file.Bytes) / 1e6 / Seconds(std::chrono::steady_clock::now() - t0));
  }
  return best;
}

void Measure(benchmark::State& st, ts::DeploymentFormat format, const std::function<bool(const Deployment&)>& job) {
  platform::HeadlessEnvironment env;
  const Deployment& d = FileOf(format);
  if (!OpenInSlot1(st, d)) return;
  const double bare = BarePassMBs(d);
  int64_t bytes = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : st) {
    if (!job(d)) st.SkipWithError("the job failed");
    bytes += d.file.Bytes;
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
  st.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
  st.counters["bare pass MB/s"] = bare;
  st.counters["share of bare pass"] = static_cast<double>(bytes) / 1e6 / seconds / bare;
  files::CloseAllFileSlots();
  files::ResetSharedState();
}

// Every click of the file into a text file beside it, replaced per iteration.
void BM_ClickDetailsEveryMinute(benchmark::State& st) {
  Measure(st, ts::DeploymentFormat::VN3,
          [](const Deployment& d) { return exports::ExportClickDetails({d.file.DataPath.string()}).Result == exports::tExportResult::Done;
          });
}
BENCHMARK(BM_ClickDetailsEveryMinute)->Unit(benchmark::kMillisecond)->UseRealTime();

// The designed protocol over every click of the file (no click filters).
void BM_FishTagSearch(benchmark::State& st) {
  const std::vector<std::string> lines(std::begin(exports::kDesignedTagProtocol), std::end(exports::kDesignedTagProtocol));
  const exports::tTagProtocol p = exports::ReadTagProtocols(lines).Blocks.at(0);
  Measure(st, ts::DeploymentFormat::VN1, [&](const Deployment&) {
    int good = 0, all = 0;
    files::GoToTimeInFile(1, files::Fs[1].FirstLoggedMin, 0);
    exports::SearchFileForTags(p, exports::TagIntervalColumns({p}), 1, 1, good, all);
    benchmark::DoNotOptimize(all);
    files::ClipList.Clear();
    return true;
  });
}
BENCHMARK(BM_FishTagSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
