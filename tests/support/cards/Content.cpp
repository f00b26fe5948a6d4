#include "cards/Content.h"

#include <algorithm>
#include <cmath>

namespace cards {

namespace {
constexpr int32_t kTicksPerMinute = 12'000'000;
constexpr int kMaxClicksPerMinute = 4000;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

ClickContent::ClickContent(const ContentOptions& options) : Options(options), Random(options.Seed) {}

SynthMinute ClickContent::Next() {
  SynthMinute m;
  const double dayPhase = 2 * kPi * static_cast<double>(MinuteIndex % 1440) / 1440.0;
  m.DegC = static_cast<int>(std::lround(12 + 3 * std::sin(dayPhase)));
  Tilt = std::clamp(Tilt + Random.Between(-1, 1), 20, 80);
  m.Tilt = Tilt;
  m.Battery = std::max(120, 220 - static_cast<int>(MinuteIndex / 2000));

  AddNoise(m);
  AddEncounter(m);
  AddSonar(m);
  std::sort(m.Clicks.begin(), m.Clicks.end(),
            [](const SynthClick& a, const SynthClick& b) { return a.Tick < b.Tick; });
  if (m.Clicks.size() > kMaxClicksPerMinute) {  // the logger's limit
    m.Clicks.resize(kMaxClicksPerMinute);
    m.CutAtLimit = true;
  }
  ++MinuteIndex;
  return m;
}

void ClickContent::AddNoise(SynthMinute& m) {
  // The level wanders between quiet and noisy spells around its mean (exp of the log level
  // averages about 1.1); trains and sonar add about 30 clicks a minute.
  LogNoise = 0.98 * LogNoise + (Random.Unit() - 0.5) * 0.3;
  const double mean = std::max(0.0, Options.ClicksPerMinute - 30) * std::exp(LogNoise) / 1.1;
  const int n = static_cast<int>(mean * (0.5 + Random.Unit()));
  for (int i = 0; i < n; ++i) {
    SynthClick c;
    c.Tick = Random.Between(1, kTicksPerMinute - 1);
    c.Khz = Random.Chance(0.7) ? Random.Between(20, 90) : Random.Between(90, 160);
    c.Ncyc = Random.Between(2, 8);
    c.Amp = Random.Between(10, 60);
    m.Clicks.push_back(c);
  }
}

void ClickContent::AddEncounter(SynthMinute& m) {
  if (EncounterLeft == 0) {
    Kind = Encounter::None;
    if (Random.Chance(0.01)) {
      Kind = Encounter::Porpoise;
      EncounterLeft = Random.Between(1, 20);
    } else if (Random.Chance(0.003)) {
      Kind = Encounter::Dolphin;
      EncounterLeft = Random.Between(2, 30);
    }
  }
  if (Kind == Encounter::None) return;
  --EncounterLeft;
  const int trains = Random.Between(1, 6);
  for (int i = 0; i < trains; ++i) {
    Train t;
    t.Tick = Random.Between(1, kTicksPerMinute - 1);
    if (Kind == Encounter::Porpoise) {
      t.Interval = Random.Between(8000, 24000);  // 40..120 ms
      t.Clicks = Random.Between(10, 60);
      t.Khz = Random.Between(125, 140);
      t.Ncyc = Random.Between(8, 20);
      t.PeakAmp = Random.Between(60, 200);
    } else {
      t.Interval = Random.Between(1000, 40000);  // 5..200 ms
      t.Clicks = Random.Between(5, 40);
      t.Khz = Random.Between(35, 80);
      t.Ncyc = Random.Between(1, 2);  // a broadband transient: a logger counts few cycles in it
      t.PeakAmp = Random.Between(80, 220);
    }
    AddTrain(m, t);
  }
}

void ClickContent::AddTrain(SynthMinute& m, const Train& t) {
  const int32_t id = ++LastTrainId;
  // An animal sets each click interval from the one before as it scans and closes on its
  // targets: the interval drifts along a train, by up to 40 % either way from its first interval
  // to its last, and wanders by up to 4 % from one click to the next on the way. It keeps no
  // fixed rhythm to scatter about, as a sonar's clock does.
  const double drift = std::pow(0.6 + 0.8 * Random.Unit(), 1.0 / std::max(1, t.Clicks - 1));
  double interval = t.Interval;
  int32_t tick = t.Tick;
  for (int i = 0; i < t.Clicks && tick < kTicksPerMinute; ++i) {
    SynthClick c;
    c.Source = Kind == Encounter::Porpoise ? ClickSource::Porpoise : ClickSource::Dolphin;
    c.TrainId = id;
    c.Tick = tick;
    c.Khz = t.Khz + Random.Between(-2, 2);
    c.Ncyc = Kind == Encounter::Porpoise ? std::max(2, t.Ncyc + Random.Between(-2, 2))
                                         : std::clamp(t.Ncyc + Random.Between(-1, 1), 1, 3);
    // Amplitude rises towards the middle of the train as the animal's beam sweeps past.
    const double across = t.Clicks > 1 ? static_cast<double>(i) / (t.Clicks - 1) : 0.5;
    c.Amp = std::max(5, static_cast<int>(t.PeakAmp * (1 - 1.6 * std::abs(across - 0.5))));
    m.Clicks.push_back(c);
    tick += static_cast<int32_t>(interval);
    interval *= drift * (1 + (Random.Unit() - 0.5) * 0.08);
  }
}

void ClickContent::AddSonar(SynthMinute& m) {
  // A boat's echo sounder is heard while the boat passes within some hundreds of metres: a few
  // minutes, some seven times a day.
  if (SonarLeft == 0 && Random.Chance(0.005)) {
    SonarLeft = Random.Between(2, 12);
    SonarPhase = Random.Between(1, 199'999);
  }
  if (SonarLeft == 0) return;
  --SonarLeft;
  const int32_t id = ++LastTrainId;
  for (int32_t tick = SonarPhase; tick < kTicksPerMinute; tick += 200'000) {  // one pulse a second
    m.Clicks.push_back({tick, 50, Random.Between(60, 120), Random.Between(120, 180), ClickSource::Sonar, id});
  }
}

VornMinute VornContent::Next() {
  const SynthMinute s = Clicks.Next();
  VornMinute m;
  m.Tilt = s.Tilt;
  m.DegC = s.DegC;
  m.Battery = s.Battery;
  m.Noise = std::min(255, static_cast<int>(s.Clicks.size() / 8));
  m.Items.reserve(s.Clicks.size());
  for (const auto& c : s.Clicks) {
    const int waves = c.InTrain() && Waves.Chance(Options.WaveShare) ? Waves.Between(1, 3) : 0;
    m.Add({c.Tick, c.Khz, c.Ncyc, c.Amp, waves});
  }
  return m;
}

LiskMinute LiskContent::Next() {
  const SynthMinute s = Clicks.Next();
  LiskMinute m;
  m.Temp = std::clamp(s.DegC * 5, 0, 255);
  m.Tilt = s.Tilt;
  m.Items.reserve(s.Clicks.size());
  for (const auto& c : s.Clicks) {
    LiskClick click{c.Tick, c.Khz, c.Ncyc, c.Amp, c.Amp / 4, c.Amp / 2, c.Ncyc & 31};
    // The logger stamps a click at its end; one that would end after the minute is left out.
    click.Tick += LiskClickTicks(click);
    if (click.Tick < kTicksPerMinute) m.Add(click);
  }
  return m;
}

}  // namespace cards
