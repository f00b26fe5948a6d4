/*
 * Holds the do-nothing label and callback objects that serve until a main window installs its own,
 * and the long-job bookkeeping of the base class. The installed pointers start at these defaults,
 * and both setters fall back to them on nullptr, so SlotLabels() and Display() always refer to an
 * object. StartLongJob pushes the job's busy flag on a stack and EndLongJob pops it, so nested
 * jobs clear their flags in reverse order. TJobFrame ties one start and one end to its own
 * lifetime.
 */
#include "files/DisplayCallbacks.h"

#include "files/ProgressBar.h"
#include "platform/Services.h"

namespace files {

namespace {

// No main window yet: labels are not shown anywhere.
class TNoSlotLabels final : public TSlotLabels {
 public:
  void SetFileLabel(int, const std::string&, const std::string&) override {}
  void SetFileNumberColour(int, platform::Color) override {}
  void SetActionLabelColour(int, platform::Color) override {}
};

TNoSlotLabels gNoSlotLabels;
TDisplayCallbacks gNoDisplay;  // no main window yet: every call does nothing
TSlotLabels* gSlotLabels = &gNoSlotLabels;
TDisplayCallbacks* gDisplay = &gNoDisplay;

}  // namespace

void TDisplayCallbacks::StartLongJob(const tLongJobOptions& options) {
  // The flag is pushed even when it is nullptr, so that each start is matched by exactly one pop
  // in EndLongJob.
  busyFlags_.push_back(options.BusyFlag);
  if (options.BusyFlag) *options.BusyFlag = true;
  StopRequested = false;
}

bool TDisplayCallbacks::PollLongJob() {
  platform::ProcessMessages();
  return StopRequested;
}

bool TDisplayCallbacks::StepLongJob() {
  StepProgressBar();
  return StopRequested;
}

void TDisplayCallbacks::EndLongJob() {
  // An end without a matching start does nothing.
  if (busyFlags_.empty()) return;
  bool* flag = busyFlags_.back();
  busyFlags_.pop_back();
  if (flag) *flag = false;
  // Only the end of a batch run clears the stop request.
  if (flag == &BatchRunning) StopRequested = false;
}

void TDisplayCallbacks::SaveFilterSet() { savedFilters_ = Filters; }
void TDisplayCallbacks::RestoreFilterSet() { Filters = savedFilters_; }
void TDisplayCallbacks::TickIgnoreFilters() { Filters.IgnoreFilters = true; }

TJobFrame::TJobFrame(const tLongJobOptions& options) { Display().StartLongJob(options); }
TJobFrame::~TJobFrame() { Display().EndLongJob(); }
bool TJobFrame::Poll() { return Display().PollLongJob(); }
bool TJobFrame::Step() { return Display().StepLongJob(); }

TSlotLabels& SlotLabels() { return *gSlotLabels; }
void SetSlotLabels(TSlotLabels* labels) { gSlotLabels = labels ? labels : &gNoSlotLabels; }
TDisplayCallbacks& Display() { return *gDisplay; }
void SetDisplayCallbacks(TDisplayCallbacks* callbacks) { gDisplay = callbacks ? callbacks : &gNoDisplay; }

}  // namespace files
