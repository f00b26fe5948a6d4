#pragma once
// The main window model as far as the program's start needs it. The real main window shell (its
// start-up order, layout, panels and long-job frame) replaces this file's body.

#include "platform/Platform.h"

#include <memory>
#include <string>
#include <vector>

namespace vornapp {

// "F", caption "Vorn.exe", with the menu page control `pp` and its eleven pages, and the open dialog
// `OpenDialog` whose file name is the command-line arguments joined by blanks.
std::unique_ptr<platform::Form> BuildMainWindow(const std::vector<std::string>& args);

std::string JoinArguments(const std::vector<std::string>& args);

}  // namespace vornapp
