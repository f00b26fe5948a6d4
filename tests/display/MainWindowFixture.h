#pragma once
// A headless main window, made as the program makes it, on a screen of a chosen size.

#include "display/Bands.h"
#include "display/Hooks.h"
#include "display/Registry.h"
#include "display/Startup.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "support/VnFileBuilder.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace displaytest {

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    display::ResetMainWindowRegistry();
    display::Hooks = {};
    files::ResetSharedState();
  }
  ~MainWindowTest() override {
    tf.reset();
    display::Hooks = {};
    files::CloseAllFileSlots();
    display::ResetMainWindowRegistry();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  // Builds the window; the work area is the whole screen, the client area 30 pixels less high.
  display::TF& Create(int screenWidth = 1920, int screenHeight = 1080, std::vector<std::string> args = {}) {
    env.desktop.screenWidth = screenWidth;
    env.desktop.screenHeight = screenHeight;
    tf = display::CreateMainForm(args);
    platform::app().SetMainForm(tf.get());
    return *tf;
  }

  template <class T>
  T& C(std::string_view name) {
    return tf->Get<T>(name);
  }

  // A scratch folder of the test, removed with the window.
  const std::filesystem::path& Folder() {
    if (dir.empty()) {
      dir = testsupport::TestFolderPath("vorn-display-");
      std::filesystem::create_directories(dir);
    }
    return dir;
  }

  // Opens a small VN1 file, written into a scratch folder, into slot FN.
  void OpenVn1(int FN) {
    testsupport::VnFile file;
    file.Minutes.resize(3);
    const auto path = testsupport::WriteVnFile(Folder() / ("f" + std::to_string(FN) + ".VN1"), file).DataPath;
    ASSERT_TRUE(files::OpenFileInSlot(path.string(), FN, false));
    ASSERT_TRUE(files::Fs[FN].Open);
  }

  // The click screens drawn since the window was made (the screen history keeps each one).
  static int ClickScreensDrawn() { return display::HistoryIndex; }

  platform::HeadlessEnvironment env;
  std::unique_ptr<display::TF> tf;
  std::filesystem::path dir;
};

// A window whose slots a test opens by hand are vacant again after it.
class DisplayWindowTest : public MainWindowTest {
 protected:
  void SetUp() override { Create(); }
  void TearDown() override {
    for (int FN = 1; FN <= 6; ++FN) files::ResetFileSlot(FN);
    files::NofOpenFiles = 0;
  }
  // The display's image replaced by a recording canvas.
  platform::RecordingCanvas& Record() {
    auto canvas = std::make_unique<platform::RecordingCanvas>(tf->ClientWidth(), tf->ClientHeight());
    platform::RecordingCanvas& rec = *canvas;
    tf->SetCanvas(std::move(canvas));
    return rec;
  }
  // Slots opened by hand (no file behind them), with their bands laid out.
  void Open(int FN, files::TFileType type, files::TYaxisType band, bool vorn = false) {
    files::TFileRec& f = files::Fs[FN];
    f.Open = true;
    f.FileType = type;
    f.FileYaxisType = band;
    f.VORN = vorn;
    f.ShortName = "file" + std::to_string(FN);
    f.ShortNameV = f.ShortName;
    ++files::NofOpenFiles;
    display::TF_SetYheightForOneFile();
  }
  void Unit(display::TDisplayTimeUnit u) {
    display::DisplayTimeUnit = u;
    display::SetTimeScale();
  }

};

}  // namespace displaytest
