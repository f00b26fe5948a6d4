#pragma once
// The controls of the main window: its own frame and, per subsystem, the controls that the
// window's start-up and frame read, with their names, captions and design texts. The pages'
// other controls come with their subsystems (Registry.h).

#include "platform/Platform.h"

namespace display {

// Panels, button row, slider, status line, the menu page `pp` with its pages, timers, pop-up menu
// and open dialog, with the frame's own handlers bound.
void BuildFrame(platform::Form& f);

void AddFilesControls(platform::Form& f);
void AddDisplayControls(platform::Form& f);
void AddClassifierControls(platform::Form& f);
void AddSdCardControls(platform::Form& f);
void AddExportsControls(platform::Form& f);
void AddAnalysisControls(platform::Form& f);
// The settings files' buttons, the presets, the Results memo's buttons, the admin controls and the
// About page's links.
void AddSettingsAndToolControls(platform::Form& f);

// Names of the menu's pages, in their order.
inline constexpr const char* kPageNames[] = {"UploadSheet", "FilesAndDisplay", "FileDetails", "Display2",
                                             "Trains",      "Settings",        "dev",         "About",
                                             "ExportPage",  "Results",         "Analysis"};

}  // namespace display
