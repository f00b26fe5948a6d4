#include "classifier/VoteRules.h"

namespace classifier::rules {

namespace {

bool Matches(const tBand& b, int64_t v, const tScoreView& s) {
  switch (b.Cmp) {
    case tCmp::None: return false;
    case tCmp::Lt: return v < b.Lo(s);
    case tCmp::Le: return v <= b.Lo(s);
    case tCmp::Gt: return v > b.Lo(s);
    case tCmp::Ge: return v >= b.Lo(s);
    case tCmp::Eq: return v == b.Lo(s);
    case tCmp::In: return v >= b.Lo(s) && v <= b.Hi;
    case tCmp::Out: return v < b.Lo(s) || v > b.Hi;
    case tCmp::If: return b.Lo(s) != 0;
    case tCmp::Always: return true;
  }
  return false;
}

}  // namespace

int64_t RuleVote(const tRule& rule, const tScoreView& s) {
  const int64_t v = rule.Value(s);
  for (const tBand& b : rule.Bands) {
    if (b.Cmp == tCmp::None) break;
    if (Matches(b, v, s)) return b.Vote(v, s);
  }
  return 0;
}

int64_t SumOfVotes(std::span<const tRule> rules, const tScoreView& s) {
  int64_t sum = 0;
  for (const tRule& r : rules) sum += RuleVote(r, s);
  return sum;
}

}  // namespace classifier::rules
