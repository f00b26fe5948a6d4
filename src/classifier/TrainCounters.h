#pragma once
// Run counters of the train being described: how long its clicks keep equal, nearly equal,
// rising, falling or alternating values. They are fed click by click while the train's clicks are
// profiled (TrainFeatures.cpp) and hold one train at a time; the results become fields of the
// train slot. The seven tSequenceRec counters that the quality and species rules read afterwards
// (FusionSeq, cSlopeSeq, NcycSeq, PkAtSeq, IPIatPkSeq, ICIupSeq, ICIdownSeq) live in Records.h.

#include <cstdint>

#include "classifier/Records.h"

namespace classifier {

// An alternation of rising and falling values, each step beyond a margin.
struct tZigZagCounter {
  int32_t Length = 0;   // alternation in progress; 0 just after a reset
  int32_t Longest = 0;  // longest completed alternation
  int32_t Last = 0;
  bool Rising = false;  // direction of the last accepted step

  // The result of the train: a run still open at the last click counts.
  int32_t Result() const { return Length > Longest ? Length : Longest; }
  bool operator==(const tZigZagCounter&) const = default;
};

// Counters without a record that other rules read.
inline tSequenceRec IPIflatSeq{};     // near-flat peak intervals
inline tSequenceRec NBHFover5Seq{};   // NBHF index above 5, clicks in the wide NBHF band only
inline tSequenceRec Prior255Seq{};    // IPIbefore 255, clicks whose IPIbefore is 50 or more only
inline tZigZagCounter AmpZigZag{};
inline tZigZagCounter ICIZigZag{};    // fed only in trains above 200 clicks per second

// Every counter back to zero at the start of a train; the interval zig-zag only when the train
// feeds it, as only such trains read it.
void ResetTrainCounters(bool resetIntervalZigZag);

// max(CurrentNinSeq, MaxNinSeq): the result of a counter, a run still open at the last click
// included.
int32_t SeqResult(const tSequenceRec& s);

void CountFusionSeq(int32_t v);   // cluster fusion counts, half rule
void CountSlopeSeq(int32_t v);    // cluster slopes, half rule with step 2
void CountNcycSeq(int32_t v);     // equal cycle counts
void CountPkAtSeq(int32_t v);     // equal peak cycles above 1
void CountIPIatPkSeq(int32_t v);  // equal peak intervals above 1
// Intervals before, at and after the peak: a run of near-flat profiles that may drift by at most 1
// from the peak interval of its first click.
void CountIPIflatSeq(int32_t a, int32_t b, int32_t c);
void CountAmpZigZag(int32_t v);   // margin a quarter of the last value
void CountICIZigZag(int32_t v);   // margin 20 ticks

// A threshold run over the inputs offered to it: one that meets the threshold lengthens the run,
// one that does not ends it.
void CountThresholdRun(tSequenceRec& s, bool meets);

// The interval trend runs: `grow` the open one, or `turn` from `from` to `to`.
void GrowIntervalRun(tSequenceRec& open);
void TurnIntervalRun(tSequenceRec& from, tSequenceRec& to);

}  // namespace classifier
