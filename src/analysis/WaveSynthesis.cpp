#include "analysis/WaveSynthesis.h"

#include "analysis/FFT.h"
#include "files/LookupTables.h"
#include "files/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace analysis {

namespace {

constexpr int32_t kLastSampleIndex = kWaveSampleSlots - 1;  // a wave stops here, one place left
constexpr int32_t kTwoPxLimit = 420;
// The samples are 0.5 us apart; with dt = 0.25 us and df = 2 kHz (df dt = 1/2000) output k of the
// transform is the spectrum at k kHz.
constexpr double kSpectrumDf = 2000;
constexpr double kSpectrumDt = 2.5e-7;
// Above half the 2-MHz sample rate the spectrum of real samples mirrors the part below it.
constexpr int32_t kHighestSpectrumKHz = 1000;
constexpr int32_t kSpectrumScale = 150;
constexpr float kFlatSpectrumMax = 10;
constexpr int32_t kHalfPowerLevel = 74;  // scaled values above it are within 3 dB of the peak

bool IsCycle(int32_t ipi) { return ipi >= kMinCycleIPI && ipi < kNoCycleIPI; }

}  // namespace

void TF_BuildSineArray() {
  SineArray.resize(kSineTableLength);
  for (int i = 0; i < kSineTableLength; ++i)
    SineArray[static_cast<size_t>(i)] = static_cast<float>(std::sin(2 * std::numbers::pi * i / kSineTableLength));
}

tWaveBuild BuildWaveSamples(const files::tWaveArray& wav, int32_t ncyc) {
  if (SineArray.size() < kSineTableLength) TF_BuildSineArray();
  tWaveBuild b;
  // The run of cycles ends at the first entry, from the top, that holds none.
  int first = 1;
  for (int i = 21; i >= 1; --i)
    if (!IsCycle(wav[i].IPI)) {
      first = i + 1;
      break;
    }
  for (int i = first; i <= 21; ++i) b.Cycles.push_back({files::AmpCodeTable[wav[i].SPL], wav[i].IPI});

  int32_t c = 0;  // phase, in table entries
  for (size_t j = 0; j < b.Cycles.size(); ++j) {
    const files::tWavePoint& cycle = b.Cycles[j];
    ++b.Listed;
    const int32_t step = files::RoundHalfEven32(4000.0 / cycle.IPI);
    for (;;) {
      const int32_t sample = files::RoundHalfEven32(cycle.SPL * static_cast<double>(SineArray[static_cast<size_t>(c)]));
      b.WaveSamples[static_cast<size_t>(b.Count)] = sample;
      b.MaxAbs = std::max(b.MaxAbs, std::abs(sample));
      ++b.Count;
      if (c + step > kSineTableLength - 1 || b.Count == kLastSampleIndex) break;
      c += step;
    }
    if (b.Count >= kLastSampleIndex) break;
    if (first + static_cast<int>(j) == 21 - ncyc) b.ClickStart = b.Count;
    b.SumIPI += cycle.IPI;
    c = c + step - kSineTableLength;
  }
  b.WaveSamples[static_cast<size_t>(b.Count)] = 0;
  b.Px = b.Count <= kTwoPxLimit ? 2 : 1;
  return b;
}

int32_t WaveWidth(const tWaveBuild& b, int32_t boxWidth) {
  return static_cast<int32_t>(std::min<int64_t>(b.Px * b.SumIPI / 2, boxWidth));
}

std::vector<tCyclePoint> CycleFrequencyPoints(const tWaveBuild& b) {
  // A cycle of IPI quarter-microseconds spans IPI / 2 samples.
  const int32_t per = b.Px == 2 ? 2 : 4;
  std::vector<tCyclePoint> points;
  int32_t x = 0;
  for (size_t j = 0; j < b.Cycles.size(); ++j) {
    const int32_t ipi = b.Cycles[j].IPI;
    x += j == 0 ? ipi / per : (b.Cycles[j - 1].IPI + ipi) / per;
    points.push_back({x, files::KHZfromIPI[ipi]});
  }
  return points;
}

int32_t SpectrumLength(int32_t d) {
  if (d < 421) return 512;
  if (d <= 900) return 1024;
  return 2048;
}

tWaveSpectrum ComputeWaveSpectrum(const std::vector<int32_t>& samples, int32_t count, int32_t clickStart) {
  count = std::clamp<int32_t>(count, 0, static_cast<int32_t>(samples.size()));
  clickStart = std::clamp<int32_t>(clickStart, 0, count);
  const int32_t d = count - clickStart;
  tWaveSpectrum s;
  const int32_t n = SpectrumLength(d);
  s.FFTsampleN = n;
  // The click centred in zeros, with no window function.
  std::vector<float> x(static_cast<size_t>(n), 0.0f);
  const int32_t z = (n - d) / 2;
  for (int32_t i = 0; i < d; ++i)
    x[static_cast<size_t>(z + i)] = static_cast<float>(samples[static_cast<size_t>(clickStart + i)]);
  std::vector<TFFTComplex> y(static_cast<size_t>(n));
  FourierOnGrid(x.data(), n - 1, y.data(), kSpectrumDf, 0, n - 1, kSpectrumDt, 0);
  s.WavSpectrumMag.assign(static_cast<size_t>(n), 0.0f);
  ComplexMagnitudes(y.data(), n - 1, s.WavSpectrumMag.data(), n - 1);

  s.WavSpectrum.assign(static_cast<size_t>(n), 0);
  const float m = std::max(0.0f, *std::max_element(s.WavSpectrumMag.begin(), s.WavSpectrumMag.end()));
  if (m > kFlatSpectrumMax)
    for (int32_t k = 0; k < n; ++k)
      s.WavSpectrum[static_cast<size_t>(k)] =
          files::RoundHalfEven32(static_cast<double>(s.WavSpectrumMag[static_cast<size_t>(k)]) * kSpectrumScale / m);

  // Peak and 3-dB width below half the sample rate: above it lies the mirror image.
  const int32_t last = std::min(n - 1, kHighestSpectrumKHz);
  int32_t first3dB = -1, last3dB = -1, best = 0;
  for (int32_t k = 0; k <= last; ++k) {
    const int32_t v = s.WavSpectrum[static_cast<size_t>(k)];
    if (v > kHalfPowerLevel) {
      if (first3dB < 0) first3dB = k;
      last3dB = k;
    }
    if (v > s.WavSpectrum[static_cast<size_t>(best)]) best = k;
  }
  s.Width3dB = first3dB < 0 ? 0 : last3dB - first3dB;
  s.PeakKHz = s.WavSpectrum[static_cast<size_t>(best)] > 1 ? best : 0;
  return s;
}

}  // namespace analysis
