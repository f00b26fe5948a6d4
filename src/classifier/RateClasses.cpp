#include "classifier/RateClasses.h"

#include <algorithm>
#include <array>

namespace classifier {

namespace {

// Upper thresholds of classes 1..99, in ticks, falling: class c holds T(c) < t <= T(c - 1).
constexpr std::array<int32_t, 99> Thresholds = {
    140000, 80000, 57142, 44444, 36363, 30769, 26666, 23529, 21052, 19047, 17391, 16000, 14285, 12903, 12121,
    11429,  10811, 10256, 9756,  9302,  8889,  8511,  8163,  7843,  7547,  7472,  7116,  6777,  6454,  6147,
    5854,   5575,  5310,  5057,  4816,  4587,  4369,  4161,  3962,  3774,  3594,  3423,  3260,  3105,  2957,
    2816,   2682,  2554,  2433,  2317,  2206,  2101,  2001,  1906,  1815,  1729,  1646,  1568,  1493,  1422,
    1355,   1290,  1229,  1170,  1114,  1061,  1011,  963,   917,   873,   832,   792,   754,   718,   684,
    652,    621,   591,   563,   536,   511,   486,   463,   441,   420,   400,   380,   361,   342,   327,
    310,    295,   281,   268,   255,   243,   232,   221,   210,
};

// Clicks per second of classes 1..99.
constexpr std::array<int32_t, 99> ClassValues = {
    1,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  15,  16,  17,  18,  19,  20,  21,  22,
    22,  23,  25,  26,  27,  27,  28,  30,  31,  33,  34,  36,  38,  40,  42,  44,  46,  48,  50,  53,
    56,  58,  61,  64,  68,  71,  75,  78,  82,  86,  91,  95,  100, 105, 110, 116, 122, 128, 134, 141,
    148, 155, 163, 171, 180, 189, 198, 208, 218, 229, 240, 253, 265, 279, 292, 307, 322, 338, 355, 373,
    391, 412, 432, 454, 476, 500, 528, 557, 585, 613, 645, 678, 712, 746, 784, 823, 862, 905, 952,
};

static_assert(std::is_sorted(Thresholds.rbegin(), Thresholds.rend()) &&
              std::adjacent_find(Thresholds.begin(), Thresholds.end()) == Thresholds.end());

constexpr int32_t FastestInterval = 210;  // ticks; anything as fast or faster is class 0

// Intervals are classed for nearly every click of a minute: by buckets of 32 ticks, each holding
// the count of thresholds that the bucket's last interval does not pass.
constexpr int kBucketShift = 5;
constexpr auto PassedAtBucketEnd = [] {
  std::array<uint8_t, (Thresholds[0] >> kBucketShift) + 1> passed{};
  for (std::size_t b = 0; b < passed.size(); ++b) {
    const int32_t last = static_cast<int32_t>(((b + 1) << kBucketShift) - 1);
    while (passed[b] < Thresholds.size() && Thresholds[passed[b]] >= last) ++passed[b];
  }
  return passed;
}();

}  // namespace

void InitRateClassTable() {
  RateClassValue[0] = 1000;
  for (int32_t c = 1; c <= 99; ++c) RateClassValue[c] = ClassValues[static_cast<std::size_t>(c - 1)];
}

int32_t IntervalToRateClass(int32_t interval) {
  if (interval <= FastestInterval) return 0;
  if (interval > Thresholds[0]) return 1;
  // The thresholds the interval does not pass lie before it: all those that the last interval of
  // its bucket does not pass, and the few of the bucket's own that it does not pass either.
  std::size_t passed = PassedAtBucketEnd[static_cast<std::size_t>(interval) >> kBucketShift];
  while (passed < Thresholds.size() && Thresholds[passed] >= interval) ++passed;
  return static_cast<int32_t>(passed) + 1;
}

}  // namespace classifier
