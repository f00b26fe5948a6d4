// Appending two synthetic VN1 files of 128 MB onto a third (gaps kept: the file is written beside
// File 1 and takes its name when complete) against plainly reading the same three files and
// writing their bytes into one new file, in the same run. Compare the two bytes_per_second figures:
// both count the bytes of the longer file.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchCopy.h"
#include "files/AppendFiles.h"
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

constexpr int64_t kFileBytes = int64_t{128} << 20;

struct tFiles {
  testsupport::ScratchDir dir;
  fs::path original;  // File 1 as generated; each run appends to a copy of it
  fs::path first;
  std::vector<fs::path> sources;
  int64_t outputBytes = 0;
};

const tFiles& Files() {
  static const std::unique_ptr<tFiles> f = [] {
    auto out = std::make_unique<tFiles>();
    int32_t start = testsupport::kDefaultStart;
    for (int i = 0; i < 3; ++i) {
      const auto result = testsupport::GenerateDeployment(
          out->dir / ("part" + std::to_string(i) + ".VN1"),
          {.Seed = static_cast<uint64_t>(i + 1), .Start = start, .TargetBytes = kFileBytes});
      start += static_cast<int32_t>(result.Minutes) + 60;
      out->outputBytes += result.Bytes - 1024 - 16;
      if (i == 0)
        out->original = result.DataPath;
      else
        out->sources.push_back(result.DataPath);
    }
    out->outputBytes += 1024 + 16 + 2 * 60 * 16;  // header, end block and the two gaps
    out->first = out->dir / "first.VN1";
    return out;
  }();
  return *f;
}

void PlainCopy(benchmark::State& state) {
  const tFiles& f = Files();
  const fs::path out = f.dir / "copy.VN1";
  for (auto _ : state) benchmark::DoNotOptimize(benchcopy::PlainCopyInto(out, {f.original, f.sources[0], f.sources[1]}));
  state.SetBytesProcessed(state.iterations() * f.outputBytes);
  fs::remove(out);
}

void AppendTwoFiles(benchmark::State& state) {
  const tFiles& f = Files();
  platform::HeadlessEnvironment env;
  files::ResetSharedState();
  files::BuildLookupTables();
  files::InitLocalSp();
  files::InitFileSlots();
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(f.original, f.first, fs::copy_options::overwrite_existing);
    if (!files::OpenFileInSlot(f.first.string(), 1, false) || !files::Fs[1].Open) {
      state.SkipWithError("File 1 did not open");
      break;
    }
    env.dialogs.ChooseFiles({f.sources[0].string(), f.sources[1].string()});
    state.ResumeTiming();
    files::TF_AppendFFiles(true);
  }
  if (fs::file_size(f.first) != static_cast<uint64_t>(f.outputBytes)) state.SkipWithError("the files were not appended");
  state.SetBytesProcessed(state.iterations() * f.outputBytes);
  fs::remove(f.first);
}

BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AppendTwoFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
