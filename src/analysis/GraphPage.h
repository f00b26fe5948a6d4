#pragma once
// Graphs of the displayed data: "graph" (and F7) replaces the time display with one graph per
// open slot, drawn in the slot's band, of the type chosen in its graph-type box.

#include "files/RecTime.h"
#include "platform/Platform.h"

#include <cstdint>

namespace analysis {

// The graph-type boxes' items and defaults, the graph options, the button and F7, and the pointer
// read-out over a graph (before the window is made).
void RegisterGraphs();

void TF_GraphCurrentWindowBtnClick(platform::Object* Sender);
// The distribution or IPI-trend graph of slot FN over the screen; true when drawn.
bool TF_GraphDisplayedData(int FN, const files::tRecTime& StartTime, const files::tRecTime& EndTime);
// The diel graph of slot FN over the whole days StartMin..EndMin; true when drawn.
bool TF_GraphDielValues(int FN, int32_t StartMin, int32_t EndMin);
// Font and pen white on a black screen, black on a white one; brush the screen's colour.
void SetGraphColours();

// The graph type slot FN's box holds.
int GraphTypeOfSlot(int FN);

}  // namespace analysis
