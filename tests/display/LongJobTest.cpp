// The long-job frame: busy flag, stop request by button and Esc, buttons, keep-awake, progress and
// the common end of a batch.

#include "MainWindowFixture.h"

#include "display/Hooks.h"
#include "display/LongJob.h"

#include <stdexcept>

using namespace platform;
using namespace display;

namespace displaytest {
namespace {

class LongJobTest : public MainWindowTest {
 protected:
  void SetUp() override { Create(); }

  // Runs a batch that would take `length` polls, with `interrupt` delivered as a window event
  // before poll number `at`; returns the polls made.
  int RunBatch(int length, int at, std::function<void()> interrupt) {
    TLongJob job({.KeepAwake = true});
    int polls = 0;
    while (polls < length) {
      if (polls == at) Post(interrupt);
      ++polls;
      if (job.Poll()) break;
    }
    return polls;
  }

  bool VideoButtonsEnabled() {
    return C<Button>("StartBtn").Enabled() && C<Button>("FitToScreenBtn").Enabled() &&
           C<Button>("VerifyBtn").Enabled() && C<Button>("ExportClickDetailsBtn").Enabled();
  }
};

// A job's constructor takes the busy flags, disables the buttons and shows progress; its
// destructor runs the batch end. The inner block shows the state while the job lives, and the
// checks after it show the state once the destructor has run.
TEST_F(LongJobTest, AJobHoldsItsFlagAndButtonsAndAlwaysEndsTheBatch) {
  // A stop request already set when a job starts is cleared by the constructor, so it cannot end
  // the new batch at its first poll.
  files::StopRequested = true;  // left from an earlier job
  // Set to a non-zero value so the check after the block shows that the batch end resets the seek
  // file to 0.
  files::SeekFN = 2;
  C<Label>("Date1Lbl").SetCaption("Start 1/1/2024");
  {
    // The Progress text becomes the BigLbl caption, and the progress bar shape stays visible for
    // as long as the job lives.
    TLongJob job({.KeepAwake = true, .Progress = "Finding trains"});
    EXPECT_TRUE(files::BatchRunning);
    EXPECT_FALSE(files::StopRequested);
    EXPECT_TRUE(env.keepAwake.Awake());
    EXPECT_TRUE(LongJobRunning());
    // GoOnBtn is disabled for the length of the job.
    EXPECT_FALSE(C<Button>("GoOnBtn").Enabled());
    EXPECT_FALSE(C<Button>("OpenUnrelatedFilesBtn").Enabled());
    EXPECT_EQ(env.desktop.cursor, Cursor::HourGlass);
    EXPECT_EQ(C<Label>("BigLbl").Caption(), "Finding trains");
    EXPECT_TRUE(C<Shape>("PbarShape").Visible());
  }
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_FALSE(LongJobRunning());
  EXPECT_FALSE(env.keepAwake.Awake());
  EXPECT_TRUE(VideoButtonsEnabled());
  EXPECT_EQ(files::SeekFN, 0);
  EXPECT_EQ(C<Label>("File1NameLbl").Caption(), "(File 1 - vacant)");
  EXPECT_EQ(C<Label>("Date1Lbl").Caption(), "");
  // The caption must match exactly, trailing spaces included.
  EXPECT_EQ(C<Label>("BigLbl").Caption(), "completed          ");
  // The batch end also returns the window title to the bare program name.
  EXPECT_EQ(tf->Caption(), "Vorn.exe");
  EXPECT_EQ(env.desktop.cursor, Cursor::Arrow);
  EXPECT_FALSE(C<Shape>("PbarShape").Visible());
}

// Without KeepSlots, a batch closes every open slot both when it starts and when it ends.
TEST_F(LongJobTest, ABatchStartsAndEndsWithEverySlotClosed) {
  OpenVn1(1);
  OpenVn1(4);
  {
    TLongJob job;
    // Two slots were open before the job, and the constructor has already closed them both.
    EXPECT_EQ(files::NofOpenFiles, 0);
    // A file opened while the job runs is closed by the destructor, so NofOpenFiles is back to 0
    // after the block.
    OpenVn1(1);  // the batch works on its files in slot 1
  }
  EXPECT_FALSE(files::Fs[1].Open);
  EXPECT_EQ(files::NofOpenFiles, 0);
  EXPECT_EQ(C<Label>("File1NameLbl").Caption(), "(File 1 - vacant)");
}

// A job on the open files (verify, redaction, an analysis) keeps them, and its seek file and labels,
// through its start and its end; the rest of the batch end happens as for any batch.
TEST_F(LongJobTest, AJobThatKeepsTheSlotsLeavesTheOpenFilesOpen) {
  OpenVn1(1);
  OpenVn1(3);
  files::SeekFN = 3;
  const std::string name = C<Label>("File1NameLbl").Caption();
  {
    // With KeepSlots the job closes nothing, so both open files, SeekFN 3 and the File1NameLbl
    // caption survive the job. The rest of the batch end still happens.
    TLongJob job({.KeepAwake = true, .KeepSlots = true});
    EXPECT_TRUE(files::BatchRunning);
    EXPECT_EQ(files::NofOpenFiles, 2);
  }
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_FALSE(env.keepAwake.Awake());
  EXPECT_TRUE(files::Fs[1].Open && files::Fs[3].Open);
  EXPECT_EQ(files::SeekFN, 3);
  EXPECT_EQ(C<Label>("File1NameLbl").Caption(), name);
  EXPECT_EQ(C<Label>("BigLbl").Caption(), "completed          ");
  EXPECT_TRUE(VideoButtonsEnabled());

  {
    // A BusyFlag job with KeepSlots still leaves the two files open.
    TLongJob job({.BusyFlag = &files::TrainFinderBusy, .KeepSlots = true});
  }
  EXPECT_EQ(files::NofOpenFiles, 2);
}

// The file layer's jobs reach the same frame through its call-backs: flag, buttons, stop, batch end.
TEST_F(LongJobTest, TheFileLayersJobsRunInTheFrame) {
  OpenVn1(1);
  int polls = 0;
  {
    // TJobFrame is the file layer's frame. The checks below show it sets the same flags and
    // buttons as TLongJob.
    files::TJobFrame job({.KeepSlots = true});
    EXPECT_TRUE(files::BatchRunning);
    EXPECT_TRUE(LongJobRunning());
    EXPECT_FALSE(C<Button>("StartBtn").Enabled());
    EXPECT_TRUE(files::Fs[1].Open);
    while (polls < 20) {
      // The click happens directly, not through Post, and comes before Poll in the same pass. So
      // Poll sees the stop at once and the loop ends at poll 4, not 5.
      if (++polls == 4) C<Button>("StopShowBtn").Click();
      if (job.Poll()) break;
    }
  }
  EXPECT_EQ(polls, 4);
  EXPECT_FALSE(files::BatchRunning);
  // The batch end clears the stop request once it has ended the job.
  EXPECT_FALSE(files::StopRequested);
  EXPECT_FALSE(LongJobRunning());
  EXPECT_TRUE(VideoButtonsEnabled());
  EXPECT_TRUE(files::Fs[1].Open);
  {
    // With no options, the frame closes slot 1 when it ends.
    files::TJobFrame job;
  }
  EXPECT_EQ(files::NofOpenFiles, 0) << "a batch that does not keep the slots ends with them closed";
}

// The exception unwinds through the job's destructor, so the batch end still runs.
TEST_F(LongJobTest, AnEscapingErrorStillEndsTheBatch) {
  EXPECT_THROW(
      {
        TLongJob job({.KeepAwake = true});
        throw std::runtime_error("file damaged");
      },
      std::runtime_error);
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_FALSE(env.keepAwake.Awake());
  EXPECT_TRUE(VideoButtonsEnabled());
  EXPECT_FALSE(LongJobRunning());
}

// Given only a BusyFlag, the job sets that flag while it lives and clears it at the end. It never
// sets BatchRunning or keep-awake, and it leaves BigLbl untouched. The buttons are still enabled
// again afterwards.
TEST_F(LongJobTest, AJobThatIsNotABatchEndsWithoutTheBatchEnd) {
  C<Label>("BigLbl").SetCaption("");
  {
    TLongJob job({.BusyFlag = &files::TrainFinderBusy});
    EXPECT_TRUE(files::TrainFinderBusy);
    EXPECT_FALSE(files::BatchRunning);
    EXPECT_FALSE(env.keepAwake.Awake());
  }
  EXPECT_FALSE(files::TrainFinderBusy);
  EXPECT_TRUE(VideoButtonsEnabled());
  EXPECT_EQ(C<Label>("BigLbl").Caption(), "");
}

TEST_F(LongJobTest, TheStopButtonStopsTheJobAtItsNextPoll) {
  // The click is posted before poll 6, and Poll returns true at that poll. The consumed request is
  // then cleared.
  EXPECT_EQ(RunBatch(100, 5, [&] { C<Button>("StopShowBtn").Click(); }), 6);
  EXPECT_FALSE(files::StopRequested);  // consumed by the end of the batch
}

TEST_F(LongJobTest, EscStopsTheJobAtItsNextPoll) {
  EXPECT_EQ(RunBatch(100, 7, [&] { tf->KeyUp(vkEscape, ssNone); }), 8);
  // The menu page does not keep Esc from a batch started on one of its pages.
  C<PageControl>("pp").Show();
  EXPECT_EQ(RunBatch(100, 3, [&] { tf->KeyUp(vkEscape, ssNone); }), 4);
}

// With no job running, Esc is still handled (KeyUp returns true): it turns fast forward off and
// sets EscPressed, but it leaves StopRequested false.
TEST_F(LongJobTest, WithoutAJobEscEndsFastForwardButRequestsNoStop) {
  files::FastForwardOn = true;
  EXPECT_TRUE(tf->KeyUp(vkEscape, ssNone));
  EXPECT_FALSE(files::StopRequested);
  EXPECT_FALSE(files::FastForwardOn);
  EXPECT_TRUE(EscPressed);
}

TEST_F(LongJobTest, AJobThatIsNotStoppedRunsToItsEnd) {
  // The interrupt is due at poll 1000, which is never reached, so all 50 polls run.
  EXPECT_EQ(RunBatch(50, 1000, [] {}), 50);
}

// The stop button toggles the request, and its hint follows the state. Setting the request also
// ends fast forward and moves focus to GoOnBtn.
TEST_F(LongJobTest, ASecondClickOnStopWithdrawsTheRequest) {
  Button& stop = C<Button>("StopShowBtn");
  files::FastForwardOn = true;
  stop.Click();
  EXPECT_TRUE(files::StopRequested);
  EXPECT_EQ(stop.Hint(), "Click to remove stop");
  EXPECT_FALSE(files::FastForwardOn);
  EXPECT_EQ(tf->ActiveControl(), &C<Button>("GoOnBtn"));
  stop.Click();
  EXPECT_FALSE(files::StopRequested);
  // The hint must match this string character for character.
  EXPECT_EQ(stop.Hint(), "Click to stop currrent processing except file mapping");

  // When GoOnBtn is disabled, the third click, which sets the request again, moves focus to
  // FitToScreenBtn instead.
  C<Button>("GoOnBtn").SetEnabled(false);
  stop.Click();
  EXPECT_EQ(tf->ActiveControl(), &C<Button>("FitToScreenBtn"));
}

TEST_F(LongJobTest, ReportingLabelsAreCleared) {
  for (const char* name : {"CurrentActivityLbl", "DataPosnLbl", "ClickCountLbl", "ScreenStartTimeLbl",
                           "ScreenEndTimeLbl", "BigLbl"})
    C<Label>(name).SetCaption("text");
  tf->SetCaption("Vorn.exe - site 4");
  // Each listed reporting label is emptied, and the title loses anything after the program name.
  TF_ClearReportingLabels(tf.get());
  for (const char* name : {"CurrentActivityLbl", "DataPosnLbl", "ClickCountLbl", "ScreenStartTimeLbl",
                           "ScreenEndTimeLbl", "BigLbl"})
    EXPECT_EQ(C<Label>(name).Caption(), "") << name;
  EXPECT_EQ(tf->Caption(), "Vorn.exe");
}

TEST_F(LongJobTest, EnablingTheButtonsUpdatesTheOpenFilesButtonAndTheDetailsPage) {
  C<Label>("RangeLbl").SetCaption("stale");
  Button& open = C<Button>("OpenUnrelatedFilesBtn");
  open.SetCaption("Open 1 file");
  files::ScreenDrawn = true;
  // Disabling the buttons also clears ScreenDrawn and disables ReCalcBtn and the open button, but
  // it leaves RangeLbl as it was.
  TF_DisableVideoButtons();
  EXPECT_FALSE(files::ScreenDrawn);
  EXPECT_FALSE(C<Button>("ReCalcBtn").Enabled());
  EXPECT_FALSE(open.Enabled());
  EXPECT_EQ(C<Label>("RangeLbl").Caption(), "stale");
  TF_EnableVideoButtons();
  EXPECT_TRUE(VideoButtonsEnabled());
  EXPECT_TRUE(open.Enabled());
  // No slot is open, so all six are offered.
  EXPECT_EQ(open.Caption(), "Open up to 6 unrelated files");  // by the number of open slots
  EXPECT_EQ(C<Label>("RangeLbl").Caption(), "Range") << "the details page is refreshed";
}

// With no main window, the frame still sets and clears its flags and keep-awake. No fixture runs
// here, so the shared state is reset by hand.
TEST(LongJobWithoutWindowTest, TheFrameKeepsItsFlagsWhenNoMainWindowExists) {
  HeadlessEnvironment env;
  files::ResetSharedState();
  {
    TLongJob job({.KeepAwake = true, .Progress = "Checking"});
    EXPECT_TRUE(files::BatchRunning);
    EXPECT_TRUE(env.keepAwake.Awake());
    // The posted event sets the stop request, and Step handles it and returns true. The destructor
    // then clears the request again.
    Post([] { files::StopRequested = true; });
    EXPECT_TRUE(job.Step());
  }
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_FALSE(env.keepAwake.Awake());
  EXPECT_FALSE(files::StopRequested);
}

}  // namespace
}  // namespace displaytest
