#pragma once
// The time selection: the display range set by hand, from the pointer (pop-up items), from the
// typed date and time (two labels of the Navigation page) or from the selection stored in a file
// (the duration labels of the Files page). Each slot's process span follows the range. Nothing is
// redrawn; the next "show from start" covers the new range. A command that would end the selection
// before its start is refused with a message and leaves it as it was, save the typed start, which
// moves an end before it five years on.

#include "platform/Platform.h"

namespace display {

// The selection starts, or ends, at the time of the last right click.
void TF_SetSelecStart(platform::Object* Sender);
void TF_SetSelecEnd(platform::Object* Sender);
// The selection starts at the typed time (ending five years later when no end after it is set),
// or ends there; both show the selection in a message. A time that cannot be read leaves the
// selection as it was.
void TF_SetStartAsSelecStartLblClick(platform::Object* Sender);
void TF_SetStartAsSelecEndLblClick(platform::Object* Sender);
// Duration1Lbl .. Duration6Lbl: the selection stored in that slot's file.
void TF_Duration1LblClick(platform::Object* Sender);
void TF_ClearSelectionLblClick(platform::Object* Sender);

}  // namespace display
