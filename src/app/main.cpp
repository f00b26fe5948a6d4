/*
 * Starts the UI backend, registers the subsystems, creates the windows from the arguments after
 * the program name, then runs the event loop while `windows` keeps them alive.
 */
#include "app/Windows.h"
#include "qtui/Backend.h"

int main(int argc, char** argv) {
  qtui::Backend backend(argc, argv);
  vornapp::RegisterSubsystems();
  auto windows = vornapp::CreateProgramWindows(std::vector<std::string>(argv + 1, argv + argc));
  return backend.Run();
}
