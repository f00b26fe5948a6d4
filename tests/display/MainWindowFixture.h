#pragma once
// A headless main window, made as the program makes it, on a screen of a chosen size.

#include "display/Registry.h"
#include "display/Startup.h"
#include "display/State.h"
#include "files/SharedState.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>

namespace displaytest {

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() { display::ResetMainWindowRegistry(); }
  ~MainWindowTest() override { display::ResetMainWindowRegistry(); }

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

  platform::HeadlessEnvironment env;
  std::unique_ptr<display::TF> tf;
};

}  // namespace displaytest
