#pragma once
// Sites from data files: LK3 or VN3 files grouped into sites by the site code in their headers or
// by the start of their names, and the day values of a site read from its files through file
// slot 1, with the main window's filters in force.

#include <cstdint>
#include <string>
#include <vector>

#include "trends/TrendServices.h"
#include "trends/TrendState.h"

namespace trends {

// How files make sites: by the site code in the header, or by the first NameChars characters of
// the file name (0: every file in one site, named after the first file).
struct tSiteDefinition {
  bool ByFileName = false;
  int NameChars = 7;
};

struct tGrouping {
  int32_t FilesAdded = 0;
  int32_t NewSites = 0;
  int32_t BadFiles = 0;  // files that did not open (WRPD0003 each)
};

// Adds the files to sites, in order, and sets the data extent (FirstDataMinute .. LastDataMinute,
// FirstDataDay, LastDataDay, DataDaySpan) from the logged spans of the files that open. Each file
// is opened read-only in slot 1 and closed again.
tGrouping GroupFilesIntoSites(tTrendState& s, const tTrendServices& sv, const std::vector<std::string>& paths,
                              const tSiteDefinition& definition);

// The day values of site k from its files, in FileList order. Files outside the day array or that
// do not open are listed in RejectedFileStr. A day is stored when the file holds its end (the
// next day starts in the file), the day is not excluded and at least one of its minutes passed the
// minute filters; a day that another file of the site has given already keeps that value
// (WRVD0002). False only when stopped (PyraStop).
bool ReadTrendSiteFiles(tTrendState& s, const tTrendServices& sv, int32_t k);

// The day value of a metric that one click adds: TP, the duration of a train in milliseconds,
// (clicks in the train including gaps - 1) x 1000 / its clicks per second, rounded.
int64_t TrainMilliseconds(int32_t ninIncGaps, int32_t clicksPerSecond);

}  // namespace trends
