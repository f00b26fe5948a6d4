/*
 * Places every click of a calibration run on one tick line counted from the start of the file's
 * first minute, then cuts that line into minutes and wraps each minute's clicks as VN1 or LK1
 * items. CalibrationClicks walks the turns in order: a turn's marker chain, the marker lead, then
 * per signal a high burst and its low clicks, each signal SignalSpacing after the one before. Both
 * file builders go through ClicksByMinute, so a VN1 and an LK1 file of the same run hold the same
 * clicks in the same minutes.
 */
#include "support/CalibrationRun.h"

#include <algorithm>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr int kHiKHz = 130, kLoKHz = 70, kMarkerKHz = 47;
// 600 ticks is 3 ms at 200,000 ticks per second.
constexpr int32_t kBurstSpacing = 600;
// The first low click comes 2,000 ticks (10 ms) after the last high click.
constexpr int32_t kLoDelay = 2'000;
constexpr int kCycles = 10;

// The clicks of each minute, as the logger would time them; a click on a minute's tick 0 would
// be read as damaged and moves on by one tick.
std::vector<std::vector<VnClick>> ClicksByMinute(const CalibrationRun& run) {
  std::vector<std::vector<VnClick>> minutes;
  for (const CalClick& c : CalibrationClicks(run)) {
    const auto m = static_cast<size_t>(c.Tick / kTicksPerMinute);
    // A click exactly on a minute boundary moves to tick 1 of that minute; for example, tick
    // 12,000,000 becomes minute 1, tick 1.
    const auto tick = static_cast<int32_t>(std::max<int64_t>(1, c.Tick % kTicksPerMinute));
    // Growing to m + 2 leaves one empty minute after the last click's minute; minutes without
    // clicks stay empty, and the vector never shrinks.
    if (minutes.size() < m + 2) minutes.resize(m + 2);
    minutes[m].push_back(ClickAt(tick, c.KHz, kCycles, c.Amp));
  }
  return minutes;
}

}  // namespace

CalTurn UniformTurn(int signals, int hi, int lo) {
  return CalTurn{.Signals = std::vector<CalSignal>(static_cast<size_t>(signals), CalSignal{hi, lo})};
}

std::vector<CalClick> CalibrationClicks(const CalibrationRun& run) {
  // A negative tick would give a negative minute, which wraps to a huge index when cast to size_t.
  if (run.FirstTick < 0) throw std::invalid_argument("CalibrationClicks: negative first tick");
  std::vector<CalClick> clicks;
  int64_t t = run.FirstTick;
  for (const CalTurn& turn : run.Turns) {
    for (int i = 0; i < turn.MarkerClicks; ++i) clicks.push_back({t + int64_t{i} * turn.MarkerSpacing, kMarkerKHz, turn.MarkerAmp});
    // The cursor moves to the last marker plus MarkerLead; with the defaults that is 2 × 600 +
    // 4,000 ticks. A turn with no markers moves on by MarkerLead alone.
    t += int64_t{std::max(0, turn.MarkerClicks - 1)} * turn.MarkerSpacing + run.MarkerLead;
    for (const CalSignal& s : turn.Signals) {
      // Worked out even when Hi is 0, so low clicks keep their place whether or not the burst is
      // there; the default is 2 × 600 + 2,000 = 3,200 ticks after the signal starts.
      const int64_t loStart = t + int64_t{run.HiClicks - 1} * kBurstSpacing + kLoDelay;
      if (s.Hi > 0)
        for (int i = 0; i < run.HiClicks; ++i)
          clicks.push_back({t + int64_t{i} * kBurstSpacing, kHiKHz, i == run.HiClicks / 2 ? s.Hi : std::max(2, s.Hi - 7)});
      if (s.Lo > 0)
        for (int i = 0; i < run.LoClicks; ++i)
          clicks.push_back({loStart + int64_t{i} * kBurstSpacing, kLoKHz, i == 0 ? s.Lo : std::max(2, s.Lo - 5)});
      // The cursor moves on for every signal, even one whose two bands are both 0.
      t += run.SignalSpacing;
    }
  }
  return clicks;
}

VnFile CalibrationVnFile(const CalibrationRun& run, int32_t start) {
  VnFile file{.Type = VnType::VN1, .Start = start};
  for (const std::vector<VnClick>& clicks : ClicksByMinute(run)) file.Minutes.push_back({.Items = Items(clicks)});
  return file;
}

LkFile CalibrationLkFile(const CalibrationRun& run, int32_t start) {
  LkFile file{.Type = LkType::LK1, .Start = start};
  for (const std::vector<VnClick>& clicks : ClicksByMinute(run))
    file.Minutes.push_back({.Items = LkItems(LkClicks(clicks))});
  return file;
}

}  // namespace testsupport
