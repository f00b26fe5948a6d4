/*
 * Runs the VN3 feature export behind the third party window's button. The click handler refuses to
 * start while another job runs, resets the stop state, locks the settings controls and calls
 * RunExport. RunExport checks the feature selection, asks for the destination, builds the header
 * and runs ExportVN3FeatureFiles. That loop opens each picked file in slot 1 and sends its lines
 * to one file per input, one shared file, or ClipLines for the clipboard. Any stage may call Stop,
 * which sets ExportStopped for later stages to read and gives Report its reason; EndRun then
 * unlocks the controls and clears the shared lists and busy flags.
 */
#include "exports/FeatureExportRun.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "display/LongJob.h"
#include "exports/ThirdPartyExportWindow.h"
#include "exports/ThirdPartyFeatureLines.h"
#include "exports/ThirdPartyFeatures.h"
#include "exports/ThirdPartyOutput.h"
#include "files/DiskFiles.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/HeaderFields.h"
#include "files/HeaderInts.h"
#include "files/LocalClock.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "files/VnHeader.h"

namespace exports {

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Every picked file is opened in this slot in turn and closed before the next one.
constexpr int kSlot = 1;
constexpr const char* kNoFolder = "No directory for outputs selected";
// The controls that would change the run's settings while it goes on.
constexpr const char* kRunLocked[] = {"VN3ExportPanel", "ExportTypePanel", "TPexportWhatRadioGroup",
                                      "TPoutputFileNameEdit"};

Control& W(const char* name) { return TPexpForm()->Get<Control>(name); }

// Later stages read ExportStopped and give up, and Report shows StopReason at the end; only the
// click handler clears the flag again.
void Stop(const std::string& reason) {
  StopReason = reason;
  ExportStopped = true;
}

bool AskYes(const std::string& text) {
  return files::MsgDlgAt(text, MsgDlgType::Confirmation, mbYesNo) == mrYes;
}

// The dialog opens at the last folder used; a cancel or an empty choice stops the run, and
// ExportFolder keeps its old value.
bool PickFolder() {
  std::string folder = ExportFolder;
  if (!dialogs().SelectFolder("Select Directory for export outputs", folder) || folder.empty()) {
    Stop(kNoFolder);
    return false;
  }
  ExportFolder = folder;
  return true;
}

// The one output file's name from its edit, trimmed; only a plain name: the folder comes from
// the folder dialog, and a name that leads elsewhere is refused.
void ChooseSingleFile() {
  std::string name = TPexpForm()->Get<Edit>("TPoutputFileNameEdit").Text();
  // Only blanks at the two ends are trimmed, so '  site 3 ' becomes 'site 3' and the output 'site
  // 3.txt'; a name of only blanks becomes empty.
  const auto first = name.find_first_not_of(' '), last = name.find_last_not_of(' ');
  name = first == std::string::npos ? "" : name.substr(first, last - first + 1);
  if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
    Stop("The export file name must be a plain file name, without a folder: " + name);
    return;
  }
  ExportFileName = name + ".txt";
  // An empty name gives '.txt', four characters, so the size test refuses it; the name FileXYZ is
  // refused as well.
  if (ExportFileName == "FileXYZ.txt" || ExportFileName.size() < 5) {
    Stop("No directory selected or no file name supplied for output file");
    return;
  }
  // The folder is asked for only once the name has passed.
  if (!PickFolder()) return;
  std::error_code ec;
  // An error while checking counts as no file there, so no question is asked; declining the
  // overwrite stops the run.
  if (fs::exists(fs::path(ExportFolder) / ExportFileName, ec) &&
      !AskYes(ExportFileName + " already exists. Do you want to overwrite it?"))
    Stop("Please provide a new export file name");
}

void ChooseDestination() {
  // 0 means one file per input, 1 means one file for all, and any other value means the clipboard.
  switch (DestinationIndex) {
    case 0:
      ExportDestination = "MultiFile";
      // A failed pick has already called Stop, which RunExport checks next, so the result is not
      // needed here.
      PickFolder();
      break;
    case 1:
      ExportDestination = "SingleFile";
      ChooseSingleFile();
      break;
    default:
      ExportDestination = "Clipboard";
      if (AskYes("Clipboard will only export " + std::to_string(kClipboardLineLimit) +
                 " data points. Do you wish to proceed?"))
        AddThirdPartyMemoLine("The first 10,000 lines of data will be stored on the clipboard");
      else
        Stop("Choose a different \"Export to\" method.");
      break;
  }
}

void PutClipLinesOnClipboard() {
  std::string text;
  for (int i = 0; i < ClipLines.Count(); ++i) text += ClipLines[i] + "\r\n";
  clipboard().SetText(text);
}

// The window's top at the lower edge of the main window's bar above its pages.
void MoveUnderBackBar() {
  const Form* main = app().MainForm();
  const auto* bar = files::MainWindowControl<Shape>("BackBar");
  if (!main || !bar) return;
  // The bar's bottom edge is turned from the main form's client coordinates into screen
  // coordinates; without the form or the bar, the window stays where it is.
  TPexpForm()->SetTop(main->ClientToScreen({0, bar->Top() + bar->Height()}).Y);
}

std::vector<std::string> PickVN3Files() {
  OpenDialog& dialog = files::MainOpenDialog();
  dialog.Filter = files::kOpenDialogFilter;
  dialog.FilterIndex = files::OpenFilterVN3;
  dialog.Title = "Select one or more VN3 files to process";
  dialog.MultiSelect = true;
  std::vector<std::string> picked;
  // A cancel leaves the list empty; the shared dialog's file list is cleared either way, so its
  // next user starts without these picks.
  if (dialog.Execute()) picked = dialog.Files;
  dialog.Files.clear();
  return picked;
}

// Picked files of the run that were passed over, stopped early or ended early: the run's end says
// how many.
int32_t FilesNotWhollyExported = 0;

void PassOver(const std::string& k, const std::string& n, const std::string& name, const std::string& why) {
  ++FilesNotWhollyExported;
  AddThirdPartyMemoLine("\tFile " + k + " of " + n + " (" + name + ") passed over: " + why);
}

// The last minute that the header of slot 1's file names, as the file holds it: mapping a file
// cut short sets the slot's own to the last minute found.
int32_t NamedLastMinute() {
  files::TFileRec& f = files::Fs[kSlot];
  uint8_t bytes[4] = {};
  // The four header bytes are read big-endian. A short read falls back to the slot's own value,
  // and the max keeps the result from ever falling below that value.
  if (files::ReadAt(f.Infile, files::vnhdr::LastLoggedMin, bytes, 4) != 4) return f.LastLoggedMin;
  return std::max(files::ReadBigEndian(bytes, 0, 4), f.LastLoggedMin);
}

// A file whose records end before the minute its header names: its lines stop at its last minute,
// and the memo says so. False when it holds every minute.
bool SayWhenEndedEarly(const std::string& shortName) {
  const files::TFileRec& f = files::Fs[kSlot];
  const int32_t named = NamedLastMinute();
  const int64_t held = HeldMinutes();
  // Worked case: first minute 1000 and 50 held minutes give a last held minute of 1049. A header
  // naming 1100 is an early end, and one naming 1049 is not. A closed slot counts as no early end.
  if (!f.Open || int64_t{f.FirstLoggedMin} + held - 1 >= named) return false;
  // With no held minutes, the last minute is clamped up to the first instead of one before it.
  const auto last = static_cast<int32_t>(std::max<int64_t>(f.FirstLoggedMin, f.FirstLoggedMin + held - 1));
  AddThirdPartyMemoLine("\t\tEnded early. " + shortName + " holds data up to " + files::MinuteToDateTimeText(last) +
                        ", not up to " + files::MinuteToDateTimeText(named) + " as its header says");
  return true;
}

// One picked file, k of n: slot 1, then its output (MultiFile), then its lines. The input is
// opened first, so that a file that cannot be read leaves no output that a later run would take
// for its export.
void ExportPickedFile(size_t index, size_t count, const std::string& picked) {
  const std::string k = std::to_string(index + 1), n = std::to_string(count);
  const fs::path path = files::SiblingFile(picked, ".VN3");
  const std::string name = path.filename().string();
  if (ExportDestination == "MultiFile") {
    // Drops the four-character extension: 'A01.VN3' becomes 'A01_' + LongName + 's.txt', and a
    // name under four characters gives an empty stem.
    ExportFileName = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0) + "_" +
                     std::string(CurrentLevel.LongName) + "s.txt";
    std::error_code ec;
    const bool overwrite = TPexpForm()->Get<CheckBox>("OverwriteExportFilesChkBox").Checked();
    // An existing output with the overwrite box unticked skips the file; it is noted in the memo
    // but not counted as not wholly exported.
    if (!overwrite && fs::exists(fs::path(ExportFolder) / ExportFileName, ec)) {
      AddThirdPartyMemoLine("\tFile " + k + " of " + n + " (" + name + ") already exported");
      return;
    }
  }
  if (!files::OpenFileInSlot(path.string(), kSlot, true) || !files::Fs[kSlot].Open) {
    std::error_code ec;
    // The message tells a file that exists but will not open apart from a path with no regular
    // file.
    PassOver(k, n, name, fs::is_regular_file(path, ec) ? "the file could not be opened" : "no VN3 file");
    files::EndProgressBar("");
    return;
  }
  if (ExportDestination == "MultiFile") {
    if (!OpenExportFile(ExportFileName)) {
      PassOver(k, n, name, "no output file");
      // The input slot is closed here because the shared closing steps at the end are not reached
      // on this path.
      files::CloseFileSlot(kSlot);
      files::EndProgressBar("");
      return;
    }
    // In MultiFile each output gets its own header; the other destinations wrote theirs once
    // before the loop.
    EmitExportLine(HeaderLine);
  }
  const std::string shortName = files::Fs[kSlot].ShortName;
  AddThirdPartyMemoLine("\tFile " + k + " of " + n + " (" + shortName + ") started at " + files::LocalClockText());
  files::StartProgressBar("Exporting data file " + k + " of " + n + ": " + shortName);
  bool whole = true;
  try {
    ExportOneVN3File(static_cast<int32_t>(index));
    files::StartProgressBar("File " + k + " complete");
    // A file that ran to its last record may still end before the minute its header names, and
    // that also marks it as not whole.
    whole = !SayWhenEndedEarly(shortName);
  } catch (const std::bad_alloc&) {
    // What was gathered goes out; with one file for all, a gap would be hidden in it.
    DPMList = {};
    EncRecs = {};
    TrnList = {};
    AddThirdPartyMemoLine("\t\tStopped early. Out of memory");
    files::StartProgressBar("File " + k + " stopped early");
    if (ExportDestination == "SingleFile") Stop("Out of memory");
    whole = false;
  } catch (const std::exception& e) {
    // A damaged file ends its own export; the others go on.
    AddThirdPartyMemoLine("\t\tStopped early. Error in " + shortName + ": " + e.what());
    files::StartProgressBar("File " + k + " stopped early");
    whole = false;
  }
  if (!whole) ++FilesNotWhollyExported;
  // Each per-input output is closed here, while the single shared file is only flushed, so that
  // later files append to it.
  if (ExportDestination == "MultiFile") CloseExportFile();
  if (ExportDestination == "SingleFile") FlushExportBuffer();
  if (files::Fs[kSlot].Open) files::CloseFileSlot(kSlot);
  files::EndProgressBar("");
}

// Back to idle, whatever happened.
void EndRun() {
  AddThirdPartyMemoLine(std::string(49, '-'));
  files::EndProgressBar("Click here to show or hide the menu");
  if (TPexpForm())
    for (const char* name : kRunLocked) W(name).SetEnabled(true);
  ColumnList.clear();
  SelectedFeatures.clear();
  ResetExportOutput();
  // The busy, stop and batch flags are cleared here, so other jobs can start.
  files::FeatureExportBusy = false;
  files::StopRequested = false;
  files::BatchRunning = false;
  HeaderLine.clear();
}

void Report() {
  if (ExportStopped) {
    AddThirdPartyMemoLine("Export Stopped. " + StopReason + " (" + files::LocalClockText() + ")");
    files::ShowMsg("Export stopped. See notes for details.");
  } else if (FilesNotWhollyExported > 0) {
    const std::string notExported = FilesNotExportedText(FilesNotWhollyExported);
    AddThirdPartyMemoLine("Export finished at " + files::LocalClockText() + ". " + notExported);
    files::ShowMsg("Export finished. " + notExported + ". See notes for details.");
  } else {
    AddThirdPartyMemoLine("Export finished at " + files::LocalClockText());
    files::ShowMsg("Export Complete");
  }
}

void RunExport() {
  // This is checked before any dialog, so a run with nothing selected asks nothing.
  if (!CountSelectedFeatures()) {
    Stop("No features were selected.");
    return;
  }
  ChooseDestination();
  if (ExportStopped) return;
  // The job object lives until RunExport returns, covering the header and the whole file loop.
  display::TLongJob job({.BusyFlag = &files::FeatureExportBusy, .KeepAwake = true, .KeepSlots = true});
  // ClipLines collects the clipboard's lines, header first, so it is emptied before the header is
  // emitted.
  ClipLines.Clear();
  if (BuildFeatureHeader())
    ExportVN3FeatureFiles();
  else
    Stop("Failed to create data headers");
}

}  // namespace

void ExportVN3FeatureFiles() {
  MoveUnderBackBar();
  BuildColumnList(ColumnList);
  StopReason.clear();
  const std::vector<std::string> picked = PickVN3Files();
  if (picked.empty()) {
    Stop("No VN3 files selected");
    files::BatchRunning = false;
    return;
  }
  if (ExportDestination == "Clipboard") {
    EmitExportLine(HeaderLine);
  } else if (ExportDestination == "SingleFile") {
    // The single output is opened once here and closed after the loop; a failure to open stops the
    // run before any input is read.
    if (!OpenExportFile(ExportFileName)) {
      Stop("Failed to create output text file " + ExportFileName);
      return;
    }
    EmitExportLine(HeaderLine);
  } else {
    AddThirdPartyMemoLine("All VN3 feature export files will be saved to folder: " + ExportFolder);
  }
  bool clipboardFull = false;
  for (size_t k = 0; k < picked.size() && !ExportStopped; ++k) {
    ExportPickedFile(k, picked.size(), picked[k]);
    // The limit is checked after each whole file. Once it is reached, the lines go on the
    // clipboard and the run stops.
    if (ExportDestination == "Clipboard" && ClipLines.Count() >= kClipboardLineLimit) {
      PutClipLinesOnClipboard();
      AddThirdPartyMemoLine("\tExported data on clipboard");
      Stop(kClipboardFull);
      clipboardFull = true;
    }
  }
  if (ExportDestination == "SingleFile") CloseExportFile();
  // Otherwise the lines go on the clipboard at the end, unless the limit already put them there or
  // none were gathered.
  if (ExportDestination == "Clipboard" && !clipboardFull && ClipLines.Count() > 0) PutClipLinesOnClipboard();
}

void ExportVN3FeaturesBtnClick(Object*) {
  // The run is refused while any of these jobs is running, and the run's state is left unchanged.
  if (files::FileMappingInProgress || files::TrainFinderBusy || files::BatchRunning || files::FeatureExportBusy) {
    files::ShowMsg("Another process was running. Please wait for that process to finish.");
    return;
  }
  StopReason.clear();
  ExportStopped = false;
  // Stop state and counts are reset here only, before any stage touches them.
  FilesNotWhollyExported = 0;
  AddThirdPartyMemoLine(" ");
  AddThirdPartyMemoLine("Exporting features from VN3 files....");
  // These controls stay locked until EndRun, so the run's settings cannot change while it goes on.
  for (const char* name : kRunLocked) W(name).SetEnabled(false);
  try {
    RunExport();
  } catch (const std::exception& e) {
    Stop(std::string("Error: ") + e.what());
  } catch (...) {
    Stop("Error: an unknown error");
  }
  try {
    Report();
  } catch (...) {
    EndRun();
    throw;
  }
  EndRun();
}

void RegisterFeatureExportRun() { ThirdPartyHooks.ExportVN3FeaturesBtnClick = ExportVN3FeaturesBtnClick; }

}  // namespace exports
