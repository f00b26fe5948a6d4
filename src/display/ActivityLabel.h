#pragma once
// The activity label stands in the status panel's second row between the click-filter label and
// the train-filter label. It reaches up to the train-filter label wherever the two stand, and a
// text wider than that shows shortened from its middle, so that the start of the text and the end
// of a file's name stay in sight whatever sets the caption.

#include "platform/Platform.h"

#include <string_view>

namespace display {

// Keeps CurrentActivityLbl so from now on, and ClickFiltersLbl fitted to each text it takes
// (FitClickFiltersLabel); the three labels must exist.
void FitActivityLabel(platform::Form& f);

// The width a label needs to show this text on one line, at its own font or at `font`.
int CaptionTextWidth(const platform::Label& label, std::string_view text);
int CaptionTextWidth(const platform::Font& font, std::string_view text);
// The width of the text itself at `font`, as the window's canvas measures it.
int TextWidthAt(const platform::Font& font, std::string_view text);

// The click-filter label takes its text's width, as far as the row leaves the activity label a
// quarter of the room before the train-filter label; a longer text wraps to the label's second
// line. The activity label then stands 50 pixels right of it.
void FitClickFiltersLabel();

}  // namespace display
