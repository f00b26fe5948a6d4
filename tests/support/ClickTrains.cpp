/*
 * Builds click records whose stored fields follow from a kHz, a cycle count and an amplitude code
 * by integer rules that can be read back: the period in 250-ns units is 4000 / kHz rounded, held
 * to 16..255. ClickAt is the base record; Train spaces ClickAt clicks with a drifting interval and
 * a rise-and-fall amplitude, and the porpoise, dolphin and sonar helpers differ only in the
 * defaults they pass. NoiseClicks draws clicks from a seeded Rng. TrainRecordFor, AsTrain and
 * AsSmoothedTrain wrap clicks as VN3 train clicks, and LkClicks turns them into LK records.
 */
#include "support/ClickTrains.h"

#include "cards/CardSeries.h"

#include <algorithm>
#include <stdexcept>

namespace testsupport {

namespace {

// If lo exceeds hi, lo wins, because max is applied last.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

// Period in 250-ns units of a frequency in kHz.
int PeriodOf(int khz) { return Clamp((4000 + khz / 2) / khz, 16, 255); }
// A round trip can move the kHz: 130 kHz gives period 31, and KhzOf(31) gives 129.
int KhzOf(int period) { return (4000 + period / 2) / period; }

// The cycles a logger's stored duration spans: from the fourth cycle of a click of 5 or more, and
// at most 15 (the readers take the kHz of such a click from (cycles - 3) periods, or 15 periods).
int DurationCycles(int ncyc) { return ncyc < 5 ? ncyc : std::min(ncyc, 18) - 3; }

// A period byte of 255, read back as 0: no such cycle was measured.
constexpr int kNoPeriod = 256;

// The logger's code of the spread of a click's periods: the spread itself up to 7, then eighths.
uint8_t RangeCode(int spread) {
  // Example: a spread of 20 gives 8 | (20 / 8 − 1) = 9, and any spread of 64 or more gives 15.
  return static_cast<uint8_t>(spread <= 7 ? spread : 8 | Clamp(spread / 8 - 1, 0, 7));
}

// The result is always odd, because both clamp bounds are odd: 30 gives 31, 31 gives 33, and 255
// stays 255.
int OddEndPeriod(int period) { return Clamp(period % 2 == 0 ? period + 1 : period + 2, 3, 255); }

// The writer's 8-bit compact code of a mean amplitude.
uint8_t Compact8(int v) {
  if (v < 32) return static_cast<uint8_t>(std::max(v, 0));
  if (v > 3968) return 255;
  int s = 1;
  while ((v >> s) >= 32) ++s;
  // Example: 100 needs s = 2 (100 >> 2 = 25), so the code is 25 + 64 = 89; 3968 gives 31 + 224 =
  // 255.
  return static_cast<uint8_t>(std::min(255, (v >> s) + 32 * s));
}

struct TrainDefaults {
  int32_t Interval, Step;
  int Khz, Ncyc, Amp;
  bool BroadBand;
};

std::vector<VnClick> Train(const TrainSpec& spec, const TrainDefaults& d) {
  const int32_t interval0 = spec.IntervalTicks.value_or(d.Interval);
  const int32_t step = spec.IntervalStep.value_or(d.Step);
  const int khz = spec.KHZ.value_or(d.Khz);
  const int ncyc = spec.Ncyc.value_or(d.Ncyc);
  const int peak = spec.Amp.value_or(d.Amp);
  if (spec.Count < 1) throw std::invalid_argument("TrainSpec.Count: at least 1");
  std::vector<VnClick> clicks;
  int32_t tick = spec.StartTick;
  int32_t interval = interval0;
  for (int i = 0; i < spec.Count; ++i) {
    // Every click must fall on ticks 1..kTicksPerMinute − 1. The check comes before the click is
    // added, so nothing is returned for a train that overruns.
    if (tick < 1 || tick >= kTicksPerMinute) throw std::out_of_range("TrainSpec: the train runs past the minute");
    // Amplitude rises to the middle of the train and falls again, as a passing animal's beam.
    const int mid = (spec.Count - 1) * 50;
    const int away = spec.Count == 1 ? 0 : std::abs(i * 100 - mid) * 100 / std::max(mid, 1);
    // Position runs 0..100 from the centre to either end, and the end clicks get 60 % of the peak;
    // for Count 20 and peak 80, the first click is 80 × 60 / 100 = 48.
    const int amp = std::max(2, peak * (100 - away * 4 / 10) / 100);
    // A small alternating drift keeps kHz from being exactly constant.
    VnClick c = ClickAt(tick, khz + (i % 3) - 1, ncyc + (i % 2), amp, d.BroadBand);
    // Stored in hundreds of ticks, limited to 1..256, so 12,000 ticks gives 120; the first click
    // has 256.
    c.IPIbefore = i == 0 ? 256 : Clamp(interval / 100, 1, 256);
    // With WaveEvery n, clicks 0, n, 2n and so on log waves, so the first click always does.
    if (spec.WaveEvery > 0 && i % spec.WaveEvery == 0) c.Wave = WaveOf(c);
    clicks.push_back(c);
    tick += interval;
    // The interval changes by step after every click but never drops below 1 tick.
    interval = std::max<int32_t>(1, interval + step);
  }
  return clicks;
}

}  // namespace

VnClick ClickAt(int32_t tick, int khz, int ncyc, int amp, bool broadBand) {
  if (khz < 16 || khz > 250) throw std::out_of_range("ClickAt: kHz outside 16..250");
  const int p = PeriodOf(khz);
  VnClick c;
  c.Tick = tick;
  c.Ncyc = static_cast<uint8_t>(Clamp(ncyc, 1, 255));
  c.PkAt = static_cast<uint8_t>(Clamp(ncyc / 2, 0, 15));
  c.IPIrangeCode = broadBand ? 9 : 1;
  // A narrow-band click keeps its periods within one unit of p, with range code 1. A broad-band
  // click spreads them (range code 9): at 55 kHz, p = 73 gives 87, 61 and 91.
  c.IPIpreMax = Clamp(broadBand ? p + p / 5 : p + 1, 1, 256);
  c.IPIatMax = p;
  c.IPIplus1 = Clamp(broadBand ? p - p / 6 : p, 2, 256);
  c.IPIplus2 = Clamp(broadBand ? p + p / 4 : p + 1, 2, 256);
  c.Amp = static_cast<uint8_t>(Clamp(amp, 2, 255));
  c.AmpMinus1 = static_cast<uint8_t>(Clamp(amp * 3 / 4, 1, 255));
  c.AmpPlus1 = static_cast<uint8_t>(Clamp(amp * 4 / 5, 1, 255));
  c.AmpReversals = static_cast<uint8_t>(broadBand ? 3 : 1);
  // Held to 12 bits. Example: 14 cycles at p = 31 gives (14 − 3) × 31 = 341.
  c.Duration = Clamp(DurationCycles(c.Ncyc) * p, 0, 4095);
  c.EndIPI = OddEndPeriod(broadBand ? p + p / 3 : p);
  return c;
}

VnClick TransientAt(int32_t tick, int khz, int ncyc, int amp, uint64_t shape) {
  if (khz < 16 || khz > 250) throw std::out_of_range("TransientAt: kHz outside 16..250");
  if (ncyc < 1 || ncyc > 3) throw std::out_of_range("TransientAt: cycles outside 1..3");
  cards::Rng rng(shape);
  const int p = PeriodOf(khz);
  // A cycle after the loudest lasts from 0.6 to 1.6 of its period.
  const auto after = [&] { return Clamp(p * rng.Between(60, 160) / 100, 2, 255); };
  VnClick c;
  c.Tick = tick;
  c.Ncyc = static_cast<uint8_t>(ncyc);
  c.PkAt = 0;
  // The loudest cycle comes first, so there is no cycle before it.
  c.IPIpreMax = kNoPeriod;
  c.IPIatMax = p;
  c.IPIplus1 = ncyc >= 2 ? after() : kNoPeriod;
  c.IPIplus2 = ncyc >= 3 ? after() : kNoPeriod;
  int lo = p, hi = p;
  // Only measured periods count toward the spread; kNoPeriod entries are skipped.
  for (const int q : {c.IPIplus1, c.IPIplus2}) {
    if (q == kNoPeriod) continue;
    lo = std::min(lo, q);
    hi = std::max(hi, q);
  }
  c.IPIrangeCode = RangeCode(hi - lo);
  c.Amp = static_cast<uint8_t>(Clamp(amp, 2, 255));
  c.AmpMinus1 = 0;
  c.AmpPlus1 = static_cast<uint8_t>(ncyc >= 2 ? Clamp(amp * rng.Between(30, 70) / 100, 1, 255) : 0);
  c.AmpReversals = 0;
  // Unlike ClickAt, the duration spans every cycle.
  c.Duration = Clamp(ncyc * p, 0, 4095);
  // The end period comes from the first cycle after the peak, or from p for a one-cycle click.
  c.EndIPI = OddEndPeriod(ncyc >= 2 ? c.IPIplus1 : p);
  return c;
}

std::vector<WavePoint> WaveOf(const VnClick& click) {
  const int n = std::min(21, click.Ncyc + 4);
  // Example: Ncyc 14 gives 18 points, with the peak at index 9.
  const int peakAt = std::min(n - 1, click.PkAt + 2);
  std::vector<WavePoint> wave;
  for (int i = 0; i < n; ++i) {
    const int away = std::abs(i - peakAt);
    const int spl = std::max(1, click.Amp - away * click.Amp / (n + 1) * 2);
    // Periods alternate between p and p + 1, and the peak point is one shorter.
    const int ipi = Clamp(click.IPIatMax + (i % 2 == 0 ? 0 : 1) - (i == peakAt ? 1 : 0), 1, 255);
    wave.push_back({static_cast<uint8_t>(ipi), static_cast<uint8_t>(Clamp(spl, 0, 255))});
  }
  return wave;
}

std::vector<VnClick> PorpoiseTrain(const TrainSpec& spec) {
  // 12,000 ticks is 60 ms.
  return Train(spec, {.Interval = 12'000, .Step = 0, .Khz = 130, .Ncyc = 14, .Amp = 80, .BroadBand = false});
}

std::vector<VnClick> DolphinTrain(const TrainSpec& spec) {
  return Train(spec, {.Interval = 24'000, .Step = 0, .Khz = 55, .Ncyc = 5, .Amp = 140, .BroadBand = true});
}

std::vector<VnClick> SonarPings(const TrainSpec& spec) {
  std::vector<VnClick> pings =
      Train(spec, {.Interval = 100'000, .Step = 0, .Khz = 50, .Ncyc = 60, .Amp = 120, .BroadBand = false});
  for (VnClick& c : pings) {
    c.EndIPI = 0;
    // The wave is cleared even when WaveEvery asked for one.
    c.Wave.clear();
  }
  return pings;
}

std::vector<VnClick> NoiseClicks(const NoiseSpec& spec) {
  cards::Rng rng(spec.Seed);
  std::vector<VnClick> clicks;
  for (int i = 0; i < spec.Count; ++i) {
    const int32_t tick = rng.Between(spec.FromTick, spec.ToTick);
    VnClick c = ClickAt(tick, rng.Between(spec.MinKHZ, spec.MaxKHZ), rng.Between(1, 4), rng.Between(3, spec.MaxAmp),
                        rng.Chance(0.5));
    c.IPIbefore = rng.Between(1, 256);
    clicks.push_back(c);
  }
  // Sorting by tick while keeping draw order for equal ticks.
  std::stable_sort(clicks.begin(), clicks.end(), [](const VnClick& a, const VnClick& b) { return a.Tick < b.Tick; });
  return clicks;
}

VnTrainRecord TrainRecordFor(const std::vector<VnClick>& clicks, uint8_t trainNumber, uint8_t spClass) {
  if (clicks.empty()) throw std::invalid_argument("TrainRecordFor: no clicks");
  std::vector<int> khz;
  int64_t amp = 0, ncyc = 0, pkAt = 0;
  for (const VnClick& c : clicks) {
    // The kHz is read back from the stored period, so a 130 kHz click counts as 129.
    khz.push_back(KhzOf(c.IPIatMax));
    amp += c.Amp;
    ncyc += c.Ncyc;
    pkAt += c.PkAt;
  }
  const auto n = static_cast<int64_t>(clicks.size());
  std::vector<int> sorted = khz;
  std::sort(sorted.begin(), sorted.end());
  const int64_t span = clicks.back().Tick - clicks.front().Tick;
  // Clicks per second over the train's span. Example: 20 clicks 12,000 ticks apart gives 19 ×
  // 200,000 / 228,000 = 16. A single click, or one with zero span, gives 0.
  const int64_t prf = n > 1 && span > 0 ? (n - 1) * kTicksPerSecond / span : 0;
  VnTrainRecord t;
  t.ClusterCode = 1;
  t.NinIncGaps = static_cast<int>(std::min<int64_t>(n, 4095));
  // With an even count, this takes the upper of the two middle values.
  t.MedKHZ = static_cast<uint8_t>(Clamp(sorted[sorted.size() / 2], 0, 255));
  t.AvSPLCode = Compact8(static_cast<int>(amp / n));
  t.AvPkAt = static_cast<uint8_t>(std::min<int64_t>(15, pkAt / n));
  t.AvPRF = static_cast<int>(std::min<int64_t>(4095, prf));
  t.AvNcyc = static_cast<uint8_t>(std::min<int64_t>(127, ncyc / n));
  t.Fmin = static_cast<uint8_t>(Clamp(sorted.front(), 0, 255));
  t.Fmax = static_cast<uint8_t>(Clamp(sorted.back(), 0, 255));
  t.SpClass = spClass;
  t.TrnIDn = trainNumber;
  return t;
}

std::vector<VnTrainClick> AsTrain(const std::vector<VnClick>& clicks, const VnTrainRecord& train) {
  std::vector<VnTrainClick> out;
  for (const VnClick& c : clicks) out.push_back({.Train = train, .Click = c});
  return out;
}

uint16_t Compact16(int32_t ticks) {
  if (ticks < 0) throw std::invalid_argument("Compact16: a negative interval");
  if (ticks <= 16'383) return static_cast<uint16_t>(ticks);
  // Example: 24,000 gives 3,000 | 0x8000 = 35,768; anything above 200,000 is coded as 200,000.
  return static_cast<uint16_t>(std::min(ticks, 200'000) / 8 | 0x8000);
}

std::vector<VnTrainClick> AsSmoothedTrain(const std::vector<VnClick>& clicks, const VnTrainRecord& train) {
  const size_t n = clicks.size();
  // Interval before click i (none before the first), and the mean of those either side of it.
  const auto interval = [&](size_t i) -> int64_t { return i >= 1 && i < n ? clicks[i].Tick - clicks[i - 1].Tick : 0; };
  std::vector<int64_t> smoothed(n, 0);
  for (size_t i = 0; i < n; ++i) {
    int64_t sum = 0, count = 0;
    for (size_t j : {i, i + 1})
      if (const int64_t d = interval(j); d > 0) sum += d, ++count;
    // The mean of the intervals that exist on either side of a click. For ticks 0, 100 and 300 the
    // smoothed values are 100, 150 and 200, so the ends use only the single interval they have.
    smoothed[i] = count > 0 ? sum / count : 0;
  }
  std::vector<VnTrainClick> out = AsTrain(clicks, train);
  for (size_t i = 0; i < n; ++i) {
    const int64_t before = smoothed[i > 0 ? i - 1 : i], after = smoothed[i + 1 < n ? i + 1 : i];
    // End clicks use their own value for the missing neighbour. For the middle click above, (200 −
    // 100) × 50 / 150 = 33, stored as 160.
    const int64_t slope = smoothed[i] > 0 ? (after - before) * 50 / smoothed[i] : 0;
    out[i].Smoothed = VnSmoothedIci{.IciCode = Compact16(static_cast<int32_t>(std::min<int64_t>(smoothed[i], 200'000))),
                                    .SlopeCode = static_cast<uint8_t>(std::clamp<int64_t>(slope, -127, 128) + 127)};
  }
  return out;
}

std::vector<LkClick> LkClicks(const std::vector<VnClick>& clicks, bool endTicks) {
  std::vector<LkClick> out;
  for (const VnClick& c : clicks) {
    const int khz = KhzOf(c.IPIatMax);
    const int endPeriod = c.IPIpreMax < kNoPeriod ? c.IPIpreMax : c.IPIatMax;  // a transient has none before its peak
    // Ticks of one cycle times 8, as the LK reader moves an LK1 click back by it.
    const int cycleTicksX8 = khz >= 16 && khz <= 199 ? 1600 / khz : 0;
    const int32_t tick = endTicks ? c.Tick + c.Ncyc * cycleTicksX8 / 8 : c.Tick;
    // Example: 14 cycles at 129 kHz moves the tick by 14 × 12 / 8 = 21; it is held to the last
    // tick of the minute.
    out.push_back({.Tick = std::min(tick, kTicksPerMinute - 1),
                   .Ncyc = c.Ncyc,
                   .BW = static_cast<uint8_t>(c.IPIrangeCode > 7 ? 6 : 2),
                   .KHZ = static_cast<uint8_t>(Clamp(khz, 0, 255)),
                   .EndKHZ = static_cast<uint8_t>(Clamp(KhzOf(endPeriod), 0, 255)),
                   .Amp = c.Amp,
                   .Envelope = static_cast<uint8_t>(c.IPIrangeCode > 7 ? 0x25 : 0x2A)});
  }
  return out;
}

}  // namespace testsupport
