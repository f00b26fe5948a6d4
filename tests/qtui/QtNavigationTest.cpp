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
#include "support/VnFileBuilder.h"
#include "QtDisplayTest.h"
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
#include <functional>
#include <string>
#include <vector>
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

// A click screen counts and draws every click between its two times, those of its first pixel too,
// whichever command chose it, and refresh right after draws the same; two adjoining screens share no
// click and miss none. A VN1 and its VN3 of 90 minutes: a click every 50 ms in the first and last
// five minutes (two in each pixel of 100 ms, the first in the first pixel of the range's first
// screen), two a minute between; the VN3, the seek file, holds every fourth of them as train clicks.
class QtFirstPixelTest : public ts::tQtDisplayTest {
 protected:
  void SetUp() override {
    ts::tQtDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    for (const auto type : {ts::VnType::VN1, ts::VnType::VN3}) {
      ts::VnFile file{.Type = type};
      for (int m = 0; m < 90; ++m) {
        ts::VnMinute minute;
        const bool dense = m < 5 || m >= 85;
        for (int32_t tick = dense ? 1 : 2'000'000, k = 0; tick < files::TicksPerMinute; tick += dense ? 10'000 : 5'000'000, ++k) {
          const ts::VnClick click = ts::ClickAt(tick, 130, 12, 200);
          if (type == ts::VnType::VN1) {
            minute.Items.push_back(click);
            clicks.push_back(int64_t{ts::kDefaultStart + m} * files::TicksPerMinute + tick);
          } else if (k % 4 == 0) {
            minute.Items.push_back(ts::VnTrainClick{.Smoothed = ts::VnSmoothedIci{.IciCode = 20'000}, .Click = click});
          }
        }
        file.Minutes.push_back(std::move(minute));
      }
      ts::WriteVnFile(dir / (type == ts::VnType::VN3 ? "set.VN3" : "set.VN1"), file);
    }
    F().Get<Edit>("NofVN3InSetEdit").SetText("1");
    F().Get<Edit>("NofVN1InSetEdit").SetText("1");
    Open("OpenFileSetBtn", (dir / "set.VN3").string());
    Click(F().Get<Button>("MenuBtn"));
    Click(F().Get<Label>("Lbl100Ms"));
  }
  // The VN1's clicks between the screen's times, as its slot counts them.
  int64_t ClicksOnScreen() const {
    const auto ticks = [](const files::tRecTime& t) { return int64_t{t.Mn} * files::TicksPerMinute + t.FiveMuSec; };
    const auto from = std::lower_bound(clicks.begin(), clicks.end(), ticks(files::ScreenStartTime));
    return std::lower_bound(from, clicks.end(), ticks(files::ScreenEndTime)) - from;
  }
  int Vn1Slot() const {
    for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
      if (files::Fs[FN].Open && files::Fs[FN].FileType == files::ftVN1) return FN;
    return 0;
  }
  std::vector<int64_t> clicks;  // ticks from minute 0, in order
};

TEST_F(QtFirstPixelTest, EveryCommandCountsTheClicksOfItsFirstPixelAndRefreshDrawsTheSame) {
  const int FN = Vn1Slot();
  ASSERT_NE(FN, 0);
  const auto at = [](int x) { return QPoint(x, files::Fs[1].FileYbottom - 20); };
  const int right = display::DisplayRight, left = display::DisplayLeft;
  const int rightHalf = (display::DisplayLeft + 3 * display::DisplayRight) / 4;
  const std::vector<std::pair<const char*, std::function<void()>>> roads[] = {
      {{"show from start", [this] { Press("StartBtn"); }}},
      {{"End", [&] { Key(Qt::Key_End, at(rightHalf)); }},
       {"Right in the display's right half", [&] { Key(Qt::Key_Right, at(rightHalf)); }},
       {"move back", [this] { Press("GoBackBtn"); }},
       {"move back", [this] { Press("GoBackBtn"); }},
       {"fast forward, Esc", [this] { Press("FastForwardButton"); }},
       {"move back", [this] { Press("GoBackBtn"); }},
       {"Right at the right edge", [&] { Key(Qt::Key_Right, at(right)); }},
       {"Left at the left edge", [&] { Key(Qt::Key_Left, at(left)); }},
       {"show next screen", [this] { Press("GoOnBtn"); }},
       {"Ctrl+Z", [&] { Key(Qt::Key_Z, at(rightHalf), Qt::ControlModifier); }}},
  };
  for (const auto& road : roads) {
    std::string done;
    for (const auto& [command, run] : road) {
      done += std::string(done.empty() ? "" : ", ") + command;
      run();
      const ts::tShown shown = Screen();
      ASSERT_EQ(display::DisplayTimeUnit, display::td100Ms) << done;
      EXPECT_EQ(files::Fs[FN].ClicksInThisScreen, ClicksOnScreen()) << done;
      Press("RefreshBtn");
      ExpectSame(shown, Screen(), done + ", refresh");
    }
  }
}

}  // namespace
