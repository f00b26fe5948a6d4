#pragma once
// The pointer read-out: the time, value and tilt under the pointer in a small overlay panel (MIF)
// inside the main window that follows the pointer, the menu opened from the window's top edge,
// and the minute-number translator.

#include "files/CheckedArray.h"
#include "platform/Platform.h"

#include <cstdint>

namespace display {

inline constexpr int kMifHideMs = 4000;  // the read-out disappears this long after it last showed

// Written by the click painter for the first eleven whole-minute lines of a screen: their x, and
// File 1's tilt and detection threshold in the minute that begins there (-2 for none).
inline files::CheckedArray<int32_t, 0, 10> ScreenMinuteX{};
using tScreenMinuteArray = files::CheckedArray<int32_t, 0, 10>;
inline tScreenMinuteArray NoScreenMinutes() {
  tScreenMinuteArray a;
  a.fill(-2);
  return a;
}
inline tScreenMinuteArray ScreenMinuteTilt = NoScreenMinutes();
inline tScreenMinuteArray ScreenMinuteThreshold = NoScreenMinutes();

// The menu page was opened by the pointer at the window's top edge; cleared once it moves lower.
inline bool MenuOpenedByPointer = false;

// The overlay panel with its three labels and its timer, hidden; made with the window's frame.
void BuildPointerOverlay(platform::Form& f);
// The overlay's creation: label backgrounds, and its size on a window scaled down at start-up.
void TMIF_FormCreate();
void TMIF_FormOnShowTimerTimer(platform::Object* Sender);

// The main window's OnMouseMove.
void TF_FormMouseMove(platform::Object* Sender, platform::ShiftState Shift, int X, int Y);
void TF_ShowTimeLblClick(platform::Object* Sender);

}  // namespace display
