#pragma once
// The main window's key preview: every key release in the window reaches TF_FormKeyUp first.

#include "platform/Platform.h"

namespace display {

// Consumes every key release. Esc stops a running long job; with the menu page shown only F2
// acts (it hides the page).
void TF_FormKeyUp(platform::Object* Sender, int& Key, platform::ShiftState Shift);

}  // namespace display
