#pragma once
// A small seeded generator whose output depends on nothing but the seed: the standard library's
// distributions differ between library versions, so the synthetic files draw from this instead.
// Only +, -, *, / and sqrt are used on doubles; they are exactly rounded everywhere.

#include <cmath>
#include <cstdint>

namespace testsupport {

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}

  // splitmix64
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

  // Uniform integer in [lo, hi].
  int64_t Between(int64_t lo, int64_t hi) {
    const auto span = static_cast<uint64_t>(hi - lo) + 1;
    return lo + static_cast<int64_t>(static_cast<unsigned __int128>(Next()) * span >> 64);
  }

  bool Chance(double p) { return Unit() < p; }

  // Roughly normal (Irwin-Hall sum of twelve uniforms), mean 0 and deviation 1.
  double Normal() {
    double s = 0;
    for (int i = 0; i < 12; ++i) s += Unit();
    return s - 6.0;
  }

  // A count with mean `mean`: exact Bernoulli trials for small means, a normal approximation above.
  int64_t Count(double mean) {
    if (mean <= 0) return 0;
    if (mean < 12) {
      int64_t n = 0;
      const int trials = 64;
      const double p = mean / trials;
      for (int i = 0; i < trials; ++i) n += Chance(p) ? 1 : 0;
      return n;
    }
    const double v = mean + std::sqrt(mean) * Normal();
    return v < 0 ? 0 : static_cast<int64_t>(v + 0.5);
  }

 private:
  uint64_t state_;
};

}  // namespace testsupport
