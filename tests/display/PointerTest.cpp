// The pointer on the display: drag zoom, the right button's pop-up menu, the wheel on the fake
// clock and the zoom to the closest pair of train clicks.

#include "NavigationFixture.h"

#include "display/ClickScreen.h"
#include "display/MenuPage.h"
#include "display/Navigation.h"
#include "display/Pointer.h"
#include "display/YScales.h"
#include "files/Rounding.h"

using namespace platform;
using namespace display;
using files::tRecTime;
namespace ts = testsupport;

namespace displaytest::pointer_test {
namespace {

constexpr int32_t S = kFirstMinute;

class PointerTest : public NavigationTest {
 protected:
  // A press at (X, Y) and a release with the pointer at (ToX, Y), as the window gets them.
  void Drag(int X, int ToX, int Y) {
    env.desktop.pointer = tf->ClientToScreen({X, Y});
    tf->MouseDown(MouseButton::Left, ssLeft, X, Y);
    env.desktop.pointer = tf->ClientToScreen({ToX, Y});
    tf->MouseUp(MouseButton::Left, ssNone, ToX, Y);
  }
  std::vector<HeadlessDialogs::Record> Shown(HeadlessDialogs::Kind kind) const {
    std::vector<HeadlessDialogs::Record> shown;
    for (const auto& r : env.dialogs.Records())
      if (r.What == kind) shown.push_back(r);
    return shown;
  }
  // A wheel turn with the pointer at the middle of the display; towards the user is negative.
  void Wheel(int delta) {
    const Point middle{DisplayLeft + DisplayWidth / 2, (DisplayTop + DisplayBottom) / 2};
    env.desktop.pointer = tf->ClientToScreen(middle);
    tf->MouseWheel(ssNone, delta, env.desktop.pointer);
  }
};

TEST(DragZoom, TheUnitOfTheDraggedSpan) {
  struct Case {
    TDisplayTimeUnit from;
    int32_t minutes, ticks;
    TDisplayTimeUnit to;
  } const cases[] = {
      {td30Mins, 600, 0, td1Min},       // a column of 3 px holds 1 minute
      {td30Mins, 2000, 0, td5mins},     // 5 minutes a column
      {tdDays, 1200 * 480, 0, tdDays},  // 1440 minutes a column
      {tdDays, 1200 * 240, 0, tdDiurnal},
      {tdDays, 1200 * 240 - 1, 0, td6h},
      {td5mins, 100, 0, td100Ms},       // not over a tenth of the width: by the pixels
      {td5mins, 121, 0, td1Min},        // just over it: by the columns
      {td1Min, 200, 0, td100Ms},        // 200 minutes of ticks beyond 32 bits: the largest span
      {td1Min, 1, 0, td100Ms},          // 10,000 ticks a pixel
      {td20us, 0, 400, td10us},         // 400 ticks on 1,200 px: 0 a pixel
      {td20us, 0, 1800, td20us},        // 1.5 a pixel rounds to even: 2
      {td1Ms, 0, 4800, td20us},
      {td1Ms, 0, 5400, td20us},         // 4.5 a pixel rounds to even: 4
      {td1Ms, 0, 6000, td100us},
      {td100Ms, 0, 1'199'400, td10Ms},  // 999.5 a pixel rounds to even: 1000
  };
  for (const Case& c : cases)
    EXPECT_EQ(DragZoomUnit(c.from, 1200, c.minutes, c.ticks), c.to) << c.from << " " << c.minutes << "m " << c.ticks;
}

TEST_F(PointerTest, ADragOfMoreThanTenPixelsZoomsToItsSpanFromWhereItStarted) {
  OpenFile(1, TrainFile({{1'000'000, 1'100'000}, {}, {}, {}}));
  Btn("StartBtn").Click();
  ASSERT_EQ(DisplayTimeUnit, td30Mins);
  const int y = (DisplayTop + DisplayBottom) / 2;
  const int x = DisplayLeft + 30;

  Drag(x, x + 10, y);
  EXPECT_EQ(DisplayTimeUnit, td30Mins);
  EXPECT_EQ(MouseDownX, 0);
  // Starting on the left edge, or ending right of the display, is no drag either.
  Drag(DisplayLeft, DisplayLeft + 40, y);
  Drag(DisplayRight - 20, DisplayRight + 5, y);
  EXPECT_EQ(DisplayTimeUnit, td30Mins);

  // 11 px of 10 minutes a pixel on a display wider than 1,100 px: a click unit.
  const tRecTime A = XposnToRecTime(x);
  Drag(x, x + 11, y);
  EXPECT_EQ(DisplayTimeUnit, td100Ms);
  EXPECT_EQ(files::ScreenStartTime, A);

  // At 10 us a pixel there is nothing finer.
  Unit(td10us);
  Drag(x, x + 200, y);
  EXPECT_EQ(DisplayTimeUnit, td10us);
  // Another button leaves the drag.
  env.desktop.pointer = tf->ClientToScreen({x, y});
  tf->MouseDown(MouseButton::Left, ssLeft, x, y);
  tf->MouseUp(MouseButton::Right, ssNone, x + 100, y);
  EXPECT_EQ(MouseDownX, 0);
}

TEST_F(PointerTest, TheRightButtonRecordsWhereItWasAndOpensTheMenuOnlyOverTheDisplay) {
  OpenFile(1, TrainFile({{1'000'000}, {}}));
  const int top = static_cast<int>(files::RoundHalfEven(82 * files::DisplayScaleFactor));
  struct Case {
    int x, y;
    bool menu;
  } const cases[] = {
      {DisplayLeft + 50, DisplayTop + 40, true},
      {DisplayLeft - 1, DisplayBottom, true},  // its edges included
      {DisplayLeft - 2, DisplayTop + 40, false},
      {DisplayRight + 1, DisplayTop + 40, false},
      {DisplayLeft + 50, DisplayBottom + 1, false},
      {DisplayLeft + 50, top - 1, false},  // above y 82 as designed: the slider and the buttons
      {DisplayLeft + 50, top, true},
  };
  for (const Case& c : cases) {
    env.dialogs.ClearRecords();
    tf->MouseDown(MouseButton::Right, ssRight, c.x, c.y);
    EXPECT_EQ(RightClickX, c.x);
    EXPECT_EQ(RightClickY, c.y);
    const auto popups = Shown(HeadlessDialogs::Kind::Popup);
    ASSERT_EQ(popups.size(), c.menu ? 1u : 0u) << c.x << "," << c.y;
    if (c.menu) {
      EXPECT_EQ(popups[0].Text, "ZoomMenu");
      EXPECT_EQ(popups[0].Place.At, tf->ClientToScreen({c.x, c.y}));
    }
    EXPECT_TRUE(Shown(HeadlessDialogs::Kind::OpenFile).empty());
  }
}

TEST_F(PointerTest, WithNoFileOpenEitherButtonOpensTheFileSetAndALeftClickBesideTheMenuPageHidesIt) {
  for (MouseButton b : {MouseButton::Left, MouseButton::Right}) {
    env.dialogs.ClearRecords();
    tf->MouseDown(b, ssNone, DisplayLeft + 50, DisplayTop + 40);
    EXPECT_EQ(Shown(HeadlessDialogs::Kind::OpenFile).size(), 1u);
  }
  OpenFile(1, TrainFile({{1'000'000}, {}}));
  auto& pp = C<PageControl>("pp");
  TF_MenuBtnClick(tf.get());
  ASSERT_TRUE(pp.Visible());
  // On the page: it stays, and no drag starts.
  tf->MouseDown(MouseButton::Left, ssLeft, pp.Left() + 10, pp.Top() + 10);
  EXPECT_TRUE(pp.Visible());
  // Beside it, over the display: it hides.
  tf->MouseDown(MouseButton::Left, ssLeft, pp.Left() + 10, pp.Top() + pp.Height() + 5);
  EXPECT_FALSE(pp.Visible());
}

TEST_F(PointerTest, TheWheelStepsHalfAScreenAtMostOnceIn400MsAndOnlyAtClickUnits) {
  OpenFile(1, TrainFile({{1'000'000}, {}, {}, {}, {}, {}}));
  Unit(td1Ms);
  files::ScreenEndTime = {S + 2, 0};
  ShowScreenAt(DisplayLeft, 5);
  const tRecTime start = files::ScreenStartTime;
  const tRecTime half = XposnToRecTime(DisplayLeft + DisplayWidth / 2);

  // Not before the timer's first tick after start-up.
  Wheel(-120);
  EXPECT_EQ(files::ScreenStartTime, start);
  WaitMs(400);
  Wheel(-120);
  EXPECT_EQ(files::ScreenStartTime, half);  // half a screen on, through an empty screen
  Wheel(-120);
  Wheel(120);
  EXPECT_EQ(files::ScreenStartTime, half);
  WaitMs(399);
  Wheel(120);
  EXPECT_EQ(files::ScreenStartTime, half);
  WaitMs(1);
  Wheel(120);
  EXPECT_EQ(files::ScreenStartTime, start);  // half a screen back

  // Not at a minute unit, nor with the pointer off the display, nor with the menu page shown.
  WaitMs(400);
  env.desktop.pointer = tf->ClientToScreen({DisplayLeft + 10, DisplayBottom + 20});
  tf->MouseWheel(ssNone, -120, env.desktop.pointer);
  TF_MenuBtnClick(tf.get());
  Wheel(-120);
  TF_MenuBtnClick(tf.get());
  Unit(td1Min);
  Wheel(-120);
  EXPECT_EQ(files::ScreenStartTime, start);
  EXPECT_TRUE(ScrollReady);
}

TEST_F(PointerTest, CtrlXZoomsToTheClosestPairOfTrainClicksAndRaisesTheRateScaleToHoldIt) {
  OpenFile(1, TrainFile({{}, {1'000'000, 1'000'100, 1'000'300}, {}}));
  auto& prf = C<Edit>("PRFYscaleMaxEdit");
  prf.SetText("100");
  Unit(td100Ms);
  files::ScreenEndTime = {S + 1, 0};
  ShowScreenAt(DisplayLeft, 5);
  const int32_t gap = ClosestTrainClickGap;
  ASSERT_GE(gap, 81);
  ASSERT_LE(gap, 100);
  const std::string raised = std::to_string(200'000 / gap);
  TF_ExpandDisplay(tf.get());
  EXPECT_EQ(prf.Text(), raised);
  EXPECT_EQ(DisplayTimeUnit, td500us);
  // The pair stands in the middle of the screen.
  EXPECT_EQ(files::ScreenStartTime, files::RecTimeSub(ClosestTrainClickTime, HalfScreenSpan));

  // Once the scale holds the rate, again nothing happens; nor with a gap of 0 or one beyond 40,000.
  for (const int32_t g : {gap, 0, 40'001}) {
    Unit(td100Ms);
    ClosestTrainClickGap = g;
    TF_ExpandDisplay(tf.get());
    EXPECT_EQ(DisplayTimeUnit, td100Ms) << g;
    EXPECT_EQ(prf.Text(), raised) << g;
  }
  EXPECT_EQ(ExpandUnitForGap(8), td10us);
  EXPECT_EQ(ExpandUnitForGap(9), td20us);
  EXPECT_EQ(ExpandUnitForGap(40'000), td50Ms);
}

}  // namespace
}  // namespace displaytest::pointer_test
