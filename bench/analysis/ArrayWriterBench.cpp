// "Make array file" on a headless main window over a 6 x 6 grid of 90-day LK3 files (a train of
// ten porpoise clicks every ten minutes). The 36 names are hard links of one file, so every input
// sits in the page cache as it would after the first run. Beside it, in the same run: a bare
// ReadNextRecord pass over the same 36 files, and the peak resident memory against the image the
// writer holds. VORN_ARRAY_BENCH_DAYS sets another span.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/ArrayViewer.h"
#include "display/Registry.h"
#include "display/Startup.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "support/LkFileBuilder.h"

#include "BenchEnv.h"

namespace {

using namespace files;
using benchenv::Seconds;
namespace ts = testsupport;

int Days() {
  return static_cast<int>(benchenv::EnvCount("VORN_ARRAY_BENCH_DAYS", 90));
}

struct Window {
  platform::HeadlessEnvironment env;
  std::unique_ptr<display::TF> tf;
  Window() {
    display::ResetMainWindowRegistry();
    analysis::RegisterArrayViewer();
    tf = display::CreateMainForm({});
    platform::app().SetMainForm(tf.get());
  }
};
Window& TheWindow() {
  static Window w;
  return w;
}

struct Grid {
  ts::ScratchDir dir;
  std::vector<std::string> paths;
  int64_t bytes = 0;
};

const Grid& TheGrid() {
  static const std::unique_ptr<Grid> g = [] {
    auto g = std::make_unique<Grid>();
    const std::filesystem::path first = g->dir / "A0b.LK3";
    ts::LkFile description{.Type = ts::LkType::LK3, .Header = {.LK3version = 2}};
    ts::LkStreamWriter writer(first, description);
    const int minutes = Days() * 1440;
    for (int m = 0; m < minutes; ++m) {
      ts::LkMinute minute;
      if (m % 10 == 0)
        for (int i = 0; i < 10; ++i)
          minute.Items.push_back(ts::LkClick{.Tick = 1'000'000 + 20'000 * i,
                                             .TrnIDn = static_cast<uint8_t>(5 + m / 10 % 100),
                                             .V2 = ts::LkTrainV2{.ClassByte = 0}});
      writer.Add(minute);
    }
    writer.Finish();
    const int64_t fileBytes = static_cast<int64_t>(std::filesystem::file_size(first));
    for (char row = 'A'; row < 'G'; ++row)
      for (char column = '0'; column < '6'; ++column) {
        const std::string name = std::string{row, column} + "b";
        const std::filesystem::path path = g->dir / (name + ".LK3");
        if (path != first) {
          std::filesystem::create_hard_link(first, path);
          std::filesystem::create_hard_link(std::filesystem::path(first).replace_extension(".l3m"),
                                            std::filesystem::path(path).replace_extension(".l3m"));
        }
        g->paths.push_back(path.string());
        g->bytes += fileBytes;
      }
    return g;
  }();
  return *g;
}

double BarePassSeconds(const Grid& g) {
  const auto t0 = std::chrono::steady_clock::now();
  for (const std::string& path : g.paths) {
    OpenFileInSlot(path, 1, true);
    GoToTimeInFile(1, Fs[1].FirstProcessMin, 0);
    while (Fs[1].InPlay) ReadNextRecord(1);
    CloseAllFileSlots();
  }
  return Seconds(std::chrono::steady_clock::now() - t0);
}

void BM_MakeArrayFile(benchmark::State& st) {
  Window& w = TheWindow();
  const Grid& g = TheGrid();
  Filters.IgnoreFilters = true;
  const std::string arr = (g.dir / "grid.arr").string();
  BarePassSeconds(g);  // warms the page cache and the minute maps
  double bare = 0, writer = 0;
  for (auto _ : st) {
    bare += BarePassSeconds(g);
    w.env.dialogs.ChooseFiles({arr});
    w.env.dialogs.ChooseFiles(g.paths);
    const auto t0 = std::chrono::steady_clock::now();
    w.tf->Get<platform::Button>("CreateGridFile").Click();
    const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
    writer += seconds;
    st.SetIterationTime(seconds);
  }
  if (!std::filesystem::exists(arr)) {
    st.SkipWithError("no array file was written");
    return;
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const double runs = static_cast<double>(st.iterations());
  const double mb = static_cast<double>(g.bytes) / 1e6;
  st.counters["MB/s"] = mb * runs / writer;
  st.counters["ReadNextRecord MB/s"] = mb * runs / bare;
  st.counters["share of ReadNextRecord"] = bare / writer;
  st.counters["image MB"] = static_cast<double>(std::filesystem::file_size(arr)) / 1e6;
  st.counters["peak RSS MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
  Filters.IgnoreFilters = false;
}
BENCHMARK(BM_MakeArrayFile)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
