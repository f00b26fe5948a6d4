#pragma once
// The program's windows and data modules, created in a fixed order when it starts; each lives for
// the whole run and is shown and hidden as needed.

#include "display/Startup.h"
#include "platform/Platform.h"

#include <memory>
#include <string>
#include <vector>

namespace vornapp {

struct tProgramWindows {
  std::unique_ptr<display::TF> F;
  // The others, in creation order (windows and data modules).
  std::vector<std::unique_ptr<platform::Component>> Others;
  ~tProgramWindows();
};

// Adds every subsystem's pages, controls and start-up rows to the main window's registry; runs once
// before the windows are made (after display::ResetMainWindowRegistry in tests).
void RegisterSubsystems();

// The main window first (its start-up runs before any other window exists), then the others.
// `args` are the command-line arguments.
std::unique_ptr<tProgramWindows> CreateProgramWindows(const std::vector<std::string>& args);

}  // namespace vornapp
