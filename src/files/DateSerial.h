#pragma once
// Calendar core of the program's time values.
//
// A date serial counts days since 30 December 1899; a minute number (`Mn`) is a date serial
// times 1440 plus the minute of the day. Every date text and every time conversion of the
// program goes through these functions.

#include <cstdint>

namespace files {

struct tCalendar {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
};

constexpr int32_t MinutesPerDay = 1440;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
bool IsValidDate(int year, int month, int day);  // years 1..9999
bool IsValidDateTime(int year, int month, int day, int hour, int minute);

// Days since 30/12/1899 of a valid date; callers test validity first.
int32_t DateToSerial(int year, int month, int day);
// Calendar date of a date serial (hour and minute 0).
tCalendar SerialToDate(int32_t serial);

// Minute number of a date-time; false (and `mn` untouched) when the date-time is not valid or its
// minute number does not fit 32 bits.
bool TryEncodeMinute(int year, int month, int day, int hour, int minute, int32_t& mn);
// Calendar fields of a minute number; negative minute numbers count back from 30/12/1899 00:00.
tCalendar MinuteToCalendar(int32_t mn);

// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(int32_t serial);

}  // namespace files
