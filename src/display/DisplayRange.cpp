/*
 * Sets the display range to the union of the open slots' logged minutes and resets each open slot
 * to process its whole file; ending a selection takes that full range.
 */
#include "display/DisplayRange.h"

#include "display/State.h"
#include "files/FileDetails.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"

#include <algorithm>

namespace display {

void TF_SetFullRange() {
  if (F) F->SetHint(files::FKeyHelpText);
  // Outside values, so that the first open slot's minutes replace both; with no open slot both
  // stay as set here.
  files::RangeStartMin = 1'234'567'890;
  files::RangeEndMin = -12'345'678;
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN) {
    files::TFileRec& f = files::Fs[FN];
    if (!f.Open) continue;
    files::RangeStartMin = std::min(f.FirstLoggedMin, files::RangeStartMin);
    files::RangeEndMin = std::max(f.LastLoggedMin, files::RangeEndMin);
    f.FirstProcessMin = f.FirstLoggedMin;
    f.LastProcessMin = f.LastLoggedMin;
  }
  files::RangeLengthMins = files::RangeEndMin - files::RangeStartMin + 1;
  // A stored time outside the new range moves to the range's start.
  if (StoredScreenTime.Mn < files::RangeStartMin || StoredScreenTime.Mn > files::RangeEndMin)
    StoredScreenTime.Mn = files::RangeStartMin;
  files::UpdateRangeLabels();
}

void TF_ClearSelection() {
  files::SelectionActive = false;
  TF_SetFullRange();
}

}  // namespace display
