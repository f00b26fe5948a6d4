// The filter edits: one row per edit gives the value it sets, its design text (which is also the
// no-filter text a double-click restores), the value of a text that is not a whole number, and
// whether a change rebuilds the description texts.

#include "display/FilterControls.h"
#include "display/FilterTexts.h"
#include "display/MenuPage.h"
#include "display/SettingsLoad.h"
#include "display/State.h"
#include "files/Messages.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace display {

using platform::Edit;
using platform::Object;
using Field = int32_t files::tFilterState::*;
using files::tFilterState;

namespace {

// One row for each filter edit: the int32 field it writes, its design text, its value for
// non-numeric text and its rebuild flags. Rows are looked up by control name.
struct tFilterEditRow {
  const char* Name;
  Field Value;
  const char* Text;
  // What a text that is not a whole number gives; none: the text is refused with the conversion
  // error and the value stays.
  std::optional<int32_t> NotANumber;
  bool Rebuild = true;            // a change rebuilds the description texts
  bool DblClickRebuilds = false;  // the double-click rebuilds them as well, changed or not
  // Caps the stored value at 255; it is set only in the two average-cycles rows.
  bool AtMost255 = false;
};

// The value of NotANumber for rows whose non-numeric text is refused.
constexpr std::optional<int32_t> kRefused;
constexpr bool kNoRebuild = false;

// Initialisers run in field order: name, field, text, NotANumber, Rebuild, DblClickRebuilds,
// AtMost255. The non-numeric value can differ from the design text: MinPRFedit shows "1" but
// stores 0 for text that is not a number.
constexpr tFilterEditRow kFilterEdits[] = {
    // Click filters.
    {"MinKHzEdit", &tFilterState::MinKHz, "0", 255},
    {"MaxKHzEdit", &tFilterState::MaxKHz, "255", 255},
    {"KHZbandFromEdit", &tFilterState::KhzBandFrom, "255", 255},
    {"KHZbandToEdit", &tFilterState::KhzBandTo, "255", 255},
    {"MinNcycEdit", &tFilterState::MinNcyc, "0", 0},
    {"MaxNcycEdit", &tFilterState::MaxNcyc, "255", 255},
    {"MinAmplitudeEdit", &tFilterState::MinAmplitude, "1", 1},
    {"MaxAmplitudeEdit", &tFilterState::MaxAmplitude, "9999", 9999},
    {"MinNBHFindexEdit", &tFilterState::MinNBHFindex, "0", 0, true, true},
    {"MaxNBHFindexEdit", &tFilterState::MaxNBHFindex, "32", 32, true, true},
    // Train filters.
    {"MinTrainKHZedit", &tFilterState::MinTrainKHZ, "0", 0},
    {"MaxTrainKHZedit", &tFilterState::MaxTrainKHZ, "255", 255},
    {"tExcludeKHZfromEdit", &tFilterState::tExcludeKHZfrom, "255", 255},
    {"tExcludeKHZtoEdit", &tFilterState::tExcludeKHZto, "255", kRefused},
    {"MinTrainAvNcycEdit", &tFilterState::MinTrainAvNcyc, "0", 0, true, false, true},
    {"MaxTrainAvNcycEdit", &tFilterState::MaxTrainAvNcyc, "255", 255, true, false, true},
    {"MinNinEdit", &tFilterState::MinNin, "5", 5},
    {"MaxNinEdit", &tFilterState::MaxNin, "9999", 9999},
    {"MinPRFedit", &tFilterState::MinPRF, "1", 0},
    {"MaxPRFedit", &tFilterState::MaxPRF, "2500", 2000},
    {"ExcludePRFfromEdit", &tFilterState::ExcludePRFfrom, "2500", 2500, kNoRebuild},
    {"ExcludePRFtoEdit", &tFilterState::ExcludePRFto, "2500", 2500, kNoRebuild},
    {"tAvSPLMinEdit", &tFilterState::tAvSPLMin, "1", 0},
    {"tAvSPLMaxEdit", &tFilterState::tAvSPLMax, "9999", 9999},
    {"MinAvBWEdit", &tFilterState::MinAvBW, "0", 0},
    {"MaxAvBWEdit", &tFilterState::MaxAvBW, "31", 31},
    {"MinAvPkAtEdit", &tFilterState::MinAvPkAt, "0", kRefused},
    {"MaxAvPkAtEdit", &tFilterState::MaxAvPkAt, "16", 16},
    {"MinWUTSriskEdit", &tFilterState::MinWUTSrisk, "0", 0},
    {"MaxWUTSriskEdit", &tFilterState::MaxWUTSrisk, "7", 7},
    {"ClickRateGoodThresholdEdit", &tFilterState::ClickRateGoodThreshold, "0", 0},
    {"ClickRateConfidenceMaxEdit", &tFilterState::ClickRateConfidenceMax, "15", 15},
    // Minute filters.
    {"ExcludeDeadbandFromEdit", &tFilterState::ExcludeDeadbandFrom, "0", 0, true, true},
    {"ExcludeDeadbandToEdit", &tFilterState::ExcludeDeadbandTo, "8", 8, true, true},
    {"AngleFilterEdit", &tFilterState::MaxMinuteAngle, "180", 0},
    {"AnnotationCodeFilterEdit", &tFilterState::AnnotationCodeFilter, "0", 0, kNoRebuild},
};

// Linear search by name. An unknown name throws logic_error, so every name given to PutFilterEdit
// or DblClickAll needs a row in the table.
const tFilterEditRow& RowOf(std::string_view name) {
  for (const tFilterEditRow& row : kFilterEdits)
    if (name == row.Name) return row;
  throw std::logic_error("No filter edit " + std::string(name));
}

void FilterEditChange(const tFilterEditRow& row) {
  const std::string& text = Ctl<Edit>(row.Name).Text();
  int32_t value = 0;
  // For example, "abc" in MaxKHzEdit stores 255, while in tExcludeKHZtoEdit it is refused and the
  // field keeps its old value.
  if (!files::TryStrToInt(text, value)) {
    if (!row.NotANumber) {
      // Raised only while a settings load sets the edit: a snapshot or preset restore goes on with
      // the edits after it.
      RefuseNotAnInteger(text);
      return;
    }
    value = *row.NotANumber;
  }
  // Only an upper bound is applied: 300 stores 255, and negative values pass unchanged.
  if (row.AtMost255) value = std::min(255, value);
  files::Filters.*row.Value = value;
  if (row.Rebuild) TF_SetFilterStrings(F);
}

void FilterEditDblClick(const tFilterEditRow& row) {
  Ctl<Edit>(row.Name).SetText(row.Text);
  // Only the NBHF-index and deadband rows rebuild the texts here.
  if (row.DblClickRebuilds) TF_SetFilterStrings(F);
}

void DblClickAll(std::initializer_list<const char*> names) {
  for (const char* name : names) FilterEditDblClick(RowOf(name));
}

}  // namespace

Edit* PutFilterEdit(platform::Control& parent, const char* name, int left, int top, int width) {
  const tFilterEditRow& row = RowOf(name);
  auto* edit = parent.Add<Edit>(name);
  edit->SetBounds(left, top, width, 24);
  edit->SetText(row.Text);
  // The lambdas hold a reference into the static kFilterEdits table, which lives for the whole
  // program, so the handlers never outlive their row.
  edit->OnChange = [&row](Object*) { FilterEditChange(row); };
  edit->OnDblClick = [&row](Object*) { FilterEditDblClick(row); };
  return edit;
}

// Restores the ten click-filter edits to their design texts.
void TF_RemoveClickFiltersBtnClick(Object*) {
  DblClickAll({"MinKHzEdit", "MaxKHzEdit", "KHZbandFromEdit", "KHZbandToEdit", "MinNcycEdit", "MaxNcycEdit",
               "MinAmplitudeEdit", "MaxAmplitudeEdit", "MinNBHFindexEdit", "MaxNBHFindexEdit"});
}

void TF_RemoveTrainFiltersBtnClick(Object*) {
  DblClickAll({"MinTrainKHZedit", "MaxTrainKHZedit", "MinTrainAvNcycEdit", "MaxTrainAvNcycEdit", "MinNinEdit",
               "MaxNinEdit", "MinPRFedit", "MaxPRFedit", "tAvSPLMinEdit", "tAvSPLMaxEdit", "MinAvBWEdit",
               "MaxAvBWEdit", "MinAvPkAtEdit", "MaxAvPkAtEdit", "tExcludeKHZfromEdit", "tExcludeKHZtoEdit",
               "MinWUTSriskEdit", "MaxWUTSriskEdit", "ExcludePRFfromEdit", "ExcludePRFtoEdit",
               "ClickRateGoodThresholdEdit", "ClickRateConfidenceMaxEdit"});
  // When the "pp" page control is hidden, the menu button handler is called.
  if (!Ctl<platform::PageControl>("pp").Visible()) TF_MenuBtnClick(F);
}

// Clears both edit groups through their double-click handling and unticks the ignore and minute
// boxes. It returns the minute mode to excluding and writes the design texts into the minute edits
// directly.
void TF_ClearAllFiltersBtnClick(Object* Sender) {
  TF_RemoveClickFiltersBtnClick(Sender);
  TF_RemoveTrainFiltersBtnClick(Sender);
  using platform::CheckBox;
  for (const char* box : {"IgnoreFilters", "ExcludeSonarMins", "ExcludeWUTSmins", "ExcludeSedMins", "ExcludeDeadbandRange"})
    Ctl<CheckBox>(box).SetChecked(false);
  // The label click flips the mode, so calling it only when the caption differs always leaves
  // "exclude minutes with:".
  if (Ctl<platform::Label>("ExcludeIncludeLbl").Caption() != "exclude minutes with:") TF_ExcludeIncludeLblClick(Sender);
  Ctl<Edit>("ExcludeDeadbandFromEdit").SetText("0");
  Ctl<Edit>("ExcludeDeadbandToEdit").SetText("8");
  Ctl<CheckBox>("NoHiOrModInMinuteChk").SetChecked(false);
  Ctl<CheckBox>("MaxAngleForMinuteChk").SetChecked(false);
  Ctl<Edit>("AngleFilterEdit").SetText("180");
  Ctl<CheckBox>("ExcludeMarkedMinutes").SetChecked(false);
  Ctl<CheckBox>("FilterByAnnotationCode").SetChecked(false);
  Ctl<Edit>("AnnotationCodeFilterEdit").SetText("0");
  if (!Ctl<platform::PageControl>("pp").Visible()) TF_MenuBtnClick(F);
}

void TF_FilterForFishTagsBtnClick(Object* Sender) {
  TF_RemoveClickFiltersBtnClick(Sender);
  // Starts from the no-filter click values, then keeps only 66 to 72 kHz with MinNcyc at 20.
  Ctl<Edit>("MinKHzEdit").SetText("66");
  Ctl<Edit>("MaxKHzEdit").SetText("72");
  Ctl<Edit>("MinNcycEdit").SetText("20");
}

void TF_ViewMoreFiltersBtnClick(Object*) {
  auto& pp = Ctl<platform::PageControl>("pp");
  pp.SetActivePage(&Ctl<platform::TabSheet>("FilesAndDisplay"));
  if (!pp.Visible()) TF_MenuBtnClick(F);
}

void TF_TidalOffsetEditChange(Object*) {
  // Text that is not a number gives an offset of 0. Unlike the table edits, this edit does not
  // rebuild the description texts.
  files::Filters.TidalOffset = files::StrToIntDef(Ctl<Edit>("TidalOffsetEdit").Text(), 0);
}

}  // namespace display
