/*
 * Turns minute numbers and record times into the texts the header shows. Each one splits the
 * minute with MinuteToCalendar and joins the fields, using PadInt where a format wants fixed
 * widths. Record-time texts first pass the time through Carried, so that the seconds they show
 * stay below 60.
 */
#include "files/TimeTexts.h"

#include "files/DateSerial.h"
#include "files/TextHelpers.h"

namespace files {

namespace {
// 365 days of 1,440 minutes each; leap days are not counted.
constexpr int32_t kMinutesPerYear = 525'600;

std::string Num(int64_t v) { return std::to_string(v); }
std::string Two(int64_t v) { return PadInt(v, 2, true); }
// A time as its text shows it: a whole minute of ticks, which the time arithmetic keeps, carried
// into the minute.
tRecTime Carried(const tRecTime& t) { return t.FiveMuSec < TicksPerMinute ? t : RecTimeSub(t, {0, 0}); }
std::string HhMm(const tCalendar& c) { return Two(c.Hour) + ":" + Two(c.Minute); }
}  // namespace

// Each part takes what the larger parts leave: 1,501 gives "1d " and leaves 61, which gives "1h "
// and leaves 1, so the text is "1d 1h 1m". A negative count passes no test and gives an empty
// text.
std::string MinutesToDurationText(int32_t m) {
  std::string text;
  if (m >= kMinutesPerYear) {
    text += Num(m / kMinutesPerYear) + "yr ";
    m %= kMinutesPerYear;
  }
  if (m >= MinutesPerDay) {
    text += Num(m / MinutesPerDay) + "d ";
    m %= MinutesPerDay;
  }
  if (m >= 60) {
    text += Num(m / 60) + "h ";
    m %= 60;
  }
  // A count that ends on a whole part keeps that part's trailing blank, so 60 gives "1h ".
  if (m > 0) text += Num(m) + "m";
  return text;
}

std::string MinuteToDateText(int32_t mn) {
  const tCalendar c = MinuteToCalendar(mn);
  return Num(c.Day) + "/" + Num(c.Month) + "/" + PadInt(c.Year, 4, true);
}

std::string MinuteToDateTimeText(int32_t mn) { return MinuteToDateText(mn) + " " + HhMm(MinuteToCalendar(mn)); }

std::string MinuteToDateTimeTextYMD(int32_t mn) {
  const tCalendar c = MinuteToCalendar(mn);
  return PadInt(c.Year, 4, true) + "/" + Num(c.Month) + "/" + Num(c.Day) + " " + HhMm(c);
}

std::string MinuteToPaddedYMDText(int32_t mn) {
  const tCalendar c = MinuteToCalendar(mn);
  // PadInt does not cut, so a four-digit year stays four digits.
  return Two(c.Year) + " " + Two(c.Month) + " " + Two(c.Day);
}

std::string MinuteToYMDHMText(int32_t mn) {
  const tCalendar c = MinuteToCalendar(mn);
  return Num(c.Year) + "/" + Num(c.Month) + "/" + Num(c.Day) + " " + Num(c.Hour) + ":" + Num(c.Minute);
}

std::string MinuteToDMYBlankText(int32_t mn) {
  const tCalendar c = MinuteToCalendar(mn);
  return Num(c.Day) + " " + Num(c.Month) + " " + Num(c.Year);
}

std::string MinuteToDMYText(int32_t mn) {
  const tCalendar c = MinuteToCalendar(mn);
  return Two(c.Day) + "/" + Two(c.Month) + "/" + PadInt(c.Year, 4, true);
}

std::string RecTimeToCompactText(const tRecTime& time) {
  const tRecTime t = Carried(time);
  const tCalendar c = MinuteToCalendar(t.Mn);
  return Num(c.Year) + "m" + Num(c.Month) + "d" + Num(c.Day) + " " + Num(c.Hour) + ":" + Num(c.Minute) +
         " " + Num(t.FiveMuSec / TicksPerSecond) + "s";
}

std::string RecTimeToFullText(const tRecTime& time, bool trim) {
  const tRecTime t = Carried(time);
  const tCalendar c = MinuteToCalendar(t.Mn);
  // Ticks are five microseconds each. The remainder is the ticks within the second, and ×5 turns
  // them into microseconds, so one tick gives "000005".
  std::string micro = PadInt(static_cast<int64_t>(t.FiveMuSec % TicksPerSecond) * 5, 6, true);
  if (trim)
    while (!micro.empty() && micro.back() == '0') micro.pop_back();
  return MinuteToDMYText(t.Mn) + " " + HhMm(c) + ":" + Two(t.FiveMuSec / TicksPerSecond) + "." + micro;
}

}  // namespace files
