#pragma once
// The first row of the status panel: the screen's start time, the pointer's time, the count of the
// clicks shown and the screen's end time. Long jobs and error paths write longer texts there too (a
// batch's estimated end, a file that cannot be opened, the file being classified), whatever code
// sets the caption:
// - the start time and the pointer's time keep the width the layout gives them, and a wider text
//   takes the room up to the next label shown right of it; a text wider still shows shortened from
//   its middle, whole in the label's hint;
// - the count stands left of the end time, as wide as its text (PlaceClickCount).

#include "platform/Platform.h"

namespace display {

// Keeps the row's labels so from now on; they must exist.
void FitStatusRow(platform::Form& f);

// The width the layout gave a label of the row, which a long text may have widened since.
int StatusLabelWidth(const platform::Label& label);

// The count stands left of the screen's end time, as wide as its text, but never over the
// pointer's time on its left. A text too long for that room (many files, a busy week) steps its
// font down from the status line's size, as far as the face stays legible; the hint holds the
// whole text.
void PlaceClickCount();

}  // namespace display
