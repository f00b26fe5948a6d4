#pragma once
// The six Y scales (pixels per unit of value: BandHeight over the whole number in each Y-scale
// edit), their edits' handlers and the keyboard steps of the scale under the pointer.

#include "files/SlotTypes.h"
#include "platform/Platform.h"

#include <cstdint>
#include <string_view>

namespace display {

inline double CountScale = 1;  // every band type at minute units (clicks per column)
inline double NcycScale = 1;   // cycles, NBHF index, WUTS risk, cluster size, species-class heights
inline double PRFScale = 1;    // clicks per second
inline double ICIScale = 1;    // inter-click interval, ms
inline double SPLScale = 1;    // amplitude, bandwidth, quality-class heights
inline double KHZScale = 1;    // kHz

// The largest number the keyboard doubles an edit (or the raw-file count divisor) to.
inline constexpr int32_t kMaxYScaleValue = 99'999'999;

// The whole number of a Y-scale edit as its scale reads it: the edit's fallback for a text that is
// not a whole number, and never below 1.
int32_t YScaleMax(const platform::Edit& edit);
// The number that scales a band of type T at click units while its edit holds its design text; 0
// for battery bands, which have no scale.
int32_t DesignYScaleMax(files::TYaxisType T);
// The number of the design text of the Y-scale edit of that name.
int32_t DesignYScaleMax(std::string_view EditName);

void TF_CountYscaleMaxEditChange(platform::Object* Sender);
void TF_NcycYscaleMaxEditChange(platform::Object* Sender);
void TF_PRFYscaleMaxEditChange(platform::Object* Sender);
void TF_ICIYscaleMaxEditChange(platform::Object* Sender);
void TF_SPLYscaleMaxEditChange(platform::Object* Sender);
void TF_KHZYscaleMaxEditChange(platform::Object* Sender);
// A click into the amplitude edit doubles it.
void TF_SPLYscaleMaxEditClick(platform::Object* Sender);
// All six, from their edits.
void RecomputeYScales();

// F5 and F6: the maximum of the scale that the band under the pointer uses, halved (the traces
// grow) or doubled (they shrink).
void HalveYScaleMax();
void DoubleYScaleMax();

}  // namespace display
