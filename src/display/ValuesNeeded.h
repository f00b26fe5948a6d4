#pragma once
// Which costly click values (kHz of the neighbouring cycles, bandwidth, NBHF index) the VN record
// reader of each slot decodes: only those its band, its graph or a filter in force needs.

namespace display {

// Each open slot without a click listing pending, by its band type and the filters in force.
void SetValsNeededForDisplayTypes();
// Slot FN for a graph type (the item index of the slot's graph box).
void SetValsNeededForGraphType(int FN, int GraphType);
// Every value again, for slot FN or every open slot.
void SetFileValsNeeded(int FN);
void SetAllFilesValsNeeded();

}  // namespace display
