#include "support/SyntheticDeployment.h"

#include "support/ClickTrains.h"
#include "support/LkFileBuilder.h"
#include "support/Random.h"
#include "support/VnFileBuilder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr int kVnMinuteLimit = 16'384;  // header minute-limit code 3
constexpr int kLkMinuteLimit = 4096;    // header minute-limit code 2
constexpr double kTidalMinutes = 745;   // 12.42 h

// A smooth periodic wave in [-1, 1] with period 1: a parabola over each half period.
double Wave(double phase) {
  const double p = phase - std::floor(phase);
  return p < 0.5 ? 16 * p * (0.5 - p) : -16 * (p - 0.5) * (1 - p);
}

struct Encounter {
  int64_t Left = 0;
  int64_t Length = 0;
  int Khz = 0, Ncyc = 0, Amp = 0;
  int32_t Interval = 0, Phase = 1;
};

struct SynthMinute {
  int DegCx10 = 0;
  int Tide = 0;      // -100..100
  int Bat1 = 0;
  int Deadband = 0;
  int32_t LastTick = -1;  // set when the minute was cut at the click limit
  std::vector<VnClick> Clicks;
};

// The state of the sea around one logger, advanced a minute at a time.
class DeploymentModel {
 public:
  DeploymentModel(const DeploymentSpec& spec, int minuteLimit) : spec_(spec), rng_(spec.Seed), limit_(minuteLimit) {}

  SynthMinute Next() {
    const double day = static_cast<double>((spec_.Start + index_) % 1440) / 1440;
    const double tide = Wave(static_cast<double>(index_) / kTidalMinutes);
    const double season = Wave(static_cast<double>(index_) / (365.0 * 1440) + 0.1);
    SynthMinute m;
    m.DegCx10 = static_cast<int>(std::lround(105 + 8 * Wave(day - 0.3) + 30 * season));
    m.Tide = static_cast<int>(std::lround(100 * tide));
    m.Bat1 = std::max<int>(100, 200 - static_cast<int>(index_ / 2880));
    AddNoise(m, day, tide);
    AddPorpoises(m);
    AddDolphins(m);
    AddSonar(m);
    std::stable_sort(m.Clicks.begin(), m.Clicks.end(),
                     [](const VnClick& a, const VnClick& b) { return a.Tick < b.Tick; });
    if (m.Clicks.size() > static_cast<size_t>(limit_)) {
      m.Clicks.resize(static_cast<size_t>(limit_));
      m.LastTick = m.Clicks.back().Tick;
    }
    ++index_;
    return m;
  }

 private:
  bool Starts(double perDay) { return rng_.Chance(perDay / 1440); }

  // A train start and count that keep the whole train inside the minute.
  void Fit(int32_t interval, int32_t step, int& count, int32_t& start) {
    auto span = [&](int64_t n) { return (n - 1) * interval + std::max(0, step) * (n - 1) * (n - 2) / 2; };
    while (count > 1 && span(count) >= kTicksPerMinute - 2) --count;
    start = static_cast<int32_t>(rng_.Between(1, kTicksPerMinute - 1 - span(count)));
  }

  void AddNoise(SynthMinute& m, double day, double tide) {
    // Rain, a passing boat or snapping shrimp: a spell of much more noise.
    if (spellLeft_ == 0 && rng_.Chance(3.0 / 1440)) {
      spellLeft_ = rng_.Between(10, 90);
      spellFactor_ = static_cast<int>(rng_.Between(15, 40));
    }
    const bool night = day < 0.25 || day > 0.85;
    double mean = spec_.NoiseFactor * (60 + 40 * tide + (night ? 40 : 0));
    if (spellLeft_ > 0) {
      mean *= spellFactor_;
      --spellLeft_;
    }
    if (rng_.Chance(1.0 / (3 * 1440))) mean = 1.5 * limit_;  // a burst that fills the minute
    const int count = static_cast<int>(rng_.Count(mean));
    m.Deadband = std::min(15, count / 300);
    const int loud = spellLeft_ > 0 ? 60 : 30;
    auto noise = NoiseClicks({.Seed = rng_.Next(), .Count = count, .MinKHZ = 20, .MaxKHZ = 90, .MaxAmp = loud});
    m.Clicks.insert(m.Clicks.end(), noise.begin(), noise.end());
  }

  void AddPorpoises(SynthMinute& m) {
    if (porpoise_.Left == 0 && Starts(spec_.PorpoiseEncountersPerDay)) porpoise_.Left = rng_.Between(1, 8);
    if (porpoise_.Left == 0) return;
    --porpoise_.Left;
    const auto trains = rng_.Between(1, 3);
    for (int64_t t = 0; t < trains; ++t) {
      const bool buzz = rng_.Chance(0.15);
      auto interval = static_cast<int32_t>(buzz ? rng_.Between(400, 1500) : rng_.Between(6000, 30000));
      auto step = static_cast<int32_t>(rng_.Between(-150, 150));
      int count = static_cast<int>(buzz ? rng_.Between(20, 120) : rng_.Between(10, 60));
      int32_t start = 0;
      Fit(interval, step, count, start);
      auto clicks = PorpoiseTrain({.StartTick = start, .Count = count, .IntervalTicks = interval, .IntervalStep = step,
                                   .KHZ = static_cast<int>(rng_.Between(126, 139)),
                                   .Ncyc = static_cast<int>(rng_.Between(10, 20)),
                                   .Amp = static_cast<int>(rng_.Between(25, 160)), .WaveEvery = 4});
      m.Clicks.insert(m.Clicks.end(), clicks.begin(), clicks.end());
    }
  }

  void AddDolphins(SynthMinute& m) {
    if (dolphin_.Left == 0 && Starts(spec_.DolphinEncountersPerDay)) dolphin_.Left = rng_.Between(3, 20);
    if (dolphin_.Left == 0) return;
    --dolphin_.Left;
    const auto trains = rng_.Between(1, 5);
    for (int64_t t = 0; t < trains; ++t) {
      auto interval = static_cast<int32_t>(rng_.Between(8000, 50000));
      int count = static_cast<int>(rng_.Between(10, 80));
      int32_t start = 0;
      Fit(interval, 0, count, start);
      auto clicks = DolphinTrain({.StartTick = start, .Count = count, .IntervalTicks = interval,
                                  .KHZ = static_cast<int>(rng_.Between(35, 85)),
                                  .Ncyc = static_cast<int>(rng_.Between(3, 7)),
                                  .Amp = static_cast<int>(rng_.Between(60, 250))});
      m.Clicks.insert(m.Clicks.end(), clicks.begin(), clicks.end());
    }
  }

  void AddSonar(SynthMinute& m) {
    if (sonar_.Left == 0 && Starts(spec_.SonarPassesPerDay)) {
      static constexpr int kSonarKhz[] = {50, 83, 200};
      sonar_ = {.Left = rng_.Between(3, 15), .Khz = kSonarKhz[rng_.Between(0, 2)],
                .Ncyc = static_cast<int>(rng_.Between(40, 100)), .Amp = static_cast<int>(rng_.Between(100, 250)),
                .Interval = static_cast<int32_t>(rng_.Between(40'000, 200'000)),
                .Phase = static_cast<int32_t>(rng_.Between(1, 40'000))};
      sonar_.Length = sonar_.Left;
    }
    if (sonar_.Left == 0) return;
    // The boat comes closer and goes away again.
    const int64_t done = sonar_.Length - sonar_.Left;
    const int64_t away = std::abs(2 * done - sonar_.Length) * 100 / std::max<int64_t>(sonar_.Length, 1);
    const int amp = std::max(5, static_cast<int>(sonar_.Amp * (100 - away * 8 / 10) / 100));
    --sonar_.Left;
    const int count = (kTicksPerMinute - 1 - sonar_.Phase) / sonar_.Interval + 1;
    auto pings = SonarPings({.StartTick = sonar_.Phase, .Count = count, .IntervalTicks = sonar_.Interval,
                             .KHZ = sonar_.Khz, .Ncyc = sonar_.Ncyc, .Amp = amp});
    sonar_.Phase = std::max(1, pings.back().Tick + sonar_.Interval - kTicksPerMinute);
    m.Clicks.insert(m.Clicks.end(), pings.begin(), pings.end());
  }

  const DeploymentSpec& spec_;
  Rng rng_;
  int limit_;
  int64_t index_ = 0;
  int64_t spellLeft_ = 0;
  int spellFactor_ = 1;
  Encounter porpoise_, dolphin_, sonar_;
};

VnMinute VnMinuteOf(const SynthMinute& s) {
  VnMinute m;
  m.Record.Tilt = static_cast<uint8_t>(14 + s.Tide * 9 / 100);
  m.Record.DegC = static_cast<int8_t>((s.DegCx10 + 5) / 10);
  m.Record.Bat1 = static_cast<uint8_t>(s.Bat1);
  m.Record.Bat2 = 200;
  m.Record.Flags = VnMinuteFlag::PriorMinON;
  m.Record.DeadbandByte = static_cast<uint8_t>(VnDeadband(s.Deadband) | (s.LastTick >= 0 ? 8 : 0));
  if (s.LastTick >= 0) m.Record.LastClkTop = static_cast<uint8_t>(s.LastTick >> 16);
  m.Items.assign(s.Clicks.begin(), s.Clicks.end());
  return m;
}

LkMinute LkMinuteOf(const SynthMinute& s) {
  LkMinute m;
  m.Record.TempByte = static_cast<uint8_t>(s.DegCx10 / 2);
  m.Record.AngleN = static_cast<uint8_t>(45 + s.Tide / 5);
  auto clicks = LkClicks(s.Clicks);
  std::stable_sort(clicks.begin(), clicks.end(), [](const LkClick& a, const LkClick& b) { return a.Tick < b.Tick; });
  m.Items.assign(clicks.begin(), clicks.end());
  return m;
}

template <class Writer, class Convert>
DeploymentResult Run(const DeploymentSpec& spec, Writer& writer, int limit, Convert convert, int64_t endBytes) {
  DeploymentModel model(spec, limit);
  DeploymentResult result;
  const auto more = [&] {
    return spec.TargetBytes > 0 ? writer.BytesWritten() + endBytes < spec.TargetBytes : result.Minutes < spec.Minutes;
  };
  while (more()) {
    const SynthMinute s = model.Next();
    writer.Add(convert(s));
    result.Clicks += static_cast<int64_t>(s.Clicks.size());
    ++result.Minutes;
  }
  writer.Finish();
  result.Bytes = writer.BytesWritten();
  return result;
}

}  // namespace

DeploymentResult GenerateDeployment(const std::filesystem::path& dataPath, const DeploymentSpec& spec) {
  if (spec.TargetBytes <= 0 && spec.Minutes <= 0) throw std::invalid_argument("a deployment needs minutes or a size");
  const std::string notes = "Synthetic data, seed " + std::to_string(spec.Seed);
  DeploymentResult result;
  if (spec.Format == DeploymentFormat::VN1) {
    VnFile file{.Type = VnType::VN1,
                .Start = spec.Start,
                .Header = {.YEBID = 2345, .DeploymentDepth = 12, .WaterDepth = 20, .LatText = "50 30.150 N",
                           .LongText = "4 12.500 W", .LocationText = spec.Site, .NotesText = notes, .GMTText = "0",
                           .SiteCodeText = "SYN01"}};
    VnStreamWriter writer(dataPath, file);
    result = Run(spec, writer, kVnMinuteLimit, VnMinuteOf, 16);
    result.MapPath = WithExtension(dataPath, VnMapExtension(VnType::VN1));
  } else {
    LkFile file{.Type = LkType::LK1,
                .Start = spec.Start,
                .Header = {.LatText = "50 30.15N", .LongText = "4 12.50W", .DeploymentDepth = 12, .WaterDepth = 20,
                           .LocationText = spec.Site, .Settings = {.MinuteLimitCode = 2}, .NotesText = notes,
                           .GMTText = "0"}};
    LkStreamWriter writer(dataPath, file);
    result = Run(spec, writer, kLkMinuteLimit, LkMinuteOf, 2 * LkRecordLength(file));
    result.MapPath = WithExtension(dataPath, LkMapExtension(LkType::LK1));
  }
  result.DataPath = dataPath;
  return result;
}

}  // namespace testsupport
