/*
 * Adds the Vorn button and size-limit label to the upload page, implements the host that shows
 * progress, log lines and the save dialog, and runs a conversion when the button is clicked. The
 * click handler asks for any card file, builds the options from the page's state and calls
 * ConvertVornCard inside a long job; afterwards the labels are set from the result and the longest
 * file may be opened and started.
 */
#include "sdcard/VornCardPage.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "display/LongJob.h"
#include "display/Placer.h"
#include "display/State.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"
#include "sdcard/ReadSdPage.h"

namespace sdcard {

namespace {

using platform::Form;
using platform::Label;

// The progress bar moves at most this many steps per conversion, one for each 1/120 of the card's
// bytes.
constexpr int kProgressSteps = 120;

struct tSizeLimit {
  const char* Caption;
  int32_t GiB;
};
// In the order a click steps through them.
constexpr tSizeLimit kSizeLimits[] = {
    {"VN1 file size limit  3GB", 3},  {"VN1 file size limit  2GB", 2},  {"VN1 file size limit  1GB", 1},
    {"VN1 file size limit  4GB", 4},  {"VN1 file size limit  6GB", 6},  {"VN1 file size limit  8GB", 8},
    {"VN1 file size limit 16GB", 16}, {"VN1 file size limit 32GB", 32},
};

}  // namespace

void AddVornCardControls(Form& f) {
  // At the head of the page's middle column, above the previous generation's panel.
  display::Placer p(f.Get<platform::TabSheet>("UploadSheet"), 630, 10, 300);
  p.AddButton("ReadVorn_SD", "Vorn: read  SD card", 220)->OnClick = TF_ReadVorn_SDClick;
  p.AddLabel("VN1sizeLimitLbl", kSizeLimits[0].Caption, 220)->OnClick = TF_VN1sizeLimitLblClick;
  // Set from the label's first caption so that the limit shown is the limit used.
  VN1SizeLimitGiB = kSizeLimits[0].GiB;
  auto* open = f.Add<platform::OpenDialog>("OpenFonSDdialog");
  open->Filter = "SD card files (*.QZE)|*.QZE;*.qze|All files (*.*)|*.*";
  auto* save = f.Add<platform::SaveDialog>("SaveVN1Dialog");
  save->Filter = "VN1 files (*.VN1)|*.VN1";
  save->DefaultExt = "VN1";
  save->OverwritePrompt = true;
}

void TF_VN1sizeLimitLblClick(platform::Object* Sender) {
  auto* label = dynamic_cast<Label*>(Sender);
  if (!label) return;
  const auto* at = std::find_if(std::begin(kSizeLimits), std::end(kSizeLimits),
                                [&](const tSizeLimit& s) { return label->Caption() == s.Caption; });
  if (at == std::end(kSizeLimits)) return;
  // Steps to the next caption and wraps, so 32GB goes back to 3GB; a caption not in the table
  // leaves both unchanged.
  const tSizeLimit& next = std::next(at) == std::end(kSizeLimits) ? kSizeLimits[0] : *std::next(at);
  label->SetCaption(next.Caption);
  VN1SizeLimitGiB = next.GiB;
}

void tVornCardPageHost::Log(const std::string& line) { AddUploadLine(line); }

bool tVornCardPageHost::ChooseVN1Path(const std::string& folder, std::string& path) {
  auto* dialog = files::MainWindowControl<platform::SaveDialog>("SaveVN1Dialog");
  // Without the dialog the choice counts as cancelled.
  if (!dialog) return false;
  dialog->InitialDir = folder;
  dialog->FileName = path;
  if (!dialog->Execute()) return false;
  path = dialog->FileName;
  return true;
}

void tVornCardPageHost::Poll(const tVornCardProgress& progress) {
  // The bar's steps follow the card bytes read; each step pumps the window's messages.
  const int64_t due = progress.BytesTotal > 0 ? progress.BytesDone * kProgressSteps / progress.BytesTotal : 0;
  for (; steps_ < std::min<int64_t>(due, kProgressSteps); ++steps_) files::StepProgressBar();
  // The labels and the message pumping below are throttled; the bar steps above run on every call.
  if (!labels_.Due()) return;
  if (auto* big = files::MainWindowControl<Label>("BigLbl")) {
    // A new card file shows its path; otherwise only a changed count of odd records is shown, and
    // nothing changes when neither moved.
    if (progress.CardPath != shownCard_)
      big->SetCaption("Reading " + progress.CardPath);
    else if (progress.OddRecords != shownOdd_)
      big->SetCaption(std::to_string(progress.OddRecords));
    shownCard_ = progress.CardPath;
    shownOdd_ = progress.OddRecords;
  }
  auto* minutes = files::MainWindowControl<Label>("MinutesReadLbl");
  if (minutes && minutes->Visible()) minutes->SetCaption(files::MinutesToDurationText(progress.Minutes));
  platform::ProcessMessages();
}

void TF_ReadVorn_SDClick(platform::Object*) {
  // Does nothing while a batch, a file mapping or another long job runs, or when there is no main
  // form.
  if (files::BatchRunning || files::FileMappingInProgress || display::LongJobRunning() || !display::F) return;
  Form& f = *display::F;
  tVornCardResult result;
  {
    display::TLongJob job({.KeepAwake = true, .Progress = std::string()});
    auto& upload = f.Get<platform::Memo>("UploadMemo");
    if (upload.Lines().Count() > 0) upload.Lines().Add("");
    auto& dialog = f.Get<platform::OpenDialog>("OpenFonSDdialog");
    dialog.FilterIndex = 1;
    dialog.Title = "Open any .QZE file on SD card";
    dialog.InitialDir = SDCardFolder;
    if (!dialog.Execute()) {
      files::ShowTimedMessage(3000, "No SD card file selected");
      return;
    }
    // The file chosen only points to the card's folder.
    SDCardFolder = std::filesystem::path(dialog.FileName).parent_path().string();
    tVornCardOptions options;
    options.SdFolder = SDCardFolder;
    options.OutputFolder = VornOutputFolder;
    // GiB to bytes: 3 becomes 3,221,225,472.
    options.SizeLimitBytes = int64_t{VN1SizeLimitGiB} << 30;
    options.Site = ReadSiteFields(f);
    tVornCardPageHost host;
    result = ConvertVornCard(options, host);
    // The folder the files went to becomes the next run's starting folder.
    VornOutputFolder = result.OutputFolder;
  }
  f.SetKeyPreview(true);
  // The end's caption would read as after a whole card.
  const bool incomplete = result.Stopped || !result.Complete;
  const char* ended = result.Layout == tVornLayout::Numbered ? "Click here to show or hide the menu" : "";
  f.Get<Label>("BigLbl").SetCaption(incomplete ? "Conversion incomplete" : ended);
  // The label's last throttled value is some minute of the last file read; the run's own length
  // replaces it.
  f.Get<Label>("MinutesReadLbl").SetCaption(files::MinutesToDurationText(result.Minutes));
  // Cleared so that the next conversion does not begin as stopped.
  files::StopRequested = false;
  if (f.Get<platform::CheckBox>("OpenFileAfterDownload").Checked() && !result.LongestPath.empty()) {
    files::OpenFileInSlot(result.LongestPath, 1, false);
    // The playback controls are clicked only when the longest file did open in slot 1.
    if (files::Fs[1].Open) {
      f.Get<Label>("Lbl100Ms").Click();
      f.Get<platform::Button>("StartBtn").Click();
    }
  }
}

}  // namespace sdcard
