/*
 * Checks the conversions between calendar dates, day serials counted from 1899-12-30 and minute
 * numbers (a serial times 1440 plus the minute of the day). It also checks the weekday of a serial
 * and rounding that sends ties to even.
 */
#include "files/DateSerial.h"
#include "files/Rounding.h"

#include <gtest/gtest.h>

namespace files {
namespace {

// Expected serials come from Python's datetime (days since 1899-12-30).
struct DateCase { int y, m, d; int32_t serial; };
// The cases cross the places a calendar can slip: 1900 and 2100 have no 29 February (60 is
// followed by 61), 2000 has one, and serials go negative before the epoch, down to year 1.
constexpr DateCase kDates[] = {
    {1899, 12, 30, 0},     {1900, 1, 1, 2},       {1900, 2, 28, 60},   {1900, 3, 1, 61},
    {2000, 2, 29, 36585},  {2000, 3, 1, 36586},   {2024, 3, 5, 45356}, {1, 1, 1, -693593},
    {9999, 12, 31, 2958465}, {1899, 12, 29, -1},  {1970, 1, 1, 25569}, {2100, 2, 28, 73109},
    {2100, 3, 1, 73110},
};

TEST(DateSerial, MatchesIndependentCalendarBothWays) {
  for (const auto& c : kDates) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    EXPECT_EQ(DateToSerial(c.y, c.m, c.d), c.serial);
    const tCalendar back = SerialToDate(c.serial);
    EXPECT_EQ(back.Year, c.y);
    EXPECT_EQ(back.Month, c.m);
    EXPECT_EQ(back.Day, c.d);
  }
}

TEST(DateSerial, MinuteNumbersRoundTripAndRejectInvalidFields) {
  int32_t mn = -1;
  ASSERT_TRUE(TryEncodeMinute(2024, 3, 5, 14, 7, mn));
  // At 1440 minutes a day, 14:07 on serial 45356 is 45356 × 1440 + 847.
  EXPECT_EQ(mn, 45356 * 1440 + 14 * 60 + 7);
  const tCalendar c = MinuteToCalendar(mn);
  EXPECT_EQ(c.Year, 2024);
  EXPECT_EQ(c.Hour, 14);
  EXPECT_EQ(c.Minute, 7);

  const tCalendar before = MinuteToCalendar(-1);  // one minute before the epoch
  EXPECT_EQ(before.Day, 29);
  EXPECT_EQ(before.Hour, 23);
  EXPECT_EQ(before.Minute, 59);

  // Minute numbers of 32 bits reach into the year 5983; later dates have none.
  ASSERT_TRUE(TryEncodeMinute(5983, 1, 22, 2, 7, mn));
  // INT32_MAX is 1491308 days and 127 minutes, so 02:07 on serial 1491308 is the last minute that
  // fits and 02:08 is refused below.
  EXPECT_EQ(mn, INT32_MAX);
  const int bad[][5] = {{2023, 2, 29, 0, 0}, {2024, 13, 1, 0, 0}, {2024, 4, 31, 0, 0}, {2024, 1, 1, 24, 0},
                        {2024, 1, 1, 0, 60}, {0, 1, 1, 0, 0},    {5983, 1, 22, 2, 8},  {9999, 12, 31, 23, 59}};
  for (const auto& b : bad) {
    // A refused field must leave the output as it was.
    int32_t untouched = 77;
    EXPECT_FALSE(TryEncodeMinute(b[0], b[1], b[2], b[3], b[4], untouched));
    EXPECT_EQ(untouched, 77);
  }
}

TEST(DateSerial, DayOfWeekCountsFromSunday) {
  EXPECT_EQ(DayOfWeek(0), 7);       // 30/12/1899, a Saturday
  EXPECT_EQ(DayOfWeek(1), 1);       // Sunday
  EXPECT_EQ(DayOfWeek(45356), 3);   // 5/3/2024, a Tuesday
  // Negative serials wrap as well: the day before the Saturday epoch is a Friday.
  EXPECT_EQ(DayOfWeek(-1), 6);      // Friday
}

// Expected values come from Python's round(), which rounds ties to even.
TEST(Rounding, TiesGoToEvenLikePython) {
  // 1000000000000000.5 is exact in a double, so it is a true tie and goes to the even neighbour.
  const struct { double v; int64_t r; } cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999999, 2},
      {2.5000001, 3}, {1000000000000000.5, 1000000000000000}, {-7.5, -8}, {123456.5, 123456},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.v), c.r) << c.v;
  EXPECT_THROW(RoundHalfEven(std::nan("")), ERangeError);
  // 3e9 is outside the range of a 32-bit integer.
  EXPECT_THROW(RoundHalfEven32(3e9), ERangeError);
  EXPECT_EQ(RoundHalfEvenExt(2.5L), 2);
  EXPECT_EQ(RoundHalfEvenExt(3.5L), 4);
  EXPECT_EQ(RoundHalfEvenExt(-0.5L), 0);
}

}  // namespace
}  // namespace files
