#pragma once
// The judgement of one train about one click. A train of two or more clicks predicts its next
// click one interval (single), half an interval (half) and two intervals (double) after its last
// click; each click the tracker offers is scored against the windows it falls in, and the best
// candidate of each kind waits in the train (BestSfit, BestHfit, BestDfit) until an offered click
// lies beyond the window. Then the candidate becomes the train's next click (ExtendTrain), the
// interval history and running measures follow it and the windows move on. A train that has
// passed all its windows is dropped when short, rescued by a rescan of the clicks it passed over
// when long, or ended. Scores are integers, lower is better.
//
// A train is let go (vacated, or ended by EndTrain) inside several of these; callers test
// TrainLetGo after each call that may do so and leave the train alone then.

#include <cstdint>

#include "classifier/Records.h"

namespace classifier {

// EndTrain calls so far; a caller notes it before a call that may end a train.
inline uint64_t EndTrainCalls = 0;
// The train was vacated, or ended by EndTrain, since EndTrainCalls was `mark`.
inline bool TrainLetGo(int32_t Slot, uint64_t mark) { return Trains[Slot].Nin == 0 || EndTrainCalls != mark; }

// Offers click ClkN (time T, amplitude A) to train Slot of two or more clicks.
void FitClickToTrain(int32_t Slot, int32_t ClkN, int32_t T, int32_t A);

// Score the click against one prediction and keep it when it is strictly the best so far and
// below the cap: single 45, half 40 (80 when Lenient), double 30.
void FitSingle(int32_t Slot, int32_t A, int32_t T, int32_t ClkN);
void FitHalf(int32_t Slot, int32_t A, int32_t T, int32_t ClkN, bool Lenient);
void FitDouble(int32_t Slot, int32_t A, int32_t T, int32_t ClkN);

// Weighted counts of louder clicks the train did not take: inside its windows, and before them.
void CountPossibleSentinel(int32_t Slot, int32_t A);
void CountEarlySentinel(int32_t Slot, int32_t A);

// Scans the clicks From + 1 .. UpTo - 1 (at least From + 1) for single-window fits of a train that
// lost its windows, taking each as it goes; true when the train was extended.
bool RescanGapClicks(int32_t Slot, int32_t From, int32_t UpTo);

// Takes the train's best candidate of interval type IT as its next click; MoveWindows false leaves
// the windows where they are (the last pending candidate of an ending train).
void ExtendTrain(int32_t Slot, tIntervalType IT, bool MoveWindows);

// The first click after the train's last and before its single candidate that lies within a
// sixteenth of the interval of the half target, between half and twice the last amplitude; 0 none.
int32_t FindHalfTargetClick(int32_t Slot);

// Advances the train's run of clicks whose cluster size is at least half the previous one's plus 2.
void UpdateClusterSequence(int32_t Slot, int32_t N);

}  // namespace classifier
