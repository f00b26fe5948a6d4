/*
 * Builds the "Trains" page from three tables of edit descriptions and reads them back for a batch
 * run. AddTrainsPageControls lays each table out as a column of label and edit rows, reusing any
 * edit or box the main window already made, and binds the handlers the tables name. The change
 * handlers copy single values into Settings or files::NBHFsettings as the user types.
 * ReadTrainsPageSettings reads all nineteen edits again through the same tables and checks each
 * against its fallback and range; only when every check passes does it commit the NBHF description
 * and fill a tClassifierSettings. FindSetting leads from an edit's name back to its row.
 */
#include "classifier/TrainsPage.h"

#include "classifier/Vn3Upgrades.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "classifier/BatchRun.h"
#include "classifier/Vn3Warnings.h"
#include "classifier/Vn3Writer.h"
#include "classifier/VntSettings.h"
#include "display/FilterControls.h"
#include "display/Placer.h"
#include "display/State.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

namespace classifier {

using namespace platform;
using display::Ctl;

namespace {

using Handler = void (*)(Object*);

// Whole numbers the classifier takes: wide enough for every setting, narrow enough that no sum
// of the classifier's 32-bit arithmetic runs over.
constexpr int32_t kLargest = 99'999;

// One edit of the page: its caption (the program's own where it has one, else its key in the
// settings file), design text, hint, handlers and what the batch run accepts. A text that is not a
// whole number gives the fallback where there is one; without one it is refused.
struct tSettingEdit {
  const char* Name;
  const char* Caption;
  const char* Text;
  // Shown as the edit's hint; empty for most rows.
  const char* Hint = "";
  // Bound as the edit's OnChange; the change handlers keep the value between runs.
  Handler OnChange = nullptr;
  Handler OnDblClick = TF_RestoreDesignTextDblClick;
  // Returned as it is, without the Min and Max test, when the text does not parse; an empty
  // TdaSPLminEdit gives 10.
  std::optional<int32_t> Fallback = std::nullopt;
  // Inclusive bounds for a parsed value; by default they span the whole -99,999 to 99,999 of
  // kLargest.
  int32_t Min = -kLargest;
  int32_t Max = kLargest;
};

// Hint of the "limit clicks in 1m to" edit, whose double-click steps through preset limits.
constexpr const char* kTDAMinLimHint =
    "For no limit set this to 0 - this is the normal default. Double-click for standard steps";

// The click train detection settings, in the order of their keys in the settings file.
const tSettingEdit kDetectionEdits[] = {
    {"TNsensitivityEdit", "sensitivity level", "0"},
    {"GoodRateThresholdEdit", "good rate level", "0"},
    {"TDAMinLimEdit", "limit clicks in 1m to", "0", kTDAMinLimHint, nullptr, TF_TDAMinLimEditDblClick},
    {"TNMinsOFFedit", "MinsOFF", "0", "minutes skipped between processed minutes, 0..9", nullptr,
     TF_TDAMinLimEditDblClick, std::nullopt, 0, 9},
    {"TdaNcycMinEdit", "duration of n cycles", "0"},
    {"TdaSPLminEdit", "Min amplitude", "10", "", TF_TdaSPLminEditChange, TF_RestoreDesignTextDblClick, 10, 1},
    {"TDAExcludeAboveEdit", "exclude frequencies above", "0"},
    {"TDAExcludeBelowEdit", "exclude frequencies below", "18"},
    {"TDAmaxKHZEdit", "include only frequencies below", "221", "", nullptr, TF_RestoreDesignTextDblClick,
     std::nullopt, -kLargest, 254},
    {"TDAMinKHZEdit", "include only frequencies above", "22"},
    {"MinDOLkHzEdit", "No cetaceans at         <", "25", "", TF_MinDOLkHzEditChange, TF_RestoreDesignTextDblClick, 25},
};

// The species settings: the typical NBHF click (no double-click), then the weak-unknown-source
// limits and the NBHF boost.
const tSettingEdit kNBHFEdits[] = {
    {"TargetNBHFkHZedit", "modal frequency", "120", "the value here must be at least 106kHz", TF_TargetNBHFkHZeditChange,
     nullptr, 120},
    {"NBHFminusRangeEdit", "minus range", "18",
     "target KHZ - 2x this value sets the lower limit for NBHF classfification of a train", TF_NBHFminusRangeEditChange,
     nullptr, 18},
    {"NBHFplusRangeEdit", "plus range", "15",
     "target KHZ + 2x this value sets the upper limit for NBHF classfification of a train", TF_NBHFplusRangeEditChange,
     nullptr, 15},
    {"NBHFpkAtEdit", "peak at cycle number", "4", "The wave number of the loudest wave in a typical click",
     TF_NBHFpkAtEditChange, nullptr, 4},
    {"NBHFnCycEdit", "duration as modal n of cycle", "8", "The number of waves in a typical click", TF_NBHFnCycEditChange,
     nullptr, 8},
};
// The two WUTS rows have no fallback and the default range, so a text that is not a number refuses
// the run; NBHFboostEdit falls back to 0.
const tSettingEdit kSpeciesEdits[] = {
    {"UpperTrnAvAmpForWUTSedit", "WUTS below amplitude", "180", "", TF_UpperTrnAvAmpForWUTSeditChange},
    {"WUTSclstrLimitEdit", "WUTS cluster limit", "3", "", TF_WUTSclstrLimitEditChange},
    {"NBHFboostEdit", "NBHF boost", "1", "", TF_NBHFboostEditChange, TF_RestoreDesignTextDblClick, 0},
};

// ---- Layout, in design pixels of the 1576 x 846 page area.

constexpr int kRow = 30;
// Width of every edit box; each edit starts 6 pixels right of its label column.
constexpr int kEditWidth = 70;
// Left edge and label width of the detection column; its edits start at 10 + 270 + 6 = 286.
constexpr int kDetectionLeft = 10, kDetectionLabel = 270;
// The species column; its edits, and the "defaults" button, start at 380 + 260 + 6 = 646.
constexpr int kSpeciesLeft = 380, kSpeciesLabel = 260;
// The check boxes and the long buttons share this column; kOptionsWidth is the width of those
// buttons.
constexpr int kOptionsLeft = 760, kOptionsWidth = 480;
// Top of the first row in each column, below the bold heading at 10.
constexpr int kFirstRow = 40;

// The three tables in the order FindSetting searches them; every Name is distinct, so the order
// never changes which row is found.
const std::span<const tSettingEdit> kAllEdits[] = {kDetectionEdits, kNBHFEdits, kSpeciesEdits};

// Linear search by control name; nullptr for a name that is in none of the tables.
const tSettingEdit* FindSetting(std::string_view name) {
  for (const std::span<const tSettingEdit> table : kAllEdits)
    for (const tSettingEdit& s : table)
      if (name == s.Name) return &s;
  return nullptr;
}

// A bold caption at the top of a column, 300 pixels wide.
Label* Heading(Control& page, const char* caption, int left) {
  Label* label = display::PutLabel(page, "", caption, left, 10, 300);
  Font font = label->GetFont();
  font.Bold = true;
  label->SetFont(font);
  return label;
}

// The edit of a row, the main window's own where it made it for its start-up (it keeps its text).
void PlaceEdit(Form& f, Control& page, const tSettingEdit& s, int left, int labelWidth, int top) {
  // The caption sits 3 pixels lower than the edit so that the two line up.
  display::PutLabel(page, "", s.Caption, left, top + 3, labelWidth);
  Edit* edit = f.Find<Edit>(s.Name);
  // A reused edit keeps the text it already has; only a new edit gets the design text.
  if (edit) {
    edit->Reparent(page);
  } else {
    edit = page.Add<Edit>(s.Name);
    edit->SetText(s.Text);
  }
  edit->SetBounds(left + labelWidth + 6, top, kEditWidth, 24);
  edit->SetHint(s.Hint);
  // Only non-null handlers are assigned, so a null field never clears a handler the reused edit
  // already had.
  if (s.OnChange) edit->OnChange = s.OnChange;
  if (s.OnDblClick) edit->OnDblClick = s.OnDblClick;
}

// Moves a main-window box into the options column or makes a new one; the caption is always set
// here, while a reused box keeps its checked state.
CheckBox* PlaceBox(Form& f, Control& page, const char* name, const char* caption, int top) {
  CheckBox* box = f.Find<CheckBox>(name);
  if (box)
    box->Reparent(page);
  else
    box = page.Add<CheckBox>(name);
  box->SetCaption(caption);
  box->SetBounds(kOptionsLeft, top, 260, 24);
  return box;
}

Button* PlaceButton(Control& page, const char* name, const char* caption, int top, int width, Handler onClick,
                    int left = kOptionsLeft) {
  // Always a new button; left and width vary, but the height is fixed at 28.
  auto* button = display::Put<Button>(page, name, left, top, width, 28);
  button->SetCaption(caption);
  button->OnClick = onClick;
  return button;
}

Edit& E(const char* name) { return Ctl<Edit>(name); }
// The edit's number, or `fallback` when its text is not a whole number; an empty MinDOLkHzEdit
// gives 25.
int32_t Number(const char* name, int32_t fallback) { return files::StrToIntDef(E(name).Text(), fallback); }

// An NBHF edit's value; the bands follow only when the edit itself changed, as start-up sets them
// once after all five.
void TakeNBHFValue(Object* Sender, const char* name, int32_t fallback, int32_t files::tNBHFsettings::*value) {
  // Stores into the member that `value` names, so one helper serves all five NBHF edits.
  files::NBHFsettings.*value = Number(name, fallback);
  if (Sender == display::F->Find<Edit>(name)) files::SetNBHFranges();
}

// The checked value of one edit; nullopt with the refusal when it cannot serve.
std::optional<int32_t> CheckedValue(const tSettingEdit& s, std::string& refusal) {
  const std::string text = E(s.Name).Text();
  int32_t v = 0;
  if (!files::TryStrToInt(text, v)) {
    if (s.Fallback) return *s.Fallback;
    // Min - 1 never passes the test below, so an unparsed text without a fallback gets the same
    // refusal as an out-of-range one; with Min at -99,999 this is -100,000, well inside int32.
    v = s.Min - 1;  // refused below
  }
  // TNMinsOFFedit holding "12" fails 0..9, and the refusal reads "... must be a whole number from
  // 0 to 9. No files were processed".
  if (v >= s.Min && v <= s.Max) return v;
  // `refusal` is written only on failure; the caller stops at the first failure, so the text names
  // that one edit.
  refusal = "'" + std::string(s.Caption) + "' (" + s.Name + " '" + text + "') must be a whole number from " +
            std::to_string(s.Min) + " to " + std::to_string(s.Max) + ". No files were processed";
  return std::nullopt;
}

bool Ticked(const char* name) { return Ctl<CheckBox>(name).Checked(); }

}  // namespace

// ---- Handlers

void TF_TdaSPLminEditChange(Object*) { Settings.TdaSPLmin = Number("TdaSPLminEdit", 10); }
// Each of these three reads its own edit by name, ignoring Sender.
void TF_MinDOLkHzEditChange(Object*) { Settings.MinDOLkHz = Number("MinDOLkHzEdit", 25); }
void TF_NBHFboostEditChange(Object*) { Settings.NBHFboost = Number("NBHFboostEdit", 0); }

// A text that is not a number (as while the user types one) leaves the value as it was; the batch
// run refuses such a text before it starts.
void TF_UpperTrnAvAmpForWUTSeditChange(Object*) {
  int32_t v = 0;
  if (files::TryStrToInt(E("UpperTrnAvAmpForWUTSedit").Text(), v)) Settings.UpperTrnAvAmpForWUTS = v;
}
void TF_WUTSclstrLimitEditChange(Object* Sender) { TF_UpperTrnAvAmpForWUTSeditChange(Sender); }

void TF_TargetNBHFkHZeditChange(Object* Sender) {
  TakeNBHFValue(Sender, "TargetNBHFkHZedit", 120, &files::tNBHFsettings::NBHFtargetKHZ);
}
void TF_NBHFminusRangeEditChange(Object* Sender) {
  TakeNBHFValue(Sender, "NBHFminusRangeEdit", 18, &files::tNBHFsettings::NBHFminusRange);
}
void TF_NBHFplusRangeEditChange(Object* Sender) {
  TakeNBHFValue(Sender, "NBHFplusRangeEdit", 15, &files::tNBHFsettings::NBHFplusRange);
}
void TF_NBHFpkAtEditChange(Object* Sender) {
  TakeNBHFValue(Sender, "NBHFpkAtEdit", 4, &files::tNBHFsettings::NBHFtargetPkAt);
}
void TF_NBHFnCycEditChange(Object* Sender) {
  TakeNBHFValue(Sender, "NBHFnCycEdit", 8, &files::tNBHFsettings::NBHFtargetNcyc);
}

void TF_TDAMinLimEditDblClick(Object*) {
  // The preset limits in stepping order; the last one wraps to the first.
  static constexpr std::array<const char*, 4> kSteps = {"0", "1024", "4096", "65536"};
  Edit& edit = E("TDAMinLimEdit");
  // Always steps TDAMinLimEdit, whichever edit sent the double-click; the text is compared by
  // value with each preset.
  const auto it = std::find(kSteps.begin(), kSteps.end(), edit.Text());
  if (it != kSteps.end()) edit.SetText(std::next(it) == kSteps.end() ? kSteps.front() : *std::next(it));
}

void TF_RestoreDesignTextDblClick(Object* Sender) {
  // A sender that is not an Edit, or an edit that is in none of the tables, is left as it is.
  auto* edit = dynamic_cast<Edit*>(Sender);
  if (!edit) return;
  if (const tSettingEdit* s = FindSetting(edit->Name())) edit->SetText(s->Text);
}

void TF_RestoreDefaultNBHFsettingsBtnClick(Object*) {
  for (const tSettingEdit& s : kNBHFEdits) E(s.Name).SetText(s.Text);
}

// ---- The page

void AddTrainsPageControls(Form& f) {
  // Every control below goes onto the form's "Trains" tab sheet.
  TabSheet& page = f.Get<TabSheet>("Trains");

  Heading(page, "Click Train Detection", kDetectionLeft);
  // Each column starts at kFirstRow and steps down kRow per row.
  int top = kFirstRow;
  for (const tSettingEdit& s : kDetectionEdits) {
    PlaceEdit(f, page, s, kDetectionLeft, kDetectionLabel, top);
    top += kRow;
  }
  // One digit: the minutes skipped between processed minutes, 0 to 9.
  E("TNMinsOFFedit").SetMaxLength(1);
  E("TNMinsOFFedit").SetNumbersOnly(true);

  Heading(page, "Species", kSpeciesLeft);
  top = kFirstRow;
  for (const tSettingEdit& s : kNBHFEdits) {
    PlaceEdit(f, page, s, kSpeciesLeft, kSpeciesLabel, top);
    top += kRow;
  }
  // Sits on the row after the last NBHF edit, in line with the edits above it: left 646, top 40 +
  // 5 x 30 = 190.
  PlaceButton(page, "RestoreDefaultNBHFsettingsBtn", "defaults", top, 90, TF_RestoreDefaultNBHFsettingsBtnClick,
              kSpeciesLeft + kSpeciesLabel + 6)
      ->SetHint("restores the default description of a typical NBHF click");
  // A 10-pixel gap below the button row; the WUTS and boost rows start at 230.
  top += kRow + 10;
  for (const tSettingEdit& s : kSpeciesEdits) {
    PlaceEdit(f, page, s, kSpeciesLeft, kSpeciesLabel, top);
    top += kRow;
  }

  // The options column starts again at the top.
  top = kFirstRow;
  for (const auto& [name, caption] : {std::pair{"NoDOL", "No dolphins"}, {"NoNBHF", "No NBHF"}, {"NoSON", "No sonars"}}) {
    // All three boxes share display::TF_NoNBHFClick.
    PlaceBox(f, page, name, caption, top)->OnClick = display::TF_NoNBHFClick;
    top += kRow;
  }
  // These two boxes get no click handler; BlockFeedback is read through Ticked when a batch run
  // reads its settings.
  PlaceBox(f, page, "BlockFeedback", "block feedback", top);
  PlaceBox(f, page, "SkipIfVN3Exists", "skip if VN3 file exists", top + kRow);

  // After the three boxes at 40, 70 and 100, top is 130, so the two plain boxes sit at 130 and 160
  // and the buttons begin at 130 + 80 = 210.
  top += 2 * kRow + 20;
  // The 40- and 50-pixel steps that follow put the buttons at 210, 250, 300, 340 and 390; the
  // wider steps set the warnings button and the settings-file pair apart.
  PlaceButton(page, "FindTrainsInBatchBtn", "Detect click trains in VN1 files - runs TALVO-F classifier", top,
              kOptionsWidth, TF_FindTrainsInBatchBtnClick);
  PlaceButton(page, "ApplyV2errorBtn", "Generate version 2 file warnings", top + 40, kOptionsWidth,
              TF_ApplyV2errorBtnClick);
  PlaceButton(page, "SaveTrainClassifierSettingsBtn", "Save current train classifier settings to a .vnt file", top + 90,
              kOptionsWidth, TF_SaveTrainClassifierSettingsBtnClick);
  PlaceButton(page, "LoadTrainClassifierSettingsBtn", "Load saved train classifier settings from a .vnt file",
              top + 130, kOptionsWidth, TF_LoadTrainClassifierSettingsBtnClick);
  PlaceButton(page, "UpdateVN3versionBtn", "Update VN3 version", top + 180, kOptionsWidth, TF_UpdateVN3versionBtnClick);
}

// ---- The settings of a batch run

std::optional<tClassifierSettings> ReadTrainsPageSettings(std::string& refusal) {
  // Dereferences FindSetting without a test; every name in kOrder is in one of the tables.
  const auto value = [&refusal](const char* name) -> std::optional<int32_t> {
    return CheckedValue(*FindSetting(name), refusal);
  };
  // One slot per name in kOrder, nineteen in all: eleven detection, five NBHF and three species
  // edits.
  std::array<int32_t, 19> v{};
  const char* const kOrder[] = {"TNsensitivityEdit",   "GoodRateThresholdEdit",  "TDAMinLimEdit",
                                "TNMinsOFFedit",       "TdaNcycMinEdit",         "TdaSPLminEdit",
                                "TDAExcludeAboveEdit", "TDAExcludeBelowEdit",    "TDAmaxKHZEdit",
                                "TDAMinKHZEdit",       "MinDOLkHzEdit",          "TargetNBHFkHZedit",
                                "NBHFminusRangeEdit",  "NBHFplusRangeEdit",      "NBHFpkAtEdit",
                                "NBHFnCycEdit",        "UpperTrnAvAmpForWUTSedit", "WUTSclstrLimitEdit",
                                "NBHFboostEdit"};
  // Stops at the first edit that cannot serve, before anything is written to files::NBHFsettings.
  for (size_t i = 0; i < v.size(); ++i) {
    const std::optional<int32_t> x = value(kOrder[i]);
    if (!x) return std::nullopt;
    v[i] = *x;
  }
  // Bound in kOrder's order, so the two lists have to stay in step.
  const auto [sensitivity, goodRate, minLim, minsOff, ncycMin, splMin, excludeAbove, excludeBelow, maxKHZ, minKHZ,
              minDOL, target, minus, plus, pkAt, nCyc, wutsAmp, wutsClusters, boost] = v;

  // Built on a copy, so a band refused below leaves files::NBHFsettings as it was.
  files::tNBHFsettings nbhf = files::NBHFsettings;
  nbhf.NBHFtargetKHZ = target;
  nbhf.NBHFminusRange = minus;
  nbhf.NBHFplusRange = plus;
  nbhf.NBHFtargetPkAt = pkAt;
  nbhf.NBHFtargetNcyc = nCyc;
  // With the design texts 120, 18 and 15 the band runs from 84 to 150 kHz; a minus range of 70
  // would give -20 and refuse the run.
  const int32_t wideLow = target - 2 * minus, wideHigh = target + 2 * plus;
  if (wideLow < 0 || wideHigh > 255) {
    refusal = "The wide NBHF band, 'modal frequency' - 2 x 'minus range' to 'modal frequency' + 2 x 'plus range' (" +
              std::to_string(wideLow) + " to " + std::to_string(wideHigh) +
              " kHz), must lie within 0 to 255 kHz. No files were processed";
    return std::nullopt;
  }
  // Committed only after every check has passed; SetNBHFranges then derives the bands from it.
  files::NBHFsettings = nbhf;
  files::SetNBHFranges();

  tClassifierSettings s;
  s.SetSensitivity(sensitivity);
  s.GoodRateThresh = goodRate;
  s.WUTSclstrLimit = wutsClusters;
  s.NoDOLflag = Ticked("NoDOL");
  s.NoNBHFflag = Ticked("NoNBHF");
  s.NoSONflag = Ticked("NoSON");
  s.BlockFeedback = Ticked("BlockFeedback");
  // The band is widened by one at each side: 22 and 221 become 21 and 222.
  s.BandMinKHZ = minKHZ - 1;
  s.BandMaxKHZ = maxKHZ + 1;
  s.TDAExcludeAbove = excludeAbove;
  s.TDAExcludeBelow = excludeBelow;
  s.TdaNcycMin = ncycMin;
  s.TdaSPLmin = splMin;
  s.MinDOLkHz = minDOL;
  s.UpperTrnAvAmpForWUTS = wutsAmp;
  s.NBHFboost = boost;
  // One more than the minutes skipped: 0 gives 1, 9 gives 10.
  s.MinsOffStride = minsOff + 1;
  s.TDAMinLim = minLim;
  s.TNsettingsFlagByte = BuildTNsettingsFlagByte(target, s.NoDOLflag, s.NoNBHFflag, s.NoSONflag);
  // The raw texts of fourteen edits are kept as typed, next to their checked numbers.
  tSettingsTexts& t = s.Texts;
  for (const auto& [name, text] : {std::pair{"TdaNcycMinEdit", &t.TdaNcycMin},
                                   {"TdaSPLminEdit", &t.TdaSPLmin},
                                   {"MinDOLkHzEdit", &t.MinDOLkHz},
                                   {"TDAExcludeAboveEdit", &t.TDAExcludeAbove},
                                   {"TDAExcludeBelowEdit", &t.TDAExcludeBelow},
                                   {"TDAMinKHZEdit", &t.TDAMinKHZ},
                                   {"TDAmaxKHZEdit", &t.TDAmaxKHZ},
                                   {"UpperTrnAvAmpForWUTSedit", &t.UpperTrnAvAmpForWUTS},
                                   {"WUTSclstrLimitEdit", &t.WUTSclstrLimit},
                                   {"TargetNBHFkHZedit", &t.TargetNBHFkHZ},
                                   {"NBHFminusRangeEdit", &t.NBHFminusRange},
                                   {"NBHFplusRangeEdit", &t.NBHFplusRange},
                                   {"NBHFpkAtEdit", &t.NBHFpkAt},
                                   {"NBHFnCycEdit", &t.NBHFnCyc}})
    *text = E(name).Text();
  return s;
}

}  // namespace classifier
