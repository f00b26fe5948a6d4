#pragma once
// The click-rate by ICI-slope table (the development item of the period export): over a batch of
// VN3 files, the train clicks counted by the rate bin of their smoothed interval and by their
// interval slope, listed in the Results memo.

#include <cstdint>
#include <string>
#include <vector>

#include "files/CheckedArray.h"

namespace analysis {

// Rows: rate bins 1..28 (row 0 stays empty); columns: the click's ICI slope + 127.
using tRateBySlopeRow = files::CheckedArray<int64_t, 0, 255>;
using tRateBySlopeTable = files::CheckedArray<tRateBySlopeRow, 0, 28>;
// The table of the batch run going on, or of the last one.
inline tRateBySlopeTable RateBySlopeTable{};

// The whole item over the files its caller (the batch export) chose, in order, inside the caller's
// long job. A file that is no VN3 file, does not open, or lacks the smoothed intervals with their
// slopes (VN3 version 1.2) that the classifier's upgrades could not add, is listed in the warnings
// memo with "not processed" and the reason; an upgraded file is named there too. A stop ends the
// batch after the file being read; the table gathered so far is listed.
void TabulateRateBySlopeBatch(const std::vector<std::string>& files);

// Adds the train clicks of the VN3 file in slot 1 (file `index` of the batch, from 0) to the table,
// reading only the minutes of more than 4 records.
void TabulateRateBySlopeForFile(int index);

// The table into the Results memo, which is cleared first: a header and one line per rate bin,
// 258 fields a line.
void ListRateBySlopeTable();

}  // namespace analysis
