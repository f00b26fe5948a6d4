// The trend settings file (.pyr): the trend window's settings and the main window's filters, saved
// as an initialisation file and loaded back through the controls, so that every control's own
// handler runs as on a user's change.

#include <filesystem>
#include <optional>
#include <string>

#include "display/FilterControls.h"
#include "display/SettingsLoad.h"
#include "display/State.h"
#include "files/FileDialogs.h"
#include "files/Messages.h"
#include "files/SharedState.h"
#include "trends/TrendWindow.h"
#include "trends/TrendWindowParts.h"

namespace trends {

using namespace platform;

namespace {

// Ties each key of a .pyr file to a control or shared setting through the kRows table, whose rows
// give the key's section, its kind and the control's name. WriteRow and ReadRow both switch on the
// kind. Saving writes every row, in table order, under sections named with the "PYRA" prefix, all
// inside one update. Loading first picks the prefix from whichever settings section the file
// holds, then reads every row but one through a shared tSettingsLoad, logging each missing key,
// and ends with the loader's report. The two button handlers wrap these in the save and open
// dialogs and the messages the user sees.
enum class tKind {
  TrendEdit,   // text of an edit of the trend window
  TrendBox,    // tick of a box of the trend window
  Metric,      // item index of TrendDataUnitRadioGp
  Directory,   // the file name last chosen in the main window's open dialog
  MarkState,   // the main window's marked-train filter state
  MainEdit,    // text of a filter edit of the main window
  MainBox,     // tick of a box of the main window
  EncSpInUse,  // trains are selected by the encounter-species boxes
};

// The first three sections carry the file's prefix, "PYRA" (older files "SYRA"); the others are
// named as they stand.
enum class tSection { TimeFrame, Settings, Results, Plain };

// A row of the table. Name is read only for Plain rows. Control is empty for the Directory,
// MarkState and EncSpInUse kinds, which touch no named control.
struct tRow {
  tSection Section;
  const char* Name;  // the section of a Plain row
  const char* Key;
  tKind Kind;
  const char* Control;
  // Only the Resample runs and BallastIntensity rows carry a range. It is passed on when a trend
  // edit is loaded; main-window edits are loaded without one.
  std::optional<display::tWholeNumbers> Range = std::nullopt;  // what an edit's own handlers take
};

// Longer than any path the system can open.
constexpr size_t kLongestPath = 4096;

// Rows are written and read in this order, so on load the controls are set in this order too. The
// encounter-species flag appears under two keys, "Use encounter species" and "EncSpInUse". Both
// are written from the same flag, and on load the later QandSpfilters row sets it last.
constexpr tRow kRows[] = {
    {tSection::TimeFrame, "", "Start year", tKind::TrendEdit, "TrendStartYrEdit"},
    {tSection::TimeFrame, "", "Start month", tKind::TrendEdit, "TrendStartMonthEdit"},
    {tSection::TimeFrame, "", "Start day", tKind::TrendEdit, "TrendStartDayEdit"},
    {tSection::TimeFrame, "", "End year", tKind::TrendEdit, "TrendEndYrEdit"},
    {tSection::TimeFrame, "", "End month", tKind::TrendEdit, "TrendEndMonthEdit"},
    {tSection::TimeFrame, "", "End day", tKind::TrendEdit, "TrendEndDayEdit"},
    {tSection::TimeFrame, "", "ExcludeFromM1", tKind::TrendEdit, "ExcludeFromM1Edit"},
    {tSection::TimeFrame, "", "ExcludeFromD1", tKind::TrendEdit, "ExcludeFromD1Edit"},
    {tSection::TimeFrame, "", "ExcludeToM1", tKind::TrendEdit, "ExcludeToM1Edit"},
    {tSection::TimeFrame, "", "ExcludeToD1", tKind::TrendEdit, "ExcludeToD1Edit"},
    {tSection::TimeFrame, "", "ExcludeFromM2", tKind::TrendEdit, "ExcludeFromM2Edit"},
    {tSection::TimeFrame, "", "ExcludeFromD2", tKind::TrendEdit, "ExcludeFromD2Edit"},
    {tSection::TimeFrame, "", "ApplyExclude1", tKind::TrendBox, "ApplyExclude1"},
    {tSection::TimeFrame, "", "ExcludeToM2", tKind::TrendEdit, "ExcludeToM2Edit"},
    {tSection::TimeFrame, "", "ExcludeToD2", tKind::TrendEdit, "ExcludeToD2Edit"},
    {tSection::TimeFrame, "", "ApplyExclude2", tKind::TrendBox, "ApplyExclude2"},
    {tSection::TimeFrame, "", "Directory", tKind::Directory, ""},
    {tSection::Settings, "", "Data metric", tKind::Metric, "TrendDataUnitRadioGp"},
    {tSection::Settings, "", "NofNameChars", tKind::TrendEdit, "NofNameCharsEdit"},
    {tSection::Settings, "", "Resample runs", tKind::TrendEdit, "ResampleRunsEdit", kResampleRuns},
    {tSection::Settings, "", "BallastIntensity", tKind::TrendEdit, "BallastIntensityEdit", kBallastIntensity},
    {tSection::Results, "", "UserDataName", tKind::TrendEdit, "UserDataNameEdit"},
    {tSection::Plain, "Train Filters", "MarkFilterState", tKind::MarkState, ""},
    {tSection::Plain, "Train Filters", "modal kHz Min", tKind::MainEdit, "MinTrainKHZedit"},
    {tSection::Plain, "Train Filters", "modal kHz Max", tKind::MainEdit, "MaxTrainKHZedit"},
    {tSection::Plain, "Train Filters", "n clicks in train Min", tKind::MainEdit, "MinNinEdit"},
    {tSection::Plain, "Train Filters", "n clicks in train Max", tKind::MainEdit, "MaxNinEdit"},
    {tSection::Plain, "Train Filters", "Clicks/s Min", tKind::MainEdit, "MinPRFedit"},
    {tSection::Plain, "Train Filters", "Clicks/s Max", tKind::MainEdit, "MaxPRFedit"},
    {tSection::Plain, "Train Filters", "mean amplitude Min", tKind::MainEdit, "tAvSPLMinEdit"},
    {tSection::Plain, "Train Filters", "mean amplitude Max", tKind::MainEdit, "tAvSPLMaxEdit"},
    {tSection::Plain, "Train Filters", "mean n of cycles Min", tKind::MainEdit, "MinTrainAvNcycEdit"},
    {tSection::Plain, "Train Filters", "mean n of cycles Max", tKind::MainEdit, "MaxTrainAvNcycEdit"},
    {tSection::Plain, "Train Filters", "avBW Min", tKind::MainEdit, "MinAvBWEdit"},
    {tSection::Plain, "Train Filters", "avBW Max", tKind::MainEdit, "MaxAvBWEdit"},
    {tSection::Plain, "Train Filters", "avPkAt Min", tKind::MainEdit, "MinAvPkAtEdit"},
    {tSection::Plain, "Train Filters", "avPkAt Max", tKind::MainEdit, "MaxAvPkAtEdit"},
    {tSection::Plain, "Train Filters", "ExcludeTrainKHZfrom", tKind::MainEdit, "tExcludeKHZfromEdit"},
    {tSection::Plain, "Train Filters", "ExcludeTrainKHZto", tKind::MainEdit, "tExcludeKHZtoEdit"},
    {tSection::Plain, "Train Filters", "MinTrainWUTSrisk", tKind::MainEdit, "MinWUTSriskEdit"},
    {tSection::Plain, "Train Filters", "MaxTrainWUTSrisk", tKind::MainEdit, "MaxWUTSriskEdit"},
    {tSection::Plain, "Train Filters", "ClickRateGoodLevel", tKind::MainEdit, "ClickRateGoodThresholdEdit"},
    {tSection::Plain, "Train Filters", "Species confidence high", tKind::MainBox, "SpQHiBox"},
    {tSection::Plain, "Train Filters", "Use encounter species", tKind::EncSpInUse, ""},
    {tSection::Plain, "Click Filters", "kHz Min", tKind::MainEdit, "MinKHzEdit"},
    {tSection::Plain, "Click Filters", "kHz Max", tKind::MainEdit, "MaxKHzEdit"},
    {tSection::Plain, "Click Filters", "KHZbandFrom", tKind::MainEdit, "KHZbandFromEdit"},
    {tSection::Plain, "Click Filters", "KHZbandTo", tKind::MainEdit, "KHZbandToEdit"},
    {tSection::Plain, "Click Filters", "MinNcyc", tKind::MainEdit, "MinNcycEdit"},
    {tSection::Plain, "Click Filters", "MaxNcyc", tKind::MainEdit, "MaxNcycEdit"},
    {tSection::Plain, "Click Filters", "MinAmplitude", tKind::MainEdit, "MinAmplitudeEdit"},
    {tSection::Plain, "Click Filters", "MaxAmplitude", tKind::MainEdit, "MaxAmplitudeEdit"},
    {tSection::Plain, "Click Filters", "NBHFmin", tKind::MainEdit, "MinNBHFindexEdit"},
    {tSection::Plain, "Click Filters", "NBHFmax", tKind::MainEdit, "MaxNBHFindexEdit"},
    {tSection::Plain, "Minute Filters", "BoatSonars", tKind::MainBox, "ExcludeSonarMins"},
    {tSection::Plain, "Minute Filters", "WUTS risk", tKind::MainBox, "ExcludeWUTSmins"},
    {tSection::Plain, "Minute Filters", "Continuous noise", tKind::MainBox, "ExcludeSedMins"},
    {tSection::Plain, "Minute Filters", "threshold", tKind::MainBox, "ExcludeDeadbandRange"},
    {tSection::Plain, "Minute Filters", "threshold from", tKind::MainEdit, "ExcludeDeadbandFromEdit"},
    {tSection::Plain, "Minute Filters", "threshold to", tKind::MainEdit, "ExcludeDeadbandToEdit"},
    {tSection::Plain, "Minute Filters", "NoHiOrMod trains", tKind::MainBox, "NoHiOrModInMinuteChk"},
    {tSection::Plain, "Minute Filters", "MaxAngle", tKind::MainBox, "MaxAngleForMinuteChk"},
    {tSection::Plain, "Minute Filters", "MaxAngle val", tKind::MainEdit, "AngleFilterEdit"},
    {tSection::Plain, "Minute Filters", "Marked minutes", tKind::MainBox, "ExcludeMarkedMinutes"},
    {tSection::Plain, "Minute Filters", "Annotations", tKind::MainBox, "FilterByAnnotationCode"},
    {tSection::Plain, "Minute Filters", "AnnotationCode", tKind::MainEdit, "AnnotationCodeFilterEdit"},
    {tSection::Plain, "QandSpfilters", "NBHF", tKind::MainBox, "NBHFbox"},
    {tSection::Plain, "QandSpfilters", "OtherCet", tKind::MainBox, "OtherCetBox"},
    {tSection::Plain, "QandSpfilters", "SonaR", tKind::MainBox, "SonarBox"},
    {tSection::Plain, "QandSpfilters", "unclassed", tKind::MainBox, "UnclassedSpBox"},
    {tSection::Plain, "QandSpfilters", "Qhi", tKind::MainBox, "qHiBox"},
    {tSection::Plain, "QandSpfilters", "Qmod", tKind::MainBox, "QLoBox"},
    {tSection::Plain, "QandSpfilters", "Qlo", tKind::MainBox, "DoubtfulBox"},
    {tSection::Plain, "QandSpfilters", "Qdoubtful", tKind::MainBox, "VdoubtfulBox"},
    {tSection::Plain, "QandSpfilters", "EncSp1", tKind::MainBox, "Sp1Box"},
    {tSection::Plain, "QandSpfilters", "EncSp2", tKind::MainBox, "Sp2Box"},
    {tSection::Plain, "QandSpfilters", "EncSp3", tKind::MainBox, "Sp3Box"},
    {tSection::Plain, "QandSpfilters", "EncSp4", tKind::MainBox, "Sp4Box"},
    {tSection::Plain, "QandSpfilters", "EncSp5", tKind::MainBox, "Sp5Box"},
    {tSection::Plain, "QandSpfilters", "EncSp6", tKind::MainBox, "Sp6Box"},
    {tSection::Plain, "QandSpfilters", "EncSpUnclassed", tKind::MainBox, "EncSpUnclassedBox"},
    {tSection::Plain, "QandSpfilters", "EncSpInUse", tKind::EncSpInUse, ""},
};

// The key the file keeps but that is not read back.
constexpr std::string_view kNotReadBack = "Annotations";

// The section of a row as written ("PYRA timeFrame") or as read under the file's prefix.
std::string SectionName(const tRow& row, const std::string& prefix, bool writing) {
  switch (row.Section) {
    // Written as "timeFrame" but looked up as "timeframe", with the prefix found in the file
    // ("SYRA timeframe" for an older file).
    case tSection::TimeFrame: return prefix + (writing ? " timeFrame" : " timeframe");
    case tSection::Settings: return prefix + " settings";
    case tSection::Results: return prefix + " results";
    case tSection::Plain: break;
  }
  // A Plain row's section is its own Name with no prefix, such as "Click Filters".
  return row.Name;
}

void WriteRow(IniFile& ini, const tRow& row) {
  // Saving always uses the PYRA prefix, so a SYRA file that is loaded and saved again comes out
  // under PYRA sections.
  const std::string section = SectionName(row, "PYRA", true);
  switch (row.Kind) {
    case tKind::TrendEdit: ini.WriteString(section, row.Key, Pyra<Edit>(row.Control).Text()); break;
    case tKind::TrendBox: ini.WriteBool(section, row.Key, Pyra<CheckBox>(row.Control).Checked()); break;
    case tKind::Metric: ini.WriteInteger(section, row.Key, Pyra<RadioGroup>(row.Control).ItemIndex()); break;
    case tKind::Directory: ini.WriteString(section, row.Key, files::MainOpenDialog().FileName); break;
    case tKind::MarkState: ini.WriteInteger(section, row.Key, files::Filters.MarkFilterState); break;
    case tKind::MainEdit:
      // When the main window has no control of that name, MainControl yields null and the key is
      // left out of the file. Loading that file then logs the key as missing.
      if (const Edit* e = MainControl<Edit>(row.Control)) ini.WriteString(section, row.Key, e->Text());
      break;
    case tKind::MainBox:
      if (const CheckBox* b = MainControl<CheckBox>(row.Control)) ini.WriteBool(section, row.Key, b->Checked());
      break;
    case tKind::EncSpInUse: ini.WriteBool(section, row.Key, files::Filters.EncSpInUse); break;
  }
}

void ReadRow(const IniFile& ini, display::tSettingsLoad& load, const tRow& row, const std::string& prefix) {
  const std::string section = SectionName(row, prefix, false);
  // A missing key is only logged. The read below still runs, with the control's current state as
  // its default.
  if (!ini.ValueExists(section, row.Key)) ReportMissingPyraKey(section, row.Key);
  switch (row.Kind) {
    case tKind::TrendEdit: {
      Edit& e = Pyra<Edit>(row.Control);
      // The edit's current text and the row's range, if any, go to the loader, which sets the
      // edit.
      load.SetEdit(e, section, row.Key, e.Text(), row.Range);
      break;
    }
    case tKind::TrendBox: {
      CheckBox& b = Pyra<CheckBox>(row.Control);
      // The box's current tick is the default, so a missing key leaves the box as it is.
      b.SetChecked(ini.ReadBool(section, row.Key, b.Checked()));
      break;
    }
    case tKind::Metric: {
      RadioGroup& g = Pyra<RadioGroup>(row.Control);
      // The group's item count bounds the index that is read, and the current selection is the
      // default.
      g.SetItemIndex(load.ReadIndex(section, row.Key, g.ItemIndex(), g.Items().Count()));
      break;
    }
    case tKind::Directory: {
      OpenDialog& d = files::MainOpenDialog();
      // The stored path is read with kLongestPath as its length limit and "a path" as its
      // description. The dialog's current file name is the default.
      d.FileName = load.ReadText(section, row.Key, d.FileName, kLongestPath, "a path");
      break;
    }
    case tKind::MarkState:
      // The four states of the marked-train label; another would select trains no one can see.
      if (display::F) display::TF_SetMarkedTrainState(load.ReadIndex(section, row.Key, 0, 4));
      break;
    case tKind::MainEdit:
      if (Edit* e = MainControl<Edit>(row.Control)) load.SetEdit(*e, section, row.Key, e->Text());
      break;
    case tKind::MainBox:
      if (CheckBox* b = MainControl<CheckBox>(row.Control)) b->SetChecked(ini.ReadBool(section, row.Key, b->Checked()));
      break;
    case tKind::EncSpInUse:
      // Read twice, once for each row holding this flag; the QandSpfilters value is the one kept.
      files::Filters.EncSpInUse = ini.ReadBool(section, row.Key, files::Filters.EncSpInUse);
      break;
  }
}

}  // namespace

void SavePyraSettings(const std::string& path) {
  IniFile ini(path);
  // One write of the whole file: a failure part way leaves the file as it was, not half saved.
  ini.BeginUpdate();
  for (const tRow& row : kRows) WriteRow(ini, row);
  ini.EndUpdate();
}

void LoadPyraSettings(const std::string& path) {
  const IniFile ini(path);
  // A file with a "PYRA settings" section is read as PYRA even if it also has a SYRA one. With
  // neither, the prefix is empty and the trend sections are looked up as " timeframe", " settings"
  // and " results".
  const std::string prefix =
      ini.SectionExists("PYRA settings") ? "PYRA" : ini.SectionExists("SYRA settings") ? "SYRA" : "";
  // One loader is shared by all rows and reports once, after the last row.
  display::tSettingsLoad load(ini);
  for (const tRow& row : kRows)
    if (row.Key != kNotReadBack) ReadRow(ini, load, row, prefix);
  load.Report();
  // The SYRA note goes to the trend log after the loader's report, preceded by a blank line.
  if (prefix == "SYRA") {
    AddTrendLogLine(tLogColour::Black, " ");
    AddTrendLogLine(tLogColour::Black,
                    "The .pyr file is an older version. Please consider creating a new PYRA settings file");
  }
}

// Builds a hint from the section: trend sections point to the PYRA settings, the three filter
// sections to the "Filters +files" tab, and QandSpfilters to the main page. Any other section
// leaves the hint empty. For key "kHz Min" under "Click Filters" the log reads: Variable "kHz Min"
// not found. Please check the "Filters +files" tab to ensure the correct value is set.
void ReportMissingPyraKey(const std::string& section, const std::string& key) {
  // Uses the lowercase "timeframe" form, which is how sections are named on load.
  static const char* const kTrendSections[] = {"PYRA timeframe", "PYRA settings", "PYRA results",
                                               "SYRA timeframe", "SYRA settings", "SYRA results"};
  std::string hint;
  for (const char* s : kTrendSections)
    if (section == s) hint = "PYRA settings to ensure the correct value is set";
  if (section == "Train Filters" || section == "Minute Filters" || section == "Click Filters")
    hint = "\"Filters +files\" tab to ensure the correct value is set";
  if (section == "QandSpfilters") hint = "main page to ensure the correct value is set";
  AddTrendLogLine(tLogColour::Black, "Variable \"" + key + "\" not found. Please check the " + hint);
}

void TPyraF_SavePYRAsettingsBtnClick(Object*) {
  auto& dialog = PyraF->Get<SaveDialog>("SaveSettingsDialog");
  dialog.FilterIndex = 4;
  if (!dialog.Execute()) return;  // nothing was asked for, so nothing failed
  // Whatever extension was typed is replaced: "trend.txt" and "trend" both become "trend.pyr".
  const std::string path = std::filesystem::path(dialog.FileName).replace_extension(".pyr").string();
  try {
    SavePyraSettings(path);
  } catch (const FileError& e) {
    // A FileError from creating or writing the file reaches the user as a message naming the path
    // and the error's text.
    files::ShowMsg("Failed to create file " + path + " (" + e.what() + ")");
  }
}

void TPyraF_LoadPYRAsettingsBtnClick(Object*) {
  // Loading sets the time-frame edits, so it is refused while ConfirmTimeFrameBtn is disabled. The
  // user must restart first.
  if (!Pyra<Button>("ConfirmTimeFrameBtn").Enabled()) {
    files::ShowMsg("Please reset the trend analysis by selecting \"RESTART\"");
    return;
  }
  // While a batch runs, the request is ignored without a message.
  if (files::BatchRunning) return;
  auto& dialog = PyraF->Get<OpenDialog>("LoadSettingsDialog");
  dialog.FilterIndex = 4;
  // Cancelling the dialog also shows this timed message.
  if (!dialog.Execute()) {
    files::ShowTimedMessage(3000, "Settings file not found");
    return;
  }
  // LoadPyraSettings adds any notes on missing keys or an older file to the trend log before this
  // message box appears.
  LoadPyraSettings(dialog.FileName);
  files::ShowMsg(
      "Settings loaded. This includes the \"Filters +files\" tab and the species and quality check boxes on the main "
      "page.");
}

}  // namespace trends
