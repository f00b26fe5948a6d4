#pragma once
// What the data-file layer calls in the main window. The main window (built on top of this
// layer) implements these interfaces and installs them at start-up; until it does, the
// defaults below do nothing, so the file layer runs and tests headless.

#include <optional>
#include <string>
#include <vector>

#include "files/SharedState.h"
#include "platform/Core.h"

namespace files {

// How a long job runs in the main window's frame (busy flag, stop request, buttons, progress).
struct tLongJobOptions {
  // The job's busy flag. BatchRunning ends through EndBatchOperation; any other flag ends with the
  // slots closed and the buttons enabled again; nullptr sets none.
  bool* BusyFlag = &BatchRunning;
  // Runs over many files keep the computer awake.
  bool KeepAwake = false;
  // The job works on the open files: no slot is closed when it starts or ends (nor by the end of a
  // batch). Every job on open files (verify, redaction, analyses, calibration, appends) sets it.
  bool KeepSlots = false;
  // Shows the progress bar, with this caption in BigLbl (may be empty).
  std::optional<std::string> Progress = std::nullopt;
};

// The labels of each slot on the main window: the file-name label, the number label and the
// label ("f1" ..) that marks the file chosen for action.
class TSlotLabels {
 public:
  virtual ~TSlotLabels() = default;
  virtual void SetFileLabel(int FN, const std::string& caption, const std::string& hint) = 0;
  virtual void SetFileNumberColour(int FN, platform::Color colour) = 0;
  virtual void SetActionLabelColour(int FN, platform::Color colour) = 0;
};

// The main window's parts that the openers and closers call back into. Each does nothing until
// the main window overrides it: no species slot is freed, no slot lies under the pointer and the
// time unit shows minutes.
class TDisplayCallbacks {
 public:
  virtual ~TDisplayCallbacks() = default;
  virtual void TF_SetYheightForOneFile() {}                      // the display bands of the open slots
  virtual void TF_EnableVideoButtons() {}
  virtual void TF_ClearReportingLabels() {}
  virtual void TF_SetFileYaxisTypeToItsComboValue(int /*FN*/) {}  // the slot's Y-axis type
  virtual void TF_SetFullRange() {}                              // the display range
  virtual void TF_SetSkipFile() {}                               // the seek file
  virtual void RegisterEncounterSpecies(int /*FN*/, int /*code*/, const std::string& /*name*/) {}
  virtual bool FreeUnusedSpeciesSlots() { return false; }     // true when a species slot was freed
  virtual int GetFNofRightClickMousePosn() { return 0; }      // slot under the last right click, 0 for none
  virtual void TF_RefreshBtnClick() {}                        // redraw the screen on display
  virtual void TF_DisableVideoButtons() {}                    // navigation off while a long job runs
  virtual bool TimeUnitShowsSingleClicks() { return false; }  // the time unit is td100Ms or shorter

  // The long-job frame (see TJobFrame below). Without a main window only the flags are kept.
  virtual void StartLongJob(const tLongJobOptions& options);
  virtual bool PollLongJob();  // pumps; true when the job should stop
  virtual bool StepLongJob();  // one of the progress bar's steps; true when the job should stop
  virtual void EndLongJob();
  virtual void EndBatchOperation() {}
  virtual void TF_MenuBtnClick() {}                      // shows or hides the menu page
  virtual void ClearPlotArea(platform::Color /*colour*/) {}  // fills the plot area
  // The display area of the window, where long jobs draw their progress; empty without one.
  virtual platform::Rect DisplayArea() { return {}; }
  // The filter snapshot kept around a job that reads with other filters, and the "ignore all
  // filters" box ticked for such a job. Without a main window the filter values themselves.
  virtual void SaveFilterSet();
  virtual void RestoreFilterSet();
  virtual void TickIgnoreFilters();

 private:
  std::vector<bool*> busyFlags_;
  tFilterState savedFilters_;
};

// A long job of the file layer inside the main window's frame, for as long as it lives.
//
//   TJobFrame job({.KeepSlots = true});
//   while (...) { ...; if (job.Poll()) break; }
class TJobFrame {
 public:
  explicit TJobFrame(const tLongJobOptions& options = {});
  ~TJobFrame();
  TJobFrame(const TJobFrame&) = delete;
  TJobFrame& operator=(const TJobFrame&) = delete;
  bool Poll();
  bool Step();
};

// The installed implementations; the main window passes its own, nullptr restores the defaults.
TSlotLabels& SlotLabels();
void SetSlotLabels(TSlotLabels* labels);
TDisplayCallbacks& Display();
void SetDisplayCallbacks(TDisplayCallbacks* callbacks);

}  // namespace files
