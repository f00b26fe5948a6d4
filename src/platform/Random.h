#pragma once
// Uniform whole-number draws, seeded from the clock, behind an interface that tests replace with
// generators of their own.

#include <cstdint>

namespace platform {

class tRandom {
 public:
  virtual ~tRandom() = default;
  virtual void Seed() = 0;  // a fresh seed before a run that draws
  // A draw from lo .. hiExclusive - 1 (lo < hiExclusive).
  virtual int32_t Uniform(int32_t lo, int32_t hiExclusive) = 0;
};

// xoshiro256** seeded from the clock: two runs draw differently, as they should.
class tClockSeededRandom final : public tRandom {
 public:
  void Seed() override;
  int32_t Uniform(int32_t lo, int32_t hiExclusive) override;

 private:
  uint64_t Next();
  uint64_t S[4] = {1, 2, 3, 4};
};

}  // namespace platform
