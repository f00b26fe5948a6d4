#pragma once
// The layout check of the control model: every visible control lies inside its parent's client
// area, and no two visible siblings overlap. It runs on the model alone (no window), so that a test
// catches a control pushed off its page at any window size.
//
//   for (const std::string& fault : testsupport::LayoutFaults(*form)) ...
// and in tests (support/LayoutFits.h):
//   EXPECT_TRUE(testsupport::LayoutFits(form.Get<platform::TabSheet>("Display2")));
//   EXPECT_TRUE(testsupport::LayoutFits(*form));   // the whole window
//
// A fault names the control, its parent and both rectangles (left,top .. right,bottom in the
// parent's coordinates), so that a developer can mend the layout without opening the window.

#include "platform/Platform.h"

#include <string>
#include <vector>

namespace testsupport {

// One line per fault, for `root` and every visible control under it. `root` itself is checked
// whether shown or not (a caller may check a page or panel that the user shows later); hidden
// controls under it are passed over with everything they hold. The pages of a page control share
// one area and are not compared with each other. A shape may enclose siblings (a frame drawn
// behind controls, a slider's bar under its knob).
std::vector<std::string> LayoutFaults(const platform::Control& root);

// "Button ReadVorn_SD", or for an unnamed control its kind and caption: Label "Site code".
std::string ControlTitle(const platform::Control& c);

}  // namespace testsupport
