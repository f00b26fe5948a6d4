/*
 * Draws whole numbers from a four-word state: Seed fills it from two clock readings through
 * SplitMix, Next steps it and returns 64 bits, and Uniform maps those onto a range. Without Seed,
 * draws start from the fixed initial state.
 */
#include "platform/Random.h"

#include <chrono>

namespace platform {

namespace {
// Each call advances x by a fixed step, so the four calls in Seed give four different words.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void tClockSeededRandom::Seed() {
  uint64_t x = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
               static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (auto& word : S) word = SplitMix(x);
}

uint64_t tClockSeededRandom::Next() {
  const uint64_t result = Rotl(S[1] * 5, 7) * 9;
  const uint64_t t = S[1] << 17;
  S[2] ^= S[0];
  S[3] ^= S[1];
  S[1] ^= S[2];
  S[0] ^= S[3];
  S[2] ^= t;
  S[3] = Rotl(S[3], 45);
  return result;
}

int32_t tClockSeededRandom::Uniform(int32_t lo, int32_t hiExclusive) {
  // Multiply-shift with rejection of the short top slice: exactly uniform.
  const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
  const unsigned __int128 limit = static_cast<unsigned __int128>(range);
  unsigned __int128 m = static_cast<unsigned __int128>(Next()) * limit;
  auto low = static_cast<uint64_t>(m);
  if (low < range) {
    // This is 2^64 mod range, in wrapping 64-bit arithmetic; for range 3 it is 1, so a low word of
    // 0 is redrawn.
    const uint64_t threshold = (0 - range) % range;
    while (low < threshold) {
      m = static_cast<unsigned __int128>(Next()) * limit;
      low = static_cast<uint64_t>(m);
    }
  }
  // The high word of the product lies in 0..range-1; for lo -2 and hiExclusive 3 that is 0..4,
  // giving -2..2.
  return static_cast<int32_t>(lo + static_cast<int64_t>(m >> 64));
}

}  // namespace platform
