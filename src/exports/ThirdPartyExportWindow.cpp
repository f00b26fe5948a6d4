/*
 * Builds the third party export window in code and keeps its feature-level controls consistent.
 * CreateTPexpForm lays out the memo, destination, export type and feature panels, then scales them
 * to the main window. The form registers itself in gForm so the free handlers can find controls by
 * name through Ctl. Each of the five feature levels has a tick box, a select-all label and a check
 * list named from the level's short name, and ticking one level clears the others through
 * SelectFeatureLevel. Settings go to and come from a .tpe3 ini file through SaveSettingsFile and
 * LoadSettingsFile.
 */
#include "exports/ThirdPartyExportWindow.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "display/Placer.h"
#include "display/SettingsLoad.h"
#include "display/State.h"
#include "exports/SettingsDialogs.h"
#include "exports/ThirdPartyFeatures.h"
#include "exports/ThirdPartyOutput.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/TextHelpers.h"

namespace exports {

using namespace platform;
using display::Put;
using display::PutLabel;

namespace {

// One feature level's controls, its handlers and its keys in the settings file, in the order of
// the levels (File, Minute, Encounter, Train, Click).
struct tLevelRow {
  tFeatureLevelIndex Level;
  const char* BoxCaption;
  void (*BoxClick)(Object*);
  void (*LabelClick)(Object*);
  const char* BoxKey;      // section "TP Checkbox Toggles"
  const char* LabelKey;    // section "TP Checkbox Toggles"
  const char* ListSection;
};

// The row order sets each level's column (left = 8 + k * 244), the order of keys in the settings
// file, and which ticked level CountSelectedFeatures reports.
constexpr tLevelRow kLevels[] = {
    {flFile, "File Features", ExportFileFtrsChkBoxClick, SetAllFileCheckboxesLblClick, "File Checkbox",
     "Select All File Features Label", "TP File Feature Check List"},
    {flMinute, "Minute Features", ExportMinFtrsChkBoxClick, SetAllMinCheckboxesLblClick, "Minute Checkbox",
     "Select All Minute Features Label", "TP Minute Feature Check List"},
    {flEncounter, "Encounter Features", ExportEncFtrsChkBoxClick, SetAllEncCheckboxesLblClick, "Encounter Checkbox",
     "Select All Encounter Features Label", "TP Encounter Feature Check List"},
    {flTrain, "Train Features", ExportTrnFtrsChkBoxClick, SetAllTrnCheckboxesLblClick, "Train Checkbox",
     "Select All Train Features Label", "TP Train Feature Check List"},
    {flClick, "Click Features", ExportClkFtrsChkBoxClick, SetAllClkCheckboxesLblClick, "Click Checkbox",
     "Select All Click Features Label", "TP Click Feature Check List"},
};

// The order in which a level change walks the levels.
constexpr tFeatureLevelIndex kLevelChangeOrder[] = {flFile, flEncounter, flMinute, flTrain, flClick};

// LevelBox, LevelList and SelectAllLabel find controls by these derived names. The level's
// ShortName must therefore stay the one the controls were built with.
std::string_view Short(tFeatureLevelIndex level) { return FeatureLevels[level].ShortName; }
std::string BoxName(std::string_view s) { return "Export" + std::string(s) + "FtrsChkBox"; }
std::string ListName(std::string_view s) { return std::string(s) + "FtrChkBoxList"; }
std::string LabelName(std::string_view s) { return "SetAll" + std::string(s) + "CheckboxesLbl"; }

// The label's caption doubles as its state: ToggleCheckListAll compares it with kSelectAll to
// choose the direction.
constexpr const char* kSelectAll = "Select all";
constexpr const char* kClearAll = "Clear all";

// The main window's filter boxes that the settings file keeps, in file order.
struct tFilterBoxKey {
  const char* Key;
  const char* Box;
};
// Key is the settings file key and Box the main window control's name; a box the main window lacks
// is skipped on load and saved as false.
constexpr tFilterBoxKey kFilterBoxes[] = {
    {"Ignore filters", "IgnoreFilters"}, {"Hi Species Conf", "SpQHiBox"}, {"Quality Hi", "qHiBox"},
    {"Quality Lo", "QLoBox"},            {"Quality Mod", "DoubtfulBox"},  {"Quality Echo", "VdoubtfulBox"},
    {"NBHF", "NBHFbox"},                 {"Other Cet", "OtherCetBox"},    {"Sonar", "SonarBox"},
    {"Unclassed", "UnclassedSpBox"}};
constexpr const char* kFilterSection = "F Checkbox Toggles";
constexpr const char* kEditSection = "TP Edit boxes";
constexpr const char* kLevelSection = "TP Checkbox Toggles";

struct tEditKey {
  const char* Key;
  const char* Edit;
  const char* Default;
};
// Default is handed to the settings loader with each key.
constexpr tEditKey kEdits[] = {{"Species String", "SpStrEdit", "YourSpLabel"},
                               {"Max Encounter Length", "MaxMinsEncEdit", "10"},
                               {"Max Encounter Gap Length", "MaxGapInEncEdit", "9"}};

// Set by the constructor and cleared by the destructor, so at most one window is reachable through
// it.
TTPexpForm* gForm = nullptr;

Form& W() {
  // Handlers called when no window exists throw instead of dereferencing null.
  if (!gForm) throw std::logic_error("The third party export window does not exist");
  return *gForm;
}
template <class T>
T& Ctl(std::string_view name) {
  return W().Get<T>(name);
}

void SetIntroduction(Memo& memo) {
  // Ten lines; ClearMemoLblClick keeps the first kThirdPartyMemoIntroLines lines, so the two must
  // agree for a clear to leave exactly this text.
  memo.Lines().Assign({"This utility allows you to export sets of features to use to improve on the TALVO-F species "
                       "classification.",
                       "", "You can subsequently add your species values to the file.", "",
                       "It is currently in development.", "",
                       "Please report any difficulties you meet with it to the makers of this program.", "", "",
                       std::string(89, '-')});
}

Panel* AddPanel(Control& parent, const char* name, const char* title, Rect r) {
  auto* p = Put<Panel>(parent, name, r.Left, r.Top, r.Width(), r.Height());
  p->SetBevelOuter(Panel::Bevel::Lowered);
  // The title label is named after the panel plus "Lbl" and inset 8 pixels from each side.
  PutLabel(*p, std::string(name) + "Lbl", title, 8, 6, r.Width() - 16);
  return p;
}

void BuildMemo(Form& f) {
  auto* clear = PutLabel(f, "ClearMemoLbl", "Clear", 380, 8, 50);
  clear->SetHint("Clear the memo back to its introduction");
  clear->SetFontColor(clBlue);
  clear->OnClick = ClearMemoLblClick;
  auto* memo = Put<Memo>(f, "ThirdPartyMemo", 10, 30, 420, 828);
  memo->SetHint("All results and errors will be reported here. ");
  SetIntroduction(*memo);
}

void BuildExportTo(Form& f) {
  Panel* p = AddPanel(f, "ExportToPanel", "Export to:", {440, 8, 860, 178});
  auto* what = Put<RadioGroup>(*p, "TPexportWhatRadioGroup", 8, 28, 290, 90);
  // The item index becomes DestinationIndex in TPexportWhatRadioGroupClick; only index 1 enables
  // the file name edit.
  what->Items().Assign({"A text file for each VN1 or VN3 file", "One text file for all data", "Clipboard (small files only)"});
  what->SetItemIndex(0);
  what->SetHint("Where the export goes. The clipboard is limited to 10,000 rows of data");
  what->OnClick = TPexportWhatRadioGroupClick;
  PutLabel(*p, "TPoutputFileNameLbl", "Export to this file:", 8, 134, 130);
  auto* name = Put<Edit>(*p, "TPoutputFileNameEdit", 140, 130, 200, 24);
  name->SetText("FileXYZ");
  // Disabled until "One text file for all data" is chosen.
  name->SetEnabled(false);
  name->SetHint("The name of the one text file for all data");
  PutLabel(*p, "TPoutputFileExtLbl", ".txt", 344, 134, 40);
  auto* stop = Put<Button>(*p, "ExportStopBtn", 310, 28, 100, 40);
  stop->SetCaption("Stop");
  stop->SetHint("Stops the export after the current minute or encounter; what was exported stays");
  stop->OnClick = ExportStopBtnClick;
}

// A button whose run another part of the exchange installs as a hook, with its note beside it.
void AddRunButton(Panel& p, const char* name, const char* caption, const char* hint,
                  NotifyEvent tThirdPartyHooks::*hook, int top, const char* note) {
  auto* b = Put<Button>(p, name, 8, top, 260, 30);
  b->SetCaption(caption);
  b->SetHint(hint);
  // The hook is read at click time, so one installed after the window is built still runs; an
  // empty hook makes the click do nothing.
  b->OnClick = [hook](Object* sender) {
    if (ThirdPartyHooks.*hook) (ThirdPartyHooks.*hook)(sender);
  };
  auto* label = PutLabel(p, std::string(name) + "NoteLbl", note, 278, top - 2, 515);
  // The label is placed a second time to give it a height of 38, room for two wrapped lines beside
  // the 30-pixel button.
  label->SetBounds(278, top - 2, 515, 38);
  label->SetWordWrap(true);
}

void BuildExportType(Form& f) {
  Panel* p = AddPanel(f, "ExportTypePanel", "Export type:", {870, 8, 1673, 178});
  AddRunButton(*p, "ExportVN3FeaturesBtn", "A:   Export VN3 features",
               "Separate text files are made for each feature category. They can be linked by file, minute, "
               "encounter and train IDs",
               &tThirdPartyHooks::ExportVN3FeaturesBtnClick, 28,
               "Set any filters for train or click characteristics first, and select the features below before "
               "you export.");
  AddRunButton(*p, "ExportTNDerivsBtn", "B:   Export TALVO-F derivatives",
               "Exports a large set of derivatives that are generated from VN1 files during the TALVO-F "
               "classification process",
               &tThirdPartyHooks::ExportTNDerivsBtnClick, 74,
               "This re-runs the train detection. Very slow. Save a copy of the VN3 files first.\nThis set of "
               "features is fixed, so the settngs below do nothing.");
  auto* overwrite = Put<CheckBox>(*p, "OverwriteExportFilesChkBox", 8, 134, 260, 24);
  overwrite->SetCaption("Overwrite export files");
  overwrite->SetHint("Export files that exist already are replaced; unticked, their input files are passed over");
}

void BuildFeatures(Form& f) {
  Panel* p = AddPanel(f, "VN3ExportPanel", "A:   Export features", {440, 186, 1673, 862});
  PutLabel(*p, "SpStrLbl", "Species text", 8, 34, 90);
  auto* sp = Put<Edit>(*p, "SpStrEdit", 100, 30, 120, 24);
  sp->SetText("YourSpLabel");
  sp->SetMaxLength(6);
  sp->SetHint("The first column of every line: your label for the species of these data");
  // Lays out a caption, a numeric edit of up to three digits and a "mins" label in one row. For
  // example, MaxMinsEncEdit at left 240 with a 130-pixel caption gets its edit at 374 and "mins"
  // at 422.
  const auto addMins = [&](const char* name, const char* text, const char* caption, int left, int captionWidth,
                           const char* hint) {
    PutLabel(*p, std::string(name) + "Lbl", caption, left, 34, captionWidth);
    auto* e = Put<Edit>(*p, name, left + captionWidth + 4, 30, 44, 24);
    e->SetText(text);
    e->SetNumbersOnly(true);
    e->SetMaxLength(3);
    e->SetHint(hint);
    PutLabel(*p, std::string(name) + "MinsLbl", "mins", left + captionWidth + 52, 34, 36);
  };
  addMins("MaxMinsEncEdit", "10", "Split encounters at", 240, 130,
          "Encounters are cut into chunks of about this many minutes; the last chunk runs to the encounter's end");
  addMins("MaxGapInEncEdit", "9", "Encounter gap >", 480, 110,
          "Detection positive minutes this many minutes apart or closer belong to one encounter");
  auto* load = Put<Button>(*p, "LoadVN3FtrExportINIbtn", 900, 28, 150, 28);
  load->SetCaption("Load settings");
  load->SetHint("Load the features, levels, encounter settings and species filters from a .tpe3 file");
  load->OnClick = LoadVN3FtrExportINIbtnClick;
  auto* save = Put<Button>(*p, "SaveVN3FtrExportINIbtn", 1060, 28, 150, 28);
  save->SetCaption("Save settings");
  save->SetHint("Save the features, levels, encounter settings and species filters in a .tpe3 file");
  save->OnClick = SaveVN3FtrExportINIbtnClick;

  for (size_t k = 0; k < std::size(kLevels); ++k) {
    const tLevelRow& row = kLevels[k];
    const std::string_view s = Short(row.Level);
    // Five columns 244 pixels apart: k = 4 gives left 984, with the box at y 72, the label at 96
    // and the list at 116.
    const int left = 8 + static_cast<int>(k) * 244;
    auto* box = Put<CheckBox>(*p, BoxName(s), left, 72, 240, 22);
    box->SetCaption(row.BoxCaption);
    box->SetHint("Export one line per " + std::string(FeatureLevels[row.Level].LongName) +
                 ": tick, then tick the features in the list below");
    box->OnClick = row.BoxClick;
    auto* label = PutLabel(*p, LabelName(s), kSelectAll, left + 4, 96, 80);
    label->SetHint("Tick or untick every feature of the list");
    label->SetFontColor(clBlue);
    // Labels and lists start disabled; SelectFeatureLevel enables them for the level whose box is
    // ticked.
    label->SetEnabled(false);
    label->OnClick = row.LabelClick;
    auto* list = Put<CheckListBox>(*p, ListName(s), left, 116, 240, 552);
    // The item captions are also the keys of each list's section in the settings file.
    for (const std::string_view caption : FeatureCaptions(row.Level)) list->AddItem(std::string(caption));
    list->SetHint("The features (columns) to export, in this order");
    list->SetEnabled(false);
  }
}

void BuildControls(Form& f) {
  f.SetCaption("Third party export");
  f.SetBorderStyle(BorderStyle::Single);
  f.SetClientSize(kTPexpClientWidth, kTPexpClientHeight);
  BuildMemo(f);
  BuildExportTo(f);
  BuildExportType(f);
  BuildFeatures(f);
}

// The window scales as the main window did, so that it fits a small screen; the check lists' rows
// scale with their fonts.
void ScaleToMainWindow(Form& f) {
  // Skips when the screen was not rescaled, when there is no main window, or when its height is
  // zero, which would otherwise be a divisor.
  if (!display::ScreenRescaled || !display::F || display::F->ClientHeight() <= 0) return;
  const int target = display::TargetClientHeight, height = display::F->ClientHeight();
  // Scales by target/height: a target of 600 over a height of 800 gives 0.75.
  f.ScaleBy(target, height);
  for (const tLevelRow& row : kLevels) {
    auto& list = f.Get<CheckListBox>(ListName(Short(row.Level)));
    // Row heights are scaled separately and rounded: 20 * 600 / 800 gives 15.
    list.SetItemHeight(static_cast<int>(std::lround(static_cast<double>(list.ItemHeight()) * target / height)));
  }
}

void LevelBoxClicked(tFeatureLevelIndex level) { SelectFeatureLevel(Short(level)); }

void SelectAllClicked(tFeatureLevelIndex level) {
  ToggleCheckListAll(LevelList(Short(level)), SelectAllLabel(Short(level)));
}

}  // namespace

TTPexpForm::TTPexpForm() { gForm = this; }

TTPexpForm::~TTPexpForm() {
  // Clears only if this window is still the registered one, so a newer window's registration
  // survives.
  if (gForm == this) gForm = nullptr;
}

std::unique_ptr<Component> CreateTPexpForm(const char* name) {
  auto f = std::make_unique<TTPexpForm>();
  f->SetName(name);
  BuildControls(*f);
  // Scaling follows the build so that it covers every control.
  ScaleToMainWindow(*f);
  return f;
}

// Returns null when there is no window, unlike W(), which throws.
TTPexpForm* TPexpForm() { return gForm; }

CheckBox& LevelBox(std::string_view s) { return Ctl<CheckBox>(BoxName(s)); }
CheckListBox& LevelList(std::string_view s) { return Ctl<CheckListBox>(ListName(s)); }
Label& SelectAllLabel(std::string_view s) { return Ctl<Label>(LabelName(s)); }

// Called after a click has already toggled the level's box. The level stays active only if its box
// is now ticked. Every other level is unticked with its list cleared and disabled and its label
// reset to "Select all". For example, ticking Train while Minute is ticked leaves Minute unticked
// and empty, and enables Train's list and label.
void SelectFeatureLevel(std::string_view s) {
  for (const tFeatureLevelIndex level : kLevelChangeOrder) {
    const std::string_view l = Short(level);
    CheckBox& box = LevelBox(l);
    CheckListBox& list = LevelList(l);
    Label& label = SelectAllLabel(l);
    if (l == s && box.Checked()) {
      list.SetEnabled(true);
      label.SetEnabled(true);
      continue;
    }
    if (l == s) {
      box.SetChecked(false);
    } else {
      // The handler is moved out while unticking so that the box's click event cannot re-enter
      // LevelBoxClicked; it is put back afterward.
      NotifyEvent handler = std::move(box.OnClick);
      box.OnClick = nullptr;
      box.SetChecked(false);
      box.OnClick = std::move(handler);
    }
    list.SetAllChecked(false, true);
    list.SetEnabled(false);
    label.SetEnabled(false);
    label.SetCaption(kSelectAll);
  }
}

void ToggleCheckListAll(CheckListBox& list, Label& label) {
  // After "Select all" the caption becomes "Clear all", and the next click clears the list.
  const bool selectAll = label.Caption() == kSelectAll;
  list.SetAllChecked(selectAll, true);
  label.SetCaption(selectAll ? kClearAll : kSelectAll);
}

// Only the first ticked level in kLevels order is counted. The result is false when no level is
// ticked or the ticked level has no feature ticked; otherwise the count goes to the memo.
bool CountSelectedFeatures() {
  for (const tLevelRow& row : kLevels) {
    const std::string_view s = Short(row.Level);
    if (!LevelBox(s).Checked()) continue;
    const int n = LevelList(s).CheckedCount();
    if (n == 0) return false;
    AddThirdPartyMemoLine("Number of " + std::string(FeatureLevels[row.Level].LongName) +
                          " features selected: " + std::to_string(n));
    return true;
  }
  return false;
}

bool ReadEncounterLimits() {
  int32_t mins = 0, gap = 0;
  // "0", a blank or a non-number is rejected for the encounter length; the gap below accepts 0.
  if (!files::TryStrToInt(Ctl<Edit>("MaxMinsEncEdit").Text(), mins) || mins < 1) {
    files::ShowMsg("\"Split encounters at\" (MaxMinsEncEdit) must be a whole number of minutes, 1 or more");
    return false;
  }
  if (!files::TryStrToInt(Ctl<Edit>("MaxGapInEncEdit").Text(), gap) || gap < 0) {
    files::ShowMsg("\"Encounter gap >\" (MaxGapInEncEdit) must be a whole number of minutes, 0 or more");
    return false;
  }
  // Both values are stored only after both pass, so a bad gap leaves MaxMinsEnc unchanged as well.
  MaxMinsEnc = mins;
  MaxGapInEnc = gap;
  return true;
}

void TPexportWhatRadioGroupClick(Object*) {
  // Reads the new index from the radio group at click time.
  DestinationIndex = Ctl<RadioGroup>("TPexportWhatRadioGroup").ItemIndex();
  Ctl<Edit>("TPoutputFileNameEdit").SetEnabled(DestinationIndex == 1);
}

void ExportStopBtnClick(Object*) {
  // Only sets the shared stop flag and its reason; nothing is interrupted here.
  ExportStopped = true;
  StopReason = "User halted the process.";
}

void ClearMemoLblClick(Object*) {
  StringList& lines = Ctl<Memo>("ThirdPartyMemo").Lines();
  // Deletes from the end inside one update, so the introduction lines stay at the top.
  lines.BeginUpdate();
  while (lines.Count() > kThirdPartyMemoIntroLines) lines.Delete(lines.Count() - 1);
  lines.EndUpdate();
}

void ExportFileFtrsChkBoxClick(Object*) { LevelBoxClicked(flFile); }
void ExportMinFtrsChkBoxClick(Object*) { LevelBoxClicked(flMinute); }
void ExportEncFtrsChkBoxClick(Object*) { LevelBoxClicked(flEncounter); }
void ExportTrnFtrsChkBoxClick(Object*) { LevelBoxClicked(flTrain); }
void ExportClkFtrsChkBoxClick(Object*) { LevelBoxClicked(flClick); }
void SetAllFileCheckboxesLblClick(Object*) { SelectAllClicked(flFile); }
void SetAllMinCheckboxesLblClick(Object*) { SelectAllClicked(flMinute); }
void SetAllEncCheckboxesLblClick(Object*) { SelectAllClicked(flEncounter); }
void SetAllTrnCheckboxesLblClick(Object*) { SelectAllClicked(flTrain); }
void SetAllClkCheckboxesLblClick(Object*) { SelectAllClicked(flClick); }

// Keys are written in a fixed order: the main window's filters, then the edits, level boxes,
// select-all label states, and every list item.
void SaveTpe3Settings(const std::string& path) {
  IniFile ini(path);
  ini.BeginUpdate();
  for (const tFilterBoxKey& k : kFilterBoxes) {
    const auto* box = files::MainWindowControl<CheckBox>(k.Box);
    // A filter box missing from the main window is written as false.
    ini.WriteBool(kFilterSection, k.Key, box && box->Checked());
  }
  for (const tEditKey& k : kEdits) ini.WriteString(kEditSection, k.Key, Ctl<Edit>(k.Edit).Text());
  for (const tLevelRow& row : kLevels) ini.WriteBool(kLevelSection, row.BoxKey, LevelBox(Short(row.Level)).Checked());
  for (const tLevelRow& row : kLevels)
    ini.WriteBool(kLevelSection, row.LabelKey, SelectAllLabel(Short(row.Level)).Enabled());
  for (const tLevelRow& row : kLevels) {
    const CheckListBox& list = LevelList(Short(row.Level));
    // Each item's caption is its key in the level's section.
    for (int i = 0; i < list.Count(); ++i) ini.WriteBool(row.ListSection, list.Item(i), list.Checked(i));
  }
  ini.EndUpdate();
}

void LoadTpe3Settings(const std::string& path) {
  const IniFile ini(path);
  display::tSettingsLoad load(ini);
  for (const tFilterBoxKey& k : kFilterBoxes)
    if (auto* box = files::MainWindowControl<CheckBox>(k.Box)) box->SetChecked(ini.ReadBool(kFilterSection, k.Key, false));
  for (const tEditKey& k : kEdits) load.SetEdit(Ctl<Edit>(k.Edit), kEditSection, k.Key, k.Default);
  for (const tLevelRow& row : kLevels)
    LevelBox(Short(row.Level)).SetChecked(ini.ReadBool(kLevelSection, row.BoxKey, false));
  for (const tLevelRow& row : kLevels)
    SelectAllLabel(Short(row.Level)).SetEnabled(ini.ReadBool(kLevelSection, row.LabelKey, false));
  for (const tLevelRow& row : kLevels) {
    CheckListBox& list = LevelList(Short(row.Level));
    // Items without a key in the file are unticked.
    for (int i = 0; i < list.Count(); ++i) list.SetChecked(i, ini.ReadBool(row.ListSection, list.Item(i), false));
  }
  load.Report();
}

// The first entry matches .tpe3 in either case and the second is all files, the entry the fallback
// dialog opens on.
constexpr const char* kTpe3Filter = "Feature export settings (*.tpe3)|*.tpe3;*.TPE3|All files|*";

// The saved name always gets the .tpe3 extension, whatever was typed.
void SaveVN3FtrExportINIbtnClick(Object*) { SaveSettingsFile(".tpe3", kTpe3Filter, SaveTpe3Settings); }

void LoadVN3FtrExportINIbtnClick(Object*) {
  const std::string loaded = LoadSettingsFile(kTpe3Filter, LoadTpe3Settings);
  // The message appears only when a file loaded; a cancel or failure is already reported inside
  // LoadSettingsFile.
  if (!loaded.empty()) files::ShowMsg(loaded + " loaded");
}

}  // namespace exports
