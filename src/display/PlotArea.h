#pragma once
// Clearing the plot before a screen is painted, and the listing of the record errors met while
// reading it.

#include "platform/Platform.h"

namespace display {

// How far right of DisplayRight the graphs drawn on the display reach, over the scale column; a
// clear of the display reaches at least this far, and over the whole scale column when it is wider.
inline constexpr int kScaleColumnReach = 55;

// The plot rectangle in Colour (white when "white screen" is ticked). Each clear is one change of
// the display (files::DisplayChanges), counted before it pumps messages to show the cleared area.
void ClearPlotArea(platform::Color Colour);
// The plot with its whole scale column and ruler strip; the frame is then drawn again by the next painter.
void ClearDisplayArea(platform::Color Colour);
// The read-error counters of the open Vorn slots into ErrorsMemo.
void ListReadErrors();

}  // namespace display
