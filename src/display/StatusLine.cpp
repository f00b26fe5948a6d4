#include "display/StatusLine.h"

#include "display/ActivityLabel.h"
#include "display/State.h"
#include "display/StatusRow.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

#include <algorithm>

namespace display {

using files::Fs;
using platform::Label;

namespace {

// Slot i holds the same file as the slot before it (a file of a set opened twice).
bool RepeatsSlotBefore(int i) { return i >= 2 && Fs[i].ShortName == Fs[i - 1].ShortName; }

bool AnySlotInPlay() {
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
    if (Fs[FN].InPlay) return true;
  return false;
}

bool NoClicksShown() {
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
    if (Fs[FN].ClicksInThisScreen != 0) return false;
  return true;
}

std::string ClickCounts() {
  std::string text = "Clicks shown: ";
  if (Fs[1].Open) text += "  f1: " + files::IntToStrThousands(Fs[1].ClicksInThisScreen);
  for (int i = 2; i <= files::MaxFileSlots; ++i)
    if (Fs[i].Open && !RepeatsSlotBefore(i))
      text += ";  f" + std::to_string(i) + ": " + files::IntToStrThousands(Fs[i].ClicksInThisScreen);
  return text;
}

// File 1's flag stays for the next screen; the others are reported once.
std::string TimeErrors() {
  std::string text;
  if (Fs[1].TimeErrorsPresent) text += "; File1 time error";
  for (int i = 2; i <= files::MaxFileSlots; ++i) {
    files::TFileRec& f = Fs[i];
    if (!f.Open || RepeatsSlotBefore(i) || !f.TimeErrorsPresent) continue;
    text += "; File" + std::to_string(i) + " time error";
    f.TimeErrorsPresent = false;
  }
  return text;
}

void WarnOfVn1Mismatch() {
  const files::TFileRec &f1 = Fs[1], &f3 = Fs[3];
  if (IsClickUnit(DisplayTimeUnit) && f1.FileType == files::ftVN1 && f1.ClicksInThisScreen != f3.ClicksInThisScreen &&
      f1.ShortName == f3.ShortName)
    files::ShowTimedMessage(5000,
                            "If there is a mismatch between VN1 and VN3 data,\r\ncheck 'RefreshMaps' on the Filters & "
                            "Files page and reopen the files.");
}

}  // namespace

void ShowScreenStatus() {
  Label& count = Ctl<Label>("ClickCountLbl");
  std::string text = ClickCounts();
  WarnOfVn1Mismatch();
  text += TimeErrors();
  if (AnySlotInPlay()) {
    Ctl<Label>("DataPosnLbl").SetCaption("");
    if (files::SeekFN == 0 && IsClickUnit(DisplayTimeUnit)) {
      text += "    No Seek File selected.";
      if (NoClicksShown())
        Ctl<Label>("MenuLbl").SetCaption(
            " No SEEK File selected - see 'Seek in file' below this. When a SEEK file is selected the display can "
            "automatically move to the next screen that has clicks that pass the current filter setings -          No "
            "SEEK file selected");
    }
  } else {
    Ctl<Label>("DataPosnLbl").SetCaption("END OF DATA  ");
  }
  count.SetCaption(text);
  PlaceClickCount();
}

void WarnFiltersExcludeAll() {
  bool trainFile = false;
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN) trainFile = trainFile || Fs[FN].FileType > files::ftLK2;
  if (trainFile && TrainFiltersBlockAll) files::ShowTimedMessage(1000, "Current filters will exclude all trains");
  if (files::NofOpenFiles > 0 && ClickFiltersBlockAll)
    files::ShowTimedMessage(4000, "Current filters will exclude all clicks");
}

std::string FileDisplayName(int FN) {
  const files::TFileRec& f = Fs[FN];
  // Without the main window (a job run on its own) the name is the short one.
  auto ticked = [](const char* name) {
    const auto* box = F ? F->Find<platform::CheckBox>(name) : nullptr;
    return box && box->Checked();
  };
  if (ticked("UseClippedFileNames")) return f.ShortName.substr(0, 11);
  if (ticked("UseSiteCodeOnly")) return f.YEBset.SiteCodeText;
  if (ticked("FullFileName")) return f.Name;
  return f.ShortName;
}

}  // namespace display
