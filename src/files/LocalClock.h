#pragma once
// The computer's local date and time: the one clock of the program's calendar texts (the date in
// a settings file's title, "now" for a logger's clock, the time a conversion stamps). Tests put a
// fixed time in its place.

#include <cstdint>
#include <functional>
#include <string>

namespace files {

struct tLocalTime {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
};

// The system's local time, to the second.
tLocalTime SystemLocalTime();

// Where the program asks for the local time; SystemLocalTime unless a test replaced it.
inline std::function<tLocalTime()> LocalClock = SystemLocalTime;

tLocalTime LocalNow();
// The minute number of the local time, seconds dropped.
int32_t LocalNowMinute();

// The local time now as "yyyy/mm/dd hh:nn:ss" and as "hh:nn:ss", the stamps of the run reports.
std::string LocalStampText();
std::string LocalClockText();

}  // namespace files
