/*
 * Tests arithmetic on tRecTime, a minute number plus a tick count of which 12,000,000 make a
 * minute, and the conversion of a BCD clock reading into one. Add carries only when the ticks
 * exceed a minute. Sub gives exact differences with the ticks brought into 0..11,999,999. Both
 * throw ERangeError when the minute overflows.
 */
#include "files/RecTime.h"

#include <gtest/gtest.h>

#include "files/RangeError.h"

namespace files {
namespace {

struct TimeCase {
  tRecTime a, b, expected;
};

TEST(RecTime, AddCarriesOnlyAboveAFullMinute) {
  const TimeCase cases[] = {
      {{10, 6'000'000}, {0, 6'000'000}, {10, 12'000'000}},  // exactly a minute of ticks stays
      {{10, 6'000'000}, {0, 6'000'001}, {11, 1}},
      {{-5, -3}, {2, 7}, {2, 7}},                            // negative fields of T count as 0
      {{100, 11'999'999}, {3, 11'999'999}, {104, 11'999'998}},
      {{0, 0}, {0, 36'000'001}, {3, 1}},
  };
  for (const auto& c : cases) {
    const tRecTime r = RecTimeAdd(c.a, c.b);
    EXPECT_EQ(r, c.expected) << c.a.Mn << "," << c.a.FiveMuSec << " + " << c.b.Mn << "," << c.b.FiveMuSec;
  }
  EXPECT_THROW(RecTimeAdd({INT32_MAX, 0}, {1, 0}), ERangeError);
}

// Expected differences are the plain arithmetic of minutes x 12,000,000 + ticks.
TEST(RecTime, SubIsExactAlsoForAFullMinuteOfTicks) {
  const TimeCase cases[] = {
      {{10, 100}, {9, 200}, {0, 11'999'900}},
      {{10, 500}, {10, 500}, {0, 0}},
      {{11, 0}, {10, 12'000'000}, {0, 0}},           // was (-1, 0): a minute off
      {{10, 12'000'000}, {10, 0}, {1, 0}},
      {{10, 12'000'000}, {9, 100}, {1, 11'999'900}},
      {{5, 0}, {10, 1}, {-6, 11'999'999}},
      {{10, 24'000'005}, {0, 0}, {12, 5}},
      {{10, -100}, {5, 0}, {4, 11'999'900}},
  };
  for (const auto& c : cases) {
    const tRecTime r = RecTimeSub(c.a, c.b);
    EXPECT_EQ(r, c.expected) << c.a.Mn << "," << c.a.FiveMuSec << " - " << c.b.Mn << "," << c.b.FiveMuSec;
  }
  EXPECT_THROW(RecTimeSub({INT32_MIN, 0}, {1, 0}), ERangeError);
}

TEST(RecTime, LessOrdersByMinuteThenTicks) {
  EXPECT_FALSE(RecTimeLess({5, 10}, {5, 10}));
  EXPECT_TRUE(RecTimeLess({5, 10}, {5, 11}));
  EXPECT_FALSE(RecTimeLess({5, 11}, {5, 10}));
  EXPECT_TRUE(RecTimeLess({4, 11'999'999}, {5, 0}));
  EXPECT_FALSE(RecTimeLess({6, 0}, {5, 11'999'999}));
}

TEST(RecTime, BcdClockGivesMinuteAndSecondsOrZeroWhenInvalid) {
  // 5/3/2024 14:07:09; 65313487 is the minute number from Python's datetime.
  EXPECT_EQ(BcdClockToRecTime(0x24, 0x03, 0x05, 0x14, 0x07, 0x09), (tRecTime{65'313'487, 9 * 200'000}));
  // Seconds become ticks at 200,000 each, so 59 s gives 11,800,000; an impossible date or time
  // gives {0, 0}.
  EXPECT_EQ(BcdClockToRecTime(0x24, 0x03, 0x05, 0x14, 0x07, 0x59).FiveMuSec, 11'800'000);
  EXPECT_EQ(BcdClockToRecTime(0x24, 0x02, 0x30, 0x00, 0x00, 0x00), (tRecTime{0, 0}));  // 30 February
  EXPECT_EQ(BcdClockToRecTime(0x23, 0x02, 0x29, 0x00, 0x00, 0x00), (tRecTime{0, 0}));  // not a leap year
  EXPECT_EQ(BcdClockToRecTime(0x24, 0x01, 0x01, 0x24, 0x00, 0x00), (tRecTime{0, 0}));  // hour 24
  EXPECT_EQ(BcdClockToRecTime(0x24, 0x1A, 0x01, 0x00, 0x00, 0x00), (tRecTime{0, 0}));  // month 20
}

}  // namespace
}  // namespace files
