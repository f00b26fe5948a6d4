/*
 * Fills the logger set-up page from fixed presets and switches the 50 kHz exclusion band on or
 * off. kPresets holds one row per preset, indexed by tPresetId. Each preset button's handler
 * passes its row to ApplyPreset, which writes the row into the page's edits, combo box and check
 * boxes, looking each control up by name. AddPresetControls lays out the exclusion button,
 * SettingsShownLbl and the six preset buttons on a panel. SettingsShownLbl is shared between the
 * two paths: a preset writes its short name there, and the exclusion button writes "Users own".
 */
#include "sdcard/SetupPresets.h"

#include "display/State.h"
#include "sdcard/SetupPage.h"

namespace sdcard {

using namespace platform;
using display::Ctl;

namespace {

// One preset: a value for each control it sets.
struct tPreset {
  // Values are held as the text their edits take. HighPassItem is an item index of
  // HighPassFilterCombo, and Strong fills Strong1Edit to Strong4Edit in order.
  const char* SettingsName;
  int HighPassItem;
  const char* Strong[4];
  const char* BaseDeadband;
  const char* MaxSPLforAmpDropTest;
  const char* MaxSPLforBWtest;
  const char* FBWaddon;
  const char* MaxSPLforReversalLimit;
  bool FilterSonars;
  bool UseNoisyMins;
  const char* NoisyMins;
  const char* QuietMins;
  const char* NoisyLevel;
  const char* QuietLevel;
  const char* AmpStep;
  const char* AmpStepSteepness;
  bool UseReverbFilter;
  const char* ZmaxStart;
  const char* MinValueOfPmax;
  // When true, the preset writes "0" to MonthsOFFedit; when false, that edit keeps whatever it
  // held.
  bool NoSleepMonths;
  const char* Shown;
};

// These values index kPresets, so their order must match the order of its rows.
enum tPresetId { kMinimalNoise, kNormal, kSevereNoise, kRiver, kNBHFonly, kTank };

// Rows are matched to tPreset by position. In the normal row, for example, 1 is HighPassItem and
// "5" is BaseDeadband. One value out of place shifts every field after it, and nothing reports it.
constexpr tPreset kPresets[] = {
    {"Minimal noise settings", 3, {"15", "18", "22", "30"}, "4", "1", "1", "3", "1", false, true, "1", "1", "20", "8",
     "3", "2", false, "220", "8", false, "Minimal noise"},
    {"Normal settings", 1, {"17", "21", "30", "50"}, "5", "120", "0", "3", "110", false, true, "3", "4", "20", "3",
     "5", "4", true, "220", "12", true, "Normal settings"},
    {"Severe noise settings", 0, {"22", "35", "60", "90"}, "5", "120", "40", "2", "110", false, true, "3", "2", "16",
     "3", "10", "5", true, "160", "20", false, "Severe noise"},
    {"River dolphin settings", 0, {"25", "25", "30", "50"}, "5", "120", "0", "3", "110", false, true, "3", "4", "20",
     "3", "5", "4", false, "220", "25", false, "River dolphins"},
    {"NBHF only settings", 0, {"17", "21", "30", "50"}, "5", "120", "25", "3", "110", true, true, "3", "2", "20", "3",
     "5", "3", true, "160", "12", false, "NBHF only"},
    {"Test tank settings", 1, {"255", "255", "255", "255"}, "5", "1", "1", "3", "1", false, false, "3", "2", "20", "8",
     "0", "0", true, "220", "1", false, "Test tank"},
};

Edit& E(std::string_view name) { return Ctl<Edit>(name); }

// Sets the controls in the order the presets always have: each text or tick that changes runs its
// control's handler (new hints, caps, "Users own"); the label names the preset last.
void ApplyPreset(const tPreset& p) {
  E("SettingsNameEdit").SetText(p.SettingsName);
  Ctl<ComboBox>("HighPassFilterCombo").SetItemIndex(p.HighPassItem);
  // i + 1 gives the names Strong1Edit to Strong4Edit.
  for (int i = 0; i < 4; ++i) E("Strong" + std::to_string(i + 1) + "Edit").SetText(p.Strong[i]);
  E("BaseDeadbandEdit").SetText(p.BaseDeadband);
  E("MaxSPLforAmpDropTestEdit").SetText(p.MaxSPLforAmpDropTest);
  E("MaxSPLforBWtestEdit").SetText(p.MaxSPLforBWtest);
  E("FBWaddonEdit").SetText(p.FBWaddon);
  E("MaxSPLforReversalLimitEdit").SetText(p.MaxSPLforReversalLimit);
  Ctl<CheckBox>("FilterSonars").SetChecked(p.FilterSonars);
  Ctl<CheckBox>("UseNoisyMins").SetChecked(p.UseNoisyMins);
  E("NoisyMinsEdit").SetText(p.NoisyMins);
  E("QuietMinsEdit").SetText(p.QuietMins);
  E("NoisyLevelEdit").SetText(p.NoisyLevel);
  E("QuietLevelEdit").SetText(p.QuietLevel);
  E("AmpStepEdit").SetText(p.AmpStep);
  // Every preset clears the exclusion band.
  E("ExcludedMaxIPIEdit").SetText("0");
  // Max 0 and Min 255 are the same values the exclusion button writes when it removes the band.
  // The button's caption is not reset here, so if it still reads "50kHz excluded", its next click
  // writes 0 and 255 again and only flips the caption back.
  E("ExcludedMinIPIEdit").SetText("255");
  E("AmpStepSteepnessEdit").SetText(p.AmpStepSteepness);
  Ctl<CheckBox>("UseReverbFilterChk").SetChecked(p.UseReverbFilter);
  E("ZmaxStartEditFS").SetText(p.ZmaxStart);
  // Every preset starts ZminStart at 18.
  E("ZminStartEditFS").SetText("18");
  E("MinValueOfPmaxEdit").SetText(p.MinValueOfPmax);
  // No preset changes the angle edits; this only redraws the diagram from their current values.
  TF_SwitchToEditChange(display::F);
  if (p.NoSleepMonths) E("MonthsOFFedit").SetText("0");
  Ctl<Label>("SettingsShownLbl").SetCaption(p.Shown);
}

struct tPresetButton {
  const char* Name;
  const char* Caption;
  const char* Hint;
  void (*OnClick)(Object*);
};

constexpr tPresetButton kPresetButtons[] = {
    {"MinimalNoiseSettingsBtn", "minimal noise",
     "quiet deep-water sites; more sensitive to broadband clicks; results not directly comparable with other settings",
     TF_MinimalNoiseSettingsBtnClick},
    {"NormalSettingsBtn", "normal operation", "the standard general-purpose settings, with adaptation to noisy periods",
     TF_NormalSettingsBtnClick},
    {"SevereNoiseSettingsBtn", "severe noise", "shallow water with heavy wave action, sediment transport or many shrimp clicks",
     TF_SevereNoiseSettingsBtnClick},
    {"RiverSettingsBtn", "river dolphins", "rivers with moving sand (tonal noise)", TF_RiverSettingsBtnClick},
    {"NBHFonlySettingsBtn", "NBHF only",
     "sites where only NBHF species (or sonars) matter, with adaptation to noisy periods", TF_NBHFonlySettingsBtnClick},
    {"TankSettingsBtn", "tank tests", "tests with long clicks, no adaptation to noise", TF_TankSettingsBtnClick},
};

constexpr const char* kExclude = "exclude 50kHz";
constexpr const char* kExcluded = "50kHz excluded";

}  // namespace

// Rows are 28 apart; preset buttons are 30 apart. With presetsTop 10, "Set for:" sits at 13, the
// first button at 38 and the next at 68.
void AddPresetControls(Control& panel, int left, int top, int presetsLeft, int presetsTop) {
  constexpr int kRow = 28;
  auto* exclude = panel.Add<Button>("Exclude50khzBtn");
  exclude->SetBounds(left, top, 160, 26);
  exclude->SetCaption(kExclude);
  exclude->SetHint("adds or removes the 50 kHz exclusion band");
  exclude->OnClick = TF_Exclude50kHzBtnClick;
  auto* shown = panel.Add<Label>("SettingsShownLbl");
  shown->SetBounds(left, top + kRow + 3, 250, 20);
  shown->SetCaption("normal operation");
  auto* setFor = panel.Add<Label>("");
  setFor->SetBounds(presetsLeft, presetsTop + 3, 160, 20);
  setFor->SetCaption("Set for:");
  int y = presetsTop + kRow;
  for (const tPresetButton& b : kPresetButtons) {
    // A button the owner form already holds under this name is moved onto the panel rather than
    // made twice. A new one is added only when there is none or the panel has no owner form. In
    // both cases its bounds, caption, hint and OnClick are overwritten.
    Button* button = panel.OwnerForm() ? panel.OwnerForm()->Find<Button>(b.Name) : nullptr;
    if (button)
      button->Reparent(panel);
    else
      button = panel.Add<Button>(b.Name);
    button->SetBounds(presetsLeft, y, 180, 26);
    button->SetCaption(b.Caption);
    button->SetHint(b.Hint);
    button->OnClick = b.OnClick;
    y += kRow + 2;
  }
}

void TF_MinimalNoiseSettingsBtnClick(Object*) { ApplyPreset(kPresets[kMinimalNoise]); }
void TF_NormalSettingsBtnClick(Object*) { ApplyPreset(kPresets[kNormal]); }
void TF_SevereNoiseSettingsBtnClick(Object*) { ApplyPreset(kPresets[kSevereNoise]); }
void TF_RiverSettingsBtnClick(Object*) { ApplyPreset(kPresets[kRiver]); }
void TF_NBHFonlySettingsBtnClick(Object*) { ApplyPreset(kPresets[kNBHFonly]); }
void TF_TankSettingsBtnClick(Object*) { ApplyPreset(kPresets[kTank]); }

void TF_Exclude50kHzBtnClick(Object*) {
  Button& button = Ctl<Button>("Exclude50khzBtn");
  // The caption is the only record of whether the band is on. "exclude 50kHz" writes Max 88 and
  // Min 72; any other caption writes 0 and 255.
  const bool add = button.Caption() == kExclude;
  E("ExcludedMaxIPIEdit").SetText(add ? "88" : "0");
  E("ExcludedMinIPIEdit").SetText(add ? "72" : "255");
  button.SetCaption(add ? kExcluded : kExclude);
  // Written after the edits, so the label reads "Users own" whichever way the band was switched.
  Ctl<Label>("SettingsShownLbl").SetCaption("Users own");
}

}  // namespace sdcard
