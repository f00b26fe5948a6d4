// Minute screens of six seeded 14-day deployments (four VN1, two LK1) on a headless main window at
// 1920x1080 with the control panel hidden, showing frequency, amplitude, cycles, bandwidth, NBHF
// index and frequency with the "angles", "deg C" and "threshold" overlays: one whole screen per
// iteration at 1 minute, 5 minutes and 30 minutes a column. Beside it, in the same run, the time of
// reading the same records through ReadNextRecord with the same values decoded, and of plainly
// reading the same byte ranges (the files sit in the page cache).
// VORN_DISPLAY_BENCH_DAYS sets another length (BenchWindow.h).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "display/MinuteScreen.h"
#include "display/TimeUnits.h"
#include "display/ValuesNeeded.h"
#include "files/FileSlot.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"

namespace {

using namespace files;
using namespace displaybench;

int32_t Start() {
  int32_t start = INT32_MAX;
  for (int FN = 1; FN <= 6; ++FN) start = std::min(start, Fs[FN].FirstLoggedMin);
  return start;
}

// ms of reading every slot's records of the screen through ReadNextRecord.
double ReadNextRecordMs(int32_t start, int32_t end) {
  display::SetValsNeededForDisplayTypes();
  const auto t0 = std::chrono::steady_clock::now();
  int64_t records = 0;
  for (int FN = 1; FN <= 6; ++FN) {
    GoToTimeInFile(FN, start, 0);
    while (Fs[FN].InPlay && Fs[FN].NrTime.Mn < end) {
      ReadNextRecord(FN);
      ++records;
    }
  }
  benchmark::DoNotOptimize(records);
  const double ms = Ms(std::chrono::steady_clock::now() - t0);
  display::SetAllFilesValsNeeded();
  return ms;
}

void BM_MinuteScreen(benchmark::State& st) {
  TheFiles();
  Window window;
  for (const char* box : {"ShowAnglesToVertical", "ShowTemps", "ShowDeadband"})
    window.tf->Get<platform::CheckBox>(box).SetChecked(true);
  display::DisplayTimeUnit = static_cast<display::TDisplayTimeUnit>(st.range(0));
  display::SetTimeScale();
  const int32_t start = Start();
  const int32_t end = start + display::ScreenSpan.Mn;
  // A pass to warm the page cache, then the mean of three, as the screens are timed.
  ReadNextRecordMs(start, end);
  double readMs = 0, plainMs = 0;
  for (int pass = 0; pass < 3; ++pass) {
    readMs += ReadNextRecordMs(start, end) / 3;
    plainMs += PlainReadMs(start, end) / 3;
  }
  platform::Object* goOn = &window.tf->Get<platform::Button>("GoOnBtn");
  int64_t screens = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : st) {
    GoToTimeInAllFiles(start, 0);
    ScreenEndTime = {start, 0};
    display::DrawMinuteScreen(goOn);
    ++screens;
  }
  const double screenMs = Ms(std::chrono::steady_clock::now() - t0) / static_cast<double>(std::max<int64_t>(1, screens));
  st.counters["ms/screen"] = screenMs;
  st.counters["ReadNextRecord ms"] = readMs;
  st.counters["plain read ms"] = plainMs;
  st.counters["columns"] = display::ColumnCount;
  st.counters["painting/reading"] = readMs > 0 ? (screenMs - readMs) / readMs : 0;
}
BENCHMARK(BM_MinuteScreen)
    ->Arg(display::td1Min)
    ->Arg(display::td5mins)
    ->Arg(display::td30Mins)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
