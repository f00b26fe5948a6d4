// Click screens of the six files of BenchWindow.h on the busiest stretch of the files, at 1 ms and
// 100 ms a pixel: one whole screen per iteration. Beside it, in the same run, the time of reading
// the same records through ReadNextRecord and of plainly reading the bytes of the minutes they lie
// in (the files sit in the page cache). Goal: under 16 ms a screen.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "BenchWindow.h"
#include "display/ClickScreen.h"
#include "display/TimeUnits.h"
#include "files/FileSlot.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"

namespace {

using namespace files;
using namespace displaybench;

int64_t AbsoluteTicks(const tRecTime& t) { return static_cast<int64_t>(t.Mn) * TicksPerMinute + t.FiveMuSec; }

// The start of the screen of the current unit that holds the most clicks of the six slots: the
// minutes with the most bytes by the maps, then the clicks read there.
tRecTime BusiestStart() {
  const int32_t first = Fs[1].FirstLoggedMin, last = Fs[1].LastLoggedMin;
  const int32_t width = display::ScreenSpan.Mn + 2;
  int32_t busiest = first;
  int64_t most = -1;
  for (int32_t m = first; m + width <= last; ++m) {
    int64_t bytes = 0;
    for (int FN = 1; FN <= MaxFileSlots; ++FN) bytes += MinutePosition(Fs[FN], m + width) - MinutePosition(Fs[FN], m);
    if (bytes > most) most = bytes, busiest = m;
  }
  std::vector<int64_t> ticks;
  GoToTimeInAllFiles(busiest, 0);
  for (int FN = 1; FN <= MaxFileSlots; ++FN)
    for (TFileRec& f = Fs[FN]; f.InPlay && f.NrTime.Mn < busiest + width; ReadNextRecord(FN))
      if (f.NRtypeN < 184 && f.NrClk.Ncyc > 0) ticks.push_back(AbsoluteTicks(f.NrTime));
  std::sort(ticks.begin(), ticks.end());
  const int64_t span = AbsoluteTicks(display::ScreenSpan);
  size_t best = 0, bestCount = 0;
  for (size_t i = 0, j = 0; i < ticks.size(); ++i) {
    while (j < ticks.size() && ticks[j] < ticks[i] + span) ++j;
    if (j - i > bestCount) bestCount = j - i, best = i;
  }
  const int64_t t = ticks.empty() ? AbsoluteTicks({busiest, 0}) : ticks[best];
  return {static_cast<int32_t>(t / TicksPerMinute), static_cast<int32_t>(t % TicksPerMinute)};
}

// ms of reading the screen's records through ReadNextRecord, as the painter reads them.
double ReadNextRecordMs(const tRecTime& start, const tRecTime& end) {
  const auto t0 = std::chrono::steady_clock::now();
  GoToTimeInAllFiles(start.Mn, start.FiveMuSec);
  int64_t records = 0;
  for (int FN = 1; FN <= MaxFileSlots; ++FN)
    for (TFileRec& f = Fs[FN]; f.InPlay && RecTimeLess(f.NrTime, end); ReadNextRecord(FN)) ++records;
  benchmark::DoNotOptimize(records);
  return Ms(std::chrono::steady_clock::now() - t0);
}

void BM_ClickScreen(benchmark::State& st) {
  TheFiles();
  Window window;
  if (!window.AllOpen()) {
    st.SkipWithError("the files did not open");
    return;
  }
  display::DisplayTimeUnit = static_cast<display::TDisplayTimeUnit>(st.range(0));
  display::SetTimeScale();
  ScalesNeedRedraw = true;  // the ruler and scales of this unit, drawn by the first screen
  const tRecTime start = BusiestStart();
  const tRecTime end = RecTimeAdd(start, display::ScreenSpan);
  // A pass to warm the page cache, then the mean of three, as the screens are timed.
  ReadNextRecordMs(start, end);
  double readMs = 0, plainMs = 0;
  for (int pass = 0; pass < 3; ++pass) {
    readMs += ReadNextRecordMs(start, end) / 3;
    plainMs += PlainReadMs(start.Mn, end.Mn + 1) / 3;
  }
  // The painter backs its start off one pixel: it is handed the start one pixel on.
  const tRecTime pending{start.Mn, start.FiveMuSec + display::TicksPerPixel};
  int64_t screens = 0, clicks = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : st) {
    GoToTimeInAllFiles(start.Mn, start.FiveMuSec);
    display::PendingScreenStart = pending;
    display::DrawClickScreen();
    ++screens;
  }
  for (int FN = 1; FN <= MaxFileSlots; ++FN) clicks += Fs[FN].ClicksInThisScreen;
  const double screenMs = Ms(std::chrono::steady_clock::now() - t0) / static_cast<double>(std::max<int64_t>(1, screens));
  st.counters["ms/screen"] = screenMs;
  st.counters["clicks/screen"] = static_cast<double>(clicks);
  st.counters["ReadNextRecord ms"] = readMs;
  st.counters["plain read ms"] = plainMs;
}
BENCHMARK(BM_ClickScreen)
    ->Arg(display::td1Ms)
    ->Arg(display::td100Ms)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
