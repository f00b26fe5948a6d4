#pragma once
// The data-file layer's controls on the main window's pages: the slot table and file actions of
// the "Files" page, the warnings and metadata listing of the "Filters +files" page, the species
// code list of the "Results" page and the display pop-up's file choice, with their handlers.

#include "platform/Platform.h"

#include <string>

namespace display {

void AddFileDetailsControls(platform::Form& f);

// Each slot's number label ("1" .. "6"), by slot number.
inline constexpr const char* kSlotNumberLabels[7] = {"",         "Label110", "Label109", "Label108",
                                                     "YEBN4Lbl", "Label265", "Label267"};
// The label ("f1" .. "f6") that marks the file chosen for action.
inline std::string ActionLabelName(int FN) { return FN == 6 ? "F6lbl" : "F" + std::to_string(FN) + "Lbl"; }

}  // namespace display
