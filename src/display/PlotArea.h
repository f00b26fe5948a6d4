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
// The plot with its whole scale column and ruler strip; the frame is then drawn again by the next painter,
// and the next minute screen clears its plot first.
void ClearDisplayArea(platform::Color Colour);
// What ClearDisplayArea fills: from DisplayAreaLeft, which lies under the control panel where that
// panel ends above the status panel.
platform::Rect WholeDisplayArea();
// Set by ClearDisplayArea until the next frame drawn gives the window back what no screen paints.
inline bool DisplayAreaCleared = false;
// After a whole-area clear, the window's own colour where the clear reached past the titles, the
// plot, the scale column and the ruler; the frame redraw calls it.
void GiveBackUnpaintedMargins();
// The read-error counters of the open Vorn slots into ErrorsMemo.
void ListReadErrors();

}  // namespace display
