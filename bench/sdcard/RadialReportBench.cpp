// The radial calibration report over a long calibration run (a VN1 file of 600 turns, 216,000 test
// signal clicks), against a bare ReadNextRecord pass over the same screen in the same run
// (BareScreenRead). Compare the two items_per_second figures (records per second); the report
// also writes its file each time.

#include <benchmark/benchmark.h>

#include <memory>

#include "display/TimeUnits.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "sdcard/RadialReport.h"
#include "support/CalibrationRun.h"

namespace {

namespace ts = testsupport;

struct tRun {
  platform::HeadlessEnvironment env;
  ts::ScratchDir dir;
  int64_t records = 0;
};

// The run open in slot 1 and shown whole; written once, in the first benchmark that needs it.
tRun& Run() {
  static const std::unique_ptr<tRun> r = [] {
    auto out = std::make_unique<tRun>();
    ts::CalibrationRun run{.FirstTick = ts::kTicksPerSecond};
    for (int t = 0; t < 600; ++t) run.Turns.push_back(ts::UniformTurn(72, 60, 40));
    ts::VnFile file = ts::CalibrationVnFile(run);
    const auto path = ts::WriteVnFile(out->dir / "cal.VN1", file).DataPath;
    files::InitFileSlots();
    files::OpenFileInSlot(path.string(), 1, false);
    const files::TFileRec& f = files::Fs[1];
    files::ScreenEndTime = {f.LastLoggedMin + 1, 0};
    display::ScreenSpan = {f.LastLoggedMin + 1 - f.FirstLoggedMin, 0};
    return out;
  }();
  return *r;
}

int64_t BareRead() {
  files::Filters.IgnoreFilters = true;
  const files::tRecTime start = files::RecTimeSub(files::ScreenEndTime, display::ScreenSpan);
  files::GoToTimeInAllFiles(start.Mn, start.FiveMuSec);
  const files::TFileRec& f = files::Fs[1];
  int64_t n = 0;
  int64_t sum = 0;
  for (; f.InPlay && files::RecTimeLess(f.NrTime, files::ScreenEndTime); ++n) {
    sum += f.NrClk.MaxPkLinear;
    files::ReadNextRecord(1);
  }
  benchmark::DoNotOptimize(sum);
  return n;
}

void BareScreenRead(benchmark::State& state) {
  tRun& r = Run();
  for (auto _ : state) r.records = BareRead();
  state.SetItemsProcessed(state.iterations() * r.records);
}
BENCHMARK(BareScreenRead)->Unit(benchmark::kMillisecond);

void RadialReport(benchmark::State& state) {
  tRun& r = Run();
  if (r.records == 0) r.records = BareRead();
  for (auto _ : state) {
    sdcard::CreateRadialReport();
    r.env.dialogs.ClearRecords();
  }
  state.SetItemsProcessed(state.iterations() * r.records);
}
BENCHMARK(RadialReport)->Unit(benchmark::kMillisecond);

}  // namespace
