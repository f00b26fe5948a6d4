#pragma once
// Step 1 of the trend analysis: the time frame of trend values and the yearly exclusion periods.

#include <string>

#include "trends/TrendServices.h"
#include "trends/TrendState.h"

namespace trends {

// The texts of the step-1 edits and the two "Exclude:" boxes; defaults are the window's.
struct tTimeFrameEdits {
  std::string TrendStartYr = "16", TrendStartMonth = "11", TrendStartDay = "21";
  std::string TrendEndYr = "22", TrendEndMonth = "11", TrendEndDay = "20";
  bool ApplyExclude1 = false;
  std::string ExcludeFromM1 = "05", ExcludeFromD1 = "28", ExcludeToM1 = "07", ExcludeToD1 = "04";
  bool ApplyExclude2 = false;
  std::string ExcludeFromM2 = "10", ExcludeFromD2 = "01", ExcludeToM2 = "12", ExcludeToD2 = "31";
};

// The three functions below show their messages and return false on an invalid date or frame;
// the caller then resets the window (ResetTrendWindow). An edit that is not a number throws
// std::invalid_argument, a number outside 0..65535 std::range_error.

// Sets the day and minute range, NDays and NTrend from the date edits.
bool ReadTimeFrameDates(tTrendState& s, const tTimeFrameEdits& e, tTrendMessageSink& sink);
// Marks the exclusion periods in ExclusionTemplate.
bool BuildExclusionDays(tTrendState& s, const tTimeFrameEdits& e, tTrendMessageSink& sink);
// Both of the above; on success TimeFrameConfirmed is set (the window then locks step 1).
bool ConfirmTimeFrame(tTrendState& s, const tTimeFrameEdits& e, tTrendMessageSink& sink);

}  // namespace trends
