#pragma once
// The day-values text file: a "DayN" header naming the sites, one tab-separated line per day
// (day number, then the day's value or "#N/A" per site), and a footer of the filters used.
// Written from an analysis (SaveOriginalDataFile) and read back as sites (ReadTrendTextHeader,
// ReadTrendTextData). The window loads the file into TextFileLines with ReadTextFileLines.

#include <cstdint>
#include <string>

#include "trends/TrendServices.h"
#include "trends/TrendState.h"

namespace trends {

struct tTextHeaderInfo {
  int32_t SitesFound = 0;         // for SitesFoundLbl
  int32_t TrendValuesInData = 0;  // for NofPYRAvaluesInDataLbl: days from the first to the last value
};

// Creates a text site per column of the header and sets the data extent. A header that does
// not start with "DayN" and a tab logs ERVDH0001, a first line without a day number ERVDH0002;
// both set PyraStop.
tTextHeaderInfo ReadTrendTextHeader(tTrendState& s, const tTrendServices& sv);

// Reads the day values of all text sites, placing every line by its own day number. Lines of
// days outside the day array are skipped (as is the array's last day, which data files never
// supply either). False when a line has no valid day number (ERVD0003, naming the line) or
// when stopped; on success TextFileLines is released.
bool ReadTrendTextData(tTrendState& s, const tTrendServices& sv);

// The file's text: every site, one line per day of the day array, CR LF after every line.
std::string OriginalDataText(const tTrendState& s);
bool SaveOriginalDataFile(const tTrendState& s, const std::string& path, std::string& error);

}  // namespace trends
