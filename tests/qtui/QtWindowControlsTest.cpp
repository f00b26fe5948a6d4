// The program's controls on the real widgets: a click belongs to the one control under the pointer,
// a disabled control looks disabled, and the welcome and developer windows open over the menu's
// pages, clear of the buttons above them.

#include "display/AdminMode.h"
#include "display/LongJob.h"
#include "display/State.h"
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
  void ClickAt(QWidget* w, QPoint at) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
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

// With no file open, the window's own click asks for a file set; a click on a label, a page or a
// disabled button, or a double click on the picture, is that control's alone.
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

  ShowPage("dev");  // "Navigation"
  QWidget* picture = W(F().Get<Image>("Image1"));
  ASSERT_NE(picture, nullptr);
  QTest::mouseDClick(picture, Qt::LeftButton, Qt::NoModifier, picture->rect().center());
  ts::Settle();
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

}  // namespace
