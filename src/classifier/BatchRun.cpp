/*
 * Runs the classifier over a batch of VN1 files chosen by the open dialog, a folder search or a
 * preset list. The button handler checks the Trains page settings and the frequency exclusion
 * band, then, inside a long-job frame, prepares the window and calls FindTrainsInBatch. That
 * function sizes the files, turns the sizes into cumulative shares for end-time estimates, and
 * classifies each file in slot 1 until the user stops, the export stops or a file fails.
 * Afterwards the clipboard list is handed over and the window restored with the Results page in
 * front. A driving derivatives export is told of each file and stopped when a run is abandoned.
 */
#include "classifier/BatchRun.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "classifier/ClassifierRun.h"
#include "classifier/DerivativesExport.h"
#include "classifier/Records.h"
#include "classifier/TrainsPage.h"
#include "display/FilterControls.h"
#include "display/Layout.h"
#include "display/LongJob.h"
#include "display/MenuPage.h"
#include "display/PlotArea.h"
#include "display/State.h"
#include "files/BatchFileEdits.h"
#include "files/DateSerial.h"
#include "files/DiskFiles.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/LocalClock.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/MinuteMaps.h"
#include "files/ProgressBar.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"

namespace classifier {

using namespace platform;
using display::Ctl;
using display::F;

namespace {

namespace fs = std::filesystem;

// A size of 400 bytes or less is reported as too small and never opened; 401 is the first size
// that gets classified.
constexpr int64_t kTooSmall = 400;  // bytes: a file no larger holds no train
constexpr int kFileMessageMs = 30'000;

// The export that drives this run, if one does.
TDerivativesWriter* DrivingExport() { return DerivativesExportOn ? DerivativesWriter : nullptr; }

// Does nothing when no export drives the run, so callers can call it without checking.
void StopExport(const std::string& text) {
  if (TDerivativesWriter* e = DrivingExport()) e->Stop(text);
}

void SetCaption(std::string_view name, const std::string& caption) { files::SetMainWindowCaption(name, caption); }

void SetVisible(std::string_view name, bool on) {
  if (auto* c = F->Find<Control>(name)) c->SetVisible(on);
}

// Local time now as days since 30/12/1899.
double LocalNowDays() {
  const files::tLocalTime t = files::LocalNow();
  // The time of day is added as a fraction of a day: 18:00:00 adds 64,800 / 86,400 = 0.75 to the
  // date's serial.
  return files::DateToSerial(t.Year, t.Month, t.Day) + (t.Hour * 3600.0 + t.Minute * 60.0 + t.Second) / 86'400.0;
}

// The small lift keeps a value that rounding leaves just under a whole minute from flooring to the
// minute before: 719.9999999 becomes 720, not 719.
int32_t DaysToMinute(double days) { return static_cast<int32_t>(std::floor(days * files::MinutesPerDay + 1e-6)); }

std::string DateTimeText(double days) { return files::MinuteToDateTimeText(DaysToMinute(days)); }

std::string TimeOfDayText(double days) {
  const files::tCalendar c = files::MinuteToCalendar(DaysToMinute(days));
  return files::PadInt(c.Hour, 2, true) + ":" + files::PadInt(c.Minute, 2, true);
}

bool Ticked(std::string_view name) {
  const auto* box = F->Find<CheckBox>(name);
  return box && box->Checked();
}

// An exclusion band other than the page's (0 to 18) or none (0 to 0) is asked about; false when
// the user neither keeps it nor has the defaults restored.
bool ExclusionBandAccepted() {
  Edit& above = Ctl<Edit>("TDAExcludeAboveEdit");
  Edit& below = Ctl<Edit>("TDAExcludeBelowEdit");
  // Text that is not a number reads as the page default, 0 or 18, so the bands 0 to 0 and 0 to 18
  // pass without a question, while 5 to 18, say, asks.
  const int32_t a = files::StrToIntDef(above.Text(), 0), b = files::StrToIntDef(below.Text(), 18);
  if (a == 0 && (b == 0 || b == 18)) return true;
  if (files::MsgDlgAt("You have a frequency exclusion band set from " + std::to_string(a) + " to " + std::to_string(b) +
                          "   Do you wish to continue with this",
                      MsgDlgType::Confirmation, mbYesNo) == mrYes)
    return true;
  if (files::MsgDlgAt("Do you wish to restore default values?", MsgDlgType::Confirmation, mbYesNo) == mrYes) {
    above.SetText("0");
    below.SetText("18");
    return true;
  }
  // When the user declines both questions, the Files page is shown and the caller stops the export
  // and the run.
  Ctl<PageControl>("pp").SetActivePage(&Ctl<TabSheet>("FilesAndDisplay"));
  return false;
}

void HideControlPages() {
  // The menu button toggles the pages, so it is clicked only while they show.
  if (Ctl<PageControl>("pp").Visible()) display::TF_MenuBtnClick(F);
}

// The window as a batch runs in it: the display, the labels and the button cleared, and the
// Results memo holding the table's header line.
void PrepareWindow() {
  if (display::DisplayTimeUnit < display::td1Min) display::DisplayTimeUnit = display::td1Min;
  if (Ctl<Panel>("ControlPanel").Visible()) display::TF_HideControlPanelBtnClick(F);
  SetVisible("CurrentActivityLbl", false);
  SetVisible("DataPosnLbl", false);
  for (const char* name :
       {"BigLbl", "ScreenStartTimeLbl", "ScreenEndTimeLbl", "ClickFiltersLbl", "TrainFiltersLbl", "ClickCountLbl"})
    SetCaption(name, "");
  // Disabled for the whole run; the button handler enables it again afterwards, both on the normal
  // path and when the run throws.
  Ctl<Button>("FindTrainsInBatchBtn").SetEnabled(false);
  files::RefreshMapFiles = false;
  if (auto* box = F->Find<CheckBox>("RefreshMapFiles")) box->SetChecked(false);
  display::ClearDisplayArea(clBlack);
  Ctl<Memo>("DataMemo").Lines().Clear();
  files::ClipList.Clear();
  // The header goes in first so that each file's result line sits under it.
  files::AddDataMemoLine(kBatchResultHeader);
}

// The window after the batch, with the Results page in front.
void RestoreWindow(bool aborted) {
  F->Show();
  files::EndProgressBar("completed");
  if (!Ctl<Panel>("StatusPanel").Visible()) display::TF_ShowDisplayStatusPanelLblClick(F);
  if (!Ctl<Panel>("ControlPanel").Visible()) display::TF_ShowControlsLblClick(F);
  app().SetTitle("Vorn completed");
  SetVisible("CurrentActivityLbl", true);
  SetVisible("DataPosnLbl", true);
  display::TF_EnableVideoButtons();
  F->SetCaption("File processing completed");
  SetCaption("ClickFiltersLbl", "");
  // A batch that was stopped or ended on a failing file says so after the summary line, which
  // would otherwise cover it.
  SetCaption("CurrentActivityLbl",
             std::string("TalvoF classification completed. Summary on Results page") + (aborted ? ".  Process aborted" : ""));
  CheckBox& ignore = Ctl<CheckBox>("IgnoreFilters");
  // Either way the box ends unticked; when it already was unticked, its click handler is run
  // directly instead.
  if (ignore.Checked())
    ignore.SetChecked(false);
  else if (ignore.OnClick)
    ignore.OnClick(F);
  SetCaption("ScreenStartTimeLbl", "");
  SetCaption("TrainFiltersLbl", "");
  files::ShowResultsPage();
  desktop().SetCursor(Cursor::Arrow);
  F->SetWindowState(WindowState::Maximized);
}

// The clipboard output gathered during the run.
void HandOverClipList() {
  // Only a list of two or more lines is copied; otherwise, in admin mode, the export listing
  // memo's text goes to the clipboard.
  if (files::ClipList.Count() > 1) {
    files::ShowTimedMessage(2000, std::to_string(files::ClipList.Count()) + " on clip ");
    clipboard().SetText(files::ClipList.Text());
    files::ClipList.Clear();
  } else if (files::AdminMode) {
    if (auto* listing = F->Find<Memo>("ExportListingMemo")) clipboard().SetText(listing->Text());
  }
}

// The chosen files; empty when none were chosen (after the notices, and with the driving export
// stopped).
std::vector<std::string> ChooseFiles() {
  OpenDialog& dialog = files::MainOpenDialog();
  dialog.Title = "Select VN1 files to process using the TALVO-F classifier:";
  dialog.FilterIndex = files::OpenFilterVN1;
  // The preset flag is consumed here, so the next run asks for files again; the dialog's list is
  // taken as it stands.
  if (display::UsePresetFileList) {
    display::UsePresetFileList = false;
    return dialog.Files;
  }
  const bool folders = Ticked("SearchDirectories");
  std::vector<std::string> names =
      files::ChooseFilesForBatch({.Types = {".VN1"},
                                  .FolderCaption = "Select a directory. Files in subdirectories will be included",
                                  .NoFolderText = "No Files selected",
                                  .FilterIndex = files::OpenFilterVN1,
                                  .Title = "Select one or more VN1 files to process",
                                  .NoFilesText = "No files selected",
                                  .FolderQuestion = ""});
  if (names.empty()) {
    const TDerivativesWriter* e = DrivingExport();
    // The warning about a headers-only export file is left out in folder mode and when the export
    // writes one file per input.
    StopExport(folders || (e && e->OneFilePerInput())
                   ? "Export stopped. No VN1 files selected for export"
                   : "Export stopped. No VN1 files selected for export. Export file will only contain headers");
  }
  return names;
}

// Bytes of each file that the run will classify: 0 for a file passed over (its VN3 exists and is
// to be kept, or the export already holds it), -1 when its size cannot be read.
std::vector<int64_t> SizePass(const std::vector<std::string>& names, bool listInMemo) {
  std::vector<int64_t> sizes(names.size(), 0);
  const bool skipDone = Ticked("SkipIfVN3Exists");
  TDerivativesWriter* e = DrivingExport();
  for (size_t i = 0; i < names.size(); ++i) {
    const fs::path vn3 = fs::path(names[i]).replace_extension(".VN3");
    if (skipDone && !files::FindFileAnyCase(vn3).empty()) {
      if (listInMemo) files::AddDataMemoLine(vn3.string() + "\texists");
      continue;
    }
    sizes[i] = FileSizeOfPath(names[i]);
    if (listInMemo) files::AddDataMemoLine(names[i] + "\ton list");
    const auto n = static_cast<int32_t>(names.size());
    // A file the export already holds counts as 0, so the loop passes it over; the index given
    // here is 1-based.
    if (e && e->OneFilePerInput() && e->AlreadyExported(names[i], static_cast<int32_t>(i) + 1, n, false)) sizes[i] = 0;
  }
  return sizes;
}

// The share of the whole batch done once file i is done.
std::vector<float> Fractions(const std::vector<int64_t>& sizes) {
  // Example: sizes 100, -1 and 300 give a total of 400 and fractions 0.25, 0.25 and 1.0, because
  // an unreadable or skipped file adds nothing. The divisor of at least 1 makes an all-zero batch
  // give all 0.
  int64_t total = 0;
  for (int64_t s : sizes) total += std::max<int64_t>(0, s);
  std::vector<float> fractions;
  int64_t sum = 0;
  for (int64_t s : sizes) {
    sum += std::max<int64_t>(0, s);
    fractions.push_back(static_cast<float>(static_cast<double>(sum) / static_cast<double>(std::max<int64_t>(1, total))));
  }
  return fractions;
}

// Classifies the file of the batch that stands in slot 1's place; false when the batch must end.
bool ClassifyFile(const std::string& path, int32_t i, int32_t n) {
  SetCaption("ClickFiltersLbl", " File " + std::to_string(i) + " of " + std::to_string(n) +
                                    "      Stop button (top of screen) safely halts process");
  files::OpenFileInSlot(path, 1, false);
  files::TFileRec& f = files::Fs[1];
  const std::string extension = files::UpperExtension(path);
  // This case, an unopened file, a non-VN1 file and an export file that cannot be written each
  // skip only this file; the batch goes on.
  if ((f.Open && !f.VORN) || extension.starts_with(".LK")) {
    files::ShowTimedMessage(kFileMessageMs, "Please use Lisk.exe v2.044 or higher to process Lisk files");
    files::CloseFileSlot(1);
    return true;
  }
  if (!f.Open) {
    files::ShowTimedMessage(kFileMessageMs, path + " not opened successfully");
    files::AddDataMemoLine(path + "\tnot opened: not processed");
    files::CloseFileSlot(1);
    return true;
  }
  // A train file classified "again" would be replaced by a file made from its own records.
  if (f.FileType != files::ftVN1) {
    files::ShowTimedMessage(kFileMessageMs, path + " is not a VN1 file");
    files::AddDataMemoLine(path + "\tnot a VN1 file: not processed");
    files::CloseFileSlot(1);
    return true;
  }
  TDerivativesWriter* e = DrivingExport();
  if (e && !e->BeginFile(path, i, n)) {
    files::AddDataMemoLine(path + "\tnot processed: its export file could not be written");
    files::CloseFileSlot(1);
    return true;
  }
  // The minute map is rebuilt unless admin mode keeps a mapping already made.
  if (!(files::AdminMode && f.Mapped)) files::MapVNFile(1, true);
  // Copied before the classifier runs; the failure message after it uses the copy.
  const std::string shortName = f.ShortName;
  const bool ok = RunTrainClassifierOnFile();
  // The export learns the file's outcome before the batch either goes on or ends.
  if (e) e->EndFile(ok);
  if (ok) return true;
  SetCaption("BigLbl", "TALVO-F crashed or stopped");
  if (!files::AdminMode) files::ShowMsg("Aborted or error in processing " + shortName);
  // The classifier leaves no part of a VN3 file behind; only the export's file holds a part.
  StopExport("Export stopped or incurred an error (" + files::LocalStampText() + "): Discard the export file.");
  return false;
}

}  // namespace

// The header is cut before the tab that ends column `columns`: 3 gives "Path\tFile\tstart". When
// the tabs run out, at 32 or more columns, the whole header is returned. The same happens for 0 or
// fewer, as the loop then never sets `end`.
std::string BatchResultHeader(int columns) {
  const std::string all = kBatchResultHeader;
  size_t end = std::string::npos, from = 0;
  for (int c = 0; c < columns; ++c) {
    end = all.find('\t', from);
    if (end == std::string::npos) return all;
    from = end + 1;
  }
  return all.substr(0, end);
}

std::string BatchResultLine(const tStringArr& warnings) {
  const tTNfileProcessRec& r = FileResults;
  // The column after the dolphin count is always 1, followed by the stride's minutes less one.
  // Process minutes come from the start and end day serials, so 0.01 days prints as 14.40.
  return warnings.Str1 + "\t" + warnings.Str2 + "\t" + files::IntToStrThousands(r.NHPClxpromoted) + "\t" +
         std::to_string(r.NDolClxpromoted) + "\t1\t" + std::to_string(Settings.MinsOffStride - 1) + "\t" +
         files::MinuteToDateTimeText(files::LocalNowMinute()) + "\t" +
         files::FormatFixed((r.ProcessEndTime - r.ProcessStartTime) * files::MinutesPerDay, 2);
}

int64_t FileSizeOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

tBatchEnd FindTrainsInBatch() {
  files::StopRequested = false;
  files::BatchRunning = true;
  // Run-wide classifier state is reset before anything else, so a previous batch leaves nothing
  // behind in it.
  MinSpRecTemplate = tMinSpRec{};
  BeginClassifierRun();
  ExportHeaderWritten = false;
  display::TF_ClearReportingLabels(F);
  desktop().SetCursor(Cursor::HourGlass);
  if (Ctl<PageControl>("pp").Visible()) Ctl<PageControl>("pp").Hide();
  display::ClearDisplayArea(clBlack);
  display::DisplayTimeUnit = display::td100Ms;

  // Read before ChooseFiles, which clears display::UsePresetFileList; so a preset list is never
  // listed in the memo during the size pass.
  const bool folders = Ticked("SearchDirectories") && !display::UsePresetFileList;
  const std::vector<std::string> names = ChooseFiles();
  if (names.empty()) {
    files::BatchRunning = false;
    desktop().SetCursor(Cursor::Arrow);
    return {};
  }

  files::CloseAllFileSlots();
  display::TF_ClearReportingLabels(F);
  if (Ctl<Panel>("ControlPanel").Visible()) display::TF_HideControlPanelBtnClick(F);
  const double start = LocalNowDays();
  desktop().SetCursor(Cursor::HourGlass);
  display::TF_DisableVideoButtons();
  SetCaption("BigLbl", "Running TALVO-F classifier");

  const std::vector<int64_t> sizes = SizePass(names, folders);
  const std::vector<float> fractions = Fractions(sizes);
  const auto n = static_cast<int32_t>(names.size());
  TDerivativesWriter* e = DrivingExport();
  bool failed = false;
  double nextFileEnd = 0;
  // The stop request and the export's stop are checked before each file; a file that fails breaks
  // out at once.
  for (int32_t i = 0; i < n && !files::StopRequested && !(e && e->Stopped()); ++i) {
    const std::string& path = names[static_cast<size_t>(i)];
    const int64_t size = sizes[static_cast<size_t>(i)];
    // Called for every file with its last argument true, unlike the query in the size pass.
    if (e && e->OneFilePerInput()) e->AlreadyExported(path, i + 1, n, true);
    // Skipped files, of size 0, are passed over without a line; too-small and unreadable ones get
    // a memo line.
    if (size > kTooSmall) {
      if (!ClassifyFile(path, i + 1, n)) {
        failed = true;
        break;
      }
    } else if (size > 0) {
      SetCaption("DataPosnLbl", path + " is too small to contain a train");
      files::AddDataMemoLine(path + "\t too small to contain a train");
    } else if (size < 0) {
      files::AddDataMemoLine(path + "\tnot processed: its size could not be read");
    }

    std::string allEnd = "File " + std::to_string(i + 1) + " of " + std::to_string(n);
    std::string nextEndText;
    const double now = LocalNowDays();
    // The estimates scale the elapsed time by the share done. Ten minutes elapsed after a file
    // that ends 0.25 of the bytes gives 40 minutes for the batch, and the next file ends at 40
    // minutes times its own fraction. After the last file, or while no bytes are done, the label
    // keeps "File i of n".
    if (i + 1 < n && fractions[static_cast<size_t>(i)] > 0) {
      const double perShare = (now - start) / fractions[static_cast<size_t>(i)];
      allEnd = DateTimeText(start + perShare);
      nextFileEnd = start + perShare * fractions[static_cast<size_t>(i) + 1];
      nextEndText = DateTimeText(nextFileEnd) + " " + fs::path(names[static_cast<size_t>(i) + 1]).filename().string();
    }
    SetCaption("ScreenStartTimeLbl", "    All end: " + allEnd + "        File ends: " + nextEndText);
    // Once the next file's estimated end has passed, the caption shows the batch's end estimate
    // instead of the running text.
    const std::string state = nextFileEnd < now ? "All end: " + allEnd : "TALVO-F running";
    F->SetCaption(state);
    SetCaption("BigLbl", state);
    // Lets the Stop button and repaints be handled between files.
    ProcessMessages();
  }

  // Taken before the flag is cleared below, so the caller still learns of the stop.
  const bool stopped = files::StopRequested;
  if (stopped || failed) {
    for (int k = 0; k < 3; ++k) files::AddDataMemoLine("");
    files::AddDataMemoLine(std::string(88, ' ') + "X ---------   Process aborted  --------- X");
  }
  files::TrainFinderBusy = false;
  FreeClassifierArrays();
  display::TF_EnableVideoButtons();
  display::EndBatchOperation();
  SetCaption("BigLbl", "Batch process ran from " + TimeOfDayText(start) + " to " + TimeOfDayText(LocalNowDays()));
  // Only a stop ends the export here; a failing file has already stopped it in ClassifyFile.
  if (stopped) StopExport("");
  files::StopRequested = false;
  return {stopped, failed};
}

void TF_FindTrainsInBatchBtnClick(Object*) {
  // Returns silently while a minute map is built or any batch runs.
  if (files::FileMappingInProgress || files::TrainFinderBusy || files::BatchRunning) return;
  std::string refusal;
  std::optional<tClassifierSettings> settings = ReadTrainsPageSettings(refusal);
  if (!settings) {
    files::ShowMsg(refusal);
    StopExport(refusal);
    return;
  }
  // The export hears of the batch once the settings pass, before the band question, which can
  // still end it.
  if (TDerivativesWriter* e = DrivingExport()) e->BatchStarted();
  if (auto* report = F->Find<Memo>("ReportMemo2")) report->Lines().Clear();
  files::ClipList.Clear();
  app().SetTitle("Vorn processing");
  files::CloseAllFileSlots();
  if (!ExclusionBandAccepted()) {
    StopExport("Export stopped. The frequency exclusion band was not accepted");
    return;
  }
  settings = ReadTrainsPageSettings(refusal);  // the band's defaults may have been restored
  if (!settings) {
    files::ShowMsg(refusal);
    return;
  }

  HideControlPages();
  tBatchEnd end;
  {
    // The long-job frame is given files::TrainFinderBusy as its busy flag and asked to keep the
    // system awake; the settings are stored before the window is prepared.
    display::TLongJob job({.BusyFlag = &files::TrainFinderBusy, .KeepAwake = true});
    Settings = *settings;
    PrepareWindow();
    try {
      end = FindTrainsInBatch();
    } catch (...) {
      Ctl<Button>("FindTrainsInBatchBtn").SetEnabled(true);
      files::BatchRunning = false;
      throw;
    }
    Ctl<Button>("FindTrainsInBatchBtn").SetEnabled(true);
    files::BatchRunning = false;
  }
  HandOverClipList();
  // A stop and a failing file both mark the end caption as aborted.
  RestoreWindow(end.Stopped || end.Failed);
}

}  // namespace classifier
