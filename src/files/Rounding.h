#pragma once
// Rounding of computed values to integers: to the nearest, ties to even, as everywhere in the
// program unless a rule says otherwise.

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace files {

// Nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Throws std::range_error
// for NaN and values outside the 64-bit range.
inline int64_t RoundHalfEven(double v) {
  if (!(v >= -9.2233720368547758e18 && v < 9.2233720368547758e18))
    throw std::range_error("value out of range for rounding");
  double r = std::floor(v);
  const double diff = v - r;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  return static_cast<int64_t>(r);
}

// As RoundHalfEven, for results that must fit 32 bits.
inline int32_t RoundHalfEven32(double v) {
  const int64_t r = RoundHalfEven(v);
  if (r < INT32_MIN || r > INT32_MAX) throw std::range_error("value out of range for a 32-bit integer");
  return static_cast<int32_t>(r);
}

}  // namespace files
