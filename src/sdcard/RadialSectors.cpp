#include "sdcard/RadialSectors.h"

#include <algorithm>

#include "files/RecTime.h"
#include "files/Rounding.h"

namespace sdcard {

namespace {

// Clicks of one burst, and of one marker chain, lie less than 5 ms apart.
constexpr int64_t kBurstGap = 1000;

bool InBand(int32_t khz, int32_t lo, int32_t hi) { return khz >= lo && khz <= hi; }
bool Is130(const tCalClick& c) { return InBand(c.KHz, 105, 140); }
bool Is70(const tCalClick& c) { return InBand(c.KHz, 58, 90); }
bool IsMarker(const tCalClick& c) { return InBand(c.KHz, 44, 50) && c.Amp > 80; }

// Smoothing over three signals; where one of them has no value the signal keeps its own, or
// failing that takes the loudest neighbour (at least 1), and counts as a gap.
void Smooth(const std::vector<int32_t>& raw, tSectorBand& band) {
  const size_t n = raw.size();
  band.Smoothed.assign(n, 0);
  for (size_t i = 1; i + 1 < n; ++i) {
    const int32_t a = raw[i - 1], b = raw[i], c = raw[i + 1];
    if (a > 0 && b > 0 && c > 0) {
      band.Smoothed[i] = files::RoundHalfEven32((static_cast<double>(a) + b + c) / 3);
    } else {
      band.Smoothed[i] = b > 0 ? b : std::max({a, b, c, 1});
      ++band.Gaps;
    }
  }
}

void AddToSector(tSectorBand& band, size_t signal, int sector) {
  const int32_t v = band.Smoothed[signal];
  if (v <= 0) return;
  band.Sum[static_cast<size_t>(sector)] += v;
  ++band.Count[static_cast<size_t>(sector)];
}

void TakeMeans(tSectorBand& band) {
  for (size_t s = 0; s < kRadialSectors; ++s) {
    band.Mean[s] = static_cast<int32_t>(band.Sum[s] / std::max(band.Count[s], 1));
    band.Minimum = std::min(band.Minimum, band.Mean[s]);
    band.Maximum = std::max(band.Maximum, band.Mean[s]);
    band.Total += band.Mean[s];
  }
  band.Level = band.Total / kRadialSectors;
}

}  // namespace

void tTestSignalGrouper::Add(const tCalClick& c) {
  const int64_t t = c.Tick;
  // A "last" time after this click's tick was in the minute before.
  if (last130_ > t) last130_ -= files::TicksPerMinute;
  if (lastMarker_ > t) lastMarker_ -= files::TicksPerMinute;
  tTestSignals& s = signals_;
  if (Is130(c)) {
    if (t - last130_ < kBurstGap) {
      s.Hi.back() = std::max(s.Hi.back(), c.Amp);
    } else {
      s.Hi.push_back(c.Amp);
      s.Lo.push_back(0);
    }
    last130_ = t;
  } else if (Is70(c)) {
    s.Lo.back() = std::max(s.Lo.back(), c.Amp);
  } else if (IsMarker(c)) {
    // Every click of a chain moves its time on, so a chain of any length counts once.
    if (s.Markers.empty() || t - lastMarker_ > kBurstGap) s.Markers.push_back(s.Last());
    lastMarker_ = t;
  }
}

tRadialSectors RadialSectorsOf(const tTestSignals& s) {
  tRadialSectors r;
  r.SignalsLogged = s.Last();
  r.MarkerCount = static_cast<int32_t>(s.Markers.size());
  Smooth(s.Hi, r.Hi);
  Smooth(s.Lo, r.Lo);
  // The turn before the second marker is not used: the logger may not have been turning yet.
  for (size_t turn = 1; turn + 1 < s.Markers.size(); ++turn) {
    const int32_t first = s.Markers[turn], next = s.Markers[turn + 1];
    for (int32_t n = first; n < next; ++n) {
      const int64_t sector = int64_t{n} - first;
      if (sector >= kRadialSectors) {
        ++r.SignalsBeyondSectors;
        continue;
      }
      AddToSector(r.Hi, static_cast<size_t>(n), static_cast<int>(sector));
      AddToSector(r.Lo, static_cast<size_t>(n), static_cast<int>(sector));
    }
  }
  TakeMeans(r.Hi);
  TakeMeans(r.Lo);
  return r;
}

}  // namespace sdcard
