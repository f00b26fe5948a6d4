#pragma once
// The clock-set file V_TIME.txt: a Vorn logger sets its clock to the time in the file's first line
// when the user releases its button at that time.

#include <string>

namespace sdcard {

// The clock panel's edits as typed.
struct tClockSetTexts {
  std::string Year, Month, Day, Hour, Minute;
};

struct tClockSetFile {
  std::string Refusal;  // why no file can be made; empty when Bytes holds the file
  std::string Bytes;
};

// The four lines of the file, CR LF after each: "yy:MM:dd:hh:mm:00" and the three lines of
// instructions. A minute of 60 carries into the next hour, day, month and year; a time that is
// no real date and time of the years 2000 to 2099 (the logger keeps two-digit years) is refused.
tClockSetFile BuildClockSetFile(const tClockSetTexts& t);

}  // namespace sdcard
