#pragma once
// What a minute screen draws over each column of a slot: the logger's tilt as a glyph, the mean
// temperature, the click count of raw files, the detection threshold, the battery levels and the
// marks of annotated, noisy and sonar minutes.

#include "files/CheckedArray.h"

#include <cstdint>

namespace display {

// Heights above the band's bottom line of the last point of the count line and of the threshold
// line of each slot; both lines start from the bottom line on every screen.
inline files::CheckedArray<int32_t, 1, 6> PrevCountHeight{};
inline files::CheckedArray<int32_t, 1, 6> PrevThresholdHeight{};

// The overlays of slot FN's current column (MinuteColumn).
void DrawColumnOverlays(int FN);
// The tilt glyph: a stroke from (X + 5, Yangles) that points up at 0 degrees, right at 90 and down
// at 180; 255 (no value) counts as 0. Red for a column without logging minutes.
void DrawMarkerGlyph(int32_t Angle, int32_t X, int FN, bool Logged);
void DrawColumnCountLine(int FN, int32_t ColumnIndex, int64_t Count);
void DrawColumnBatteryLines(int FN);

// The end of the tilt stroke relative to its base point; Drawn is false for angles without a stroke.
struct tGlyphStroke {
  int32_t Dx = 0;
  int32_t Dy = 0;
  bool Drawn = false;
};
tGlyphStroke GlyphStroke(int32_t Angle);

}  // namespace display
