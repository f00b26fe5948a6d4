// Where the filter controls stand: the selections on the control panel, the filter edits, minute
// filters and clear buttons on the "Files" page that "more" leads to, and the description labels.

#include "display/ActivityLabel.h"
#include "display/FilterControls.h"
#include "display/FilterTexts.h"
#include "display/Placer.h"
#include "display/SpeciesSlots.h"
#include "display/State.h"

#include <string>

namespace display {

using namespace platform;

namespace {

// Design geometry, in pixels of the designed window; start-up scales it.
constexpr int kRowHeight = 24;
constexpr int kPanelLeft = 12;

struct tBoxSpec {
  const char* Name;
  const char* Caption;
  bool Checked;
  NotifyEvent Handler;
  int Left, Top, Width;
};

CheckBox* PutBox(Control& parent, const tBoxSpec& b) {
  auto* box = Put<CheckBox>(parent, b.Name, b.Left, b.Top, b.Width, kRowHeight);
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

// The "Files" page holds the slot table at the top and the file times at the left; the filters
// take the room right of the times and under them.
constexpr int kFilterTop = 544;   // under the slot table
constexpr int kMinuteTop = 714;   // under the file times
constexpr int kColumnWidth = 320;
constexpr int kCaptionWidth = 150;
constexpr int kEditWidth = 64;
constexpr int kEditStep = 26;

// A row of two filter edits, the lower and the upper bound, behind its caption.
struct tPairRow {
  const char* Caption;
  const char* MinEdit;
  const char* MaxEdit;
};

void PutPairRows(Control& page, int left, int top, std::initializer_list<tPairRow> rows) {
  for (const tPairRow& r : rows) {
    PutLabel(page, "", r.Caption, left, top + 3, kCaptionWidth);
    PutFilterEdit(page, r.MinEdit, left + kCaptionWidth + 4, top, kEditWidth);
    PutFilterEdit(page, r.MaxEdit, left + kCaptionWidth + kEditWidth + 12, top, kEditWidth);
    top += kEditStep;
  }
}

Button* PutButton(Control& page, const char* name, const char* caption, int left, int top, NotifyEvent handler) {
  auto* button = Put<Button>(page, name, left, top, kColumnWidth - 30, kRowHeight + 2);
  button->SetCaption(caption);
  button->OnClick = std::move(handler);
  return button;
}

void BuildClickFilterEdits(Control& page, int left, int top) {
  PutLabel(page, "", "Click filters, min - max:", left, top, kColumnWidth - 10);
  PutPairRows(page, left, top + kEditStep,
              {{"kHz", "MinKHzEdit", "MaxKHzEdit"},
               {"kHz excluded", "KHZbandFromEdit", "KHZbandToEdit"},
               {"cycles", "MinNcycEdit", "MaxNcycEdit"},
               {"amplitude", "MinAmplitudeEdit", "MaxAmplitudeEdit"},
               {"NBHF index", "MinNBHFindexEdit", "MaxNBHFindexEdit"}});
  const int buttons = top + 6 * kEditStep + 6;
  PutButton(page, "RemoveClickFiltersBtn", "^^^ Clear all click filters ^^^", left, buttons,
            TF_RemoveClickFiltersBtnClick);
  PutButton(page, "FilterForFishTagsBtn", "Filter C/VN1 for FISH tags ", left, buttons + 32, TF_FilterForFishTagsBtnClick);
  PutButton(page, "ClearAllFiltersBtn", "  <<< clear all blue filters   <<<", left, buttons + 74, TF_ClearAllFiltersBtnClick);
}

// Two columns: the values of the trains and their shape, then their quality.
void BuildTrainFilterEdits(Control& page, int left, int top) {
  PutLabel(page, "", "Train filters, min - max:", left, top, kColumnWidth - 10);
  PutPairRows(page, left, top + kEditStep,
              {{"train kHz", "MinTrainKHZedit", "MaxTrainKHZedit"},
               {"train kHz excluded", "tExcludeKHZfromEdit", "tExcludeKHZtoEdit"},
               {"train av cycles", "MinTrainAvNcycEdit", "MaxTrainAvNcycEdit"},
               {"clicks in train", "MinNinEdit", "MaxNinEdit"},
               {"clicks/s", "MinPRFedit", "MaxPRFedit"},
               {"clicks/s excluded", "ExcludePRFfromEdit", "ExcludePRFtoEdit"}});
  left += kColumnWidth + 10;
  PutPairRows(page, left, top + kEditStep,
              {{"train amplitude", "tAvSPLMinEdit", "tAvSPLMaxEdit"},
               {"train bandwidth", "MinAvBWEdit", "MaxAvBWEdit"},
               {"train peak at", "MinAvPkAtEdit", "MaxAvPkAtEdit"},
               {"WUTS risk", "MinWUTSriskEdit", "MaxWUTSriskEdit"},
               {"click rate quality", "ClickRateGoodThresholdEdit", "ClickRateConfidenceMaxEdit"}});
  PutButton(page, "RemoveTrainFiltersBtn", "^^^ Clear all train filters ^^^", left, top + 6 * kEditStep + 6,
            TF_RemoveTrainFiltersBtnClick);
}

// Two columns of four boxes under their mode; three boxes have their edits beside them.
void BuildMinuteFilters(Control& page, int left, int top) {
  PutLabel(page, "ExcludeIncludeLbl", "exclude minutes with:", left, top, 280)->OnClick = TF_ExcludeIncludeLblClick;
  constexpr int kStep = 24, kSecond = 290;
  const int rows = top + kStep, right = left + kSecond;
  const tBoxSpec boxes[] = {
      {"ExcludeSonarMins", "boat sonars", false, TF_SetFilterStrings, left, rows, 270},
      {"ExcludeWUTSmins", "WUTS risk", false, TF_SetFilterStrings, left, rows + kStep, 270},
      {"ExcludeSedMins", "continuous noise", false, TF_SetFilterStrings, left, rows + 2 * kStep, 270},
      {"ExcludeDeadbandRange", "OpThreshold", false, TF_SetFilterStrings, left, rows + 3 * kStep, 140},
      {"NoHiOrModInMinuteChk", "No Hi or Mod trains", false, TF_SetFilterStrings, right, rows, 270},
      {"MaxAngleForMinuteChk", "angle   >", false, TF_SetFilterStrings, right, rows + kStep, 180},
      {"ExcludeMarkedMinutes", "marked minutes", false, TF_SetFilterStrings, right, rows + 2 * kStep, 270},
      {"FilterByAnnotationCode", "annotation n <>", false, TF_SetFilterStrings, right, rows + 3 * kStep, 180},
  };
  for (const tBoxSpec& b : boxes) PutBox(page, b);
  constexpr int kNarrow = 52;
  PutFilterEdit(page, "ExcludeDeadbandFromEdit", left + 144, rows + 3 * kStep, kNarrow);
  PutFilterEdit(page, "ExcludeDeadbandToEdit", left + 144 + kNarrow + 6, rows + 3 * kStep, kNarrow);
  PutFilterEdit(page, "AngleFilterEdit", right + 184, rows + kStep, kNarrow);
  PutFilterEdit(page, "AnnotationCodeFilterEdit", right + 184, rows + 3 * kStep, kNarrow);
}

void BuildFilterPage(Form& f) {
  TabSheet& page = f.Get<TabSheet>("FilesAndDisplay");
  BuildClickFilterEdits(page, 590, kFilterTop);
  BuildTrainFilterEdits(page, 590 + kColumnWidth + 10, kFilterTop);
  BuildMinuteFilters(page, 10, kMinuteTop);
}

// The texts of the filters in force: in the status panel under the display, where the activity
// label follows the click-filter label, and on the Export and Analysis pages.
void BuildFilterLabels(Form& f) {
  // Two lines high, beside the activity label of the same row, where a long text wraps.
  Panel& status = f.Get<Panel>("StatusPanel");
  const Label& activity = f.Get<Label>("CurrentActivityLbl");
  auto filterLabel = [](Control& parent, const char* name, int left, int top, int width, int height) {
    Label* label = Put<Label>(parent, name, left, top, width, height);
    label->SetWordWrap(true);
  };
  filterLabel(status, "ClickFiltersLbl", 60, activity.Top(), 400, activity.Height());
  // CurrentActivityLbl follows ClickFiltersLbl and reaches up to the train filters, which take the
  // rest of the row (Layout.cpp).
  filterLabel(status, "TrainFiltersLbl", 900, activity.Top(), 730, activity.Height());
  FitActivityLabel(f);

  TabSheet& exports = f.Get<TabSheet>("ExportPage");
  filterLabel(exports, "ExportClkFilterLbl", 10, 744, 1500, 38);
  filterLabel(exports, "ExportTrnFilterLbl", 10, 786, 1500, 38);
  TabSheet& analysis = f.Get<TabSheet>("Analysis");
  for (const auto& [name, top] : {std::pair{"ClickFiltersInForceEdit", 760}, std::pair{"TrainFiltersInForceEdit", 788}})
    Put<Edit>(analysis, name, 10, top, 1500, kRowHeight)->SetReadOnly(true);
}

}  // namespace

void BuildFilterControls(Form& f) {
  BuildControlPanelFilters(f);
  BuildFilterPage(f);
  BuildFilterLabels(f);

  PutLabel(f.Get<TabSheet>("Display2"), "", "tidal offset, minutes", 10, 403, 190);
  Edit* tidal = Put<Edit>(f.Get<TabSheet>("Display2"), "TidalOffsetEdit", 204, 400, 70, kRowHeight);
  tidal->SetText("0");
  tidal->OnChange = TF_TidalOffsetEditChange;
  // The maker's addresses are not known here: the link is shown and opens nothing.
  PutLabel(f.Get<TabSheet>("About"), "ClickFeedbackLbl", "Send feedback or email", 10, 320, 300);
}

}  // namespace display
