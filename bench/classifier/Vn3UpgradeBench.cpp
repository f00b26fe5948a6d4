// Upgrading a version-0 VN3 file of at least 100 MB, written by the test stream writer, to version
// 1 (smoothed intervals through a checked copy), against plainly copying the same file in the same
// run. Both bytes_per_second figures count the bytes of the source file.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchCopy.h"
#include "classifier/Vn3Upgrades.h"
#include "support/FileImage.h"
#include "support/VnFileBuilder.h"

namespace {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr int64_t kFileBytes = int64_t{100} << 20;

struct tSource {
  ts::ScratchDir dir;
  fs::path path;
  int64_t bytes = 0;
};

// Minutes of four interleaved trains of 60 clicks, some with wave records, drifting intervals.
const tSource& Source() {
  static const std::unique_ptr<tSource> s = [] {
    auto out = std::make_unique<tSource>();
    out->path = out->dir / "source.VN3";
    ts::VnFile description;
    description.Type = ts::VnType::VN3;
    ts::VnStreamWriter writer(out->path, description);
    for (int m = 0; writer.BytesWritten() < kFileBytes; ++m) {
      ts::VnMinute minute;
      for (int k = 0; k < 60; ++k)
        for (int t = 1; t <= 4; ++t) {
          ts::VnTrainClick c;
          c.Train.TrnIDn = static_cast<uint8_t>(t);
          c.Train.NinIncGaps = 60;
          c.Click.Tick = 10'000 + t * 7 + k * (2'000 + t * 500 + (m + k) % 37 * 20);
          if (k % 5 == 0) c.Click.Wave = std::vector<ts::WavePoint>(7, {30, 80});
          minute.Items.push_back(c);
        }
      writer.Add(minute);
    }
    writer.Finish();
    out->bytes = static_cast<int64_t>(fs::file_size(out->path));
    return out;
  }();
  return *s;
}

void PlainCopy(benchmark::State& state) {
  const tSource& s = Source();
  const fs::path out = s.dir / "copy.VN3";
  for (auto _ : state) benchmark::DoNotOptimize(benchcopy::PlainCopyInto(out, {s.path}));
  state.SetBytesProcessed(state.iterations() * s.bytes);
  fs::remove(out);
}

void AddSmoothedICIs(benchmark::State& state) {
  const tSource& s = Source();
  const fs::path work = s.dir / "work.VN3";
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(s.path, work, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    const classifier::tUpgradeResult r = classifier::UpgradeVn3File(work.string());
    if (!r.Ok) state.SkipWithError("the upgrade failed");
    benchmark::DoNotOptimize(r.ClicksCopied);
  }
  state.SetBytesProcessed(state.iterations() * s.bytes);
  fs::remove(work);
}

}  // namespace

BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(AddSmoothedICIs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
