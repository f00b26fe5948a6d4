// The program's controls on the real widgets: a click belongs to the one control under the pointer,
// a disabled control looks disabled, and the welcome and developer windows open over the menu's
// pages, clear of the buttons above them.

#include "display/AdminMode.h"
#include "display/LongJob.h"
#include "display/State.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "support/HeadlessProgram.h"
#include "support/QtLayoutCheck.h"
#include "support/TestFolder.h"
#include "support/VnFileBuilder.h"

#include <QImage>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
namespace ts = testsupport;

namespace {

// Pixels of `img` within a small distance of colour c: the ink of a text drawn in c.
int InkOf(const QImage& img, Color c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor p = img.pixelColor(x, y);
      n += std::abs(p.red() - c.R()) + std::abs(p.green() - c.G()) + std::abs(p.blue() - c.B()) <= 60;
    }
  return n;
}

class QtWindowControlsTest : public ::testing::Test {
 protected:
  ~QtWindowControlsTest() override {
    files::CloseAllFileSlots();
    if (dialogs) InstallServices(std::move(qtDialogs));
    windows.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
    ts::ForgetProgramState();
  }
  void Start(int width, int height) {
    backend = qtui::Backend::Instance();
    ASSERT_NE(backend, nullptr);
    windows = ts::StartOnScreen(width, height);
  }
  display::TF& F() { return *windows->F; }
  QWidget* W(const Control& c) { return backend->WidgetOf(c); }
  // Scripted dialogs in place of the real ones until the test ends.
  HeadlessDialogs& ScriptDialogs() {
    Services scripted;
    scripted.dialogs = std::make_unique<HeadlessDialogs>();
    dialogs = static_cast<HeadlessDialogs*>(scripted.dialogs.get());
    qtDialogs = InstallServices(std::move(scripted));
    return *dialogs;
  }
  // A click as the desktop gives it: to the window, which hands it to the widget under the pointer.
  void ClickAt(QWidget* w, QPoint at, bool twice = false) {
    ASSERT_NE(w, nullptr);
    QWidget* window = w->window();
    ASSERT_NE(window->windowHandle(), nullptr);
    const QPoint inWindow = w->mapTo(window, at);
    if (twice) QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
    else QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
    ts::Settle();
  }
  void Click(const Control& c) {
    QWidget* w = W(c);
    ASSERT_NE(w, nullptr) << c.Name();
    ClickAt(w, w->rect().center());
  }
  void ShowPage(const char* name) {
    const auto& pp = F().Get<PageControl>("pp");
    ts::ShowMenuPage(F(), pp.IndexOf(&F().Get<TabSheet>(name)));
  }
  // The client area's top-left corner of a window on the screen.
  QPoint Corner(const Control& window) { return W(window)->mapToGlobal(QPoint(0, 0)); }

  const qtui::Backend* backend = nullptr;
  std::unique_ptr<vornapp::tProgramWindows> windows;
  HeadlessDialogs* dialogs = nullptr;
  Services qtDialogs;
  std::filesystem::path dir;
};

// With no file open, the window's own click asks for a file set; a click on a label or a page, or a
// double click on the picture, is that control's alone, and a click on a disabled button nobody's.
TEST_F(QtWindowControlsTest, AClickOnAControlIsNotAlsoTheWindowsClick) {
  Start(1280, 720);
  HeadlessDialogs& said = ScriptDialogs();
  ASSERT_EQ(files::NofOpenFiles, 0);

  ShowPage("Settings");
  Click(F().Get<Label>("ShowAdvancedSettingsLbl"));
  EXPECT_TRUE(F().Get<Panel>("SetUpPanelFS").Visible());
  EXPECT_EQ(F().Get<Label>("ShowAdvancedSettingsLbl").Caption(), "Click to hide advanced settings");
  Click(F().Get<Label>("BatteryTypeLbl"));
  EXPECT_EQ(F().Get<Label>("BatteryTypeLbl").Caption(), "Lithium batteries");
  EXPECT_EQ(F().Get<Edit>("BatterySwitchLevelEdit").Text(), "125");
  // A place on the page beside its controls.
  QWidget* page = W(F().Get<TabSheet>("Settings"));
  QPoint bare(-1, -1);
  for (int y = page->height() - 5; y > 0 && bare.x() < 0; y -= 7)
    for (int x = page->width() - 5; x > 0 && bare.x() < 0; x -= 7)
      if (!page->childAt(x, y)) bare = QPoint(x, y);
  ASSERT_GE(bare.x(), 0);
  ClickAt(page, bare);

  ShowPage("FilesAndDisplay");
  ASSERT_FALSE(F().Get<Button>("CloseAllFilesBtn").Enabled());
  Click(F().Get<Button>("CloseAllFilesBtn"));
  // A disabled button that lies on the window itself.
  display::TF_DisableVideoButtons();
  Click(F().Get<Button>("GoOnBtn"));
  display::TF_EnableVideoButtons();

  ShowPage("dev");  // the "Navigation" page
  QWidget* picture = W(F().Get<Image>("Image1"));
  ASSERT_NE(picture, nullptr);
  ClickAt(picture, picture->rect().center(), true);
  EXPECT_TRUE(files::AdminMode);
  const Form* dev = app().FindForm("DevF");
  ASSERT_NE(dev, nullptr);
  EXPECT_TRUE(dev->Visible());
  EXPECT_TRUE(said.Records().empty()) << said.Records().front().Text;
  EXPECT_EQ(files::NofOpenFiles, 0);

  // The window's own click, on the display with the menu hidden, still opens a set.
  dir = ts::TestFolderPath("vorn-qt-controls-");
  std::filesystem::create_directories(dir);
  ts::VnFile file;
  file.Minutes.resize(2);
  const auto vn1 = ts::WriteVnFile(dir / "bay.VN1", file).DataPath;
  F().Get<Edit>("NofVN3InSetEdit").SetText("0");  // the set is complete without a VN3
  Click(F().Get<Button>("MenuBtn"));
  ASSERT_FALSE(F().Get<PageControl>("pp").Visible());
  said.ChooseFiles({vn1.string()});
  ClickAt(W(F()), QPoint((display::DisplayLeft + display::DisplayRight) / 2, (display::DisplayTop + display::DisplayBottom) / 2));
  ASSERT_EQ(said.Records().size(), 1u);
  EXPECT_EQ(said.Records()[0].What, HeadlessDialogs::Kind::OpenFile);
  EXPECT_EQ(said.Records()[0].Text, "Open YEB data file set");
  EXPECT_EQ(files::NofOpenFiles, 2);
}

// A label on a panel on a window: its click is its own alone, and nobody's while it is disabled.
TEST_F(QtWindowControlsTest, ALabelsClickIsNotItsPanelsOrItsWindows) {
  backend = qtui::Backend::Instance();
  ASSERT_NE(backend, nullptr);
  Form form;
  form.SetBounds(0, 0, 300, 200);
  auto* panel = form.Add<Panel>("SetUpPanel");
  panel->SetBounds(10, 10, 200, 100);
  auto* label = panel->Add<Label>("ShowLbl");
  label->SetBounds(10, 10, 150, 24);
  label->SetCaption("Click to show");
  std::vector<std::string> said;
  label->OnClick = [&](Object*) { said.push_back("label click"); };
  label->OnDblClick = [&](Object*) { said.push_back("label double click"); };
  panel->OnClick = [&](Object*) { said.push_back("panel click"); };
  panel->OnMouseDown = [&](Object*, MouseButton, ShiftState, int, int) { said.push_back("panel down"); };
  form.OnMouseDown = [&](Object*, MouseButton, ShiftState, int, int) { said.push_back("window down"); };
  form.OnDblClick = [&](Object*) { said.push_back("window double click"); };
  form.Show();
  ts::Settle();
  QWidget* w = W(*label);
  ClickAt(w, w->rect().center());
  EXPECT_EQ(said, std::vector<std::string>{"label click"});
  said.clear();
  ClickAt(w, w->rect().center(), true);
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[1], "label double click");
  for (const std::string& s : said) EXPECT_TRUE(s.starts_with("label")) << s;
  said.clear();
  ClickAt(W(*panel), QPoint(150, 80));
  EXPECT_EQ(said, (std::vector<std::string>{"panel down", "panel click"}));
  said.clear();
  label->SetEnabled(false);
  ts::Settle();
  ClickAt(w, w->rect().center(), true);
  EXPECT_EQ(said, std::vector<std::string>{});
}

// A disabled control of every kind shows its text greyed, whatever its font's colour: the ink of
// the enabled text is gone.
TEST_F(QtWindowControlsTest, DisabledControlsLookDisabled) {
  backend = qtui::Backend::Instance();
  ASSERT_NE(backend, nullptr);
  Form form;
  form.SetBounds(0, 0, 400, 330);
  const auto place = [](Control* c, const char* caption, int top, Color colour) {
    c->SetBounds(10, top, 300, 36);
    c->SetCaption(caption);
    Font font = c->GetFont();
    font.PixelSize = 18;
    font.Color = colour;
    c->SetFont(font);
    return c;
  };
  auto* edit = form.Add<Edit>("NameEdit");
  edit->SetText("Whistler");
  auto* group = form.Add<RadioGroup>("WhichGp");
  group->Items().Add("Minutes");
  const struct {
    Control* C;
    Color Colour;
  } controls[] = {
      {place(form.Add<Button>("ConfirmBtn"), "Confirm", 10, clBlack), clBlack},
      {place(form.Add<Label>("ShowLbl"), "Click to show", 50, clBlack), clBlack},
      {place(form.Add<Label>("WarnLbl"), "Warning", 90, clRed), clRed},
      {place(form.Add<CheckBox>("UseChk"), "Use it", 130, clNavy), clNavy},
      {place(edit, "", 170, clBlack), clBlack},
      {place(group, "", 210, clBlack), clBlack},
      {place(form.Add<Panel>("NotePanel"), "Note", 250, clBlack), clBlack},
  };
  form.Show();
  ts::Settle();
  for (const auto& c : controls) {
    SCOPED_TRACE(c.C->Name());
    QWidget* w = W(*c.C);
    ASSERT_NE(w, nullptr);
    EXPECT_GT(InkOf(w->grab().toImage(), c.Colour), 10);
    c.C->SetEnabled(false);
    ts::Settle();
    EXPECT_EQ(InkOf(w->grab().toImage(), c.Colour), 0);
    c.C->SetEnabled(true);
    ts::Settle();
    EXPECT_GT(InkOf(w->grab().toImage(), c.Colour), 10) << "enabled again";
  }
}

// The button that a long job disables, on the program's own page, is drawn as disabled.
TEST_F(QtWindowControlsTest, TheOpenFilesButtonLooksDisabledWhileAJobRuns) {
  Start(1280, 720);
  ShowPage("FilesAndDisplay");
  const auto& open = F().Get<Button>("OpenUnrelatedFilesBtn");
  QWidget* w = W(open);
  ASSERT_NE(w, nullptr);
  const Color text = open.GetFont().Color;
  EXPECT_GT(InkOf(w->grab().toImage(), text), 10);
  display::TF_DisableVideoButtons();
  ts::Settle();
  ASSERT_FALSE(open.Enabled());
  EXPECT_EQ(InkOf(w->grab().toImage(), text), 0);
}

class QtWindowPlacesTest : public QtWindowControlsTest, public ::testing::WithParamInterface<ts::tScreenSize> {};

// The welcome window and the developer window open over the menu's pages (the corner of the pages
// as the main window places them, on the screen), inside the main window and below its buttons.
TEST_P(QtWindowPlacesTest, TheWelcomeAndDeveloperWindowsOpenOverTheMenusPages) {
  Start(GetParam().Width, GetParam().Height);
  const auto& pp = F().Get<PageControl>("pp");
  const auto& page = F().Get<TabSheet>("UploadSheet");
  const QPoint corner = Corner(F()) + QPoint(pp.Left() + page.Left(), pp.Top() + page.Top());
  ShowPage("UploadSheet");
  const QPoint shownPage = W(page)->mapToGlobal(QPoint(0, 0));
  const QRect main(Corner(F()), W(F())->size());
  QWidget* menu = W(F().Get<Button>("MenuBtn"));
  const int buttonsBottom = menu->mapToGlobal(QPoint(0, menu->height())).y();
  Click(F().Get<Button>("MenuBtn"));
  ASSERT_FALSE(pp.Visible());

  const auto expectOverThePages = [&](const Form& window) {
    SCOPED_TRACE(window.Name());
    ASSERT_TRUE(W(window) && W(window)->isVisible());
    EXPECT_EQ(Corner(window), corner);
    EXPECT_EQ(QPoint(window.Left(), window.Top()), corner);
    // The page as Qt shows it starts there too, give or take the frame of the page control.
    EXPECT_LE((Corner(window) - shownPage).manhattanLength(), 4);
    EXPECT_GE(Corner(window).y(), buttonsBottom);
    EXPECT_LE(Corner(window).x() + W(window)->width(), main.right() + 1);
    EXPECT_LE(Corner(window).y() + W(window)->height(), main.bottom() + 1);
  };
  ASSERT_NE(display::IntroForm, nullptr);
  display::IntroForm->Show();
  ts::Settle();
  expectOverThePages(static_cast<const Form&>(*display::IntroForm));

  display::ShowDeveloperWindow();
  ts::Settle();
  const Form* dev = app().FindForm("DevF");
  ASSERT_NE(dev, nullptr);
  expectOverThePages(*dev);
}

INSTANTIATE_TEST_SUITE_P(Screens, QtWindowPlacesTest, ::testing::ValuesIn(ts::kCheckedScreens),
                         [](const ::testing::TestParamInfo<ts::tScreenSize>& info) { return ts::ScreenText(info.param); });

}  // namespace
