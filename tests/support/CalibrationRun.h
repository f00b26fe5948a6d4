#pragma once
// A hydrophone calibration run as a logger records it: the logger turns in front of a source that
// sends test signals (a burst of 130 kHz clicks under 5 ms apart, then a few 70 kHz clicks) and a
// 47 kHz marker chain once per turn. Described per turn and per signal; written as a VN1 or an LK1
// file whose clicks run on across minute boundaries.
//
//   CalibrationRun run{.FirstTick = 55 * kTicksPerSecond};
//   for (int t = 0; t < 5; ++t) run.Turns.push_back(UniformTurn(72, 60, 40));
//   WriteVnFile(dir / "cal.VN1", CalibrationVnFile(run));

#include "support/ClickTrains.h"

#include <cstdint>
#include <vector>

namespace testsupport {

// Amplitude codes of one test signal (codes up to 127 read back as the same linear amplitude);
// 0 leaves that band's clicks out.
struct CalSignal {
  int Hi = 60;
  int Lo = 40;
};

struct CalTurn {
  // The marker chain at the start of the turn: its clicks, their spacing and amplitude code (a
  // marker needs more than 80); no clicks for a turn whose marker was not heard.
  int MarkerClicks = 3;
  int32_t MarkerSpacing = 600;
  int MarkerAmp = 100;
  std::vector<CalSignal> Signals{};
};

struct CalibrationRun {
  int64_t FirstTick = kTicksPerSecond;    // of the first marker, from the start of the file's first minute
  int32_t SignalSpacing = 8'000;         // between the starts of two test signals (40 ms)
  int32_t MarkerLead = 4'000;            // from a turn's marker chain to its first signal
  int HiClicks = 3;                      // per burst, 600 ticks apart; the middle one is the loudest
  int LoClicks = 2;                      // 2,000 ticks after the burst, 600 ticks apart
  std::vector<CalTurn> Turns{};
};

// A turn of `signals` test signals of the same amplitudes.
CalTurn UniformTurn(int signals, int hi, int lo);

// A click of the run: ticks counted from the start of the file's first minute.
struct CalClick {
  int64_t Tick = 0;
  int KHz = 0;
  int Amp = 0;
};
std::vector<CalClick> CalibrationClicks(const CalibrationRun& run);

// The run as a file starting at minute `start`, one minute record per minute up to the last click
// and one more.
VnFile CalibrationVnFile(const CalibrationRun& run, int32_t start = kDefaultStart);
LkFile CalibrationLkFile(const CalibrationRun& run, int32_t start = kDefaultStart);

}  // namespace testsupport
