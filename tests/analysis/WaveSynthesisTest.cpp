// A click's wave rebuilt from its logged cycles and its spectrum: sample counts, the cut at the
// last place, leading cycles, periods that end the run, and the spectrum against a direct sum in
// extended precision and against numpy's FFT.

#include "analysis/WaveSynthesis.h"

#include "files/LookupTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace analysis::wave_synthesis_test {
namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

struct tCycle {
  int32_t IPI;
  int32_t Code;
};

// Cycles oldest first, filling the top of the array; the entries below hold no cycle.
files::tWaveArray Cycles(const std::vector<tCycle>& cycles) {
  files::tWaveArray a;
  for (int i = 1; i <= 21; ++i) a[i] = {0, 255};
  const int first = 22 - static_cast<int>(cycles.size());
  for (size_t j = 0; j < cycles.size(); ++j) a[first + static_cast<int>(j)] = {cycles[j].Code, cycles[j].IPI};
  return a;
}

std::vector<tCycle> Repeat(int n, tCycle c) { return std::vector<tCycle>(static_cast<size_t>(n), c); }

std::vector<tCycle> Join(std::vector<tCycle> a, const std::vector<tCycle>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class WaveSynthesisTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { files::BuildLookupTables(); }
};

TEST_F(WaveSynthesisTest, SineTableHoldsOneCycle) {
  SineArray.clear();
  TF_BuildSineArray();
  ASSERT_EQ(SineArray.size(), 2000u);
  EXPECT_EQ(SineArray[0], 0.0f);
  EXPECT_EQ(SineArray[500], 1.0f);
  EXPECT_EQ(SineArray[1500], -1.0f);
  EXPECT_EQ(SineArray[250], static_cast<float>(std::sqrt(0.5)));
}

TEST_F(WaveSynthesisTest, SampleCountsClickStartAndPixelsFollowTheCycles) {
  const struct Case {
    const char* what;
    std::vector<tCycle> cycles;
    int32_t ncyc, count, clickStart, px, listed;
    int64_t sumIPI;
  } cases[] = {
      {"21 own cycles of 20 samples", Repeat(21, {40, 100}), 21, 420, 0, 2, 21, 840},
      {"one sample more", Join(Repeat(20, {40, 100}), {{41, 100}}), 21, 421, 0, 1, 21, 841},
      {"15 cycles logged ahead of the click", Join(Repeat(15, {41, 50}), Repeat(6, {41, 200})), 6, 429, 307, 1, 21, 861},
      {"cut at the last place", Repeat(21, {200, 100}), 5, 1399, 0, 1, 14, 2600},
      {"IPI 0 ends the run", Join(Join(Repeat(3, {40, 100}), {{0, 100}}), Repeat(8, {40, 100})), 8, 160, 0, 2, 8, 320},
      {"IPI 1 ends the run", Join(Join(Repeat(3, {40, 100}), {{1, 100}}), Repeat(8, {40, 100})), 6, 160, 40, 2, 8, 320},
      {"IPI 255 ends the run", Join(Join(Repeat(3, {40, 100}), {{255, 100}}), Repeat(8, {40, 100})), 8, 160, 0, 2, 8, 320},
      {"no cycle at the top", Join(Repeat(5, {40, 100}), {{0, 100}}), 5, 0, 0, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const files::tWaveArray wav = Cycles(c.cycles);
    const tWaveBuild b = BuildWaveSamples(wav, c.ncyc);
    EXPECT_EQ(b.Count, c.count);
    EXPECT_EQ(b.ClickStart, c.clickStart);
    EXPECT_EQ(b.Px, c.px);
    EXPECT_EQ(b.Listed, c.listed);
    EXPECT_EQ(b.SumIPI, c.sumIPI);
    ASSERT_EQ(b.WaveSamples.size(), 1400u);
    EXPECT_EQ(b.WaveSamples[static_cast<size_t>(b.Count)], 0) << "the closing 0";
    EXPECT_EQ(Cycles(c.cycles), wav) << "the click's cycles are read, not changed";
  }
}

// The phase runs on from cycle to cycle, so sample n of a wave whose cycles all take the same
// step lies n x step table entries on, modulo one cycle.
TEST_F(WaveSynthesisTest, SamplesFollowOneRunningPhaseWithLinearAmplitudes) {
  const files::tWaveArray wav = Cycles(Join(Repeat(15, {41, 50}), Repeat(6, {41, 200})));
  const tWaveBuild b = BuildWaveSamples(wav, 6);
  const int step = 98;  // 4000 / 41 = 97.56
  ASSERT_EQ(b.Count, 429);  // the phase passes 21 cycles of 2000 entries after 429 samples
  int32_t maxAbs = 0;
  for (int n = 0; n < b.Count; ++n) {
    const int phase = n * step % 2000;
    const double amplitude = n < b.ClickStart ? 50 : 288;  // code 200 is 4 x (200 - 128)
    const auto sine = static_cast<float>(std::sin(2 * M_PI * phase / 2000));
    const int32_t expected = static_cast<int32_t>(std::nearbyint(amplitude * sine));
    ASSERT_EQ(b.WaveSamples[static_cast<size_t>(n)], expected) << "sample " << n;
    maxAbs = std::max(maxAbs, std::abs(expected));
  }
  EXPECT_EQ(b.MaxAbs, maxAbs);
  ASSERT_EQ(b.Cycles.size(), 21u);
  EXPECT_EQ(b.Cycles[0].SPL, 50);
  EXPECT_EQ(b.Cycles[20].SPL, 288);

  // Each cycle's kHz sits at the middle of the cycle: 41 / 4 px at 1 px a sample, then 41 / 2 on.
  const std::vector<tCyclePoint> points = CycleFrequencyPoints(b);
  ASSERT_EQ(points.size(), 21u);
  EXPECT_EQ(points[0].X, 10);
  EXPECT_EQ(points[1].X, 30);
  EXPECT_EQ(points[20].X, 10 + 20 * 20);
  EXPECT_EQ(points[0].KHz, 98);
  EXPECT_EQ(WaveWidth(b, 1053), 1 * 861 / 2);
  EXPECT_EQ(WaveWidth(b, 300), 300);
}

// The spectrum of the wave's click part, summed term by term: x centred in zeros, output k at k kHz.
std::vector<long double> DirectMagnitudes(const tWaveBuild& b, int32_t n) {
  const int32_t d = b.Count - b.ClickStart;
  std::vector<long double> x(static_cast<size_t>(n), 0);
  for (int32_t i = 0; i < d; ++i) x[static_cast<size_t>((n - d) / 2 + i)] = b.WaveSamples[static_cast<size_t>(b.ClickStart + i)];
  std::vector<long double> mag(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    std::complex<long double> y;
    for (int32_t j = 0; j < n; ++j)
      if (x[static_cast<size_t>(j)] != 0) y += x[static_cast<size_t>(j)] * std::polar(1.0L, -2 * kPi * ((int64_t{k} * j) % 2000) / 2000);
    mag[static_cast<size_t>(k)] = std::abs(y);
  }
  return mag;
}

struct tSpectrumCase {
  const char* what;
  std::vector<tCycle> cycles;
  int32_t ncyc, n, peak, width;
};

const std::vector<tSpectrumCase>& SpectrumCases() {
  static const std::vector<tSpectrumCase> cases = {
      {"21 own cycles at 100 kHz", Repeat(21, {40, 100}), 21, 512, 100, 4},
      {"the click after 15 logged cycles", Join(Repeat(15, {41, 50}), Repeat(6, {41, 200})), 6, 512, 97, 19},
      // 1050 samples: the mirror image above 1000 kHz is no part of the peak's width.
      {"a long click at 40 kHz", Repeat(21, {100, 100}), 21, 2048, 40, 2},
  };
  return cases;
}

TEST_F(WaveSynthesisTest, SpectrumPeakAndWidthAgreeWithADirectSum) {
  for (const tSpectrumCase& c : SpectrumCases()) {
    SCOPED_TRACE(c.what);
    const tWaveBuild b = BuildWaveSamples(Cycles(c.cycles), c.ncyc);
    const tWaveSpectrum s = ComputeWaveSpectrum(b.WaveSamples, b.Count, b.ClickStart);
    ASSERT_EQ(s.FFTsampleN, c.n);
    ASSERT_EQ(s.WavSpectrumMag.size(), static_cast<size_t>(c.n));
    ASSERT_EQ(s.WavSpectrum.size(), static_cast<size_t>(c.n));
    const std::vector<long double> direct = DirectMagnitudes(b, c.n);
    const long double m = *std::max_element(direct.begin(), direct.end());
    const float got = *std::max_element(s.WavSpectrumMag.begin(), s.WavSpectrumMag.end());
    for (int32_t k = 0; k < c.n; ++k) {
      const size_t i = static_cast<size_t>(k);
      ASSERT_NEAR(s.WavSpectrumMag[i], static_cast<double>(direct[i]), 1e-5 * static_cast<double>(m)) << "k " << k;
      EXPECT_EQ(s.WavSpectrum[i], static_cast<int32_t>(std::nearbyint(s.WavSpectrumMag[i] * 150.0 / got))) << "k " << k;
    }
    EXPECT_EQ(s.PeakKHz, c.peak);
    EXPECT_EQ(s.Width3dB, c.width);
  }
}

TEST_F(WaveSynthesisTest, ASpectrumOfTenOrLessStaysFlat) {
  // One cycle of amplitude 1: ten samples of -1, 0 and 1, a largest magnitude of about 6.5.
  const tWaveBuild b = BuildWaveSamples(Cycles({{20, 1}}), 1);
  const tWaveSpectrum s = ComputeWaveSpectrum(b.WaveSamples, b.Count, b.ClickStart);
  const float m = *std::max_element(s.WavSpectrumMag.begin(), s.WavSpectrumMag.end());
  ASSERT_GT(m, 1.0f);
  ASSERT_LE(m, 10.0f);
  for (const int32_t v : s.WavSpectrum) ASSERT_EQ(v, 0);
  EXPECT_EQ(s.PeakKHz, 0);
  EXPECT_EQ(s.Width3dB, 0);
}

TEST_F(WaveSynthesisTest, TransformLengthFollowsTheClicksSamples) {
  std::vector<int32_t> samples(1400, 0);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int32_t>(i % 7) - 3;
  const struct {
    int32_t d, n;
  } cases[] = {{0, 512}, {420, 512}, {421, 1024}, {900, 1024}, {901, 2048}, {1299, 2048}};
  for (const auto& c : cases) {
    EXPECT_EQ(SpectrumLength(c.d), c.n) << c.d;
    EXPECT_EQ(ComputeWaveSpectrum(samples, 100 + c.d, 100).FFTsampleN, c.n) << c.d;
  }
}

// numpy's FFT of 2000 points is the sum at k kHz once x is folded modulo 2000 (exp(-2 pi i k n /
// 2000) repeats every 2000 samples).
TEST_F(WaveSynthesisTest, SpectrumAgreesWithNumpy) {
  const std::string python = VORN_PYTHON3;
  if (python.empty()) GTEST_SKIP() << "no python3";
  char dir[] = "/tmp/vorn_wave_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string in = std::string(dir) + "/x.txt", out = std::string(dir) + "/y.txt";
  const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/analysis/numpy_fft.py";
  for (const tSpectrumCase& c : SpectrumCases()) {
    SCOPED_TRACE(c.what);
    const tWaveBuild b = BuildWaveSamples(Cycles(c.cycles), c.ncyc);
    const tWaveSpectrum s = ComputeWaveSpectrum(b.WaveSamples, b.Count, b.ClickStart);
    const int32_t n = s.FFTsampleN, d = b.Count - b.ClickStart;
    std::vector<double> folded(2000, 0);
    for (int32_t i = 0; i < d; ++i)
      folded[static_cast<size_t>(((n - d) / 2 + i) % 2000)] += b.WaveSamples[static_cast<size_t>(b.ClickStart + i)];
    {
      std::ofstream f(in);
      for (const double v : folded) f << v << "\n";
    }
    const int rc = std::system(("'" + python + "' '" + script + "' '" + in + "' '" + out + "'").c_str());
    if (WIFEXITED(rc) && WEXITSTATUS(rc) == 3) {
      std::remove(in.c_str());
      rmdir(dir);
      GTEST_SKIP() << "python3-numpy is not installed";
    }
    ASSERT_EQ(rc, 0);
    std::vector<double> numpyMag;
    std::ifstream f(out);
    for (double re = 0, im = 0; f >> re >> im;) numpyMag.push_back(std::hypot(re, im));
    ASSERT_EQ(numpyMag.size(), 2000u);
    const double m = *std::max_element(numpyMag.begin(), numpyMag.end());
    for (int32_t k = 0; k < n; ++k)
      ASSERT_NEAR(s.WavSpectrumMag[static_cast<size_t>(k)], numpyMag[static_cast<size_t>(k % 2000)], 1e-5 * m) << "k " << k;
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace analysis::wave_synthesis_test
