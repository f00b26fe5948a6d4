#pragma once
// The description of an ended train by numbers: its click rate, a walk over its clicks (each on a
// copy, scored by the rules of ClickScores.h and fed to the run counters of TrainCounters.h), the
// other clicks of the minute between them, and the averages and fractions made from those sums.
// The quality grading and the species scores read the results from the train slot.
//
// Sums are made in 64 bits and each stored field is range-tested as it is narrowed to 32 bits, as
// are the histograms' indexes: a value that does not fit raises files::ERangeError, which ends
// the file's run.

#include <cstdint>

#include "classifier/Records.h"
#include "files/CheckedArray.h"

namespace classifier {

// A recurrent-interval tally: four bins, each an interval and how often it came.
using tIntervalBins = files::CheckedArray<tIntervalBin, 1, 4>;

// Describes train slot T (at least 5 clicks in time order, listed in TrnClkList[T]): sets the
// train's features, adds to CurMinute (train amplitude and NBHF kHz histograms, recurrent
// intervals, the sums of Nin - 2 and of tight interval matches) and to FileResults.ftKHZarr, and
// sets QscoreUpTo so that the train is described once. Clks is not changed.
void ComputeTrainFeatures(int32_t T);

// Rates train slot T for the choice between two trains that claim the same clicks: sets Qdecon,
// valid for QdeconUpTo = Nin clicks, and recomputes tHHpreICIfrac. A train of fewer than 3 clicks
// rates 0.
void ComputeQdecon(int32_t T);

// Counts interval I in a tally: the first bin (1..4) whose interval differs from I by less than
// `tolerance` counts it, otherwise the least counted bin (the lowest among equals) starts again
// with I.
void TallyInBins(tIntervalBins& bins, int32_t I, int32_t tolerance);

// Counts the click interval I in the train's tally (tolerance I div 1024) and in the minute's
// CurMinute.RcrntICIbins (tolerance I div 512): the first bin within the tolerance counts it,
// otherwise the least counted bin (the lowest among equals) starts again with it.
void TallyRecurrentICI(tIntervalBins& trainBins, int32_t I);

}  // namespace classifier
