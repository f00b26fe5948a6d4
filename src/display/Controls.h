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

// Names of the menu's pages, in their order.
inline constexpr const char* kPageNames[] = {"UploadSheet", "FilesAndDisplay", "FileDetails", "Display2",
                                             "Trains",      "Settings",        "dev",         "About",
                                             "ExportPage",  "Results",         "Analysis"};

// The 21 time-unit labels, in TDisplayTimeUnit order.
struct tUnitLabel {
  const char* Name;
  const char* Caption;
};
inline constexpr tUnitLabel kUnitLabels[21] = {
    {"Lbl10us", "10us"},   {"Lbl20us", "20us"}, {"Lbl100us", "100us"}, {"Lbl500us", "500us"}, {"Lbl1Ms", "1ms"},
    {"Lbl2Ms", "2ms"},     {"Lbl5Ms", "5ms"},   {"Lbl10Ms", "10ms"},   {"Lbl20Ms", "20ms"},   {"Lbl50Ms", "50ms"},
    {"Lbl100Ms", "100ms"}, {"Lbl1min", "1min"}, {"Lbl5min", "5min"},   {"Lbl30min", "30min"}, {"Lbl1h", "1hr"},
    {"Lbltide", "tide"},   {"Lbl6h", "6hr"},    {"Lbl12h", "12hr"},    {"Lblday", "day"},     {"Lblweek", "wk"},
    {"Lbl10days", "10d"},
};

}  // namespace display
