#pragma once
// Plausible click content for the builders: single clicks whose periods, duration and end period
// agree with their kHz, trains of porpoise-like (narrow-band, about 130 kHz, many cycles),
// dolphin-like (broad-band, 30..90 kHz, few cycles) and sonar clicks, and random noise clicks.
//
//   auto train = PorpoiseTrain({.StartTick = 400'000, .Count = 30, .WaveEvery = 5});
//   auto noise = NoiseClicks({.Seed = 7, .Count = 200});
//   VnMinute m{.Items = ByTick(train, noise)};
//   VnMinute m3{.Items = Items(AsTrain(train, TrainRecordFor(train, 1, 0)))};   // in a VN3 file

#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace testsupport {

inline constexpr int32_t kTicksPerSecond = 200'000;
inline constexpr int32_t kTicksPerMinute = 12'000'000;

// A click of `khz` with `ncyc` cycles and peak amplitude code `amp`; `broadBand` spreads the periods.
VnClick ClickAt(int32_t tick, int khz, int ncyc, int amp, bool broadBand = false);

// A dolphin-like click as a logger records it: a broadband transient of 1 to 3 cycles whose
// loudest cycle comes first, the cycles after it of irregular periods (drawn from `shape`), the
// periods it lacks stored as none (256, read back as 0).
VnClick TransientAt(int32_t tick, int khz, int ncyc, int amp, uint64_t shape);

// Wave cycles of a click (up to 21) with the click's period and an envelope peaking near PkAt.
std::vector<WavePoint> WaveOf(const VnClick& click);

// Shape of a train; unset values take the typical ones of the helper called.
struct TrainSpec {
  int32_t StartTick = kTicksPerSecond;
  int Count = 20;
  std::optional<int32_t> IntervalTicks{};  // first inter-click interval
  std::optional<int32_t> IntervalStep{};   // added to the interval after every click
  std::optional<int> KHZ{};
  std::optional<int> Ncyc{};
  std::optional<int> Amp{};  // amplitude code of the loudest click
  int WaveEvery = 0;         // every n-th click logs its wave cycles (0: none)
};

// The clicks of a train; throws when the train runs past the end of the minute.
std::vector<VnClick> PorpoiseTrain(const TrainSpec& spec);  // 130 kHz, 14 cycles, 60 ms
std::vector<VnClick> DolphinTrain(const TrainSpec& spec);   // 55 kHz, 5 cycles, 120 ms
// Boat sonar pings: 50 kHz, 60 cycles, every 0.5 s, without end period (read as sea-sonar finds).
std::vector<VnClick> SonarPings(const TrainSpec& spec);

struct NoiseSpec {
  uint64_t Seed = 1;
  int Count = 50;
  int32_t FromTick = 1;
  int32_t ToTick = kTicksPerMinute - 1;
  int MinKHZ = 20;
  int MaxKHZ = 70;
  int MaxAmp = 30;
};
// Random transients in time order.
std::vector<VnClick> NoiseClicks(const NoiseSpec& spec);

// Train record fields a classifier would give these clicks (median kHz, rate, means, range).
VnTrainRecord TrainRecordFor(const std::vector<VnClick>& clicks, uint8_t trainNumber, uint8_t spClass);
// The clicks as train clicks of a VN3 file, all with the same train record.
std::vector<VnTrainClick> AsTrain(const std::vector<VnClick>& clicks, const VnTrainRecord& train);
// As AsTrain for an upgraded VN3 file: each click also carries its smoothed interval, the mean of
// the intervals before and after it in ticks, and that interval's slope, the change of the
// smoothed interval from the click before to the click after in per cent of its own (127 + slope,
// limited to -127..128).
std::vector<VnTrainClick> AsSmoothedTrain(const std::vector<VnClick>& clicks, const VnTrainRecord& train);
// The 16-bit compact code of an interval in ticks: up to 16,383 as it is, then eighths with bit 15
// set (200,000 at most).
uint16_t Compact16(int32_t ticks);

// The same clicks as LK click records; LK1 files store the tick of a click's end, which is the
// default. Sea-sonar clicks and wave data have no LK form.
std::vector<LkClick> LkClicks(const std::vector<VnClick>& clicks, bool endTicks = true);

}  // namespace testsupport
