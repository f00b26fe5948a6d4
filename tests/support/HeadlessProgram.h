#pragma once
// The program's start-up, headless: every subsystem registered as the program registers it, the
// main window and the other windows made on a screen of a chosen size, as the program makes them
// (the window opens maximised, its client area 30 pixels lower than the screen, and start-up
// scales the controls to TargetClientHeight).
//
//   testsupport::tHeadlessProgram program(1280, 720);
//   EXPECT_TRUE(testsupport::LayoutFits(program.F()));

#include "app/Windows.h"
#include "files/RecTime.h"
#include "platform/Headless.h"

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace testsupport {

// The screen sizes every page must fit: the designed one and a small laptop's.
struct tScreenSize {
  int Width;
  int Height;
};
inline constexpr tScreenSize kCheckedScreens[] = {{1920, 1080}, {1280, 720}};
inline std::string ScreenText(const tScreenSize& s) { return std::to_string(s.Width) + "x" + std::to_string(s.Height); }
// How test names and messages print a screen size.
inline void PrintTo(const tScreenSize& s, std::ostream* os) { *os << ScreenText(s); }

// Back to the program's state before start-up: the main window's registry, the frame's hooks and
// the shared globals.
void ForgetProgramState();

// The open files on a click screen of 100 ms units from `start`, with every click shown (the
// filters ignored), as the display draws it.
void ShowClickScreen(const files::tRecTime& start);

class tHeadlessProgram {
 public:
  tHeadlessProgram(int screenWidth, int screenHeight);
  ~tHeadlessProgram();
  tHeadlessProgram(const tHeadlessProgram&) = delete;
  tHeadlessProgram& operator=(const tHeadlessProgram&) = delete;

  display::TF& F() const { return *windows->F; }
  template <class T>
  T& C(std::string_view name) const {
    return windows->F->Get<T>(name);
  }

  platform::HeadlessEnvironment env;
  std::unique_ptr<vornapp::tProgramWindows> windows;
};

}  // namespace testsupport
