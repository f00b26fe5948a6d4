/*
 * Starts the program headless for a test: state from an earlier test is cleared, the screen size
 * is set, the subsystems are registered and the program's windows are created. On destruction the
 * windows go first, then the open file slots, then the shared state, so the next test starts
 * clean.
 */
#include "support/HeadlessProgram.h"

#include "display/ClickScreen.h"
#include "display/Hooks.h"
#include "display/Registry.h"
#include "display/TimeUnits.h"
#include "files/FileOpen.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"

namespace testsupport {

void ForgetProgramState() {
  display::ResetMainWindowRegistry();
  display::Hooks = {};
  files::ResetSharedState();
}

void ShowClickScreen(const files::tRecTime& start) {
  // The time unit and scale are set before the seek and the draw, which use them.
  files::Filters.IgnoreFilters = true;
  display::DisplayTimeUnit = display::td100Ms;
  display::SetTimeScale();
  files::GoToTimeInAllFiles(start.Mn, start.FiveMuSec);
  display::PendingScreenStart = start;
  display::DrawClickScreen();
}

tHeadlessProgram::tHeadlessProgram(int screenWidth, int screenHeight) {
  ForgetProgramState();
  env.desktop.screenWidth = screenWidth;
  env.desktop.screenHeight = screenHeight;
  vornapp::RegisterSubsystems();
  windows = vornapp::CreateProgramWindows({});
}

tHeadlessProgram::~tHeadlessProgram() {
  // The windows are released before the file slots close and the globals reset.
  windows.reset();
  files::CloseAllFileSlots();
  ForgetProgramState();
}

}  // namespace testsupport
