// The minute modal-ICI export, the rate-by-slope tabulation of one file, the period export and the
// third party feature engine (encounter chunks with their trains; every minute with its trains) over
// a 256 MB synthetic VN3 file, against a bare ReadNextRecord pass over the same file in the same run
// (the file sits in the page cache). The first two seek minute by minute and read only the minutes
// with enough records; the period export reads every record into a text file beside the data; the
// engine reads the file once for its encounters, then each minute or chunk twice.
// VORN_EXPORTS_BENCH_MB sets another size.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "analysis/RateBySlope.h"
#include "exports/ExportOptions.h"
#include "exports/ExportOutput.h"
#include "exports/MinuteICImodes.h"
#include "exports/ThirdPartyFeatures.h"
#include "exports/PeriodExport.h"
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

const Deployment& TheFile() {
  static const std::unique_ptr<Deployment> vn3 = [] {
    auto p = std::make_unique<Deployment>();
    p->file = ts::GenerateDeployment(
        p->dir / "bench.VN3", {.Format = ts::DeploymentFormat::VN3, .Seed = 11, .TargetBytes = FileBytes()});
    return p;
  }();
  return *vn3;
}

bool OpenTheFile(benchmark::State& st) {
  files::BuildLookupTables();
  files::ResetSharedState();
  files::InitFileSlots();
  files::OpenFileInSlot(TheFile().file.DataPath.string(), 1, false);
  if (!files::Fs[1].Open) st.SkipWithError("the file did not open");
  return files::Fs[1].Open;
}

// MB/s of reading the whole file record by record, the best of a few passes.
double BarePassMBs() {
  double best = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const auto t0 = std::chrono::steady_clock::now();
    files::GoToTimeInFile(1, files::Fs[1].FirstLoggedMin, 0);
    while (files::Fs[1].InPlay) files::ReadNextRecord(1);
    best = std::max(best, static_cast<double>(TheFile().file.Bytes) / 1e6 /
                              Seconds(std::chrono::steady_clock::now() - t0));
  }
  return best;
}

// Runs the job over the whole file per iteration and reports its MB/s beside the bare pass.
void Measure(benchmark::State& st, const std::function<void()>& job) {
  platform::HeadlessEnvironment env;
  if (!OpenTheFile(st)) return;
  const double bare = BarePassMBs();
  int64_t bytes = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : st) {
    job();
    bytes += TheFile().file.Bytes;
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
  st.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
  st.counters["bare pass MB/s"] = bare;
  st.counters["share of bare pass"] = static_cast<double>(bytes) / 1e6 / seconds / bare;
  files::CloseFileSlot(1);
  files::ResetSharedState();
}

void BM_ExportMinuteICIModes(benchmark::State& st) { Measure(st, [] { exports::ExportMinuteICIModes(1); }); }
BENCHMARK(BM_ExportMinuteICIModes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TabulateRateBySlopeForFile(benchmark::State& st) {
  Measure(st, [] {
    files::GoToTimeInFile(1, files::Fs[1].FirstLoggedMin, 0);
    analysis::TabulateRateBySlopeForFile(0);
  });
}
BENCHMARK(BM_TabulateRateBySlopeForFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole file into a new text file per iteration (closed, so that its rows are on the disk).
void PeriodExport(benchmark::State& st, int group, int period) {
  Measure(st, [&] {
    exports::ExportDataGroup = group;
    exports::ExportPeriod = period;
    exports::ExportToTextFile = true;
    exports::ExportHeaderWritten = false;
    if (exports::ExportDataFromSlot(1, 1, "File") != exports::tExportResult::Done) st.SkipWithError("export failed");
    if (!exports::ExportOutput.Close()) st.SkipWithError("output not written");
  });
}

void BM_PeriodExportDPMper10Mins(benchmark::State& st) { PeriodExport(st, exports::egDPM, exports::ep10Mins); }
BENCHMARK(BM_PeriodExportDPMper10Mins)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeriodExportDetectionsPerMinute(benchmark::State& st) {
  PeriodExport(st, exports::egDetectionsAndEnvironment, exports::ep1Min);
}
BENCHMARK(BM_PeriodExportDetectionsPerMinute)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Encounter level's work: encounters and chunks, then each chunk's trains added up.
void BM_ThirdPartyEncounterChunks(benchmark::State& st) {
  Measure(st, [] {
    exports::BuildEncounters();
    for (int32_t i = 0; i < static_cast<int32_t>(exports::EncRecs.size()); ++i) {
      const exports::CommonFtrs& c = exports::EncRecs[static_cast<size_t>(i)].Common;
      exports::LoadTrainsOfMinutes(c.FirstM, c.LastM);
      exports::ComputeTrainListFeatures();
      for (int32_t j = 0; j < static_cast<int32_t>(exports::TrnList.size()); ++j) exports::AddTrainToEncounter(i, j);
      exports::FinishEncounterFeatures(i);
    }
    benchmark::DoNotOptimize(exports::EncRecs.data());
  });
}
BENCHMARK(BM_ThirdPartyEncounterChunks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Minute level's work: every logged minute with its trains.
void BM_ThirdPartyMinutes(benchmark::State& st) {
  Measure(st, [] {
    const files::TFileRec& f = files::Fs[1];
    for (int32_t i = 0; i < f.LastLoggedMin - f.FirstLoggedMin; ++i) {
      exports::LoadTrainsOfMinutes(f.FirstLoggedMin + i, f.FirstLoggedMin + i);
      exports::ComputeTrainListFeatures();
      exports::ComputeMinuteFeatures(i);
    }
    benchmark::DoNotOptimize(exports::CurMinRec.MinN);
  });
}
BENCHMARK(BM_ThirdPartyMinutes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
