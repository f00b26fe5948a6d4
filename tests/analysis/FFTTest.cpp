/*
 * Checks FourierOnGrid, which evaluates a Fourier sum on any frequency grid, against an
 * extended-precision direct sum, against the known spectra of an impulse and a sine, at empty
 * bounds, and against numpy's FFT when python3 with numpy can be run. The remaining tests cover
 * the chirp-z FFT length rule, a radix-2 DIF-then-DIT round trip, the complex power and
 * square-root helpers, and ComplexMagnitudes. FourierOnGrid and ComplexMagnitudes take last
 * indices rather than counts. Samples come from a seeded generator, so every run sees the same
 * data.
 */
#include "analysis/FFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace analysis {
namespace {

// Kept in long double so that the phase 2πft in DirectSum keeps extended precision even for large
// f and t.
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Input sample j lies at t0 + j·dt for j < n, and output k lies at f0 + k·df for k < m.
struct tGrid {
  int n, m;
  double df, f0, dt, t0;
};

// The definition, summed term by term in extended precision.
std::vector<std::complex<long double>> DirectSum(const std::vector<float>& x, const tGrid& g) {
  // Value-initialised to zero, so the += below accumulates each output from zero.
  std::vector<std::complex<long double>> y(static_cast<size_t>(g.m));
  for (int k = 0; k < g.m; ++k) {
    const long double f = static_cast<long double>(g.f0) + static_cast<long double>(k) * g.df;
    for (int j = 0; j < g.n; ++j) {
      const long double t = static_cast<long double>(g.t0) + static_cast<long double>(j) * g.dt;
      y[static_cast<size_t>(k)] += static_cast<long double>(x[static_cast<size_t>(j)]) * std::polar(1.0L, -2 * kPi * f * t);
    }
  }
  return y;
}

// A fixed seed gives the same values in [-1, 1) on every run.
std::vector<float> RandomSamples(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> x(static_cast<size_t>(n));
  for (float& v : x) v = dist(gen);
  return x;
}

TEST(FourierOnGrid, MatchesDirectSumOnAnyGrid) {
  const tGrid grids[] = {
      {1, 1, 1000, 0, 1e-6, 0},
      {7, 3, 250, 125, 2e-3, 0.5},
      {512, 512, 1000, 0, 1.0 / 512000, 0},
      {400, 64, 1000, 20000, 2e-6, 3e-5},     // a zoomed band with a time offset
      {100, 5000, 37.5, -900, 1e-4, -2e-3},   // many output blocks
      {5000, 40, 500, 1000, 1e-6, 1e-3},      // inputs beyond one renewal of the phasors
      {300, 700, 3.3, 0, 1e-3, 0},            // wraps past the sampling rate
  };
  for (const tGrid& g : grids) {
    SCOPED_TRACE(testing::Message() << "n " << g.n << " m " << g.m << " f0 " << g.f0 << " t0 " << g.t0);
    // Seeding from n and m gives each grid its own samples; for example, n 7 and m 3 give seed
    // 220.
    const std::vector<float> x = RandomSamples(g.n, static_cast<unsigned>(g.n * 31 + g.m));
    std::vector<TFFTComplex> y(static_cast<size_t>(g.m));
    // The bounds are last indices, so n − 1 and m − 1 are passed rather than n and m.
    FourierOnGrid(x.data(), g.n - 1, y.data(), g.df, g.f0, g.m - 1, g.dt, g.t0);
    const auto expected = DirectSum(x, g);
    // Single-precision results: a few units in the last place of the largest value.
    double largest = 1;
    // Because largest starts at 1, the tolerance never falls below 4e-7, even when every expected
    // value is small.
    for (const auto& e : expected) largest = std::max(largest, static_cast<double>(std::abs(e)));
    const double tolerance = 4e-7 * largest;
    double worst = 0;
    for (int k = 0; k < g.m; ++k) {
      const auto& e = expected[static_cast<size_t>(k)];
      const auto& got = y[static_cast<size_t>(k)];
      // The error is the complex distance between result and expectation, so real and imaginary
      // errors are not judged separately.
      worst = std::max(worst, std::hypot(got.real - static_cast<double>(e.real()), got.imag - static_cast<double>(e.imag())));
    }
    EXPECT_LT(worst, tolerance);
  }
}

TEST(FourierOnGrid, ImpulseAndSineGiveTheirKnownSpectra) {
  std::vector<float> impulse(50, 0.0f);
  impulse[0] = 1;
  std::vector<TFFTComplex> y(37);
  // The only nonzero term sits at t = 0, where the phasor is 1 at every frequency, so every output
  // should be 1 + 0i.
  FourierOnGrid(impulse.data(), 49, y.data(), 1000, 0, 36, 1e-6, 0);
  for (const auto& v : y) {
    EXPECT_NEAR(v.real, 1.0f, 1e-6);
    EXPECT_NEAR(v.imag, 0.0f, 1e-6);
  }

  // A sine of 100 df sampled dt apart with df dt = 1/2000: 400 samples padded to 512.
  const double dt = 1e-6;
  // With df = 500 Hz, output k lies at k·500 Hz, so the sine's 50 kHz falls exactly on k = 100
  // even though the grid is not the 512-point DFT spacing.
  const double df = 1.0 / (2000 * dt);
  std::vector<float> sine(512, 0.0f);
  for (int j = 0; j < 400; ++j) sine[static_cast<size_t>(j)] = static_cast<float>(std::sin(2 * M_PI * 100 * df * j * dt));
  std::vector<TFFTComplex> spectrum(512);
  FourierOnGrid(sine.data(), 511, spectrum.data(), df, 0, 511, dt, 0);
  std::vector<float> mag(512);
  ComplexMagnitudes(spectrum.data(), 511, mag.data(), 511);
  EXPECT_EQ(std::max_element(mag.begin(), mag.end()) - mag.begin(), 100);
}

TEST(FourierOnGrid, EmptyInputZeroesAndEmptyOutputTouchesNothing) {
  const float x[1] = {5};
  std::vector<TFFTComplex> y(4, TFFTComplex{9, 9});
  // A last input index of −1 means no samples, and every output is overwritten with zero.
  FourierOnGrid(x, -1, y.data(), 1, 0, 3, 1, 0);
  for (const auto& v : y) {
    EXPECT_EQ(v.real, 0.0f);
    EXPECT_EQ(v.imag, 0.0f);
  }
  std::vector<TFFTComplex> untouched(2, TFFTComplex{9, 9});
  // A last output index of −1 means nothing is written.
  FourierOnGrid(x, 0, untouched.data(), 1, 0, -1, 1, 0);
  EXPECT_EQ(untouched[0].real, 9.0f);
  EXPECT_EQ(untouched[1].imag, 9.0f);
}

// numpy's FFT is the plain DFT grid: df = 1 / (n dt), f0 = t0 = 0.
TEST(FourierOnGrid, AgreesWithNumpyFft) {
  const std::string python = VORN_PYTHON3;
  if (python.empty()) GTEST_SKIP() << "no python3";
  // mkdtemp fills in the XXXXXX of dir itself, so dir then names the created directory.
  char dir[] = "/tmp/vorn_fft_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string in = std::string(dir) + "/x.txt";
  const std::string out = std::string(dir) + "/y.txt";
  const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/analysis/numpy_fft.py";
  for (const int n : {512, 300}) {
    SCOPED_TRACE(n);
    const std::vector<float> x = RandomSamples(n, static_cast<unsigned>(n));
    {
      std::ofstream f(in);
      f.precision(9);  // round-trips a float
      for (const float v : x) f << v << "\n";
    }
    // Each path is quoted for the shell. The script's exit status 3 is taken to mean that numpy is
    // missing.
    const int rc = std::system(("'" + python + "' '" + script + "' '" + in + "' '" + out + "'").c_str());
    // A result of −1 means no shell could be started at all.
    ASSERT_NE(rc, -1);
    if (WIFEXITED(rc) && WEXITSTATUS(rc) == 3) {
      std::remove(in.c_str());
      rmdir(dir);
      GTEST_SKIP() << "python3-numpy is not installed";
    }
    ASSERT_EQ(rc, 0);
    const double dt = 1e-6;
    std::vector<TFFTComplex> y(static_cast<size_t>(n));
    // Setting df = 1/(n·dt) with zero offsets makes the grid the plain DFT bins, so y[k] lines up
    // with numpy's output k.
    FourierOnGrid(x.data(), n - 1, y.data(), 1.0 / (n * dt), 0, n - 1, dt, 0);
    std::ifstream f(out);
    double re = 0, im = 0;
    int k = 0;
    // Samples in [-1, 1] give values of about sqrt(n); single precision holds them to ~1e-7.
    const double tolerance = 8e-7 * std::sqrt(static_cast<double>(n));
    // Reads re/im pairs until the stream fails. The ASSERT_LT keeps a surplus line from indexing
    // past y.
    while (f >> re >> im) {
      ASSERT_LT(k, n);
      EXPECT_NEAR(y[static_cast<size_t>(k)].real, re, tolerance) << "k " << k;
      EXPECT_NEAR(y[static_cast<size_t>(k)].imag, im, tolerance) << "k " << k;
      ++k;
    }
    // Also catches a reply that holds fewer than n values.
    EXPECT_EQ(k, n);
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
  rmdir(dir);
}

TEST(ChirpZ, FftLengthFollowsTheCostRule) {
  // In the last case the length stays far below n + m − 1 = 1009, and the case {1, 1} still gives
  // 8.
  const struct { int n, m, length; } cases[] = {
      {512, 512, 1024}, {1024, 1024, 2048}, {2048, 2048, 4096}, {1, 1, 8}, {400, 64, 512}, {10, 1000, 32},
  };
  for (const auto& c : cases) EXPECT_EQ(ChirpZFftLength(c.n, c.m), c.length) << c.n << " x " << c.m;
}

TEST(Radix2, DifThenDitRestoresTheInputTimesN) {
  constexpr int n = 16;
  const std::vector<float> x = RandomSamples(2 * n, 7);
  std::vector<double> re(n), im(n);
  for (int j = 0; j < n; ++j) {
    re[j] = x[static_cast<size_t>(j)];
    im[j] = x[static_cast<size_t>(n + j)];
  }
  std::vector<double> re2 = re, im2 = im;
  // Transforms the copies in place, keeping re and im as the reference.
  FFTradix2DIF(re2.data(), 1, im2.data(), 1, n, 1);
  // Forward result in bit-reversed order: index bitrev(k) holds the DFT at k.
  for (int k = 0; k < n; ++k) {
    std::complex<double> e;
    for (int j = 0; j < n; ++j) e += std::complex<double>(re[j], im[j]) * std::polar(1.0, -2 * M_PI * j * k / n);
    int r = 0;
    // Reverses k's four bits because n = 16; for example, k = 1 gives r = 8 and k = 6 stays 6.
    for (int b = 0; b < 4; ++b) r |= ((k >> b) & 1) << (3 - b);
    EXPECT_NEAR(re2[r], e.real(), 1e-12);
    EXPECT_NEAR(im2[r], e.imag(), 1e-12);
  }
  // Returns the bit-reversed data to natural order. Since the result is compared with n times the
  // input, the pair applies no 1/n scaling.
  FFTradix2DIT(re2.data(), 1, im2.data(), -1, n, 1);
  for (int j = 0; j < n; ++j) {
    EXPECT_NEAR(re2[j], n * re[j], 1e-12);
    EXPECT_NEAR(im2[j], n * im[j], 1e-12);
  }
  // A length of 12 is not a power of two, so the call must throw.
  EXPECT_THROW(FFTradix2DIF(re2.data(), 1, im2.data(), 1, 12, 1), std::invalid_argument);
}

TEST(ComplexHelpers, PowersAndPrincipalRoots) {
  const tExtComplex z(0.6L, -0.8L);
  // Since |z| = 1 (0.36 + 0.64), z^7·z^−7 must be 1, which also exercises negative exponents.
  const tExtComplex p = ComplexPower(7, z) * ComplexPower(-7, z);
  EXPECT_NEAR(static_cast<double>(p.real()), 1.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(p.imag()), 0.0, 1e-15);
  // i^5 = i^4·i = i, which is compared exactly.
  const tExtComplex i5 = ComplexPower(5, tExtComplex(0, 1));
  EXPECT_EQ(i5, tExtComplex(0, 1));
  EXPECT_EQ(ComplexPower(0, z), tExtComplex(1));

  const struct { tExtComplex z, root; } roots[] = {
      {{3, 4}, {2, 1}}, {{-3, -4}, {1, -2}}, {{-4, 0}, {0, 2}}, {{0, 0}, {0, 0}}, {{9, 0}, {3, 0}},
  };
  for (const auto& r : roots) {
    const tExtComplex got = ComplexSqrt(r.z);
    EXPECT_NEAR(static_cast<double>(got.real()), static_cast<double>(r.root.real()), 1e-15);
    EXPECT_NEAR(static_cast<double>(got.imag()), static_cast<double>(r.root.imag()), 1e-15);
  }
}

TEST(ComplexMagnitudes, FillsUpToTheShorterArrayAndZeroesTheRest) {
  const TFFTComplex y[3] = {{3, 4}, {0, -2}, {1, 0}};
  float mag[5] = {9, 9, 9, 9, 9};
  // Last indices 2 and 4: magnitudes fill mag[0..2], and mag[3..4] are zeroed.
  ComplexMagnitudes(y, 2, mag, 4);
  EXPECT_EQ(mag[0], 5.0f);
  EXPECT_EQ(mag[1], 2.0f);
  EXPECT_EQ(mag[2], 1.0f);
  EXPECT_EQ(mag[3], 0.0f);
  EXPECT_EQ(mag[4], 0.0f);
  float shortMag[3] = {9, 9, 9};
  // Here the output's last index is 1, so only shortMag[0..1] are written and shortMag[2] keeps
  // its 9.
  ComplexMagnitudes(y, 2, shortMag, 1);
  EXPECT_EQ(shortMag[1], 2.0f);
  EXPECT_EQ(shortMag[2], 9.0f);
}

}  // namespace
}  // namespace analysis
