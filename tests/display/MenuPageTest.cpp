// The menu page over the display, its key, and the way out of a batch flag left set.

#include "MainWindowFixture.h"

#include "display/MenuPage.h"

using namespace platform;
using namespace display;

namespace displaytest {
namespace {

// Every test builds the main window first. The base constructor has already reset the registry,
// the hooks and the shared state.
class MenuPageTest : public MainWindowTest {
 protected:
  void SetUp() override { Create(); }
  PageControl& pp() { return C<PageControl>("pp"); }
  // Paints the display area under the menu page in one colour.
  void PaintUnderPage(Color c) {
    // Fills the page's bounds on the window's canvas, so the middle pixel shows which image ends
    // up under the page.
    Canvas& canvas = tf->GetCanvas();
    canvas.Brush.Color = c;
    canvas.FillRect(pp().BoundsRect());
  }
  Color Middle() {
    const Rect r = pp().BoundsRect();
    return tf->GetCanvas().Pixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
};

// MenuBtn and MenuLbl each toggle the page. Called with the page as sender, TF_MenuBtnClick can
// only hide it.
TEST_F(MenuPageTest, TheMenuButtonTogglesThePage) {
  C<Button>("MenuBtn").Click();
  EXPECT_TRUE(pp().Visible());
  C<Label>("MenuLbl").Click();
  EXPECT_FALSE(pp().Visible());
  TF_MenuBtnClick(&pp());  // the page itself only ever hides
  EXPECT_FALSE(pp().Visible());
}

// When a screen has been drawn, showing the page keeps the image underneath it, and hiding the
// page puts that image back. The red painted before the page was shown therefore replaces the blue
// painted while it was up.
TEST_F(MenuPageTest, HidingThePageGivesBackTheDrawnScreen) {
  files::ScreenDrawn = true;
  PaintUnderPage(clRed);
  C<Button>("MenuBtn").Click();
  PaintUnderPage(clBlue);  // what the page's own painting leaves on the canvas
  C<Button>("MenuBtn").Click();
  EXPECT_EQ(Middle(), clRed);
}

// With ScreenDrawn false nothing is saved, so the blue painted while the page was shown is what
// remains.
TEST_F(MenuPageTest, WithNoScreenDrawnNothingIsKept) {
  files::ScreenDrawn = false;
  PaintUnderPage(clRed);
  C<Button>("MenuBtn").Click();
  PaintUnderPage(clBlue);
  C<Button>("MenuBtn").Click();
  EXPECT_EQ(Middle(), clBlue);
}

// While any of the three busy flags is set, the menu button does not show the page. Each flag is
// cleared again before the next one is tried.
TEST_F(MenuPageTest, BusyJobsKeepTheMenuAsItIs) {
  for (bool* flag : {&files::FileMappingInProgress, &files::TrainFinderBusy, &GraphBeingDrawn}) {
    *flag = true;
    C<Button>("MenuBtn").Click();
    EXPECT_FALSE(pp().Visible());
    *flag = false;
  }
}

// Showing the menu hides the welcome and pointer windows and cancels the pending welcome. The
// globals are set back to null because the panels are local to this test.
TEST_F(MenuPageTest, TheMenuHidesTheWelcomeWindowAndThePointerReadOut) {
  Panel intro, pointer;
  IntroForm = &intro;
  MIF = &pointer;
  IntroPending = true;
  C<Button>("MenuBtn").Click();
  EXPECT_FALSE(intro.Visible());
  EXPECT_FALSE(pointer.Visible());
  EXPECT_FALSE(IntroPending);
  IntroForm = MIF = nullptr;
}

TEST_F(MenuPageTest, WhileThePageIsShownOnlyF2Acts) {
  C<Button>("MenuBtn").Click();
  // F1 is swallowed while the page is up, and the page stays shown.
  EXPECT_TRUE(tf->KeyUp(vkF1, ssNone));  // consumed, nothing else
  EXPECT_TRUE(pp().Visible());
  tf->KeyUp(vkF2, ssCtrl);
  EXPECT_FALSE(pp().Visible());
}

// Clicking BigLbl while BatchRunning is set asks whether the batch is still running. Answering yes
// changes nothing.
TEST_F(MenuPageTest, ClickingTheBigCaptionClearsABatchFlagLeftSet) {
  files::BatchRunning = true;
  files::StopRequested = true;
  C<Panel>("ControlPanel").Hide();

  env.dialogs.Answer(mrYes);  // still running: nothing changes
  C<Label>("BigLbl").Click();
  EXPECT_TRUE(files::BatchRunning);
  EXPECT_FALSE(pp().Visible());

  // Answering no clears both flags, shows the ControlPanel and opens the menu page.
  env.dialogs.Answer(mrNo);
  C<Label>("BigLbl").Click();
  EXPECT_EQ(env.dialogs.Messages(),
            (std::vector<std::string>{"Is the batch process still running?", "Is the batch process still running?"}));
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_FALSE(files::StopRequested);
  EXPECT_TRUE(C<Panel>("ControlPanel").Visible());
  EXPECT_TRUE(pp().Visible());

  // With no batch flag set, the click asks nothing and only toggles the page, so the count of
  // dialog records stays at 2.
  C<Label>("BigLbl").Click();  // no batch: just the menu
  EXPECT_FALSE(pp().Visible());
  EXPECT_EQ(env.dialogs.Records().size(), 2u);
}

TEST_F(MenuPageTest, ThePopUpMenuHidesThePageOrIsCancelledDuringTrainFinding) {
  auto& zoom = tf->Get<PopupMenu>("ZoomMenu");
  pp().Show();
  // Popping up the menu hides a shown page.
  zoom.Popup(0, 0);
  EXPECT_FALSE(pp().Visible());

  pp().Show();
  files::TrainFinderBusy = true;
  // During train finding the popup handler throws Abort, which cancels the popup and leaves the
  // page as it was.
  EXPECT_THROW(zoom.OnPopup(&zoom), Abort);
  EXPECT_TRUE(pp().Visible());
  files::TrainFinderBusy = false;
}

TEST_F(MenuPageTest, ThePopUpCloseItemHidesAShownPage) {
  auto& close = tf->Get<MenuItem>("Close1");
  // The Close1 item hides the page, and it does nothing harmful when the page is already hidden.
  close.Click();
  EXPECT_FALSE(pp().Visible());
  pp().Show();
  close.Click();
  EXPECT_FALSE(pp().Visible());
}

}  // namespace
}  // namespace displaytest
