#pragma once
// Fourier sums of equally spaced samples on an equally spaced frequency grid of any start and
// step (a chirp-z transform by Bluestein's method over radix-2 FFTs), and their magnitudes.
// No state: every call allocates its own work buffers.

#include <complex>
#include <cstdint>

namespace analysis {

struct TFFTComplex {
  float real = 0;
  float imag = 0;
};

using tExtComplex = std::complex<long double>;

// z^k by repeated squaring; a negative k gives 1 / z^|k|.
tExtComplex ComplexPower(int64_t k, tExtComplex z);
// The principal square root (0 for 0).
tExtComplex ComplexSqrt(tExtComplex z);

// In-place radix-2 FFTs of n points (a power of two), unscaled; sign +1 is the forward
// direction exp(-i...), -1 the inverse. DIF takes natural order and leaves bit-reversed order;
// DIT takes bit-reversed order and leaves natural order, so a DIF/DIT pair needs no reordering.
void FFTradix2DIF(double* re, int reStride, double* im, int sign, int n, int imStride);
void FFTradix2DIT(double* re, int reStride, double* im, int sign, int n, int imStride);

// The FFT length for n inputs and m outputs: the cheapest power of two (at least 8 and n) by
// the cost of the blocks of L - n + 1 outputs that it allows.
int ChirpZFftLength(int n, int m);

// y[k] = outputRotation^k x factor x sum over j < n of x[j] x inputRotation^j x w^(j k), for
// k < m; w lies on the unit circle. An input stride of 0 reads one value for every sample.
void ChirpZTransform(const float* xRe, int xReStride, const float* xIm, int xImStride, int n, int m, float* yRe,
                     int yReStride, float* yIm, int yImStride, tExtComplex w, tExtComplex factor,
                     tExtComplex inputRotation, tExtComplex outputRotation);

// Y[k] = sum over j = 0..lastIn of x[j] exp(-2 pi i (f0 + k df)(t0 + j dt)), k = 0..lastOut.
// Frequencies in Hz, times in s. lastOut < 0 touches nothing; lastIn < 0 zeroes every output.
void FourierOnGrid(const float* x, int lastIn, TFFTComplex* Y, double df, double f0, int lastOut, double dt,
                   double t0);

// mag[k] = |Y[k]| up to the smaller last index; the rest of mag up to lastMag is zeroed.
void ComplexMagnitudes(const TFFTComplex* Y, int lastY, float* mag, int lastMag);

}  // namespace analysis
