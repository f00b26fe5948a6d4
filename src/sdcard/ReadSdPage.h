#pragma once
// The "Read SD" page of the main window, shared by both card conversions: the folder of the card
// last chosen, the upload log, the site texts that go into every converted file's header, the pace
// of the labels a conversion updates, and the registration of the page's controls with the main
// window.

#include <climits>
#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "sdcard/VornCardHeader.h"

namespace sdcard {

// The folder of the card file last chosen, kept for the program run ("/" at start).
inline std::string SDCardFolder;

// A line of the upload log (UploadMemo); nothing before the main window exists.
void AddUploadLine(const std::string& line);

// A conversion that could not write or read a file: the upload log names the file and the
// system's reason and says that the conversion is incomplete, and a message tells the user.
void ReportIncompleteConversion(const std::string& path, const std::string& reason);

// The site texts of the page as typed.
tSiteFields ReadSiteFields(const platform::Form& f);

// Window labels cost more than the conversion steps they report: a conversion updates them at
// most once per interval.
class tThrottle {
 public:
  explicit tThrottle(int64_t intervalMs) : interval_(intervalMs) {}
  // True the first time, then once the interval has passed since it last was.
  bool Due();

 private:
  int64_t interval_;
  int64_t next_ = INT64_MIN;
};

// The page's shared controls: the upload log, the site edits, "open file after download" and the
// minutes label; each is made unless the window already holds it.
void AddReadSdControls(platform::Form& f);

// Adds the builders of the page's controls to the main window's registry and fills its start-up
// row; the program calls it once before it creates the main window.
void RegisterReadSdPage();

}  // namespace sdcard
