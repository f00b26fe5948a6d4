#pragma once
// What is drawn around the plot on the main window's canvas: the time ruler under it, the column
// of Y-scale numbers right of it, the rotated Y-axis titles left of it, and the legends and
// separators inside the file bands.

#include <cstdint>
#include <string>

namespace display {

// The value step between the numbers of the scale column; kept between bands and calls when no
// rule sets it.
inline int32_t YScaleLabelStep = 1;

// Scales from their edits, titles and frame; the painters call it when ScalesNeedRedraw is set.
void RedrawScales();
// The width of the column of Y-scale numbers right of the display: the widest number it writes
// with the scale edits at their design texts, in its font, and the inset before it.
int ScaleColumnWidth();
// Ruler, scale column and the unit labels' colours (nothing while a graph or a batch runs).
void RedrawDisplayFrame();
void DrawTimeRuler(int32_t LabelSpacing);
void DrawYAxisTitles();
// After a screen: the band legends (when "param text on display" is ticked) and the separators.
void DrawBandLegends();
void DrawBandSeparators();
// Text turned counter-clockwise by Angle degrees at (X, Y); the font takes Size, its angle is put
// back afterwards.
void TF_RotatedTextOut(int Angle, int X, int Y, int Size, const std::string& Text);

// Exposed for tests and the read-out: the value step of a band whose values span n.
int32_t LabelStepFor(int64_t n, int32_t previous);

}  // namespace display
