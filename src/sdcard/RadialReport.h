#pragma once
// The hydrophone's radial calibration report from the file in slot 1 over the screen on display:
// the span is read with every filter off, the report goes to the Results memo and to
// "YEB <logger> Calibration Report.txt" beside the data file. The admin controls that run it sit
// on the Read SD page.

#include "platform/Platform.h"

namespace sdcard {

// Builds the report. Slot 1 and the other open slots stay open, at the end of the screen; the
// "ignore all filters" box stays ticked. A stop while the span is read gives no report.
void CreateRadialReport();
void TF_CreateHydrophoneReportBtnClick(platform::Object* Sender);

// "View Radial Report", "Deg C" and its edit, hidden until admin mode shows them; each is made
// unless the window already holds it.
void AddRadialReportControls(platform::Form& f);

}  // namespace sdcard
