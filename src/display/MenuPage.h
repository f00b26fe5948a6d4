#pragma once
// The menu page `pp`: shown over the display and hidden again without redrawing the display.

#include "platform/Platform.h"

namespace display {

// Shows the menu page, or hides it; Sender `pp` itself only ever hides it.
void TF_MenuBtnClick(platform::Object* Sender);
// The menu page hidden when it is shown (the display under it comes back).
void HideMenuPageIfShown();
void TF_MenuLblClick(platform::Object* Sender);
void TF_Close1Click(platform::Object* Sender);
// The way out of a batch flag left set by a job that ended abnormally; then the menu toggles.
void TF_BigLblClick(platform::Object* Sender);
void TF_ZoomMenuPopup(platform::Object* Sender);

// Where the menu's pages start on the screen (the main window's client area at its screen
// position): the welcome window and the developer window open there, over the pages and clear of
// the buttons above them.
platform::Point MenuPagesScreenCorner();

}  // namespace display
