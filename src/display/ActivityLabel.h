#pragma once
// The activity label stands in the status panel's second row between the click-filter label and
// the train-filter label. It reaches up to the train-filter label wherever the two stand, and a
// text wider than that shows shortened from its middle, so that the start of the text and the end
// of a file's name stay in sight whatever sets the caption.

#include "platform/Platform.h"

namespace display {

// Keeps CurrentActivityLbl so from now on; both labels must exist.
void FitActivityLabel(platform::Form& f);

}  // namespace display
