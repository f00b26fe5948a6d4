#pragma once
// Rounding of computed values to integers: to the nearest, ties to even, as everywhere in the
// program unless a rule says otherwise.

#include <cmath>
#include <cstdint>

#include "files/RangeError.h"

namespace files {

// Nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Throws ERangeError for NaN
// and values outside the 64-bit range.
inline int64_t RoundHalfEven(double v) {
  if (!(v >= -9.2233720368547758e18 && v < 9.2233720368547758e18))
    RaiseRangeError("value out of range for rounding");
  double r = std::floor(v);
  const double diff = v - r;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  return static_cast<int64_t>(r);
}

// As RoundHalfEven, for values computed in extended precision (the lookup tables), so that no
// near-tie is decided by a conversion to double first.
inline int64_t RoundHalfEvenExt(long double v) {
  if (!(v >= -9.2233720368547758e18L && v < 9.2233720368547758e18L))
    RaiseRangeError("value out of range for rounding");
  long double r = std::floor(v);
  const long double diff = v - r;
  if (diff > 0.5L || (diff == 0.5L && std::fmod(r, 2.0L) != 0.0L)) r += 1.0L;
  return static_cast<int64_t>(r);
}

// As RoundHalfEven, for results that must fit 32 bits.
inline int32_t RoundHalfEven32(double v) {
  return CheckedInt32(RoundHalfEven(v), "value out of range for a 32-bit integer");
}

}  // namespace files
