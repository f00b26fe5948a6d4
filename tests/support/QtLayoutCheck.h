#pragma once
// The layout check on the real widgets: the program started under the Qt backend on a screen of a
// chosen size, and a check of what the widgets show. Used by the Qt tests and by vorn-pageshots;
// run with QT_QPA_PLATFORM=offscreen or under Xvfb.
//
//   qtui::Backend backend(argc, argv);
//   auto windows = testsupport::StartOnScreen(1280, 720);
//   testsupport::ShowMenuPage(*windows->F, 3);
//   for (const std::string& fault : testsupport::QtLayoutFaults(backend, *windows->F)) ...

#include "app/Windows.h"
#include "qtui/Backend.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Registers the subsystems and makes the program's windows as on a screen of this size (start-up
// sees that screen and scales to it); then shows the main window at the size it took, as a normal
// window, since the screen here may be smaller. Start-up's messages are not shown but put into
// `messages` when given.
std::unique_ptr<vornapp::tProgramWindows> StartOnScreen(int screenWidth, int screenHeight,
                                                        std::vector<std::string>* messages = nullptr);

// Runs the events that are waiting, until the widgets have taken their places.
void Settle();
// Opens the menu, as its button does, and shows its page of this index.
void ShowMenuPage(const platform::Form& f, int index);

// One line per fault of the widgets of `root` and of every control under it that is shown now:
// a widget that leaves its parent widget or takes another place than its control's, or whose text
// does not show whole at its font (a label's,
// button's, box's or edit's text, a combo box's widest item, a radio group's items, a page
// control's tabs). Lines name the control as the model check does.
std::vector<std::string> QtLayoutFaults(const qtui::Backend& backend, const platform::Control& root);

// The same check made on each widget under `root` whenever it paints, for as long as this lives:
// the texts that a long job or an error path sets, and that the pages at rest never show, are
// checked as the window shows them. Each fault once, in the order met. Shortened() names the
// labels that showed a text shortened from its middle, as a label too narrow for its text may.
//
//   testsupport::tPaintedTextCheck painted(backend, *windows->F);
//   ...run the job...
//   EXPECT_TRUE(painted.Faults().empty());
class tPaintedTextCheck {
 public:
  tPaintedTextCheck(const qtui::Backend& backend, const platform::Control& root);
  ~tPaintedTextCheck();
  tPaintedTextCheck(const tPaintedTextCheck&) = delete;
  tPaintedTextCheck& operator=(const tPaintedTextCheck&) = delete;
  const std::vector<std::string>& Faults() const;
  const std::vector<std::string>& Shortened() const;

 private:
  class Filter;
  std::unique_ptr<Filter> filter_;
};

}  // namespace testsupport
