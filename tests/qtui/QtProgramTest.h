#pragma once
// The whole program on the Qt backend, on a screen of the test's size, with a scratch folder of its
// own. After each test every file slot is closed, the windows are gone and the program's state is
// forgotten, so that the next test of the process starts as a program does.

#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "support/FileImage.h"
#include "support/HeadlessProgram.h"
#include "support/QtLayoutCheck.h"

#include <QPoint>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class tQtProgramTest : public ::testing::Test {
 protected:
  tQtProgramTest(int screenWidth, int screenHeight) : width_(screenWidth), height_(screenHeight) {}

  void SetUp() override {
    backend = qtui::Backend::Instance();
    ASSERT_NE(backend, nullptr);
    windows = StartOnScreen(width_, height_);
  }
  void TearDown() override {
    files::CloseAllFileSlots();
    if (scripted_) platform::InstallServices(std::move(qtServices_));
    windows.reset();
    ForgetProgramState();
  }
  // The program as it starts again, with a fresh window.
  void StartAgain() {
    files::CloseAllFileSlots();
    windows.reset();
    windows = StartOnScreen(width_, height_);
  }
  // Dialogs of the test's own in place of the real ones until the test ends.
  template <class T>
  T& ScriptDialogs(std::unique_ptr<T> dialogs) {
    T& script = *dialogs;
    platform::Services scripted;
    scripted.dialogs = std::move(dialogs);
    qtServices_ = platform::InstallServices(std::move(scripted));
    scripted_ = true;
    return script;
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
  ScratchDir dir;

 private:
  int width_, height_;
  platform::Services qtServices_;
  bool scripted_ = false;
};

}  // namespace testsupport
