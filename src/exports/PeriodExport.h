#pragma once
// The period data export: one open slot walked from the start to the end of its export span with
// ReadNextRecord, counted per period (1 or 15 seconds, minutes, 10 minutes, clock hours, quarter
// tides, days, all) and written as rows to the run's text file or the Results memo. Train ICI
// inflections and minute modal ICIs are handed to their own listings.

#include <cstdint>
#include <string>
#include <vector>

namespace exports {

enum class tExportResult {
  Done,      // rows written (or handed to the group's own listing)
  Refused,   // the file kind does not suit the data group
  NoOutput,  // the output file could not be made
  Stopped,   // the user stopped the walk; what was written stays
  Failed,    // a write into the output failed, or the group's own listing failed
};

// Exports slot FN (1..6) with the Export page's settings. `position` is the number in the
// progress caption; `placeholder` names the output until a file is made.
tExportResult ExportDataFromSlot(int FN, int position, const std::string& placeholder);

// " NB", " Dol", " Sonar", a blank and the first ticked encounter species, or " mixed ", by the
// species boxes.
std::string SpeciesSuffix();
// "csv" with the "csv files" box ticked, else "txt".
std::string ExportExtension();

// The label columns of the column header ("File" or "SiteCode", "yebN", "ChunkEnd", "Minute" or
// "JulianDay"), and of a row of slot FN at `minute`, by the naming and date boxes.
std::vector<std::string> ExportLabelColumns();
std::vector<std::string> ExportRowLabel(int FN, int32_t minute);

}  // namespace exports
