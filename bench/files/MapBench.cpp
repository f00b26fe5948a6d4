// Mapping a synthetic VN1 file of 256 MB (a scan of every record's kind byte, with the map file
// written as a file of that size gets) against plain reading of the same file in blocks of the
// same size, in the same run. Compare the two bytes_per_second figures. The completion of the
// minute records at the first open of a file (the flag of the following minute in every one of
// them) reads the file and writes into it: compare it with PlainRead and PlainCopy.
// VORN_MAP_BENCH_MB sets another size.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "BenchCopy.h"
#include "BenchEnv.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/MinuteMaps.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "platform/Headless.h"
#include "support/FileImage.h"
#include "support/SyntheticDeployment.h"

namespace {

int64_t TargetBytes() { return benchenv::EnvCount("VORN_MAP_BENCH_MB", 256) << 20; }

struct tDeployment {
  testsupport::ScratchDir dir;
  std::filesystem::path data;
  int64_t bytes = 0;
};

// Written once per run, in the first benchmark that needs it.
const tDeployment& Deployment() {
  static const std::unique_ptr<tDeployment> d = [] {
    auto out = std::make_unique<tDeployment>();
    const auto result = testsupport::GenerateDeployment(
        out->dir / "deployment.VN1", {.Format = testsupport::DeploymentFormat::VN1, .TargetBytes = TargetBytes()});
    out->data = result.DataPath;
    out->bytes = result.Bytes;
    return out;
  }();
  return *d;
}

void PlainRead(benchmark::State& state) {
  const tDeployment& d = Deployment();
  std::vector<char> block(files::FBufBytes);
  for (auto _ : state) {
    std::ifstream in(d.data, std::ios::binary);
    int64_t total = 0;
    while (in) {
      in.read(block.data(), static_cast<std::streamsize>(block.size()));
      total += in.gcount();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * d.bytes);
}

// The deployment in slot 1 of a fresh program. Opening completes the minute records of the fresh
// file once; what follows is then timed alone.
bool OpenDeployment(benchmark::State& state) {
  files::ResetSharedState();
  files::InitLocalSp();
  files::InitFileSlots();
  if (files::OpenFileInSlot(Deployment().data.string(), 1, false) && files::Fs[1].Open) return true;
  state.SkipWithError("the deployment did not open");
  return false;
}

void MapVnFile(benchmark::State& state) {
  const tDeployment& d = Deployment();
  platform::HeadlessEnvironment env;
  if (!OpenDeployment(state)) return;
  for (auto _ : state) {
    if (!files::MapVNFile(1, true)) state.SkipWithError("not scanned");
    benchmark::DoNotOptimize(files::Fs[1].MinStartsWritten);
  }
  state.counters["minutes"] = files::Fs[1].MinStartsWritten;
  state.SetBytesProcessed(state.iterations() * d.bytes);
  files::CloseAllFileSlots();
}

void PlainCopy(benchmark::State& state) {
  const tDeployment& d = Deployment();
  const std::filesystem::path out = d.data.parent_path() / "copy.VN1";
  for (auto _ : state) benchmark::DoNotOptimize(benchcopy::PlainCopyInto(out, {d.data}));
  state.SetBytesProcessed(state.iterations() * d.bytes);
  std::filesystem::remove(out);
}

// Every minute record's flag of the following minute (bit 2 of byte 10) cleared again, as a logger
// leaves them, and the file marked as not yet completed.
bool ClearFollowingFlags(const files::TFileRec& f, const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDWR);
  bool ok = fd >= 0;
  for (int32_t i = 0; ok && i < f.MinStartsWritten; ++i) {
    const off_t at = static_cast<off_t>(f.MinStarts[static_cast<size_t>(i)] * 16 + 10);
    uint8_t flags = 0;
    ok = ::pread(fd, &flags, 1, at) == 1;
    flags &= ~4;
    ok = ok && ::pwrite(fd, &flags, 1, at) == 1;
  }
  const uint8_t notYet = 0;
  ok = ok && ::pwrite(fd, &notYet, 1, 288) == 1;
  if (fd >= 0) ::close(fd);
  return ok;
}

void CompleteMinuteRecords(benchmark::State& state) {
  const tDeployment& d = Deployment();
  platform::HeadlessEnvironment env;
  if (!OpenDeployment(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    if (!ClearFollowingFlags(files::Fs[1], d.data)) state.SkipWithError("the flags could not be cleared");
    files::Fs[1].FollowingMinValsSet = false;
    state.ResumeTiming();
    files::SetFollowingMinuteFlags(1);
  }
  if (!files::Fs[1].FollowingMinValsSet) state.SkipWithError("not completed");
  state.counters["minutes"] = files::Fs[1].MinStartsWritten;
  state.SetBytesProcessed(state.iterations() * d.bytes);
  files::CloseAllFileSlots();
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(MapVnFile)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CompleteMinuteRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
