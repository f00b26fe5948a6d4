#pragma once
// Clearing the plot before a screen is painted, and the listing of the record errors met while
// reading it.

#include "platform/Platform.h"

namespace display {

// The plot rectangle in Colour (white when "white screen" is ticked).
void ClearPlotArea(platform::Color Colour);
// The plot with its scale column and ruler strip; the frame is then drawn again by the next painter.
void ClearDisplayArea(platform::Color Colour);
// The read-error counters of the open Vorn slots into ErrorsMemo.
void ListReadErrors();

}  // namespace display
