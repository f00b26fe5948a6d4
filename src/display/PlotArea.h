#pragma once
// Clearing the plot before a screen is painted, and the listing of the record errors met while
// reading it.

#include "platform/Platform.h"

namespace display {

// How far right of DisplayRight a clear of the display, and the graphs drawn on it, reach: over
// the scale column.
inline constexpr int kScaleColumnReach = 55;

// The plot rectangle in Colour (white when "white screen" is ticked).
void ClearPlotArea(platform::Color Colour);
// The plot with its scale column and ruler strip; the frame is then drawn again by the next painter.
void ClearDisplayArea(platform::Color Colour);
// The read-error counters of the open Vorn slots into ErrorsMemo.
void ListReadErrors();

}  // namespace display
