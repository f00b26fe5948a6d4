#pragma once
// The file-repair tools on the main window's pages: "Verify File 1" with its repair box and record
// count on the "Filters +files" page, under "File repair:", and "Redact open VN1s" beside the
// Results memo that holds the periods.

#include "platform/Platform.h"

namespace display {

// Lays out the tools around the existing "Verify File 1" button; the bottom of the group.
int AddFileRepairControls(platform::Form& f);

}  // namespace display
