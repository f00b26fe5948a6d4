// Classifying a seeded 30-day VN1 file as the batch run does it (its minute index built anew, then
// the run of the file, which writes its VN3 file, applies the detection feedback to it and writes
// its file warnings), against a ReadNextRecord pass without filters and plain block reads of the
// same file in the same run (the file sits in the page cache); and the time the classifier takes
// over two hard minutes: 16,000 clicks, and 300 trains at once. VORN_CLASSIFIER_BENCH_DAYS sets
// another length.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "classifier/ClassifierRun.h"
#include "classifier/RateClasses.h"
#include "classifier/Records.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/MinuteMaps.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "support/ClickTrains.h"
#include "support/SyntheticDeployment.h"

#include "BenchRead.h"
#include "support/VnFileBuilder.h"

#include "BenchEnv.h"

namespace {

using namespace files;
using benchenv::Seconds;
namespace ts = testsupport;

int64_t Days() {
  return benchenv::EnvCount("VORN_CLASSIFIER_BENCH_DAYS", 30);
}

struct Deployment {
  ts::ScratchDir dir;
  ts::DeploymentResult file;
};

const Deployment& TheFile() {
  static const std::unique_ptr<Deployment> d = [] {
    auto p = std::make_unique<Deployment>();
    p->file = ts::GenerateDeployment(p->dir / "bench.VN1", {.Seed = 15, .Minutes = Days() * 1440});
    return p;
  }();
  return *d;
}

// The tables and settings that the program's start-up and the batch run fill before the first file:
// the readers' lookup tables, the click-rate classes, the classifier's default settings.
void StartUp() {
  BuildLookupTables();
  classifier::InitRateClassTable();
  ResetSharedState();
  SetNBHFranges();
  InitFileSlots();
  classifier::Settings = classifier::tClassifierSettings{};
  classifier::MinSpRecTemplate = classifier::tMinSpRec{};
  classifier::BeginClassifierRun();
}

// MB/s of one ReadNextRecord pass over the whole file without filters.
double ReadNextRecordMBs(const Deployment& d) {
  OpenFileInSlot(d.file.DataPath.string(), 1, false);
  if (!Fs[1].Open) return 0;
  const auto t0 = std::chrono::steady_clock::now();
  GoToTimeInFile(1, Fs[1].FirstLoggedMin, 0);
  while (Fs[1].InPlay) ReadNextRecord(1);
  const double s = Seconds(std::chrono::steady_clock::now() - t0);
  CloseFileSlot(1);
  return static_cast<double>(d.file.Bytes) / 1e6 / s;
}

void BM_ClassifyVN1(benchmark::State& st) {
  const Deployment& d = TheFile();
  StartUp();
  const double plainMBs = benchread::PlainReadMBs(d.file.DataPath);
  const double streamMBs = ReadNextRecordMBs(d);
  int64_t files = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : st) {
    OpenFileInSlot(d.file.DataPath.string(), 1, false);
    MapVNFile(1, true);
    if (!classifier::RunTrainClassifierOnFile()) {
      st.SkipWithError("the file was not classified");
      break;
    }
    ++files;
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
  const double n = static_cast<double>(files);
  st.counters["MB/s"] = benchmark::Counter(n * static_cast<double>(d.file.Bytes) / 1e6, benchmark::Counter::kIsRate);
  st.counters["minutes/s"] = benchmark::Counter(n * static_cast<double>(d.file.Minutes), benchmark::Counter::kIsRate);
  st.counters["clicks/s"] = benchmark::Counter(n * static_cast<double>(d.file.Clicks), benchmark::Counter::kIsRate);
  st.counters["ReadNextRecord MB/s"] = streamMBs;
  st.counters["plain MB/s"] = plainMBs;
  st.counters["share of plain"] = n * static_cast<double>(d.file.Bytes) / 1e6 / seconds / plainMBs;
  st.counters["share of ReadNextRecord"] = n * static_cast<double>(d.file.Bytes) / 1e6 / seconds / streamMBs;
  classifier::FreeClassifierArrays();
  ResetSharedState();
}
BENCHMARK(BM_ClassifyVN1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A VN1 file of `copies` copies of one minute.
struct MinuteFile {
  ts::ScratchDir dir;
  std::filesystem::path path;
};

std::unique_ptr<MinuteFile> WriteMinutes(const ts::VnMinute& minute, int copies) {
  auto f = std::make_unique<MinuteFile>();
  ts::VnFile file;
  file.Header.FollowingMinValsSet = true;
  file.Minutes.assign(static_cast<std::size_t>(copies), minute);
  f->path = ts::WriteVnFile(f->dir / "minutes.VN1", file).DataPath;
  return f;
}

// 16,000 clicks: noise with porpoise and dolphin trains in it.
ts::VnMinute DenseMinute() {
  std::vector<ts::VnClick> clicks = ts::NoiseClicks({.Seed = 3, .Count = 15'300, .MaxKHZ = 160, .MaxAmp = 60});
  for (int i = 0; i < 10; ++i) {
    const auto p = ts::PorpoiseTrain({.StartTick = 200'000 + 1'000'000 * i, .Count = 50, .IntervalStep = 60});
    const auto d = ts::DolphinTrain({.StartTick = 600'000 + 1'000'000 * i, .Count = 20, .IntervalStep = 200});
    clicks.insert(clicks.end(), p.begin(), p.end());
    clicks.insert(clicks.end(), d.begin(), d.end());
  }
  return {.Items = ts::ByTick(clicks)};
}

// 300 regular trains at once.
ts::VnMinute ThreeHundredTrains() {
  std::vector<ts::VnClick> clicks;
  for (int i = 0; i < 300; ++i) {
    const auto t = ts::PorpoiseTrain({.StartTick = 1'000 + 37 * i, .Count = 20, .IntervalTicks = 20'000 + 101 * i,
                                      .IntervalStep = 40, .Amp = 60 + i % 100});
    clicks.insert(clicks.end(), t.begin(), t.end());
  }
  return {.Items = ts::ByTick(clicks)};
}

void ClassifyMinutes(benchmark::State& st, const ts::VnMinute& minute) {
  constexpr int kCopies = 20;
  const auto file = WriteMinutes(minute, kCopies);
  StartUp();
  int64_t minutes = 0;
  for (auto _ : st) {
    OpenFileInSlot(file->path.string(), 1, false);
    MapVNFile(1, true);
    if (!classifier::RunTrainClassifierOnFile()) {
      st.SkipWithError("the file was not classified");
      break;
    }
    minutes += kCopies;
  }
  st.counters["ms/minute"] = benchmark::Counter(static_cast<double>(minutes) / 1000.0,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  classifier::FreeClassifierArrays();
  ResetSharedState();
}

void BM_DenseMinute(benchmark::State& st) { ClassifyMinutes(st, DenseMinute()); }
BENCHMARK(BM_DenseMinute)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThreeHundredTrainMinute(benchmark::State& st) { ClassifyMinutes(st, ThreeHundredTrains()); }
BENCHMARK(BM_ThreeHundredTrainMinute)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
