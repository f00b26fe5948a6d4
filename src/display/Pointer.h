#pragma once
// What the pointer does on the display: a drag with the left button zooms to the dragged span, the
// right button opens the display's pop-up menu at the pointer, and the wheel moves half a screen;
// and the two commands that zoom to the closest pair of train clicks and read the minute in the
// middle of the screen.

#include "display/State.h"
#include "platform/Platform.h"

#include <cstdint>

namespace display {

// The right-click menu does not open above this y of the window as designed (start-up scales it).
inline constexpr int kZoomMenuTopDesign = 82;

void TF_FormMouseDown(platform::Object* Sender, platform::MouseButton Button, platform::ShiftState Shift, int X, int Y);
void TF_FormMouseUp(platform::Object* Sender, platform::MouseButton Button, platform::ShiftState Shift, int X, int Y);
// The window's OnMouseWheel: a turn towards the user is a step down (half a screen on), away from
// the user a step up (half a screen back).
void TF_FormMouseWheel(platform::Object* Sender, platform::ShiftState Shift, int WheelDelta, platform::Point MousePos,
                       bool& Handled);
void TF_FormMouseWheelDown();
void TF_FormMouseWheelUp();
void TF_ScrollTimerTimer(platform::Object* Sender);

// Ctrl+X: a screen fine enough to separate the closest pair of successive clicks of one train on
// the screen, with the clicks-per-second scale raised to hold their rate.
void TF_ExpandDisplay(platform::Object* Sender);
// The minute in the middle of the display into ScreenTimeMinNumberEdit.
void TF_ShowMidScreenMinNClick(platform::Object* Sender);

// The unit that a drag over Minutes and Ticks zooms to from unit `From` on a display `Width` pixels
// wide: at minute units coarser than 1 min, over more than a tenth of the width in minutes, the
// minute unit whose columns hold the span; else the click unit whose pixels do.
TDisplayTimeUnit DragZoomUnit(TDisplayTimeUnit From, int32_t Width, int32_t Minutes, int32_t Ticks);
// The unit Ctrl+X shows a pair of clicks Gap ticks apart in (Gap 1 .. 40,000).
TDisplayTimeUnit ExpandUnitForGap(int32_t Gap);

}  // namespace display
