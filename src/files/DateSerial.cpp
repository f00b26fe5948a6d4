/*
 * Converts between civil dates, date serials and minute numbers. Days are first counted from 1
 * March of year 0, so each counted year ends with its leap day, and the serial is that count minus
 * kSerialEpochDays. SerialToDate runs the same arithmetic backwards. Minute numbers are split with
 * floor division, so negative ones fall on earlier days.
 */
#include "files/DateSerial.h"

#include <cstdint>

namespace files {

namespace {
// Days from 1 March of year 0 (proleptic Gregorian) to 30 December 1899.
constexpr int64_t kSerialEpochDays = 693899;

// Rounds toward negative infinity, where C++ division truncates toward zero: FloorDiv(-1, 1440) is
// -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days since 1 March of year 0 of a civil date (Gregorian, proleptic).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as months 11 and 12 of the year before, so 29 February is the last
  // day of its shifted year. For March the day-of-year formula gives (153*0+2)/5 = 0, so 1 March
  // has doy 0.
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}
}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsValidDateTime(int year, int month, int day, int hour, int minute) {
  return IsValidDate(year, month, day) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

int32_t DateToSerial(int year, int month, int day) {
  return static_cast<int32_t>(DaysFromCivil(year, month, day) - kSerialEpochDays);
}

tCalendar SerialToDate(int32_t serial) {
  const int64_t z = static_cast<int64_t>(serial) + kSerialEpochDays;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // Year of the 400-year era, found after taking out the leap days counted up to doe.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  tCalendar c;
  c.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  c.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  c.Year = static_cast<int>(yoe + era * 400 + (c.Month <= 2));
  return c;
}

bool TryEncodeMinute(int year, int month, int day, int hour, int minute, int32_t& mn) {
  if (!IsValidDateTime(year, month, day, hour, minute)) return false;
  const int64_t v = int64_t{DateToSerial(year, month, day)} * MinutesPerDay + hour * 60 + minute;
  if (v < INT32_MIN || v > INT32_MAX) return false;  // after 22/1/5983 02:07
  mn = static_cast<int32_t>(v);
  return true;
}

tCalendar MinuteToCalendar(int32_t mn) {
  // The minute of the day stays in 0..1439 for negative values: mn = -1 gives day -1 and minute
  // 1439, which is 29/12/1899 23:59.
  const int64_t day = FloorDiv(mn, MinutesPerDay);
  const int64_t minuteOfDay = static_cast<int64_t>(mn) - day * MinutesPerDay;
  tCalendar c = SerialToDate(static_cast<int32_t>(day));
  c.Hour = static_cast<int>(minuteOfDay / 60);
  c.Minute = static_cast<int>(minuteOfDay % 60);
  return c;
}

int DayOfWeek(int32_t serial) {
  // 30/12/1899 was a Saturday.
  const int64_t shifted = static_cast<int64_t>(serial) + 6;
  // Serial 0 gives 6 + 1 = 7 (Saturday). Serial -1 gives 5 + 1 = 6, because the floor keeps the
  // remainder non-negative.
  return static_cast<int>(shifted - FloorDiv(shifted, 7) * 7) + 1;
}

}  // namespace files
