#include "cards/SeaContent.h"

#include <algorithm>
#include <cmath>

namespace cards {

namespace {

constexpr int32_t kTicksPerMinute = 12'000'000;
constexpr int kMaxClicksPerMinute = 4000;
constexpr double kPi = 3.14159265358979323846;
// The weakest amplitude code the logger keeps.
constexpr int kThreshold = 5;
// Echo sounders of small boats and ships; each boat that carries one takes the next of the list,
// so that a few days hear every frequency.
constexpr int kSounderKhz[] = {38, 50, 75, 120, 200};
constexpr int32_t kPingIntervals[] = {20'000, 40'000, 50'000, 100'000, 200'000};  // 0.1 to 1 s

// The cycles a logger counts in a narrow-band click: only those above its threshold, so a click
// just above it shows two or three and a loud one fifteen or more.
int CyclesAbove(int amp, Rng& r) {
  const double over = std::log2(std::max(1.0, static_cast<double>(amp) / kThreshold));
  return std::clamp(static_cast<int>(std::lround(2 + 2.5 * over)) + r.Between(-1, 1), 2, 30);
}

// A loudness with a long tail: mostly near `floor`, now and then far above it.
int TailedAmp(Rng& r, int floor, double mean) {
  return std::clamp(floor + static_cast<int>(-mean * std::log(1 - r.Unit())), floor, 255);
}

// Across a passing beam or a passing boat: 0 at the ends of the span, 1 at its middle.
double Closeness(double across) { return 1 - std::abs(2 * across - 1); }

}  // namespace

SeaContent::SeaContent(const SeaOptions& options) : Options(options), Random(options.Seed ^ 0x5EA5EAu) {}

SynthMinute SeaContent::Next() {
  SynthMinute m;
  const double dayPhase = 2 * kPi * static_cast<double>(MinuteIndex % 1440) / 1440.0;
  m.DegC = static_cast<int>(std::lround(11 + 2 * std::sin(dayPhase)));
  m.Tilt = 30 + static_cast<int>(MinuteIndex / 97 % 7);
  m.Battery = std::max(120, 230 - static_cast<int>(MinuteIndex / 2000));

  AddShrimp(m);
  AddBoat(m);
  if (Options.Porpoises) AddPorpoises(m);
  AddDolphins(m);
  std::stable_sort(m.Clicks.begin(), m.Clicks.end(),
                   [](const SynthClick& a, const SynthClick& b) { return a.Tick < b.Tick; });
  if (m.Clicks.size() > kMaxClicksPerMinute) {
    m.Clicks.resize(kMaxClicksPerMinute);
    m.CutAtLimit = true;
  }
  ++MinuteIndex;
  return m;
}

void SeaContent::AddShrimp(SynthMinute& m) {
  // The colony's crackle sets a new level every hour, louder at night.
  if (MinuteIndex % 60 == 0) {
    const int64_t hour = MinuteIndex / 60 % 24;
    const double base = hour >= 20 || hour < 5 ? 400 : 120;
    ShrimpPerMinute = base * std::exp((Random.Unit() - 0.5) * 1.6);
  }
  const int n = static_cast<int>(ShrimpPerMinute * (0.8 + 0.4 * Random.Unit()));
  for (int i = 0; i < n; ++i) {
    SynthClick c;
    c.Tick = Random.Between(1, kTicksPerMinute - 1);
    c.Khz = Random.Chance(0.6) ? Random.Between(20, 90) : Random.Between(90, 160);
    c.Ncyc = Random.Between(1, 4);
    c.Amp = TailedAmp(Random, kThreshold, 10);
    c.BroadBand = true;
    m.Clicks.push_back(c);
  }
}

void SeaContent::AddBoat(SynthMinute& m) {
  Boat& b = Passing;
  if (b.MinutesLeft == 0) {
    if (!Random.Chance(1.0 / 150)) return;  // some ten boats a day
    b.Length = b.MinutesLeft = Random.Between(6, 20);
    b.PeakAmp = Random.Between(60, 255);
    b.SounderKhz = Random.Chance(0.75) ? kSounderKhz[SoundersSoFar++ % 5] : 0;
    b.PingInterval = kPingIntervals[Random.Between(0, 4)];
    b.NextPing = Random.Between(1, b.PingInterval);
  }
  const double near = Closeness((b.Length - b.MinutesLeft + 0.5) / b.Length);
  --b.MinutesLeft;
  const double level = b.PeakAmp * (0.1 + 0.9 * near * near);
  // Propeller cavitation: bursts of a few broadband clicks, many more as the boat comes close.
  const int bursts = static_cast<int>(250 * near * near) + Random.Between(0, 10);
  for (int i = 0; i < bursts; ++i) {
    int32_t tick = Random.Between(1, kTicksPerMinute - 2000);
    for (int k = Random.Between(2, 6); k > 0; --k, tick += Random.Between(20, 300)) {
      SynthClick c;
      c.Tick = tick;
      c.Khz = Random.Between(20, 70);
      c.Ncyc = Random.Between(1, 6);
      c.Amp = std::clamp(static_cast<int>(level * (0.1 + 0.6 * Random.Unit())), kThreshold, 255);
      c.BroadBand = true;
      m.Clicks.push_back(c);
    }
  }
  if (b.SounderKhz == 0) return;
  // The sounder keeps its own clock across minutes; its pulse is long, so it shows many cycles.
  const int32_t id = ++LastTrainId;
  const int ncyc = std::clamp(b.SounderKhz / 2, 12, 120);
  int32_t tick = b.NextPing;
  for (; tick < kTicksPerMinute; tick += b.PingInterval) {
    const int amp = static_cast<int>(level * (0.85 + 0.3 * Random.Unit()));
    if (amp < kThreshold) continue;
    m.Clicks.push_back({.Tick = tick, .Khz = b.SounderKhz, .Ncyc = ncyc + Random.Between(-2, 2),
                        .Amp = std::min(amp, 255), .Source = ClickSource::Sonar, .TrainId = id});
  }
  b.NextPing = tick - kTicksPerMinute;
}

void SeaContent::AddPorpoises(SynthMinute& m) {
  // Most porpoises pass by in a minute or two with a train or two; some stay to feed.
  if (PorpoiseLeft == 0) {
    if (!Random.Chance(0.015)) return;
    PorpoiseStaying = Random.Chance(0.4);
    PorpoiseLeft = PorpoiseStaying ? Random.Between(3, 12) : Random.Between(1, 2);
  }
  --PorpoiseLeft;
  for (int i = Random.Between(1, PorpoiseStaying ? 4 : 2); i > 0; --i)
    AddPorpoiseTrain(m, Random.Between(1, kTicksPerMinute - 1));
}

void SeaContent::AddPorpoiseTrain(SynthMinute& m, int32_t tick) {
  const int32_t id = ++LastTrainId;
  const int khz = Random.Between(122, 142);
  const int peak = Random.Between(20, 255);
  const int count = Random.Between(10, 70);
  const int buzz = Random.Chance(0.3) ? Random.Between(20, 60) : 0;
  // Some trains are heard twice: once direct and once off the surface or the bottom, a few
  // milliseconds later and weaker.
  const bool echoes = Random.Chance(0.4);
  int32_t delay = Random.Between(300, 1600);
  const double loss = 0.25 + 0.35 * Random.Unit();
  // The interval drifts along the train by up to 40 % either way and wanders a little from click
  // to click; a buzz then closes in to 1.5 to 3 ms as the animal takes its prey.
  double interval = Random.Between(6000, 30000);
  const double drift = std::pow(0.6 + 0.8 * Random.Unit(), 1.0 / std::max(1, count - 1));
  const double buzzInterval = Random.Between(300, 600);
  for (int i = 0; i < count + buzz && tick < kTicksPerMinute; ++i) {
    const bool buzzing = i >= count;
    const double across = static_cast<double>(std::min(i, count - 1)) / std::max(1, count - 1);
    const double beam = buzzing ? 0.5 : 0.1 + 0.9 * Closeness(across);
    const int amp = static_cast<int>(peak * beam * (0.85 + 0.3 * Random.Unit()));
    if (amp >= kThreshold) {
      SynthClick c{.Tick = tick, .Khz = 0, .Ncyc = CyclesAbove(amp, Random), .Amp = std::min(amp, 255),
                   .Source = ClickSource::Porpoise, .TrainId = id};
      // A weak click's few cycles give its frequency less exactly.
      c.Khz = khz + (amp < 20 ? Random.Between(-6, 6) : Random.Between(-2, 2));
      m.Clicks.push_back(c);
      if (echoes) AddEcho(m, c, delay, loss);
    }
    delay = std::clamp(delay + Random.Between(-2, 2), 200, 2000);
    tick += static_cast<int32_t>(interval);
    interval = buzzing ? std::max(buzzInterval, interval * 0.75)
                       : interval * drift * (1 + (Random.Unit() - 0.5) * 0.08);
    if (i + 1 == count && buzz > 0) interval = std::max(buzzInterval, interval * 0.6);
  }
}

void SeaContent::AddDolphins(SynthMinute& m) {
  if (DolphinLeft == 0) {
    if (!Random.Chance(0.004)) return;
    DolphinLeft = Random.Between(3, 25);
    DolphinAnimals = Random.Between(2, 5);
  }
  --DolphinLeft;
  // The animals of a group click at once, each in its own trains.
  for (int a = 0; a < DolphinAnimals; ++a) {
    const int centre = Random.Between(40, 90);
    for (int i = Random.Between(0, 2); i > 0; --i) AddDolphinTrain(m, Random.Between(1, kTicksPerMinute - 1), centre);
  }
}

void SeaContent::AddDolphinTrain(SynthMinute& m, int32_t tick, int centreKhz) {
  const int32_t id = ++LastTrainId;
  const int peak = Random.Between(40, 255);
  const int count = Random.Between(8, 50);
  const bool echoes = Random.Chance(0.3);
  const int32_t delay = Random.Between(300, 1600);
  const double loss = 0.25 + 0.35 * Random.Unit();
  double interval = Random.Between(2000, 30000);
  const double drift = std::pow(0.6 + 0.8 * Random.Unit(), 1.0 / std::max(1, count - 1));
  for (int i = 0; i < count && tick < kTicksPerMinute; ++i) {
    const double across = static_cast<double>(i) / std::max(1, count - 1);
    const int amp = static_cast<int>(peak * (0.1 + 0.9 * Closeness(across)) * (0.85 + 0.3 * Random.Unit()));
    if (amp >= kThreshold) {
      // A broadband click's peak frequency jumps from click to click as the beam's axis moves.
      const int khz = std::clamp(centreKhz + static_cast<int>(std::lround((Random.Unit() - 0.5) * 60)), 25, 150);
      const SynthClick c{.Tick = tick, .Khz = khz, .Ncyc = Random.Between(1, 3), .Amp = std::min(amp, 255),
                         .Source = ClickSource::Dolphin, .TrainId = id};
      m.Clicks.push_back(c);
      if (echoes) AddEcho(m, c, delay, loss);
    }
    tick += static_cast<int32_t>(interval);
    interval *= drift * (1 + (Random.Unit() - 0.5) * 0.08);
  }
}

void SeaContent::AddEcho(SynthMinute& m, const SynthClick& direct, int32_t delay, double loss) {
  const int amp = static_cast<int>(direct.Amp * loss);
  if (amp < kThreshold || direct.Tick + delay >= kTicksPerMinute) return;
  SynthClick e = direct;
  e.Tick = direct.Tick + delay;
  e.Amp = amp;
  e.Echo = true;
  if (direct.Source == ClickSource::Porpoise) e.Ncyc = CyclesAbove(amp, Random);
  m.Clicks.push_back(e);
}

}  // namespace cards
