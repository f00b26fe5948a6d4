#include "app/Windows.h"
#include "qtui/Backend.h"
#include "sdcard/ReadSdPage.h"
#include "sdcard/SetupPage.h"

int main(int argc, char** argv) {
  qtui::Backend backend(argc, argv);
  sdcard::RegisterReadSdPage();
  sdcard::RegisterSetupPage();
  auto windows = vornapp::CreateProgramWindows(std::vector<std::string>(argv + 1, argv + argc));
  return backend.Run();
}
