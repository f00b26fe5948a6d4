#pragma once
// The switch-angle diagram of the logger set-up page: a disc seen from the side, the logger's lid
// at the centre and its transducer end on the rim, with the tilts at which the logger logs (ON,
// blue) and those at which it sleeps (OFF, red). The top of the disc is a tilt of 0 degrees.

#include <cstdint>

#include "platform/Canvas.h"

namespace sdcard {

// The rim point of a tilt of m degrees on the right half of the disc (the left one mirrors it).
platform::Point AngleRimPoint(int32_t degrees);

// Paints the diagram of ON between fromDeg and toDeg degrees (nothing ON when fromDeg is above
// toDeg) into the top left corner of the canvas, about 90 by 90 pixels.
void PaintAngleSwitchDiagram(platform::Canvas& canvas, int32_t fromDeg, int32_t toDeg);

}  // namespace sdcard
