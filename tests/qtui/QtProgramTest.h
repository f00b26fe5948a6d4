#pragma once
// The whole program on the Qt backend, on a screen of the test's size, with a scratch folder of its
// own. After each test every file slot is closed, the windows are gone, the folder is removed and
// the program's state is forgotten, so that the next test of the process starts as a program does.

#include "files/FileSlot.h"
#include "support/HeadlessProgram.h"
#include "support/QtLayoutCheck.h"

#include <QPoint>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace testsupport {

class tQtProgramTest : public ::testing::Test {
 protected:
  // `folder` names the scratch folder; the process id keeps parallel runs apart.
  tQtProgramTest(int screenWidth, int screenHeight, std::string folder)
      : width_(screenWidth), height_(screenHeight), folder_(std::move(folder)) {}

  void SetUp() override {
    backend = qtui::Backend::Instance();
    ASSERT_NE(backend, nullptr);
    windows = StartOnScreen(width_, height_);
    dir = std::filesystem::temp_directory_path() / ("vorn-qt-" + folder_ + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    files::CloseAllFileSlots();
    windows.reset();
    std::filesystem::remove_all(dir);
    ForgetProgramState();
  }

  display::TF& F() { return *windows->F; }
  // A click in the middle of a control, as the user gives it.
  void Click(const platform::Control& c) {
    QWidget* w = backend->WidgetOf(c);
    ASSERT_NE(w, nullptr) << c.Name();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, w->height() / 2));
    Settle();
  }

  const qtui::Backend* backend = nullptr;
  std::unique_ptr<vornapp::tProgramWindows> windows;
  std::filesystem::path dir;

 private:
  int width_, height_;
  std::string folder_;
};

}  // namespace testsupport
