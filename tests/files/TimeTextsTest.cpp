/*
 * Checks the text forms of minute numbers, of record times (minute plus ticks) and of minute
 * durations against fixed expected strings.
 */
#include "files/TimeTexts.h"

#include <gtest/gtest.h>

namespace files {
namespace {

// Minute numbers and texts come from Python's datetime (minutes since 1899-12-30).
struct DateTextCase {
  // mn is the minute number; the six texts are the expected outputs of the six minute formatters,
  // in the order the test calls them.
  int32_t mn;
  const char *dmyHm, *ymdHm, *paddedYmd, *ymdhm, *dmyBlank, *dmy;
};
// The cases cover a year change at midnight (52597439 and 52597440), a leap day and a date in
// 1900.
constexpr DateTextCase kDateTexts[] = {
    {65313487, "5/3/2024 14:07", "2024/3/5 14:07", "2024 03 05", "2024/3/5 14:7", "5 3 2024", "05/03/2024"},
    {65313064, "5/3/2024 07:04", "2024/3/5 07:04", "2024 03 05", "2024/3/5 7:4", "5 3 2024", "05/03/2024"},
    {52597440, "1/1/2000 00:00", "2000/1/1 00:00", "2000 01 01", "2000/1/1 0:0", "1 1 2000", "01/01/2000"},
    {52597439, "31/12/1999 23:59", "1999/12/31 23:59", "1999 12 31", "1999/12/31 23:59", "31 12 1999", "31/12/1999"},
    {65305440, "29/2/2024 00:00", "2024/2/29 00:00", "2024 02 29", "2024/2/29 0:0", "29 2 2024", "29/02/2024"},
    {88410, "1/3/1900 09:30", "1900/3/1 09:30", "1900 03 01", "1900/3/1 9:30", "1 3 1900", "01/03/1900"},
};

TEST(TimeTexts, MinuteTextsMatchTheCalendar) {
  for (const auto& c : kDateTexts) {
    SCOPED_TRACE(c.mn);
    EXPECT_EQ(MinuteToDateTimeText(c.mn), c.dmyHm);
    const std::string dmyHm = c.dmyHm;
    // The date text must equal dmyHm cut at its first space, so "5/3/2024 14:07" gives "5/3/2024".
    EXPECT_EQ(MinuteToDateText(c.mn), dmyHm.substr(0, dmyHm.find(' ')));
    EXPECT_EQ(MinuteToDateTimeTextYMD(c.mn), c.ymdHm);
    EXPECT_EQ(MinuteToPaddedYMDText(c.mn), c.paddedYmd);
    EXPECT_EQ(MinuteToYMDHMText(c.mn), c.ymdhm);
    EXPECT_EQ(MinuteToDMYBlankText(c.mn), c.dmyBlank);
    EXPECT_EQ(MinuteToDMYText(c.mn), c.dmy);
  }
}

TEST(TimeTexts, RecordTimeTexts) {
  // One second is 200'000 ticks, so one tick is 5 µs and 1000 ticks are 5 ms.
  const tRecTime t{65313487, 9 * 200'000 + 1000};  // 14:07:09 and 5 ms
  EXPECT_EQ(RecTimeToFullText(t, true), "05/03/2024 14:07:09.005");
  EXPECT_EQ(RecTimeToFullText(t, false), "05/03/2024 14:07:09.005000");
  EXPECT_EQ(RecTimeToFullText({65313487, 9 * 200'000}, true), "05/03/2024 14:07:09.");
  EXPECT_EQ(RecTimeToFullText({65313487, 1}, true), "05/03/2024 14:07:00.000005");
  // 12 * 200'000 + 199'999 ticks is 12.999995 s, which the compact text shows as 12s.
  EXPECT_EQ(RecTimeToCompactText({65313064, 12 * 200'000 + 199'999}), "2024m3d5 7:4 12s");
  // A whole minute of ticks, which the time arithmetic keeps, is the next minute's start: 11:59 0s,
  // never 11:58 60s; also across midnight.
  EXPECT_EQ(RecTimeToCompactText({65313064, TicksPerMinute}), "2024m3d5 7:5 0s");
  EXPECT_EQ(RecTimeToCompactText({52597439, TicksPerMinute}), "2000m1d1 0:0 0s");
  EXPECT_EQ(RecTimeToFullText({65313487, TicksPerMinute}, true), "05/03/2024 14:08:00.");
  EXPECT_EQ(RecTimeToFullText({65313487, TicksPerMinute - 1}, false), "05/03/2024 14:07:59.999995");
}

TEST(TimeTexts, DurationTexts) {
  const struct {
    int32_t minutes;
    const char* text;
  } cases[] = {
      {0, ""}, {59, "59m"}, {60, "1h "}, {61, "1h 1m"}, {1500, "1d 1h "}, {1440, "1d "},
      {525'599, "364d 23h 59m"}, {525'600, "1yr "}, {525'600 * 2 + 1441, "2yr 1d 1m"},
  };
  // A year counts as 525'600 minutes (365 days). A zero minute part leaves a trailing space, as in
  // "1h ", and zero minutes give an empty text.
  for (const auto& c : cases) EXPECT_EQ(MinutesToDurationText(c.minutes), c.text) << c.minutes;
}

}  // namespace
}  // namespace files
