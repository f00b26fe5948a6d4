/*
 * Builds the controls of the "Display2" page in four columns, each laid out by its own Placer at x
 * 10, 350, 700 and 1040. The columns hold the return button, the line width label and scale edits;
 * the six band-type combos; the amplitude group and the time-or-distance ruler choice; and the
 * option boxes. Handlers are bound as each control is made. WriteYaxisTextOnDisplay and MeanSplLbl
 * are made here only when no other builder has made them, so either order of building works for
 * them.
 */
#include "display/BandTypes.h"
#include "display/DisplayOptions.h"
#include "display/Layout.h"
#include "display/Placer.h"
#include "display/State.h"
#include "display/YScales.h"

#include <string>

namespace display {

using namespace platform;

namespace {

// One row of the scale column: the edit's name, its caption and its change handler.
struct tScaleEditSpec {
  const char* Name;
  const char* Caption;
  NotifyEvent Handler;
};

void AddScaleEdits(Placer& p) {
  const tScaleEditSpec edits[] = {
      {"CountYscaleMaxEdit", "clicks per column", TF_CountYscaleMaxEditChange},
      {"PRFYscaleMaxEdit", "clicks per second", TF_PRFYscaleMaxEditChange},
      {"ICIYscaleMaxEdit", "ICI ms", TF_ICIYscaleMaxEditChange},
      {"SPLYscaleMaxEdit", "amplitude", TF_SPLYscaleMaxEditChange},
      {"KHZYscaleMaxEdit", "kHz", TF_KHZYscaleMaxEditChange},
      {"NcycYscaleMaxEdit", "cycles", TF_NcycYscaleMaxEditChange},
  };
  // Each edit's design text is DesignYScaleMax of that edit's name, and the handler is bound only
  // after the edit holds that text.
  for (const tScaleEditSpec& e : edits) p.AddEdit(e.Name, std::to_string(DesignYScaleMax(e.Name)), e.Caption)->OnChange = e.Handler;
  F->Get<Edit>("ICIYscaleMaxEdit").SetHint("  ICI in milliseconds");
  // Beyond its change handler, the amplitude scale edit also answers clicks.
  F->Get<Edit>("SPLYscaleMaxEdit").OnClick = TF_SPLYscaleMaxEditClick;
}

void AddBandTypeBoxes(Control& page, Placer& p) {
  // Both column headings share the handler of "Set all to match first".
  p.AddLabel("Label98", "Hi res:")->OnClick = TF_SetAllToMatchFile1LblClick;
  p.AddLabel("Label63", "Low resolution:")->OnClick = TF_SetAllToMatchFile1LblClick;
  for (int n = 1; n <= 6; ++n) {
    // The combos are named File1DisplayOptionsCombo .. File6DisplayOptionsCombo, the names that
    // the display options of each file slot use.
    ComboBox* combo = p.AddComboBox("File" + std::to_string(n) + "DisplayOptionsCombo", {}, -1, 250);
    for (const tBandTypeItem& item : kBandTypeItems) combo->Items().Add(item.Caption);
    // The first band type is selected before the change handler is bound.
    combo->SetItemIndex(0);
    combo->OnChange = TF_FileDisplayOptionsComboChange;
    auto* label = page.Add<Label>("");
    label->SetCaption("File " + std::to_string(n));
    // The caption sits 8 px right of its combo and 3 px lower; e.g. a combo at left 350 and width
    // 250 puts "File n" at left 608.
    label->SetBounds(combo->Left() + combo->Width() + 8, combo->Top() + 3, 60, 20);
  }
  Label* all = p.AddLabel("SetAllToMatchFile1Lbl", "Set all to match first");
  all->OnClick = TF_SetAllToMatchFile1LblClick;
  all->SetHint("applies File 1's display type to all files, open or not");
}

struct tBoxSpec {
  const char* Name;
  const char* Caption;
  NotifyEvent Handler;
  // An empty hint by default, so boxes without one get an empty hint.
  const char* Hint = "";
};

void AddOptionBoxes(Placer& p) {
  const tBoxSpec boxes[] = {
      {"WhiteScreen", "white screen", TF_WhiteScreenClick,
       "white background for pictures: Ctrl+G puts a picture of the display on the clipboard"},
      {"BlackLines", "black lines", nullptr},
      {"ShowAnglesToVertical", "angles", nullptr},
      {"ShowTemps", "deg C", nullptr},
      {"ShowDeadband", "threshold", nullptr},
      {"ReduceTemps", "extend DegC scale", TF_ReduceTempsClick},
      {"ExtendPRFscaleChk", "extend PRF scale", TF_ReduceTempsClick},
      {"ShowSonarRisk", "sonar risk", TF_ShowSonarRiskClick},
      {"ShowSedNoise", "'continuous' noise", TF_ShowSedNoiseClick},
      {"ShowSightings", "annotations", TF_ShowSightingsClick},
      {"ShowTopLineMean", "av SPL", TF_ShowTopLineMeanClick},
      {"ShowWaveform", "waveform + spectrum", TF_ShowWaveformClick},
      {"DoNotRedrawLK1VN1filesChk", "Do not redraw VN1", TF_DoNotRedrawLK1VN1filesChkClick,
       "saves the time taken redrawing LK1 or VN1 files at minute units"},
  };
  for (const tBoxSpec& b : boxes) {
    CheckBox* box = p.AddCheckBox(b.Name, b.Caption);
    // A null handler leaves the box with no click action.
    box->OnClick = b.Handler;
    box->SetHint(b.Hint);
  }
  // Made only when another page's builder has not made it already.
  if (!F->Find<CheckBox>("WriteYaxisTextOnDisplay")) p.AddCheckBox("WriteYaxisTextOnDisplay", "param text on display");
}

void AddRulerChoice(Control& page, int left, int top) {
  const struct {
    const char* Name;
    const char* Caption;
    NotifyEvent Handler;
  } buttons[] = {{"AsTimes", "time", TF_AsTimesClick}, {"AsDistances", "as distance", TF_AsDistancesClick}};
  for (int i = 0; i < 2; ++i) {
    // The buttons sit 140 px apart in one row, starting at `left`.
    auto* rb = page.Add<RadioButton>(buttons[i].Name);
    rb->SetCaption(buttons[i].Caption);
    rb->SetBounds(left + i * 140, top, 130, 24);
    if (i == 0) rb->SetChecked(true);  // before the handlers: the design state
  }
  // Bound by name only after both exist, since each handler sets the other button.
  for (const auto& b : buttons) F->Get<RadioButton>(b.Name).OnClick = b.Handler;
}

}  // namespace

void BuildDisplayPage(Form& f) {
  TabSheet& page = f.Get<TabSheet>("Display2");
  Placer scales(page, 10, 10, 330);
  scales.AddButton("HidePPbtn", "return to display", 200)->OnClick = TF_HidePPbtnClick;
  scales.AddLabel("LineWidthLbl", "Display line width + 0")->OnClick = TF_LineWidthLblClick;
  AddScaleEdits(scales);
  // The mean is taken from 25 by design, but TargetCalibAmp stays 0 until this edit's change
  // handler runs.
  scales.AddEdit("TargetCalibAmpEdit", "25", "mean amplitude from", 70, "TargetCalibAmpLbl")->SetHint(
      "amplitudes below this value are excluded from the mean");
  F->Get<Edit>("TargetCalibAmpEdit").OnChange = TF_TargetCalibAmpEditChange;
  scales.AddEdit("MinCycForWavDisplayEdit", "3", "waveforms from cycles")->OnChange = TF_MinCycForWavDisplayEditChange;
  // Hidden at first; TF_ShowTopLineMeanClick shows it.
  if (!f.Find<Label>("MeanSplLbl")) scales.AddLabel("MeanSplLbl", "")->Hide();

  Placer types(page, 350, 10, 330);
  AddBandTypeBoxes(page, types);

  Placer amplitude(page, 700, 10, 330);
  amplitude.AddRadioGroup("AmplitudeDisplayRadioGp", "Click amplitudes as:",
                          {"extrapolated", "Pascals ", "linear ", "raw values"}, 0)
      ->OnClick = TF_AmplitudeDisplayRadioGpClick;
  // The ruler choice sits under the amplitude group, in the same column.
  AddRulerChoice(page, 700, 210);

  Placer boxes(page, 1040, 10, 300);
  AddOptionBoxes(boxes);
}

}  // namespace display
