/*
 * Turns the clock panel's typed fields into the clock-set file's text. Each field is
 * range-checked, then encoded as a minute serial with minute 0, and the typed minute is added to
 * that serial. The sum is converted back to a calendar time and formatted. Any failure gives a
 * refusal text and empty Bytes.
 */
#include "sdcard/ClockSetFile.h"

#include "files/DateSerial.h"
#include "files/TextHelpers.h"

namespace sdcard {

namespace {

constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2099;

std::string Two(int v) { return files::PadInt(v, 2, true); }

std::string NotReal(const char* field, const std::string& text, const char* why = "") {
  return "Not a real date and time: " + std::string(field) + " '" + text + "'" + why + ". No file created";
}

}  // namespace

tClockSetFile BuildClockSetFile(const tClockSetTexts& t) {
  const struct {
    const char* Field;
    const std::string& Text;
    int Min, Max;
  } fields[] = {
      {"year", t.Year, kFirstYear, kLastYear}, {"month", t.Month, 1, 12}, {"day", t.Day, 1, 31},
      {"hour", t.Hour, 0, 23},                 {"minute", t.Minute, 0, 60},
  };
  int v[5] = {};
  for (int i = 0; i < 5; ++i) {
    int32_t n = 0;
    // A field that does not parse or is out of range is refused by its name. Only the year refusal
    // adds the accepted range.
    if (!files::TryStrToInt(fields[i].Text, n) || n < fields[i].Min || n > fields[i].Max)
      return {NotReal(fields[i].Field, fields[i].Text, i == 0 ? " (the logger takes the years 2000 to 2099)" : ""), ""};
    v[i] = n;
  }
  int32_t mn = 0;
  // A day that does not exist in its month, such as 31 in a 30-day month, is reported against the
  // day field.
  if (!files::TryEncodeMinute(v[0], v[1], v[2], v[3], 0, mn)) return {NotReal("day", t.Day), ""};
  // Minute 60 is the next hour's minute 0, on whatever day, month or year that falls.
  const files::tCalendar c = files::MinuteToCalendar(mn + v[4]);
  // The carry can pass the last year: 2099-12-31 23:60 becomes 2100-01-01 00:00 and is refused.
  if (c.Year > kLastYear) return {NotReal("year", t.Year, " (the logger takes the years 2000 to 2099)"), ""};
  // Two-digit year, so 2024 gives "24", and the seconds are always ":00".
  const std::string time = Two(c.Year % 100) + ":" + Two(c.Month) + ":" + Two(c.Day) + ":" + Two(c.Hour) + ":" +
                           Two(c.Minute) + ":00";
  return {"", time + "\r\n" + "Put this card in to a powered Vorn.  The LED will flash repeatedly.\r\n" +
                  "Hold down the button on the Vorn and release it exactly at\r\n" + "the TIME ABOVE.\r\n"};
}

}  // namespace sdcard
