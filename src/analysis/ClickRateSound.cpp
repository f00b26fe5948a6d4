/*
 * Turns the clicks of one screen into a mono 16-bit sound and the bytes of its .wav file. A
 * tTrainCollector takes each click in reading order, and Finish hands back per-train arrays of
 * times, amplitudes and intervals. SmoothTrainICIs can then even out those intervals and widen the
 * run's smallest and largest interval. SetPitchAndVolume turns the run values into pitch bases and
 * a volume, which SynthesiseClickRateSound uses to mix one gliding tone per train into a shared
 * buffer; ReduceSoundGaps shortens its silences before WavFileBytes packs it.
 */
#include "analysis/ClickRateSound.h"

#include "files/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace analysis::replay {

namespace {

// Below 90 ticks the short-interval rule's divisor reaches 0: such intervals sound as 90.
constexpr int32_t kSmallestInterval = 90;
// Room added when a train outgrows it: a Vorn train declaring 10 clicks gets room 11, so its 12th
// click raises the room to 61 and logs one note, and the next note comes only at its 62nd click.
constexpr int32_t kArrayGrowth = 50;
constexpr int64_t kTicksPerMinute = 12'000'000;
constexpr int kTrailingSamples = 8;

int64_t Round(double v) { return files::RoundHalfEven(v); }

// The sound grows by half its length, and by at least what the next writes need.
void GrowFor(std::vector<int16_t>& sound, size_t needed) {
  if (sound.size() >= needed) return;
  // Growing by at least half avoids a resize per sample: size 100 asked for 120 becomes 150, asked
  // for 200 becomes 200; new samples are zero, so tones mix into silence.
  sound.resize(std::max(needed, sound.size() + sound.size() / 2));
}

}  // namespace

void tTrainCollector::Add(const tReplayClick& click) {
  if (click.Minute != minute_) {
    std::fill(map_.begin(), map_.end(), -1);
    minute_ = click.Minute;
  }
  // Only the low 8 bits index the map, so within one minute train numbers 256 apart share one
  // train.
  int32_t& entry = map_[static_cast<size_t>(click.TrnIDn) & 255];
  if (entry < 0) {
    if (trains_.empty()) Run.FirstClickTime = click.Tick;
    entry = static_cast<int32_t>(trains_.size());
    tTrnICIrec t;
    t.TrN = click.TrnIDn;
    t.NinTrn = click.NinIncGaps;
    t.avPRF = click.AvPRF;
    t.MinuteN = click.Minute;
    trains_.push_back(std::move(t));
    const int32_t declared = std::max(0, click.NinIncGaps);
    // Lisk trains get twice the declared count as room and log nothing when they pass it; the
    // others get one more than declared.
    capacity_.push_back(source_ == tReplaySource::Lisk ? 2 * declared : declared + 1);
  }
  tTrnICIrec& t = trains_[static_cast<size_t>(entry)];
  int32_t& room = capacity_[static_cast<size_t>(entry)];
  if (t.ClkIndex >= room) {
    room += kArrayGrowth;
    if (source_ != tReplaySource::Lisk) LongTrainNotes.push_back("train longer than declared NiN of " + std::to_string(t.NinTrn));
  }
  t.ClkTime.push_back(click.Tick);
  t.PrecedingGap.push_back(click.PrecedingGap);
  int32_t amplitude = click.Amplitude;
  if (source_ == tReplaySource::Lisk) {
    // A Lisk amplitude falls by at most half from one click to the next, whichever train each
    // belongs to: raw peaks 400 then 60 store 200 for the second click.
    amplitude = std::max(previousRaw_ / 2, click.Amplitude);
    previousRaw_ = click.Amplitude;
  }
  t.Amplitude.push_back(amplitude);
  if (source_ == tReplaySource::VornStoredICIs) {
    t.ICI5musecs.push_back(click.SmoothedICI);
    if (click.SmoothedICI > 0) Run.MinICI = std::min(Run.MinICI, click.SmoothedICI);
    Run.MaxICI = std::max(Run.MaxICI, click.SmoothedICI);
  }
  Run.MaxAmplitude = std::max(Run.MaxAmplitude, source_ == tReplaySource::Lisk ? click.Amplitude : amplitude);
  ++t.ClkIndex;
}

std::vector<tTrnICIrec> tTrainCollector::Finish() {
  for (tTrnICIrec& t : trains_) {
    t.ClkIndex -= 1;
    if (source_ == tReplaySource::VornStoredICIs) continue;
    // Interval 0 has no predecessor and stays 0; an interval after a missing click spans two and
    // is halved, so ticks 1000, 1400, 2200 with a gap before the third give 0, 400, 400.
    t.ICI5musecs.assign(t.ClkTime.size(), 0);
    for (size_t j = 1; j < t.ClkTime.size(); ++j) {
      const int32_t ici = t.ClkTime[j] - t.ClkTime[j - 1];
      t.ICI5musecs[j] = t.PrecedingGap[j] ? ici / 2 : ici;
    }
  }
  return std::move(trains_);
}

void SmoothTrainICIs(std::vector<tTrnICIrec>& trains, tRunValues& run) {
  for (tTrnICIrec& t : trains) {
    const int32_t n = t.ClkIndex;
    if (n < 7) continue;
    std::vector<int64_t> ici(t.ICI5musecs.begin(), t.ICI5musecs.end());
    // A lone interval far above its neighbours (a missed click) takes their mean.
    for (int32_t j = 2; j <= n - 2; ++j)
      if (ici[j - 1] + ici[j + 1] < 3 * ici[j]) ici[j] = (ici[j - 1] + ici[j + 1]) / 2;
    // The means read the outlier-adjusted copy, never values already averaged; the ends average
    // two intervals, the inside three, so 90, 100, 140 give 110 in the middle.
    std::vector<int64_t> s(ici.size(), 0);
    s[1] = (ici[1] + ici[2]) / 2;
    s[n] = (ici[n - 1] + ici[n]) / 2;
    for (int32_t j = 2; j <= n - 1; ++j) s[j] = (ici[j - 1] + ici[j] + ici[j + 1]) / 3;
    for (int32_t j = 1; j <= n; ++j) {
      const auto v = static_cast<int32_t>(s[j]);
      t.ICI5musecs[j] = v;
      run.MinICI = std::min(run.MinICI, v);
      run.MaxICI = std::max(run.MaxICI, v);
    }
  }
}

tPitch SetPitchAndVolume(int32_t p, int32_t m, int32_t M, int32_t volume, int32_t maxAmplitude) {
  tPitch pitch;
  m = std::max(m, kSmallestInterval);
  // With p = 10 and m = 100, round(500/100) = 5 gives a base of 10 × 5 × 5000 = 250,000; m from
  // 334 to 499 rounds to 1 and gives p × 5000, and between 500 and 1500 the largest interval picks
  // p × 50,000 or p × 400,000.
  if (m <= 499)
    pitch.Base = int64_t{p} * std::max<int64_t>(1, Round(500.0 / m)) * 5000;
  else if (m >= 1501)
    pitch.Base = int64_t{p} * 200'000;
  else
    pitch.Base = int64_t{p} * (M <= 50'000 ? 50'000 : 400'000);
  pitch.SecondBase = pitch.Base / 100;
  // A largest amplitude of 100 with volume 20 gives (600 div 100) × 20 = 120, one of 500 gives 5,
  // and 300 to 488 leave the volume as typed.
  const int32_t a = std::max(1, maxAmplitude);
  pitch.Volume = volume;
  if (a > 488)
    pitch.Volume = std::max(1, volume / 4);
  else if (a < 300)
    pitch.Volume = static_cast<int32_t>(std::clamp<int64_t>(int64_t{600 / a} * volume, 1, INT32_MAX));
  return pitch;
}

double PhaseStep(const tPitch& pitch, int32_t interval) {
  const double i = std::max(interval, kSmallestInterval);
  // Above 6000 ticks the step falls with the square root; from 1000 it is base over interval;
  // below, base over 1.12 i - 100, whose divisor is 0.8 at i = 90. Base 50,000 at i = 400 gives
  // 50,000 / 348 ≈ 143.7 steps, about 317 Hz.
  if (i > 6000) return static_cast<double>(pitch.SecondBase) / std::sqrt(i);
  if (i >= 1000) return static_cast<double>(pitch.Base) / i;
  return static_cast<double>(pitch.Base) / (1.12 * i - 100);
}

const std::vector<float>& Sine20kArray() {
  static const std::vector<float> table = [] {
    std::vector<float> t(kSineSteps);
    for (int i = 0; i < kSineSteps; ++i) t[i] = static_cast<float>(std::sin(2 * std::numbers::pi * i / kSineSteps));
    return t;
  }();
  return table;
}

std::vector<int16_t> SynthesiseClickRateSound(const std::vector<tTrnICIrec>& trains, const tPitch& pitch,
                                              const tSynthesisSettings& settings) {
  const int64_t seconds = std::max(1, settings.Seconds);
  std::vector<int16_t> sound(static_cast<size_t>(seconds * kSampleRate), 0);
  if (trains.empty()) return sound;
  const std::vector<float>& sine = Sine20kArray();
  // Ticks are 5 µs, 200,000 a second. scale is samples per tick, squeezing the screen into the
  // asked-for seconds: a one-minute span (61 s) into 20 s gives 882,000 / 12,200,000 ≈ 0.0723.
  const int64_t screenSeconds = settings.ScreenSpan.FiveMuSec / 200'000 + int64_t{settings.ScreenSpan.Mn} * 60 + 1;
  const double scale = static_cast<double>(seconds * kSampleRate) / (static_cast<double>(screenSeconds) * 200'000);
  const tTrnICIrec& first = trains.front();
  // The first train's second click starts the sound; a train of one click has only its first.
  const int32_t originTick = first.ClkTime.size() > 1 ? first.ClkTime[1] : first.ClkTime.front();
  const int64_t origin = Round(originTick * scale) - 1;
  for (const tTrnICIrec& t : trains) {
    const int32_t n = t.ClkIndex;
    if (n < 2) continue;
    const int64_t minuteOffset = Round(double(int64_t{t.MinuteN} - first.MinuteN) * kTicksPerMinute * scale);
    int64_t B = std::max<int64_t>(0, Round(t.ClkTime[0] * scale) - (origin - minuteOffset));
    int64_t phase = 0;
    for (int32_t D = 1; D <= n - 1; ++D) {
      const int64_t s = Round(t.ICI5musecs[D] * scale);
      // A segment that rounds to no sample is silent and does not move B, so the train's later
      // segments close up.
      if (s < 1) continue;
      const double a = PhaseStep(pitch, t.ICI5musecs[D]);
      const double b = PhaseStep(pitch, t.ICI5musecs[D + 1]);
      const double c = (b - a) / static_cast<double>(s);
      double gain, change, amplitude;
      // The first segment fades in from 0 at click 2's amplitude, the last fades out to 0, and one
      // between moves from click D's amplitude toward D + 1's. With n = 2 the only segment fades
      // in and never out. Amplitudes 100 then 150 over s = 9 give change 0.05 and a gain of 1.4 on
      // the ninth sample.
      if (D == 1) {
        gain = 0, change = 1.0 / s, amplitude = t.Amplitude[2];
      } else if (D == n - 1) {
        gain = 1, change = -1.0 / s, amplitude = t.Amplitude[D];
      } else {
        const double here = std::max(1, t.Amplitude[D]);
        gain = 1, change = (std::max(1, t.Amplitude[D + 1]) / here - 1) / (s + 1), amplitude = here;
      }
      GrowFor(sound, static_cast<size_t>(B + s + 7));
      if (settings.ClickSounds) {
        constexpr std::array<int16_t, 4> kClick{200, -800, 800, 0};
        // The click overwrites rather than mixes and pushes the tone 4 samples later, so each
        // segment grows by 4 samples.
        std::copy(kClick.begin(), kClick.end(), sound.begin() + B);
        B += 4;
      }
      for (int64_t k = 1; k <= s; ++k) {
        GrowFor(sound, static_cast<size_t>(B + 1));
        const double v = amplitude * gain * sine[static_cast<size_t>(phase)] * pitch.Volume;
        // Overlapping trains add into the same samples; the sum is clamped to the 16-bit range so
        // loud overlaps saturate instead of wrapping.
        const int64_t mixed = sound[static_cast<size_t>(B)] + Round(std::clamp(v, -65536.0, 65536.0));
        sound[static_cast<size_t>(B)] = static_cast<int16_t>(std::clamp<int64_t>(mixed, -32768, 32767));
        ++B;
        gain += change;
        phase = Round(static_cast<double>(phase) + a + static_cast<double>(k) * c);
        if (phase > kSineSteps - 1) phase %= kSineSteps;
        if (phase < 0) phase = 0;
      }
    }
  }
  return sound;
}

namespace {

struct tGapOption {
  const char* Caption;
  int Divisor;
};
constexpr tGapOption kGapOptions[] = {{"Do not reduce gaps", 0},
                                      {"Reduce gaps to 1/2", 2},
                                      {"Reduce gaps to 1/4", 4},
                                      {"Reduce gaps to 1/8", 8},
                                      {"Reduce gaps to 1/16", 16}};

}  // namespace

int GapDivisorOfCaption(std::string_view caption) {
  for (const tGapOption& o : kGapOptions)
    if (caption == o.Caption) return o.Divisor;
  return 8;
}

std::string NextGapCaption(std::string_view caption) {
  constexpr size_t n = std::size(kGapOptions);
  for (size_t i = 0; i < n; ++i)
    if (caption == kGapOptions[i].Caption) return kGapOptions[(i + 1) % n].Caption;
  return kGapOptions[0].Caption;
}

void ReduceSoundGaps(std::vector<int16_t>& sound, int g) {
  if (g <= 0) {
    const auto last = std::find_if(sound.rbegin(), sound.rend(), [](int16_t v) { return v >= 1; });
    // Negative samples do not count as sound here: if the last sample of 1 or more is at index
    // 999, the sound keeps 1007 samples; with none it becomes empty.
    sound.resize(last == sound.rend() ? 0 : static_cast<size_t>(sound.rend() - last - 1 + kTrailingSamples), 0);
    return;
  }
  std::vector<int16_t> out(sound.size(), 0);
  size_t w = 0, z = 0, end = 0;
  for (const int16_t v : sound) {
    if (v == 0) {
      // Every g zeros of a run take one slot, and the remaining z are written only when a non-zero
      // sample follows, so g = 4 turns 10 zeros into 2 + 2 = 4 and a trailing run is dropped.
      if (++z == static_cast<size_t>(g)) ++w, z = 0;
      continue;
    }
    out[w + z] = v;  // w + z never passes the read position
    w += z + 1;
    z = 0;
    end = w;
  }
  out.resize(end);
  sound = std::move(out);
}

std::string MakeClickRateWavName(std::string_view shortName, int32_t startMinute) {
  const size_t yeb = shortName.find("YEB");
  // The character just before "YEB" goes too: "ABC_YEB12" with minute 5 gives "ABC 5.wav"; "YEB"
  // at the start or absent leaves " 5.wav".
  const std::string_view kept = yeb == std::string_view::npos ? std::string_view{} : shortName.substr(0, yeb > 0 ? yeb - 1 : 0);
  return std::string(kept) + " " + std::to_string(startMinute) + ".wav";
}

int32_t SoundSecondsOf(int32_t typed) {
  // An hour of sound for one screen is far more than anyone listens to, and keeps the samples
  // well inside what a .wav file can count.
  return std::clamp(typed, 1, 3600);
}

std::vector<uint8_t> WavFileBytes(const std::vector<int16_t>& sound) {
  const uint64_t dataBytes = uint64_t{2} * sound.size();
  // The RIFF size field holds 36 + data bytes in 32 bits, so longer sound yields no bytes at all.
  if (dataBytes > UINT32_MAX - 36) return {};
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  auto text = [&](const char* four) { out.insert(out.end(), four, four + 4); };
  auto le = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  text("RIFF");
  le(static_cast<uint32_t>(36 + dataBytes), 4);
  text("WAVE");
  text("fmt ");
  le(16, 4);
  le(1, 2);  // PCM
  le(1, 2);  // mono
  le(kSampleRate, 4);
  le(2 * kSampleRate, 4);
  le(2, 2);
  le(16, 2);
  text("data");
  le(static_cast<uint32_t>(dataBytes), 4);
  for (const int16_t v : sound) le(static_cast<uint16_t>(v), 2);
  return out;
}

}  // namespace analysis::replay
