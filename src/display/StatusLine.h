#pragma once
// The status line written after every screen (the clicks each file showed, time errors, the end of
// the data), the warnings that the filters let nothing through, and the name of a file as the
// exports write it.

#include "platform/Platform.h"

#include <string>

namespace display {

// ClickCountLbl, DataPosnLbl and, without a seek file, the hint line. The counts take the room
// left of the screen's end time up to the pointer's text (or the screen's start time while that
// is empty); what does not fit there at the smallest legible size ends in "..." after the last
// whole count, and the hint holds the whole text.
void ShowScreenStatus();
// DataPosnLbl as wide as its text, and ClickCountLbl placed again in its room: after the layout
// moved the labels, or the pointer label took a new text.
void FitClickCount();
// Calls FitClickCount whenever DataPosnLbl's text changes from now on, and places any other text
// that ClickCountLbl takes as the counts are placed; the status panel's labels must exist.
void WatchPointerLabel(platform::Form& f);
// Timed notices when the train filters or the click filters can pass nothing.
void WarnFiltersExcludeAll();
// Slot FN's name by the Export page's naming boxes: clipped, the site code, the whole path, or the
// file name.
std::string FileDisplayName(int FN);

}  // namespace display
