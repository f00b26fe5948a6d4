#include "exports/ExportRuns.h"

#include <optional>
#include <vector>

#include "analysis/ClickRateInflections.h"
#include "analysis/RateBySlope.h"
#include "display/DisplayRange.h"
#include "display/LongJob.h"
#include "display/State.h"
#include "exports/ExportOptions.h"
#include "exports/ExportOutput.h"
#include "exports/ExportState.h"
#include "exports/MinuteICImodes.h"
#include "exports/PeriodExport.h"
#include "files/BatchFileChoice.h"
#include "files/DataFileChanges.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/SharedState.h"
#include "files/VnHeader.h"
#include "platform/Services.h"

namespace exports {

namespace {

using files::Fs;
using files::MainWindowControl;
using files::SetMainWindowCaption;

constexpr const char* kBatchCaption = "Export from batch of files";
constexpr const char* kBatchCompleted = "Batch export completed      ";
constexpr const char* kBatchStopped = "Data export stopped";
constexpr const char* kStopHint = "Click to stop currrent processing except file mapping";

void SetStopHint(const std::string& hint) {
  if (auto* stop = MainWindowControl<platform::Control>("StopShowBtn")) stop->SetHint(hint);
}

// Groups whose rows go to the run's own output (the others list elsewhere).
bool MakesOutput(int group) { return group != egInflections && group != egModalICIs; }

bool TrainFile(const files::TFileRec& f) { return f.FileType == files::ftLK3 || f.FileType == files::ftVN3; }

// Closes the run's output; a failure (already in the errors memo) goes to the Results too.
bool CloseOutput() {
  const bool wasOpen = ExportOutput.IsOpen(), failedBefore = ExportOutput.Failed();
  const bool ok = ExportOutput.Close();
  if (wasOpen && !ok && !failedBefore) files::AddDataMemoLine("Data export failed: " + ExportOutput.Name() + ": " + ExportOutput.Error());
  return ok;
}

// What the Results say of one exported file: where its rows went, or that they failed.
void ReportFile(const std::string& who, tExportResult result, int group, char separator) {
  if (result == tExportResult::Failed && ExportOutput.Failed()) {
    files::AddDataMemoLine(who + " export failed: " + ExportOutput.Name() + ": " + ExportOutput.Error());
    return;
  }
  if (result == tExportResult::Stopped && MakesOutput(group))
    files::AddDataMemoLine(who + " export stopped: " + ExportOutputName);
  if (result == tExportResult::Done && ExportToTextFile && MakesOutput(group))
    files::AddDataMemoLine(who + " exported to " + std::string(1, separator) + ExportOutputName);
}

// The end of a run that failed to write says so where the user looks.
void TellFailure() {
  SetMainWindowCaption("BigLbl", "Data export failed");
  files::ShowMsg("Data export failed: " + ExportOutput.Name() + "\n" + ExportOutput.Error());
}

// The batch's file list and types are gone at its end, however it ends.
struct tBatchListsCleared {
  ~tBatchListsCleared() {
    files::BatchFileList.clear();
    files::AcceptedFileTypeList.clear();
  }
};

int BatchFilterIndex(int group) {
  switch (group) {
    case egDevItem: return files::OpenFilterVN3;
    case egDetectionsAndEnvironment:
    case egDPM:
    case egDP10M:
    case egICIs: return files::OpenFilterLK3andVN3;
    default: return files::OpenFilterYebFiles;
  }
}

std::vector<std::string> MemoLinesFrom(const char* name, int first) {
  std::vector<std::string> out;
  if (const auto* memo = MainWindowControl<platform::Memo>(name))
    for (int i = first; i < memo->Lines().Count(); ++i) out.push_back(memo->Lines()[i]);
  return out;
}

int MemoLineCount(const char* name) {
  const auto* memo = MainWindowControl<platform::Memo>(name);
  return memo ? memo->Lines().Count() : 0;
}

// Where the part of the table that a stopped run made stands: its open output file (none when
// the stop came after the last file of its own output), the Results, or the clipboard.
std::string StoppedOutput(int group) {
  if (!MakesOutput(group)) return "clipboard";
  if (!ExportToTextFile) return "Results";
  return ExportOutput.IsOpen() ? ExportOutput.Name() : "";
}

// The result of a listing that goes elsewhere and does not tell a cut walk from a whole one: a
// stop seen after it cut it.
tExportResult Settled(tExportResult result, int group) {
  const bool listed = result == tExportResult::Done || result == tExportResult::Failed;
  if (!MakesOutput(group) && listed && files::StopRequested && !ExportOutput.Failed()) return tExportResult::Stopped;
  return result;
}

// Exports each listed file from slot 1: Failed when a write failed; after a stop, the files
// exported, the file whose walk it cut and the files not reached, with the output that holds part
// of the table.
tFilesRun ExportBatchFiles(display::TLongJob& job, int group, std::string& stoppedOutput) {
  const auto& list = files::BatchFileList;
  const std::string count = std::to_string(list.size());
  tFilesRun run;
  for (size_t i = 0; i < list.size(); ++i) {
    if (files::NofOpenFiles > 0) files::CloseAllFileSlots();
    const std::string place = "Exporting from " + std::to_string(i + 1) + " of " + count;
    for (const char* name : {"ExportBatchBtn", "BigLbl", "DataPosnLbl"}) SetMainWindowCaption(name, place);
    job.Poll();
    // Only the modal ICIs write into the files they read.
    files::OpenFileInSlot(list[i], 1, group != egModalICIs);
    if (!Fs[1].Open) {
      files::AddDataMemoLine("ERROR\t\t" + list[i]);
    } else {
      const tExportResult result = Settled(ExportDataFromSlot(1, static_cast<int>(i) + 1, "File"), group);
      if (result == tExportResult::Done) run.Done.push_back(list[i]);
      if (result == tExportResult::Stopped) {
        StopFilesRun(run, list[i], list, i + 1);
        stoppedOutput = StoppedOutput(group);
      }
      if (BoxTicked("SeparateFiles") && ExportToTextFile) CloseOutput();
      ReportFile(Fs[1].ShortNameV, result, group, '\t');
      files::CloseFileSlot(1);
    }
    if (ExportOutput.Failed() || run.Result == tExportResult::Stopped || list.empty()) break;
    if (files::StopRequested) {
      StopFilesRun(run, "", list, i + 1);
      stoppedOutput = StoppedOutput(group);
      break;
    }
  }
  const bool failed = ExportOutput.Failed();
  if (!CloseOutput() || failed) run.Result = tExportResult::Failed;
  return run;
}

}  // namespace

void ExportFromOpenFiles() {
  if (files::NofOpenFiles == 1 && Fs[1].Open) files::FileForAction = 1;
  std::vector<int> slots;
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
    if (Fs[FN].Open && BoxTicked(("ExportFile" + std::to_string(FN)).c_str())) slots.push_back(FN);
  if (slots.empty()) {
    files::ShowTimedMessage(10'000, "Please select an open file to export from");
    return;
  }
  bool ok = true;
  const int group = ExportDataGroup;
  std::optional<tModalICIsGathering> modal;
  if (group == egModalICIs) modal.emplace();
  {
    display::TLongJob job({.KeepSlots = true});
    SetMainWindowCaption("BigLbl", "Exporting data");
    ExportHeaderWritten = false;
    SetStopHint("Click to stop currrent processing (except file mapping)");
    for (int FN : slots) {
      if (files::StopRequested) break;
      const std::string n = std::to_string(FN);
      if (!TrainFile(Fs[FN]) && group != egClickCounts) {
        files::ShowTimedMessage(5000, "File " + n + ": This can only be exported from F/LK3 files");
        continue;
      }
      SetMainWindowCaption("ExportFromOpenFilesBtn", "...File " + n);
      if (BoxTicked("SeparateFiles") && ExportOutput.IsOpen() && !CloseOutput()) break;
      ReportFile("File" + n, ExportDataFromSlot(FN, FN, "File"), group, ExportSeparator);
      if (ExportOutput.Failed()) break;
    }
    // A failed output keeps what reached it.
    const bool failed = ExportOutput.Failed();
    ok = CloseOutput() && !failed;
  }
  ExportOutputName.clear();
  SetMainWindowCaption("ExportFromOpenFilesBtn", "Export data from:");
  files::ShowResultsPage();
  files::StopRequested = false;
  SetStopHint(kStopHint);
  SetMainWindowCaption("BigLbl", "");
  if (modal) modal->PutOnClipboard();
  if (!ok) TellFailure();
}

void TF_ExportFromOpenFilesBtnClick(platform::Object*) { ExportFromOpenFiles(); }

void TF_ExportBatchBtnClick(platform::Object*) {
  if (files::BatchRunning || files::TrainFinderBusy || files::FileMappingInProgress) return;
  const tBatchListsCleared cleared;
  ExportHeaderWritten = false;
  files::StopRequested = false;
  TF_ExpWhatRadioGpClick(display::F);
  const int group = ExportDataGroup;
  if (!BoxTicked("ExportSelectedTime")) display::TF_ClearSelection();
  if (!files::ChooseBatchFiles(BoxTicked("SearchDirectories2"), BatchFilterIndex(group))) {
    files::MsgDlgAt("No files selected", platform::MsgDlgType::Information, platform::mbOK);
    return;
  }
  const int firstResultLine = MemoLineCount("DataMemo");
  tFilesRun run;
  std::string stoppedOutput;
  // Every file's modal minutes in one table.
  std::optional<tModalICIsGathering> modal;
  if (group == egModalICIs) modal.emplace();
  {
    display::TLongJob job({.KeepAwake = true});
    SetMainWindowCaption("DataPosnLbl", "Exporting from " + std::to_string(files::BatchFileList.size()) + " files");
    if (group == egDevItem)
      analysis::TabulateRateBySlopeBatch(files::BatchFileList);
    else
      run = ExportBatchFiles(job, group, stoppedOutput);
  }
  SetMainWindowCaption("ExportBatchBtn", kBatchCaption);
  const bool ok = run.Result != tExportResult::Failed, stopped = run.Result == tExportResult::Stopped;
  if (stopped) ReportStoppedRun("Data", stoppedOutput, run);
  const char* ended = stopped ? kBatchStopped : kBatchCompleted;
  if (group == egInflections) {
    // This run's inflection lines under their header, which the Results memo holds only when it
    // was empty before the run; the run's notes on files it could not list stay in the memo.
    files::EndProgressBar(ended);
    std::string text = analysis::InflectionListingHeader() + "\r\n";
    for (const std::string& line : MemoLinesFrom("DataMemo", firstResultLine)) {
      const size_t tab = line.find('\t');
      const std::string param = tab == std::string::npos ? "" : line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
      if (param == "nICIs" || param == "inflections") text += line + "\r\n";
    }
    platform::clipboard().SetText(text);
    files::ShowTimedMessage(2000, "Results on clipboard");
    return;
  }
  for (const char* name : {"CurrentActivityLbl", "BigLbl"}) SetMainWindowCaption(name, ended);
  files::ShowResultsPage();
  files::StopRequested = false;
  if (modal) modal->PutOnClipboard();
  if (!ok) TellFailure();
}

void TF_EnableSpCodesBtnClick(platform::Object*) {
  const int FN = files::FileForAction;
  if (FN < 1 || FN > files::MaxFileSlots || !Fs[FN].Open || !TrainFile(Fs[FN])) {
    files::ShowMsg("No open LK3 / VN3 file selected for action. Use right-click menu in display area of file of interest");
    return;
  }
  files::TFileRec& f = Fs[FN];
  // The previous generation's header may end before the codes' place.
  if (f.FileType != files::ftVN3) {
    files::ShowMsg("Species codes can only be enabled in VN3 files");
    return;
  }
  if (f.FileHasEncSpecies &&
      files::MsgDlgAt(f.ShortName + " already has encounter species. Replace them with the user codes 1 to 6?",
                      platform::MsgDlgType::Confirmation, platform::mbYesNo) != platform::mrYes)
    return;
  // The old names are cleared so that none of them pairs with the new codes.
  files::tBytePatch names{files::vnhdr::SpeciesNames, std::vector<uint8_t>(6 * files::vnhdr::SpeciesNameLength, 0)};
  files::tBytePatch codes{files::vnhdr::SpeciesCodes, {1, 2, 3, 4, 5, 6}};
  files::tBytePatch classifier{files::vnhdr::EncounterClassifierName, {'u', 's', 'e', 'r', 0, 0, 0, 0, 0, 0, 0, 0}};
  const files::tBytePatch patches[] = {names, codes, classifier};
  const std::string path = f.Name;
  const bool readOnly = f.OpenedReadOnly;
  const files::tPatchResult r = files::PatchDataFile(path, patches);
  if (!r.Ok) {
    files::AddErrorsMemoLine("Species codes not written: " + r.Error);
    files::ShowMsg("Species codes not written: " + r.Error);
    return;
  }
  // The slot reads its header again, so that it knows the codes.
  files::OpenFileInSlot(path, FN, readOnly);
  if (Fs[FN].Open) files::FileForAction = FN;
}

int ExportMessageDialog(const std::string& text, platform::MsgDlgType dialogType, platform::MsgDlgButtons buttons,
                        platform::Point position) {
  return files::MsgDlgAt(text, dialogType, buttons, {platform::DialogPlace::Kind::At, position});
}

void TF_ExportListingMemoDblClick(platform::Object*) {
  if (auto* memo = MainWindowControl<platform::Memo>("ExportListingMemo")) memo->Lines().Clear();
}

void TF_PutExportListingMemoOnClip(platform::Object*) {
  if (const auto* memo = MainWindowControl<platform::Memo>("ExportListingMemo"))
    platform::clipboard().SetText(memo->Text());
}

void TF_CopyExportMemoToClipBtnClick(platform::Object* Sender) {
  TF_PutExportListingMemoOnClip(Sender);
  TF_ExportListingMemoDblClick(Sender);
}

void TF_MinIPIforRawExportEditDblClick(platform::Object*) {
  if (auto* edit = MainWindowControl<platform::Edit>("MinIPIforRawExportEdit")) edit->SetText("27");
}

}  // namespace exports
