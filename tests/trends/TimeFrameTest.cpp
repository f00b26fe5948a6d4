/*
 * Checks ConfirmTimeFrame, which turns the start and end date edits (two-digit year, month, day)
 * and two optional yearly exclusion periods into the trend state's day and minute bounds and a
 * 365-entry exclusion template. A confirmed frame runs from FirstDay to LastDay, where LastDay is
 * the day after a 23:59 end, inside an array 365 days wider on each side; minute bounds are the
 * day serials times 1440. Refused dates write their message and then "Process aborted" to the sink
 * and leave TimeFrameConfirmed false, while edits that are no numbers throw instead. The template
 * is read by array index modulo 365, so each period repeats every 365 days of the array.
 */
#include "trends/TimeFrame.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "files/DateSerial.h"
#include "TrendTestSupport.h"

namespace trends {
namespace {

using test::FrameEdits;
using test::tRecordingSink;

TEST(TimeFrame, DefaultFrameSetsDaysMinutesAndArrayLength) {
  tTrendState s;
  tRecordingSink sink;
  ASSERT_TRUE(ConfirmTimeFrame(s, tTimeFrameEdits{}, sink));
  EXPECT_TRUE(s.TimeFrameConfirmed);
  EXPECT_TRUE(sink.Messages.empty());
  EXPECT_EQ(s.FirstDay, files::DateToSerial(2016, 11, 21));
  EXPECT_EQ(s.LastDay, files::DateToSerial(2022, 11, 21));  // 20/11/22 at 23:59 rounds up
  // Both ends count: 21/11/2016 to 21/11/2022 inclusive.
  EXPECT_EQ(s.NTrend, s.LastDay - s.FirstDay + 1);
  EXPECT_EQ(s.ArrStartDay, s.FirstDay - 365);
  EXPECT_EQ(s.ArrEndDay, s.LastDay + 365);
  // 730 is 365 days of margin before FirstDay and 365 after LastDay.
  EXPECT_EQ(s.NDays, s.NTrend + 730);
  EXPECT_EQ(s.ArrStartMinute, s.ArrStartDay * 1440);
  EXPECT_EQ(s.ArrEndMinute, s.ArrEndDay * 1440);
  EXPECT_EQ(s.FirstMinute, s.FirstDay * 1440);
  EXPECT_EQ(s.LastMinute, s.LastDay * 1440);
  // A confirmed frame holds no sites yet; ResetTrendState leaves -1 instead.
  EXPECT_EQ(s.NSites, 0);
  EXPECT_EQ(s.ExclusionTemplate.size(), 365u);
}

TEST(TimeFrame, OneYearIsTheShortestFrame) {
  tTrendState s;
  tRecordingSink sink;
  ASSERT_TRUE(ConfirmTimeFrame(s, FrameEdits("17", "1", "1", "17", "12", "31"), sink));
  // 1/1/2017 to 1/1/2018 inclusive is 366 days, exactly the minimum.
  EXPECT_EQ(s.LastDay, files::DateToSerial(2018, 1, 1));
  EXPECT_EQ(s.NTrend, 366);

  tTrendState shorter;
  // Ending on 30/12 gives 365 days, one short, and the message quotes that count.
  EXPECT_FALSE(ConfirmTimeFrame(shorter, FrameEdits("17", "1", "1", "17", "12", "30"), sink));
  EXPECT_FALSE(shorter.TimeFrameConfirmed);
  EXPECT_EQ(sink.Messages,
            (std::vector<std::string>{"Too few days specified (365) 366 days is the minimum.", "Process aborted"}));
}

// The year edits hold the years of this century; one digit is a year too.
TEST(TimeFrame, YearEditsAreYearsOfThisCentury) {
  const struct {
    const char* year;
    int expectedYear;  // 0: no valid year
  } cases[] = {{"7", 2007}, {"07", 2007}, {"0", 2000}, {"99", 2099}, {"123", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    tTrendState s;
    tRecordingSink sink;
    // Start 1 March of the edited year; "123" is refused with the start-day message like an
    // impossible date.
    const bool ok = ConfirmTimeFrame(s, FrameEdits(c.year, "3", "1", "22", "6", "30"), sink);
    if (c.expectedYear == 0) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(sink.Messages.front(), "Start day error ");
    } else {
      EXPECT_EQ(s.FirstDay, files::DateToSerial(c.expectedYear, 3, 1));
    }
  }
}

TEST(TimeFrame, InvalidDatesAreRefusedWithTheirMessage) {
  // 29/02/2017 (not a leap year), month 13, 31 April and month 0: the side holding the bad date
  // picks the message.
  const struct {
    tTimeFrameEdits edits;
    const char* message;
  } cases[] = {
      {FrameEdits("17", "2", "29", "22", "1", "1"), "Start day error "},
      {FrameEdits("17", "13", "1", "22", "1", "1"), "Start day error "},
      {FrameEdits("17", "1", "1", "22", "4", "31"), "End day error "},
      {FrameEdits("17", "1", "1", "22", "0", "10"), "End day error "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    tTrendState s;
    tRecordingSink sink;
    EXPECT_FALSE(ConfirmTimeFrame(s, c.edits, sink));
    EXPECT_EQ(sink.Messages, (std::vector<std::string>{c.message, "Process aborted"}));
    EXPECT_FALSE(s.TimeFrameConfirmed);
  }
}

TEST(TimeFrame, EditsThatAreNoNumbersStopWithAConversionError) {
  tTrendState s;
  tRecordingSink sink;
  EXPECT_THROW(ConfirmTimeFrame(s, FrameEdits("", "1", "1", "22", "1", "1"), sink), std::invalid_argument);
  EXPECT_THROW(ConfirmTimeFrame(s, FrameEdits("17", "x", "1", "22", "1", "1"), sink), std::invalid_argument);
  // 70000 throws range_error rather than being refused as a bad day.
  EXPECT_THROW(ConfirmTimeFrame(s, FrameEdits("17", "1", "70000", "22", "1", "1"), sink), std::range_error);
  // Exclusion edits are converted when their period is ticked, so an empty ticked field throws as
  // well.
  tTimeFrameEdits exclusion;
  exclusion.ApplyExclude2 = true;
  exclusion.ExcludeToD2 = "";
  EXPECT_THROW(ConfirmTimeFrame(s, exclusion, sink), std::invalid_argument);
  // A throw leaves the frame unconfirmed.
  EXPECT_FALSE(s.TimeFrameConfirmed);
}

int ExcludedCount(const tTrendState& s) {
  int n = 0;
  // Excluded adds as 0 or 1.
  for (const auto& d : s.ExclusionTemplate) n += d.Excluded;
  return n;
}

TEST(Exclusions, PeriodsRepeatEvery365DaysOfTheArray) {
  tTrendState s;
  tRecordingSink sink;
  tTimeFrameEdits e = FrameEdits("17", "1", "1", "18", "12", "31");
  e.ApplyExclude1 = true;  // 28/05 .. 04/07 of 2017
  e.ApplyExclude2 = true;
  e.ExcludeFromM2 = "10";  // 01/10 .. 31/12 of 2017, late in the start year: wraps modulo 365
  ASSERT_TRUE(ConfirmTimeFrame(s, e, sink));
  EXPECT_EQ(s.Exclusion1Start, files::DateToSerial(2017, 5, 28));
  EXPECT_EQ(s.Exclusion2End, files::DateToSerial(2017, 12, 31));
  // 38 days from 28/5 to 4/7 (4 + 30 + 4) and 92 from 1/10 to 31/12 (31 + 30 + 31).
  EXPECT_EQ(ExcludedCount(s), 38 + 92);
  const auto excluded = [&](int y, int m, int d) {
    const int32_t index = files::DateToSerial(y, m, d) - s.ArrStartDay;
    // Any array day maps to the template slot of its index modulo 365.
    return s.ExclusionTemplate[static_cast<size_t>(index % 365)].Excluded;
  };
  EXPECT_TRUE(excluded(2017, 10, 1));
  // 2/10/2016 is 365 days before 2/10/2017, so it shares that day's slot.
  EXPECT_TRUE(excluded(2016, 10, 2));  // the array's first year, 365 days earlier
  EXPECT_TRUE(excluded(2017, 6, 1));
  EXPECT_FALSE(excluded(2017, 9, 30));
  // 30/9 and 5/7 are the days just outside the two periods.
  EXPECT_FALSE(excluded(2017, 7, 5));
}

TEST(Exclusions, EndBeforeStartExcludesNothingAndBadDatesAbort) {
  tTrendState s;
  tRecordingSink sink;
  tTimeFrameEdits e;
  e.ApplyExclude1 = true;
  e.ExcludeFromM1 = "12";
  e.ExcludeFromD1 = "15";
  e.ExcludeToM1 = "01";
  e.ExcludeToD1 = "15";
  // 15/12 to 15/1 ends before it starts: confirmed, but no day excluded.
  ASSERT_TRUE(ConfirmTimeFrame(s, e, sink));
  EXPECT_EQ(ExcludedCount(s), 0);

  e.ApplyExclude2 = true;
  e.ExcludeFromM2 = "02";
  e.ExcludeFromD2 = "30";
  tTrendState bad;
  // Exclusion2 starting 30/02 is refused; the sink held nothing before, as the earlier confirm
  // succeeded silently.
  EXPECT_FALSE(ConfirmTimeFrame(bad, e, sink));
  EXPECT_EQ(sink.Messages, (std::vector<std::string>{"Failed to identify Exclusion2 start day ", "Process aborted"}));

  tTimeFrameEdits unticked;
  unticked.ExcludeFromM1 = "02";
  unticked.ExcludeFromD1 = "31";
  tTrendState fine;
  // Unticked periods are not checked, so 31/02 passes.
  EXPECT_TRUE(ConfirmTimeFrame(fine, unticked, sink));
}

}  // namespace
}  // namespace trends
