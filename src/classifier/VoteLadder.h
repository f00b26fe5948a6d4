#pragma once
// Scores of the classifier are sums of small votes, each a ladder of threshold tests on one
// measure: the first rung whose test holds gives the vote, and a measure that passes no rung
// votes 0. Writing the ladders as data keeps each rule on one line, in the order of its rungs.

#include <cstdint>
#include <initializer_list>

namespace classifier {

enum class tTest : uint8_t { Above, AtLeast, Below, AtMost, Equal };

struct tRung {
  tTest Test;
  int64_t Limit;
  int32_t Points;
};

constexpr bool Holds(tTest test, int64_t v, int64_t limit) {
  switch (test) {
    case tTest::Above: return v > limit;
    case tTest::AtLeast: return v >= limit;
    case tTest::Below: return v < limit;
    case tTest::AtMost: return v <= limit;
    case tTest::Equal: return v == limit;
  }
  return false;
}

// The points of the first rung that holds for v; 0 when none does.
constexpr int32_t Ladder(int64_t v, std::initializer_list<tRung> rungs) {
  for (const tRung& r : rungs)
    if (Holds(r.Test, v, r.Limit)) return r.Points;
  return 0;
}

// A divisor that may not be zero for any input, though the trains and minutes that reach a rule
// keep it positive.
constexpr int64_t AtLeast1(int64_t v) { return v < 1 ? 1 : v; }

}  // namespace classifier
