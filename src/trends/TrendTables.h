#pragma once
// The result tables of an analysis for the clipboard: the sites and their files, the overall trend
// series, the per-site trend series and the trend report. Tab-separated cells, CR LF after every
// line. They read the results as they stand and change nothing.

#include <string>

#include "trends/TimeFrame.h"
#include "trends/TrendState.h"

namespace trends {

std::string SiteListTable(const tTrendState& s);
std::string OverallTrendTable(const tTrendState& s);
std::string SiteTrendsTable(const tTrendState& s);

// What the report takes from the window besides the results.
struct tReportSettings {
  tTimeFrameEdits Frame;    // the exclusion periods as step 1 shows them
  bool InputIsLK3 = false;  // the report ends with the filters used
};
std::string TrendReportText(const tTrendState& s, const tReportSettings& settings);

// Cell texts. A Single widened to double in the general format (1.05 -> "1.04999995231628"); a
// percent and a percent2 cell (3 significant digits, 3 or 2 decimals); a day number as dd/mm/yyyy.
std::string FloatCell(double v);
std::string PercentCell(double v);
std::string Percent2Cell(double v);
std::string DateCell(int32_t day);

}  // namespace trends
