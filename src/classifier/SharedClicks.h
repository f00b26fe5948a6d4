#pragma once
// Which trains share clicks. While the tracker's passes run, the slots that hold each click of the
// minute and the number of clicks each pair of slots shares are kept up to date as trains take and
// lose clicks, so that asking whether two trains share a click costs nothing and a train that
// shares none is passed over at once: the work follows the clicks the trains add, not the clicks
// they already hold. Outside the passes (and for trains a caller put into the slots by hand) the
// two click lists are walked instead.
//
// A train's click list holds its clicks in rising click number; every place that changes a
// slot's click count while the passes run calls FollowTrainClicks right after, before the list's
// entries above the count can be written again.

#include <cstdint>

namespace classifier {

// Starts keeping the index, from the slots as they are; ends it, leaving it empty.
void OpenSharedClicks();
void CloseSharedClicks();
// Ends it after a failure inside the passes, without reading the slots; the next opening starts
// from nothing.
void AbandonSharedClicks() noexcept;

// The index takes entries 1..Nin of the slot's click list: entries above Nin that it held are
// dropped, new ones added. Nothing while the index is not kept.
void FollowTrainClicks(int32_t Slot);
// The index drops every entry of the slot (before the slot is vacated).
void ForgetTrainClicks(int32_t Slot);

// Trains A and B hold a click in common.
bool ShareAClick(int32_t A, int32_t B);
// Train Slot may hold a click that another train holds: false only when the index knows it holds
// none.
bool MayShareClicks(int32_t Slot);
// The lowest slot above After that may share a click with train Slot (every slot while the index is
// not kept); above every slot when there is none. The index is read anew at each call, so a loop
// that resolves the pairs it meets sees every change made by the ones before.
int32_t NextPossibleSharer(int32_t Slot, int32_t After);

}  // namespace classifier
