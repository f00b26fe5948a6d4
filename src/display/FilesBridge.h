#pragma once
// The main window's side of the data-file layer's call-backs (files/DisplayCallbacks.h): the
// slots' labels and the routines the openers and closers call back.

namespace display {

// Installs both, for as long as the main window exists; the main window's destructor removes them.
void InstallFileLayerCallbacks();
void RemoveFileLayerCallbacks();

}  // namespace display
