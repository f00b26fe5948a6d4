#pragma once
// The run of button A of the "Third party export" window: the VN3 feature export over the VN3
// files the user picks, to a file per input file, one file for all, or the clipboard. The run
// checks that nothing else runs and that its settings are usable, builds the table's header,
// exports each picked file through slot 1 and reports the outcome in the window's memo and in a
// message. However it ends, the window is back at idle.

#include "platform/Platform.h"

namespace exports {

void ExportVN3FeaturesBtnClick(platform::Object* Sender);
// The file loop of a run whose destination and header are set.
void ExportVN3FeatureFiles();

// Installs the run as button A's.
void RegisterFeatureExportRun();

}  // namespace exports
