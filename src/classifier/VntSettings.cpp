/*
 * Saves and loads the Trains page's settings through one table, kKeys. Each entry names an INI
 * section and key and the control it belongs to, and its Box flag decides whether a tick or an
 * edit's text is written or read. The two button handlers wrap saving and loading in the dialogs
 * that AddVntDialogs adds under the names they look up, and report the outcome in messages.
 */
#include "classifier/VntSettings.h"

#include <filesystem>

#include "display/SettingsLoad.h"
#include "display/State.h"
#include "files/Messages.h"

namespace classifier {

using namespace platform;
using display::Ctl;

namespace {

constexpr const char* kDetection = "Click Train Detection";
constexpr const char* kSpecies = "Species";
// A description and a file pattern, separated by a bar.
constexpr const char* kFilter = "TALVO-F settings files|*.vnt";

struct tVntKey {
  const char* Section;
  const char* Key;
  const char* Control;
  const char* LoadDefault;  // an edit's text; "1" or "0" for a box
  bool Box = false;
};

// In the order they are written and read: "good rate threshold" after "good rate level", so that
// on loading the second one wins.
constexpr tVntKey kKeys[] = {
    {kDetection, "sensitivity level", "TNsensitivityEdit", "0"},
    {kDetection, "good rate level", "GoodRateThresholdEdit", "0"},
    {kDetection, "limit clicks in 1m to", "TDAMinLimEdit", "0"},
    {kDetection, "MinsOFF", "TNMinsOFFedit", "0"},
    {kDetection, "duration of n cycles", "TdaNcycMinEdit", "0"},
    {kDetection, "Min amplitude", "TdaSPLminEdit", "1"},
    {kDetection, "exclude frequencies above", "TDAExcludeAboveEdit", "0"},
    {kDetection, "exclude frequencies below", "TDAExcludeBelowEdit", "18"},
    {kDetection, "include only frequencies below", "TDAmaxKHZEdit", "221"},
    {kDetection, "include only frequencies above", "TDAMinKHZEdit", "18"},
    {kDetection, "No cetaceans below", "MinDOLkHzEdit", "25"},
    {kDetection, "good rate threshold", "GoodRateThresholdEdit", "0"},
    {kDetection, "No feedback", "BlockFeedback", "0", true},
    {kSpecies, "modal frequency", "TargetNBHFkHZedit", "122"},
    {kSpecies, "minus range", "NBHFminusRangeEdit", "16"},
    {kSpecies, "plus range", "NBHFplusRangeEdit", "12"},
    {kSpecies, "peak at cycle number", "NBHFpkAtEdit", "3"},
    {kSpecies, "duration as modal n of cycle", "NBHFnCycEdit", "8"},
    {kSpecies, "WUTS below amplitude", "UpperTrnAvAmpForWUTSedit", "180"},
    {kSpecies, "WUTS cluster limit", "WUTSclstrLimitEdit", "3"},
    {kSpecies, "NBHF boost", "NBHFboostEdit", "1"},
    {kSpecies, "No dolphins", "NoDOL", "0", true},
    {kSpecies, "No NBHF", "NoNBHF", "0", true},
    {kSpecies, "No sonars", "NoSON", "0", true},
};

}  // namespace

// GoodRateThresholdEdit appears twice in kKeys, so its text is saved under both "good rate level"
// and "good rate threshold".
void SaveTrainClassifierSettings(const std::string& path) {
  IniFile ini(path);
  // One write of the whole file: a failure part way leaves the file as it was, not half saved.
  ini.BeginUpdate();
  for (const tVntKey& k : kKeys) {
    if (k.Box)
      ini.WriteBool(k.Section, k.Key, Ctl<CheckBox>(k.Control).Checked());
    else
      ini.WriteString(k.Section, k.Key, Ctl<Edit>(k.Control).Text());
  }
  // The file is written only here, after every key has been set.
  ini.EndUpdate();
}

// A box takes its load default from the first character of LoadDefault; only "1" gives a tick.
// Edits go through tSettingsLoad with the default text.
void LoadTrainClassifierSettings(const std::string& path) {
  const IniFile ini(path);
  display::tSettingsLoad load(ini);
  for (const tVntKey& k : kKeys) {
    if (k.Box)
      Ctl<CheckBox>(k.Control).SetChecked(ini.ReadBool(k.Section, k.Key, k.LoadDefault[0] == '1'));
    else
      load.SetEdit(Ctl<Edit>(k.Control), k.Section, k.Key, k.LoadDefault);
  }
  // Called once, after every key has been applied.
  load.Report();
}

void TF_SaveTrainClassifierSettingsBtnClick(Object*) {
  auto& dialog = Ctl<SaveDialog>("SaveTNsettingsDialog");
  // A cancelled dialog also shows "Failed to create file", with whatever name the dialog holds,
  // for 3 seconds.
  if (!dialog.Execute()) {
    files::ShowTimedMessage(3000, "Failed to create file " + dialog.FileName);
    return;
  }
  // Whatever extension is chosen is replaced, so "a.txt" and "a" are both saved as "a.vnt".
  const std::string path = std::filesystem::path(dialog.FileName).replace_extension(".vnt").string();
  try {
    SaveTrainClassifierSettings(path);
  } catch (const FileError& e) {
    files::ShowMsg("Failed to create file " + path + ". " + e.what());
    return;
  }
  files::ShowMsg(path + " saved");
}

void TF_LoadTrainClassifierSettingsBtnClick(Object*) {
  auto& dialog = Ctl<OpenDialog>("LoadTNsettingsDialog");
  if (!dialog.Execute()) {
    files::ShowTimedMessage(5000, "Settings file not found");
    return;
  }
  try {
    // The chosen name is used as it stands, with no change of extension.
    LoadTrainClassifierSettings(dialog.FileName);
  } catch (const FileError& e) {
    files::ShowMsg(std::string(e.what()));
    return;
  }
  files::ShowMsg(dialog.FileName + " loaded");
}

void AddVntDialogs(Form& f) {
  auto* save = f.Add<SaveDialog>("SaveTNsettingsDialog");
  save->Title = "Save settings as a text file";
  save->Filter = kFilter;
  // Only the save dialog has a default extension.
  save->DefaultExt = "vnt";
  auto* load = f.Add<OpenDialog>("LoadTNsettingsDialog");
  load->Title = "Load saved  settings from a file";
  load->Filter = kFilter;
}

}  // namespace classifier
