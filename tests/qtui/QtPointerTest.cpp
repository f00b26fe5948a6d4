// The pointer and the keys on the real window: a drag over a drawn minute screen zooms, a released
// F3 redraws, the right button opens the display's pop-up menu at the pointer, its time items
// greyed until a screen is drawn, and the read-out's rows can be read over any band.

#include "display/Bands.h"
#include "display/ClickScreen.h"
#include "display/PlotArea.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "support/VnFileBuilder.h"
#include "support/ClickTrains.h"
#include "support/HeadlessProgram.h"
#include "support/QtLayoutCheck.h"
#include "QtDisplayTest.h"
#include "QtProgramTest.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegion>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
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

// Over coloured columns the read-out's rows stand on their own near-black, which the see-through
// black of the read-out would not be; between and below the rows the picture shows through. At
// both screen sizes, the read-out scaled down on the smaller one.
class QtReadOutTest : public ts::tQtProgramTest, public ::testing::WithParamInterface<QSize> {
 protected:
  QtReadOutTest() : tQtProgramTest(GetParam().width(), GetParam().height()) {}
  QWidget* Window() { return backend->WidgetOf(*windows->F); }
};

TEST_P(QtReadOutTest, TheRowsStandOnNearBlackOverTheBandsAndThePictureShowsAroundThem) {
  // Every minute holds 30 clicks, of a kHz that changes from column to column: the columns stand
  // the band's whole height, side by side in several colours.
  ts::VnFile file;
  for (int m = 0; m < 1200; ++m) {
    std::vector<ts::VnClick> clicks;
    for (int i = 0; i < 30; ++i) clicks.push_back(ts::ClickAt(100'000 + 300'000 * i, 40 + 20 * (m / 5 % 6), 12, 200));
    file.Minutes.push_back({.Items = ts::Items(clicks)});
  }
  ASSERT_TRUE(files::OpenFileInSlot(ts::WriteVnFile(dir / "f1.VN1", file).DataPath.string(), 1, false));
  windows->F->Get<CheckBox>("ShowTemps").SetChecked(true);  // a value to read at a minute unit
  Click(windows->F->Get<Label>("Lbl5min"));
  Click(windows->F->Get<Button>("StartBtn"));
  ASSERT_EQ(display::DisplayTimeUnit, display::td5mins);
  const QImage picture = Window()->grab().toImage();

  const QPoint at(display::DisplayLeft + 100, files::Fs[1].FileYbottom - 20);
  QCursor::setPos(Window()->mapToGlobal(at));
  QMouseEvent move(QEvent::MouseMove, at, Window()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Window(), &move);
  ts::Settle();
  QWidget* readOut = backend->WidgetOf(windows->F->Get<Panel>("MIF"));
  ASSERT_TRUE(readOut->isVisible());
  const QImage shown = Window()->grab().toImage();
  const QRect area(readOut->mapTo(Window(), QPoint(0, 0)), readOut->size());

  const QColor nearBlack(1, 1, 1);
  const auto coloured = [](QColor c) { return c.red() != c.green() || c.green() != c.blue(); };
  QRegion rows;
  for (const char* name : {"MobileParamValLbl", "MobileTimeLbl", "MobileAngleLbl"}) {
    auto* row = qobject_cast<QLabel*>(backend->WidgetOf(windows->F->Get<Label>(name)));
    ASSERT_NE(row, nullptr) << name;
    // A minute unit reads out no angle: that row shows nothing, and the picture shows in its place.
    if (name == std::string("MobileAngleLbl")) {
      EXPECT_TRUE(row->text().isEmpty());
      continue;
    }
    ASSERT_TRUE(row->isVisible()) << name;
    ASSERT_FALSE(row->text().isEmpty()) << name;
    const QRect r(row->mapTo(Window(), QPoint(0, 0)), row->size());
    rows += r;
    // The text whole.
    const QFontMetrics metrics = row->fontMetrics();
    EXPECT_LE(metrics.height(), r.height()) << name;
    EXPECT_LE(metrics.horizontalAdvance(row->text()), r.width()) << name;
    // The blanks that open and close the text show the row's near-black alone; silver letters
    // smoothed over it are grey, where over a band they would take its hue.
    ASSERT_TRUE(row->text().startsWith(' ') && row->text().endsWith(' ')) << name;
    const int blank = metrics.horizontalAdvance(' ');
    int under = 0, wrong = 0, background = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        under += coloured(picture.pixelColor(x, y));
        const QColor c = shown.pixelColor(x, y);
        const bool inBlank = x < r.left() + blank || x > r.right() - blank;
        if (inBlank ? c != nearBlack : coloured(c)) ++wrong;
        background += c == nearBlack;
      }
    EXPECT_GT(under, r.width() * r.height() / 4) << name << ": the row does not lie over coloured columns";
    EXPECT_EQ(wrong, 0) << name << " " << row->text().toStdString() << ": " << background << " of "
                        << r.width() * r.height() << " pixels near black";
  }
  EXPECT_FALSE(rows.isEmpty());
  int through = 0, hidden = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (!rows.contains(QPoint(x, y))) {
        ++through;
        hidden += shown.pixelColor(x, y) != picture.pixelColor(x, y);
      }
  EXPECT_GT(through, 0);
  EXPECT_EQ(hidden, 0) << "of " << through << " pixels of the read-out outside its rows";
}

// The read-out says only what the place under the pointer gives: a row with nothing to say there is
// hidden, so that no value or tilt of another place stays on it; with "hide pointer text" ticked the
// line under the display says the same.
class QtReadOutRowsTest : public ts::tQtDisplayTest {
 protected:
  // The pointer over slot FN's band.
  static QPoint InBand(int FN) { return {display::DisplayLeft + 300, files::Fs[FN].FileYbottom - 60}; }
};

TEST_F(QtReadOutRowsTest, ARowShowsAValueOnlyWhereThePlaceUnderThePointerGivesOne) {
  // A VN1 and its VN3 of an hour, two train clicks in each minute, every minute with its tilt.
  for (const auto type : {ts::VnType::VN1, ts::VnType::VN3}) {
    ts::VnFile file{.Type = type};
    for (int m = 0; m < 60; ++m) {
      ts::VnMinute minute;
      for (const int32_t tick : {1'000'000, 1'050'000}) {
        const ts::VnClick click = ts::ClickAt(tick, 130, 12, 200);
        if (type == ts::VnType::VN3)
          minute.Items.push_back(ts::VnTrainClick{.Smoothed = ts::VnSmoothedIci{.IciCode = 20'000}, .Click = click});
        else
          minute.Items.push_back(click);
      }
      file.Minutes.push_back(std::move(minute));
    }
    ts::WriteVnFile(dir / (type == ts::VnType::VN3 ? "set.VN3" : "set.VN1"), file);
  }
  F().Get<Edit>("NofVN3InSetEdit").SetText("1");
  Open("OpenFileSetBtn", (dir / "set.VN3").string());
  Click(F().Get<Button>("MenuBtn"));
  // A band that reads out a value at a minute unit (classes), and one that does not (kHz).
  int classes = 0, khz = 0;
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN) {
    if (!files::Fs[FN].Open) continue;
    const files::TYaxisType band = files::Fs[FN].FileYaxisType;
    if (band == files::tyQClass || band == files::tySpClass) classes = FN;
    if (band == files::tyAvFreq) khz = FN;
  }
  ASSERT_TRUE(classes != 0 && khz != 0);

  Click(F().Get<Label>("Lbl5min"));
  Press("StartBtn");
  const tReadOutRows overClasses = ReadOutRows(InBand(classes));
  EXPECT_FALSE(overClasses.Value.empty());
  EXPECT_FALSE(overClasses.Time.empty());
  EXPECT_EQ(overClasses.Angle, "");  // a minute unit reads out no tilt
  const tReadOutRows overKhz = ReadOutRows(InBand(khz));
  EXPECT_EQ(overKhz.Value, "") << "over the kHz band of a minute screen";
  EXPECT_EQ(overKhz.Time, overClasses.Time);

  // At 100 ms: the screen of the range's first minutes, then End's screen and the empty one after it.
  Click(F().Get<Label>("Lbl100Ms"));
  Press("StartBtn");
  const tReadOutRows first = ReadOutRows(InBand(1));
  EXPECT_NE(first.Angle.find("angle:"), std::string::npos) << first.Angle;
  EXPECT_FALSE(first.Value.empty());
  Key(Qt::Key_End, InBand(1));
  Key(Qt::Key_Right, {display::DisplayRight, files::Fs[1].FileYbottom - 60});
  ASSERT_EQ(F().Get<Label>("DataPosnLbl").Caption(), "END OF DATA  ");
  ASSERT_GT(files::ScreenStartTime.Mn, files::RangeEndMin);
  const tReadOutRows past = ReadOutRows(InBand(1));
  EXPECT_EQ(past.Angle, "") << "over a screen past the data";
  EXPECT_FALSE(past.Time.empty());
  EXPECT_FALSE(past.Value.empty());  // the height under the pointer reads on any click screen
  F().Get<CheckBox>("HidePointerTxtChk").SetChecked(true);
  ReadOutRows(InBand(1));
  const std::string line = F().Get<Label>("CurrentActivityLbl").Caption();
  EXPECT_EQ(line, past.Time + "   " + past.Value + "   ");
}

INSTANTIATE_TEST_SUITE_P(Screens, QtReadOutTest, ::testing::Values(QSize(1280, 720), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
