/*
 * Puts each run counter of the train being described back to empty before a new train is fed, and
 * the interval zig-zag only when asked.
 */
#include "classifier/TrainCounters.h"

namespace classifier {

void ResetTrainCounters(bool resetIntervalZigZag) {
  for (tSequenceRec* s : {&FusionSeq, &cSlopeSeq, &NcycSeq, &PkAtSeq, &IPIatPkSeq, &ICIupSeq, &ICIdownSeq,
                          &IPIflatSeq, &NBHFover5Seq, &Prior255Seq})
    *s = tSequenceRec{};
  AmpZigZag = tZigZagCounter{};
  if (resetIntervalZigZag) ICIZigZag = tZigZagCounter{};
}

}  // namespace classifier
