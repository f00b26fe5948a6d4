#pragma once
// The minute screen: the display cut into columns of 3 pixels that each cover BinMinutes, every
// playing slot read forward once, column by column, and each column painted in the slot's band.

#include "files/FileSlot.h"
#include "files/RecTime.h"
#include "platform/Platform.h"

namespace display {

// The start of the screen painted last, also of one whose painting was stopped.
inline files::tRecTime MinuteScreenStart;

// Paints one minute screen from the slots' positions (ScreenEndTime.Mn is the minute to show).
// Sender is GoOnBtn when the screen continues the one before (raw-file bands that are not redrawn
// then keep their picture), FastForwardButton for the screens fast forward steps through (they
// continue too, and leave it running; any other screen ends it), else StartBtn.
void DrawMinuteScreen(platform::Object* Sender);
// The minute screens read the slot's file: it is open, and its band shows in columns what the file
// holds (not a raw file while those are not redrawn).
bool MinuteScreenReads(const files::TFileRec& f);
void PrepareMinuteScreen(platform::Object* Sender);
void SetMinuteScreenTimes();

}  // namespace display
