#pragma once
// What each slot's band plots (files::TYaxisType), chosen in the slot's display-option box.

#include "files/SlotTypes.h"
#include "platform/Platform.h"

namespace display {

// The box's items, in box order, with the type each selects and the hint it gives the box
// (after " File" and the slot number).
struct tBandTypeItem {
  const char* Caption;
  files::TYaxisType Type;
  const char* Hint;
};
extern const tBandTypeItem kBandTypeItems[14];

// Slot FN takes the type of its box's item (also when the slot is not open); no item, no change.
void TF_SetFileYaxisTypeToItsComboValue(int FN);
void TF_FileDisplayOptionsComboChange(platform::Object* Sender);
// Every other box and slot takes File 1's type; a click screen is redrawn at once.
void TF_SetAllToMatchFile1LblClick(platform::Object* Sender);
// The graph-type boxes 2..6 take the item of box 1.
void TF_SetAllGraphTypesBtnClick(platform::Object* Sender);

}  // namespace display
