/*
 * Orders, adds and subtracts record times, carrying ticks into minutes, and turns BCD logger clock
 * bytes into one; overflowing minutes throw ERangeError.
 */
#include "files/RecTime.h"

#include <algorithm>

#include "files/DateSerial.h"
#include "files/RangeError.h"

namespace files {

bool RecTimeLess(const tRecTime& a, const tRecTime& b) {
  if (a.Mn != b.Mn) return a.Mn < b.Mn;
  return a.FiveMuSec < b.FiveMuSec;
}

tRecTime RecTimeAdd(tRecTime t, const tRecTime& d) {
  t.Mn = std::max(t.Mn, 0);
  t.FiveMuSec = std::max(t.FiveMuSec, 0);
  int64_t ticks = static_cast<int64_t>(t.FiveMuSec) + d.FiveMuSec;
  int64_t carried = 0;
  // Carries only above TicksPerMinute: 7,000,000 plus 5,000,000 ticks stays as 12,000,000 with no
  // minute carried.
  if (ticks > TicksPerMinute) {
    carried = ticks / TicksPerMinute;
    ticks %= TicksPerMinute;
  }
  return {CheckedInt32(static_cast<int64_t>(t.Mn) + carried + d.Mn, "time addition"),
          static_cast<int32_t>(ticks)};
}

tRecTime RecTimeSub(const tRecTime& a, const tRecTime& b) {
  // Whole differences in ticks: a borrow of more than one minute, or an operand holding a full
  // minute of ticks, then comes out right.
  const int64_t diff = (static_cast<int64_t>(a.Mn) - b.Mn) * TicksPerMinute +
                       (static_cast<int64_t>(a.FiveMuSec) - b.FiveMuSec);
  int64_t minutes = diff / TicksPerMinute;
  int64_t ticks = diff % TicksPerMinute;
  // Division truncates toward zero, so a negative remainder is moved up: a diff of -1 tick gives
  // minutes 0 and ticks -1, then -1 and 11,999,999.
  if (ticks < 0) {
    ticks += TicksPerMinute;
    --minutes;
  }
  return {CheckedInt32(minutes, "time subtraction"), static_cast<int32_t>(ticks)};
}

tRecTime BcdClockToRecTime(uint8_t yy, uint8_t mo, uint8_t dd, uint8_t hh, uint8_t mi, uint8_t ss) {
  // Each nibble is one decimal digit: 0x59 gives 5*10+9 = 59.
  auto bcd = [](uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); };
  int32_t mn = 0;
  if (!TryEncodeMinute(2000 + bcd(yy), bcd(mo), bcd(dd), bcd(hh), bcd(mi), mn)) return {0, 0};
  return {mn, bcd(ss) * TicksPerSecond};
}

}  // namespace files
