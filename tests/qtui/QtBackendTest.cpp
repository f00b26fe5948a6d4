// Smoke test of the Qt backend on the offscreen platform.

#include "display/Bands.h"
#include "display/ClickScreen.h"
#include "display/Colours.h"
#include "display/Frame.h"
#include "display/IntroForm.h"
#include "display/MinuteScreen.h"
#include "display/Navigation.h"
#include "display/TimeUnits.h"
#include "display/Registry.h"
#include "display/State.h"
#include "display/Startup.h"
#include "display/YScales.h"
#include "platform/Headless.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "qtui/Backend.h"
#include "support/ClickTrains.h"
#include "support/VnFileBuilder.h"
#include "support/WideLetters.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <tuple>
#include <unistd.h>

#include <algorithm>

using namespace platform;

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "qtui_tests";
    static char* argv[] = {name, nullptr};
    backend = std::make_unique<qtui::Backend>(argc, argv);
  }
  void TearDown() override { backend.reset(); }
  static inline std::unique_ptr<qtui::Backend> backend;
};

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

qtui::Backend& B() { return *QtEnvironment::backend; }

class QtBackendTest : public ::testing::Test {};

TEST_F(QtBackendTest, NumbersKeepTheirPointWhateverTheUsersLocale) {
  (void)B();  // the backend, and with it Qt's application object, exists
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 2.5);
  EXPECT_STREQ(text, "2.5");
}

TEST_F(QtBackendTest, TheMainWindowBuildsWithItsPagesInOrderAndTheMenuToggles) {
  display::ResetMainWindowRegistry();
  // A screen of the designed size, so that start-up asks nothing (the offscreen screen is small).
  Services screen;
  screen.desktop = std::make_unique<HeadlessDesktop>();
  Services qtScreen = InstallServices(std::move(screen));
  auto tf = display::CreateMainForm({"a.VN1", "b.VN3"});
  InstallServices(std::move(qtScreen));
  tf->Show();
  QWidget* w = B().WidgetOf(*tf);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "Vorn.exe");
  auto* tabs = qobject_cast<QTabWidget*>(B().WidgetOf(tf->Get<PageControl>("pp")));
  ASSERT_NE(tabs, nullptr);
  QStringList captions;
  for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
  EXPECT_EQ(captions.join(","), "Read SD,Files,Filters +files,Display,Trains,Settings,Navigation,About,Export,Results,Analysis");
  EXPECT_EQ(tabs->currentWidget(), B().WidgetOf(tf->Get<TabSheet>("FilesAndDisplay")));
  EXPECT_FALSE(tabs->isVisible());

  auto* menu = qobject_cast<QPushButton*>(B().WidgetOf(tf->Get<Button>("MenuBtn")));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->text(), "menu");
  QTest::mouseClick(menu, Qt::LeftButton);
  EXPECT_TRUE(tabs->isVisible());
  tabs->setCurrentIndex(9);  // as a user's click on the tab would
  EXPECT_EQ(tf->Get<PageControl>("pp").ActivePage()->Name(), "Results");
  QTest::mouseClick(menu, Qt::LeftButton);
  EXPECT_FALSE(tabs->isVisible());
}

TEST_F(QtBackendTest, AKeyReleaseReachesTheWindowBeforeTheFocusedControl) {
  Form form;
  form.SetKeyPreview(true);
  auto* edit = form.Add<Edit>("DropTimeTextEdit");
  std::vector<std::string> log;
  form.OnKeyUp = [&](Object* s, int& key, ShiftState shift) {
    log.push_back(std::string(s == &form ? "form " : "? ") + std::to_string(key) + (shift == ssShift ? "+shift" : ""));
    if (key == vkF3) key = 0;
  };
  edit->OnKeyUp = [&](Object* s, int& key, ShiftState) { log.push_back((s == edit ? "edit " : "? ") + std::to_string(key)); };
  form.Show();
  QWidget* line = B().WidgetOf(*edit);
  QTest::keyRelease(line, Qt::Key_F3, Qt::ShiftModifier);
  QTest::keyRelease(line, Qt::Key_Escape);
  // The Shift key's own release follows F3's; keys the window leaves alone go on to the edit.
  EXPECT_EQ(log, (std::vector<std::string>{"form 114+shift", "form 16", "edit 16", "form 27", "edit 27"}));
}

TEST_F(QtBackendTest, ChangesFlowBothWaysUnderTheRule) {
  Form form;
  auto* chk = form.Add<CheckBox>("ShowTemps");
  chk->SetCaption("deg C");
  auto* edit = form.Add<Edit>("MinNToShowEdit");
  edit->SetBounds(0, 40, 100, 25);
  int clicks = 0, changes = 0;
  chk->OnClick = [&](Object*) { ++clicks; };
  edit->OnChange = [&](Object*) { ++changes; };
  form.Show();
  auto* box = qobject_cast<QCheckBox*>(B().WidgetOf(*chk));
  auto* line = qobject_cast<QLineEdit*>(B().WidgetOf(*edit));
  ASSERT_TRUE(box && line);

  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  EXPECT_TRUE(chk->Checked());
  EXPECT_EQ(clicks, 1);
  chk->SetChecked(false);
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(clicks, 2) << "the widget's update must not run the handler again";

  QTest::keyClicks(line, "12");
  EXPECT_EQ(edit->Text(), "12");
  EXPECT_EQ(changes, 2);
  edit->SetText("7");
  EXPECT_EQ(line->text(), "7");
  EXPECT_EQ(changes, 3);

  edit->SetNumbersOnly(true);
  edit->SetMaxLength(3);
  line->clear();
  QTest::keyClicks(line, "4x567");
  EXPECT_EQ(edit->Text(), "456");
  // The limit is the user's: a longer text from code shows whole, as the model holds it.
  edit->SetText("123456");
  EXPECT_EQ(line->text(), "123456");
  EXPECT_EQ(edit->Text(), "123456");
}

// What a user types or pastes into an edit is what its model takes: one line, digits only where
// only digits go, and no more than the limit, also once the user changes a longer text that code
// set (which shows whole until then). The widget shows the model's text, the cursor after what it
// followed.
TEST_F(QtBackendTest, AnEditTakesFromTypingAndPastingWhatItsModelTakes) {
  Form form;
  auto* edit = form.Add<Edit>("SpStrEdit");
  edit->SetBounds(0, 0, 200, 25);
  edit->SetText("YourSpLabel");
  edit->SetMaxLength(6);
  form.Show();
  auto* line = qobject_cast<QLineEdit*>(B().WidgetOf(*edit));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), "YourSpLabel");
  QTest::keyClick(line, Qt::Key_End);
  QTest::keyClick(line, Qt::Key_X);
  EXPECT_EQ(edit->Text(), "YourSpLabel") << "no room for another character";
  QTest::keyClick(line, Qt::Key_Backspace);
  EXPECT_EQ(edit->Text(), "YourSp");
  EXPECT_EQ(line->text(), "YourSp");
  QTest::keyClick(line, Qt::Key_X);
  EXPECT_EQ(edit->Text(), "YourSp");
  edit->SetText("YourSpLabel");
  line->selectAll();
  QTest::keyClicks(line, "Phocoena");
  EXPECT_EQ(edit->Text(), "Phocoe");
  // A letter typed over a selection of the longer text stays, and the text is cut after it.
  for (const auto& [start, length, after, cursor] : {std::tuple{0, 2, "QurSpL", 1}, std::tuple{9, 2, "YourSQ", 6}}) {
    edit->SetText("YourSpLabel");
    line->setSelection(start, length);
    QTest::keyClicks(line, "Q");
    EXPECT_EQ(edit->Text(), after);
    EXPECT_EQ(line->text().toStdString(), after);
    EXPECT_EQ(line->cursorPosition(), cursor);
  }

  const struct {
    bool numbersOnly;
    int limit;
    const char* before;  // the cursor at its end, or at '|'
    const char* pasted;
    const char* after;
    int cursor;
  } cases[] = {
      {false, 6, "", "ab\ncd", "abcd", 4},
      {false, 0, "", "120\r\n", "120", 3},
      {false, 0, "1|3", "2\r\n", "123", 2},
      {false, 0, "", "\tx y\t", "x y", 3},
      {false, 6, "", "abc\r\ndefgh", "abcdef", 6},
      {false, 6, "", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 6},
      {false, 3, "a|bc", "X", "abc", 1},  // no room
      {true, 3, "", "120\r\n", "120", 3},
      {true, 3, "", "\t7\t", "7", 1},
      {true, 3, "5", "1x", "5", 1},  // refused whole
      {true, 3, "", " 7", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.pasted);
    edit->SetMaxLength(0);
    edit->SetNumbersOnly(false);
    std::string before = c.before;
    const size_t bar = before.find('|');
    if (bar != std::string::npos) before.erase(bar, 1);
    edit->SetText(before);
    edit->SetNumbersOnly(c.numbersOnly);
    edit->SetMaxLength(c.limit);
    line->setCursorPosition(bar == std::string::npos ? static_cast<int>(before.size()) : static_cast<int>(bar));
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    QTest::keySequence(line, QKeySequence::Paste);
    EXPECT_EQ(edit->Text(), c.after);
    EXPECT_EQ(line->text().toStdString(), c.after);
    EXPECT_EQ(line->cursorPosition(), c.cursor);
  }
}

// A letter above U+FFFF takes two places in the widget. A paste or code's text is never cut by the
// widget between its two halves: the model's limit decides, in whole letters, and the widget shows
// the model's text exactly.
TEST_F(QtBackendTest, AnEditHoldsWholeLettersWhereverItsLimitFalls) {
  Form form;
  auto* edit = form.Add<Edit>("TPImportSpClass1Edit");
  edit->SetBounds(0, 0, 200, 25);
  form.Show();
  auto* line = qobject_cast<QLineEdit*>(B().WidgetOf(*edit));
  ASSERT_NE(line, nullptr);
  const auto dolphins = [](size_t n) { return QString::fromStdString(testsupport::Dolphins(n)); };
  // The model and the widget hold `shown`, which goes through UTF-8 and back unchanged.
  const auto expectShows = [&](const QString& shown) {
    EXPECT_TRUE(line->text() == shown) << line->text().size() << " places shown";
    EXPECT_TRUE(edit->Text() == shown.toStdString()) << edit->Text().size() << " bytes held";
    EXPECT_TRUE(QString::fromStdString(edit->Text()) == line->text());
  };

  QGuiApplication::clipboard()->setText(dolphins(20'000));
  QTest::keySequence(line, QKeySequence::Paste);
  expectShows(dolphins(16'383));
  EXPECT_EQ(line->cursorPosition(), 32'766);
  QTest::keySequence(line, QKeySequence::Paste);
  expectShows(dolphins(16'383));  // one place of room takes no dolphin
  QTest::keyClicks(line, "xy");
  expectShows(dolphins(16'383) + "x");

  // Code's longer text shows whole; at its end a key adds nothing, a Backspace leaves what the
  // model keeps of the rest.
  edit->SetText(dolphins(20'000).toStdString());
  expectShows(dolphins(20'000));
  QTest::keyClick(line, Qt::Key_End);
  QTest::keyClick(line, Qt::Key_X);
  expectShows(dolphins(20'000));
  QTest::keyClick(line, Qt::Key_Backspace);
  expectShows(dolphins(16'383));
}

TEST_F(QtBackendTest, ARichEditShowsColouredLinesAndTellsTheLineUnderAClick) {
  Form form;
  form.SetBounds(0, 0, 500, 400);
  auto* rich = form.Add<RichEdit>("IntroTextRichEdit");
  rich->SetBounds(0, 0, 480, 300);
  rich->AddLine("\tfirst", clRed, 18);
  rich->AddLine("\tsecond", clNavy, 12);
  form.Show();
  auto* text = qobject_cast<QTextEdit*>(B().WidgetOf(*rich));
  ASSERT_TRUE(text);
  rich->AddLine("\tthird", clNavy, 12);  // appended to what the widget shows
  ASSERT_EQ(text->document()->blockCount(), 3);
  EXPECT_EQ(text->document()->findBlockByNumber(2).text(), "\tthird");
  rich->SetLineColour(1, clRed);
  const QTextBlock second = text->document()->findBlockByNumber(1);
  EXPECT_EQ(second.text(), "\tsecond");
  EXPECT_EQ(second.begin().fragment().charFormat().foreground().color(), QColor(255, 0, 0));

  std::vector<int> clicked;
  rich->OnMouseUp = [&](Object*, MouseButton, ShiftState, int x, int y) { clicked.push_back(rich->LineAt(x, y)); };
  QWidget* view = text->viewport();
  const QRect firstBox = text->cursorRect(QTextCursor(text->document()->findBlockByNumber(0)));
  const QRect thirdBox = text->cursorRect(QTextCursor(text->document()->findBlockByNumber(2)));
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(30, firstBox.center().y()));
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(30, thirdBox.center().y()));
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(30, view->height() - 3));  // under the text
  EXPECT_EQ(clicked, (std::vector<int>{0, 2, -1}));
}

TEST_F(QtBackendTest, CheckListsTogglesLogsAndFixedFramesFollowTheModel) {
  Form form;
  form.SetClientSize(400, 300);
  auto* list = form.Add<CheckListBox>("SitesToAnalyseCheckBoxList");
  list->SetBounds(0, 0, 150, 120);
  list->AddItem("Alpha", true);
  list->AddItem("Beta");
  list->SetItemEnabled(1, false);
  int clickChecks = 0;
  list->OnClickCheck = [&](Object*) { ++clickChecks; };
  auto* toggle = form.Add<ToggleSwitch>("GraduatedCIsTgl");
  toggle->SetBounds(160, 0, 100, 26);
  toggle->SetStateCaptions("Graduated", "Solid");
  auto* log = form.Add<RichEdit>("VirtualDataRichEdit");
  log->SetBounds(0, 130, 300, 100);
  form.SetBorderStyle(BorderStyle::Single);
  form.Show();

  auto* items = qobject_cast<QListWidget*>(B().WidgetOf(*list));
  ASSERT_TRUE(items && items->count() == 2);
  EXPECT_EQ(items->item(0)->checkState(), Qt::Checked);
  EXPECT_FALSE(items->item(1)->flags() & Qt::ItemIsEnabled);
  items->item(0)->setCheckState(Qt::Unchecked);  // as a click on the tick does
  EXPECT_FALSE(list->Checked(0));
  EXPECT_EQ(clickChecks, 1);
  list->SetChecked(1, true);
  EXPECT_EQ(items->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(clickChecks, 1);

  auto* button = qobject_cast<QPushButton*>(B().WidgetOf(*toggle));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), "Solid");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(toggle->On());
  EXPECT_EQ(button->text(), "Graduated");

  log->AddLine("first", clBlack, 9);
  log->AddLine("second", clRed, 9);
  auto* text = qobject_cast<QTextEdit*>(B().WidgetOf(*log));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->toPlainText(), "first\nsecond");
  log->Clear();
  log->AddLine("third", clGreen, 9);
  EXPECT_EQ(text->toPlainText(), "third");

  QWidget* window = B().WidgetOf(form);
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a single frame keeps its size";
  form.SetClientSize(420, 320);
  EXPECT_EQ(window->maximumSize(), QSize(420, 320));
  form.SetBorderStyle(BorderStyle::Sizeable);
  EXPECT_NE(window->minimumSize(), window->maximumSize());
}

TEST_F(QtBackendTest, AStringGridShowsItsFixedRowAsTheHeader) {
  Form form;
  form.SetClientSize(400, 300);
  auto* grid = form.Add<StringGrid>("TPImportSpCodeStrGrid");
  grid->SetBounds(0, 0, 300, 200);
  grid->SetColCount(2);
  grid->SetRowCount(3);
  grid->SetCell(0, 0, "Code");
  grid->SetCell(1, 0, "Classification");
  grid->SetCell(0, 1, "4");
  grid->SetCell(1, 1, "NBHF");
  grid->SetColWidth(0, 80);
  form.Show();
  auto* table = qobject_cast<QTableWidget*>(B().WidgetOf(*grid));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Classification");
  EXPECT_EQ(table->item(0, 1)->text(), "NBHF");
  EXPECT_EQ(table->columnWidth(0), 80);
  grid->SetCell(0, 2, "142");
  grid->SetColWidth(1, 150);
  EXPECT_EQ(table->item(1, 0)->text(), "142");
  EXPECT_EQ(table->columnWidth(1), 150);
}

TEST_F(QtBackendTest, FocusMovesInTheModelAndArrowsStepAnUpDown) {
  Form form;
  auto* panel = form.Add<Panel>("AnglePanel");
  panel->SetBounds(0, 0, 300, 100);
  auto* edit = panel->Add<Edit>("SwitchFromEdit");
  edit->SetBounds(10, 10, 60, 24);
  auto* arrows = panel->Add<UpDown>("UpDown1");
  arrows->SetBounds(72, 10, 18, 24);
  arrows->SetRange(0, 215);
  arrows->SetIncrement(5);
  auto* button = form.Add<Button>("WriteBtn");
  button->SetBounds(10, 120, 100, 26);
  int exits = 0;
  edit->OnExit = [&](Object*) { ++exits; };
  arrows->OnClick = [&](Object*) { edit->SetText(std::to_string(arrows->Position())); };
  form.Show();
  QWidget* window = B().WidgetOf(form);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));

  QTest::mouseClick(B().WidgetOf(*edit), Qt::LeftButton);
  EXPECT_TRUE(edit->Focused());
  QTest::mouseClick(B().WidgetOf(*button), Qt::LeftButton);
  EXPECT_TRUE(button->Focused());
  EXPECT_EQ(exits, 1);

  const auto buttons = B().WidgetOf(*arrows)->findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 2);
  QToolButton* upArrow = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
  QTest::mouseClick(upArrow, Qt::LeftButton);
  QTest::mouseClick(upArrow, Qt::LeftButton);
  EXPECT_EQ(arrows->Position(), 10);
  EXPECT_EQ(edit->Text(), "10");

  // A control moved to another parent takes its widget along.
  auto* other = form.Add<Panel>("Panel2");
  other->SetBounds(0, 200, 300, 100);
  edit->Reparent(*other);
  EXPECT_EQ(B().WidgetOf(*edit)->parentWidget(), B().WidgetOf(*other));
  EXPECT_TRUE(B().WidgetOf(*edit)->isVisible());
}

TEST_F(QtBackendTest, TheDisplayImageShowsWhatPaintersDrawAndCanBeGrabbed) {
  Form form;
  form.SetClientSize(300, 200);
  form.Show();
  Canvas& canvas = form.GetCanvas();
  canvas.Brush.Color = clBlack;
  canvas.FillRect({0, 0, 300, 200});
  canvas.Brush.Color = Rgb(93, 30, 255);
  canvas.FillRect({100, 50, 140, 90});
  ProcessMessages();
  const QImage grabbed = B().WidgetOf(form)->grab().toImage();
  EXPECT_EQ(grabbed.pixelColor(120, 70), QColor(93, 30, 255));
  EXPECT_EQ(grabbed.pixelColor(10, 10), QColor(0, 0, 0));
}

// What the window shows on the screen, as painted, rather than a fresh rendering of the widgets.
QImage OnScreen(const Form& form) {
  QWidget* window = B().WidgetOf(form);
  QApplication::processEvents();
  return window->screen()->grabWindow(window->winId()).toImage();
}

// Bars that start empty and are sized later, as the statistics page's are, show in the window.
TEST_F(QtBackendTest, AControlThatStartsWithoutAreaPaintsOnceItHasOne) {
  Form form;
  form.SetClientSize(300, 200);
  auto* pages = form.Add<PageControl>("pp");
  pages->SetBounds(0, 0, 300, 200);
  pages->AddPage("Files", "Files");
  TabSheet* analysis = pages->AddPage("Analysis", "Analysis");
  auto* bar = analysis->Add<Shape>("Shape49");
  bar->SetBounds(20, 20, 0, 12);
  bar->SetPen({.Color = clBlack, .Width = 1, .Style = PenStyle::Clear});
  auto* caption = analysis->Add<Label>("T5");
  caption->SetBounds(20, 60, 100, 0);
  form.Show();
  pages->SetActivePage(analysis);
  QApplication::processEvents();

  bar->SetBrushColor(clRed);
  bar->SetWidth(60);
  caption->SetCaption("NBHF");
  caption->SetHeight(20);
  const QImage shown = OnScreen(form);
  const QPoint page = B().WidgetOf(*analysis)->mapTo(B().WidgetOf(form), QPoint(0, 0));
  EXPECT_EQ(shown.pixelColor(page + QPoint(50, 26)), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(page + QPoint(90, 26)), shown.pixelColor(page + QPoint(150, 26))) << "the bar ends at its width";
  int dark = 0;  // the caption's letters
  for (int x = 20; x < 60; ++x) dark += shown.pixelColor(page + QPoint(x, 70)).lightness() < 128;
  EXPECT_GT(dark, 0);
}

TEST_F(QtBackendTest, TimersRunFromTheQtEventLoop) {
  Form form;
  auto* t = form.Add<Timer>("WaitForTimer");
  t->SetInterval(1);
  int ticks = 0;
  t->OnTimer = [&](Object*) {
    if (++ticks == 3) t->SetEnabled(false);
  };
  // A loaded machine may run the loop late: wait for the ticks, within a bound far beyond them.
  for (int waited = 0; ticks < 3 && waited < 5000; waited += 10) WaitMs(10);
  WaitMs(20);
  EXPECT_EQ(ticks, 3);
}

}  // namespace

namespace {

// The main window on the real backend, on a screen of the designed size whose pointer the test
// places, with a scratch folder for the files it opens.
class QtMainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)B();
    display::ResetMainWindowRegistry();
    files::ResetSharedState();
    Services screen;
    screen.desktop = std::make_unique<HeadlessDesktop>();
    desktop = static_cast<HeadlessDesktop*>(screen.desktop.get());
    qtScreen = InstallServices(std::move(screen));
    dir = std::filesystem::temp_directory_path() / ("vorn-qt-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    tf = display::CreateMainForm({});
    tf->Show();
    ProcessMessages();
  }
  void TearDown() override {
    files::CloseAllFileSlots();
    tf.reset();
    InstallServices(std::move(qtScreen));
    std::filesystem::remove_all(dir);
    display::ResetMainWindowRegistry();
  }
  void Open(int FN, const testsupport::VnFile& file) {
    const auto path = testsupport::WriteVnFile(dir / ("f" + std::to_string(FN) + ".VN1"), file).DataPath;
    ASSERT_TRUE(files::OpenFileInSlot(path.string(), FN, false));
  }

  HeadlessDesktop* desktop = nullptr;
  Services qtScreen;
  std::filesystem::path dir;
  std::unique_ptr<display::TF> tf;
};

// The time display: two small files open, the frame drawn into the window's image, and the
// pointer read-out following the pointer.
TEST_F(QtMainWindowTest, TheFrameIsDrawnInTheWindowAndThePointerReadOutFollowsThePointer) {
  for (int FN : {1, 2}) {
    testsupport::VnFile file;
    file.Minutes.resize(3);
    Open(FN, file);
  }
  display::RedrawDisplayFrame();
  ProcessMessages();
  QWidget* window = B().WidgetOf(*tf);
  const QImage grabbed = window->grab().toImage();
  const int centre = (display::DisplayLeft + display::DisplayRight - 1) / 2;
  EXPECT_EQ(grabbed.pixelColor(centre, display::DisplayBottom + 10), QColor(0, 128, 0));
  int dark = 0;  // the first ruler text, "I 0d", under the display's left edge
  for (int x = display::DisplayLeft; x < display::DisplayLeft + 40; ++x)
    for (int y = display::DisplayBottom; y < display::DisplayBottom + 18; ++y) dark += grabbed.pixelColor(x, y).value() < 100;
  EXPECT_GT(dark, 10);

  QWidget* overlay = B().WidgetOf(tf->Get<Panel>("MIF"));
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->isVisible());
  const QPoint at(display::DisplayLeft + 100, files::Fs[2].FileYbottom - 20);
  desktop->pointer = tf->ClientToScreen({at.x(), at.y()});
  QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // No screen shown since the files were opened: the band is named, but no time is read out.
  QApplication::sendEvent(window, &move);
  EXPECT_FALSE(overlay->isVisible());
  EXPECT_EQ(display::PointerSlot, 2);
  display::TF_StartBtnClick(&tf->Get<Button>("StartBtn"));
  QApplication::sendEvent(window, &move);
  EXPECT_TRUE(overlay->isVisible());
  EXPECT_EQ(overlay->geometry().topLeft(), at + QPoint(40, 50));
  EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(display::PointerSlot, 2);
}

// A timed message holds its whole text and its button inside the main window: a file name with
// long folder names wraps at its separators, and a long text makes the message taller.
TEST_F(QtMainWindowTest, ATimedMessageShowsItsWholeTextAndButtonInsideTheWindow) {
  std::string longPath = "/srv/deployments";
  for (int i = 0; i < 8; ++i) longPath += "/north_sea_mooring_" + std::to_string(i) + "_recovered_2026";
  std::string manyLines;
  for (int i = 0; i < 14; ++i) manyLines += "Line " + std::to_string(i) + " of a long notice about the files.\n";
  const std::string texts[] = {longPath + "/site.VN1 failed to open", std::string(300, 'x') + ".VN1 not opened",
                               manyLines};
  QWidget* window = B().WidgetOf(*tf);
  const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    bool seen = false;
    QTimer::singleShot(200, [&] {
      QWidget* message = QApplication::activeModalWidget();
      if (!message) return;
      seen = true;
      EXPECT_TRUE(inside.contains(message->frameGeometry())) << "message " << message->frameGeometry().width() << "x"
                                                             << message->frameGeometry().height();
      auto* label = message->findChild<QLabel*>();
      auto* ok = message->findChild<QPushButton*>();
      ASSERT_TRUE(label && ok);
      EXPECT_TRUE(message->rect().contains(ok->geometry()));
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "lines cut at the bottom";
      const QFontMetrics metrics(label->font());
      for (const QString& piece : label->text().split(QRegularExpression(QStringLiteral("[\\s\\x{200B}]"))))
        EXPECT_LE(metrics.horizontalAdvance(piece), label->contentsRect().width()) << piece.toStdString();
      message->close();
    });
    platform::dialogs().TimedMessage(5000, text);
    EXPECT_TRUE(seen);
  }
}

// The input box takes a paste whole: a limit of its own would cut between the two halves of a
// letter above U+FFFF, and give back a letter the user never typed.
TEST_F(QtMainWindowTest, TheInputBoxTakesAPasteOfWideLettersWhole) {
  const std::string pasted = testsupport::Dolphins(20'000);
  bool seen = false;
  QTimer::singleShot(100, [&] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    auto* line = box ? box->findChild<QLineEdit*>() : nullptr;
    if (!line) return;
    seen = true;
    QGuiApplication::clipboard()->setText(QString::fromStdString(pasted));
    QTest::keySequence(line, QKeySequence::Paste);
    box->accept();
  });
  std::string value = "1";  // shown selected: the paste replaces it
  ASSERT_TRUE(platform::dialogs().InputQuery("YEB number", "Type the YEB number", value));
  EXPECT_TRUE(seen);
  EXPECT_TRUE(value == pasted) << value.size() << " bytes";
}

// The welcome window shows at the first pointer movement, with its text and its colour key, and
// a click on a link line turns it red.
TEST_F(QtMainWindowTest, TheWelcomeWindowShowsAtTheFirstPointerMove) {
  std::unique_ptr<Component> intro = display::CreateIntroForm("IntroForm");
  auto& form = static_cast<Form&>(*intro);
  display::IntroForm = &form;
  QWidget* window = B().WidgetOf(*tf);
  const QPoint at(display::DisplayLeft + 100, display::DisplayTop + 50);
  QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(window, &move);
  ProcessMessages();
  QWidget* shown = B().WidgetOf(form);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_FALSE(display::IntroPending);
  auto* text = qobject_cast<QTextEdit*>(B().WidgetOf(form.Get<RichEdit>("IntroTextRichEdit")));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->document()->blockCount(), 20);
  EXPECT_EQ(text->document()->findBlockByNumber(1).text(), "\tWelcome to Quarnell's Vorn app");

  // The key's column of 130 kHz, halfway down its coloured strip.
  const int w = (form.ClientWidth() - 40) / 220, rich = text->height();
  const int d = (form.ClientHeight() - rich) / 2;
  const QImage grabbed = shown->grab().toImage();
  const Color khz130 = files::KhzColours[130];
  EXPECT_EQ(grabbed.pixelColor(20 + 110 * w + w / 2, rich + d / 2 + d / 4), QColor(khz130.R(), khz130.G(), khz130.B()));

  // A click on a link line reaches its handler: the address is not known, which a timed message
  // says, and the line keeps its colour.
  const Color linkColour = form.Get<RichEdit>("IntroTextRichEdit").Lines()[15].Colour;
  Services scripted;
  scripted.dialogs = std::make_unique<HeadlessDialogs>();
  const auto* dialogs = static_cast<HeadlessDialogs*>(scripted.dialogs.get());
  Services qtDialogs = InstallServices(std::move(scripted));
  const QRect link = text->cursorRect(QTextCursor(text->document()->findBlockByNumber(15)));
  QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(60, link.center().y()));
  ASSERT_EQ(dialogs->Records().size(), 1u);
  EXPECT_EQ(dialogs->Records()[0].What, HeadlessDialogs::Kind::Timed);
  EXPECT_EQ(dialogs->Records()[0].Text, "The address of Quarnell's user-group page is not known to this program");
  EXPECT_EQ(form.Get<RichEdit>("IntroTextRichEdit").Lines()[15].Colour, linkColour);
  InstallServices(std::move(qtDialogs));
  display::IntroForm = nullptr;
}

// A minute screen painted into the window: bars where a column has more than five clicks, black
// where minutes were logged without clicks, RGB(4, 4, 4) where nothing was logged.
TEST_F(QtMainWindowTest, AMinuteScreenIsPaintedIntoTheWindow) {
  namespace ts = testsupport;
  constexpr uint8_t on = ts::VnMinuteFlag::PriorMinON | ts::VnMinuteFlag::FollowingMinON;
  ts::VnFile file;
  file.Header.FollowingMinValsSet = true;  // the flags as written
  file.Minutes.resize(5);
  for (int m = 0; m < 5; ++m) file.Minutes[m].Record.Flags = m < 3 ? on : 0;
  for (int i = 0; i < 20; ++i) file.Minutes[0].Items.push_back(ts::ClickAt(200'000 + 10'000 * i, 130, 12, 60));
  Open(1, file);
  Open(2, file);
  files::Fs[2].FileYaxisType = files::tyNcyc;
  files::GoToTimeInFile(1, ts::kDefaultStart, 0);
  files::ReadNextRecord(1);
  const int khz = files::Fs[1].NrClk.ClkKHZinUse;

  display::DisplayTimeUnit = display::td1Min;
  display::SetTimeScale();
  files::GoToTimeInAllFiles(ts::kDefaultStart, 0);
  files::ScreenEndTime = {ts::kDefaultStart, 0};
  display::DrawMinuteScreen(&tf->Get<Button>("GoOnBtn"));
  ProcessMessages();
  const QImage grabbed = B().WidgetOf(*tf)->grab().toImage();
  auto at = [&](int FN, int column) {
    return grabbed.pixelColor(display::DisplayLeft + 3 * column + 1, files::Fs[FN].FileYbottom - 10);
  };
  auto q = [](Color c) { return QColor(c.R(), c.G(), c.B()); };
  EXPECT_EQ(at(1, 0), q(files::KhzColours[std::min(220, khz)]));
  EXPECT_EQ(at(2, 0), q(display::AmpStepColours[24]));  // 12 cycles
  for (int FN : {1, 2}) {
    for (int column : {1, 2}) EXPECT_EQ(at(FN, column), QColor(0, 0, 0)) << FN << " " << column;
    for (int column : {3, 4}) EXPECT_EQ(at(FN, column), QColor(4, 4, 4)) << FN << " " << column;
  }
}

// A click screen painted into the window: each click of a VN1 file is a white mark at its tick and
// kHz in its band, on black.
TEST_F(QtMainWindowTest, AClickScreenShowsEachClickAtItsTickAndKHz) {
  namespace ts = testsupport;
  const int32_t ticks[] = {10'000, 30'000, 50'000};
  ts::VnFile file;
  file.Minutes.resize(3);
  for (int32_t t : ticks) file.Minutes[0].Items.push_back(ts::ClickAt(t, 130, 12, 200));  // 129 kHz, amplitude 288
  Open(1, file);
  files::Filters.IgnoreFilters = true;
  display::DisplayTimeUnit = display::td1Ms;
  display::SetTimeScale();
  files::GoToTimeInAllFiles(ts::kDefaultStart, 0);
  display::PendingScreenStart = {ts::kDefaultStart, 200};  // backs off to the whole minute
  display::DrawClickScreen();
  ProcessMessages();
  const QImage grabbed = B().WidgetOf(*tf)->grab().toImage();

  // A mark 288 div 64 + 1 = 5 pixels long, right of the click's x, at the height of 129 kHz.
  const int y = files::Fs[1].FileYbottom -
                std::min(display::BandHeight - 2, static_cast<int>(files::RoundHalfEven(129 * display::KHZScale)));
  std::vector<int> xs;
  for (int32_t t : ticks) xs.push_back(display::DisplayLeft + t / display::TicksPerPixel);
  ASSERT_LT(xs.back() + 5, display::DisplayRight);  // the window the offscreen screen gives holds them
  for (int x : xs)
    for (int dx = 1; dx <= 5; ++dx) EXPECT_EQ(grabbed.pixelColor(x + dx, y), QColor(Qt::white)) << x << "+" << dx;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    const int between = (xs[i] + xs[i + 1]) / 2;
    EXPECT_EQ(grabbed.pixelColor(between, y), QColor(Qt::black));
    EXPECT_EQ(grabbed.pixelColor(xs[i] + 1, y - 3), QColor(Qt::black));
  }
}

}  // namespace
