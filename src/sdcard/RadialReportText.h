#pragma once
// The texts of the hydrophone's radial calibration report: the lines of the Results memo (which
// the report file repeats) and the messages on the way. Pure: built from the sector arithmetic.

#include <string>
#include <vector>

#include "sdcard/RadialSectors.h"

namespace sdcard {

// "N rotation markers found", or with too few markers " only N rotation markers found. No result
// generated".
std::string MarkerCountMessage(int32_t markers);
// The lowest and highest sector means of both bands.
std::string SectorRangeMessage(const tRadialSectors& r);
// The gaps of both bands and the signals that found no sector; empty when there are none.
std::string GapsMessage(const tRadialSectors& r);

// A sector's level in dB against the mean level, with one significant digit; "no data" where a
// mean of 0 leaves no logarithm.
std::string SectorLevelText(int32_t mean, int64_t level);

// The report's lines: the heading, the date and temperature lines, the 130 kHz and 70 kHz tables
// of 72 sectors, and the count of test signals. `date` as "dd/mm/yyyy", `temperature` as typed.
std::vector<std::string> RadialReportLines(const tRadialSectors& r, const std::string& date,
                                           const std::string& temperature);

}  // namespace sdcard
