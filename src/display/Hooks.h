#pragma once
// Calls of the main window's frame into routines that other parts of the program own. Each is
// empty (does nothing) until its code exists: routines of the main window and of the data-file
// layer are then called directly in place of the hook; those of the subsystems built on top of it
// (classifier, SD card, exports, analyses, trends) fill the hook when the program starts.

#include <functional>

namespace display {

struct tFrameHooks {
  // The classifier's rate-class table, built at start-up between the two amplitude tables.
  std::function<void()> InitRateClassTable;
  // Display bands of the open slots from the display height.
  std::function<void()> TF_SetYheightForOneFile;
  // Redraws the screen on display.
  std::function<void()> TF_RefreshBtnClick;
  // Caption and state of the open-files button by the number of open slots.
  std::function<void(int)> UpdateOpenFilesBtnCaption;
  // The file details page from the open slots.
  std::function<void()> RefreshFileDetailsPage;
  // The classification warnings of the slot chosen in WarningsFileNumberGp.
  std::function<void()> TF_ShowWarningsFromOpenFileBtnClick;
  // Releases the work arrays of the other subsystems when the program closes.
  std::function<void()> ReleaseWorkArrays;
  // The data-file layer's CloseAllFileSlots, once it opens and closes files (until then no file
  // can be open and there is nothing to close).
  std::function<void()> CloseAllFileSlots;
};

inline tFrameHooks Hooks;

inline void CloseAllFileSlots() {
  if (Hooks.CloseAllFileSlots) Hooks.CloseAllFileSlots();
}

}  // namespace display
