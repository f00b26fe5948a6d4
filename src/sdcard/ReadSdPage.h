#pragma once
// The "Read SD" page of the main window, shared by both card conversions: the folder of the card
// last chosen, the upload log, the site texts that go into every converted file's header, and the
// registration of the page's controls with the main window.

#include <string>

#include "platform/Platform.h"

namespace sdcard {

// The folder of the card file last chosen, kept for the program run ("/" at start).
inline std::string SDCardFolder;

// A line of the upload log (UploadMemo); nothing before the main window exists.
void AddUploadLine(const std::string& line);

// The page's shared controls: the upload log, the site edits, "open file after download" and the
// minutes label; each is made unless the window already holds it.
void AddReadSdControls(platform::Form& f);

// Adds the builders of the page's controls to the main window's registry and fills its start-up
// row; the program calls it once before it creates the main window.
void RegisterReadSdPage();

}  // namespace sdcard
