#pragma once
// The time of a record: minute number and 5-microsecond ticks within the minute, with the
// arithmetic every subsystem uses on it.

#include <cstdint>

namespace files {

constexpr int32_t TicksPerSecond = 200'000;
constexpr int32_t TicksPerMinute = 12'000'000;

struct tRecTime {
  int32_t Mn = 0;         // minutes since 30/12/1899 00:00
  int32_t FiveMuSec = 0;  // ticks within the minute, normally 0..11,999,999

  bool operator==(const tRecTime&) const = default;
};

// The only ordering of times: Mn decides, and only equal Mn lets the ticks decide.
bool RecTimeLess(const tRecTime& a, const tRecTime& b);

// T + D. Negative fields of T count as 0; D is taken as it is. Ticks are carried into minutes
// only above 12,000,000, so a sum of exactly 12,000,000 ticks stays as it is.
tRecTime RecTimeAdd(tRecTime t, const tRecTime& d);

// A - B as minutes and ticks 0..11,999,999, exact for any operands (ticks of 12,000,000 or
// more, or negative ticks, count as the minutes they make).
tRecTime RecTimeSub(const tRecTime& a, const tRecTime& b);

// Time of a logger clock given as BCD bytes (year since 2000, month, day, hour, minute,
// second); (0, 0) when the date and time are not valid. Seconds are not range-tested.
tRecTime BcdClockToRecTime(uint8_t yy, uint8_t mo, uint8_t dd, uint8_t hh, uint8_t mi, uint8_t ss);

}  // namespace files
