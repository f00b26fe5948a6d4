#pragma once
// The display range: the minutes that "show from start", the slider and the operations on a
// selected time cover (files::RangeStartMin .. RangeEndMin), the union of the open files unless a
// selection replaces it.

#include "files/RecTime.h"

namespace display {

// The display's stored time: Shift+F1 shows the screen that ends there.
inline files::tRecTime StoredScreenTime;

// The range becomes the union of the open files' logged minutes; each open slot processes its
// whole file again.
void TF_SetFullRange();
// Ends a selection and takes the full range.
void TF_ClearSelection();

}  // namespace display
