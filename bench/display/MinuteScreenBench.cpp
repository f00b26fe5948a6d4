// Minute screens of six seeded 14-day deployments (four VN1, two LK1) on a headless main window at
// 1920x1080 with the control panel hidden, showing frequency, amplitude, cycles, bandwidth, NBHF
// index and frequency with the "angles", "deg C" and "threshold" overlays: one whole screen per
// iteration at 1 minute, 5 minutes and 30 minutes a column. Beside it, in the same run, the time of
// reading the same records through ReadNextRecord with the same values decoded, and of plainly
// reading the same byte ranges (the files sit in the page cache).
// VORN_DISPLAY_BENCH_DAYS sets another length.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "display/Layout.h"
#include "display/MinuteScreen.h"
#include "display/Registry.h"
#include "display/Startup.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "display/ValuesNeeded.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "support/SyntheticDeployment.h"

namespace {

using namespace files;
namespace ts = testsupport;

int64_t Days() {
  const char* days = std::getenv("VORN_DISPLAY_BENCH_DAYS");
  const int64_t n = days ? std::atoll(days) : 0;
  return n > 0 ? n : 14;
}

struct Deployments {
  ts::ScratchDir dir;
  std::vector<ts::DeploymentResult> files;
};

const Deployments& TheFiles() {
  static const std::unique_ptr<Deployments> d = [] {
    auto p = std::make_unique<Deployments>();
    for (int n = 1; n <= 6; ++n) {
      const bool lisk = n >= 5;
      const std::string name = "site" + std::to_string(n) + (lisk ? ".LK1" : ".VN1");
      p->files.push_back(ts::GenerateDeployment(
          p->dir / name, {.Format = lisk ? ts::DeploymentFormat::LK1 : ts::DeploymentFormat::VN1,
                          .Seed = static_cast<uint64_t>(n), .Minutes = Days() * 1440}));
    }
    return p;
  }();
  return *d;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The window with the six files open, as a user would set it up.
struct Window {
  platform::HeadlessEnvironment env;
  std::unique_ptr<display::TF> tf;

  Window() {
    display::ResetMainWindowRegistry();
    tf = display::CreateMainForm({});
    platform::app().SetMainForm(tf.get());
    display::TF_HideControlPanelBtnClick(tf.get());
    const TYaxisType bands[6] = {tyAvFreq, tyMaxPk, tyNcyc, tyBW, tyNBHFi, tyAvFreq};
    for (int FN = 1; FN <= 6; ++FN) {
      OpenFileInSlot(TheFiles().files[FN - 1].DataPath.string(), FN, true);
      Fs[FN].FileYaxisType = bands[FN - 1];
    }
    for (const char* box : {"ShowAnglesToVertical", "ShowTemps", "ShowDeadband"})
      tf->Get<platform::CheckBox>(box).SetChecked(true);
  }
  ~Window() {
    CloseAllFileSlots();
    tf.reset();
    display::ResetMainWindowRegistry();
  }
};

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

// ms of reading the same byte ranges in blocks of the record buffer's size.
double PlainReadMs(int32_t start, int32_t end) {
  std::vector<char> buf(FBufBytes);
  const auto t0 = std::chrono::steady_clock::now();
  for (int FN = 1; FN <= 6; ++FN) {
    const TFileRec& f = Fs[FN];
    const int64_t unit = f.VORN ? 16 : 1;  // VN minute starts count records, LK ones bytes
    auto at = [&](int32_t minute) {
      const int64_t i = std::clamp<int64_t>(int64_t{minute} - f.FirstLoggedMin, 0, f.MinStartsWritten);
      return i >= f.MinStartsWritten ? f.InFileSize : f.MinStarts[static_cast<size_t>(i)] * unit;
    };
    std::ifstream in(f.Name, std::ios::binary);
    in.seekg(at(start));
    for (int64_t left = at(end) - at(start); left > 0 && in;) {
      in.read(buf.data(), std::min<int64_t>(left, FBufBytes));
      left -= in.gcount();
      benchmark::DoNotOptimize(buf.data());
    }
  }
  return Ms(std::chrono::steady_clock::now() - t0);
}

void BM_MinuteScreen(benchmark::State& st) {
  TheFiles();
  Window window;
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
