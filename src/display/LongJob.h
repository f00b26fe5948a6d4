#pragma once
// The frame of every long job: a run over files, a batch, a long analysis. The job runs inside its
// event handler on the one thread and keeps the window alive by pumping messages; the stop button
// and Esc set StopRequested, which the job polls.
//
//   void TF_SomeBatchBtnClick(platform::Object*) {
//     if (files::BatchRunning || files::TrainFinderBusy) return;  // refused without a message
//     display::TLongJob job({.KeepAwake = true, .Progress = "Finding trains"});
//     for (const std::string& name : chosen) {
//       ...open into slot 1...
//       while (...records...) {
//         ...
//         if (job.Poll()) break;   // pumps; true once the user asked to stop
//       }
//       if (job.Step()) break;     // one of the bar's 120 steps
//     }
//   }  // EndBatchOperation, also when an exception leaves the block
//
// Jobs without the guard (the screen painters) poll with PollStop(). Without a main window (tests of
// a subsystem) the frame keeps its flags and leaves the controls alone.

#include "files/DisplayCallbacks.h"
#include "files/SharedState.h"
#include "platform/Platform.h"


namespace display {

// The frame's options live with the file layer, which starts its jobs through files::TJobFrame.
using tLongJobOptions = files::tLongJobOptions;

class TLongJob {
 public:
  explicit TLongJob(const tLongJobOptions& options = {});
  ~TLongJob();
  TLongJob(const TLongJob&) = delete;
  TLongJob& operator=(const TLongJob&) = delete;

  // Pumps window messages; true when the job should stop.
  bool Poll();
  // Steps the progress bar (which pumps); true when the job should stop.
  bool Step();

 private:
  void End();
  bool* flag_;
  bool keepAwake_;
  bool keepSlots_;
  bool progress_;
};

// Pumps window messages; true when the running job should stop.
bool PollStop();
// A job inside TLongJob is running: Esc stops it then, and closing the window waits for it.
bool LongJobRunning();

// The "stop" button: sets, or withdraws, the stop request.
void TF_StopShowBtnClick(platform::Object* Sender);
void TF_DisableVideoButtons();
void TF_EnableVideoButtons();
void TF_ClearReportingLabels(platform::Object* Sender);
// The common end of a batch: flag, keep-awake and slots released, buttons enabled, "completed".
void EndBatchOperation();
// The same for a batch that worked on the open files: the slots, the seek file and the File 1
// labels stay.
void EndBatchKeepingSlots();

}  // namespace display
