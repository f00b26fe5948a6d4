#pragma once
// The screen's start time, first in the status panel's first row, where a batch also writes its
// estimated end and when the next file will end. The label keeps the width the layout gives it; a
// wider text takes the room up to the next label shown right of it, and a text wider still shows
// shortened from its middle, whole in the label's hint.

#include "platform/Platform.h"

namespace display {

// Keeps ScreenStartTimeLbl so from now on, whatever sets its text; the row's labels must exist.
void FitStartTimeLabel(platform::Form& f);

// The width the layout gave ScreenStartTimeLbl, which a long text may have widened since.
int StartTimeLabelWidth();

}  // namespace display
