/*
 * Every local time the program reads comes through LocalNow. LocalNow uses the replaceable
 * LocalClock hook, or the system clock when the hook is empty. The minute number and both stamp
 * texts are built from a single reading, so the date and clock parts of one stamp always agree.
 */
#include "files/LocalClock.h"

#include <ctime>

#include "files/DateSerial.h"
#include "files/RangeError.h"
#include "files/TextHelpers.h"

namespace files {

tLocalTime SystemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // A leap second (60) counts as the last second of its minute.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
          local.tm_sec > 59 ? 59 : local.tm_sec};
}

// An emptied LocalClock falls back to the system clock rather than throwing.
tLocalTime LocalNow() { return LocalClock ? LocalClock() : SystemLocalTime(); }

int32_t LocalNowMinute() {
  const tLocalTime t = LocalNow();
  int32_t mn = 0;
  // A time that cannot be encoded raises a range error instead of returning minute 0.
  if (!TryEncodeMinute(t.Year, t.Month, t.Day, t.Hour, t.Minute, mn)) RaiseRangeError("the local time is not a date");
  return mn;
}

namespace {

std::string ClockText(const tLocalTime& t) {
  return PadInt(t.Hour, 2, true) + ":" + PadInt(t.Minute, 2, true) + ":" + PadInt(t.Second, 2, true);
}

}  // namespace

std::string LocalStampText() {
  const tLocalTime t = LocalNow();
  return PadInt(t.Year, 4, true) + "/" + PadInt(t.Month, 2, true) + "/" + PadInt(t.Day, 2, true) + " " + ClockText(t);
}

std::string LocalClockText() { return ClockText(LocalNow()); }

}  // namespace files
