#pragma once
// The display on the real widgets, on a screen of 1280x720 unless a suite asks for another, as
// the user drives it: files opened from the Files page, the show buttons, keys with the pointer
// resting over the display, the pop-up menu, "Move to:", and what the display then shows (its
// picture, the status line, the time labels and the pointer's read-out). Every click of the files
// shows ("ignore all filters" is ticked).

#include "display/State.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"
#include "platform/Headless.h"
#include "QtProgramTest.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Scripted dialogs. A timed message is kept and closes at once.
class tDisplayDialogs : public platform::HeadlessDialogs {
 public:
  void TimedMessage(int, const std::string& text) override { Timed.push_back(text); }
  std::vector<std::string> Timed;
};

// What the display shows and what its status line says of it.
struct tShown {
  QImage Display;
  std::string Counts;
  std::string Position;
  files::tRecTime Start;
  std::string StartLabel, EndLabel;
};

class tQtDisplayTest : public tQtProgramTest {
 protected:
  tQtDisplayTest(int screenWidth = 1280, int screenHeight = 720) : tQtProgramTest(screenWidth, screenHeight) {}
  void SetUp() override {
    tQtProgramTest::SetUp();
    platform::Services scripted;
    auto owned = std::make_unique<tDisplayDialogs>();
    dialogs = owned.get();
    scripted.dialogs = std::move(owned);
    qtServices = platform::InstallServices(std::move(scripted));
    // Every click of the files shows.
    F().Get<platform::CheckBox>("IgnoreFilters").SetChecked(true);
  }
  void TearDown() override {
    files::CloseAllFileSlots();
    platform::InstallServices(std::move(qtServices));
    tQtProgramTest::TearDown();
  }

  // Opens the files as the user does: a button of the Files page and the file chosen in its dialog.
  void Open(const char* button, const std::string& chosen) { Open(button, std::vector<std::string>{chosen}); }
  void Open(const char* button, const std::vector<std::string>& chosen) {
    files::CloseAllFileSlots();
    ShowMenuPage(F(), F().Get<platform::PageControl>("pp").IndexOf(&F().Get<platform::TabSheet>("FilesAndDisplay")));
    dialogs->ChooseFiles(chosen);
    Click(F().Get<platform::Button>(button));
    ASSERT_TRUE(dialogs->ScriptDone());
    ASSERT_GT(files::NofOpenFiles, 0);
  }
  // A show button pressed; fast forward with Esc held, so that it ends after its first screen.
  void Press(const std::string& button) {
    QWidget* window = backend->WidgetOf(F());
    const bool fastForward = button == "FastForwardButton";
    if (fastForward) QTest::keyPress(window, Qt::Key_Escape);
    Click(F().Get<platform::Button>(button));
    if (fastForward) {
      QTest::keyRelease(window, Qt::Key_Escape);
      Settle();
    }
  }
  tShown Shown() {
    const QImage window = backend->WidgetOf(F())->grab().toImage();
    return {window.copy(display::DisplayLeft, display::DisplayTop, display::DisplayRight - display::DisplayLeft,
                        display::DisplayBottom - display::DisplayTop),
            F().Get<platform::Label>("ClickCountLbl").Caption(), F().Get<platform::Label>("DataPosnLbl").Caption(),
            files::ScreenStartTime, F().Get<platform::Label>("ScreenStartTimeLbl").Caption(),
            F().Get<platform::Label>("ScreenEndTimeLbl").Caption()};
  }
  // What differs between two screens: picture, counts, times; empty when they are the same. A minute
  // screen paints the bands only: the row under the last band keeps what an earlier screen left there.
  static std::string Difference(const tShown& a, const tShown& b) {
    std::string d;
    const auto text = [&d](const char* what, const std::string& x, const std::string& y) {
      if (x != y) d += std::string(what) + " \"" + x + "\" against \"" + y + "\"; ";
    };
    text("counts", a.Counts, b.Counts);
    text("start", a.StartLabel, b.StartLabel);
    text("end", a.EndLabel, b.EndLabel);
    const auto bands = [](const QImage& display) { return display.copy(0, 0, display.width(), display.height() - 2); };
    if (bands(a.Display) != bands(b.Display)) d += "the pictures differ; ";
    return d;
  }
  static void ExpectSame(const tShown& a, const tShown& b, const std::string& what) {
    EXPECT_EQ(Difference(a, b), "") << what;
  }
  // The screen without the pointer's read-out over it.
  tShown Screen() {
    F().Get<platform::Panel>("MIF").Hide();
    Settle();
    return Shown();
  }
  QWidget* Window() { return backend->WidgetOf(F()); }
  // The pointer over the display at x, in the band of slot 3, or of the first open slot when 3 is not.
  QPoint At(int x) {
    int FN = 3;
    for (int n = 1; n <= files::MaxFileSlots && !files::Fs[FN].Open; ++n) FN = n;
    return {x, files::Fs[FN].FileYbottom - 20};
  }
  // The pointer moved to `at`: the read-out follows it.
  void PointAt(QPoint at) {
    QCursor::setPos(Window()->mapToGlobal(at));
    QMouseEvent move(QEvent::MouseMove, at, Window()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Window(), &move);
    Settle();
  }
  // A key released with the pointer resting at `at`.
  void Key(Qt::Key key, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QCursor::setPos(Window()->mapToGlobal(at));
    QTest::keyClick(Window(), key, modifiers);
    Settle();
  }
  // The right button at `at`, and the item of the display's pop-up menu chosen.
  void PopUpItem(const char* item, QPoint at) {
    dialogs->ChooseMenuItem(item);
    QTest::mouseClick(Window(), Qt::RightButton, Qt::NoModifier, at);
    Settle();
    ASSERT_TRUE(dialogs->ScriptDone()) << item;
  }
  // The read-out's rows with the pointer at `at`: each row's text, empty where the row is not shown.
  struct tReadOutRows {
    std::string Value, Time, Angle;
  };
  tReadOutRows ReadOutRows(QPoint at) {
    PointAt(at + QPoint(1, 0));
    PointAt(at);
    const auto shown = [this](const platform::Control& c) { return backend->WidgetOf(c)->isVisible(); };
    const bool panel = shown(F().Get<platform::Panel>("MIF"));
    const auto row = [&](const char* name) {
      const platform::Label& l = F().Get<platform::Label>(name);
      return panel && shown(l) ? l.Caption() : std::string();
    };
    return {row("MobileParamValLbl"), row("MobileTimeLbl"), row("MobileAngleLbl")};
  }
  // The read-out's time with the pointer at `at`; empty when it shows none (over a graph it shows
  // a value only).
  std::string ReadOut(QPoint at) { return ReadOutRows(at).Time; }
  // The pop-up menu opened at `at` and closed: which of its time items it offered.
  std::vector<bool> TimeItemsOffered(QPoint at) {
    PopUpItem("", at);
    std::vector<bool> offered;
    for (const char* item : {"Savetimepointtofile1", "SetSelectionStart", "PutTimeIntoResultsMemo", "MarkTrain"})
      offered.push_back(F().Get<platform::MenuItem>(item).Enabled);
    return offered;
  }
  // "Move to:" the minute, typed on the Navigation page.
  void MoveTo(int32_t minute) {
    ShowMenuPage(F(), F().Get<platform::PageControl>("pp").IndexOf(&F().Get<platform::TabSheet>("dev")));
    auto* edit = qobject_cast<QLineEdit*>(backend->WidgetOf(F().Get<platform::Edit>("DropTimeTextEdit")));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(files::MinuteToDateTimeText(minute)));
    Click(F().Get<platform::Button>("GoToTimeBtn"));
  }
  // Nothing said that a write failed, since the last look.
  void NoWriteFailed(const std::string& what) {
    for (const std::string& text : dialogs->Timed) EXPECT_EQ(text.find("failed"), std::string::npos) << what << ": " << text;
    platform::Memo& errors = F().Get<platform::Memo>("ErrorsMemo");
    EXPECT_EQ(errors.Lines().Text().find("failed"), std::string::npos) << what << ": " << errors.Lines().Text();
    dialogs->Timed.clear();
    errors.Lines().Clear();
  }

  tDisplayDialogs* dialogs = nullptr;
  platform::Services qtServices;
};

}  // namespace testsupport
