#pragma once
// The titles turned to read upwards in the strip left of the display, one beside each band: the
// display's axis titles and the graphs' titles.

#include "platform/Canvas.h"

#include <string>

namespace display {

inline constexpr int kTitleStrip = 36;  // the strip's width, left of the display
inline constexpr int kTitleInset = 24;  // a title's one line stands this far left of the display

// Writes `title`, followed by `tail` where there is room, reading upwards from y in `strip` (its
// right edge the display's left, its top the band's), clipped to the strip. It reads whole at a
// legible size where it can: on one line at the canvas's font size or stepped down as far as the
// face stays legible; else with the tail on a second line; else without the tail, on one line or
// split at a blank over two. Beyond that the title alone is cut at the strip's top. The canvas's
// font is put back afterwards.
void DrawBandTitle(platform::Canvas& canvas, const platform::Rect& strip, int y, const std::string& title,
                   const std::string& tail = "");

}  // namespace display
