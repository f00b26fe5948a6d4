#pragma once
// Small number, date and text helpers of the trend analysis: reading the window's edits, the
// checked 64-bit arithmetic of its sums, the log's time stamp and its text files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/DateSerial.h"

namespace trends {

// An edit's text as a whole number; throws std::invalid_argument ("'x' is not a valid integer
// value") when it is not one. Blanks around the number are allowed.
int32_t EditInteger(std::string_view text);
// An edit's text as a number with '.' as decimal separator; throws std::invalid_argument.
double EditNumber(std::string_view text);
// A whole number with optional sign and surrounding blanks that fits 64 bits.
bool TryParseInt64(std::string_view text, int64_t& value);

// Sums of the trend engine never wrap: an overflow throws std::overflow_error.
[[noreturn]] void ThrowSumOverflow();
inline int64_t CheckedAdd(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) ThrowSumOverflow();
  return r;
}
inline int64_t CheckedSub(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_sub_overflow(a, b, &r)) ThrowSumOverflow();
  return r;
}
inline int64_t CheckedMul(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) ThrowSumOverflow();
  return r;
}

// "d/m/yyyy hh:mm", the program's own date and time format.
std::string DateTimeText(const files::tCalendar& c);
// The local date and time now (the program's one local clock) in that format.
std::string NowDateTimeText();

// The lines of a text file: UTF-8 (a byte-order mark is dropped) or, when the bytes are not
// UTF-8, Windows-1252 converted to UTF-8. Lines end with CR LF, LF or CR; trailing empty lines
// are dropped. False with a message naming the file when it cannot be read.
bool ReadTextFileLines(const std::string& path, std::vector<std::string>& lines, std::string& error);
// Writes `text` beside `path` under a temporary name and renames it over `path` when complete.
// False with a message naming the file and the system's error text on any failure.
bool WriteTextFileReplacing(const std::string& path, const std::string& text, std::string& error);

}  // namespace trends
