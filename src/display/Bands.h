#pragma once
// The display's height divided into one band per open slot, and which band lies under a point.

#include "files/RecTime.h"
#include "platform/Platform.h"

#include <cstdint>

namespace display {

// The position of the last right click (the pointer menus act on the slot and the time there).
inline int32_t RightClickX = 0;
inline int32_t RightClickY = 0;
// The slot whose band is under the pointer (0 for none) and the time there.
inline int32_t PointerSlot = 0;
inline files::tRecTime PointerTime;

// BandHeight and the band of every open slot, the lowest-numbered open slot next to the ruler.
void TF_SetYheightForOneFile(platform::Object* Sender = nullptr);
// The six Y scales follow a changed band height.
void RescaleYScales();

// The pointer lies between the display's top and bottom edges.
bool PointerInDisplay();
// The first open slot whose band holds (X, Y) strictly inside, 0 for none.
int32_t FileAtPoint(int32_t X, int32_t Y);
// The first open slot whose band holds RightClickY, 0 for none.
int32_t GetFNofRightClickMousePosn();

}  // namespace display
