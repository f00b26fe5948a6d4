// The filter and display settings file (.vnf) and the export settings file (.vne). Each is one
// table in file order: the writer walks it, and so does the reader, which sets the controls in that
// order so that their cascades run as the file lists them.

#include "display/SettingsFiles.h"

#include "display/Bands.h"
#include "display/FilterControls.h"
#include "display/Frame.h"
#include "display/Navigation.h"
#include "display/Placer.h"
#include "display/ResultsMemo.h"
#include "display/SettingsLoad.h"
#include "display/SpeciesSlots.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileReports.h"
#include "files/FileSets.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/PartFile.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "files/TextHelpers.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace display {

using namespace platform;

namespace {

// Entries of the two dialogs' file types, counted from 1.
constexpr int kSaveAllFiles = 5;
// These index the Filter strings set in AddSettingsFileControls, counted from 1. Save entry 2 is
// the .vne type and save entry 5 is all files, used for .vnf saves. Load entries 1 and 2 are the
// .vnf and .vne types, so reordering those strings changes what each dialog preselects.
constexpr int kSaveExportSettings = 2;
constexpr int kLoadFilterSettings = 1;
constexpr int kLoadExportSettings = 2;

// ---- The .vnf file

enum class tVnf { Section, Edit, Box, FileName, ScreenMin, ScreenTicks, TimeUnit, MarkState, EncSpInUse };

// One row of the .vnf table. Kind decides which fields count: a section row uses only Key, edit
// and box rows name a control and a default, and the other kinds read or write program state
// directly.
struct tVnfLine {
  tVnf Kind;
  const char* Key;  // a section line: the section's name
  // Left empty for kinds not tied to a control.
  const char* Control = "";
  const char* Default = "";  // read when the key is missing: an edit's text, "1" or "0" for a box
};

// Seventy-one lines. The defaults are those the file is read with; five differ from the edits'
// own texts.
constexpr tVnfLine kVnfLines[] = {
    {tVnf::Section, "FileAndTime"},
    {tVnf::FileName, "FileNameAndPath"},
    {tVnf::ScreenMin, "ScreenMin"},
    {tVnf::ScreenTicks, "Screen5Musec"},
    {tVnf::TimeUnit, "DisplayTimeUnit"},
    {tVnf::Section, "Train Filters"},
    {tVnf::MarkState, "MarkFilterState"},
    {tVnf::Edit, "modal kHz Min", "MinTrainKHZedit", "0"},
    {tVnf::Edit, "modal kHz Max", "MaxTrainKHZedit", "255"},
    {tVnf::Edit, "n clicks in train Min", "MinNinEdit", "5"},
    {tVnf::Edit, "n clicks in train Max", "MaxNinEdit", "9999"},
    {tVnf::Edit, "Clicks/s Min", "MinPRFedit", "1"},
    {tVnf::Edit, "Clicks/s Max", "MaxPRFedit", "2500"},
    {tVnf::Edit, "Clicks/s from", "ExcludePRFfromEdit", "2500"},
    {tVnf::Edit, "Clicks/s to", "ExcludePRFtoEdit", "2500"},
    {tVnf::Edit, "mean amplitude Min", "tAvSPLMinEdit", "0"},
    {tVnf::Edit, "mean amplitude Max", "tAvSPLMaxEdit", "9999"},
    {tVnf::Edit, "mean n of cycles Min", "MinTrainAvNcycEdit", "0"},
    {tVnf::Edit, "mean n of cycles Max", "MaxTrainAvNcycEdit", "255"},
    {tVnf::Edit, "avBW Min", "MinAvBWEdit", "0"},
    {tVnf::Edit, "avBW Max", "MaxAvBWEdit", "31"},
    {tVnf::Edit, "avPkAt Min", "MinAvPkAtEdit", "0"},
    {tVnf::Edit, "avPkAt Max", "MaxAvPkAtEdit", "16"},
    {tVnf::Edit, "ExcludeTrainKHZfrom", "tExcludeKHZfromEdit", "255"},
    {tVnf::Edit, "ExcludeTrainKHZto", "tExcludeKHZtoEdit", "255"},
    {tVnf::Edit, "MinTrainWUTSrisk", "MinWUTSriskEdit", "0"},
    {tVnf::Edit, "MaxTrainWUTSrisk", "MaxWUTSriskEdit", "7"},
    {tVnf::Edit, "ClickRateGoodLevel", "ClickRateGoodThresholdEdit", "0"},
    {tVnf::Edit, "ClickRateMaxLevel", "ClickRateConfidenceMaxEdit", "15"},
    {tVnf::Box, "Species confidence high", "SpQHiBox", "1"},
    {tVnf::EncSpInUse, "Use encounter species"},
    {tVnf::Section, "Click Filters"},
    {tVnf::Edit, "kHz Min", "MinKHzEdit", "0"},
    {tVnf::Edit, "kHz Max", "MaxKHzEdit", "255"},
    {tVnf::Edit, "KHZbandFrom", "KHZbandFromEdit", "255"},
    {tVnf::Edit, "KHZbandTo", "KHZbandToEdit", "255"},
    {tVnf::Edit, "MinNcyc", "MinNcycEdit", "0"},
    {tVnf::Edit, "MaxNcyc", "MaxNcycEdit", "255"},
    {tVnf::Edit, "MinAmplitude", "MinAmplitudeEdit", "0"},
    {tVnf::Edit, "MaxAmplitude", "MaxAmplitudeEdit", "9999"},
    {tVnf::Edit, "NBHFmin", "MinNBHFindexEdit", "0"},
    {tVnf::Edit, "NBHFmax", "MaxNBHFindexEdit", "32"},
    {tVnf::Section, "Minute Filters"},
    {tVnf::Box, "BoatSonars", "ExcludeSonarMins", "0"},
    {tVnf::Box, "WUTS risk", "ExcludeWUTSmins", "0"},
    {tVnf::Box, "Continuous noise", "ExcludeSedMins", "0"},
    {tVnf::Box, "threshold", "ExcludeDeadbandRange", "0"},
    {tVnf::Edit, "threshold from", "ExcludeDeadbandFromEdit", "10"},
    {tVnf::Edit, "threshold to", "ExcludeDeadbandToEdit", "255"},
    {tVnf::Box, "NoHiOrMod trains", "NoHiOrModInMinuteChk", "0"},
    {tVnf::Box, "MaxAngle", "MaxAngleForMinuteChk", "0"},
    {tVnf::Edit, "MaxAngle val", "AngleFilterEdit", "0"},
    {tVnf::Box, "Marked minutes", "ExcludeMarkedMinutes", "0"},
    {tVnf::Box, "Annotations", "FilterByAnnotationCode", "0"},
    {tVnf::Edit, "AnnotationCode", "AnnotationCodeFilterEdit", "0"},
    {tVnf::Section, "QandSpfilters"},
    {tVnf::Box, "NBHF", "NBHFbox", "0"},
    {tVnf::Box, "OtherCet", "OtherCetBox", "0"},
    {tVnf::Box, "SonaR", "SonarBox", "0"},
    {tVnf::Box, "unclassed", "UnclassedSpBox", "0"},
    {tVnf::Box, "Qhi", "qHiBox", "0"},
    {tVnf::Box, "Qmod", "QLoBox", "0"},
    {tVnf::Box, "Qlo", "DoubtfulBox", "0"},
    {tVnf::Box, "Qdoubtful", "VdoubtfulBox", "0"},
    {tVnf::Box, "EncSp1", "Sp1Box", "0"},
    {tVnf::Box, "EncSp2", "Sp2Box", "0"},
    {tVnf::Box, "EncSp3", "Sp3Box", "0"},
    {tVnf::Box, "EncSp4", "Sp4Box", "0"},
    {tVnf::Box, "EncSp5", "Sp5Box", "0"},
    {tVnf::Box, "EncSp6", "Sp6Box", "0"},
    {tVnf::Box, "EncSpUnclassed", "EncSpUnclassedBox", "0"},
};

// True is written as "-1" and false as "0".
std::string VnfBool(bool on) { return on ? "-1" : "0"; }
// Only the first character is read: "1" gives true, while "0" or an empty text gives false.
bool BoxDefault(const char* text) { return text[0] == '1'; }

// The text written for one line: an edit's raw text (kept even when it is no number), a box state,
// or the program state its kind names. The file name is the caller's. Section rows return an empty
// text, since FilterSettingsText writes them as headers instead.
std::string VnfValue(const tVnfLine& line, const std::string& fileName) {
  switch (line.Kind) {
    case tVnf::Edit: return Ctl<Edit>(line.Control).Text();
    case tVnf::Box: return VnfBool(Ctl<CheckBox>(line.Control).Checked());
    case tVnf::FileName: return fileName;
    // ScreenMin and Screen5Musec together store the start of the screen on show, read back by
    // OfferSavedScreen.
    case tVnf::ScreenMin: return std::to_string(ShownScreenStart().Mn);
    case tVnf::ScreenTicks: return std::to_string(ShownScreenStart().FiveMuSec);
    // The unit and the mark state are stored as their integer values; the reader bounds them
    // before use.
    case tVnf::TimeUnit: return std::to_string(static_cast<int>(DisplayTimeUnit));
    case tVnf::MarkState: return std::to_string(static_cast<int>(files::Filters.MarkFilterState));
    case tVnf::EncSpInUse: return VnfBool(files::Filters.EncSpInUse);
    case tVnf::Section: break;
  }
  return "";
}

// A state outside the four the label knows would leave the readers with a selection that matches
// nothing the user can see.
constexpr int kMarkStates = 4;

// Applies one .vnf line. Edits go through tSettingsLoad.SetEdit with the section, key and table
// default, and boxes read a bool with the table default. The mark state is read as an index
// bounded by kMarkStates, default 0, and passed through TF_SetMarkedTrainState rather than stored.
// File name, screen and time unit lines are not read here.
void ReadFilterLine(const IniFile& ini, tSettingsLoad& load, const std::string& section, const tVnfLine& line) {
  switch (line.Kind) {
    case tVnf::Edit: load.SetEdit(Ctl<Edit>(line.Control), section, line.Key, line.Default); break;
    case tVnf::Box: Ctl<CheckBox>(line.Control).SetChecked(ini.ReadBool(section, line.Key, BoxDefault(line.Default))); break;
    case tVnf::MarkState: TF_SetMarkedTrainState(load.ReadIndex(section, line.Key, 0, kMarkStates)); break;
    case tVnf::EncSpInUse: files::Filters.EncSpInUse = ini.ReadBool(section, line.Key, false); break;
    default: break;  // the file and the screen are offered after the filters
  }
}

// Walks the table in order and carries the current section from each section row to the rows below
// it, so the controls are set in file order. load.Report() runs once, after every line.
void ReadFilterLines(const IniFile& ini, tSettingsLoad& load) {
  std::string section;
  for (const tVnfLine& line : kVnfLines) {
    if (line.Kind == tVnf::Section) section = line.Key;
    else ReadFilterLine(ini, load, section, line);
  }
  load.Report();
}

// The slot whose band lies under the pointer; with none there (the menu page covers the bands),
// the first open slot, so that the file is still written.
int SlotForSettings() {
  // The pointer's screen position is converted to form coordinates before the band test.
  const Point p = F->ScreenToClient(desktop().PointerPos());
  // FileAtPoint gives 0 when no band is there. The first open slot is then used; with no file open
  // the result is 0 and the saved file name is empty.
  if (const int FN = FileAtPoint(p.X, p.Y); FN != 0) return FN;
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
    if (files::Fs[FN].Open) return FN;
  return 0;
}

// replace_extension swaps the last extension or adds one: "a.txt" and "a" both give "a.vnf", and
// "a.b.txt" gives "a.b.vnf".
std::string WithExtension(const std::string& name, const char* extension) {
  return std::filesystem::path(name).replace_extension(extension).string();
}

void ReportSettingsFileFailure(const std::string& name, const FileError& e) {
  // An ENOENT error is never logged, and other errors are logged only when errors go to the memo.
  // The timed message shows in every case.
  if (files::ErrorsAsMessages && e.Code() != ENOENT) files::AddErrorsMemoLine("SaveMem IO error " + files::ErrnoText(e.Code()));
  files::ShowTimedMessage(5000, "Failed to create Settings file " + name);
}

// The file that was on show: re-opened on request. A file saved with no file open names none, and
// nothing is asked (a re-open would only close every file).
void OfferSavedFile(const std::string& path) {
  if (path.empty()) return;
  // The saved path's file-name part is compared with slot 1's short name; when they are equal the
  // file counts as open and nothing is asked.
  const std::string requested = FileNamePart(path);
  const std::string& open = files::Fs[1].ShortName;
  if (requested == open) return;
  // The user is told which file is open only when slot 1 holds one.
  if (!open.empty()) files::ShowMsg("File open is " + open + "   " + requested + " requested");
  if (files::MsgDlgAt("Do you wish to re-open the file open at the time of saving the settings?",
                      MsgDlgType::Confirmation, mbYesNo) != mrYes)
    return;
  // Every slot is closed first, then the saved path is opened through the main open dialog's own
  // handler.
  files::CloseAllFileSlots();
  files::MainOpenDialog().FileName = path;
  files::TF_OpenFileSetBtnClick(F);
}

// Whether a screen of `span` from `start` shows a minute that an open file logged.
bool ShowsOpenFiles(const files::tRecTime& start, const files::tRecTime& span) {
  // Converts a minute and tick to one tick count in 64 bits, so minute times TicksPerMinute does
  // not overflow an int.
  const auto ticks = [](int64_t minute, int64_t tick) { return minute * files::TicksPerMinute + tick; };
  const int64_t from = ticks(start.Mn, start.FiveMuSec), to = from + ticks(span.Mn, span.FiveMuSec);
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN) {
    const files::TFileRec& f = files::Fs[FN];
    // An overlap test of half-open ranges: the screen [from, to) against the file's logged minutes
    // [FirstLoggedMin, LastLoggedMin + 1 minute). A screen starting exactly at the minute after
    // LastLoggedMin gives from equal to that end, so it does not count.
    if (f.Open && from < ticks(int64_t{f.LastLoggedMin} + 1, 0) && to > ticks(f.FirstLoggedMin, 0)) return true;
  }
  return false;
}

// The screen that was on show, at its time unit: the refresh draws the screen that starts where the
// display's left edge is, so the screen's end is set one span after the saved start. A saved screen
// that shows none of the open files (another file, or a time the file cannot hold) leaves the
// display as it is.
void OfferSavedScreen(const IniFile& ini, tSettingsLoad& load) {
  // A No answer leaves the time unit and the screen as they are.
  if (files::MsgDlgAt("Do you wish to return to the saved display time?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
    return;
  // The unit on show is kept so that it can be put back when the saved time lies outside the open
  // files.
  const TDisplayTimeUnit shown = DisplayTimeUnit;
  // A file without a unit shows minutes; a unit that no display has keeps the unit on show.
  if (ini.ValueExists("FileAndTime", "DisplayTimeUnit"))
    DisplayTimeUnit = static_cast<TDisplayTimeUnit>(load.ReadIndex("FileAndTime", "DisplayTimeUnit", shown, td10days + 1));
  else
    DisplayTimeUnit = td1Min;
  // Reports a time unit out of range before the scale changes.
  load.Report();
  // The time scale is set for the restored unit before ScreenSpan is read below; on failure it is
  // set again for the unit on show.
  SetTimeScale();
  const files::tRecTime start{ini.ReadInteger("FileAndTime", "ScreenMin", 0),
                              std::clamp(ini.ReadInteger("FileAndTime", "Screen5Musec", 0), 0, files::TicksPerMinute - 1)};
  if (!ShowsOpenFiles(start, ScreenSpan)) {
    DisplayTimeUnit = shown;
    SetTimeScale();
    files::ShowTimedMessage(5000, "saved time not in the open files");
    return;
  }
  // The end is the saved start plus one span. For example, a start at minute 100 with a 30-minute
  // span gives an end at minute 130, and the drawn screen then starts at minute 100.
  files::ScreenEndTime = files::RecTimeAdd(start, ScreenSpan);
  RedrawDisplayFrame();
  files::ScalesNeedRedraw = true;
  ShowScreenEndingAt(files::ScreenEndTime);
}

// ---- The .vne file

enum class tVne { Box, Edit, Radio, MarkState, SpeciesCode, SpeciesBox, EncSpInUse, MinuteMode };

// One row of the .vne table. Unlike .vnf lines, each row carries its own section, and Slot is used
// only by the species rows.
struct tVneRow {
  const char* Section;
  const char* Key;
  tVne Kind;
  const char* Control = "";
  const char* Default = "0";  // an edit's text, an item index, "1" or "0" for a box
  int Slot = 0;               // encounter-species slot 1..6
};

// Rows are written and read in this order. MinTrainAvNcycEdit and MaxTrainAvNcycEdit appear twice,
// so on reading the later row's value is the one that stays. Keys are used exactly as written,
// including the trailing spaces of "ExcPRFto  ". Some defaults differ from the .vnf table's
// (maxPRF 2000 here, 2500 there).
constexpr tVneRow kVneRows[] = {
    {"TrainFilters", "HiQ", tVne::Box, "qHiBox", "1"},
    {"TrainFilters", "ModQ", tVne::Box, "QLoBox", "1"},
    {"TrainFilters", "LoQ", tVne::Box, "DoubtfulBox"},
    {"TrainFilters", "?Q", tVne::Box, "VdoubtfulBox"},
    {"TrainFilters", "allQ", tVne::Box, "AllQClass"},
    {"TrainFilters", "SpQ", tVne::Box, "SpQHiBox", "1"},
    {"AllFilters", "IgnoreAll", tVne::Box, "IgnoreFilters"},
    {"TALVOsp", "NBHF", tVne::Box, "NBHFbox"},
    {"TALVOsp", "Dol", tVne::Box, "OtherCetBox"},
    {"TALVOsp", "Sonar", tVne::Box, "SonarBox"},
    {"TALVOsp", "Other", tVne::Box, "UnclassedSpBox"},
    {"TALVO", "MarkFilterState", tVne::MarkState},
    {"EncSpN", "SpN1", tVne::SpeciesCode, "", "0", 1},
    {"EncSpN", "SpN2", tVne::SpeciesCode, "", "0", 2},
    {"EncSpN", "SpN3", tVne::SpeciesCode, "", "0", 3},
    {"EncSpN", "SpN4", tVne::SpeciesCode, "", "0", 4},
    {"EncSpN", "SpN5", tVne::SpeciesCode, "", "0", 5},
    {"EncSpN", "SpN6", tVne::SpeciesCode, "", "0", 6},
    {"Encsp", "SP1", tVne::SpeciesBox, "Sp1Box", "0", 1},
    {"Encsp", "SP2", tVne::SpeciesBox, "Sp2Box", "0", 2},
    {"Encsp", "SP3", tVne::SpeciesBox, "Sp3Box", "0", 3},
    {"Encsp", "SP4", tVne::SpeciesBox, "Sp4Box", "0", 4},
    {"Encsp", "SP5", tVne::SpeciesBox, "Sp5Box", "0", 5},
    {"Encsp", "SP6", tVne::SpeciesBox, "Sp6Box", "0", 6},
    {"Encsp", "unclassed", tVne::Box, "EncSpUnclassedBox"},
    {"Encsp in use", "Encsp in use", tVne::EncSpInUse},
    {"Train", "minKHz", tVne::Edit, "MinTrainKHZedit", "0"},
    {"Train", "maxKHz", tVne::Edit, "MaxTrainKHZedit", "255"},
    {"Train", "minAvNcyc", tVne::Edit, "MinTrainAvNcycEdit", "0"},
    {"Train", "maxAvNcyc", tVne::Edit, "MaxTrainAvNcycEdit", "255"},
    {"Train", "minNinTrain", tVne::Edit, "MinNinEdit", "5"},
    {"Train", "maxNinTrain", tVne::Edit, "MaxNinEdit", "9999"},
    {"Train", "minPRF", tVne::Edit, "MinPRFedit", "1"},
    {"Train", "maxPRF", tVne::Edit, "MaxPRFedit", "2000"},
    {"Train", "ExcPRFfrom", tVne::Edit, "ExcludePRFfromEdit", "2500"},
    {"Train", "ExcPRFto  ", tVne::Edit, "ExcludePRFtoEdit", "2500"},
    {"Train", "minSPL", tVne::Edit, "tAvSPLMinEdit", "1"},
    {"Train", "maxSPL", tVne::Edit, "tAvSPLMaxEdit", "9999"},
    {"Train", "minNcyc", tVne::Edit, "MinTrainAvNcycEdit", "0"},
    {"Train", "maxNcyc", tVne::Edit, "MaxTrainAvNcycEdit", "255"},
    {"Train", "minBW", tVne::Edit, "MinAvBWEdit", "0"},
    {"Train", "maxBW", tVne::Edit, "MaxAvBWEdit", "31"},
    {"Train", "minPkAt", tVne::Edit, "MinAvPkAtEdit", "0"},
    {"Train", "maxPkAt", tVne::Edit, "MaxAvPkAtEdit", "16"},
    {"Train", "ExcKHZfrom", tVne::Edit, "tExcludeKHZfromEdit", "255"},
    {"Train", "ExcKHZto", tVne::Edit, "tExcludeKHZtoEdit", "255"},
    {"Train", "minWUTSrisk", tVne::Edit, "MinWUTSriskEdit", "0"},
    {"Train", "maxWUTSrisk", tVne::Edit, "MaxWUTSriskEdit", "7"},
    {"Train", "ClickRateGoodLevel", tVne::Edit, "ClickRateGoodThresholdEdit", "0"},
    {"Train", "ClickRateMaxLevel", tVne::Edit, "ClickRateConfidenceMaxEdit", "15"},
    {"Click", "minKHz", tVne::Edit, "MinKHzEdit", "0"},
    {"Click", "maxKHz", tVne::Edit, "MaxKHzEdit", "255"},
    {"Click", "ExcKHzfrom", tVne::Edit, "KHZbandFromEdit", "255"},
    {"Click", "ExcKHzto", tVne::Edit, "KHZbandToEdit", "255"},
    {"Click", "minDuration", tVne::Edit, "MinNcycEdit", "0"},
    {"Click", "maxDuration", tVne::Edit, "MaxNcycEdit", "255"},
    {"Click", "minSPL", tVne::Edit, "MinAmplitudeEdit", "0"},
    {"Click", "maxSPL", tVne::Edit, "MaxAmplitudeEdit", "255"},
    {"Click", "minNBHFi", tVne::Edit, "MinNBHFindexEdit", "0"},
    {"Click", "maxNBHFi", tVne::Edit, "MaxNBHFindexEdit", "32"},
    {"RAWwav", "minIPI", tVne::Edit, "MinIPIforRawExportEdit", "27"},
    {"RAWwav", "maxIPI", tVne::Edit, "MaxIPIforRawExportEdit", "36"},
    {"TNminutes", "ExcludeIncludeMins", tVne::MinuteMode},
    {"TNminutes", "ExcludeSonarMins", tVne::Box, "ExcludeSonarMins"},
    {"TNminutes", "MinWUTSrisk", tVne::Box, "ExcludeWUTSmins"},
    {"TNminutes", "ExcludeSedMins", tVne::Box, "ExcludeSedMins"},
    {"TNminutes", "ExcludeDeadBandRange", tVne::Box, "ExcludeDeadbandRange"},
    {"TNminutes", "ExcludeBandFrom", tVne::Edit, "ExcludeDeadbandFromEdit", "10"},
    {"TNminutes", "ExcludeBandTo", tVne::Edit, "ExcludeDeadbandToEdit", "255"},
    {"TNminutes", "NoHiOrMod", tVne::Box, "NoHiOrModInMinuteChk"},
    {"TNminutes", "ExcludeAngles", tVne::Box, "MaxAngleForMinuteChk"},
    {"TNminutes", "ExportAngleLimit", tVne::Edit, "AngleFilterEdit", "0"},
    {"TNminutes", "ExcludeMarkedMins", tVne::Box, "ExcludeMarkedMinutes"},
    {"TNminutes", "Annotations", tVne::Box, "FilterByAnnotationCode"},
    {"TNminutes", "AnnotationCode", tVne::Edit, "AnnotationCodeFilterEdit", "0"},
    {"Export", "data group", tVne::Radio, "ExpWhatRadioGp", "0"},
    {"Export", "period", tVne::Radio, "ExpPeriodRadioGp", "2"},
    {"Export", "File/Results", tVne::Radio, "FileOrMemo", "1"},
    {"Export", "time format", tVne::Radio, "ExportTimeFormatGp", "0"},
    {"Export", "Min/Julian day", tVne::Radio, "JulianOrMinGp", "0"},
    {"Export", "SelectedTime", tVne::Box, "ExportSelectedTime"},
    {"Export", "SavedTime", tVne::Box, "ExportSavedTime"},
    {"Export", "IncludeHeaders", tVne::Box, "IncludeSpreadsheetHeaders"},
    {"Export", "ExportSightingsText", tVne::Box, "ExportSightingsText"},
    {"Export", "Omit blanks", tVne::Box, "DropBlanksChkBox"},
    {"Export", "ClippedNames", tVne::Box, "UseClippedFileNames"},
    {"Export", "multiple files", tVne::Box, "SeparateFiles"},
    {"Export", "CSVfile", tVne::Box, "CSVchk"},
    {"Export", "TABfile", tVne::Box, "TABchk", "1"},
    {"Export", "SiteCodeOnly", tVne::Box, "UseSiteCodeOnly"},
    {"ExportFrom", "File1", tVne::Box, "ExportFile1"},
    {"ExportFrom", "File2", tVne::Box, "ExportFile2", "1"},
    {"ExportFrom", "File3", tVne::Box, "ExportFile3"},
    {"ExportFrom", "File4", tVne::Box, "ExportFile4"},
    {"ExportFrom", "File5", tVne::Box, "ExportFile5", "1"},
    {"ExportFrom", "File6", tVne::Box, "ExportFile6"},
    {"Encounters", "SilentGap", tVne::Edit, "SilentGapEdit", "10"},
    {"Encounters", "Graphs", tVne::Box, "ShowEncGraphs"},
};

// The write side of ReadVneRow. SpeciesBox rows are written like boxes, but they are read back
// together with the species codes.
void WriteVneRow(IniFile& ini, const tVneRow& row) {
  switch (row.Kind) {
    case tVne::Box:
    case tVne::SpeciesBox: ini.WriteBool(row.Section, row.Key, Ctl<CheckBox>(row.Control).Checked()); break;
    case tVne::Edit: ini.WriteString(row.Section, row.Key, Ctl<Edit>(row.Control).Text()); break;
    case tVne::Radio: ini.WriteInteger(row.Section, row.Key, Ctl<RadioGroup>(row.Control).ItemIndex()); break;
    // The mark state comes from files::Filters as an integer, not from a control.
    case tVne::MarkState: ini.WriteInteger(row.Section, row.Key, files::Filters.MarkFilterState); break;
    // The species code of encounter slot Slot, taken from LocalSp.
    case tVne::SpeciesCode: ini.WriteInteger(row.Section, row.Key, files::LocalSp[row.Slot].EncSpByte); break;
    case tVne::EncSpInUse: ini.WriteBool(row.Section, row.Key, files::Filters.EncSpInUse); break;
    // True when the minute filters exclude.
    case tVne::MinuteMode: ini.WriteBool(row.Section, row.Key, files::Filters.MinuteFilterExcludes); break;
  }
}

// The encounter species of the file take slots again under their names from the species table,
// as used by file slot 2, and their boxes come back enabled with their ticks.
void RestoreEncounterSpecies(const IniFile& ini, tSettingsLoad& load) {
  // For each of the six saved codes, bounded by the species table's size: 0, also the result for a
  // missing key, means an empty slot and is skipped. The code is registered for file slot 2, and
  // the LocalSp slot that then holds it is found by searching for the code. That slot's box gets
  // the tick saved under SP<k>.
  for (int k = 1; k <= 6; ++k) {
    const int code = load.ReadIndex("EncSpN", "SpN" + std::to_string(k), 0, static_cast<int>(files::SpeciesNames.size()));
    if (code == 0) continue;
    RegisterEncounterSpecies(2, code, std::string(files::SpeciesNames[code]));
    for (int slot = 1; slot <= 6; ++slot)
      if (files::LocalSp[slot].EncSpByte == code) {
        EncSpBoxes[slot]->SetChecked(ini.ReadBool("Encsp", "SP" + std::to_string(k), false));
        break;
      }
  }
}

// The read side of WriteVneRow. All six species codes are restored on the row of slot 1, because
// RestoreEncounterSpecies reads all of them; the rows of slots 2..6 and every SpeciesBox row do
// nothing.
void ReadVneRow(const IniFile& ini, tSettingsLoad& load, const tVneRow& row) {
  switch (row.Kind) {
    case tVne::Box: Ctl<CheckBox>(row.Control).SetChecked(ini.ReadBool(row.Section, row.Key, BoxDefault(row.Default))); break;
    case tVne::Edit: load.SetEdit(Ctl<Edit>(row.Control), row.Section, row.Key, row.Default); break;
    case tVne::Radio: {
      RadioGroup& group = Ctl<RadioGroup>(row.Control);
      // The default is parsed from the table text (for example "2" for the period group), and the
      // index is bounded by the group's item count.
      group.SetItemIndex(load.ReadIndex(row.Section, row.Key, files::StrToIntDef(row.Default, 0), group.Items().Count()));
      break;
    }
    case tVne::MarkState: TF_SetMarkedTrainState(load.ReadIndex(row.Section, row.Key, 0, kMarkStates)); break;
    case tVne::SpeciesCode:
      if (row.Slot == 1) RestoreEncounterSpecies(ini, load);
      break;
    case tVne::SpeciesBox: break;  // restored with the species
    case tVne::EncSpInUse: files::Filters.EncSpInUse = ini.ReadBool(row.Section, row.Key, false); break;
    case tVne::MinuteMode:
      // Through the label, so that its caption and the mode agree.
      if (ini.ReadBool(row.Section, row.Key, false) != files::Filters.MinuteFilterExcludes) TF_ExcludeIncludeLblClick(F);
      break;
  }
}

// ---- Controls

struct tBoxCaption {
  const char* Name;
  const char* Caption;
};

// The Export page controls that only the .vne file and the exports read, with their design states.
void AddExportSettingControls(Form& f, Placer& p) {
  // Each control is created only when no earlier builder made it, so a control that already exists
  // keeps its own placement and state.
  auto missing = [&f](const char* name) { return f.Find<Control>(name) == nullptr; };
  if (missing("FileOrMemo")) p.AddRadioGroup("FileOrMemo", "Output to:", {"text file", "Results"}, 1, 2);
  if (missing("ExportTimeFormatGp")) p.AddRadioGroup("ExportTimeFormatGp", "Date format:", {"d/m/y", "y-m-d", "neither"}, 0, 3);
  if (missing("JulianOrMinGp")) p.AddRadioGroup("JulianOrMinGp", "plus", {"MinN", "Julian day", "neither"}, 0, 3);
  constexpr tBoxCaption kBoxes[] = {
      {"ExportSelectedTime", "use current time selection"},
      {"ExportSavedTime", "use end times saved in each file "},
      {"IncludeSpreadsheetHeaders", "include headers"},
      {"ExportSightingsText", "include annotations"},
      {"DropBlanksChkBox", "omit negative time periods"},
      {"SeparateFiles", "seperate text files"},
      {"CSVchk", "csv files"},
  };
  for (const tBoxCaption& b : kBoxes)
    if (missing(b.Name)) p.AddCheckBox(b.Name, b.Caption);
  // Set before the edits, so that they use this label width.
  p.SetLabelWidth(200);
  if (missing("SilentGapEdit"))
    p.AddEdit("SilentGapEdit", "10", "MinGap, minutes")
        ->SetHint("10 minutes is often a good choice.  Better guidance can be obtained by running the "
                  "auto-correlation 'ac.F' button on the LK3 file.");
  if (missing("ShowEncGraphs"))
    p.AddCheckBox("ShowEncGraphs", "graph")
        ->SetHint("Shows frequency graphs and maxima selected in encounters as they are found ... it's slow ... but "
                  "the 'stop' button turns this off when you've seen enough");
  if (missing("MinIPIforRawExportEdit")) p.AddEdit("MinIPIforRawExportEdit", "27", "raw wave intervals from");
  if (missing("MaxIPIforRawExportEdit")) p.AddEdit("MaxIPIforRawExportEdit", "36", "raw wave intervals to");
}

}  // namespace

// The text after the last slash or backslash: "d/e\\f.txt" gives "f.txt". A path with neither
// comes back whole, and one ending in a separator gives "".
std::string FileNamePart(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Builds the whole .vnf text in memory in table order. Section rows become "[name]" and the rest
// "key=value", with the value passed through IniFile::ValueText. Every line ends with CR LF, and
// one WriteWholeFile call then writes the text.
std::string FilterSettingsText(const std::string& FileNameAndPath) {
  std::string text;
  for (const tVnfLine& line : kVnfLines) {
    text += line.Kind == tVnf::Section ? "[" + std::string(line.Key) + "]"
                                       : std::string(line.Key) + "=" + IniFile::ValueText(VnfValue(line, FileNameAndPath));
    text += "\r\n";
  }
  return text;
}

void TF_SaveFilterSettingsBtnClick(Object*) {
  SaveDialog& dialog = Ctl<SaveDialog>("SaveSettingsDialog");
  dialog.FilterIndex = kSaveAllFiles;
  // A cancelled dialog ends here with a timed message, and nothing is written.
  if (!dialog.Execute()) {
    files::ShowTimedMessage(3000, "Failed to create file " + dialog.FileName);
    return;
  }
  // The slot is chosen at save time from the pointer position, and its full Name is saved as
  // FileNameAndPath. With no slot the name is empty, and OfferSavedFile then offers nothing.
  const int FN = SlotForSettings();
  // Whatever extension the user typed is replaced by ".vnf".
  const std::string name = WithExtension(dialog.FileName, ".vnf");
  files::ShowMsg(name);
  try {
    // On a FileError nothing is written and the failure is reported.
    WriteWholeFile(name, FilterSettingsText(FN == 0 ? "" : files::Fs[FN].Name));
  } catch (const FileError& e) {
    ReportSettingsFileFailure(name, e);
  }
}

// The menu item saves the same file as the button.
void TF_SaveCommentClick(Object* Sender) { TF_SaveFilterSettingsBtnClick(Sender); }

void TF_LoadFilterSettingsBtnClick(Object*) {
  // Ignored while a batch runs.
  if (files::BatchRunning) return;
  OpenDialog& dialog = Ctl<OpenDialog>("LoadSettingsDialog");
  dialog.FilterIndex = kLoadFilterSettings;
  if (!dialog.Execute()) {
    files::ShowTimedMessage(3000, "Settings file not found");
    return;
  }
  // The filters are read first, then the saved file is offered, then the saved screen. The screen
  // test checks the files that are open after the file offer.
  const IniFile ini(dialog.FileName);
  tSettingsLoad load(ini);
  ReadFilterLines(ini, load);
  // An empty default means no file is offered.
  OfferSavedFile(ini.ReadString("FileAndTime", "FileNameAndPath", ""));
  OfferSavedScreen(ini, load);
}

void TF_SaveExportINIbtnClick(Object*) {
  SaveDialog& dialog = Ctl<SaveDialog>("SaveSettingsDialog");
  // Entry 2 preselects the .vne type.
  dialog.FilterIndex = kSaveExportSettings;
  if (!dialog.Execute()) {
    files::ShowTimedMessage(3000, "Failed to create file " + dialog.FileName);
    return;
  }
  // The extension is replaced as for .vnf files.
  const std::string name = WithExtension(dialog.FileName, ".vne");
  try {
    IniFile ini(name);
    // Every row is written between BeginUpdate and EndUpdate. A FileError from any of these calls
    // is reported, and the rows after the failing one are not written.
    ini.BeginUpdate();
    for (const tVneRow& row : kVneRows) WriteVneRow(ini, row);
    ini.EndUpdate();
  } catch (const FileError& e) {
    ReportSettingsFileFailure(name, e);
  }
}

void TF_LoadExportINIsettingsBtnClick(Object*) {
  if (files::BatchRunning) return;
  OpenDialog& dialog = Ctl<OpenDialog>("LoadSettingsDialog");
  dialog.FilterIndex = kLoadExportSettings;
  if (!dialog.Execute()) {
    files::ShowTimedMessage(10000, "Settings file not found");
    return;
  }
  const IniFile ini(dialog.FileName);
  // All six species slots are cleared first, so that slots for which the file gives no code stay
  // empty.
  for (int k = 1; k <= 6; ++k) ClearSpeciesSlot(k);
  tSettingsLoad load(ini);
  // The controls are set in table order, so that their handlers run in that order.
  for (const tVneRow& row : kVneRows) ReadVneRow(ini, load, row);
  // Reports once, after every row has been read.
  load.Report();
}

void AddSettingsFileControls(Form& f) {
  // The order of each Filter string's entries is what the k... index constants above count, from
  // 1.
  auto* save = f.Add<SaveDialog>("SaveSettingsDialog");
  save->Title = "Save settings as a text file";
  save->Filter =
      "Comment files (*.vnf)|*.vnf;*.VNF|Export settings (*.vne)|*.vne;*.VNE|Classifier settings (*.vnt)|*.vnt;*.VNT"
      "|Older trend settings (*.syr)|*.syr;*.SYR|All files|*";
  auto* load = f.Add<OpenDialog>("LoadSettingsDialog");
  load->Title = "Load saved  settings from a file";
  load->Filter =
      "Filter and display settings (*.vnf)|*.vnf;*.VNF|Export settings (*.vne)|*.vne;*.VNE"
      "|Classifier settings (*.vnt)|*.vnt;*.VNT|Trend settings (*.pyr)|*.pyr;*.PYR|All files|*"
      "|Feature export settings (*.tp3)|*.tp3;*.TP3";

  // Under the train filters' clear button.
  const Button& clear = f.Get<Button>("RemoveTrainFiltersBtn");
  // The two buttons share the clear button's width with a 10-pixel gap, 12 pixels below it. A
  // width of 210 gives two buttons 100 wide, at its left and 110 to the right.
  const int half = (clear.Width() - 10) / 2, top = clear.Top() + clear.Height() + 12;
  auto& files = f.Get<TabSheet>("FilesAndDisplay");
  Button* saveVnf = Put<Button>(files, "SaveFilterSettingsBtn", clear.Left(), top, half, clear.Height());
  saveVnf->SetCaption("save .vnf");
  saveVnf->SetHint("Save the filters, the file and the screen on show in a .vnf file");
  saveVnf->OnClick = TF_SaveFilterSettingsBtnClick;
  Button* loadVnf = Put<Button>(files, "LoadFilterSettingsBtn", clear.Left() + half + 10, top, half, clear.Height());
  loadVnf->SetCaption("load .vnf");
  loadVnf->SetHint("Load filters saved in a .vnf file, and return to the file and screen saved with them");
  loadVnf->OnClick = TF_LoadFilterSettingsBtnClick;
  // The item is bound if it already exists; otherwise it is added to ZoomMenu, which has to exist
  // by then.
  if (auto* item = f.Find<MenuItem>("SaveComment")) {
    item->OnClick = TF_SaveCommentClick;
  } else {
    f.Get<PopupMenu>("ZoomMenu").AddItem("SaveComment", " Save comment file", TF_SaveCommentClick);
  }
  // The item is bound only if another builder made it.
  if (auto* item = f.Find<MenuItem>("PutTimeIntoResultsMemo")) item->OnClick = TF_PutTimeIntoResultsMemoClick;

  // Under the detail exports in the Export page's right-hand column.
  Placer p(f.Get<TabSheet>("ExportPage"), 1210, 560, 360);
  // The placer starts at x 1210 and y 560 on the Export page, so these buttons come first in that
  // column.
  p.AddButton("SaveExportINIbtn", "Save current export settings to .vne  file", 340)->OnClick = TF_SaveExportINIbtnClick;
  p.AddButton("LoadExportINIsettingsBtn", "Load export settings from .vne file", 340)->OnClick =
      TF_LoadExportINIsettingsBtnClick;
  // Runs after the two buttons, so the settings controls are placed below them by the same placer.
  AddExportSettingControls(f, p);
}

}  // namespace display
