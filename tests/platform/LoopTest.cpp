/*
 * Tests the message loop on the headless environment's fake clock. Waiting advances the clock and
 * fires due timers in due-time order, and a handler that waits pumps other timers inside it
 * without re-entering its own. Posted calls wait for the next ProcessMessages. An exception from a
 * timer is shown as a message, and the timer keeps running. ShowModal and Run pump until a result
 * or a closed main window ends them.
 */
#include "platform/Headless.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

class LoopTest : public ::testing::Test {
 protected:
  HeadlessEnvironment env;
  Form form;
};

TEST_F(LoopTest, WaitMsAdvancesTheFakeClockAndFiresDueTimersInOrder) {
  std::vector<std::string> log;
  auto* fast = form.Add<Timer>("Fast");
  auto* slow = form.Add<Timer>("Slow");
  fast->SetInterval(100);
  slow->SetInterval(250);
  fast->OnTimer = [&](Object*) { log.push_back("fast@" + std::to_string(NowMs())); };
  slow->OnTimer = [&](Object*) { log.push_back("slow@" + std::to_string(NowMs())); };
  // Due times are 100, 200 and 300 for fast and 250 for slow, so slow's tick falls between fast's
  // second and third.
  WaitMs(300);
  EXPECT_EQ(NowMs(), 300);
  EXPECT_EQ(log, (std::vector<std::string>{"fast@100", "fast@200", "slow@250", "fast@300"}));
}

TEST_F(LoopTest, AHandlerThatPumpsRunsTimersInsideIt) {
  std::vector<std::string> log;
  auto* timer = form.Add<Timer>("ScrollTimer");
  timer->SetInterval(40);
  timer->OnTimer = [&](Object*) { log.push_back("tick@" + std::to_string(NowMs())); };
  auto* btn = form.Add<Button>("StartBtn");
  btn->OnClick = [&](Object*) {
    log.push_back("start");
    WaitMs(100);  // a long job pumping messages
    log.push_back("end@" + std::to_string(NowMs()));
  };
  btn->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "tick@40", "tick@80", "end@100"}));
}

TEST_F(LoopTest, ATimerDoesNotReenterItsOwnHandlerButOthersRun) {
  std::vector<std::string> log;
  auto* outer = form.Add<Timer>("Outer");
  auto* inner = form.Add<Timer>("Inner");
  outer->SetInterval(10);
  inner->SetInterval(15);
  // Outer fires at 10 and waits until 40. Inner, due at 15, runs inside that wait, while outer,
  // armed again, does not fire inside itself.
  outer->OnTimer = [&](Object*) {
    log.push_back("outer in@" + std::to_string(NowMs()));
    outer->SetEnabled(false);
    outer->SetEnabled(true);  // armed again, still must not fire inside itself
    WaitMs(30);
    log.push_back("outer out@" + std::to_string(NowMs()));
    outer->SetEnabled(false);
  };
  inner->OnTimer = [&](Object*) {
    log.push_back("inner@" + std::to_string(NowMs()));
    inner->SetEnabled(false);
  };
  WaitMs(50);
  EXPECT_EQ(log, (std::vector<std::string>{"outer in@10", "inner@15", "outer out@40"}));
}

TEST_F(LoopTest, ChangingIntervalRestartsTheCountAndDisablingStops) {
  int ticks = 0;
  auto* t = form.Add<Timer>("T");
  t->SetInterval(100);
  t->OnTimer = [&](Object*) { ++ticks; };
  WaitMs(90);
  t->SetInterval(50);  // due at 140 now, not 100
  WaitMs(45);
  EXPECT_EQ(ticks, 0);
  // The clock goes 90, 135, then 145: the tick due at 140 comes only in this last wait.
  WaitMs(10);
  EXPECT_EQ(ticks, 1);
  t->SetEnabled(false);
  WaitMs(500);
  EXPECT_EQ(ticks, 1);
}

TEST_F(LoopTest, AFailingTimerIsReportedAndKeepsRunning) {
  int ticks = 0;
  auto* t = form.Add<Timer>("T");
  t->SetInterval(10);
  t->OnTimer = [&](Object*) {
    // Only the first tick throws; its message is shown, and the ticks at 20 and 30 still run,
    // making 3.
    if (++ticks == 1) throw std::runtime_error("Integer overflow");
  };
  WaitMs(30);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(env.dialogs.Messages(), (std::vector<std::string>{"Integer overflow"}));
}

TEST_F(LoopTest, PostedCallsRunAtTheNextPumpInOrder) {
  std::vector<int> order;
  Post([&] {
    order.push_back(1);
    Post([&] { order.push_back(3); });  // waits for the following round
  });
  Post([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  ProcessMessages();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  ProcessMessages();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(LoopTest, ShowModalPumpsUntilAResultAndRefusesToWaitForever) {
  Form dialog;
  // This timer is the only thing that sets a result, at 2000 ms, which ends ShowModal and hides
  // the form.
  auto* closer = dialog.Add<Timer>("MessageTimer");
  closer->SetInterval(2000);
  closer->OnTimer = [&](Object*) {
    closer->SetEnabled(false);
    dialog.SetModalResult(mrOk);
  };
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(NowMs(), 2000);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(dialog.Modal());

  Form stuck;
  stuck.SetName("Stuck");
  // A form with nothing that could ever set a result throws instead of waiting forever, and is
  // left hidden.
  EXPECT_THROW(stuck.ShowModal(), std::logic_error);
  EXPECT_FALSE(stuck.Visible());
}

TEST_F(LoopTest, RunEndsWhenTheMainWindowCloses) {
  auto* t = form.Add<Timer>("T");
  t->SetInterval(500);
  // Run returns once the main form closes; the timer closes it at 500, so the clock stops there.
  t->OnTimer = [&](Object*) { form.Close(); };
  app().SetMainForm(&form);
  app().Run();
  EXPECT_TRUE(app().Terminated());
  EXPECT_EQ(NowMs(), 500);
}

}  // namespace
