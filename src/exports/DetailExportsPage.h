#pragma once
// The controls of the train, click and wave detail exports, the sonar listing and the fish-tag
// search, and the pop-up items of the screen listings.

#include "platform/Platform.h"

namespace exports {

void AddDetailExportControls(platform::Form& f);

// The fish-tag protocol that ReportMemo2 starts with: one block of 12 lines.
extern const char* const kDesignedTagProtocol[12];

}  // namespace exports
