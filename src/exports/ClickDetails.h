#pragma once
// The click details export: one row per click of the sampled minutes of chosen data files, with
// the interval to the previous click of its train, into one text file named after the first file.

#include <cstdint>
#include <string>
#include <vector>

#include "exports/ExportOutput.h"
#include "platform/Platform.h"

namespace exports {

void TF_ExportClickDetailsBtnClick(platform::Object* Sender);
// Writes the rows of every listed file and says in the Results how the run ended: Done, Failed
// when the output failed, Stopped (with the files partly and not exported) at the user's stop.
tFilesRun ExportClickDetails(const std::vector<std::string>& files);
// The rows of one file: Done, Stopped when the user stopped its walk before its end, Failed when a
// write failed. Slot 1 holds the file afterwards when it opened.
tExportResult ExportFileClicks(const std::string& path);
// Opens the path into slot 1 (read-only) after closing all slots; true when it opened.
bool OpenClickDetailsFile(const std::string& path);

// The interval (microseconds) and Log(PRF)*10 cells of a click `ticks` 5-us ticks after its
// train's previous click (0: none), half of it after a gap.
struct tClickInterval {
  int64_t ICI = 0;
  int64_t LogPRF = 0;
};
tClickInterval ClickInterval(int64_t ticks, bool precedingGap);

}  // namespace exports
