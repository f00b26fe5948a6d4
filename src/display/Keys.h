#pragma once
// The main window's key preview: every key release in the window reaches TF_FormKeyUp first.

#include "platform/Platform.h"

namespace display {

// Consumes every key release. Esc stops a running long job; with the menu page shown only F2
// acts (it hides the page), and while a minute screen is painted no key acts. Otherwise the key
// runs its row of the key table (KeyCommands.h) with the pointer's position at the release.
void TF_FormKeyUp(platform::Object* Sender, int& Key, platform::ShiftState Shift);

}  // namespace display
