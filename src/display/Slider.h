#pragma once
// The slider above the display: the track BackBar and the bar FrontBar that shows where the screen
// lies in the display range, and dragging it.

#include "platform/Platform.h"

namespace display {

// Places FrontBar over the part of the range the screen on display covers.
void PositionFrontBar();

void TF_FrontBarMouseDown(platform::Object* Sender, platform::MouseButton Button, platform::ShiftState Shift, int X,
                          int Y);
void TF_FrontBarMouseMove(platform::Object* Sender, platform::ShiftState Shift, int X, int Y);
// While dragging, the pointer beside the bar moves it (from the window's pointer handler).
void DragFrontBarTo(int X);
void TF_FrontBarMouseUp(platform::Object* Sender, platform::MouseButton Button, platform::ShiftState Shift, int X,
                        int Y);
// A release on the track beside the bar: one screen back (left of the bar) or on from there.
void TF_BackBarMouseUp(platform::Object* Sender, platform::MouseButton Button, platform::ShiftState Shift, int X,
                       int Y);

}  // namespace display
