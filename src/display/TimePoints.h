#pragma once
// A saved time point: the time under the pointer written into the header of every open file
// (GoToMin and GoToFiveMusec), and the display taken back to it.

#include "platform/Platform.h"

namespace display {

// "Save time point to file": the time at the last right click into each open file opened for
// writing; a file that could not take it, a read-only open among them, is named with the reason.
void TF_SaveGoToTime(platform::Object* Sender);
// "Go to saved time point": the screen centred on the time point of the file under the last right
// click.
void TF_GoToStoredTimeBtnClick(platform::Object* Sender);

}  // namespace display
