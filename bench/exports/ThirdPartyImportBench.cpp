// Writing third party classes for 10,000 listed trains into a 30-day synthetic VN3 file (one pass
// through a file slot gathering the changed bytes, then a checked copy beside the file that
// replaces it), against plainly copying the same file in the same run. Both bytes_per_second
// figures count the bytes of the file. VORN_IMPORT_BENCH_DAYS sets another length.
//
// Reading a class list of 100,000 lines, each naming another file (a list whose first column is a
// unique id), against plainly reading the same file into memory; both figures count its bytes.
// VORN_IMPORT_BENCH_LINES sets another length.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "BenchCopy.h"
#include "exports/ThirdPartyClassList.h"
#include "exports/ThirdPartyClassWrite.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "platform/TextCodec.h"
#include "support/SyntheticDeployment.h"

#include "BenchEnv.h"

namespace {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr size_t kListedTrains = 10'000;

int64_t Days() {
  return benchenv::EnvCount("VORN_IMPORT_BENCH_DAYS", 30);
}

struct tSource {
  ts::ScratchDir dir;
  ts::DeploymentResult file;
  exports::FileRec list;  // the listed trains, spread over the whole file
};

void OpenInSlot1(const fs::path& path) {
  files::BuildLookupTables();
  files::ResetSharedState();
  files::InitFileSlots();
  files::OpenFileInSlot(path.string(), 1, true);
}

// The first click of every train of the file, then every n-th of them as a listed train.
void ListTrains(tSource& s) {
  OpenInSlot1(s.file.DataPath);
  files::TFileRec& f = files::Fs[1];
  std::vector<exports::FileRec::TrnRec> starts;
  std::map<int32_t, bool> seenThisMinute;
  int32_t minute = -1;
  files::Filters.IgnoreFilters = true;
  files::GoToTimeInFile(1, f.FirstLoggedMin, 0);
  while (f.InPlay) {
    if (f.NRtypeN < 184 && f.NrClk.TrnIDn > 0) {
      if (f.NrTime.Mn != minute) seenThisMinute.clear();
      minute = f.NrTime.Mn;
      if (!seenThisMinute[f.NrClk.TrnIDn])
        starts.push_back({.Min = minute, .Start5us = f.NrTime.FiveMuSec, .SpClass = "A", .SpByte = 0, .Conf = ""});
      seenThisMinute[f.NrClk.TrnIDn] = true;
    }
    files::ReadNextRecord(1);
  }
  files::Filters.IgnoreFilters = false;
  files::CloseAllFileSlots();
  const size_t step = std::max<size_t>(1, starts.size() / kListedTrains);
  for (size_t i = 0; i < starts.size() && s.list.Trns.size() < kListedTrains; i += step) {
    exports::FileRec::TrnRec t = starts[i];
    t.SpByte = 246 + static_cast<int32_t>(i % 3);
    s.list.Trns.push_back(t);
  }
}

const tSource& Source() {
  static const std::unique_ptr<tSource> s = [] {
    platform::HeadlessEnvironment env;
    auto out = std::make_unique<tSource>();
    out->file = ts::GenerateDeployment(out->dir / "bench.VN3",
                                       {.Format = ts::DeploymentFormat::VN3, .Seed = 17, .Minutes = Days() * 1440});
    ListTrains(*out);
    return out;
  }();
  return *s;
}

void PlainCopy(benchmark::State& state) {
  const tSource& s = Source();
  const fs::path out = s.dir / "copy.VN3";
  for (auto _ : state) benchmark::DoNotOptimize(benchcopy::PlainCopyInto(out, {s.file.DataPath}));
  state.SetBytesProcessed(state.iterations() * s.file.Bytes);
  fs::remove(out);
}

void WriteClassesIntoTrains(benchmark::State& state) {
  const tSource& s = Source();
  platform::HeadlessEnvironment env;
  const fs::path work = s.dir / "work.VN3";
  const std::vector<exports::tImportClass> classes = {{"Alpha", 246}, {"Beta", 247}, {"Gamma", 248}};
  int64_t patches = 0, found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(s.file.DataPath, work, fs::copy_options::overwrite_existing);
    fs::copy_file(s.file.MapPath, fs::path(work).replace_extension(s.file.MapPath.extension()),
                  fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    OpenInSlot1(work);
    exports::tClassPlan plan = exports::GatherClassPatches(1, s.list, classes, "Bench", {});
    files::CloseAllFileSlots();
    if (!exports::ApplyClassPatches(plan, {})) state.SkipWithError(plan.Error.c_str());
    patches = static_cast<int64_t>(plan.Patches.size());
    found = plan.Found;
  }
  state.SetBytesProcessed(state.iterations() * s.file.Bytes);
  state.counters["listed"] = static_cast<double>(s.list.Trns.size());
  state.counters["found"] = static_cast<double>(found);
  state.counters["bytes_changed"] = static_cast<double>(patches);
  fs::remove(work);
}

struct tListSource {
  ts::ScratchDir dir;
  fs::path path;
  int64_t bytes = 0;
};

const tListSource& ListSource() {
  static const std::unique_ptr<tListSource> s = [] {
    auto out = std::make_unique<tListSource>();
    out->path = out->dir / "classes.csv";
    std::string text = "Id,Minute,Start,Class,Confidence\r\n";
    const int64_t lines = benchenv::EnvCount("VORN_IMPORT_BENCH_LINES", 100'000);
    for (int64_t i = 0; i < lines; ++i)
      text += "id" + std::to_string(1'000'000 + i) + "," + std::to_string(45'000'000 + i / 7) + "," +
              std::to_string(i % 12'000'000) + "," + (i % 3 ? "NBHF" : "Beta") + ",0." + std::to_string(i % 97) +
              "\r\n";
    platform::WriteWholeFile(out->path.string(), text);
    out->bytes = static_cast<int64_t>(text.size());
    return out;
  }();
  return *s;
}

void PlainReadList(benchmark::State& state) {
  const tListSource& s = ListSource();
  for (auto _ : state) benchmark::DoNotOptimize(platform::ReadWholeFile(s.path.string()));
  state.SetBytesProcessed(state.iterations() * s.bytes);
}

void ReadClassList(benchmark::State& state) {
  const tListSource& s = ListSource();
  const std::vector<exports::tImportClass> classes = {{"unclassed", 0}, {"NBHF", 4}, {"Beta", 247}};
  size_t files = 0;
  for (auto _ : state) {
    const exports::tClassListResult r = exports::ReadThirdPartyClassFile(s.path.string(), classes);
    if (!r.Faults.empty()) state.SkipWithError(r.Faults.front().c_str());
    files = r.Files.size();
  }
  state.SetBytesProcessed(state.iterations() * s.bytes);
  state.counters["files"] = static_cast<double>(files);
}

}  // namespace

BENCHMARK(PlainReadList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ReadClassList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(WriteClassesIntoTrains)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
