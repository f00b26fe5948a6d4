#pragma once
// The six Y scales (pixels per unit of value: BandHeight over the whole number in each Y-scale
// edit), their edits' handlers and the keyboard steps of the scale under the pointer.

#include "platform/Platform.h"

namespace display {

inline double CountScale = 1;  // every band type at minute units (clicks per column)
inline double NcycScale = 1;   // cycles, NBHF index, WUTS risk, cluster size, species-class heights
inline double PRFScale = 1;    // clicks per second
inline double ICIScale = 1;    // inter-click interval, ms
inline double SPLScale = 1;    // amplitude, bandwidth, quality-class heights
inline double KHZScale = 1;    // kHz

}  // namespace display
