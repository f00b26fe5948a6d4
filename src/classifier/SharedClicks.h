#pragma once
// Which trains share clicks. Two trains share a click when their click lists, which rise in click
// number, meet; the lists are walked to find out. In a minute of long overlapping trains those
// walks grow with the square of the trains' lengths, so once a minute's walks pass a budget in
// proportion to its clicks, an index takes over for the rest of the minute's passes: the slots that
// hold each click and the number of clicks each pair of trains shares, kept up to date as trains
// take and lose clicks. Asking whether two trains share a click then costs nothing, a train that
// shares none is passed over at once, and the work follows the clicks the trains add, not the
// clicks they already hold. Both ways give the same answers.
//
// While the index is kept, every place that changes a slot's click count calls FollowTrainClicks
// right after, before the list's entries above the count can be written again, and a slot is
// forgotten before it is vacated.

#include <cstdint>

namespace classifier {

// The tracker's passes of a minute begin (the walk budget starts from nothing) and end (the index,
// if it was taken up, is emptied).
void BeginSharedClickSearch();
void EndSharedClickSearch();
// Ends the search after a failure inside the passes, without reading the slots; the next index
// starts from nothing.
void AbandonSharedClicks() noexcept;

// The index takes entries 1..Nin of the slot's click list: entries above Nin that it held are
// dropped, new ones added. Nothing while the index is not kept.
void FollowTrainClicks(int32_t Slot);
// The index drops every entry of the slot (before the slot is vacated).
void ForgetTrainClicks(int32_t Slot);

// Trains A and B hold a click in common.
bool ShareAClick(int32_t A, int32_t B);
// A search for the sharers of a train is about to look at this many slots: it counts against the
// minute's budget, as the walks do.
void NoteSharerSteps(int64_t Steps);
// The index has taken over in this minute.
inline bool SharedClicksIndexed = false;

int32_t NextIndexedSharer(int32_t Slot, int32_t After, int32_t MinNin);
bool MayShareIndexedClicks(int32_t Slot, int32_t MinNin);

// The lowest slot above After that may share a click with train Slot, among trains of at least
// MinNin clicks (every slot when the index does not know); above every slot when there is none.
// The index is read anew at each call, so a loop that resolves the pairs it meets sees every
// change made by the ones before.
inline int32_t NextPossibleSharer(int32_t Slot, int32_t After, int32_t MinNin) {
  return SharedClicksIndexed ? NextIndexedSharer(Slot, After, MinNin) : After + 1;
}
// Train Slot may share a click with a train of at least MinNin clicks.
inline bool MayShareClicks(int32_t Slot, int32_t MinNin) {
  return !SharedClicksIndexed || MayShareIndexedClicks(Slot, MinNin);
}

}  // namespace classifier
