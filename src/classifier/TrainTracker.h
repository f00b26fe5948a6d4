#pragma once
// The click trains of one minute: a multiple-hypothesis tracker over the train slots. Every
// sentinel click is offered, in time order, to every active train (TrainFits.h judges it); a
// one-click train takes a second click, or is copied (branched) so that a later second click can be
// followed as well; a good starting click opens a new train. Trains that lose their rhythm are ended
// (TrainBookkeeping.h) or vacated; trains that share clicks keep the better one. Up to four passes
// search the minute, each ending, resolving and allocating its trains, whose clicks are then no
// longer offered; after the passes the minute's trains are joined, graded, classified, flagged and
// numbered for the VN3 file.
//
// Every index into Trains, Clks and the click lists is range-tested and every sum narrowed with a
// range test: a failure raises files::ERangeError, which ends the file's run.

#include <cstdint>

namespace classifier {

// The trains of the current minute, ready for WriteMinuteToVN3: RunTrackerPasses, then
// FinishMinuteTrains.
void FindTrainsInMinute();
// The passes of the train search: the minute's trains found, ended, resolved and allocated.
void RunTrackerPasses();
// After the passes: joins, the minute's noise level and quality classes, the minute's train
// counts, rate confidence, echo pairs, minute statistics and risks, species, flag bytes and numbers.
// A minute without trains gets only its sonar risk. Sonar steps are left out under "No sonars".
void FinishMinuteTrains();

// Offers sentinel click ClkN to every active train, then may open a train at it.
void OfferClickToTrains(int32_t ClkN);
// Opens a one-click train at click ClkN, when a slot is free.
void StartNewTrain(int32_t ClkN);
// A vacant slot up to MaxTrnSlots for a new train or a branch copy, culling short trains when
// there is none; 0 when culling frees none either. Raises NTrnSlotsUsed to the slot.
int32_t FindFreeTrainSlot();
// Vacates short trains to make room, in slot order: four steps, each vacating a train of at most
// `limit` clicks (3 at first, one more after each step; a vacant slot counts as a step when a later
// scan meets it). A scan that finds none raises the limit by one.
void CullShortTrains();
// For a train of more than 4 clicks: drops a worse-fitting branch copy and, every second click of a
// train of more than 6, resolves the clicks it shares with overlapping trains.
void CheckBranchAndSharedClicks(int32_t Slot);
// When trains A and B share a click, drops or cuts the weaker.
void ResolveSharedClicks(int32_t A, int32_t B, bool AfterPass);
void DropWeakerSharer(int32_t A, int32_t B, bool AfterPass);
// Shortens train Slot back to the start of train Other and ends it.
void CutAtOtherTrainStart(int32_t Slot, int32_t Other);

}  // namespace classifier
