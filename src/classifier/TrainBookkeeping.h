#pragma once
// What happens to a train once the tracker lets go of it: ending it (its clear space before and
// after, short trains without a clear profile refused, poorly fitting tails trimmed, missed clicks
// marked, its features computed), cutting a tail back with its running totals, joining two trains
// one missed click apart, finding echo pairs among overlapping trains, allocating an ended train's
// clicks, the train flag byte of the VN3 file, and the numbers of the minute's trains in time
// order (with the third party derivatives line of each train while that export runs).

#include <cstdint>

namespace classifier {

// Ends active train Slot, or vacates it when it is too short or refused.
void EndTrain(int32_t Slot);
// Steps of EndTrain.
void TrimWeakTail(int32_t Slot);
// A train of 5 to 7 clicks is kept only with a clear rise, fall and space around it; false when
// it was vacated.
bool CheckShortTrain(int32_t Slot);
void TrimPoorTimeFits(int32_t Slot);
void TrimAndMarkGaps(int32_t Slot);

// After the train's Nin has been lowered by N: its last click, end time, duration and running
// totals are taken back and it is marked Truncated.
void CutTrainTail(int32_t Slot, int32_t N);

// Joins every pair of trains whose gap is two of the earlier one's intervals (one missed click).
void FindTrainsToJoin();
void JoinTrains(int32_t Earlier, int32_t Later);

// Marks pairs of overlapping trains whose clicks alternate as echo partners.
void ResolveOverlappingTrains();

// The ended train's clicks become its own (tAllocatedClk); LastTrainClkN follows.
void AllocateTrainClicks(int32_t Slot);

// The flag byte of every train (quality class, species, echo, species-good and good-rate bits),
// copied with the upgrade code and the WUTS risk into its clicks.
void BuildTrainFlagByte();

// Numbers the minute's trains 1, 2, ... in start order (255 is followed by 1) and tags their clicks.
void NumberTrainsInMinute();

}  // namespace classifier
