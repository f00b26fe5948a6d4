/*
 * Turns the step-1 edit texts into the trend state's day and minute bounds and a 365-entry
 * exclusion template. ReadTimeFrameDates must come first, since the template's indices are taken
 * from ArrStartDay. ConfirmTimeFrame runs the two in that order and stops at the first failure.
 */
#include "trends/TimeFrame.h"

#include <algorithm>
#include <stdexcept>

#include "files/DateSerial.h"
#include "trends/TrendText.h"

namespace trends {

namespace {

int DateField(const std::string& text) {
  const int32_t v = EditInteger(text);
  if (v < 0 || v > 65535) throw std::range_error("Range check error");
  return v;
}

// The year edits hold the last two digits of a year of this century; a one-digit entry is a
// year too ("5" is 2005), and anything above 99 is no year of the frame.
int FrameYear(const std::string& text) {
  const int v = DateField(text);
  // "22" gives 2022, and "100" gives year 0.
  return v <= 99 ? 2000 + v : 0;
}

// Day number of a date of the frame, or false when the fields make no valid date.
bool FrameDate(int year, const std::string& month, const std::string& day, int32_t& serial) {
  const int m = DateField(month);
  const int d = DateField(day);
  if (!files::IsValidDate(year, m, d)) return false;
  serial = files::DateToSerial(year, m, d);
  return true;
}

bool MarkExclusion(tTrendState& s, int year, const std::string& fromM, const std::string& fromD,
                   const std::string& toM, const std::string& toD, int32_t& start, int32_t& end,
                   const std::string& name, tTrendMessageSink& sink) {
  bool ok = true;
  if (!FrameDate(year, fromM, fromD, start)) {
    sink.ShowMessage("Failed to identify " + name + " start day ");
    ok = false;
  }
  if (!FrameDate(year, toM, toD, end)) {
    sink.ShowMessage("Failed to identify " + name + " end day ");
    ok = false;
  }
  if (!ok) return false;
  for (int32_t d = start; d <= end; ++d) {
    // Days map onto the template by their distance from ArrStartDay modulo 365, kept non-negative,
    // so the day before ArrStartDay maps to 364. A period whose end precedes its start marks
    // nothing and still returns true.
    const int32_t i = ((d - s.ArrStartDay) % 365 + 365) % 365;
    s.ExclusionTemplate[static_cast<size_t>(i)].Excluded = true;
  }
  return true;
}

}  // namespace

bool ReadTimeFrameDates(tTrendState& s, const tTimeFrameEdits& e, tTrendMessageSink& sink) {
  // Cleared first so that a start-date error leaves no earlier array start.
  s.ArrStartMinute = 0;
  int32_t start = 0;
  if (!FrameDate(FrameYear(e.TrendStartYr), e.TrendStartMonth, e.TrendStartDay, start)) {
    sink.ShowMessage("Start day error ");
    return false;
  }
  s.FirstDay = start;
  // The array reaches one year before the first trend day and, below, one year past the last, so
  // both years of every trend value lie inside it.
  s.ArrStartDay = s.FirstDay - 365;
  s.ArrStartMinute = s.ArrStartDay * files::MinutesPerDay;
  s.FirstMinute = s.FirstDay * files::MinutesPerDay;

  int32_t end = 0;
  if (!FrameDate(FrameYear(e.TrendEndYr), e.TrendEndMonth, e.TrendEndDay, end)) {
    sink.ShowMessage("End day error ");
    return false;
  }
  // The last day is entered at 23:59, which rounds to the following midnight.
  s.LastDay = end + 1;
  s.ArrEndDay = s.LastDay + 365;
  s.ArrEndMinute = s.ArrEndDay * files::MinutesPerDay;
  s.LastMinute = s.LastDay * files::MinutesPerDay;
  // With NTrend 366 the array spans 366 + 730 = 1096 days.
  s.NDays = std::max(731, s.ArrEndDay - s.ArrStartDay + 1);
  s.NTrend = s.LastDay - s.FirstDay + 1;
  if (s.NTrend < 366) {
    sink.ShowMessage("Too few days specified (" + std::to_string(s.NTrend) + ") 366 days is the minimum.");
    return false;
  }
  s.NSites = 0;
  return true;
}

bool BuildExclusionDays(tTrendState& s, const tTimeFrameEdits& e, tTrendMessageSink& sink) {
  s.ExclusionTemplate.assign(365, tDayVals{});
  // Both periods use the start year, so the year only decides whether a date such as 29 February
  // is valid.
  const int year = FrameYear(e.TrendStartYr);
  bool ok = true;
  if (e.ApplyExclude1 && !MarkExclusion(s, year, e.ExcludeFromM1, e.ExcludeFromD1, e.ExcludeToM1,
                                        e.ExcludeToD1, s.Exclusion1Start, s.Exclusion1End, "Exclusion1", sink))
    ok = false;
  if (e.ApplyExclude2 && !MarkExclusion(s, year, e.ExcludeFromM2, e.ExcludeFromD2, e.ExcludeToM2,
                                        e.ExcludeToD2, s.Exclusion2Start, s.Exclusion2End, "Exclusion2", sink))
    ok = false;
  return ok;
}

bool ConfirmTimeFrame(tTrendState& s, const tTimeFrameEdits& e, tTrendMessageSink& sink) {
  if (!ReadTimeFrameDates(s, e, sink) || !BuildExclusionDays(s, e, sink)) {
    sink.ShowMessage("Process aborted");
    return false;
  }
  s.TimeFrameConfirmed = true;
  return true;
}

}  // namespace trends
