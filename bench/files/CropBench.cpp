// A cropped copy of nearly all of a synthetic VN1 file of 256 MB (every minute but the first and
// the last) against plainly reading the same file and writing its bytes into a new file, in the
// same run. Compare the two bytes_per_second figures: both count the bytes of the source.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchCopy.h"
#include "files/CroppedCopies.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "platform/Headless.h"
#include "support/FileImage.h"
#include "support/SyntheticDeployment.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kFileBytes = int64_t{256} << 20;

struct tSource {
  testsupport::ScratchDir dir;
  fs::path path;
  int64_t bytes = 0;
};

const tSource& Source() {
  static const std::unique_ptr<tSource> s = [] {
    auto out = std::make_unique<tSource>();
    const auto result = testsupport::GenerateDeployment(out->dir / "deployment.VN1", {.TargetBytes = kFileBytes});
    out->path = result.DataPath;
    out->bytes = result.Bytes;
    return out;
  }();
  return *s;
}

void RemoveCopies(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find("PART") != std::string::npos) fs::remove(e.path());
}

void PlainCopy(benchmark::State& state) {
  const tSource& s = Source();
  const fs::path out = s.dir / "copy.VN1";
  for (auto _ : state) benchmark::DoNotOptimize(benchcopy::PlainCopyInto(out, {s.path}));
  state.SetBytesProcessed(state.iterations() * s.bytes);
  fs::remove(out);
}

void CropNearlyAll(benchmark::State& state) {
  const tSource& s = Source();
  platform::HeadlessEnvironment env;
  files::ResetSharedState();
  files::BuildLookupTables();
  files::InitLocalSp();
  files::InitFileSlots();
  if (!files::OpenFileInSlot(s.path.string(), 1, true) || !files::Fs[1].Open) {
    state.SkipWithError("the file did not open");
    return;
  }
  files::RangeStartMin = files::Fs[1].FirstLoggedMin + 1;
  files::RangeEndMin = files::Fs[1].LastLoggedMin - 1;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveCopies(s.dir.Path());
    state.ResumeTiming();
    if (!files::TF_CreateCroppedCopy(nullptr, 1)) {
      state.SkipWithError("no copy was made");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * s.bytes);
  files::CloseAllFileSlots();
  RemoveCopies(s.dir.Path());
}

BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CropNearlyAll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
