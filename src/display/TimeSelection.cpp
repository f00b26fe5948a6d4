#include "display/TimeSelection.h"

#include "display/Bands.h"
#include "display/DisplayRange.h"
#include "display/GoToTime.h"
#include "display/MenuPage.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileDetails.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/RangeError.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"

#include <algorithm>
#include <string>

namespace display {

using files::Fs;

namespace {

// Five years of 365 days: the end a typed start gets when no end after it is set.
constexpr int32_t kDefaultSelectionMinutes = 2'628'000;
// An end beyond this minute counts as no end set.
constexpr int32_t kLatestSelectionEnd = 110'000'000;

void SetRangeLength() {
  files::RangeLengthMins = files::CheckedInt32(int64_t{files::RangeEndMin} - files::RangeStartMin + 1, "selection length");
}

// Every slot, vacant ones with their far-off logged span included, processes from the selection's
// start, or up to its end, where its file reaches that far.
void ApplyStartRule() {
  for (files::TFileRec& f : Fs)
    if (f.LastLoggedMin >= files::RangeStartMin) f.FirstProcessMin = std::max(files::RangeStartMin, f.FirstLoggedMin);
}
void ApplyEndRule() {
  for (files::TFileRec& f : Fs)
    if (f.FirstLoggedMin <= files::RangeEndMin) f.LastProcessMin = std::min(files::RangeEndMin, f.LastLoggedMin);
}

void SelectionTaken() {
  SetRangeLength();
  files::SelectionActive = true;
}

void ShowSelection() {
  files::ShowMsg("Selection start " + files::MinuteToDateTimeText(files::RangeStartMin) + "\r\nSelection end  " +
                 files::MinuteToDateTimeText(files::RangeEndMin) + "\r\nRange  " +
                 files::MinutesToDurationText(files::RangeLengthMins));
}

// A command that would end the selection before it starts changes nothing and says why.
bool Reversed(int32_t start, int32_t end) {
  if (end >= start) return false;
  files::ShowMsg("Selection end " + files::MinuteToDateTimeText(end) + " would be before selection start " +
                 files::MinuteToDateTimeText(start) + "\r\nSelection not changed");
  return true;
}

// The typed time, or false (after saying what is missing or wrong) with the selection untouched.
bool TypedMinute(const char* missing, int32_t& minute) {
  if (Ctl<platform::Edit>("DropTimeTextEdit").Text().empty()) {
    files::ShowMsg(missing);
    return false;
  }
  return TryParseDropTimeText(minute);
}

}  // namespace

void TF_SetSelecStart(platform::Object*) {
  if (!PointerTimesShown()) return;
  const int32_t start = XposnToRecTime(RightClickX).Mn;
  if (Reversed(start, files::RangeEndMin)) return;
  files::SelectionActive = true;
  files::RangeStartMin = start;
  SetRangeLength();
  ApplyStartRule();
  files::UpdateRangeLabels();
}

void TF_SetSelecEnd(platform::Object*) {
  if (!PointerTimesShown()) return;
  HideMenuPageIfShown();
  const int32_t end = XposnToRecTime(RightClickX).Mn;
  if (Reversed(files::RangeStartMin, end)) return;
  files::SelectionActive = true;
  files::RangeEndMin = end;
  SetRangeLength();
  ApplyEndRule();
  files::UpdateRangeLabels();
}

void TF_SetStartAsSelecStartLblClick(platform::Object*) {
  int32_t start = 0;
  if (!TypedMinute("Enter the start time in the box below", start)) return;
  files::RangeStartMin = start;
  if (files::RangeEndMin < start || files::RangeEndMin > kLatestSelectionEnd)
    files::RangeEndMin = files::CheckedInt32(int64_t{start} + kDefaultSelectionMinutes, "selection end");
  SelectionTaken();
  ApplyStartRule();
  files::UpdateRangeLabels();
  ShowSelection();
}

void TF_SetStartAsSelecEndLblClick(platform::Object*) {
  int32_t end = 0;
  if (!TypedMinute("Enter the end time in the box below", end) || Reversed(files::RangeStartMin, end)) return;
  files::RangeEndMin = end;
  SelectionTaken();
  // All six slots, as the pop-up's "Set selection end": the exports read every slot's span.
  ApplyEndRule();
  files::UpdateRangeLabels();
  ShowSelection();
}

void TF_Duration1LblClick(platform::Object* Sender) {
  int a = 0;
  for (int FN = 1; FN <= files::MaxFileSlots && a == 0; ++FN)
    if (Sender == F->Find<platform::Label>("Duration" + std::to_string(FN) + "Lbl")) a = FN;
  if (a == 0 || !Fs[a].Open || Reversed(Fs[a].StoredFirstProcessMin, Fs[a].StoredLastProcessMin)) return;
  files::RangeStartMin = Fs[a].StoredFirstProcessMin;
  files::RangeEndMin = Fs[a].StoredLastProcessMin;
  SelectionTaken();
  // Both ends, as the other selection commands set them.
  ApplyStartRule();
  ApplyEndRule();
  files::UpdateRangeLabels();
}

void TF_ClearSelectionLblClick(platform::Object*) { TF_ClearSelection(); }

}  // namespace display
