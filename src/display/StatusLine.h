#pragma once
// The status line written after every screen (the clicks each file showed, time errors, the end of
// the data), the warnings that the filters let nothing through, and the name of a file as the
// exports write it.

#include <string>

namespace display {

// ClickCountLbl, DataPosnLbl and, without a seek file, the hint line.
void ShowScreenStatus();
// Timed notices when the train filters or the click filters can pass nothing.
void WarnFiltersExcludeAll();
// Slot FN's name by the Export page's naming boxes: clipped, the site code, the whole path, or the
// file name.
std::string FileDisplayName(int FN);

}  // namespace display
