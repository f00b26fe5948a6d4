#pragma once
// Calls of the main window's frame into routines that other parts of the program own. Each is
// empty (does nothing) until its code exists: routines of the main window and of the data-file
// layer are then called directly in place of the hook; those of the subsystems built on top of it
// (classifier, SD card, exports, analyses, trends) fill the hook when the program starts.

#include <functional>

#include "platform/Core.h"

namespace display {

struct tFrameHooks {
  // The classifier's rate-class table, built at start-up between the two amplitude tables.
  std::function<void()> InitRateClassTable;
  // Display bands of the open slots from the display height.
  std::function<void()> TF_SetYheightForOneFile;
  // Redraws the screen on display.
  std::function<void()> TF_RefreshBtnClick;
  // Fills the plot area with a colour (the painters' clearing routine).
  std::function<void(platform::Color)> ClearPlotArea;
  // Releases the work arrays of the other subsystems when the program closes.
  std::function<void()> ReleaseWorkArrays;
};

inline tFrameHooks Hooks;

}  // namespace display
