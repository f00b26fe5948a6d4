/*
 * Builds the Settings tab and runs its handlers. AddSetupControls lays out five panels at fixed
 * design coordinates, two of them hidden until their labels are clicked, and moves two controls
 * made elsewhere, BatteryTypeLbl and MonthsOFFedit, into the first panel. Every handler afterwards
 * finds controls by name, so the names here must match those the handlers, ReadSetupControls and
 * the writer's steps use. Writing V_SETS.txt reads the page into a tSetupControls, lets
 * BuildSetupFile decide, saves the bytes through a dialog and only then applies the recorded
 * steps. Edits of settings mark the page as the user's own in SettingsShownLbl, and the battery
 * handlers share the LevelFromBatteryType flag with the switch level's change handler.
 */
#include "sdcard/SetupPage.h"

#include <algorithm>
#include <utility>

#include "display/MenuPage.h"
#include "display/Placer.h"
#include "display/Registry.h"
#include "display/State.h"
#include "files/DateSerial.h"
#include "files/LocalClock.h"
#include "files/LookupTables.h"
#include "files/Messages.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "files/Waiting.h"
#include "sdcard/AngleDiagram.h"
#include "sdcard/ClockSetFile.h"
#include "sdcard/SetupPresets.h"

namespace sdcard {

using namespace platform;
using display::Ctl;
using display::F;

namespace {

// ---- Names and texts

constexpr const char* kUsersOwn = "Users own";
// The battery type that keeps whatever switch level the edit holds. Typing a level, or leaving its
// edit, sets this caption.
constexpr const char* kUserSetVoltage = "User set switch voltage";
// The hint the four bias edits start with, before StrongChange puts the amplitude in.
constexpr const char* kStrongHintAtStart = "Shorter clicks logged above SPL shown";

Edit& E(std::string_view name) { return Ctl<Edit>(name); }
Label& L(std::string_view name) { return Ctl<Label>(name); }
// def is what the edit counts when its text is not a whole number.
int32_t Number(std::string_view edit, int32_t def) { return files::StrToIntDef(E(edit).Text(), def); }

// The settings handlers call this, so any edit by the user replaces the preset's name shown in
// SettingsShownLbl.
void MarkUsersOwn() { L("SettingsShownLbl").SetCaption(kUsersOwn); }

// ---- Layout, in design pixels of the 1576 x 846 page area; start-up scales them with the window.
// Widths leave a tenth to spare over the texts at the window's font, as a scaled font grows a
// little more than the controls do.

constexpr int kRow = 28;
// The width of every numeric setting edit, the switch edits included.
constexpr int kNumberWidth = 50;
constexpr int kCaptionGap = 24;  // from a caption above a control to the control

// The release date edits are "ReleaseAfter" or "ReleaseOn" + one of these + "Edit".
constexpr const char* kDateParts[4] = {"Yr", "Month", "Day", "Hr"};

// Rows are 24 high unless given otherwise; buttons use 26.
template <class T>
T* Put(Control& parent, std::string name, int left, int top, int width, int height = 24) {
  T* c = parent.Add<T>(std::move(name));
  c->SetBounds(left, top, width, height);
  return c;
}

// A caption beside (top = the row's) or above a control.
Label* PutLabel(Control& parent, std::string name, std::string caption, int left, int top, int width) {
  // Moved down 3 and made 20 high, the caption's text sits level with a 24-high edit of the same
  // top.
  auto* label = Put<Label>(parent, std::move(name), left, top + 3, width, 20);
  label->SetCaption(std::move(caption));
  return label;
}

Edit* PutDigits(Control& parent, std::string name, std::string text, int maxLength, int left, int top, int width) {
  auto* edit = Put<Edit>(parent, std::move(name), left, top, width);
  edit->SetText(std::move(text));
  edit->SetMaxLength(maxLength);
  // Only digits are accepted, and at most maxLength of them: the release dates take 2, the switch
  // values 3.
  edit->SetNumbersOnly(true);
  return edit;
}

CheckBox* PutCheck(Control& parent, std::string name, std::string caption, int left, int top, int width) {
  auto* box = Put<CheckBox>(parent, std::move(name), left, top, width);
  box->SetCaption(std::move(caption));
  return box;
}

Button* PutButton(Control& parent, std::string name, std::string caption, int left, int top, int width) {
  auto* button = Put<Button>(parent, std::move(name), left, top, width, 26);
  button->SetCaption(std::move(caption));
  return button;
}

// Used for controls that already exist on the window: they leave their first parent for this
// panel.
void Moved(Control& c, Control& parent, int left, int top, int width, int height) {
  c.Reparent(parent);
  c.SetBounds(left, top, width, height);
}

// A numeric setting of the page: an edit of digits with its caption, design text and handler.
struct tSettingEdit {
  const char* Name;
  const char* Caption;
  const char* Text;
  int MaxLength;
  void (*OnChange)(Object*);
  // Empty unless the setting explains its value, as the frequency, level and IPI edits do.
  const char* Hint = "";
};

// The design text is given when the edit is made and the handler is attached afterwards, so
// building runs no handler.
void AddSettingEdits(display::Placer& p, std::initializer_list<tSettingEdit> edits) {
  for (const tSettingEdit& s : edits) {
    Edit* e = p.AddEdit(s.Name, s.Text, s.Caption, kNumberWidth);
    e->SetMaxLength(s.MaxLength);
    e->SetNumbersOnly(true);
    e->SetHint(s.Hint);
    e->OnChange = s.OnChange;
  }
}

// A drop-down list that also takes typed text, under its caption. Its design text is set before its
// items, so that it shows a text with no item chosen (the page starts that way).
ComboBox* AddCombo(display::Placer& p, const char* name, const char* caption, const auto& items, const char* text,
                   int itemIndex, NotifyEvent onChange, int width) {
  p.AddLabel("", caption);
  ComboBox* combo = p.AddComboBox(name, {}, -1, width);
  combo->SetStyle(ComboBox::Style::DropDown);
  combo->SetText(text);
  for (const char* item : items) combo->Items().Add(item);
  // An index of -1 leaves the design text showing with no item chosen. BuildSetupFile then takes
  // its fallback item for that list.
  if (itemIndex >= 0) combo->SetItemIndex(itemIndex);
  // The handler is set last, so setting the text and item above cannot run it.
  combo->OnChange = std::move(onChange);
  return combo;
}

void BuildAnyVornPanel(TabSheet& page) {
  auto* panel = Put<Panel>(page, "AnyFSettingsPanel", 8, 8, 440, 352);
  Label* heading = PutLabel(*panel, "", "Settings for any Vorn:", 8, 4, 240);
  // A copy of the label's font with Bold set, put back on the same label.
  Font bold = heading->GetFont();
  bold.Bold = true;
  heading->SetFont(bold);
  // The settings name becomes the title line of V_SETS.txt, at most 150 characters.
  Edit* name = Put<Edit>(*panel, "SettingsNameEdit", 8, 34, 420);
  name->SetText("general purpose settings");
  name->SetMaxLength(150);
  ComboBox* logging = Put<ComboBox>(*panel, "MinsOnOffFcombo", 8, 62, 160);
  logging->SetText("continuous");  // before the items: no item chosen
  // With no item chosen, Rest writes continuous logging, the same as item 0.
  for (const char* item : kMinsOnOffItems) logging->Items().Add(item);

  const int dates = 90;
  PutLabel(*panel, "", "Delay Start to  year 20", 8, dates, 190);
  // The start date edits feed the file's delay_start lines. One-digit texts such as "1" are padded
  // to "01" when the file is written.
  PutDigits(*panel, "StartOnYearEdit", "01", 2, 200, dates, 36);
  PutLabel(*panel, "", "month", 242, dates, 56);
  PutDigits(*panel, "StartOnMonthEdit", "1", 2, 300, dates, 36);
  PutLabel(*panel, "", "day", 342, dates, 34);
  PutDigits(*panel, "StartOnDayEdit", "1", 2, 378, dates, 36);

  PutCheck(*panel, "FilterSonars", "Filter out boat sonars", 8, dates + kRow, 420);
  // Ticked at start, so the threshold step line is written unless the user clears the box.
  PutCheck(*panel, "UseNoisyMins", "Use automatic amplitude threshold control", 8, dates + 2 * kRow, 420)
      ->SetChecked(true);
  const int battery = dates + 3 * kRow;
  Label& type = Ctl<Label>("BatteryTypeLbl");
  Moved(type, *panel, 8, battery + 3, 250, 20);
  // Each click moves the caption to the next battery type and may set the switch level.
  type.OnClick = TF_BatteryTypeLblClick;
  PutCheck(*panel, "BatteriesInDask", "in Dask", 270, battery, 110)->OnClick = TF_BatteriesInDaskClick;
  PutCheck(*panel, "AcousticReleaseInUse", "Acoustic release in use", 8, battery + kRow, 420);

  const int months = battery + 2 * kRow;
  PutLabel(*panel, "", "Off in months listed", 8, months, 170);
  // A change here marks the page as the user's own through the Min nCyc handler.
  Edit& monthsOff = Ctl<Edit>("MonthsOFFedit");
  Moved(monthsOff, *panel, 182, months, 200, 24);
  monthsOff.SetMaxLength(28);
  monthsOff.SetHint("months as 10,11,12,1,2");
  monthsOff.OnChange = TF_MinNcycFeditChange;

  PutLabel(*panel, "ShowAdvancedSettingsLbl", "Click to show advanced settings", 8, months + kRow, 340)->OnClick =
      TF_ShowAdvancedSettingsLblClick;
  PutLabel(*panel, "ShowAcousticReleaseSettingsLbl", "Click to show acoustic release settings", 8, months + 2 * kRow,
           340)
      ->OnClick = TF_ShowAcousticReleaseSettingsLblClick;
  PutButton(*panel, "WriteV_SETSFileBtn", "Create an   V_SETS.txt   file", 8, months + 3 * kRow + 4, 260)->OnClick =
      TF_WriteV_SETSFileBtnClick;
}

void BuildAnglePanel(TabSheet& page) {
  auto* panel = Put<Panel>(page, "AnglePanel", 8, 368, 440, 180);
  const struct {
    const char* Caption;
    const char* Edit;
    const char* Text;
    const char* Hint;
    const char* UpDown;
    int Position;
    int Max;
    void (*OnClick)(Object*);
    const char* AngleLabel;
    const char* Degrees;
  } rows[] = {
      {"Switch on at Gsensor value", "SwitchFromEdit", "0", "tilt value at which the logger switches ON", "UpDown1", 0,
       215, TF_UpDown1Click, "FromAngleLbl", "0deg"},
      {"Switch off at Gsensor value", "SwitchToEdit", "255",
       "tilt value at which it switches OFF; 255 keeps it on at all angles", "UpDown2", 255, 255, TF_UpDown2Click,
       "ToAngleLbl", "180deg"},
  };
  int y = 8;
  // Both rows share one layout, 64 px apart: the caption, the edit 24 below it, the up-down just
  // right of the edit and the degree label after that.
  for (const auto& r : rows) {
    PutLabel(*panel, "", r.Caption, 8, y, 232);
    Edit* edit = PutDigits(*panel, r.Edit, r.Text, 3, 8, y + kCaptionGap, kNumberWidth);
    edit->SetHint(r.Hint);
    // Both switch edits redraw the diagram through one handler.
    edit->OnChange = TF_SwitchToEditChange;
    auto* upDown = Put<UpDown>(*panel, r.UpDown, 60, y + kCaptionGap, 18);
    // The switch-on up-down ends at 215 and the switch-off one at 255; each click steps 5.
    upDown->SetRange(0, r.Max);
    upDown->SetIncrement(5);
    upDown->SetPosition(r.Position);
    upDown->OnClick = r.OnClick;
    PutLabel(*panel, r.AngleLabel, r.Degrees, 86, y + kCaptionGap, 100);
    y += 64;
  }
  auto* box = Put<Image>(*panel, "AnglePaintBox", 250, 8, 168, 162);
  // The picture takes the panel's colour, so the diagram is drawn on a matching ground.
  box->Picture().SetSize(168, 162, panel->GetColor());
}

void BuildClockPanel(TabSheet& page) {
  auto* panel = Put<Panel>(page, "Panel2", 456, 506, 440, 270);
  const char* const steps[] = {"Set a time a few minutes ahead,", "put the file on an SD card,",
                               "put the card into the YEB and hold the button",
                               "down after fast green flashes have started,",
                               "release the button exactly at the time shown,", "and delete the text file later."};
  // Six instruction lines, 22 px apart, above the date edits.
  int y = 4;
  for (const char* line : steps) {
    PutLabel(*panel, "", line, 8, y, 420);
    y += 22;
  }
  y += 6;
  const struct {
    const char* Name;
    const char* Caption;
    const char* Text;
    int MaxLength;
    int Width;
  } edits[] = {{"FyearEditFS", "yyyy", "2022", 4, 62}, {"FmonthEditFS", "MM", "1", 3, 50},
               {"FdayEditFS", "dd", "1", 3, 50},       {"FhourEditFS", "hh", "12", 3, 50},
               {"FminEditFS", "mm", "00", 3, 50}};
  int x = 8;
  // Each caption stands 24 px above its edit; the year edit is wider to hold four digits.
  for (const auto& e : edits) {
    PutLabel(*panel, "", e.Caption, x, y - 3, e.Width);
    PutDigits(*panel, e.Name, e.Text, e.MaxLength, x, y + kCaptionGap, e.Width);
    x += e.Width + 10;
  }
  y += kCaptionGap + 34;
  PutButton(*panel, "SetNowBtn", "Show now + 2mins", 8, y, 190)->OnClick = TF_SetNowBtnClick;
  PutButton(*panel, "CreateClockSetSDBtn", "Create V-TIME.txt file on SD card", 8, y + 32, 320)->OnClick =
      TF_CreateClockSetSDBtnClick;
}

void BuildReleasePanel(TabSheet& page) {
  auto* panel = Put<Panel>(page, "AcousticReleasePanel", 910, 506, 400, 176);
  // Hidden until its label on the first panel is clicked.
  panel->Hide();
  const char* const captions[] = {"year 20", "month", "day", "hour"};
  // A year of 99 keeps the release from acting before 2099.
  const char* const texts[] = {"99", "1", "1", "1"};
  const std::pair<const char*, const char*> groups[] = {{"ReleaseAfter", "Do not release before:"},
                                                        {"ReleaseOn", "Force release on:"}};
  int y = 4;
  for (const auto& [group, heading] : groups) {
    PutLabel(*panel, "", heading, 8, y, 300);
    for (size_t i = 0; i < 4; ++i) {
      const int x = 8 + static_cast<int>(i) * 76;
      PutLabel(*panel, "", captions[i], x, y + kCaptionGap - 3, 70);
      // The names come out as, say, "ReleaseAfterYrEdit" and "ReleaseOnHrEdit", the ones
      // ReadSetupControls reads with the same kDateParts.
      PutDigits(*panel, std::string(group) + kDateParts[i] + "Edit", texts[i], 2, x, y + 2 * kCaptionGap, 44);
    }
    // Each group takes a heading, captions and edits: 3 × 24 + 12 = 84 px.
    y += 3 * kCaptionGap + 12;
  }
}

void BuildAdvancedPanel(TabSheet& page) {
  auto* panel = Put<Panel>(page, "SetUpPanelFS", 456, 8, 1100, 490);
  // Hidden until "Click to show advanced settings" is clicked.
  panel->Hide();

  display::Placer detection(*panel, 8, 4, 262, kRow);
  detection.SetLabelWidth(200);
  // Starts with the text "40kHz" but no item, so a file written before a choice takes the fallback
  // item 2, also 40 kHz, and shows the filter message.
  AddCombo(detection, "HighPassFilterCombo", "High pass filter", kHighPassItems, "40kHz", -1,
           TF_HighPassFilterComboChange, 130);
  // Item 9, "16k, 1 block", is chosen at start: the same setting the file falls back to.
  AddCombo(detection, "ClickLimitComboF", "MINUTE LIMIT", kClickLimitItems, "16k, 1 block", 9,
           TF_ClickLimitComboFChange, 170);
  // The hints of the two period edits, 222 and 18 kHz, are 4000 / 18 and 4000 / 220, as
  // FrequencyHint gives.
  AddSettingEdits(detection,
                  {{"BaseDeadbandEdit", "Base deadband", "7", 3, TF_BaseDeadbandEditChange},
                   {"ZminStartEditFS", "fMax kHz start", "18", 3, TF_ZminStartEditFSChange,
                    "Maximum freq logged = 222kHz"},
                   {"ZmaxStartEditFS", "fMin kHz start", "220", 3, TF_ZmaxStartEditFSChange,
                    "Minimum freq logged = 18kHz"},
                   {"MinNcycFedit", "Min nCyc", "5", 3, TF_MinNcycFeditChange},
                   {"MaxSPLforReversalLimitEdit", "MaxSPL for reversal test", "20", 3,
                    TF_MaxSPLforReversalLimitEditChange},
                   {"FBWaddonEdit", "BW tolerance", "3", 3, TF_FBWaddonEditChange},
                   {"MinValueOfPmaxEdit", "Min Pmax", "12", 3, TF_ZminStartEditFSChange},
                   {"Strong1Edit", "Max 1 Bias", "20", 3, TF_Strong1EditChange, kStrongHintAtStart},
                   {"Strong2Edit", "Max 2 Bias", "30", 3, TF_Strong2EditChange, kStrongHintAtStart},
                   {"Strong3Edit", "Max 3 Bias", "40", 3, TF_Strong3EditChange, kStrongHintAtStart},
                   {"Strong4Edit", "Max 4 Bias", "50", 3, TF_Strong4EditChange, kStrongHintAtStart},
                   {"SonarLongNcycEdit", "Sonar trigger Ncyc:", "14", 3, TF_SonarLongNcycEditChange},
                   {"MaxSPLforAmpDropTestEdit", "Use ADF filter below", "35", 3, TF_MaxSPLforAmpDropTestEditChange}});

  constexpr int x2 = 284;
  // The check box has no caption. The label beside it carries the text, and clicking the label
  // marks the page as the user's own.
  PutCheck(*panel, "ThermalGainControl", "", x2, 4, 30)->SetChecked(true);
  PutLabel(*panel, "Label200", "Thermal adjustment ", x2 + 32, 4, 190)->OnClick = TF_Label200Click;
  display::Placer wav(*panel, x2, 4 + kRow, 330, kRow);
  wav.SetLabelWidth(280);
  AddSettingEdits(wav, {{"BatterySwitchLevelEdit", "Battery switch @ 100mV units", "48", 3,
                         TF_BatterySwitchLevelEditChange}});
  // Leaving the edit sets the battery type to the user's voltage whether or not the level changed.
  E("BatterySwitchLevelEdit").OnExit = TF_BatterySwitchLevelEditExit;
  // Starts at "1536" with no item chosen. Until one is chosen, the file takes item 2, "192", and
  // sets the combo to it.
  AddCombo(wav, "WavsPerMinCombo", "WavRecs MinuteLimit", kWavsPerMinItems, "1536", -1, TF_WavsPerMinComboChange, 110);
  AddSettingEdits(wav, {{"SDcardWavUsageEdit", "fMax GB * 4 used for wav records", "4", 2,
                         TF_SDcardWavUsageEditChange, "maximum value is 63"}});
  wav.AddCheckBox("SaveRawDataOnAllClicks", "Wav record all clx")->OnClick = TF_SaveRawDataOnAllClicksClick;
  // The wav train SNR, the wav min step and the count of clicks in a train are cut to 15 as they
  // are typed.
  AddSettingEdits(wav, {{"WavMaxNloggedClksPerSeqClk", "Wav train SNR", "15", 3, TF_WavMaxNloggedClksPerSeqClkChange},
                        {"WavPkAddOnEditFS", "Wav min step", "7", 3, TF_WavPkAddOnEditFSChange},
                        {"WavMinAmpEditFS", "Wav min amp", "10", 3, TF_WavMinAmpEditFSChange},
                        {"WavMinICIEditFS", "ClkPkMinICI 160us units", "62", 3, TF_WavMinICIEditFSChange},
                        {"WavMaxICIEditFS", "ClkPkMaxICI 5.12ms units", "65", 3, TF_WavMaxICIEditFSChange},
                        {"WavOKSeqNedit", "N in train", "3", 3, TF_WavOKSeqNeditChange},
                        {"LimitOnNinOneSeqEdit", "fMax n of clicks in a train", "15", 2,
                         TF_LimitOnNinOneSeqEditChange}});
  // For loggers of a later kind; nothing reads them.
  for (const auto& [name, caption] : {std::pair{"SetAsMasterChk", "Set as master"}, std::pair{"SyncYEBsChk", "Sync YEBs"}}) {
    CheckBox* box = wav.AddCheckBox(name, caption);
    box->SetHint("Not yet available");
    box->SetEnabled(false);
    box->Hide();
  }

  // The third column, 628 px in, holds noise control and filters, with the presets ten rows down.
  constexpr int x3 = 628;
  display::Placer noise(*panel, x3, 4, 270, kRow);
  noise.SetLabelWidth(212);
  // The hints at start, 5120 and 768, are the design levels times 256, as the level handlers
  // compute.
  AddSettingEdits(noise, {{"NoisyLevelEdit", "Noisy level /256", "20", 3, TF_NoisyLevelEditChange,
                           "Sensitivity will be reduced when clicks per minute exceed 5120 for more than NoisyMins "
                           "(above)"},
                          {"QuietLevelEdit", "Quiet level /256", "3", 3, TF_QuietLevelEditChange,
                           "Sensitivity will be restored when clicks per minute is below 768 for more than QuietMins "
                           "(above)"},
                          {"NoisyMinsEdit", "Noisy minutes", "3", 3, TF_NoisyMinsEditChange},
                          {"QuietMinsEdit", "Quiet minutes", "2", 3, TF_QuietMinsEditChange},
                          {"AmpStepEdit", "Threshold amplitude step", "5", 3, TF_AmpStepEditChange},
                          {"AmpStepSteepnessEdit", "Amp step steepness", "6", 3, TF_AmpStepSteepnessEditChange},
                          {"MaxSPLforBWtestEdit", "Use BW filter below", "25", 3, TF_MaxSPLforBWtestEditChange}});
  noise.AddCheckBox("UseReverbFilterChk", "use reverb filter")->OnClick = TF_UseReverbFilterChkClick;
  AddSettingEdits(noise,
                  {{"ExcludedMinIPIEdit", "Excluded min IPI", "255", 3, TF_ExcludedMinIPIEditChange, " to 15kHz"},
                   {"ExcludedMaxIPIEdit", "Excluded max IPI", "0", 3, TF_ExcludedMaxIPIEditChange, " from 200kHz"}});
  // A double click fills the edit with a preset value: 255 for the minimum IPI, 1 for the maximum.
  E("ExcludedMinIPIEdit").OnDblClick = TF_ExcludedMinIPIEditDblClick;
  E("ExcludedMaxIPIEdit").OnDblClick = TF_ExcludedMaxIPIEditDblClick;
  AddPresetControls(*panel, x3, 4 + 10 * kRow, x3 + 280, 4);
}

// Start-up empties the sleep months that the normal preset set, and only this change of the
// program's own leaves the preset's name in SettingsShownLbl.
void ClearSleepMonthsAtStartUp() {
  Edit& months = E("MonthsOFFedit");
  // The handler is taken off while the text is emptied and put back afterwards, so this change
  // does not mark the page as the user's own.
  NotifyEvent handler = std::exchange(months.OnChange, {});
  months.SetText("");
  months.OnChange = std::move(handler);
}

}  // namespace

// BuildAnyVornPanel moves BatteryTypeLbl and MonthsOFFedit, so both must already be on the window
// when this runs.
void AddSetupControls(Form& f) {
  TabSheet& page = f.Get<TabSheet>("Settings");
  BuildAnyVornPanel(page);
  BuildAnglePanel(page);
  BuildClockPanel(page);
  BuildReleasePanel(page);
  BuildAdvancedPanel(page);
  auto* save = f.Add<SaveDialog>("SettingsSaveDialog");
  // The filter has two entries: FilterIndex 1 selects V_SETS.txt and 2 selects V_TIME.txt, as the
  // two save handlers set.
  save->Filter = "V_SETS.txt|V_SETS.txt|V_TIME.txt|V_TIME.txt";
}

void RegisterSetupPage() {
  display::AddControls(display::ControlSet::SdCard, AddSetupControls);
  // The default-edit step of MonthsOFFedit empties the sleep months at start-up without marking
  // the page.
  display::DefaultEditSteps().Set("MonthsOFFedit", ClearSleepMonthsAtStartUp);
}

// ---- The settings file

tSetupControls ReadSetupControls(const Form& f) {
  // Every control is read with Get. Only the peak detection mode, on the DevF form, is looked up
  // with Find and may be absent.
  const auto text = [&](const std::string& name) { return f.Get<Edit>(name).Text(); };
  const auto ticked = [&](const char* name) { return f.Get<CheckBox>(name).Checked(); };
  const auto item = [&](const char* name) { return f.Get<ComboBox>(name).ItemIndex(); };
  tSetupControls c;
  // Member pointers pair each edit name with its text field in tSetupControls, so one loop reads
  // them all.
  const std::pair<const char*, std::string tSetupControls::*> texts[] = {
      {"SettingsNameEdit", &tSetupControls::SettingsName},
      {"BaseDeadbandEdit", &tSetupControls::BaseDeadband},
      {"ZminStartEditFS", &tSetupControls::ZminStart},
      {"ZmaxStartEditFS", &tSetupControls::ZmaxStart},
      {"MinNcycFedit", &tSetupControls::MinNcyc},
      {"MaxSPLforReversalLimitEdit", &tSetupControls::MaxSPLforReversal},
      {"FBWaddonEdit", &tSetupControls::FBWaddon},
      {"MinValueOfPmaxEdit", &tSetupControls::MinValueOfPmax},
      {"SonarLongNcycEdit", &tSetupControls::SonarLongNcyc},
      {"MaxSPLforAmpDropTestEdit", &tSetupControls::MaxSPLforAmpDropTest},
      {"BatterySwitchLevelEdit", &tSetupControls::BatterySwitchLevel},
      {"SDcardWavUsageEdit", &tSetupControls::SDcardWavUsage},
      {"WavMaxNloggedClksPerSeqClk", &tSetupControls::WavSnr},
      {"WavPkAddOnEditFS", &tSetupControls::WavPkAddOn},
      {"WavMinAmpEditFS", &tSetupControls::WavMinAmp},
      {"WavMinICIEditFS", &tSetupControls::WavMinICI},
      {"WavMaxICIEditFS", &tSetupControls::WavMaxICI},
      {"WavOKSeqNedit", &tSetupControls::WavOKSeqN},
      {"LimitOnNinOneSeqEdit", &tSetupControls::LimitOnNinOneSeq},
      {"NoisyLevelEdit", &tSetupControls::NoisyLevel},
      {"QuietLevelEdit", &tSetupControls::QuietLevel},
      {"NoisyMinsEdit", &tSetupControls::NoisyMins},
      {"QuietMinsEdit", &tSetupControls::QuietMins},
      {"SwitchFromEdit", &tSetupControls::SwitchFrom},
      {"SwitchToEdit", &tSetupControls::SwitchTo},
      {"AmpStepEdit", &tSetupControls::AmpStep},
      {"AmpStepSteepnessEdit", &tSetupControls::AmpStepSteepness},
      {"MaxSPLforBWtestEdit", &tSetupControls::MaxSPLforBWtest},
      {"ExcludedMinIPIEdit", &tSetupControls::ExcludedMinIPI},
      {"ExcludedMaxIPIEdit", &tSetupControls::ExcludedMaxIPI},
      {"MonthsOFFedit", &tSetupControls::MonthsOFF},
  };
  for (const auto& [name, field] : texts) c.*field = text(name);
  for (int i = 0; i < 4; ++i) {
    const Edit& strong = f.Get<Edit>("Strong" + std::to_string(i + 1) + "Edit");
    c.Strong[static_cast<size_t>(i)] = strong.Text();
    // The hint is read as well, because Detection writes it as the comment of a bias line.
    c.StrongHint[static_cast<size_t>(i)] = strong.Hint();
  }
  for (size_t i = 0; i < 4; ++i) {
    // The index order (year, month, day, hour) matches kDateParts and the arrays of
    // tSetupControls.
    c.ReleaseAfter[i] = text(std::string("ReleaseAfter") + kDateParts[i] + "Edit");
    c.ReleaseOn[i] = text(std::string("ReleaseOn") + kDateParts[i] + "Edit");
  }
  c.StartOn = {text("StartOnYearEdit"), text("StartOnMonthEdit"), text("StartOnDayEdit")};
  c.HighPassItem = item("HighPassFilterCombo");
  c.ClickLimitItem = item("ClickLimitComboF");
  c.WavsPerMinItem = item("WavsPerMinCombo");
  // An item of -1, meaning none chosen, is passed on as it is; BuildSetupFile decides the
  // fallbacks.
  c.MinsOnOffItem = item("MinsOnOffFcombo");
  c.FilterSonars = ticked("FilterSonars");
  c.ThermalGainControl = ticked("ThermalGainControl");
  c.SaveRawDataOnAllClicks = ticked("SaveRawDataOnAllClicks");
  c.AcousticReleaseInUse = ticked("AcousticReleaseInUse");
  c.UseNoisyMins = ticked("UseNoisyMins");
  c.UseReverbFilter = ticked("UseReverbFilterChk");
  if (const Form* dev = app().FindForm("DevF"))
    if (const auto* mode = dev->Find<Edit>("PeakDetectionModeEdit")) c.PeakDetectionMode = mode->Text();
  return c;
}

namespace {

// How a refusal names its field: the caption the user sees beside it.
std::string FieldCaption(const std::string& control) {
  const std::pair<const char*, const char*> captions[] = {
      {"ZminStartEditFS", "fMax kHz start"},
      {"ZmaxStartEditFS", "fMin kHz start"},
      {"MinNcycFedit", "Min nCyc"},
      {"PeakDetectionModeEdit", "Peak detection mode (DevF)"},
      {"SonarLongNcycEdit", "Sonar trigger Ncyc:"},
      {"WavMaxNloggedClksPerSeqClk", "Wav train SNR"},
      {"SDcardWavUsageEdit", "fMax GB * 4 used for wav records"},
      {"WavMinICIEditFS", "ClkPkMinICI 160us units"},
      {"WavMaxICIEditFS", "ClkPkMaxICI 5.12ms units"},
      {"SwitchFromEdit", "Switch on at Gsensor value"},
      {"SwitchToEdit", "Switch off at Gsensor value"},
  };
  for (const auto& [name, caption] : captions)
    if (control == name) return caption;
  // A control without a caption here is named by its control name.
  return control;
}

// Applied only once the file is saved, in the order recorded, so messages and edit changes follow
// the lines of the file.
void ApplySteps(const std::vector<tSetupStep>& steps) {
  for (const tSetupStep& s : steps) {
    switch (s.What) {
      case tSetupStep::Kind::Message: files::ShowMsg(s.Text); break;
      case tSetupStep::Kind::SetItem: Ctl<ComboBox>(s.Control).SetItemIndex(s.Item); break;
      case tSetupStep::Kind::SetText: E(s.Control).SetText(s.Text); break;
    }
  }
}

}  // namespace

void TF_WriteV_SETSFileBtnClick(Object* Sender) {
  // The big label is emptied, and the angle labels and diagram are redrawn from the switch edits,
  // before the file is built.
  L("BigLbl").SetCaption("");
  TF_SwitchToEditChange(Sender);
  WriteDualFormatVORNsetupFile(Sender);
}

void WriteDualFormatVORNsetupFile(Object*) {
  // The title's date is the local minute now.
  const tSetupFile file = BuildSetupFile(ReadSetupControls(*F), files::MinuteToDateText(files::LocalNowMinute()));
  if (file.Refused()) {
    // A field refusal reads, for example: "Min nCyc ('70') must be from 0 to 63. No file created".
    files::ShowMsg(!file.RefusalMessage.empty() ? file.RefusalMessage
                                                 : FieldCaption(file.RefusedControl) + " ('" + file.RefusedText +
                                                       "') " + file.Problem + ". No file created");
    return;
  }
  auto& dialog = Ctl<SaveDialog>("SettingsSaveDialog");
  dialog.Title = "Save Vorn settings to SD card as an V_SETS.txt file";
  dialog.FilterIndex = 1;
  dialog.FileName = "V_SETS.txt";
  // Cancelling the dialog writes nothing and applies no step.
  if (!dialog.Execute()) return;
  try {
    WriteWholeFile(dialog.FileName, file.Bytes);
  } catch (const FileError& e) {
    // On a write error the steps are not applied, so the page keeps its texts.
    files::ShowMsg(std::string("V_SETS.txt not opened: ") + e.what());
    return;
  }
  ApplySteps(file.Steps);
  files::ShowTimedMessage(2000, "V_SETS.txt file created");
  if (!Ctl<PageControl>("pp").Visible()) display::TF_MenuBtnClick(F);
}

// ---- Handlers that mark the page as the user's own

void TF_BaseDeadbandEditChange(Object*) { MarkUsersOwn(); }
void TF_AmpStepEditChange(Object*) { MarkUsersOwn(); }
void TF_AmpStepSteepnessEditChange(Object*) { MarkUsersOwn(); }
void TF_NoisyMinsEditChange(Object*) { MarkUsersOwn(); }
void TF_QuietMinsEditChange(Object*) { MarkUsersOwn(); }
void TF_SonarLongNcycEditChange(Object*) { MarkUsersOwn(); }
void TF_FBWaddonEditChange(Object*) { MarkUsersOwn(); }
void TF_WavMaxICIEditFSChange(Object*) { MarkUsersOwn(); }
void TF_WavMinAmpEditFSChange(Object*) { MarkUsersOwn(); }
void TF_WavMinICIEditFSChange(Object*) { MarkUsersOwn(); }
void TF_WavOKSeqNeditChange(Object*) { MarkUsersOwn(); }
void TF_SDcardWavUsageEditChange(Object*) { MarkUsersOwn(); }
void TF_MaxSPLforAmpDropTestEditChange(Object*) { MarkUsersOwn(); }
void TF_MaxSPLforBWtestEditChange(Object*) { MarkUsersOwn(); }
void TF_MaxSPLforReversalLimitEditChange(Object*) { MarkUsersOwn(); }
void TF_MinNcycFeditChange(Object*) { MarkUsersOwn(); }
void TF_HighPassFilterComboChange(Object*) { MarkUsersOwn(); }
void TF_ClickLimitComboFChange(Object*) { MarkUsersOwn(); }
void TF_WavsPerMinComboChange(Object*) { MarkUsersOwn(); }
void TF_SaveRawDataOnAllClicksClick(Object*) { MarkUsersOwn(); }
void TF_UseReverbFilterChkClick(Object*) { MarkUsersOwn(); }
void TF_Label200Click(Object*) { MarkUsersOwn(); }

// ---- Caps and hints

namespace {

// The edit is cut to "15" only for a number above 15; the page is marked as the user's own either
// way.
void CapAt15(Edit& e, int32_t number) {
  if (number > 15) e.SetText("15");
  MarkUsersOwn();
}

void StrongChange(Edit& e) {
  int32_t code = files::StrToInt(e.Text());
  // Codes of 256 and more are written back as 255, and the clamp keeps negative codes from
  // indexing before the table.
  if (code >= 256) {
    e.SetText("255");
    code = 255;
  }
  // The hint names the amplitude of the code; the table ends at 255.
  e.SetHint("Shorter clicks logged above SPL " + std::to_string(files::AmpCodeTable[std::clamp(code, 0, 255)]));
  MarkUsersOwn();
}

void FrequencyHint(const char* edit, const char* words) {
  Edit& e = E(edit);
  // A text that is no number, or a period of 0 or less, leaves the hint unchanged and does not
  // mark the page.
  const int32_t period = files::StrToIntDef(e.Text(), 0);
  if (period <= 0) return;
  // A period of 18 gives "Maximum freq logged = 222kHz".
  e.SetHint(words + std::to_string(4000 / period) + "kHz");
  MarkUsersOwn();
}

}  // namespace

void TF_LimitOnNinOneSeqEditChange(Object*) {
  Edit& e = E("LimitOnNinOneSeqEdit");
  // Here the text is read with StrToInt rather than with a default of 15 as in the two handlers
  // below.
  CapAt15(e, files::StrToInt(e.Text()));
}

void TF_WavMaxNloggedClksPerSeqClkChange(Object*) {
  Edit& e = E("WavMaxNloggedClksPerSeqClk");
  // A text that is no number counts 15, which is not above the cap, so the text stays.
  CapAt15(e, files::StrToIntDef(e.Text(), 15));
}

void TF_WavPkAddOnEditFSChange(Object*) {
  Edit& e = E("WavPkAddOnEditFS");
  CapAt15(e, files::StrToIntDef(e.Text(), 15));
}

void TF_Strong1EditChange(Object*) { StrongChange(E("Strong1Edit")); }
void TF_Strong2EditChange(Object*) { StrongChange(E("Strong2Edit")); }
void TF_Strong3EditChange(Object*) { StrongChange(E("Strong3Edit")); }
void TF_Strong4EditChange(Object*) { StrongChange(E("Strong4Edit")); }

void TF_ZminStartEditFSChange(Object*) { FrequencyHint("ZminStartEditFS", "Maximum freq logged = "); }
void TF_ZmaxStartEditFSChange(Object*) { FrequencyHint("ZmaxStartEditFS", "Minimum freq logged = "); }

void TF_NoisyLevelEditChange(Object*) {
  E("NoisyLevelEdit")
      .SetHint("Sensitivity will be reduced when clicks per minute exceed " +
               std::to_string(int64_t{Number("NoisyLevelEdit", 20)} * 256) + " for more than NoisyMins (above)");
  MarkUsersOwn();
}

void TF_QuietLevelEditChange(Object*) {
  E("QuietLevelEdit")
      .SetHint("Sensitivity will be restored when clicks per minute is below " +
               std::to_string(int64_t{Number("QuietLevelEdit", 12)} * 256) + " for more than QuietMins (above)");
  MarkUsersOwn();
}

void TF_ExcludedMinIPIEditChange(Object*) {
  // A period of 0 stands for the whole band up, as a text that is no number does.
  E("ExcludedMinIPIEdit").SetHint(" to " + std::to_string(4000 / std::max(1, Number("ExcludedMinIPIEdit", 1))) + "kHz");
  MarkUsersOwn();
}

void TF_ExcludedMaxIPIEditChange(Object*) {
  E("ExcludedMaxIPIEdit")
      .SetHint(" from " + std::to_string(4000 / std::max(20, Number("ExcludedMaxIPIEdit", 2500))) + "kHz");
}

void TF_ExcludedMinIPIEditDblClick(Object*) { E("ExcludedMinIPIEdit").SetText("255"); }

void TF_ExcludedMaxIPIEditDblClick(Object*) {
  E("ExcludedMaxIPIEdit").SetText("1");
  MarkUsersOwn();
}

// ---- Battery type and switch level

namespace {

// The switch level, in 100-mV units, that each battery type sets: by a click on the type label
// and by a click on "in Dask", each without and with the box ticked. The type "User set switch
// voltage" keeps the level.
struct tBatteryType {
  const char* Caption;
  const char* Next;
  // Index 0 is used without "in Dask" ticked and 1 with it. A nullptr leaves the level as it is.
  const char* ByLabel[2];
  const char* ByBox[2];
};
// Each Next is the Caption of another row, so label clicks cycle NiMH, alkaline, lithium, user set
// and back to NiMH. Only the lithium levels differ between the label and the box: with the box
// ticked, the label gives 100 but a box click gives 140.
constexpr tBatteryType kBatteryTypes[] = {
    {"NiMH rechargeable batteries", "Alkaline batteries", {"50", "40"}, {"50", "40"}},
    {"Alkaline batteries", "Lithium batteries", {"48", "40"}, {"48", "40"}},
    {"Lithium batteries", kUserSetVoltage, {"125", "100"}, {"175", "140"}},
    {kUserSetVoltage, "NiMH rechargeable batteries", {nullptr, nullptr}, {nullptr, nullptr}},
};

const tBatteryType* BatteryType(const std::string& caption) {
  for (const tBatteryType& t : kBatteryTypes)
    if (caption == t.Caption) return &t;
  // A caption not in the table gives nullptr.
  return nullptr;
}

// Set while a battery handler sets the level: it is not the user typing, even when the edit has
// the focus (a click on the type label leaves the focus where it was).
bool LevelFromBatteryType = false;

// The guard sets the flag for the SetText below and clears it when the function leaves, so the
// change handler treats only this one change as coming from a battery type.
void SetLevel(const char* level) {
  if (!level) return;
  struct tFromType {
    tFromType() { LevelFromBatteryType = true; }
    ~tFromType() { LevelFromBatteryType = false; }
  } fromType;
  E("BatterySwitchLevelEdit").SetText(level);
}

}  // namespace

void TF_BatteryTypeLblClick(Object*) {
  Label& label = L("BatteryTypeLbl");
  const tBatteryType* now = BatteryType(label.Caption());
  // An unknown caption shows a message and leaves both caption and level unchanged.
  if (!now) {
    files::ShowMsg("Serious code error in BatteryTypeLblClick");
    return;
  }
  label.SetCaption(now->Next);
  // The level comes from the row of the new type. From alkaline with the box ticked, the caption
  // becomes lithium and the level 100; moving on to the user's voltage keeps the level.
  SetLevel(BatteryType(now->Next)->ByLabel[Ctl<CheckBox>("BatteriesInDask").Checked()]);
}

void TF_BatteriesInDaskClick(Object*) {
  // An unknown caption sets nothing; otherwise the box's new state picks the level.
  if (const tBatteryType* now = BatteryType(L("BatteryTypeLbl").Caption()))
    SetLevel(now->ByBox[Ctl<CheckBox>("BatteriesInDask").Checked()]);
}

void TF_BatterySwitchLevelEditChange(Object*) {
  // Only a change typed into the focused edit switches the type to the user's voltage.
  if (E("BatterySwitchLevelEdit").Focused() && !LevelFromBatteryType) L("BatteryTypeLbl").SetCaption(kUserSetVoltage);
}

void TF_BatterySwitchLevelEditExit(Object*) { L("BatteryTypeLbl").SetCaption(kUserSetVoltage); }

// ---- Panels

namespace {

void TogglePanel(const char* panel, const char* link, const char* showText, const char* hideText) {
  Control& p = Ctl<Panel>(panel);
  // The link's caption follows the panel's new visibility, offering to hide a shown panel.
  p.SetVisible(!p.Visible());
  L(link).SetCaption(p.Visible() ? hideText : showText);
}

}  // namespace

void TF_ShowAdvancedSettingsLblClick(Object*) {
  TogglePanel("SetUpPanelFS", "ShowAdvancedSettingsLbl", "Click to show advanced settings",
              "Click to hide advanced settings");
}

void TF_ShowAcousticReleaseSettingsLblClick(Object*) {
  TogglePanel("AcousticReleasePanel", "ShowAcousticReleaseSettingsLbl", "Click to show acoustic release settings",
              "Click to hide acoustic release settings");
}

// ---- Switch angles

void DrawAngleSwitchDiagram(int32_t fromValue, int32_t toValue) {
  // The table is indexed directly, so both values must lie in its range; TF_SwitchToEditChange
  // clamps them to 0 to 255 first.
  const int32_t a = files::TiltAngleTable[fromValue];
  const int32_t b = files::TiltAngleTable[toValue];
  PaintAngleSwitchDiagram(Ctl<Image>("AnglePaintBox").Picture(), a, b);
  L("ToAngleLbl").SetCaption(std::to_string(b) + "deg  ");
  L("FromAngleLbl").SetCaption(std::to_string(a) + "deg  ");
}

// A text that is no number counts 0 for switch-on and 255 for switch-off.
void TF_SwitchToEditChange(Object*) {
  // The edits hold up to three digits; the sensor's values end at 255.
  DrawAngleSwitchDiagram(std::clamp(Number("SwitchFromEdit", 0), 0, 255), std::clamp(Number("SwitchToEdit", 255), 0, 255));
}

// Each up-down click writes its position, 0 up to its max in steps of 5, into its switch edit.
void TF_UpDown1Click(Object*) { E("SwitchFromEdit").SetText(std::to_string(Ctl<UpDown>("UpDown1").Position())); }
void TF_UpDown2Click(Object*) { E("SwitchToEdit").SetText(std::to_string(Ctl<UpDown>("UpDown2").Position())); }

// ---- The logger's clock

void TF_SetNowBtnClick(Object*) {
  // Two minutes ahead of the local clock, leaving time to ready the card as the panel's steps
  // describe.
  const files::tCalendar t = files::MinuteToCalendar(files::LocalNowMinute() + 2);
  // The year is padded to four digits; the other parts are written without padding.
  E("FyearEditFS").SetText(files::PadInt(t.Year, 4, true));
  E("FmonthEditFS").SetText(std::to_string(t.Month));
  E("FdayEditFS").SetText(std::to_string(t.Day));
  E("FhourEditFS").SetText(std::to_string(t.Hour));
  E("FminEditFS").SetText(std::to_string(t.Minute));
}

void TF_CreateClockSetSDBtnClick(Object*) {
  const tClockSetFile file = BuildClockSetFile(
      {E("FyearEditFS").Text(), E("FmonthEditFS").Text(), E("FdayEditFS").Text(), E("FhourEditFS").Text(),
       E("FminEditFS").Text()});
  if (!file.Refusal.empty()) {
    files::ShowMsg(file.Refusal);
    return;
  }
  Edit& month = E("FmonthEditFS");
  // Only the month edit is padded, and only after the file's bytes were built.
  if (month.Text().size() == 1) month.SetText("0" + month.Text());
  auto& dialog = Ctl<SaveDialog>("SettingsSaveDialog");
  dialog.Title = "Save a file to set the Vorn clock";
  dialog.FilterIndex = 2;
  dialog.FileName = "V_TIME.txt";
  if (!dialog.Execute()) {
    files::ShowMsg("No file created");
    return;
  }
  Button& button = Ctl<Button>("CreateClockSetSDBtn");
  const std::string caption = button.Caption();
  // The caption is kept so that a write error can put it back.
  button.SetCaption(" Writing new time for Vorn clock");
  try {
    WriteWholeFile(dialog.FileName, file.Bytes);
  } catch (const FileError& e) {
    button.SetCaption(caption);
    files::ShowMsg(std::string("V_TIME.txt not opened: ") + e.what());
    return;
  }
  button.SetCaption("... writing ...");
  // After a successful write, the button shows "... writing ..." for five seconds, then a fixed
  // caption rather than the one kept.
  files::WaitMs(5000);
  button.SetCaption("Create an V_TIME.txt file");
}

}  // namespace sdcard
