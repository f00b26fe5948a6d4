/*
 * Feeds short sequences of values to the train run counters and checks what each one reports: the
 * length of the run it scores (SeqResult, or a zigzag's Result), the value that run held, and the
 * raw MaxNinSeq record. The counters are globals, so each case first calls
 * ResetTrainCounters(true), and the last test shows that false keeps ICIZigZag while clearing
 * AmpZigZag. A local tSequenceRec checks CountThresholdRun apart from those globals.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "classifier/TrainCounters.h"

namespace classifier {
namespace {

// One row of the table: the counter to feed, how to read its result once fed, the inputs in order
// and the result expected after the last of them.
struct RunCase {
  std::string name;
  std::function<void(int32_t)> feed;
  std::function<int32_t()> result;
  std::vector<int32_t> values;
  int32_t expected;
};

TEST(TrainCounters, RunsOfOneValueEach) {
  // Captures the global record by reference, so the result is read after the row's values have
  // been fed, not when the table is built.
  const auto seqN = [](const tSequenceRec& s) { return [&s] { return SeqResult(s); }; };
  const auto zigzagN = [] { return AmpZigZag.Result(); };
  const RunCase cases[] = {
      {"cycles, longest run first", CountNcycSeq, seqN(NcycSeq), {7, 7, 7, 9, 9}, 3},
      {"cycles, run still open at the end", CountNcycSeq, seqN(NcycSeq), {9, 9, 7, 7, 7}, 3},
      {"peak cycle 1 never grows", CountPkAtSeq, seqN(PkAtSeq), {1, 1, 1, 1}, 1},
      {"peak cycle", CountPkAtSeq, seqN(PkAtSeq), {4, 4, 5}, 2},
      {"peak interval 1 never grows", CountIPIatPkSeq, seqN(IPIatPkSeq), {1, 1, 1}, 1},
      {"fusion halves", CountFusionSeq, seqN(FusionSeq), {8, 5, 3, 1}, 3},
      {"fusion falls below half plus 1", CountFusionSeq, seqN(FusionSeq), {8, 4}, 1},
      {"slope halves plus 2", CountSlopeSeq, seqN(cSlopeSeq), {10, 7, 5, 3}, 3},
      {"amplitude alternates", CountAmpZigZag, zigzagN, {100, 130, 90, 120, 80}, 5},
      {"first step within a quarter", CountAmpZigZag, zigzagN, {100, 120, 85}, 2},
      {"second step within the margin too", CountAmpZigZag, zigzagN, {100, 120, 90}, 1},
      {"alternation broken and begun again", CountAmpZigZag, zigzagN, {100, 200, 100, 110, 200, 100, 200, 100}, 5},
  };
  for (const RunCase& c : cases) {
    // Without this, a run left open by the previous row would lengthen or end in this one.
    ResetTrainCounters(true);
    for (const int32_t v : c.values) c.feed(v);
    EXPECT_EQ(c.result(), c.expected) << c.name;
  }
}

TEST(TrainCounters, PeakCycleRunKeepsTheValueOfItsLongestRun) {
  ResetTrainCounters(true);
  for (const int32_t v : {1, 1, 1, 1}) CountPkAtSeq(v);
  EXPECT_EQ(PkAtSeq.ValueOfMax, 1);
  ResetTrainCounters(true);
  for (const int32_t v : {4, 4, 5, 6, 6}) CountPkAtSeq(v);
  EXPECT_EQ(SeqResult(PkAtSeq), 2);
  EXPECT_EQ(PkAtSeq.ValueOfMax, 4);  // the first of two equal runs
}

// The half rules record their longest run only when a run ends; the quality rules read that raw
// record, so an open run counts in the train's result but not in MaxNinSeq.
TEST(TrainCounters, HalfRuleRecordsARunOnlyWhenItEnds) {
  // 10, 7, 6 form one open run of 3: SeqResult already counts it while MaxNinSeq is still 0, and
  // the 0 fed next ends the run and records 3.
  ResetTrainCounters(true);
  for (const int32_t v : {10, 7, 6}) CountSlopeSeq(v);
  EXPECT_EQ(cSlopeSeq.MaxNinSeq, 0);
  EXPECT_EQ(SeqResult(cSlopeSeq), 3);
  CountSlopeSeq(0);
  EXPECT_EQ(cSlopeSeq.MaxNinSeq, 3);
}

TEST(TrainCounters, FlatIntervalRunMayDriftByOneFromItsFirstClick) {
  struct Case {
    std::vector<std::array<int32_t, 3>> clicks;
    int32_t expected;
  } cases[] = {
      {{{30, 31, 31}, {31, 31, 32}, {32, 32, 32}}, 3},
      {{{30, 31, 31}, {31, 31, 32}, {32, 32, 32}, {33, 33, 33}}, 3},  // 33 is 2 from 31
      {{{31, 31, 31}, {0, 31, 31}, {31, 31, 31}}, 2},                 // no interval before the peak
      {{{31, 31, 31}, {31, 31, 34}, {31, 31, 31}}, 2},                // the peak's neighbours differ
  };
  for (const Case& c : cases) {
    ResetTrainCounters(true);
    for (const auto& [a, b, x] : c.clicks) CountIPIflatSeq(a, b, x);
    EXPECT_EQ(SeqResult(IPIflatSeq), c.expected) << c.clicks.size() << " clicks";
  }
}

// Inputs not offered to a threshold run neither lengthen it nor end it.
TEST(TrainCounters, ThresholdRunEndsOnlyOnAnOfferedInputBelowIt) {
  tSequenceRec s{};
  // The first two meeting inputs are recorded as a run of 2 when the false ends them; the last
  // three are still open, so SeqResult gives 3 while MaxNinSeq stays 2.
  for (const bool meets : {true, true, false, true, true, true}) CountThresholdRun(s, meets);
  EXPECT_EQ(SeqResult(s), 3);
  EXPECT_EQ(s.MaxNinSeq, 2);
}

TEST(TrainCounters, IntervalZigZagHasAMarginOf20Ticks) {
  ResetTrainCounters(true);
  // 1000 and 1021 differ by 21, beyond the 20-tick margin, so all four values alternate; with 1020
  // the step is exactly 20, within the margin, and the result falls to 1.
  for (const int32_t v : {1000, 1021, 1000, 1021}) CountICIZigZag(v);
  EXPECT_EQ(ICIZigZag.Result(), 4);
  ResetTrainCounters(true);
  for (const int32_t v : {1000, 1020, 1000}) CountICIZigZag(v);
  EXPECT_EQ(ICIZigZag.Result(), 1);
}

TEST(TrainCounters, ResetLeavesTheIntervalZigZagOfASlowTrain) {
  ResetTrainCounters(true);
  for (const int32_t v : {1000, 1100, 1000}) CountICIZigZag(v);
  for (const int32_t v : {100, 200}) CountAmpZigZag(v);
  // With false the interval alternation of 3 survives but the amplitude one is cleared; only true
  // clears both.
  ResetTrainCounters(false);
  EXPECT_EQ(ICIZigZag.Result(), 3);
  EXPECT_EQ(AmpZigZag.Result(), 0);
  ResetTrainCounters(true);
  EXPECT_EQ(ICIZigZag.Result(), 0);
}

}  // namespace
}  // namespace classifier
