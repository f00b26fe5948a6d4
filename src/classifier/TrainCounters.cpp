#include "classifier/TrainCounters.h"

#include <algorithm>
#include <cstdlib>

namespace classifier {

namespace {

// A run of equal values. With onlyAboveOne an equal value of 1 or less does not lengthen the run,
// though the run's first repeat is still recorded.
void CountEqual(tSequenceRec& s, int32_t v, bool onlyAboveOne) {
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
void CountHalf(tSequenceRec& s, int32_t v, int32_t step) {
  if (v >= s.TargetVal) {
    ++s.CurrentNinSeq;
  } else {
    s.MaxNinSeq = std::max(s.MaxNinSeq, s.CurrentNinSeq);
    s.CurrentNinSeq = 1;
  }
  s.TargetVal = v / 2 + step;
}

void CountZigZag(tZigZagCounter& z, int32_t v, int32_t margin) {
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

}  // namespace

void ResetTrainCounters(bool resetIntervalZigZag) {
  for (tSequenceRec* s : {&FusionSeq, &cSlopeSeq, &NcycSeq, &PkAtSeq, &IPIatPkSeq, &ICIupSeq, &ICIdownSeq,
                          &IPIflatSeq, &NBHFover5Seq, &Prior255Seq})
    *s = tSequenceRec{};
  AmpZigZag = tZigZagCounter{};
  if (resetIntervalZigZag) ICIZigZag = tZigZagCounter{};
}

int32_t SeqResult(const tSequenceRec& s) { return std::max(s.CurrentNinSeq, s.MaxNinSeq); }

void CountFusionSeq(int32_t v) { CountHalf(FusionSeq, v, 1); }
void CountSlopeSeq(int32_t v) { CountHalf(cSlopeSeq, v, 2); }
void CountNcycSeq(int32_t v) { CountEqual(NcycSeq, v, false); }
void CountPkAtSeq(int32_t v) { CountEqual(PkAtSeq, v, true); }
void CountIPIatPkSeq(int32_t v) { CountEqual(IPIatPkSeq, v, true); }

void CountIPIflatSeq(int32_t a, int32_t b, int32_t c) {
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

void CountAmpZigZag(int32_t v) { CountZigZag(AmpZigZag, v, AmpZigZag.Last / 4); }
void CountICIZigZag(int32_t v) { CountZigZag(ICIZigZag, v, 20); }

void CountThresholdRun(tSequenceRec& s, bool meets) {
  if (meets) {
    ++s.CurrentNinSeq;
  } else {
    s.MaxNinSeq = std::max(s.MaxNinSeq, s.CurrentNinSeq);
    s.CurrentNinSeq = 0;
  }
}

void GrowIntervalRun(tSequenceRec& open) {
  ++open.CurrentNinSeq;
  open.MaxNinSeq = std::max(open.MaxNinSeq, open.CurrentNinSeq);
}

void TurnIntervalRun(tSequenceRec& from, tSequenceRec& to) {
  from.CurrentNinSeq = 0;
  to.CurrentNinSeq = 1;
}

}  // namespace classifier
