// The show commands on the real widgets: two built files open, the window driven by clicks only,
// and what the display shows read from a grab of the window.

#include "display/MinuteScreen.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "display/YScales.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "support/ClickTrains.h"
#include "support/HeadlessProgram.h"
#include "support/QtLayoutCheck.h"
#include "QtProgramTest.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using namespace platform;
namespace ts = testsupport;

namespace {

class QtNavigationTest : public ts::tQtProgramTest {
 protected:
  QtNavigationTest() : tQtProgramTest(1920, 1080) {}
  QImage Grab() { return backend->WidgetOf(F())->grab().toImage(); }
  // A VN1 of two clicks 0.25 s apart in each of its minutes, in slot 1.
  void OpenPairs(int minutes) {
    ts::VnFile file;
    for (int m = 0; m < minutes; ++m)
      file.Minutes.push_back({.Items = ts::Items(std::vector{ts::ClickAt(1'000'000, 130, 12, 200), ts::ClickAt(1'050'000, 130, 12, 200)})});
    const auto path = ts::WriteVnFile(dir / "pairs.VN1", file).DataPath;
    ASSERT_TRUE(files::OpenFileInSlot(path.string(), 1, false));
  }
};

TEST_F(QtNavigationTest, ShowFromStartPaintsBothBandsAndShowNextFindsTheNextClicks) {
  // 150 clicks in the first minute of each file, at 129 kHz and amplitude code 200.
  std::vector<ts::VnClick> clicks;
  for (int i = 0; i < 150; ++i) clicks.push_back(ts::ClickAt(1'000'000 + 20'000 * i, 130, 12, 200));
  ts::VnFile file;
  file.Minutes = {{.Items = ts::Items(clicks)}, {}, {}};
  for (int FN : {1, 2}) {
    const auto path = ts::WriteVnFile(dir / ("f" + std::to_string(FN) + ".VN1"), file).DataPath;
    ASSERT_TRUE(files::OpenFileInSlot(path.string(), FN, false));
  }
  ASSERT_EQ(display::DisplayTimeUnit, display::td30Mins);
  ASSERT_EQ(files::SeekFN, 1);

  Click(F().Get<Button>("StartBtn"));
  QImage grabbed = Grab();
  // A bar in the first column of 30 minutes, which holds the clicks; the columns after the files'
  // three minutes are left black.
  for (int FN : {1, 2}) {
    const int y = files::Fs[FN].FileYbottom - 10;
    const QColor first = grabbed.pixelColor(display::DisplayLeft + 1, y);
    EXPECT_NE(first, QColor(0, 0, 0)) << FN;
    EXPECT_NE(first, QColor(4, 4, 4)) << FN;
    EXPECT_EQ(grabbed.pixelColor(display::DisplayLeft + 3 * 5 + 1, y), QColor(0, 0, 0)) << FN;
  }

  // At 1 ms a pixel, "show next screen" starts again at the range's start, past which the zoom
  // took the display, and seeks the first clicks.
  Click(F().Get<Label>("Lbl1Ms"));
  ASSERT_EQ(display::DisplayTimeUnit, display::td1Ms);
  Click(F().Get<Button>("GoOnBtn"));
  ASSERT_EQ(files::ScreenStartTime.Mn, ts::kDefaultStart);
  grabbed = Grab();
  const files::TFileRec& f = files::Fs[1];
  const int y = f.FileYbottom - std::min(display::BandHeight - 2, static_cast<int>(files::RoundHalfEven(129 * display::KHZScale)));
  int shown = 0;
  for (const ts::VnClick& c : clicks) {
    const int x = display::DisplayLeft + (c.Tick - files::ScreenStartTime.FiveMuSec) / display::TicksPerPixel;
    if (x >= display::DisplayRight) break;
    ++shown;
    if (x + 5 >= display::DisplayRight) continue;  // its mark runs 5 pixels right
    EXPECT_EQ(grabbed.pixelColor(x + 1, y), QColor(Qt::white)) << c.Tick;
    EXPECT_EQ(grabbed.pixelColor(x + 1, y - 3), QColor(Qt::black)) << c.Tick;
  }
  // The first click stands an eighth of a screen from the left edge.
  EXPECT_EQ((clicks[0].Tick - files::ScreenStartTime.FiveMuSec) / display::TicksPerPixel, display::DisplayWidth / 8 + 1);
  EXPECT_GT(shown, 5);
  EXPECT_EQ(f.ClicksInThisScreen, shown);
}

TEST_F(QtNavigationTest, FastForwardKeepsTheWindowAliveAndEndsWhileEscIsHeld) {
  OpenPairs(20);
  Click(F().Get<Label>("Lbl1Ms"));
  QWidget* window = backend->WidgetOf(F());
  // Esc goes down while fast forward waits after its first screen: the window takes the key then.
  QTimer::singleShot(300, window, [window] { QTest::keyPress(window, Qt::Key_Escape); });
  const QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
  Click(F().Get<Button>("FastForwardButton"));
  EXPECT_FALSE(files::FastForwardOn);
  // The first screen, the delay, and the screen after which Esc was seen.
  EXPECT_GE(clock.elapsed(), 2048);
  EXPECT_EQ(files::ScreenStartTime.Mn, ts::kDefaultStart + 1);
  QTest::keyRelease(window, Qt::Key_Escape);
  ts::Settle();
}

// The slider's bar dragged as a hand drags it, a few pixels a move: its left edge stays on the
// pointer, and the release shows the screen from the range's minute there.
TEST_F(QtNavigationTest, TheSlidersBarFollowsThePointerAndTheReleaseShowsItsMinute) {
  OpenPairs(3000);
  Click(F().Get<Label>("Lbl5min"));
  Click(F().Get<Button>("StartBtn"));
  Panel& bar = F().Get<Panel>("FrontBar");
  QWidget* barWidget = backend->WidgetOf(bar);
  QWidget* window = backend->WidgetOf(F());
  const QPoint grip(2, barWidget->height() / 2);
  QPoint pointer = barWidget->mapToGlobal(grip);
  QTest::mousePress(barWidget, Qt::LeftButton, Qt::NoModifier, grip);
  const int target = display::DisplayLeft + 300;
  while (window->mapFromGlobal(pointer).x() != target) {
    pointer.rx() += std::clamp(target - window->mapFromGlobal(pointer).x(), -7, 7);
    QCursor::setPos(pointer);
    // The bar holds the pointer while the button is down: the move is told in its coordinates.
    QMouseEvent move(QEvent::MouseMove, barWidget->mapFromGlobal(pointer), pointer, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(barWidget, &move);
    ASSERT_EQ(bar.Left(), window->mapFromGlobal(pointer).x());
  }
  QTest::mouseRelease(barWidget, Qt::LeftButton, Qt::NoModifier, barWidget->mapFromGlobal(pointer));
  ts::Settle();
  const int64_t minute =
      files::RangeStartMin + int64_t{target - display::DisplayLeft} * files::RangeLengthMins / display::DisplayWidth;
  EXPECT_EQ(display::MinuteScreenStart.Mn, display::MinuteScreenFirstMin(static_cast<int32_t>(minute)));
}

}  // namespace
