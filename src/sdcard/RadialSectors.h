#pragma once
// The arithmetic of the hydrophone's radial calibration. The logger turns in front of a source
// that sends test signals, each a burst of about 130 kHz clicks followed by clicks of about 70 kHz,
// and a marker near 47 kHz once per turn. The clicks of the span become numbered test signals;
// the signals of each turn fall into 72 sectors of 5 degrees, which are averaged over the turns.
// Pure: the clicks come in, in the order they were read; nothing is read or shown here.

#include <array>
#include <cstdint>
#include <vector>

namespace sdcard {

inline constexpr int kRadialSectors = 72;
inline constexpr int32_t kMinTurnMarkers = 5;  // fewer give no report

// What the report needs of a click: its tick within the minute, kHz and amplitude.
struct tCalClick {
  int32_t Tick = 0;
  int32_t KHz = 0;
  int32_t Amp = 0;
};

// The test signals found so far. Signal 0 is what came before the first 130 kHz burst that
// started a new signal; no sector uses it.
struct tTestSignals {
  std::vector<int32_t> Hi{0};  // loudest 130 kHz click of each signal
  std::vector<int32_t> Lo{0};  // loudest 70 kHz click after it
  std::vector<int32_t> Markers;  // the signal number current when each turn marker came
  int32_t Last() const { return static_cast<int32_t>(Hi.size()) - 1; }  // k, the latest signal
};

// Groups clicks into test signals and turn markers as they are read.
class tTestSignalGrouper {
 public:
  // The 130 kHz burst in progress is taken to have started at the span's first tick, so a burst
  // right at the start joins signal 0.
  explicit tTestSignalGrouper(int32_t startTick) : last130_(startTick) {}
  void Add(const tCalClick& c);
  const tTestSignals& Signals() const { return signals_; }

 private:
  tTestSignals signals_;
  int64_t last130_;
  int64_t lastMarker_ = 0;
};

// Sums, counts and means of one band over the sectors.
struct tSectorBand {
  std::vector<int32_t> Smoothed;  // per signal, 0 for the first and the last
  int32_t Gaps = 0;               // signals without a value, or next to one
  std::array<int64_t, kRadialSectors> Sum{};
  std::array<int32_t, kRadialSectors> Count{};
  std::array<int32_t, kRadialSectors> Mean{};
  int32_t Minimum = 2'147'483'647;
  int32_t Maximum = 0;
  int64_t Total = 0;  // of the 72 means
  int64_t Level = 0;  // Total div 72
};

struct tRadialSectors {
  int32_t SignalsLogged = 0;  // k
  int32_t MarkerCount = 0;
  tSectorBand Hi, Lo;
  // Signals of a turn beyond its 72nd sector: they have no sector and are left out.
  int32_t SignalsBeyondSectors = 0;
};

// Smooths each band with its gaps filled, assigns the signals of every turn from the second
// marker on to their sectors and takes the means. Meant for five markers or more.
tRadialSectors RadialSectorsOf(const tTestSignals& s);

}  // namespace sdcard
