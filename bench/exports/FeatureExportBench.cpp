// The VN3 feature export at the Minute and Train levels, every feature ticked, of a synthetic VN3
// file of 30 days into one file, against a bare ReadNextRecord pass over the same file in the same
// run (the file sits in the page cache). VORN_FEATURE_BENCH_DAYS sets another length.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "exports/ThirdPartyFeatureLines.h"
#include "exports/ThirdPartyOutput.h"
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

// Length of the synthetic file in days, 30 unless VORN_FEATURE_BENCH_DAYS gives another count; it
// becomes minutes at 1440 a day.
int64_t Days() {
  return benchenv::EnvCount("VORN_FEATURE_BENCH_DAYS", 30);
}

// The scratch directory also receives features.txt, whose size is read from it after the loop.
struct TrainFile {
  ts::ScratchDir dir;
  ts::DeploymentResult vn3;
};

const TrainFile& TheFile() {
  // Generated once, on the first call, and shared by both the Minute and the Train runs; the fixed
  // seed gives the same file each run.
  static const std::unique_ptr<TrainFile> file = [] {
    auto f = std::make_unique<TrainFile>();
    f->vn3 = ts::GenerateDeployment(f->dir / "bench.VN3",
                                    {.Format = ts::DeploymentFormat::VN3, .Seed = 7, .Minutes = Days() * 1440});
    return f;
  }();
  return *file;
}

// MB/s of reading the file record by record, the best of a few passes.
double BarePassMBs() {
  double best = 0;
  // Three passes, keeping the fastest; MB here is 1e6 bytes, the same unit as the export's
  // counters.
  for (int pass = 0; pass < 3; ++pass) {
    const auto t0 = std::chrono::steady_clock::now();
    files::GoToTimeInFile(1, files::Fs[1].FirstLoggedMin, 0);
    while (files::Fs[1].InPlay) files::ReadNextRecord(1);
    best = std::max(best, static_cast<double>(TheFile().vn3.Bytes) / 1e6 / Seconds(std::chrono::steady_clock::now() - t0));
  }
  return best;
}

void BM_FeatureExport(benchmark::State& st, exports::tFeatureLevelIndex level) {
  platform::HeadlessEnvironment env;
  files::BuildLookupTables();
  files::ResetSharedState();
  files::InitFileSlots();
  // Set before the bare pass and the export, so both run under it.
  files::Filters.IgnoreFilters = true;
  const TrainFile& file = TheFile();
  files::OpenFileInSlot(file.vn3.DataPath.string(), 1, true);
  if (!files::Fs[1].Open) {
    st.SkipWithError("the file did not open");
    return;
  }
  const double bare = BarePassMBs();
  exports::CurrentLevel = exports::FeatureLevels[level];
  exports::SelectedFeatures.clear();
  // Every caption of the level is selected, so every feature of that level is ticked.
  for (const std::string_view c : exports::FeatureCaptions(level)) exports::SelectedFeatures.emplace_back(c);
  exports::BuildColumnList(exports::ColumnList);
  exports::ExportFolder = file.dir.Path().string();
  int64_t bytes = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : st) {
    exports::ExportDestination = "SingleFile";
    if (!exports::OpenExportFile("features.txt")) {
      st.SkipWithError("no output file");
      break;
    }
    exports::ExportOneVN3File(0);
    exports::CloseExportFile();
    // Counts the input file's bytes, not the output's: three iterations over a 100 MB file in 1.5
    // s report 200 MB/s.
    bytes += file.vn3.Bytes;
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
  st.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
  st.counters["bare pass MB/s"] = bare;
  // Export rate over bare rate: 50 MB/s against a 200 MB/s bare pass gives 0.25.
  st.counters["share of bare pass"] = static_cast<double>(bytes) / 1e6 / seconds / bare;
  // Size of features.txt as the loop leaves it.
  st.counters["output MB"] =
      static_cast<double>(std::filesystem::file_size(file.dir / "features.txt")) / 1e6;
  exports::ResetExportOutput();
  files::CloseAllFileSlots();
  files::ResetSharedState();
}
// Two registrations of one function, named by the Minute and Train suffixes.
BENCHMARK_CAPTURE(BM_FeatureExport, Minute, exports::flMinute)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FeatureExport, Train, exports::flTrain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
