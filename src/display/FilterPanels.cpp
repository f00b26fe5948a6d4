// Where the filter controls stand: the selections on the control panel, the filter edits, minute
// filters and clear buttons on the "Files" page that "more" leads to, and the description labels.

#include "display/FilterControls.h"
#include "display/FilterTexts.h"
#include "display/SpeciesSlots.h"
#include "display/State.h"

#include <string>

namespace display {

using namespace platform;

namespace {

// Design geometry, in pixels of the designed window; start-up scales it.
constexpr int kRowHeight = 24;
constexpr int kRowStep = 28;
constexpr int kPanelLeft = 12;
constexpr int kPanelSecondColumn = 146;

template <class T>
T* Put(Control& parent, std::string name, int left, int top, int width, int height = kRowHeight) {
  T* c = parent.Add<T>(std::move(name));
  c->SetBounds(left, top, width, height);
  return c;
}

Label* PutLabel(Control& parent, std::string name, std::string caption, int left, int top, int width) {
  auto* label = Put<Label>(parent, std::move(name), left, top, width, 20);
  label->SetCaption(std::move(caption));
  return label;
}

struct tBoxSpec {
  const char* Name;
  const char* Caption;
  bool Checked;
  NotifyEvent Handler;
  int Left, Top, Width;
};

CheckBox* PutBox(Control& parent, const tBoxSpec& b) {
  auto* box = Put<CheckBox>(parent, b.Name, b.Left, b.Top, b.Width);
  box->SetCaption(b.Caption);
  box->SetChecked(b.Checked);  // the design state: handlers are bound after it
  box->OnClick = b.Handler;
  return box;
}

void BuildIgnoreFilters(Control& panel, int top) {
  auto* shape = Put<Shape>(panel, "IgnoreFiltersShape", 8, top - 3, 244, kRowHeight + 6);
  shape->SetBrushColor(RgbHex(0xEBFFEB));
  PutBox(panel, {"IgnoreFilters", " ignore all filters (F4)   ", false, TF_IgnoreFiltersClick, kPanelLeft, top, 232});
  PutLabel(panel, "ViewMoreFiltersLbl", "more", kPanelLeft, top + 32, 60)->OnClick = TF_ViewMoreFiltersBtnClick;
}

void BuildQualityAndSpecies(Control& panel, int top) {
  // Wide enough for the captions' blanks at the small fonts of a scaled-down window.
  constexpr int kSecond = 112, kWide = 236;
  const int q = top + 22, s = top + 124;
  PutLabel(panel, "QsourceLbl", "Quality:", kPanelLeft, top, kWide);
  PutLabel(panel, "SpeciesSourceLbl", "Species:", kPanelLeft, s - 22, kWide);
  const tBoxSpec boxes[] = {
      {"qHiBox", "Hi                    ", true, TF_qHiBoxClick, kPanelLeft, q, 170},
      {"QLoBox", "Mod", true, TF_qHiBoxClick, kPanelLeft, q + 26, 94},
      {"DoubtfulBox", "Lo             ", false, TF_qHiBoxClick, kSecond, q + 26, 138},
      {"VdoubtfulBox", "?/echo", false, TF_qHiBoxClick, kPanelLeft, q + 52, 96},
      {"AllQClass", "allQ", false, TF_AllQClassClick, kSecond, q + 52, 100},
      {"NBHFbox", "NBHF", true, TF_NBHFboxClick, kPanelLeft, s, 96},
      {"OtherCetBox", "Other cet", true, TF_OtherCetBoxClick, kSecond, s, 138},
      {"UnclassedSpBox", "unclassed  ", false, TF_UnclassedSpBoxClick, kPanelLeft, s + 26, kWide},
      {"SonarBox", "Sonar     ", true, TF_SonarBoxClick, kPanelLeft, s + 52, kWide},
      {"SpQHiBox", "high sp confidence only", true, TF_SpQHiBoxClick, kPanelLeft, s + 78, kWide},
  };
  for (const tBoxSpec& b : boxes) PutBox(panel, b);
}

void BuildEncounterSpecies(Control& panel, int top) {
  PutLabel(panel, "", "Encounter species:", kPanelLeft, top, 160);
  Label* refresh = PutLabel(panel, "RefreshSpListLbl", "refresh", 180, top, 66);
  refresh->SetHint("Click to remove any species not identified in any open file");
  refresh->OnClick = TF_RefreshSpListLblClick;
  PutBox(panel, {"EncSpUnclassedBox", "?", false, TF_Sp1BoxClick, kPanelLeft, top + 22, 80});
  // Captions and hints come from the species slots.
  for (int n = 1; n <= 6; ++n) {
    const std::string name = "Sp" + std::to_string(n) + "Box";
    PutBox(panel, {name.c_str(), "", false, TF_Sp1BoxClick, kPanelLeft, top + 22 + n * 24, 236});
  }
}

void BuildMarkAndSocial(Control& panel, int top) {
  PutLabel(panel, "MarkedTrainLbl", "marked trains included", kPanelLeft, top, 236)->OnClick = TF_MarkedTrainLblClick;
  PutLabel(panel, "SocialTrainLbl", "Social calls included", kPanelLeft, top + 24, 236)->OnClick =
      TF_SocialTrainLblClick;
}

void BuildControlPanelFilters(Form& f) {
  Panel& panel = f.Get<Panel>("ControlPanel");
  BuildIgnoreFilters(panel, 400);
  BuildQualityAndSpecies(panel, 456);
  BuildEncounterSpecies(panel, 714);
  BuildMarkAndSocial(panel, 912);
}

// A row of two filter edits, the lower and the upper bound, behind its caption.
struct tPairRow {
  const char* Caption;
  const char* MinEdit;
  const char* MaxEdit;
};

constexpr int kColumnWidth = 300;
constexpr int kCaptionWidth = 150;
constexpr int kEditWidth = 64;

void PutPairRows(Control& page, int left, int top, std::initializer_list<tPairRow> rows) {
  for (const tPairRow& r : rows) {
    PutLabel(page, "", r.Caption, left, top + 3, kCaptionWidth);
    PutFilterEdit(page, r.MinEdit, left + kCaptionWidth + 4, top, kEditWidth);
    PutFilterEdit(page, r.MaxEdit, left + kCaptionWidth + kEditWidth + 12, top, kEditWidth);
    top += kRowStep;
  }
}

Button* PutButton(Control& page, const char* name, const char* caption, int left, int top, NotifyEvent handler) {
  auto* button = Put<Button>(page, name, left, top, kColumnWidth - 10, kRowHeight + 2);
  button->SetCaption(caption);
  button->OnClick = std::move(handler);
  return button;
}

void BuildClickFilterEdits(Control& page, int left, int top) {
  PutLabel(page, "", "Click filters, min - max:", left, top, kColumnWidth - 10);
  PutPairRows(page, left, top + kRowStep,
              {{"kHz", "MinKHzEdit", "MaxKHzEdit"},
               {"kHz excluded", "KHZbandFromEdit", "KHZbandToEdit"},
               {"cycles", "MinNcycEdit", "MaxNcycEdit"},
               {"amplitude", "MinAmplitudeEdit", "MaxAmplitudeEdit"},
               {"NBHF index", "MinNBHFindexEdit", "MaxNBHFindexEdit"}});
  const int buttons = top + 6 * kRowStep + 8;
  PutButton(page, "RemoveClickFiltersBtn", "^^^ Clear all click filters ^^^", left, buttons,
            TF_RemoveClickFiltersBtnClick);
  PutButton(page, "FilterForFishTagsBtn", "Filter C/VN1 for FISH tags ", left, buttons + 34, TF_FilterForFishTagsBtnClick);
  PutButton(page, "ClearAllFiltersBtn", "  <<< clear all blue filters   <<<", left, buttons + 84, TF_ClearAllFiltersBtnClick);
}

void BuildTrainFilterEdits(Control& page, int left, int top) {
  PutLabel(page, "", "Train filters, min - max:", left, top, kColumnWidth - 10);
  PutPairRows(page, left, top + kRowStep,
              {{"train kHz", "MinTrainKHZedit", "MaxTrainKHZedit"},
               {"train kHz excluded", "tExcludeKHZfromEdit", "tExcludeKHZtoEdit"},
               {"train av cycles", "MinTrainAvNcycEdit", "MaxTrainAvNcycEdit"},
               {"clicks in train", "MinNinEdit", "MaxNinEdit"},
               {"clicks/s", "MinPRFedit", "MaxPRFedit"},
               {"clicks/s excluded", "ExcludePRFfromEdit", "ExcludePRFtoEdit"},
               {"train amplitude", "tAvSPLMinEdit", "tAvSPLMaxEdit"},
               {"train bandwidth", "MinAvBWEdit", "MaxAvBWEdit"},
               {"train peak at", "MinAvPkAtEdit", "MaxAvPkAtEdit"},
               {"WUTS risk", "MinWUTSriskEdit", "MaxWUTSriskEdit"},
               {"click rate quality", "ClickRateGoodThresholdEdit", "ClickRateConfidenceMaxEdit"}});
  PutButton(page, "RemoveTrainFiltersBtn", "^^^ Clear all train filters ^^^", left, top + 12 * kRowStep + 8,
            TF_RemoveTrainFiltersBtnClick);
}

void BuildMinuteFilters(Control& page, int left, int top) {
  PutLabel(page, "ExcludeIncludeLbl", "exclude minutes with:", left, top, kColumnWidth - 10)->OnClick =
      TF_ExcludeIncludeLblClick;
  constexpr int kWithEdits = 180;  // a box followed by its edits
  const tBoxSpec boxes[] = {
      {"ExcludeSonarMins", "boat sonars", false, nullptr, 0, 0, kColumnWidth - 10},
      {"ExcludeWUTSmins", "WUTS risk", false, nullptr, 0, 0, kColumnWidth - 10},
      {"ExcludeSedMins", "continuous noise", false, nullptr, 0, 0, kColumnWidth - 10},
      {"ExcludeDeadbandRange", "OpThreshold", false, nullptr, 0, 0, kWithEdits},
      {"NoHiOrModInMinuteChk", "No Hi or Mod trains", false, nullptr, 0, 0, kColumnWidth - 10},
      {"MaxAngleForMinuteChk", "angle   >", false, nullptr, 0, 0, kWithEdits},
      {"ExcludeMarkedMinutes", "marked minutes", false, nullptr, 0, 0, kColumnWidth - 10},
      {"FilterByAnnotationCode", "annotation n <>", false, nullptr, 0, 0, kWithEdits},
  };
  int y = top;
  for (tBoxSpec b : boxes) {
    y += kRowStep;
    b.Left = left;
    b.Top = y;
    b.Handler = TF_SetFilterStrings;
    PutBox(page, b);
  }
  const int editLeft = left + kWithEdits + 4;
  const int deadband = top + 4 * kRowStep, angle = top + 6 * kRowStep, annotation = top + 8 * kRowStep;
  PutFilterEdit(page, "ExcludeDeadbandFromEdit", editLeft, deadband, kEditWidth);
  PutFilterEdit(page, "ExcludeDeadbandToEdit", editLeft + kEditWidth + 8, deadband, kEditWidth);
  PutFilterEdit(page, "AngleFilterEdit", editLeft, angle, kEditWidth);
  PutFilterEdit(page, "AnnotationCodeFilterEdit", editLeft, annotation, kEditWidth);
}

void BuildFilterPage(Form& f) {
  TabSheet& page = f.Get<TabSheet>("FilesAndDisplay");
  constexpr int kTop = 360;
  BuildClickFilterEdits(page, 590, kTop);
  BuildTrainFilterEdits(page, 590 + kColumnWidth + 10, kTop);
  BuildMinuteFilters(page, 590 + 2 * (kColumnWidth + 10), kTop);
}

// The texts of the filters in force: in the status panel under the display, where the activity
// label follows the click-filter label, and on the Export and Analysis pages.
void BuildFilterLabels(Form& f) {
  Panel& status = f.Get<Panel>("StatusPanel");
  PutLabel(status, "ClickFiltersLbl", "", 60, 36, 400);
  // CurrentActivityLbl stands at 510 (ClickFiltersLbl's right edge + 50); the train filters
  // take the rest of the row (Layout.cpp).
  PutLabel(status, "TrainFiltersLbl", "", 900, 36, 730);

  TabSheet& exports = f.Get<TabSheet>("ExportPage");
  PutLabel(exports, "ExportClkFilterLbl", "", 10, 764, 1500);
  PutLabel(exports, "ExportTrnFilterLbl", "", 10, 790, 1500);
  TabSheet& analysis = f.Get<TabSheet>("Analysis");
  for (const auto& [name, top] : {std::pair{"ClickFiltersInForceEdit", 760}, std::pair{"TrainFiltersInForceEdit", 788}})
    Put<Edit>(analysis, name, 10, top, 1500)->SetReadOnly(true);
}

}  // namespace

void BuildFilterControls(Form& f) {
  BuildControlPanelFilters(f);
  BuildFilterPage(f);
  BuildFilterLabels(f);

  Put<Label>(f.Get<TabSheet>("Display2"), "", 10, 403, 190, 20)->SetCaption("tidal offset, minutes");
  Edit* tidal = Put<Edit>(f.Get<TabSheet>("Display2"), "TidalOffsetEdit", 204, 400, 70);
  tidal->SetText("0");
  tidal->OnChange = TF_TidalOffsetEditChange;
  // The maker's addresses are not known here: the link is shown and opens nothing.
  PutLabel(f.Get<TabSheet>("About"), "ClickFeedbackLbl", "Send feedback or email", 10, 320, 300);
}

}  // namespace display
