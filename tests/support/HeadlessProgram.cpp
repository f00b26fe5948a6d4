#include "support/HeadlessProgram.h"

#include "display/Hooks.h"
#include "display/Registry.h"
#include "files/FileOpen.h"
#include "files/SharedState.h"

namespace testsupport {

void ForgetProgramState() {
  display::ResetMainWindowRegistry();
  display::Hooks = {};
  files::ResetSharedState();
}

tHeadlessProgram::tHeadlessProgram(int screenWidth, int screenHeight) {
  ForgetProgramState();
  env.desktop.screenWidth = screenWidth;
  env.desktop.screenHeight = screenHeight;
  vornapp::RegisterSubsystems();
  windows = vornapp::CreateProgramWindows({});
}

tHeadlessProgram::~tHeadlessProgram() {
  windows.reset();
  files::CloseAllFileSlots();
  ForgetProgramState();
}

}  // namespace testsupport
