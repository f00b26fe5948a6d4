#include "app/MainWindow.h"
#include "qtui/Backend.h"

int main(int argc, char** argv) {
  qtui::Backend backend(argc, argv);
  auto tf = vornapp::BuildMainWindow(std::vector<std::string>(argv + 1, argv + argc));
  platform::app().SetMainForm(tf.get());
  tf->SetWindowState(platform::WindowState::Maximized);
  return backend.Run();
}
