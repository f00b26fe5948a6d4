// "Show next screen" at 100 ms a pixel across a seeded 256 MB VN1 deployment whose clicks all fail
// the click filters, so that the seek reads the whole file and finds nothing: a headless main
// window of 1920 x 1080, the file in slot 1 as the seek file. Beside it, in the same run, reading
// the same file through ReadNextRecord alone (with the same values decoded) and plainly reading
// its bytes (the file sits in the page cache). Goal: the seek within 10% of ReadNextRecord.
// VORN_SEEK_BENCH_MB sets another size.

#include "BenchWindow.h"
#include "display/Navigation.h"
#include "display/TimeUnits.h"
#include "display/ValuesNeeded.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"

#include "BenchEnv.h"

namespace {

using namespace files;
using benchenv::Seconds;
namespace ts = testsupport;

int64_t TargetBytes() {
  return benchenv::EnvCount("VORN_SEEK_BENCH_MB", 256) << 20;
}

struct SeekFile {
  ts::ScratchDir dir;
  ts::DeploymentResult file;
};

const SeekFile& TheFile() {
  static const std::unique_ptr<SeekFile> f = [] {
    auto p = std::make_unique<SeekFile>();
    p->file = ts::GenerateDeployment(p->dir / "seek.VN1", {.Seed = 7, .TargetBytes = TargetBytes()});
    return p;
  }();
  return *f;
}

struct Window : displaybench::EmptyWindow {
  Window() { OpenFileInSlot(TheFile().file.DataPath.string(), 1, true); }
};

// Seconds of reading the whole file through ReadNextRecord.
double ReadNextRecordSeconds() {
  display::SetValsNeededForDisplayTypes();
  const auto t0 = std::chrono::steady_clock::now();
  int64_t records = 0;
  for (GoToTimeInFile(1, Fs[1].FirstLoggedMin, 0); Fs[1].InPlay; ReadNextRecord(1)) ++records;
  benchmark::DoNotOptimize(records);
  return Seconds(std::chrono::steady_clock::now() - t0);
}

// Seconds of reading the file's bytes in blocks of the record buffer's size.
double PlainReadSeconds() {
  std::vector<char> buf(FBufBytes);
  const auto t0 = std::chrono::steady_clock::now();
  std::ifstream in(Fs[1].Name, std::ios::binary);
  while (in.read(buf.data(), FBufBytes) || in.gcount() > 0) benchmark::DoNotOptimize(buf.data());
  return Seconds(std::chrono::steady_clock::now() - t0);
}

void BM_ShowNextScreenSeeksThroughTheFile(benchmark::State& st) {
  TheFile();
  Window window;
  if (!Fs[1].Open) {
    st.SkipWithError("the file did not open");
    return;
  }
  // No click passes: the seek finds no screen before the end of the file.
  Filters.MinKHz = 256;
  display::DisplayTimeUnit = display::td100Ms;
  display::SetTimeScale();
  const double mb = static_cast<double>(Fs[1].InFileSize) / (1 << 20);
  // A pass to warm the page cache, then the mean of three.
  ReadNextRecordSeconds();
  double readSeconds = 0, plainSeconds = 0;
  for (int pass = 0; pass < 3; ++pass) {
    readSeconds += ReadNextRecordSeconds() / 3;
    plainSeconds += PlainReadSeconds() / 3;
  }
  platform::Object* goOn = &window.tf->Get<platform::Button>("GoOnBtn");
  double seekSeconds = 0;
  int64_t seeks = 0;
  for (auto _ : st) {
    ScreenEndTime = {Fs[1].FirstLoggedMin, 0};
    const auto t0 = std::chrono::steady_clock::now();
    display::TF_StartBtnClick(goOn);
    seekSeconds += Seconds(std::chrono::steady_clock::now() - t0);
    ++seeks;
  }
  if (Fs[1].InPlay) st.SkipWithError("the seek stopped before the end of the file");
  const double seekMBs = mb / (seekSeconds / static_cast<double>(std::max<int64_t>(1, seeks)));
  st.counters["file MB"] = mb;
  st.counters["seek MB/s"] = seekMBs;
  st.counters["ReadNextRecord MB/s"] = mb / readSeconds;
  st.counters["plain read MB/s"] = mb / plainSeconds;
  st.counters["seek/ReadNextRecord time"] = (mb / seekMBs) / readSeconds;
}
BENCHMARK(BM_ShowNextScreenSeeksThroughTheFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
