#pragma once
// What the painters' benchmarks share: six seeded deployments of 14 days (four VN1, two LK1; the
// environment variable VORN_DISPLAY_BENCH_DAYS sets another length), made once per run, and a
// headless main window of 1920 x 1080 with the control panel hidden, empty or with the six files
// open, showing frequency, amplitude, cycles, bandwidth, NBHF index and frequency.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "display/Layout.h"
#include "display/Registry.h"
#include "display/Startup.h"
#include "display/State.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "platform/Headless.h"
#include "support/SyntheticDeployment.h"

#include "BenchEnv.h"

namespace displaybench {

inline int64_t Days() {
  return benchenv::EnvCount("VORN_DISPLAY_BENCH_DAYS", 14);
}

struct Deployments {
  testsupport::ScratchDir dir;
  std::vector<testsupport::DeploymentResult> files;
};

inline const Deployments& TheFiles() {
  static const std::unique_ptr<Deployments> d = [] {
    namespace ts = testsupport;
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

inline double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The main window with no file open; the slots are closed when it goes. One at a time.
struct EmptyWindow {
  platform::HeadlessEnvironment env;
  std::unique_ptr<display::TF> tf;

  EmptyWindow() {
    display::ResetMainWindowRegistry();
    tf = display::CreateMainForm({});
    platform::app().SetMainForm(tf.get());
    display::TF_HideControlPanelBtnClick(tf.get());
  }
  ~EmptyWindow() {
    files::CloseAllFileSlots();
    tf.reset();
    display::ResetMainWindowRegistry();
  }
  EmptyWindow(const EmptyWindow&) = delete;
  EmptyWindow& operator=(const EmptyWindow&) = delete;
};

// The window with the six files open, as a user would set it up.
struct Window : EmptyWindow {
  Window() {
    const files::TYaxisType bands[6] = {files::tyAvFreq, files::tyMaxPk, files::tyNcyc,
                                        files::tyBW,     files::tyNBHFi, files::tyAvFreq};
    for (int FN = 1; FN <= 6; ++FN) {
      files::OpenFileInSlot(TheFiles().files[FN - 1].DataPath.string(), FN, true);
      files::Fs[FN].FileYaxisType = bands[FN - 1];
    }
  }
  bool AllOpen() const {
    for (int FN = 1; FN <= 6; ++FN)
      if (!files::Fs[FN].Open) return false;
    return true;
  }
};

// Byte position of `minute` in the file of slot f, by its minute map.
inline int64_t MinutePosition(const files::TFileRec& f, int64_t minute) {
  const int64_t unit = f.VORN ? 16 : 1;  // VN minute starts count records, LK ones bytes
  const int64_t i = std::clamp<int64_t>(minute - f.FirstLoggedMin, 0, f.MinStartsWritten);
  return i >= f.MinStartsWritten ? f.InFileSize : f.MinStarts[static_cast<size_t>(i)] * unit;
}

// ms of plainly reading the six files' minutes start .. end - 1 in blocks of the record buffer's size.
inline double PlainReadMs(int32_t start, int32_t end) {
  std::vector<char> buf(files::FBufBytes);
  const auto t0 = std::chrono::steady_clock::now();
  for (int FN = 1; FN <= 6; ++FN) {
    const files::TFileRec& f = files::Fs[FN];
    std::ifstream in(f.Name, std::ios::binary);
    in.seekg(MinutePosition(f, start));
    for (int64_t left = MinutePosition(f, end) - MinutePosition(f, start); left > 0 && in;) {
      in.read(buf.data(), std::min<int64_t>(left, files::FBufBytes));
      left -= in.gcount();
      benchmark::DoNotOptimize(buf.data());
    }
  }
  return Ms(std::chrono::steady_clock::now() - t0);
}

}  // namespace displaybench
