#pragma once
// The data-file layer's controls on the main window's pages: the slot table and file actions of
// the "Files" page, the warnings and metadata listing of the "Filters +files" page, the species
// code list of the "Results" page and the display pop-up's file choice, with their handlers.

#include "platform/Platform.h"

namespace display {

void AddFileDetailsControls(platform::Form& f);

}  // namespace display
