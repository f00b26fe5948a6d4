/*
 * Adds the Lisk panel to the Read SD page and runs a card conversion from the button click to the
 * labels shown after it. The click handler picks DATA0.QZE, opens the series and checks that its
 * first bytes can be read. ConvertLiskSDdata then takes the navigation buttons and key preview
 * away and reads the panel into a tLiskPanel. PrepareLiskJob asks its questions and returns a job,
 * and ConvertLiskMinutes runs that job inside a TLongJob frame. tPageHost forwards the
 * conversion's reports to the window's labels and memos. The files::BatchRunning flag blocks a
 * second run for the whole click.
 */
#include "sdcard/LiskCardPage.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "display/LongJob.h"
#include "display/Placer.h"
#include "display/State.h"
#include "files/FileOpen.h"
#include "files/FileReports.h"
#include "files/Messages.h"
#include "files/SharedState.h"
#include "files/StartTimeEdits.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "sdcard/LiskCardSetup.h"
#include "sdcard/ReadSdPage.h"

namespace sdcard {

namespace fs = std::filesystem;
using namespace platform;
using display::Ctl;
using display::F;

namespace {

constexpr int64_t kLabelIntervalMs = 250;
constexpr int kBlockBytes = 512;

// The conversion's reports on the main window.
class tPageHost : public tLiskHost {
 public:
  void UploadLine(const std::string& line) override { AddUploadLine(line); }
  void ErrorsLine(const std::string& line) override { files::AddErrorsMemoLine(line); }
  // Job is set only while ConvertLiskMinutes runs, so polls during PrepareLiskJob go to
  // display::PollStop.
  bool Poll() override { return Job ? Job->Poll() : display::PollStop(); }
  void Step() override {
    if (Job) Job->Step();
  }
  void Caption(const std::string& text) override { Ctl<Label>("BigLbl").SetCaption(text); }
  void MinutesRead(int32_t minutes) override {
    // The minutes label changes only when the 250 ms throttle reports Due, so a call for every
    // minute does not repaint every time.
    if (Labels.Due()) Ctl<Label>("MinutesReadLbl").SetCaption(files::MinutesToDurationText(minutes));
  }
  void SummaryLabel(const std::string& text) override { Ctl<Label>("DataSummaryLbl").SetCaption(text); }
  // The file dialog's name is set to the newest LK1 file.
  void FileCreated(const fs::path& lk1) override { Ctl<OpenDialog>("OpenDialog").FileName = lk1.string(); }

  display::TLongJob* Job = nullptr;

 private:
  tThrottle Labels{kLabelIntervalMs};
};

std::string EditText(const char* name) { return Ctl<Edit>(name).Text(); }

// The minute of the date and time boxes, read by their change handler until it has a minute.
int32_t StartMinute() {
  // A zero minute means the boxes were not read yet, so the change handler is run once; the minute
  // may still be 0 afterwards.
  if (files::BoxesStartMin == 0) files::TF_FileYearEditChange(F);
  return files::BoxesStartMin;
}

tLiskPanel ReadPanel() {
  tLiskPanel p;
  p.StartMinute = StartMinute();
  p.Year = EditText("FileYearEdit");
  p.Month = EditText("FileMonthEdit");
  p.Day = EditText("FileDayEdit");
  // Only the year and month are compared with their start texts; the day does not count.
  p.DateEntered = p.Year != display::StartYearText || p.Month != display::StartMonthText;
  const tSiteFields site = ReadSiteFields(*F);
  p.Place = site.Place;
  p.Site = {site.Lat, site.Long, site.GMT, site.DeploymentDepth, site.WaterDepth, site.Location,
            site.NotesLine1 + site.NotesLine2};
  p.SkipBytes = EditText("SkipBytesEdit");
  p.BlanksLimit = EditText("BlanksLimitEdit");
  p.LK1Folder = LK1OutputFolder;
  p.Admin = files::AdminMode;
  return p;
}

void PadDateBox(const char* name) {
  Edit& e = Ctl<Edit>(name);
  // Example: "3" becomes "03"; longer texts stay as they are.
  if (e.Text().size() == 1) e.SetText("0" + e.Text());
}

// Key preview and the navigation buttons come back however the conversion ends.
struct tWindowGivenBack {
  // The destructor runs on every way out of ConvertLiskSDdata, including the return when no job is
  // prepared and any exception.
  ~tWindowGivenBack() {
    F->SetKeyPreview(true);
    display::TF_EnableVideoButtons();
  }
};

OpenDialog& Data0Dialog(int filterIndex, const char* title) {
  OpenDialog& d = Ctl<OpenDialog>("OpenDATA0Dialog");
  d.Title = title;
  d.FilterIndex = filterIndex;
  d.InitialDir = SDCardFolder;
  return d;
}

}  // namespace

void AddLiskCardControls(Form& f) {
  // An existing button shows the controls were already added, so a second call adds nothing.
  if (f.Find<Button>("ReadSDdataBtn")) return;
  auto& page = f.Get<TabSheet>("UploadSheet");
  display::Placer top(page, 630, 90, 400);
  top.AddButton("ShowLiskpanelBtn", "Show date setting + Lisk reading", 300)->OnClick = TF_ShowLiskpanelBtnClick;

  auto& panel = f.Get<Panel>("ReadLiskpanel");
  display::Placer p(panel, 10, 36, 380);
  p.SetLabelWidth(260);
  p.AddButton("ReadSDdataBtn", "Lisk: read  SD card", 200)->OnClick = TF_ReadSDdataBtnClick;
  p.AddLabel("DataSummaryLbl", "", 360);
  p.AddEdit("SkipBytesEdit", "0", "bytes to skip");
  p.AddEdit("BlanksLimitEdit", "12", "blank records that end the data");
  p.AddButton("ShowBlockBtn", "Show block n:", 140)->OnClick = TF_ShowBlockBtnClick;
  p.AddEdit("BlockNEdit", "1", "block");

  // The window's report of errors, where the other parts of the window do not make it.
  if (!f.Find<Memo>("ErrorsMemo"))
    display::Placer(f.Get<TabSheet>("Trains"), 10, 600, 620).AddMemo("ErrorsMemo", 600, 200);
  auto* dialog = f.Add<OpenDialog>("OpenDATA0Dialog");
  dialog->Filter = "All files|*|SD card DATA0 files|DATA0.QZE;data0.qze";
  f.Get<Memo>("NotesEditMemo").OnChange = TF_NotesEditMemoChange;
}

void TF_ReadSDdataBtnClick(Object*) {
  // A conversion is not started while a batch or a long job is running.
  if (files::BatchRunning || display::LongJobRunning()) return;
  Ctl<Button>("FitToScreenBtn").SetFocus();
  display::TF_ClearReportingLabels(F);
  Ctl<Label>("BigLbl").SetCaption("");
  // The flag is cleared by tBatchEnds on every return below, including a cancelled dialog or a
  // failed open.
  files::BatchRunning = true;
  struct tBatchEnds {
    ~tBatchEnds() { files::BatchRunning = false; }
  } batchEnds;

  OpenDialog& dialog = Data0Dialog(2, "Open *.QZE on SD card");
  if (!dialog.Execute()) return;
  const fs::path chosen = dialog.FileName;
  // The folder is remembered so the next DATA0 dialog opens in it.
  SDCardFolder = chosen.parent_path().string();
  tLiskCardSeries series(chosen);
  // The message names the step; the errors memo keeps the system's reason.
  const auto failed = [&](const char* step) {
    if (!series.ErrorText().empty())
      files::AddErrorsMemoLine("Failed to open " + chosen.string() + ": " + series.ErrorText());
    files::ShowMsg(step + chosen.string());
  };
  if (!series.Open()) return failed("1. Failed to Open ");
  uint8_t first[23];
  // A series that opens but gives fewer than 23 bytes gets the "2." message.
  if (series.ReadHead(first, sizeof first) != sizeof first) return failed("2. Failed to Open ");
  ConvertLiskSDdata(series);
  // A failed close is reported in a message that stays for 2000 ms.
  if (!series.Close()) files::ShowTimedMessage(2000, "Failed to close SD card data file");
  Ctl<Label>("BigLbl").SetCaption("");
}

void ConvertLiskSDdata(tLiskCardSeries& series) {
  display::TF_DisableVideoButtons();
  F->SetKeyPreview(false);
  tWindowGivenBack givenBack;
  for (const char* name : {"ScreenStartTimeLbl", "DataPosnLbl", "ClickCountLbl"}) Ctl<Label>(name).SetCaption("");
  F->SetCaption("");
  Ctl<Memo>("ErrorsMemo").Lines().Clear();
  // The column header is added only to an empty memo, so further conversions append under the same
  // header.
  if (Ctl<Memo>("UploadMemo").Lines().Count() == 0)
    AddUploadLine("Event\tYEB\tLog_Mins\tLog_MB\tDelay\tDutyCyc\tSummary\tLKfile\tLK_mins\tLK_MB");

  tPageHost host;
  const std::optional<tLiskJob> job = PrepareLiskJob(series, ReadPanel(), host);
  if (!job) return;
  PadDateBox("FileMonthEdit");
  PadDateBox("FileDayEdit");
  LK1OutputFolder = job->FirstLK1.parent_path().string();

  tLiskResult result;
  {
    display::TLongJob frame(
        {.KeepAwake = true, .Progress = "Converting DATA0.QZE to " + job->FirstLK1.filename().string()});
    Ctl<Button>("StopShowBtn").SetHint("Click to stop currrent processing except file mapping");
    host.Job = &frame;
    result = ConvertLiskMinutes(series, *job, host);
    host.Job = nullptr;
  }
  Ctl<Label>("MinutesReadLbl").SetCaption(files::MinutesToDurationText(result.Minutes));
  // After an output failure not every click counted is in a file of its own name.
  if (result.Clicks > 12 && !result.OutputFailed)
    Ctl<Label>("ClickCountLbl").SetCaption(files::IntToStrThousands(result.Clicks) + " clicks written to file");
  // In admin mode the minutes label is overwritten with the longest run of blank records.
  if (files::AdminMode)
    Ctl<Label>("MinutesReadLbl").SetCaption("Max blanks " + files::IntToStrThousands(result.LongestBlankRun));
  // The card holds more than was written: the user must not take the card for converted.
  if (result.OutputFailed) ReportIncompleteConversion(result.FailedPath.string(), result.FailureText);
  // Only a file this conversion made: one of that name may be left from an earlier run.
  const bool made = std::find(result.Files.begin(), result.Files.end(), job->FirstLK1) != result.Files.end();
  // The first LK1 file is opened in slot 1 only when the user ticked the box.
  if (made && Ctl<CheckBox>("OpenFileAfterDownload").Checked()) files::OpenFileInSlot(job->FirstLK1.string(), 1, false);
}

void TF_ShowLiskpanelBtnClick(Object*) { Ctl<Panel>("ReadLiskpanel").Show(); }

void TF_NotesEditMemoChange(Object*) {
  // The message only warns; the memo keeps the extra lines.
  if (Ctl<Memo>("NotesEditMemo").Lines().Count() > 2) files::ShowMsg("Maximum of 80 characters on two lines only");
}

void TF_ShowBlockBtnClick(Object*) {
  Memo& memo = Ctl<Memo>("SDMemo");
  memo.Lines().Clear();
  Edit& edit = Ctl<Edit>("BlockNEdit");
  int32_t n = 0;
  // A box that does not hold a number raises invalid_argument; a number below 1 is reset to 1.
  if (!files::TryStrToInt(edit.Text(), n))
    throw std::invalid_argument("'" + edit.Text() + "' is not a valid integer value");
  if (n < 1) {
    edit.SetText("1");
    n = 1;
  }
  OpenDialog& dialog = Data0Dialog(1, "Open any file");
  if (!dialog.Execute()) return;
  std::ifstream in(dialog.FileName, std::ios::binary);
  if (!in) return;
  char block[kBlockBytes];
  // The offset is computed in 64 bits: block 5,000,000 starts at 2,559,999,488, beyond the int32
  // range.
  in.seekg(int64_t{n - 1} * kBlockBytes);
  in.read(block, kBlockBytes);
  // A block near the end of the file gives fewer than 512 bytes, and one past the end gives none,
  // so nothing is listed.
  const auto got = static_cast<int>(in.gcount());
  for (int i = 0; i < got; ++i)
    memo.Lines().Add(std::to_string(i) + "\t" + std::to_string(static_cast<uint8_t>(block[i])));
}

}  // namespace sdcard
