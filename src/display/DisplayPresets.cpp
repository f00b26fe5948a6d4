/*
 * Two display presets, A and B: SavePreset copies the six band-type combos, fourteen filter edits,
 * the marked-train state, two boxes and the time unit into one preset, and RestorePreset writes
 * them back in the same order and redraws. One table of member pointers serves both directions, so
 * an edit added to it is saved and restored alike. The four label handlers bind a preset to its
 * label and letter. AddPresetLabels empties both presets and places the labels under
 * SetAllToMatchFile1Lbl, so it must run after BuildDisplayPage has made that label.
 */
#include "display/DisplayPresets.h"

#include "display/BandTypes.h"
#include "display/FilterControls.h"
#include "display/Frame.h"
#include "display/Navigation.h"
#include "display/Placer.h"
#include "display/TimeUnits.h"
#include "files/Messages.h"
#include "files/Waiting.h"

namespace display {

using namespace platform;

namespace {

struct tPresetEdit {
  // A pointer to a text field of the preset, and the name of the edit that fills it.
  std::string tDisplayParamSet::*Field;
  const char* Edit;
};

// In the order a restore sets them.
constexpr tPresetEdit kPresetEdits[] = {
    {&tDisplayParamSet::MinTrKHZ, "MinTrainKHZedit"},     {&tDisplayParamSet::MaxTrKHZ, "MaxTrainKHZedit"},
    {&tDisplayParamSet::MinPRF, "MinPRFedit"},            {&tDisplayParamSet::MaxPRF, "MaxPRFedit"},
    {&tDisplayParamSet::MinTrNcyc, "MinTrainAvNcycEdit"}, {&tDisplayParamSet::MaxTrNcyc, "MaxTrainAvNcycEdit"},
    {&tDisplayParamSet::MinTrPkAt, "MinAvPkAtEdit"},      {&tDisplayParamSet::MaxTrPkat, "MaxAvPkAtEdit"},
    {&tDisplayParamSet::MinClkKHZ, "MinKHzEdit"},         {&tDisplayParamSet::MaxClkKHZ, "MaxKHzEdit"},
    {&tDisplayParamSet::MinClkAmp, "MinAmplitudeEdit"},   {&tDisplayParamSet::MaxClkAmp, "MaxAmplitudeEdit"},
    {&tDisplayParamSet::MinClkNcyc, "MinNcycEdit"},       {&tDisplayParamSet::MaxClkNcyc, "MaxNcycEdit"},
};

void SavePreset(tDisplayParamSet& preset, const char* label, const char* caption) {
  // The preset counts as saved from here on; restoring an unsaved preset only shows a message.
  preset.Populated = true;
  // Slot 0 of ItemIndex is never used.
  for (int FN = 1; FN <= 6; ++FN) preset.ItemIndex[FN] = DisplayOptionCombos[FN]->ItemIndex();
  for (const tPresetEdit& e : kPresetEdits) preset.*e.Field = Ctl<Edit>(e.Edit).Text();
  preset.MarkState = files::Filters.MarkFilterState;
  preset.DoubtfulChk = Ctl<CheckBox>("DoubtfulBox").Checked();
  preset.UnclassedChk = Ctl<CheckBox>("UnclassedSpBox").Checked();
  preset.oldDisplayTimeUnit = DisplayTimeUnit;
  Label& l = Ctl<Label>(label);
  // "done" shows for 500 ms, then the label's own caption, passed in by the caller, comes back.
  l.SetCaption("   done     ");
  files::WaitMs(500);
  l.SetCaption(caption);
}

void RestorePreset(const tDisplayParamSet& preset, const char* letter) {
  // Ignored while a batch runs.
  if (files::BatchRunning) return;
  if (!preset.Populated) {
    // E.g. "no screen settings (A) saved yet".
    files::ShowMsg(std::string("no screen settings (") + letter + ") saved yet");
    return;
  }
  for (int FN = 1; FN <= 6; ++FN) DisplayOptionCombos[FN]->SetItemIndex(preset.ItemIndex[FN]);
  // Each file's y-axis type is applied only after all six combos hold their saved choice.
  for (int FN = 1; FN <= 6; ++FN) TF_SetFileYaxisTypeToItsComboValue(FN);
  for (const tPresetEdit& e : kPresetEdits) Ctl<Edit>(e.Edit).SetText(preset.*e.Field);
  TF_SetMarkedTrainState(preset.MarkState);
  Ctl<CheckBox>("DoubtfulBox").SetChecked(preset.DoubtfulChk);
  Ctl<CheckBox>("UnclassedSpBox").SetChecked(preset.UnclassedChk);
  DisplayTimeUnit = preset.oldDisplayTimeUnit;
  // The scales are flagged for redrawing before the frame is redrawn and the screen shown again at
  // DisplayLeft.
  files::ScalesNeedRedraw = true;
  RedrawDisplayFrame();
  ShowScreenAt(DisplayLeft, 2);
}

}  // namespace

void TF_SaveDisplayParamsALblClick(Object*) { SavePreset(DisplayParamsA, "SaveParamAlbl", "save current as A"); }
void TF_SaveDisplayParamsBLblClick(Object*) { SavePreset(DisplayParamsB, "SaveParamBlbl", "save current as B"); }
void TF_RestoreDisplayParamsALblClick(Object*) { RestorePreset(DisplayParamsA, "A"); }
void TF_RestoreDisplayParamsBLblClick(Object*) { RestorePreset(DisplayParamsB, "B"); }

void AddPresetLabels(Form& f) {
  // A new window starts with both presets empty.
  DisplayParamsA = {};
  // Both presets are unsaved again, so a restore before a save shows the message.
  DisplayParamsB = {};
  TabSheet& page = f.Get<TabSheet>("Display2");
  const Label& last = f.Get<Label>("SetAllToMatchFile1Lbl");
  // E.g. with SetAllToMatchFile1Lbl at top 300, the A row sits at 350 and the B row at 376, each
  // restore label 170 px right of its save label.
  const int left = last.Left(), top = last.Top() + 50;
  const struct {
    const char* Name;
    const char* Caption;
    NotifyEvent Handler;
    int Left, Top;
  } labels[] = {
      {"SaveParamAlbl", "save current as A", TF_SaveDisplayParamsALblClick, left, top},
      {"RestoreAlbl", "restore A", TF_RestoreDisplayParamsALblClick, left + 170, top},
      {"SaveParamBlbl", "save current as B", TF_SaveDisplayParamsBLblClick, left, top + 26},
      {"RestoreBlbl", "restore B", TF_RestoreDisplayParamsBLblClick, left + 170, top + 26},
  };
  for (const auto& l : labels) {
    Label* label = PutLabel(page, l.Name, l.Caption, l.Left, l.Top, 160);
    label->SetHint("Display choices of the six files, train and click filters and the time unit, kept until the "
                   "program closes");
    label->OnClick = l.Handler;
  }
}

}  // namespace display
