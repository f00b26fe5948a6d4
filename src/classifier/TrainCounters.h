#pragma once
// Run counters of the train being described: how long its clicks keep equal, nearly equal,
// rising, falling or alternating values. They are fed click by click while the train's clicks are
// profiled (TrainFeatures.cpp) and hold one train at a time; the results become fields of the
// train slot. The seven tSequenceRec counters that the quality and species rules read afterwards
// (FusionSeq, cSlopeSeq, NcycSeq, PkAtSeq, IPIatPkSeq, ICIupSeq, ICIdownSeq) live in Records.h.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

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

// The counters are fed for every click of every train described: they are defined here, in line.

namespace counters {

// A run of equal values. With onlyAboveOne an equal value of 1 or less does not lengthen the run,
// though the run's first repeat is still recorded.
inline void CountEqual(tSequenceRec& s, int32_t v, bool onlyAboveOne) {
  if (v != s.TargetVal) {
    s.TargetVal = v;
    s.CurrentNinSeq = 1;
    return;
  }
  if (!onlyAboveOne || v > 1) ++s.CurrentNinSeq;
  if (s.CurrentNinSeq > s.MaxNinSeq) {
    s.MaxNinSeq = s.CurrentNinSeq;
    s.ValueOfMax = s.TargetVal;
  }
}

// A run that lasts while no value falls below half the previous one plus `step`. The longest run
// is recorded only when a run ends.
inline void CountHalf(tSequenceRec& s, int32_t v, int32_t step) {
  if (v >= s.TargetVal) {
    ++s.CurrentNinSeq;
  } else {
    s.MaxNinSeq = std::max(s.MaxNinSeq, s.CurrentNinSeq);
    s.CurrentNinSeq = 1;
  }
  s.TargetVal = v / 2 + step;
}

inline void CountZigZag(tZigZagCounter& z, int32_t v, int32_t margin) {
  if (z.Length == 0) {
    z.Last = v;
    z.Length = 1;
    return;
  }
  if (z.Length == 1) {
    z.Length = 2;
    if (v > z.Last + margin) z.Rising = true;
    else if (v < z.Last - margin) z.Rising = false;
    else z.Length = 1;
    z.Last = v;
    return;
  }
  const bool turns = z.Rising ? v < z.Last - margin : v > z.Last + margin;
  if (turns) {
    ++z.Length;
    z.Rising = !z.Rising;
  } else {
    z.Longest = std::max(z.Longest, z.Length);
    z.Length = 1;
  }
  z.Last = v;
}

}  // namespace counters

// max(CurrentNinSeq, MaxNinSeq): the result of a counter, a run still open at the last click
// included.
inline int32_t SeqResult(const tSequenceRec& s) { return std::max(s.CurrentNinSeq, s.MaxNinSeq); }

// Cluster fusion counts, half rule; cluster slopes, half rule with step 2; equal cycle counts; equal
// peak cycles above 1; equal peak intervals above 1.
inline void CountFusionSeq(int32_t v) { counters::CountHalf(FusionSeq, v, 1); }
inline void CountSlopeSeq(int32_t v) { counters::CountHalf(cSlopeSeq, v, 2); }
inline void CountNcycSeq(int32_t v) { counters::CountEqual(NcycSeq, v, false); }
inline void CountPkAtSeq(int32_t v) { counters::CountEqual(PkAtSeq, v, true); }
inline void CountIPIatPkSeq(int32_t v) { counters::CountEqual(IPIatPkSeq, v, true); }

// Intervals before, at and after the peak: a run of near-flat profiles that may drift by at most 1
// from the peak interval of its first click.
inline void CountIPIflatSeq(int32_t a, int32_t b, int32_t c) {
  tSequenceRec& s = IPIflatSeq;
  const bool flat = a > 0 && std::abs(a - b) < 2 && std::abs(b - c) < 2 && std::abs(b - s.TargetVal) < 2;
  if (!flat) {
    s.TargetVal = b;
    s.CurrentNinSeq = 1;
    return;
  }
  ++s.CurrentNinSeq;
  if (s.CurrentNinSeq > s.MaxNinSeq) {
    s.MaxNinSeq = s.CurrentNinSeq;
    s.ValueOfMax = s.TargetVal;
  }
}

// Margins: a quarter of the last value; 20 ticks.
inline void CountAmpZigZag(int32_t v) { counters::CountZigZag(AmpZigZag, v, AmpZigZag.Last / 4); }
inline void CountICIZigZag(int32_t v) { counters::CountZigZag(ICIZigZag, v, 20); }

// A threshold run over the inputs offered to it: one that meets the threshold lengthens the run,
// one that does not ends it.
inline void CountThresholdRun(tSequenceRec& s, bool meets) {
  if (meets) {
    ++s.CurrentNinSeq;
  } else {
    s.MaxNinSeq = std::max(s.MaxNinSeq, s.CurrentNinSeq);
    s.CurrentNinSeq = 0;
  }
}

// The interval trend runs: `grow` the open one, or `turn` from `from` to `to`.
inline void GrowIntervalRun(tSequenceRec& open) {
  ++open.CurrentNinSeq;
  open.MaxNinSeq = std::max(open.MaxNinSeq, open.CurrentNinSeq);
}
inline void TurnIntervalRun(tSequenceRec& from, tSequenceRec& to) {
  from.CurrentNinSeq = 0;
  to.CurrentNinSeq = 1;
}

}  // namespace classifier
