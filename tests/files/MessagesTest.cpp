/*
 * Tests the message, wait, keep-awake and clipboard helpers against a headless platform
 * environment. That environment records each dialog instead of showing it, moves a simulated clock
 * instead of sleeping, and holds the clipboard and keep-awake state for the checks. The
 * MessagesTest fixture sets up a main form that owns a "DataMemo" memo and a "MenuLbl" label,
 * because the memo and hint helpers reach their controls through the main form. A separate test
 * shows what happens with no main form: those helpers then do nothing. Each WaitTest starts by
 * calling WaitMs(0), which ends any wait still in progress.
 */
#include "files/KeepAwake.h"
#include "files/LookupTables.h"
#include "files/Messages.h"
#include "files/SharedState.h"
#include "files/Waiting.h"

#include <gtest/gtest.h>

#include "files/RangeError.h"
#include "platform/Headless.h"
#include "platform/Platform.h"

namespace files {
namespace {

using platform::HeadlessDialogs;

class MessagesTest : public testing::Test {
 protected:
  void SetUp() override {
    main.SetName("F");
    // Registering the form as the main form is what lets AddDataMemoLine and TF_DisplayHint find
    // the memo and the label.
    platform::app().SetMainForm(&main);
    memo = main.Add<platform::Memo>("DataMemo");
    menuLbl = main.Add<platform::Label>("MenuLbl");
  }

  // The environment is declared before the form, so it is built before the form and destroyed
  // after it.
  platform::HeadlessEnvironment env;
  platform::Form main;
  platform::Memo* memo = nullptr;
  platform::Label* menuLbl = nullptr;
};

TEST_F(MessagesTest, TimedMessageLastsItsTime) {
  ShowTimedMessage(1000, "Map file written");
  // The simulated clock starts at 0 and each timed message moves it on by its own time: 1000, then
  // 1000 + 5000 = 6000.
  EXPECT_EQ(platform::NowMs(), 1000);
  ShowTimedMessage(5000, "File in OpenDialog.Files list does not exist");
  EXPECT_EQ(platform::NowMs(), 6000);
  ShowTimedMessage(0, "Writeback failed");  // stays until dismissed: the headless user at once
  EXPECT_EQ(platform::NowMs(), 6000);
  // All three calls are recorded, including the zero-time one, which leaves the clock unchanged.
  ASSERT_EQ(env.dialogs.Records().size(), 3u);
  EXPECT_EQ(env.dialogs.Records()[1].What, HeadlessDialogs::Kind::Timed);
  EXPECT_EQ(env.dialogs.Records()[1].Ms, 5000);
  EXPECT_EQ(env.dialogs.Records()[2].Text, "Writeback failed");
}

TEST_F(MessagesTest, TimedMessageIsSkippedWhileMinimisedAndRefusesNegativeTimes) {
  // While the main form is minimised the message is dropped: no record is made and the clock stays
  // at 0.
  main.SetWindowState(platform::WindowState::Minimized);
  ShowTimedMessage(3000, "not shown");
  EXPECT_TRUE(env.dialogs.Records().empty());
  EXPECT_EQ(platform::NowMs(), 0);
  main.SetWindowState(platform::WindowState::Normal);
  // A negative time throws ERangeError before any dialog is recorded.
  EXPECT_THROW(ShowTimedMessage(-1, "x"), ERangeError);
  EXPECT_TRUE(env.dialogs.Records().empty());
}

TEST_F(MessagesTest, PositionedQuestionsReturnThePressedButton) {
  // Queued answers are used in order, one for each question asked.
  env.dialogs.Answer(platform::mrYes);
  env.dialogs.Answer(platform::mrNo);
  env.dialogs.Answer(platform::mrCancel);
  const auto ask = [] {
    return MsgDlgAt("Is the batch process still running?", platform::MsgDlgType::Confirmation,
                    platform::mbYesNoCancel);
  };
  // The pressed button comes back as a plain int: the first queued answer, mrYes, is expected as
  // 6, mrNo as 7 and mrCancel as 2.
  EXPECT_EQ(ask(), 6);
  EXPECT_EQ(ask(), 7);
  EXPECT_EQ(ask(), 2);
  const auto& r = env.dialogs.Records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].What, HeadlessDialogs::Kind::Question);
  EXPECT_EQ(r[0].Buttons, platform::mbYesNoCancel);
  EXPECT_EQ(r[0].Place.Where, platform::DialogPlace::Kind::MainFormCenter);

  ShowMsg("Cancel the array view first");
  EXPECT_EQ(env.dialogs.Records().back().What, HeadlessDialogs::Kind::Message);
  EXPECT_EQ(env.dialogs.Records().back().Text, "Cancel the array view first");
}

TEST_F(MessagesTest, ResultsMemoLinesAndTheHintLine) {
  AddDataMemoLine("recID 195 5/3/2024 14:07");
  // This adds a line only while the memo holds fewer than the given count. With one line, "second"
  // goes in; with two lines, the next call adds nothing.
  AddDataMemoLineIfFewer(2, "second");
  AddDataMemoLineIfFewer(2, "third is not added");
  EXPECT_EQ(memo->Lines().Lines(), (std::vector<std::string>{"recID 195 5/3/2024 14:07", "second"}));

  // Only the text after '|' reaches the label, with two leading spaces.
  platform::app().SetHint("Close|Closes every open file");
  TF_DisplayHint(nullptr);
  EXPECT_EQ(menuLbl->Caption(), "  Closes every open file");
}

// With no main form, the memo and hint calls change nothing, but the timed message is still
// recorded.
TEST(MessagesWithoutMainWindow, HelpersDoNothing) {
  platform::HeadlessEnvironment env;
  AddDataMemoLine("nowhere");
  TF_DisplayHint(nullptr);
  ShowTimedMessage(100, "still shown");
  EXPECT_EQ(env.dialogs.Records().size(), 1u);
}

class WaitTest : public testing::Test {
 protected:
  void SetUp() override { WaitMs(0); }

  platform::HeadlessEnvironment env;
  platform::Form form;
};

TEST_F(WaitTest, WaitsItsTimeWhileTimersRun) {
  int ticks = 0;
  // The timer belongs to the fixture's form, which is not the main form.
  auto* t = form.Add<platform::Timer>("T");
  t->SetInterval(200);
  t->OnTimer = [&](platform::Object*) { ++ticks; };
  WaitMs(1000);
  EXPECT_EQ(platform::NowMs(), 1000);
  // A 200 ms timer over a 1000 ms wait fires at 200, 400, 600, 800 and 1000: five ticks.
  EXPECT_EQ(ticks, 5);
  WaitMs(-5);  // nothing to wait for
  EXPECT_EQ(platform::NowMs(), 1000);
}

TEST_F(WaitTest, AWaitInsideAWaitEndsBoth) {
  auto* t = form.Add<platform::Timer>("T");
  t->SetInterval(100);
  // At 100 ms the handler disables the timer and starts a 50 ms wait. When that inner wait ends at
  // 150 the outer wait ends too, so the clock stops at 150 rather than 1000.
  t->OnTimer = [&](platform::Object*) {
    t->SetEnabled(false);
    WaitMs(50);
  };
  WaitMs(1000);
  EXPECT_EQ(platform::NowMs(), 150);
}

TEST_F(WaitTest, ZeroOrTheTimerEventEndsAWaitInProgress) {
  auto* t = form.Add<platform::Timer>("T");
  t->SetInterval(300);
  // The first handler ends the 1000 ms wait at 300 ms by calling WaitMs(0).
  t->OnTimer = [&](platform::Object*) {
    t->SetEnabled(false);
    WaitMs(0);
  };
  WaitMs(1000);
  EXPECT_EQ(platform::NowMs(), 300);

  t->OnTimer = [&](platform::Object* sender) {
    t->SetEnabled(false);
    TF_WaitForTimerExpired(sender);
  };
  // After re-enabling, the timer fires again 300 ms later, at 600. There TF_WaitForTimerExpired
  // ends the wait the same way.
  t->SetEnabled(true);
  WaitMs(1000);
  EXPECT_EQ(platform::NowMs(), 600);
}

TEST(KeepAwake, OnlyAChangeReachesTheSystem) {
  platform::HeadlessEnvironment env;
  // Counting overrides SetExecutionState to count calls and then passes each call on to the base
  // class.
  class Counting : public TSystemCritical {
   public:
    int calls = 0;

   protected:
    void SetExecutionState(bool critical) override {
      ++calls;
      TSystemCritical::SetExecutionState(critical);
    }
  } sc;
  EXPECT_FALSE(sc.IsCritical());
  sc.SetIsCritical(true);
  EXPECT_TRUE(env.keepAwake.Awake());
  // Setting the value it already holds makes no call, so the count stays at 1. Switching back to
  // false makes the second call.
  sc.SetIsCritical(true);
  EXPECT_EQ(sc.calls, 1);
  sc.SetIsCritical(false);
  EXPECT_FALSE(env.keepAwake.Awake());
  EXPECT_EQ(sc.calls, 2);
}

TEST(AmpTableClipboard, ListingGoesToTheClipboardAndClipListIsLeftEmpty) {
  platform::HeadlessEnvironment env;
  // The tables are built first so the listing has rows to copy.
  BuildLookupTables();
  ClipList.Add("old line");
  CopyAmpTableToClipboard();
  const std::string text = env.clipboard.Text();
  EXPECT_EQ(text.rfind("IPI\tkHz\t223\t", 0), 0u);
  EXPECT_NE(text.find("\r\n10\t400\t384\t"), std::string::npos);
  EXPECT_EQ(text.find("old line"), std::string::npos);
  // The listing has exactly 248 line breaks. The earlier "old line" in ClipList is not among them,
  // and ClipList is empty afterwards.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 248);
  EXPECT_TRUE(ClipList.Empty());
}

}  // namespace
}  // namespace files
