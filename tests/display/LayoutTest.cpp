// Layout of the main window: display geometry, status panel and the panel toggles.

#include "MainWindowFixture.h"

#include "display/Frame.h"
#include "display/Hooks.h"
#include "display/Layout.h"

using namespace platform;
using namespace display;

namespace displaytest {
namespace {

class LayoutTest : public MainWindowTest {
 protected:
  void SetUp() override { Create(); }
  // Resizes the window so that `room` pixels lie right of DisplayLeft and the scale column.
  void ResizeForRoom(int room) {
    const int left = C<Panel>("ControlPanel").Visible() ? C<Panel>("ControlPanel").Width() + 36 : 36;
    tf->SetClientSize(left + ScaleColumnWidth() + room, tf->ClientHeight());
  }
  Panel& StatusPanel() { return C<Panel>("StatusPanel"); }
  Label& L(const char* name) { return C<Label>(name); }
};

TEST_F(LayoutTest, TheDisplayIsTheLargestMultipleOfNineThatFits) {
  ResizeForRoom(1000);
  EXPECT_EQ(DisplayLeft, C<Panel>("ControlPanel").Width() + 36);
  EXPECT_EQ(DisplayWidth, 999);
  EXPECT_EQ(ColumnCount, 333);
  EXPECT_EQ(DisplayRight, DisplayLeft + 999);
  EXPECT_EQ(C<Shape>("BackBar").Left(), DisplayLeft - 1);
  EXPECT_EQ(C<Shape>("BackBar").Width(), 1000);
  EXPECT_EQ(C<Panel>("FrontBar").Left(), DisplayLeft + 1);
  ResizeForRoom(1008);
  EXPECT_EQ(DisplayWidth, 1008);
  ResizeForRoom(-50);  // narrower than the panels: no display
  EXPECT_EQ(DisplayWidth, 0);
}

TEST_F(LayoutTest, TheStatusPanelSitsOnTheBottomEdge) {
  tf->SetClientSize(1800, 1000);
  Panel& status = StatusPanel();
  EXPECT_EQ(status.Top(), 1000 - status.Height() - 1);
  EXPECT_EQ(DisplayBottom, 1000 - status.Height() - 22);
  EXPECT_EQ(RulerBottom, status.Top() + 2);
  EXPECT_EQ(DisplayRect.Bottom, 1000 - status.Height() - 2);
}

TEST_F(LayoutTest, StatusLabelsFollowTheDisplayEdges) {
  Panel& controls = C<Panel>("ControlPanel");
  // A control panel reaching down to the status panel: the status panel starts right of it.
  controls.SetHeight(2000);
  tf->SetClientSize(1800, 1000);
  Panel& status = StatusPanel();
  EXPECT_EQ(status.Left(), controls.Width() + 2);
  EXPECT_EQ(status.Width(), 1800 - status.Left() - 2);
  EXPECT_EQ(L("ScreenStartTimeLbl").Left(), DisplayLeft - status.Left());
  EXPECT_EQ(L("DataPosnLbl").Left(), L("ScreenStartTimeLbl").Left() + L("ScreenStartTimeLbl").Width() + 50);
  EXPECT_EQ(L("ScreenEndTimeLbl").Left(), DisplayRight - status.Left() - L("ScreenEndTimeLbl").Width() - 8);
  EXPECT_EQ(L("ClickCountLbl").Left(), L("ScreenEndTimeLbl").Left() - L("ClickCountLbl").Width() - 20);
  EXPECT_EQ(DisplayAreaLeft, controls.Width() + 1);

  // Hidden, it gives its room to the display, and the status panel spans the window.
  C<Button>("HideControlPanelBtn").Click();
  EXPECT_FALSE(controls.Visible());
  EXPECT_EQ(DisplayLeft, 36);
  EXPECT_EQ(status.Left(), 2);
  EXPECT_EQ(status.Width(), 1796);
  EXPECT_EQ(L("ScreenStartTimeLbl").Left(), 36);
  EXPECT_EQ(L("ScreenEndTimeLbl").Left(), DisplayRight - L("ScreenEndTimeLbl").Width() - 8);
  EXPECT_EQ(DisplayAreaLeft, 2);
  EXPECT_EQ(DisplayRect.Left, 2);

  C<Label>("ShowControlsLbl").Click();
  EXPECT_TRUE(controls.Visible());
  EXPECT_EQ(DisplayLeft, controls.Width() + 36);
  EXPECT_EQ(DisplayRect.Left, controls.Width() + 2);
}

TEST_F(LayoutTest, AHiddenStatusPanelGivesItsRowToTheDisplay) {
  tf->SetClientSize(1800, 1000);
  C<Label>("ShowDisplayStatusPanelLbl").Click();
  EXPECT_FALSE(StatusPanel().Visible());
  EXPECT_EQ(DisplayBottom, 980);
  EXPECT_EQ(RulerBottom, 1002);
  EXPECT_EQ(DisplayRect.Bottom, 998);
  C<Button>("HideStatusPanelBtn").Click();  // the same toggle
  EXPECT_TRUE(StatusPanel().Visible());
  EXPECT_EQ(DisplayBottom, 1000 - StatusPanel().Height() - 22);
}

TEST_F(LayoutTest, ALayoutAtAnUnchangedSizeIsSkipped) {
  tf->SetClientSize(1800, 1000);
  const int left = DisplayLeft;
  C<Panel>("ControlPanel").SetWidth(400);
  TF_OnResizeMainForm(tf.get());
  EXPECT_EQ(DisplayLeft, left);
  tf->SetClientSize(1801, 1000);
  EXPECT_EQ(DisplayLeft, 436);
}

TEST_F(LayoutTest, PanelTogglesRedrawClickScreensOnly) {
  OpenVn1(1);
  DisplayTimeUnit = td30Mins;
  C<Label>("ShowDisplayStatusPanelLbl").Click();
  EXPECT_EQ(ClickScreensDrawn(), 0);
  DisplayTimeUnit = td100Ms;
  C<Label>("ShowDisplayStatusPanelLbl").Click();
  C<Button>("HideControlPanelBtn").Click();
  EXPECT_EQ(ClickScreensDrawn(), 2);
}

// The scale column holds the widest number it writes at the design scales: a Vorn file's
// amplitude, the cluster size, the click rate, in the frame's font, after its inset.
TEST_F(LayoutTest, TheScaleColumnHoldsItsWidestNumber) {
  tf->SetClientSize(1800, 1000);
  Canvas& canvas = tf->GetCanvas();
  canvas.Font.SetHeight(18);
  for (const char* number : {"480SPL", "30 in Clstr", "90Clx/s", "2000ms", "140kHz", "15WUTSx", "48 Pa"})
    EXPECT_LE(DisplayRight + 6 + canvas.TextWidth(number), tf->ClientWidth()) << number;
}

// Hiding the control panel brings the screen-start time to the status panel's left edge, where
// the status panel's own "hide" button must not stand; showing it again covers and leaves window
// that the display drew on, which is erased (a minute screen is not drawn again).
TEST_F(LayoutTest, PanelTogglesKeepTheStatusRowClearAndEraseWhatTheDisplayGaveUp) {
  tf->SetClientSize(1800, 1000);
  OpenVn1(1);
  DisplayTimeUnit = td30Mins;
  Panel& controls = C<Panel>("ControlPanel");
  C<Button>("HideControlPanelBtn").Click();
  const Rect hide = C<Button>("HideStatusPanelBtn").BoundsRect(), start = L("ScreenStartTimeLbl").BoundsRect();
  EXPECT_TRUE(hide.Right <= start.Left || start.Right <= hide.Left || hide.Bottom <= start.Top ||
              start.Bottom <= hide.Top)
      << "the hide button stands over the screen-start time";

  Canvas& canvas = tf->GetCanvas();
  const Color painted = Rgb(200, 0, 0);
  canvas.Brush = {painted, BrushStyle::Solid};
  canvas.FillRect({0, DisplayTop - 3, tf->ClientWidth(), RulerBottom});
  controls.SetHeight(900);  // the window shows below it
  C<Label>("ShowControlsLbl").Click();
  ASSERT_TRUE(controls.Visible());
  const Color window = tf->GetColor();
  EXPECT_EQ(canvas.Pixel(5, 950), window);                    // below the panel: the old ruler and titles
  EXPECT_EQ(canvas.Pixel(controls.Width() - 1, 200), window);  // under it
  EXPECT_EQ(canvas.Pixel(DisplayLeft - 36, 200), painted);     // the minute screen stays till asked for
  EXPECT_EQ(canvas.Pixel(DisplayLeft + 5, DisplayBottom + 5), painted);

  C<Label>("ShowDisplayStatusPanelLbl").Click();  // hidden: the display reaches lower
  const int lowRuler = RulerBottom;
  canvas.Brush = {painted, BrushStyle::Solid};
  canvas.FillRect({0, DisplayTop - 3, tf->ClientWidth(), lowRuler});
  C<Label>("ShowDisplayStatusPanelLbl").Click();
  for (const int y : {RulerBottom, lowRuler - 3}) EXPECT_EQ(canvas.Pixel(DisplayLeft + 5, y), window) << y;
  EXPECT_EQ(canvas.Pixel(DisplayLeft + 5, RulerBottom - 1), painted);
}

TEST_F(LayoutTest, ReturnToDisplay) {
  OpenVn1(1);
  auto& pp = C<PageControl>("pp");
  DisplayTimeUnit = td1Ms;
  pp.Show();
  C<Button>("HidePPbtn").Click();
  EXPECT_FALSE(pp.Visible());
  EXPECT_EQ(ClickScreensDrawn(), 1);
  DisplayTimeUnit = tdHours;
  pp.Show();
  C<Button>("HidePPbtn").Click();
  EXPECT_FALSE(pp.Visible());
  EXPECT_EQ(ClickScreensDrawn(), 1);
}

TEST_F(LayoutTest, UntickingHidePointerTextEmptiesTheActivityLabel) {
  auto& box = C<CheckBox>("HidePointerTxtChk");
  L("CurrentActivityLbl").SetCaption("Sample 3 of 9");
  box.Click();
  EXPECT_EQ(L("CurrentActivityLbl").Caption(), "Sample 3 of 9");
  box.Click();
  EXPECT_EQ(L("CurrentActivityLbl").Caption(), "");
}

}  // namespace
}  // namespace displaytest
