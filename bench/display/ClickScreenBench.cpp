// Click screens of six slots (four VN1 and two LK1 synthetic deployments of a day, distinct seeds)
// in a headless main window of 1920 x 1080 with the control panel hidden, on the busiest stretch
// of the files, at 1 ms and 100 ms per pixel. Each screen is measured beside, in the same run,
// reading the same records through ReadNextRecord and plainly reading the bytes of the minutes
// they lie in (from the page cache). Goal: under 16 ms a screen.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

#include "display/ClickScreen.h"
#include "display/Layout.h"
#include "display/Registry.h"
#include "display/Startup.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "support/SyntheticDeployment.h"

namespace {

using namespace files;
namespace ts = testsupport;

constexpr int64_t kMinutes = 1440;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

int64_t AbsoluteTicks(const tRecTime& t) { return static_cast<int64_t>(t.Mn) * TicksPerMinute + t.FiveMuSec; }

// The headless program with its six files open, for the whole run.
struct Program {
  ts::ScratchDir dir;
  platform::HeadlessEnvironment env;
  std::unique_ptr<display::TF> tf;

  Program() {
    display::ResetMainWindowRegistry();
    tf = display::CreateMainForm({});
    platform::app().SetMainForm(tf.get());
    display::TF_HideControlPanelBtnClick(tf.get());
    for (int FN = 1; FN <= MaxFileSlots; ++FN) {
      const bool lisk = FN > 4;
      const auto file = ts::GenerateDeployment(
          dir / (std::string("slot") + std::to_string(FN) + (lisk ? ".LK1" : ".VN1")),
          {.Format = lisk ? ts::DeploymentFormat::LK1 : ts::DeploymentFormat::VN1, .Seed = static_cast<uint64_t>(FN),
           .Minutes = kMinutes});
      OpenFileInSlot(file.DataPath.string(), FN, false);
    }
    // Frequency, amplitude, cycles, bandwidth, NBHF index and frequency.
    constexpr TYaxisType kBands[7] = {tyAvFreq, tyAvFreq, tyMaxPk, tyNcyc, tyBW, tyNBHFi, tyAvFreq};
    for (int FN = 1; FN <= MaxFileSlots; ++FN) Fs[FN].FileYaxisType = kBands[FN];
  }
  ~Program() {
    CloseAllFileSlots();
    tf.reset();
    display::ResetMainWindowRegistry();
  }
  bool AllOpen() const {
    for (int FN = 1; FN <= MaxFileSlots; ++FN)
      if (!Fs[FN].Open) return false;
    return true;
  }
};

Program& TheProgram() {
  static Program program;
  return program;
}

void Place(const tRecTime& start) { GoToTimeInAllFiles(start.Mn, start.FiveMuSec); }

// The start of the screen of the current unit that holds the most clicks of the six slots.
tRecTime BusiestStart() {
  std::vector<int64_t> ticks;
  Place({Fs[1].FirstLoggedMin, 0});
  for (int FN = 1; FN <= MaxFileSlots; ++FN)
    for (TFileRec& f = Fs[FN]; f.InPlay; ReadNextRecord(FN))
      if (f.NRtypeN < 184 && f.NrClk.Ncyc > 0) ticks.push_back(AbsoluteTicks(f.NrTime));
  std::sort(ticks.begin(), ticks.end());
  const int64_t span = AbsoluteTicks(display::ScreenSpan);
  size_t best = 0, bestCount = 0;
  for (size_t i = 0, j = 0; i < ticks.size(); ++i) {
    while (j < ticks.size() && ticks[j] < ticks[i] + span) ++j;
    if (j - i > bestCount) bestCount = j - i, best = i;
  }
  const int64_t t = ticks.empty() ? 0 : ticks[best];
  return {static_cast<int32_t>(t / TicksPerMinute), static_cast<int32_t>(t % TicksPerMinute)};
}

// The records of the screen through ReadNextRecord, as the painter reads them; returns the clicks.
int64_t ReadScreen(const tRecTime& start, const tRecTime& end) {
  Place(start);
  int64_t clicks = 0;
  for (int FN = 1; FN <= MaxFileSlots; ++FN)
    for (TFileRec& f = Fs[FN]; f.InPlay && RecTimeLess(f.NrTime, end); ReadNextRecord(FN))
      clicks += f.NRtypeN < 184 && f.NrClk.Ncyc > 0;
  return clicks;
}

// The bytes of the minutes the screen lies in, read plainly.
int64_t PlainRead(const tRecTime& start, const tRecTime& end) {
  static std::vector<char> buf(FBufBytes);
  int64_t bytes = 0;
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    const TFileRec& f = Fs[FN];
    const int64_t unit = f.VORN ? 16 : 1;
    const int64_t first = start.Mn - f.FirstLoggedMin, last = end.Mn - f.FirstLoggedMin + 1;
    if (first < 0 || last >= static_cast<int64_t>(f.MinStarts.size())) continue;
    int64_t left = (f.MinStarts[static_cast<size_t>(last)] - f.MinStarts[static_cast<size_t>(first)]) * unit;
    std::ifstream in(f.Name, std::ios::binary);
    in.seekg(f.MinStarts[static_cast<size_t>(first)] * unit);
    while (left > 0 && in.read(buf.data(), std::min<int64_t>(left, FBufBytes))) {
      left -= in.gcount();
      bytes += in.gcount();
      benchmark::DoNotOptimize(buf.data());
    }
  }
  return bytes;
}

// Milliseconds of one call of `job`, the best of a few.
template <class Job>
double BestMs(Job job) {
  double best = 1e9;
  for (int pass = 0; pass < 5; ++pass) {
    const auto t0 = std::chrono::steady_clock::now();
    job();
    best = std::min(best, Seconds(std::chrono::steady_clock::now() - t0) * 1e3);
  }
  return best;
}

void ClickScreens(benchmark::State& st, display::TDisplayTimeUnit unit) {
  Program& program = TheProgram();
  if (!program.AllOpen()) {
    st.SkipWithError("the files did not open");
    return;
  }
  Filters = {};
  display::DisplayTimeUnit = unit;
  display::SetTimeScale();
  ScalesNeedRedraw = true;  // the ruler and scales of this unit, drawn by the first screen
  const tRecTime start = BusiestStart();
  const tRecTime end = RecTimeAdd(start, display::ScreenSpan);
  // The painter backs its start off one pixel: hand it the start one pixel on.
  const tRecTime pending{start.Mn, start.FiveMuSec + display::TicksPerPixel};

  const double readMs = BestMs([&] { benchmark::DoNotOptimize(ReadScreen(start, end)); });
  const double plainMs = BestMs([&] { benchmark::DoNotOptimize(PlainRead(start, end)); });
  int64_t clicks = 0;
  for (auto _ : st) {
    Place(start);
    display::PendingScreenStart = pending;
    display::DrawClickScreen();
    clicks = 0;
    for (int FN = 1; FN <= MaxFileSlots; ++FN) clicks += Fs[FN].ClicksInThisScreen;
  }
  st.counters["clicks/screen"] = static_cast<double>(clicks);
  st.counters["ReadNextRecord ms"] = readMs;
  st.counters["plain read ms"] = plainMs;
  st.counters["display px"] = display::DisplayWidth;
}

void BM_ClickScreen1ms(benchmark::State& st) { ClickScreens(st, display::td1Ms); }
BENCHMARK(BM_ClickScreen1ms)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickScreen100ms(benchmark::State& st) { ClickScreens(st, display::td100Ms); }
BENCHMARK(BM_ClickScreen100ms)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
