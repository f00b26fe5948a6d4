// The filter boxes and labels: quality, species and encounter-species selections with their
// cascades, "ignore all filters", marked and social trains, and the minute filters' mode.

#include "display/FilterControls.h"
#include "display/FilterTexts.h"
#include "display/Navigation.h"
#include "display/State.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"

#include <string>

namespace display {

using platform::CheckBox;
using platform::Label;
using platform::Object;
using files::tFilterState;

namespace {

// Pairs a check box's control name with the flag in tFilterState that mirrors it, so
// TakeFilterBoxes can copy every box in one loop.
struct tBoxField {
  const char* Box;
  bool tFilterState::*Field;
};

// TakeFilterBoxes reads every entry on each call. A box added to the form needs a row here before
// the readers see its tick.
constexpr tBoxField kFilterBoxes[] = {
    {"qHiBox", &tFilterState::qHiBox},
    {"QLoBox", &tFilterState::QLoBox},
    {"DoubtfulBox", &tFilterState::DoubtfulBox},
    {"VdoubtfulBox", &tFilterState::VdoubtfulBox},
    {"AllQClass", &tFilterState::AllQClass},
    {"NBHFbox", &tFilterState::NBHFbox},
    {"OtherCetBox", &tFilterState::OtherCetBox},
    {"UnclassedSpBox", &tFilterState::UnclassedSpBox},
    {"SonarBox", &tFilterState::SonarBox},
    {"SpQHiBox", &tFilterState::SpQHiBox},
    {"IgnoreFilters", &tFilterState::IgnoreFilters},
    {"ExcludeSonarMins", &tFilterState::ExcludeSonarMins},
    {"ExcludeWUTSmins", &tFilterState::ExcludeWUTSmins},
    {"ExcludeSedMins", &tFilterState::ExcludeSedMins},
    {"ExcludeDeadbandRange", &tFilterState::ExcludeDeadbandRange},
    {"NoHiOrModInMinuteChk", &tFilterState::NoHiOrModInMinuteChk},
    {"MaxAngleForMinuteChk", &tFilterState::MaxAngleForMinuteChk},
    {"ExcludeMarkedMinutes", &tFilterState::ExcludeMarkedMinutes},
    {"FilterByAnnotationCode", &tFilterState::FilterByAnnotationCode},
};

constexpr const char* kQualityBoxes[] = {"qHiBox", "QLoBox", "DoubtfulBox", "VdoubtfulBox"};
constexpr const char* kSpeciesClassBoxes[] = {"NBHFbox", "OtherCetBox", "UnclassedSpBox", "SonarBox"};

// Reads or sets a check box found by its control name.
bool Ticked(const char* name) { return Ctl<CheckBox>(name).Checked(); }
void Tick(const char* name, bool on) { Ctl<CheckBox>(name).SetChecked(on); }

// Click screens are drawn from the records, so a filter change shows at once; minute screens wait
// for the next screen.
void RefreshIfHighResolution() {
  if (IsClickUnit(DisplayTimeUnit)) TF_RefreshBtnClick(F);
}

// Checks all seven encounter boxes and skips null entries. AnySpeciesSlotBoxTicked, by contrast,
// looks only at slots 1..6 and needs those boxes to exist.
bool AnyEncounterBoxTicked() {
  for (CheckBox* box : EncSpBoxes)
    if (box && box->Checked()) return true;
  return false;
}

bool AnySpeciesSlotBoxTicked() {
  for (int k = 1; k <= 6; ++k)
    if (EncSpBoxes[k]->Checked()) return true;
  return false;
}

// Checking a species-class box goes back from the encounter species to the classes.
void CancelEncSpUseWhenTicked(Object* Sender) {
  auto* box = dynamic_cast<CheckBox*>(Sender);
  if (box && box->Checked()) TF_CancelEncSpUse(Sender);
}

}  // namespace

void TakeFilterBoxes() {
  // Each flag becomes the tick of its box. Encounter flags 0..6 count a missing box as unticked.
  for (const tBoxField& b : kFilterBoxes) files::Filters.*b.Field = Ticked(b.Box);
  for (int k = 0; k <= 6; ++k) files::Filters.EncSpBoxes[k] = EncSpBoxes[k] && EncSpBoxes[k]->Checked();
}

void TF_qHiBoxClick(Object*) {
  TakeFilterBoxes();
  // When qHiBox is unticked, AllQClass is unticked as well.
  if (!Ticked("qHiBox")) Tick("AllQClass", false);
  TF_SetFilterStrings(F);
  RefreshIfHighResolution();
}

void TF_AllQClassClick(Object*) {
  TakeFilterBoxes();
  TF_SetFilterStrings(F);
  // While an encounter-species selection is in use, the message and the refresh are both skipped.
  if (files::Filters.EncSpInUse) return;
  bool allQuality = true;
  for (const char* box : kQualityBoxes) allQuality = allQuality && Ticked(box);
  // If AllQClass is ticked while all four quality boxes are already ticked and no species-slot box
  // is, the user is told it changes nothing, and the screen is not refreshed.
  if (Ticked("AllQClass") && allQuality && !AnySpeciesSlotBoxTicked()) {
    files::ShowMsg("At present this has no effect \r\nas all Q classes are already selected");
    return;
  }
  RefreshIfHighResolution();
}

void TF_NBHFboxClick(Object* Sender) {
  TakeFilterBoxes();
  CancelEncSpUseWhenTicked(Sender);
  TF_SetFilterStrings(F);
  RefreshIfHighResolution();
}

void TF_OtherCetBoxClick(Object* Sender) {
  TakeFilterBoxes();
  CancelEncSpUseWhenTicked(Sender);
  TF_SetFilterStrings(F);
}

// The sonar box shares the other-cetacean handling.
void TF_SonarBoxClick(Object* Sender) { TF_OtherCetBoxClick(Sender); }

void TF_UnclassedSpBoxClick(Object* Sender) {
  TakeFilterBoxes();
  auto* box = dynamic_cast<CheckBox*>(Sender);
  // Ticking this box also leaves the encounter-species selection and unticks SpQHiBox.
  if (box && box->Checked()) {
    TF_CancelEncSpUse(Sender);
    Tick("SpQHiBox", false);
  }
  TF_SetFilterStrings(F);
}

void TF_SpQHiBoxClick(Object*) {
  TakeFilterBoxes();
  TF_SetFilterStrings(F);
}

void TF_Sp1BoxClick(Object* Sender) {
  TakeFilterBoxes();
  auto* box = dynamic_cast<CheckBox*>(Sender);
  // A ticked encounter box switches to encounter-species selection: the four class boxes are
  // cleared and AllQClass is ticked. The open files are then scanned, and if files are open but
  // none has encounter classification, a five-second note is shown.
  if (box && box->Checked()) {
    files::Filters.EncSpInUse = true;
    for (const char* name : kSpeciesClassBoxes) Tick(name, false);
    Tick("AllQClass", true);
    bool anyEncounters = false;
    for (int FN = 1; FN <= files::MaxFileSlots; ++FN) anyEncounters = anyEncounters || files::Fs[FN].FileHasEncSpecies;
    if (files::NofOpenFiles > 0 && !anyEncounters)
      files::ShowTimedMessage(5000, "Note: none of the open files have any encounter classification");
  } else if (!AnyEncounterBoxTicked()) {
    Tick("AllQClass", false);
  }
  TF_SetFilterStrings(F);
}

void TF_CancelEncSpUse(Object*) {
  files::Filters.EncSpInUse = false;
  // Clears slot boxes 1..6 and then box 0; each of these entries must exist.
  for (int k = 1; k <= 6; ++k) EncSpBoxes[k]->SetChecked(false);
  EncSpBoxes[0]->SetChecked(false);
  Tick("AllQClass", false);
  TF_SetFilterStrings(F);
}

void TF_IgnoreFiltersClick(Object*) {
  TakeFilterBoxes();
  const bool ignore = Ticked("IgnoreFilters");
  // Aqua marks that filters are ignored. The quality, class and encounter boxes are disabled while
  // this holds.
  Ctl<platform::Shape>("IgnoreFiltersShape").SetBrushColor(ignore ? platform::clAqua : platform::RgbHex(0xEBFFEB));
  Ctl<Label>("ViewMoreFiltersLbl").SetVisible(!ignore);
  for (const char* name : kQualityBoxes) Ctl<CheckBox>(name).SetEnabled(!ignore);
  for (const char* name : kSpeciesClassBoxes) Ctl<CheckBox>(name).SetEnabled(!ignore);
  EncSpBoxes[0]->SetEnabled(!ignore);
  // A free species slot's box stays disabled: it has no species to select.
  for (int k = 1; k <= 6; ++k) EncSpBoxes[k]->SetEnabled(!ignore && files::LocalSp[k].EncSpByte != 0);
  TF_SetFilterStrings(F);
}

void TF_MarkedTrainLblClick(Object*) {
  const int state = files::Filters.MarkFilterState;
  // Cycles 0, 1, 2, 3 and back to 0; any state above 2 wraps to 0.
  TF_SetMarkedTrainState(state > 2 ? 0 : state + 1);
  TF_SetFilterStrings(F);
}

void TF_SetMarkedTrainState(int NewState) {
  // The state is stored before the range check, so a value outside 0..3 still reaches
  // files::Filters while the label stays as it was.
  files::Filters.MarkFilterState = static_cast<files::tMarkFilterState>(NewState);
  constexpr const char* kCaptions[] = {"marked trains included", "marked trains excluded", "marked trains only",
                                       "Clicks with wave only"};
  if (NewState < 0 || NewState > 3) return;
  Label& label = Ctl<Label>("MarkedTrainLbl");
  label.SetCaption(kCaptions[NewState]);
  // Dark green for state 0 (all trains), red for any state that filters.
  label.SetFontColor(NewState == 0 ? platform::RgbHex(0x005A28) : platform::clRed);
}

void TF_SocialTrainLblClick(Object*) {
  const std::string caption = Ctl<Label>("SocialTrainLbl").Caption();
  // The next state is taken from the label's current caption: included goes to excluded, excluded
  // to only, and any other caption to included (0).
  if (caption == "Social trains included") TF_SetSocialCallFilterState(1);
  else if (caption == "Social trains excluded") TF_SetSocialCallFilterState(2);
  else TF_SetSocialCallFilterState(0);
  TF_SetFilterStrings(F);
}

void TF_SetSocialCallFilterState(int NewState) {
  files::Filters.SocialCallFilterState = static_cast<uint8_t>(NewState);
  constexpr const char* kCaptions[] = {"Social trains included", "Social trains excluded", "Social trains only"};
  if (NewState >= 0 && NewState <= 2) Ctl<Label>("SocialTrainLbl").SetCaption(kCaptions[NewState]);
}

void TF_ExcludeIncludeLblClick(Object*) {
  Label& label = Ctl<Label>("ExcludeIncludeLbl");
  // The caption holds the mode, and each click flips it. The flag then follows the new caption: it
  // is true only when the caption now reads "exclude minutes with:".
  const bool excluding = label.Caption() == "exclude minutes with:";
  label.SetCaption(excluding ? "include only minutes with:" : "exclude minutes with:");
  files::Filters.MinuteFilterExcludes = !excluding;
  TF_SetFilterStrings(F);
}

void TF_NoNBHFClick(Object*) {
  // Ticking NoNBHF unticks NoDOL; unticking NoNBHF changes nothing.
  if (Ticked("NoNBHF")) Tick("NoDOL", false);
}

}  // namespace display
