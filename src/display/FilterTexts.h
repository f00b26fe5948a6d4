#pragma once
// The two texts that say which click filters and which train, quality, species and minute filters
// are in force, and the two flags that say when the filter values can pass no click or no train.

#include "platform/Platform.h"

#include <string>

namespace display {

inline std::string ClickFilterText;
inline std::string TrainFilterText;
// The flags themselves are ClickFiltersBlockAll and TrainFiltersBlockAll (State.h).

// Rebuilds both texts and both flags from the filter edits, boxes and values, shows the texts
// (UpdateFilterLabels) and clears the trend window's "filters confirmed" flag. Also the click
// handler of the minute-filter boxes. Edit texts are described as typed, numbers or not.
void TF_SetFilterStrings(platform::Object* Sender);

// The texts into the status panel, the Export page and the Analysis page; the activity label
// moves to stay right of the click-filter label.
void UpdateFilterLabels();

}  // namespace display
