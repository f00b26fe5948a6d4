#pragma once
// The "Read SD" page: the controls both card conversions read (the site texts that go into the
// headers of the files they write, "open file after download", the upload log) and the
// registration of the page's builders with the main window. A control that another part of the
// window has made already is left as it is.

#include "platform/Platform.h"

#include <string>

namespace sdcard {

// The folder of the card file last chosen, kept for the program run (both generations).
inline std::string SDCardFolder;

void AddReadSdPageControls(platform::Form& f);

// Adds the page's builders to the main window's registry; call before the window is made.
void RegisterReadSdPage();

// A line of the upload log (UploadMemo).
void AddUploadLine(const std::string& line);

}  // namespace sdcard
