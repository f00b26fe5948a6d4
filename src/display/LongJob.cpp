/*
 * Runs long jobs around a scoped object. TLongJob's constructor clears the reporting labels,
 * disables the video and export buttons, shows the hourglass, counts itself in ActiveJobs, sets
 * the caller's busy flag and clears StopRequested. It can also keep the system awake, close all
 * file slots and start a progress bar. Its destructor calls End, which undoes these steps. A job
 * whose busy flag is BatchRunning ends through EndBatch instead. Within the job, Poll processes
 * window messages so that Esc or the stop button can set StopRequested, and Step only advances the
 * progress bar.
 */
#include "display/LongJob.h"

#include "display/Hooks.h"
#include "display/State.h"
#include "files/FileDetails.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/KeepAwake.h"
#include "files/ProgressBar.h"

#include <exception>

namespace display {

using platform::Button;
using platform::Label;

namespace {

// Number of TLongJob objects that have started but not ended; LongJobRunning tests it for being
// above zero.
int ActiveJobs = 0;

// The buttons a long job disables, in order; the open-files button only there (its caption and
// state come back through UpdateOpenFilesBtnCaption).
constexpr const char* kVideoButtons[] = {
    "StartBtn", "GoOnBtn", "FastForwardButton", "RefreshBtn", "GoBackBtn", "GraphCurrentWindowBtn", "acFBtn",
    "CCFBtn", "RenameBtn", "Rename1FileBtn", "ChangeFileTimeBtn", "AddMinsToStartBtn", "DeleteFileBtn", "VerifyBtn"};
// Disabled and enabled together with the video buttons.
constexpr const char* kExportButtons[] = {"ExportFromOpenFilesBtn", "MinuteSummariesBtn", "ReCalcBtn",
                                          "ExportClickDetailsBtn"};

// The developer window's button, when that window exists.
platform::Control* AddFileIdButton() {
  // Returns nullptr when there is no DevF window.
  const platform::Form* dev = platform::app().FindForm("DevF");
  return dev ? dev->Find<platform::Control>("AddfileIDBtn") : nullptr;
}

// Enabling leaves OpenUnrelatedFilesBtn to UpdateOpenFilesBtnCaption; disabling turns it off here
// directly.
void SetVideoButtons(bool on) {
  Ctl<Button>("FitToScreenBtn").SetEnabled(on);
  if (on) {
    files::UpdateOpenFilesBtnCaption(files::NofOpenFiles);
  } else {
    Ctl<Button>("OpenUnrelatedFilesBtn").SetEnabled(false);
  }
  for (const char* name : kVideoButtons) Ctl<Button>(name).SetEnabled(on);
  if (platform::Control* b = AddFileIdButton()) b->SetEnabled(on);
  for (const char* name : kExportButtons) Ctl<Button>(name).SetEnabled(on);
}

}  // namespace

// progress_ records only whether a progress setting was given; the setting itself is read once, in
// this constructor.
TLongJob::TLongJob(const tLongJobOptions& options)
    : flag_(options.BusyFlag),
      keepAwake_(options.KeepAwake),
      keepSlots_(options.KeepSlots),
      progress_(options.Progress.has_value()) {
  TF_ClearReportingLabels(F);
  TF_DisableVideoButtons();
  platform::desktop().SetCursor(platform::Cursor::HourGlass);
  ++ActiveJobs;
  ++files::DisplayChanges;
  if (flag_) *flag_ = true;
  // Cleared so that a stop left from an earlier job does not end this one at its first poll.
  files::StopRequested = false;
  if (keepAwake_) files::SystemCritical.SetIsCritical(true);
  if (!keepSlots_) files::CloseAllFileSlots();
  if (progress_) files::StartProgressBar(*options.Progress);
}

// When the job is left by an exception, End runs at once and any error it throws is swallowed;
// otherwise End is handed to platform::RunEvent.
TLongJob::~TLongJob() {
  // An error while ending must not replace the one that is leaving the job.
  if (std::uncaught_exceptions() > 0) {
    try {
      End();
    } catch (...) {
    }
  } else {
    platform::RunEvent([this] { End(); });
  }
}

// The count drops first, so LongJobRunning is already false on the batch path, which returns
// early.
void TLongJob::End() {
  --ActiveJobs;
  if (progress_) files::EndProgressBar("");
  // The batch path skips the keepAwake check: EndBatch always turns the critical state off,
  // re-enables the buttons and restores the cursor itself.
  if (flag_ == &files::BatchRunning) {
    if (keepSlots_)
      EndBatchKeepingSlots();
    else
      EndBatchOperation();
    return;
  }
  if (flag_) *flag_ = false;
  if (keepAwake_) files::SystemCritical.SetIsCritical(false);
  if (!keepSlots_) files::CloseAllFileSlots();
  TF_EnableVideoButtons();
  platform::desktop().SetCursor(platform::Cursor::Arrow);
}

// Messages are processed here, which is how a click on the stop button or an Esc key release can
// set StopRequested during the job.
bool TLongJob::Poll() { return PollStop(); }

// Returns StopRequested without processing messages, so a stop made during the job is seen only
// after a Poll.
bool TLongJob::Step() {
  files::StepProgressBar();
  return files::StopRequested;
}

bool PollStop() {
  platform::ProcessMessages();
  return files::StopRequested;
}

bool LongJobRunning() { return ActiveJobs > 0; }

void TF_StopShowBtnClick(platform::Object*) {
  // Each click flips the request, so a second click withdraws the stop; the hint shows which state
  // is now in force.
  files::StopRequested = !files::StopRequested;
  Button& stop = Ctl<Button>("StopShowBtn");
  stop.SetHint(files::StopRequested ? "Click to remove stop" : "Click to stop currrent processing except file mapping");
  files::FastForwardOn = false;
  Button& goOn = Ctl<Button>("GoOnBtn");
  if (goOn.Enabled())
    goOn.SetFocus();
  else
    Ctl<Button>("FitToScreenBtn").SetFocus();
}

void TF_DisableVideoButtons() {
  if (F) SetVideoButtons(false);
  // Cleared even when there is no main window.
  files::ScreenDrawn = false;
}

void TF_EnableVideoButtons() {
  if (F) SetVideoButtons(true);
  files::RefreshFileDetailsPage();
}

// Does nothing before the main window exists.
void TF_ClearReportingLabels(platform::Object*) {
  if (!F) return;
  for (const char* name : {"CurrentActivityLbl", "DataPosnLbl", "ClickCountLbl", "ScreenStartTimeLbl",
                           "ScreenEndTimeLbl", "BigLbl"})
    Ctl<Label>(name).SetCaption("");
  F->SetCaption("Vorn.exe");
}

namespace {

// With closeSlots false, the slots, SeekFN and the file labels stay as they were; BatchRunning,
// the critical state and StopRequested are reset in both cases.
void EndBatch(bool closeSlots) {
  files::BatchRunning = false;
  files::SystemCritical.SetIsCritical(false);
  if (closeSlots) {
    files::CloseAllFileSlots();
    files::SeekFN = 0;
  }
  files::StopRequested = false;
  if (F && closeSlots) {
    Ctl<Label>("File1NameLbl").SetCaption("(File 1 - vacant)");
    for (const char* name : {"Yeb1IDLbl", "Date1Lbl", "File1EndTimeLbl", "RangeLbl", "StartSharedTimeLbl",
                             "EndSharedTimeLbl", "Duration1Lbl"})
      Ctl<Label>(name).SetCaption("");
  }
  TF_EnableVideoButtons();
  platform::desktop().SetCursor(platform::Cursor::Arrow);
  if (F) {
    Ctl<Label>("BigLbl").SetCaption("completed          ");
    F->SetCaption("Vorn.exe");
  }
}

}  // namespace

// Ends a batch and closes every file slot, also clearing the slot-1 labels.
void EndBatchOperation() { EndBatch(true); }

// Ends a batch but keeps its files open for display.
void EndBatchKeepingSlots() { EndBatch(false); }

}  // namespace display
