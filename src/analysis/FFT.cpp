/*
 * Computes Fourier sums on frequency grids of any start and step with Bluestein's chirp-z method.
 * ChirpZFftLength picks an FFT length. ChirpZTransform multiplies the input by a chirp and
 * transforms it once with the DIF FFT. Then, for each block of outputs, it builds the inverse
 * chirp kernel, transforms it, multiplies the two spectra in bit-reversed order, returns with the
 * DIT FFT and post-multiplies. FourierOnGrid maps the time and frequency grids onto the chirp-z
 * parameters. The long double phasors advance by multiplication and are renormalised or recomputed
 * every 4096 steps.
 */
#include "analysis/FFT.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace analysis {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
// Running phasors are put back on the unit circle this often, before rounding can move them.
constexpr int kRenewEvery = 4096;

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Leaves 0 as it is, so renormalising never divides by zero.
tExtComplex UnitLength(tExtComplex z) {
  const long double r = std::abs(z);
  return r > 0 ? z / r : z;
}

// Treats (l + m - n) / (l - n + 1) as the number of output blocks, each needing two FFTs of l log2
// l, plus 1 for the input's single transform.
double Cost(int64_t l, int log2l, int n, int m) {
  return (2.0 * static_cast<double>(l + m - n) / static_cast<double>(l - n + 1) + 1.0) * static_cast<double>(l) *
         log2l;
}

// The stage twiddles w_j = exp(i theta j), advanced by w += w (-2 sin^2(theta/2)) + i w sin(theta).
struct tTwiddle {
  // Cr is cos(theta) - 1, written as -2 sin²(theta/2) so it keeps its precision when theta is
  // small.
  explicit tTwiddle(double theta) : Cr(-2.0 * std::sin(theta / 2) * std::sin(theta / 2)), Ci(std::sin(theta)) {}
  void Next() {
    const double r = Wr;
    // r keeps the old Wr, because Wi's update needs it after Wr has changed.
    Wr += Wr * Cr - Wi * Ci;
    Wi += Wi * Cr + r * Ci;
  }
  double Cr, Ci;
  double Wr = 1, Wi = 0;
};

void CheckLength(int n) {
  if (!IsPowerOfTwo(n)) throw std::invalid_argument("FFT length must be a power of two");
}

}  // namespace

tExtComplex ComplexPower(int64_t k, tExtComplex z) {
  // Negating in unsigned arithmetic keeps INT64_MIN from overflowing.
  uint64_t e = k < 0 ? 0 - static_cast<uint64_t>(k) : static_cast<uint64_t>(k);
  tExtComplex result = 1;
  tExtComplex base = z;
  while (e != 0) {
    if (e & 1) result *= base;
    base *= base;
    e >>= 1;
  }
  return k < 0 ? tExtComplex(1) / result : result;
}

tExtComplex ComplexSqrt(tExtComplex z) {
  const long double x = z.real();
  const long double y = z.imag();
  const long double r = std::abs(z);
  // Each branch takes the formula free of cancellation: for x ≥ 0 the real part comes from r + x;
  // otherwise the imaginary part comes from r - x with y's sign, so -4 gives 2i.
  if (r == 0) return 0;
  if (x >= 0) {
    const long double u = std::sqrt((r + x) / 2);
    return {u, y / (2 * u)};
  }
  const long double v = std::copysign(std::sqrt((r - x) / 2), y < 0 ? -1.0L : 1.0L);
  return {y / (2 * v), v};
}

void FFTradix2DIF(double* re, int reStride, double* im, int sign, int n, int imStride) {
  CheckLength(n);
  for (int span = n / 2; span >= 1; span /= 2) {
    // The angle is -sign × pi / span, so the forward direction (sign +1) uses exp(-i pi j / span).
    tTwiddle w(static_cast<double>(kPi) / (span * -sign));
    for (int j = 0; j < span; ++j) {
      for (int k = j; k < n; k += 2 * span) {
        double& ar = re[k * reStride];
        double& ai = im[k * imStride];
        double& br = re[(k + span) * reStride];
        double& bi = im[(k + span) * imStride];
        const double dr = ar - br;
        const double di = ai - bi;
        ar += br;
        ai += bi;
        // Decimation in frequency: the sum stays in place and only the difference takes the
        // twiddle. DIT below multiplies by the twiddle before the butterfly.
        br = dr * w.Wr - di * w.Wi;
        bi = dr * w.Wi + di * w.Wr;
      }
      w.Next();
    }
  }
}

void FFTradix2DIT(double* re, int reStride, double* im, int sign, int n, int imStride) {
  CheckLength(n);
  for (int span = 1; span < n; span *= 2) {
    tTwiddle w(static_cast<double>(kPi) / (span * -sign));
    for (int j = 0; j < span; ++j) {
      for (int k = j; k < n; k += 2 * span) {
        double& ar = re[k * reStride];
        double& ai = im[k * imStride];
        double& br = re[(k + span) * reStride];
        double& bi = im[(k + span) * imStride];
        const double tr = br * w.Wr - bi * w.Wi;
        const double ti = bi * w.Wr + br * w.Wi;
        br = ar - tr;
        bi = ai - ti;
        ar += tr;
        ai += ti;
      }
      w.Next();
    }
  }
}

// Starts at the smallest power of two that is at least 8 and at least n.
int ChirpZFftLength(int n, int m) {
  int64_t l = 8;
  int log2l = 3;
  while (l < n) {
    l *= 2;
    ++log2l;
  }
  // Doubles while the next length is cheaper, up to 2^30. For n = 100 and m = 1000, the costs are
  // about 64,400 at 128, 32,200 at 256 and 36,100 at 512, so 256 is chosen.
  while (l < (int64_t{1} << 30) && Cost(l, log2l, n, m) > Cost(2 * l, log2l + 1, n, m)) {
    l *= 2;
    ++log2l;
  }
  return static_cast<int>(l);
}

void ChirpZTransform(const float* xRe, int xReStride, const float* xIm, int xImStride, int n, int m, float* yRe,
                     int yReStride, float* yIm, int yImStride, tExtComplex w, tExtComplex factor,
                     tExtComplex inputRotation, tExtComplex outputRotation) {
  // With no outputs nothing is written; with no inputs every output is set to zero.
  if (m <= 0) return;
  if (n <= 0) {
    for (int k = 0; k < m; ++k) yRe[k * yReStride] = yIm[k * yImStride] = 0;
    return;
  }
  const int l = ChirpZFftLength(n, m);
  // A circular convolution of length l leaves l - n + 1 outputs free of wrap-around, so each block
  // yields that many.
  const int block = l - n + 1;
  const tExtComplex sqrtW = ComplexSqrt(w);
  const tExtComplex invW = tExtComplex(1) / w;

  // a[j] = x[j] factor inputRotation^j w^(j^2/2), transformed once for every block.
  std::vector<double> aRe(static_cast<size_t>(l), 0.0), aIm(static_cast<size_t>(l), 0.0);
  tExtComplex chirp = 1;
  tExtComplex chirpStep = sqrtW;
  tExtComplex rotation = 1;
  for (int j = 0; j < n; ++j) {
    // Every 4096 samples the chirp and its step are put back on the unit circle and the rotation
    // is recomputed outright, so rounding error cannot build up.
    if (j % kRenewEvery == 0) {
      chirp = UnitLength(chirp);
      chirpStep = UnitLength(chirpStep);
      rotation = ComplexPower(j, inputRotation);
    }
    // A stride of 0 reads the same value for every sample, which is how FourierOnGrid supplies a
    // zero imaginary part.
    tExtComplex v(xRe[j * xReStride], xIm[j * xImStride]);
    // Multiplying only when the factor differs from exactly 1 keeps the input exact in the common
    // case.
    if (factor != tExtComplex(1)) v *= factor;
    if (inputRotation != tExtComplex(1)) v *= rotation;
    v *= chirp;
    aRe[static_cast<size_t>(j)] = static_cast<double>(v.real());
    aIm[static_cast<size_t>(j)] = static_cast<double>(v.imag());
    // chirpStep is sqrtW^(2j + 1), because (j + 1)² - j² = 2j + 1; this keeps chirp at sqrtW^(j²).
    chirp *= chirpStep;
    chirpStep *= w;
    rotation *= inputRotation;
  }
  // The spectrum stays in bit-reversed order; the kernel's spectrum is in the same order, so the
  // pointwise product needs no reordering.
  FFTradix2DIF(aRe.data(), 1, aIm.data(), 1, l, 1);

  std::vector<double> vRe(static_cast<size_t>(l)), vIm(static_cast<size_t>(l));
  // The FFTs are unscaled, so the inverse needs this factor of 1 / l.
  const long double scale = 1.0L / l;
  for (int k0 = 0; k0 < m; k0 += block) {
    const int count = std::min(block, m - k0);
    // v[j] = w^(-(j + m0)^2 / 2) for the differences m0 .. m0 + n + count - 2 of output and input.
    const int64_t m0 = static_cast<int64_t>(k0) - n + 1;
    // p starts at sqrtW^(-m0²) and advances by sqrtW^(-(2m0 + 1)), then by the power two lower
    // each step. With k0 = 0 and n = 3, m0 = -2, so v[0] = w^-2 and v[2] = w^0.
    tExtComplex p = ComplexPower(-(m0 * m0), sqrtW);
    tExtComplex ratio = ComplexPower(-(2 * m0 + 1), sqrtW);
    std::fill(vRe.begin(), vRe.end(), 0.0);
    std::fill(vIm.begin(), vIm.end(), 0.0);
    for (int j = 0; j < n + count - 1; ++j) {
      if (j % kRenewEvery == 0) {
        p = UnitLength(p);
        ratio = UnitLength(ratio);
      }
      vRe[static_cast<size_t>(j)] = static_cast<double>(p.real());
      vIm[static_cast<size_t>(j)] = static_cast<double>(p.imag());
      p *= ratio;
      ratio *= invW;
    }
    FFTradix2DIF(vRe.data(), 1, vIm.data(), 1, l, 1);
    for (int j = 0; j < l; ++j) {
      const auto i = static_cast<size_t>(j);
      const double r = vRe[i] * aRe[i] - vIm[i] * aIm[i];
      vIm[i] = vRe[i] * aIm[i] + vIm[i] * aRe[i];
      vRe[i] = r;
    }
    // The inverse (sign -1) DIT takes the bit-reversed product back to natural order.
    FFTradix2DIT(vRe.data(), 1, vIm.data(), -1, l, 1);

    // y[k] = v[n - 1 + k - k0] w^(k^2/2) outputRotation^k / l.
    tExtComplex q = ComplexPower(static_cast<int64_t>(k0) * k0, sqrtW);
    // q runs as sqrtW^(k²) from k = k0, by the same odd-power step as the input chirp.
    tExtComplex qStep = ComplexPower(2 * static_cast<int64_t>(k0) + 1, sqrtW);
    tExtComplex out = 1;
    for (int j = 0; j < count; ++j) {
      const int k = k0 + j;
      if (j % kRenewEvery == 0) {
        q = UnitLength(q);
        qStep = UnitLength(qStep);
      }
      // out is recomputed at a block start and at every 4096th k, with the 1 / l scale folded in.
      if (j == 0 || k % kRenewEvery == 0) out = ComplexPower(k, outputRotation) * scale;
      // The first n - 1 convolution outputs carry wrap-around, so the valid ones start at index n
      // - 1.
      const auto i = static_cast<size_t>(n - 1 + j);
      tExtComplex y = tExtComplex(vRe[i], vIm[i]) * q;
      y *= outputRotation != tExtComplex(1) ? out : tExtComplex(scale);
      yRe[k * yReStride] = static_cast<float>(y.real());
      yIm[k * yImStride] = static_cast<float>(y.imag());
      q *= qStep;
      qStep *= w;
      out *= outputRotation;
    }
  }
}

// exp(-2πi(f0 + k df)(t0 + j dt)) splits into exp(-2πi f0 t0) × exp(-2πi f0 dt)^j × exp(-2πi df
// t0)^k × exp(-2πi df dt)^(jk). These are factor, inputRotation, outputRotation and w.
void FourierOnGrid(const float* x, int lastIn, TFFTComplex* Y, double df, double f0, int lastOut, double dt,
                   double t0) {
  static_assert(sizeof(TFFTComplex) == 2 * sizeof(float), "TFFTComplex is a pair of floats");
  const int n = lastIn + 1;
  const int m = lastOut + 1;
  if (m <= 0) return;
  const auto phasor = [](long double a, long double b) { return std::polar(1.0L, -2 * kPi * a * b); };
  // A zero read with stride 0 gives every sample a zero imaginary part. The outputs are written
  // interleaved with stride 2 into the float pairs that the static_assert checks.
  const float zero = 0;
  float* out = reinterpret_cast<float*>(Y);
  ChirpZTransform(x, 1, &zero, 0, std::max(0, n), m, out, 2, out + 1, 2, phasor(df, dt), phasor(f0, t0),
                  phasor(f0, dt), phasor(df, t0));
}

void ComplexMagnitudes(const TFFTComplex* Y, int lastY, float* mag, int lastMag) {
  // Only indices that both arrays hold get a magnitude; with lastY < 0, every entry of mag up to
  // lastMag is zeroed.
  const int last = std::min(lastY, lastMag);
  for (int k = 0; k <= last; ++k) {
    mag[k] = static_cast<float>(std::hypot(static_cast<double>(Y[k].real), static_cast<double>(Y[k].imag)));
  }
  for (int k = std::max(0, last + 1); k <= lastMag; ++k) mag[k] = 0;
}

}  // namespace analysis
