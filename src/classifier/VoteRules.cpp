#include "classifier/VoteRules.h"

namespace classifier::rules {

int64_t RuleVote(const tRule& rule, const tScoreView& s) {
  const int64_t v = rule.Value(s);
  for (const tBand& b : rule.Bands) {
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
