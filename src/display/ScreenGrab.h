#pragma once
// A picture of the display on the clipboard (Shift+G).

#include "platform/Platform.h"

namespace display {

// At click units the screen is redrawn white first, with black lines when the user wants them,
// and drawn again as it was afterwards.
void GrabDisplayToClipboard(const platform::Rect& R);
// Leaves out the ruler's centre mark and grabs the display rectangle.
void StartScreenGrab();

}  // namespace display
