// Mapping a synthetic VN1 file of 256 MB (a scan of every record's kind byte, with the map file
// written as a file of that size gets) against plain reading of the same file in blocks of the
// same size, in the same run. Compare the two bytes_per_second figures.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/MinuteMaps.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "platform/Headless.h"
#include "support/FileImage.h"
#include "support/SyntheticDeployment.h"

namespace {

constexpr int64_t kTargetBytes = int64_t{256} << 20;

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
        out->dir / "deployment.VN1", {.Format = testsupport::DeploymentFormat::VN1, .TargetBytes = kTargetBytes});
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

void MapVnFile(benchmark::State& state) {
  const tDeployment& d = Deployment();
  platform::HeadlessEnvironment env;
  files::ResetSharedState();
  files::InitLocalSp();
  files::InitFileSlots();
  // Opening sets the following-minute flags of the fresh file once; the mapping is then timed alone.
  if (!files::OpenFileInSlot(d.data.string(), 1, false) || !files::Fs[1].Open) {
    state.SkipWithError("the deployment did not open");
    return;
  }
  for (auto _ : state) {
    if (!files::MapVNFile(1, true)) state.SkipWithError("not scanned");
    benchmark::DoNotOptimize(files::Fs[1].MinStartsWritten);
  }
  state.counters["minutes"] = files::Fs[1].MinStartsWritten;
  state.SetBytesProcessed(state.iterations() * d.bytes);
  files::CloseAllFileSlots();
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(MapVnFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
