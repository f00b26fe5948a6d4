#pragma once
// Scores built from small integer votes. A rule reads one feature of a train or of its minute and
// holds bands that are tried from left to right: the first band that matches gives the rule's vote,
// and a rule whose bands all fail gives nothing. A score is the sum of the votes of its rules.
//
// Votes are computed in 64 bits; the callers narrow the finished score with NarrowTo32.

#include <array>
#include <cstdint>
#include <span>
#include <type_traits>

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

// The vote of the first band of the rule that matches, 0 when none does.
int64_t RuleVote(const tRule& rule, const tScoreView& s);
// The sum of the votes of the rules.
int64_t SumOfVotes(std::span<const tRule> rules, const tScoreView& s);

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
