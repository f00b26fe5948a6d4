// The pointer and the keys on the real window: a drag over a drawn minute screen zooms, a released
// F3 redraws, and the right button opens the display's pop-up menu at the pointer, its time items
// greyed until a screen is drawn.

#include "display/Bands.h"
#include "display/ClickScreen.h"
#include "display/PlotArea.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "support/ClickTrains.h"
#include "support/HeadlessProgram.h"
#include "support/QtLayoutCheck.h"
#include "QtProgramTest.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace platform;
namespace ts = testsupport;

namespace {

class QtPointerTest : public ts::tQtProgramTest {
 protected:
  QtPointerTest() : tQtProgramTest(1920, 1080) {}
  void SetUp() override {
    tQtProgramTest::SetUp();
    if (HasFatalFailure()) return;
    // 100 clicks in the first minute.
    std::vector<ts::VnClick> clicks;
    for (int i = 0; i < 100; ++i) clicks.push_back(ts::ClickAt(1'000'000 + 20'000 * i, 130, 12, 200));
    ts::VnFile file;
    file.Minutes = {{.Items = ts::Items(clicks)}, {}, {}};
    const auto path = ts::WriteVnFile(dir / "f1.VN1", file).DataPath;
    ASSERT_TRUE(files::OpenFileInSlot(path.string(), 1, false));
  }
  QWidget* Window() { return backend->WidgetOf(*windows->F); }
  // Pixels of the display that are not black.
  int Lit() {
    const QImage image = Window()->grab().toImage();
    int lit = 0;
    for (int x = display::DisplayLeft + 1; x < display::DisplayRight; x += 2)
      for (int y = display::DisplayTop + 1; y < display::DisplayBottom; y += 2)
        if (image.pixelColor(x, y) != QColor(0, 0, 0)) ++lit;
    return lit;
  }
};

TEST_F(QtPointerTest, ALeftDragOverAMinuteScreenZoomsToTheDraggedSpan) {
  Click(windows->F->Get<Button>("StartBtn"));
  ASSERT_EQ(display::DisplayTimeUnit, display::td30Mins);
  const int y = (display::DisplayTop + display::DisplayBottom) / 2;
  // Over the first column, which holds the file's clicks.
  const QPoint from(display::DisplayLeft + 1, y), to(display::DisplayLeft + 13, y);
  const files::tRecTime start = display::XposnToRecTime(from.x());
  QWidget* w = Window();
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(w, to);
  QCursor::setPos(w->mapToGlobal(to));
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
  ts::Settle();
  // 12 px of 10 minutes a pixel: 100 ms a pixel.
  EXPECT_EQ(display::DisplayTimeUnit, display::td100Ms);
  EXPECT_EQ(files::ScreenStartTime, start);
  EXPECT_GT(files::Fs[1].ClicksInThisScreen, 0);
}

TEST_F(QtPointerTest, AReleasedF3RedrawsTheScreen) {
  Click(windows->F->Get<Label>("Lbl1Ms"));
  Click(windows->F->Get<Button>("GoOnBtn"));
  ASSERT_GT(Lit(), 0);
  display::ClearPlotArea(clBlack);
  ts::Settle();
  ASSERT_EQ(Lit(), 0);
  QTest::keyPress(Window(), Qt::Key_F3);
  EXPECT_EQ(Lit(), 0);  // keys act on release
  QTest::keyRelease(Window(), Qt::Key_F3);
  ts::Settle();
  EXPECT_GT(Lit(), 0);
}

TEST_F(QtPointerTest, TheRightButtonOpensThePopUpMenuWithItsItemsInOrderAtThePointer) {
  const QPoint at(display::DisplayLeft + 200, display::DisplayTop + 100);
  QStringList captions, disabled;
  QPoint shownAt;
  const auto popUp = [&] {
    captions.clear();
    disabled.clear();
    QTimer::singleShot(300, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* a : menu->actions()) {
        captions << a->text();
        if (!a->isEnabled()) disabled << a->text();
      }
      shownAt = menu->pos();
      menu->close();
    });
    QTest::mousePress(Window(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(Window(), Qt::RightButton, Qt::NoModifier, at);
    ts::Settle();
  };
  // The file was opened and no screen is shown yet: the items that act at the pointer's time are
  // greyed.
  popUp();
  EXPECT_EQ(disabled, (QStringList{"    Put time into results memo", "Set selection start", "   Set selection end",
                                   "Set train species to NBHF", "    Set train species to 'other cet'",
                                   "    Set train species to sonar", "    Set species to unclassed", "Send train to trash",
                                   "Mark this train", "        Unmark this train", "        Give train a type number",
                                   "Save time point to file", "Put name of source .wav file on Clipboard"}));
  Click(windows->F->Get<Button>("StartBtn"));
  popUp();
  EXPECT_TRUE(disabled.empty()) << disabled.join('|').toStdString();
  const QStringList expected = {
      "Select this file for action",
      "Adjust Y scales",
      "Put file name into results memo",
      "    Put time into results memo",
      "    Put raw data into clipboard",
      "    Put wave data into clipboard",
      "Set selection start",
      "   Set selection end",
      "   Clear selection",
      "Set train species to NBHF",
      "    Set train species to 'other cet'",
      "    Set train species to sonar",
      "    Set species to unclassed",
      "Send train to trash",
      "Mark this train",
      "        Unmark this train",
      "        Give train a type number",
      " Save comment file",
      "Save time point to file",
      "Go to saved time point",
      "    Go to next Landmark Sequence",
      "Close this File",
      QString(54, ' ') + "close",
      "Put name of source .wav file on Clipboard",
  };
  // Items that other windows add to the menu stand among these; these keep their order.
  QStringList ours;
  for (const QString& c : captions)
    if (expected.contains(c)) ours << c;
  EXPECT_EQ(ours, expected) << captions.join('|').toStdString();
  // The items whose code exists are bound, those of other subsystems included.
  for (const char* item : {"SelectFile", "AdjustYscales1", "N8", "SetSelectionStart", "SetSelectionEnd",
                           "Clearselection1", "Savetimepointtofile1", "Gotosavedtimepoint1", "CloseOneFile", "Close1",
                           "PutNameOfSourceWavFileInResults"})
    EXPECT_TRUE(windows->F->Get<MenuItem>(item).OnClick) << item;
  // A double click on the replay's file name prefix is "Move to:", as on the time to go to.
  EXPECT_TRUE(windows->F->Get<Edit>("WavFileNamePrefixEdit").OnDblClick);
  EXPECT_EQ(shownAt, Window()->mapToGlobal(at));
  EXPECT_EQ(windows->F->Left(), Window()->mapToGlobal(QPoint(0, 0)).x());

  EXPECT_EQ(display::RightClickX, at.x());
  EXPECT_EQ(display::RightClickY, at.y());
}

}  // namespace
