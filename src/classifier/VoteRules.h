#pragma once
// Scores built from small integer votes. A rule reads one feature of a train or of its minute and
// holds bands that are tried from left to right: the first band that matches gives the rule's vote,
// and a rule whose bands all fail gives nothing. A score is the sum of the votes of its rules.
//
// Votes are computed in 64 bits; the callers narrow the finished score with NarrowTo32.

#include <array>
#include <cstdint>
#include <iterator>
#include <span>
#include <type_traits>
#include <utility>

#include "classifier/Records.h"

namespace classifier::rules {

// What a rule reads: the train being scored and the minute it belongs to.
struct tScoreView {
  const tFtrainRec& t;
  const tCurMinuteRec& m;
};

using tValueFn = int64_t (*)(const tScoreView&);
using tVoteFn = int64_t (*)(int64_t v, const tScoreView&);

// How a band tests the rule's value v. None ends a rule's bands; If ignores v and matches when its
// test (held as the band's limit) is not 0; Always matches every value.
enum class tCmp : uint8_t { None, Lt, Le, Gt, Ge, Eq, In, Out, If, Always };

// A number, or a value computed when the rule is tried.
template <class Fn>
struct tNumberOr {
  int64_t Fixed = 0;
  Fn Of = nullptr;

  constexpr tNumberOr(int64_t v) : Fixed(v) {}
  template <class F>
    requires std::is_convertible_v<F, Fn>
  constexpr tNumberOr(F f) : Of(f) {}

  template <class... Args>
  int64_t operator()(Args... args) const {
    return Of ? Of(args...) : Fixed;
  }
};

// A band's limit, computed from the train and minute; its vote, computed from v (and the train
// and minute).
using tLimit = tNumberOr<tValueFn>;
using tVote = tNumberOr<tVoteFn>;

struct tBand {
  tCmp Cmp = tCmp::None;
  tLimit Lo{0};  // the limit; for In and Out the lower end of the range
  int64_t Hi = 0;  // for In and Out the upper end of the range
  tVote Vote{0};
};

constexpr tBand Lt(tLimit l, tVote v) { return {tCmp::Lt, l, 0, v}; }
constexpr tBand Le(tLimit l, tVote v) { return {tCmp::Le, l, 0, v}; }
constexpr tBand Gt(tLimit l, tVote v) { return {tCmp::Gt, l, 0, v}; }
constexpr tBand Ge(tLimit l, tVote v) { return {tCmp::Ge, l, 0, v}; }
constexpr tBand Eq(tLimit l, tVote v) { return {tCmp::Eq, l, 0, v}; }
// lo <= v <= hi, and outside that range.
constexpr tBand In(int64_t lo, int64_t hi, tVote v) { return {tCmp::In, lo, hi, v}; }
constexpr tBand Out(int64_t lo, int64_t hi, tVote v) { return {tCmp::Out, lo, hi, v}; }
constexpr tBand If(tValueFn test, tVote v) { return {tCmp::If, test, 0, v}; }
constexpr tBand Always(tVote v) { return {tCmp::Always, 0, 0, v}; }

constexpr int MaxBands = 7;

struct tRule {
  const char* Feature;  // what the rule reads, for reports
  tValueFn Value;
  std::array<tBand, MaxBands> Bands;
};

// Whether a band of comparison C holds for the rule's value v; lo() gives its limit.
template <tCmp C, class Limit>
bool Holds(int64_t v, const Limit& lo, int64_t hi) {
  if constexpr (C == tCmp::Lt) return v < lo();
  else if constexpr (C == tCmp::Le) return v <= lo();
  else if constexpr (C == tCmp::Gt) return v > lo();
  else if constexpr (C == tCmp::Ge) return v >= lo();
  else if constexpr (C == tCmp::Eq) return v == lo();
  else if constexpr (C == tCmp::In) return v >= lo() && v <= hi;
  else if constexpr (C == tCmp::Out) return v < lo() || v > hi;
  else if constexpr (C == tCmp::If) return lo() != 0;
  else if constexpr (C == tCmp::Always) return true;
  else return false;
}

// The vote of the first band of the rule that matches, 0 when none does.
int64_t RuleVote(const tRule& rule, const tScoreView& s);
// The sum of the votes of the rules.
int64_t SumOfVotes(std::span<const tRule> rules, const tScoreView& s);

// Calls fn.template operator()<entry>() for each entry of a constant table, in the table's order:
// inside fn the entry is a constant, so that its functions are called directly and its numbers
// compiled in.
template <const auto& Table, class Fn>
void ForEachEntry(Fn&& fn) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (fn.template operator()<Table[I]>(), ...);
  }(std::make_index_sequence<std::size(Table)>{});
}

namespace detail {

// A limit or vote of a constant band: its number, or a direct call of its function.
template <auto& Number, class... Args>
int64_t ValueOf(Args... args) {
  constexpr auto of = Number.Of;
  if constexpr (of == nullptr) return Number.Fixed;
  else return of(args...);
}

// Band J of rule I of a table known at compile time: its test and vote are compiled in place of
// the calls through the band's pointers. True once the rule's vote is decided.
template <const auto& Rules, std::size_t I, std::size_t J>
bool BandDecides(int64_t v, const tScoreView& s, int64_t& vote) {
  constexpr const tBand& b = Rules[I].Bands[J];
  if constexpr (b.Cmp == tCmp::None) {
    return true;
  } else {
    if (!Holds<b.Cmp>(v, [&] { return ValueOf<b.Lo>(s); }, b.Hi)) return false;
    vote = ValueOf<b.Vote>(v, s);
    return true;
  }
}

template <const auto& Rules, std::size_t I, std::size_t... J>
int64_t VoteOfRule(const tScoreView& s, std::index_sequence<J...>) {
  constexpr auto value = Rules[I].Value;
  const int64_t v = value(s);
  int64_t vote = 0;
  (void)(BandDecides<Rules, I, J>(v, s, vote) || ...);
  return vote;
}

template <const auto& Rules, std::size_t... I>
int64_t SumOfRuleVotes(const tScoreView& s, std::index_sequence<I...>) {
  return (VoteOfRule<Rules, I>(s, std::make_index_sequence<MaxBands>{}) + ...);
}

}  // namespace detail

// SumOfVotes of a constant table, with its rules compiled in line: for the scores made for every
// train.
template <const auto& Rules>
int64_t SumOfVotes(const tScoreView& s) {
  return detail::SumOfRuleVotes<Rules>(s, std::make_index_sequence<std::size(Rules)>{});
}

}  // namespace classifier::rules

// Shorthands for rule tables: the rule head of a train field, of a minute field and of a value
// computed from the train and minute (in terms of s.t and s.m); a vote and a limit computed from v, s.t
// and s.m; a test for If.
#define VORN_TRAIN(field) #field, [](const ::classifier::rules::tScoreView& s) -> int64_t { return s.t.field; }
#define VORN_MINUTE(field) #field, [](const ::classifier::rules::tScoreView& s) -> int64_t { return s.m.field; }
#define VORN_VALUE(name, expr) \
  name, [](const ::classifier::rules::tScoreView& s) -> int64_t { (void)s; return (expr); }
#define VORN_BY(expr) \
  [](int64_t v, const ::classifier::rules::tScoreView& s) -> int64_t { (void)v, (void)s; return (expr); }
#define VORN_LIMIT(expr) [](const ::classifier::rules::tScoreView& s) -> int64_t { (void)s; return (expr); }
#define VORN_TEST(expr) [](const ::classifier::rules::tScoreView& s) -> int64_t { return (expr) ? 1 : 0; }
