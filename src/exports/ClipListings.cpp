/*
 * Builds tab-separated listings for the clipboard: the sea-sonar triggers of chosen VN1 files, and
 * the raw-click, wave-data and wave-detail rows of the file on screen. Every listing gathers in
 * the shared ClipList, which each command clears before it fills the list. The sonar run opens
 * each file in slot 1 after closing all slots, walks its records minute by minute and closes slot
 * 1 again. The screen listings set a slot flag only for the span of one redraw, or walk the
 * records of the screen's span themselves.
 */
#include "exports/ClipListings.h"

#include <algorithm>
#include <filesystem>

#include "display/Bands.h"
#include "display/ClickListings.h"
#include "display/LongJob.h"
#include "display/Navigation.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "exports/ExportOptions.h"
#include "exports/ExportRuns.h"
#include "files/DirectoryScans.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"
#include "platform/Services.h"

namespace exports {

namespace {

using files::ClipList;
using files::Fs;

// Seven columns; the per-file line of ListSonarTriggersOfFile puts the name under File after six
// tabs.
constexpr const char* kSonarHeader = "FileN\tdate/time\tsecs\tSonar1KHZ\tSonar2KHZ\tsecs2\tFile";

void PutClipListOnClipboard() {
  platform::clipboard().SetText(ClipList.Text());
  // Cleared after copying, so the next command starts from an empty list.
  ClipList.Clear();
}

void TickHeaders() {
  if (auto* box = files::MainWindowControl<platform::CheckBox>("IncludeSpreadsheetHeaders")) box->SetChecked(true);
}

// The integer of an edit; a text that is no number stops the command.
int32_t EditInteger(const char* name) {
  const auto* edit = files::MainWindowControl<platform::Edit>(name);
  const std::string text = edit ? edit->Text() : std::string();
  size_t used = 0;
  int32_t v = 0;
  try {
    // stoi accepts leading blanks and a sign. It throws on no digits or on a value out of int
    // range; both leave used at 0.
    v = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // A text with trailing characters is refused too: "12a" converts to 12 with used 2 against size
  // 3.
  if (used == 0 || used != text.size()) throw std::runtime_error("'" + text + "' is not a valid integer value");
  return v;
}

std::vector<std::string> ChooseSonarFiles() {
  const int answer = ExportMessageDialog("Do you wish to search directories", platform::MsgDlgType::Confirmation,
                                         platform::mbYesNo, {});
  if (answer == platform::mrYes) {
    return ChooseFolderFiles("Select a directory", {".VN1"});
  }
  return ChooseListedFiles("  VN1 files only|*.VN1;*.vn1", "");
}

}  // namespace

std::vector<std::string> ChooseFolderFiles(const std::string& prompt, const std::vector<std::string>& types) {
  // The folder choice starts from wherever the main open dialog last pointed.
  std::string folder = files::MainOpenDialog().InitialDir;
  if (!platform::dialogs().SelectFolder(prompt, folder)) {
    files::ShowMsg("Please select a directory");
    return {};
  }
  return files::TF_GetAllFilePathsInSubDirsFromDir(folder, types);
}

std::vector<std::string> ChooseListedFiles(const char* filter, const std::string& title) {
  platform::OpenDialog& dialog = files::MainOpenDialog();
  dialog.Filter = filter;
  dialog.FilterIndex = 1;
  dialog.Title = title;
  dialog.MultiSelect = true;
  const bool chosen = dialog.Execute() && !dialog.Files.empty();
  // The chosen list is copied before the dialog's own list is cleared. The default filter is put
  // back whether or not files were chosen.
  std::vector<std::string> list = dialog.Files;
  dialog.Files.clear();
  dialog.Filter = files::kOpenDialogFilter;
  if (!chosen) {
    files::ShowTimedMessage(2000, "No Files selected");
    return {};
  }
  return list;
}

void ListSonarTriggersOfFile(int i) {
  files::TFileRec& f = Fs[1];
  const std::string n = std::to_string(i);
  ClipList.Add(n + "\t\t\t\t\t\t" + f.Name);
  files::StartProgressBar("seeking sonar triggers in file " + std::to_string(i + 1));
  // The walk starts at the later of the range start and the file's first logged minute.
  const int32_t first = std::max(files::RangeStartMin, f.FirstLoggedMin);
  // Progress steps about 120 times over the range: minutes 0 to 600 give a step of 5. A range
  // under 120 minutes divides to 0 and is raised to 1.
  const int32_t step = std::max(1, (files::RangeEndMin - files::RangeStartMin) / 120);
  files::GoToTimeInFile(1, first, 0);
  std::string line;
  bool started = false, sonar2 = false;
  int32_t minutes = 0;
  while (f.InPlay) {
    files::ReadNextRecord(1);
    if (f.NRtypeN == 255) break;
    if (f.NRtypeN < 184) {
      const files::tMinuteFeatureRec& m = f.MinuteRec;
      // FiveMuSec counts 5-us ticks, so 200,000 make one second: 1,000,000 ticks give "5".
      const std::string second = std::to_string(f.NrTime.FiveMuSec / 200'000);
      // Only the first sonar-1 find of a minute starts its line, and only the first sonar-2 find
      // is appended.
      if (m.SeaSonar1FoundKHZ > 0 && !started) {
        line = n + "\t" + files::MinuteToDateTimeText(f.NrTime.Mn) + "\t" + second + "\t" +
               std::to_string(m.SeaSonar1FoundKHZ);
        started = true;
      }
      if (m.SeaSonar2FoundKHZ > 0 && !sonar2) {
        line += "\t" + std::to_string(m.SeaSonar2FoundKHZ) + "\t" + second;
        sonar2 = true;
      }
    } else if (f.NRtypeN == 254) {
      if (started) ClipList.Add(line);
      // A minute's sonar-2 find belongs to that minute only.
      line.clear();
      started = sonar2 = false;
      if (++minutes % step == 0) files::StepProgressBar();
    }
  }
  // A last minute with no closing record still gets its line.
  if (started) ClipList.Add(line);
  files::EndProgressBar("");
}

void ListSonarTriggers(const std::vector<std::string>& list) {
  // A stop left over from an earlier run would otherwise end this one at once.
  files::StopRequested = false;
  ClipList.Clear();
  ClipList.Add(kSonarHeader);
  {
    display::TLongJob job;
    for (size_t i = 0; i < list.size(); ++i) {
      if (files::NofOpenFiles > 0) files::CloseAllFileSlots();
      files::OpenFileInSlot(list[i], 1, true);
      const std::string name = std::filesystem::path(list[i]).filename().string();
      if (!Fs[1].Open) {
        ClipList.Add(list[i] + "\tnot opened");
      } else if (!Fs[1].YEBset.SonarFiltering) {
        ClipList.Add(Fs[1].Name + "\tSonarFiltering OFF");
        files::CloseFileSlot(1);
      } else {
        ListSonarTriggersOfFile(static_cast<int>(i));
        files::CloseFileSlot(1);
      }
      // A poll that reports a stop ends the loop, and the lines gathered so far still reach the
      // clipboard.
      if (job.Poll()) break;
    }
  }
  PutClipListOnClipboard();
  files::SetMainWindowCaption("BigLbl", "Sonar triggers on clipboard");
}

void TF_ReportSonarsBtnClick(platform::Object*) {
  // Refused without a word while a batch run or the train finder is busy.
  if (files::BatchRunning || files::TrainFinderBusy) return;
  const std::vector<std::string> list = ChooseSonarFiles();
  if (list.empty()) return;
  ListSonarTriggers(list);
}

void TF_ClipRawDataClick(platform::Object*) {
  TickHeaders();
  ClipList.Clear();
  const int FN = display::GetFNofRightClickMousePosn();
  if (FN < 1 || FN > files::MaxFileSlots) return;
  Fs[FN].PasteClkData = true;
  display::TF_RefreshBtnClick(nullptr);
  Fs[FN].PasteClkData = false;
}

void TF_Putwavedataintoclipboard1Click(platform::Object*) {
  TickHeaders();
  const int FN = display::GetFNofRightClickMousePosn();
  if (FN < 1 || FN > files::MaxFileSlots) return;
  files::TFileRec& f = Fs[FN];
  if (!f.VORN) {
    files::ShowMsg("Wave data is only avaialable from Vorn files");
    return;
  }
  // The redraw reads the slot from the screen's start, wherever its last read left it.
  if (!f.Open) return;
  f.PasteWavData = true;
  ClipList.Clear();
  // The rows' own header comes with the first row.
  display::TF_RefreshBtnClick(nullptr);
  f.PasteWavData = false;
  // The first row is the header, so fewer than two entries means no wave record; 5 entries report
  // 4.
  if (ClipList.Count() < 2) {
    files::ShowMsg("No wave data found");
  } else {
    files::ShowMsg(std::to_string(ClipList.Count() - 1) + " wave records now on the Clipboard");
    platform::clipboard().SetText(ClipList.Text());
  }
  ClipList.Clear();
}

void TF_ExportWaveDetailsBtnClick(platform::Object*) {
  int FN = files::FileForAction;
  // With no file chosen for action, the user is offered file 1 when it is open.
  if (FN == 0 && Fs[1].Open &&
      files::MsgDlgAt("No open file selected for action. Use File 1?", platform::MsgDlgType::Confirmation,
                      platform::mbYesNo, {}) == platform::mrYes)
    FN = 1;
  if (FN < 1 || FN > files::MaxFileSlots || !Fs[FN].Open) {
    files::ShowMsg("No open file selected for action. Use right-click menu in display area of file of interest");
    return;
  }
  // A bad edit text throws here, before the labels, caption or list are touched.
  const int32_t minIPI = EditInteger("MinIPIforRawExportEdit");
  const int32_t maxIPI = EditInteger("MaxIPIforRawExportEdit");
  display::TF_ClearReportingLabels(nullptr);
  files::SetMainWindowCaption("ExportWaveDetailsBtn", "reading...");
  ClipList.Clear();
  // The screen's end time is kept and put back at the end of the command.
  const files::tRecTime screenEnd = files::ScreenEndTime;
  const files::tRecTime end = display::ShownScreenEnd();
  const files::tRecTime start = display::XposnToRecTime(display::DisplayLeft);
  // All files move to the screen's left edge, but only slot FN is read. The loop stops at the
  // shown screen end or at the end-of-data record.
  files::GoToTimeInAllFiles(start.Mn, start.FiveMuSec);
  files::TFileRec& f = Fs[FN];
  while (f.InPlay && files::RecTimeLess(f.NrTime, end)) {
    if (f.NRtypeN == 255) break;
    if (f.NRtypeN < 184 && f.NrClk.HasWave) display::AddWaveDetailsRow(FN, minIPI, maxIPI);
    files::ReadNextRecord(FN);
  }
  if (ClipList.Empty()) {
    files::ShowMsg("No clicks with wave details found");
  } else {
    platform::clipboard().SetText(ClipList.Text());
    files::ShowMsg(std::to_string(ClipList.Count()) + " wave details on clipboard");
  }
  ClipList.Clear();
  files::ScreenEndTime = screenEnd;
  // The message stays at least a second before the caption's usual text returns.
  platform::WaitMs(1000);
  files::SetMainWindowCaption("ExportWaveDetailsBtn", "Wave details");
}

}  // namespace exports
