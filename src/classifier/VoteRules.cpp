/*
 * Evaluates rule tables at run time, through the function pointers held in their bands.
 * BandMatches maps a band's run-time comparison onto the matching compile-time Holds, and RuleVote
 * stops at the first band that matches or at the first None.
 */
#include "classifier/VoteRules.h"

namespace classifier::rules {

namespace {

bool BandMatches(const tBand& b, int64_t v, const tScoreView& s) {
  // Wrapping the limit in a lambda means it is computed only by comparisons that use it; an Always
  // band never calls it.
  const auto lo = [&] { return b.Lo(s); };
  switch (b.Cmp) {
    case tCmp::None: return false;
    case tCmp::Lt: return Holds<tCmp::Lt>(v, lo, b.Hi);
    case tCmp::Le: return Holds<tCmp::Le>(v, lo, b.Hi);
    case tCmp::Gt: return Holds<tCmp::Gt>(v, lo, b.Hi);
    case tCmp::Ge: return Holds<tCmp::Ge>(v, lo, b.Hi);
    case tCmp::Eq: return Holds<tCmp::Eq>(v, lo, b.Hi);
    case tCmp::In: return Holds<tCmp::In>(v, lo, b.Hi);
    case tCmp::Out: return Holds<tCmp::Out>(v, lo, b.Hi);
    case tCmp::If: return Holds<tCmp::If>(v, lo, b.Hi);
    case tCmp::Always: return Holds<tCmp::Always>(v, lo, b.Hi);
  }
  return false;
}

}  // namespace

int64_t RuleVote(const tRule& rule, const tScoreView& s) {
  const int64_t v = rule.Value(s);
  for (const tBand& b : rule.Bands) {
    // Bands after a None are never tried, even if they are set.
    if (b.Cmp == tCmp::None) break;
    if (BandMatches(b, v, s)) return b.Vote(v, s);
  }
  return 0;
}

int64_t SumOfVotes(std::span<const tRule> rules, const tScoreView& s) {
  int64_t sum = 0;
  for (const tRule& r : rules) sum += RuleVote(r, s);
  return sum;
}

}  // namespace classifier::rules
