/*
 * Parses numbers typed into edit fields, throwing std::invalid_argument with the typed text on
 * failure, formats date-times as text, and reads and writes whole text files, returning false with
 * the error message in place of a platform::FileError.
 */
#include "trends/TrendText.h"

#include "files/LocalClock.h"
#include "files/TimeTexts.h"
#include "platform/Core.h"
#include "platform/TextCodec.h"

#include <cmath>
#include <charconv>
#include <stdexcept>


namespace trends {


// Blanks are trimmed and one leading '+' is accepted; "+-5" and trailing characters such as "12a"
// are rejected.
bool TryParseInt64(std::string_view text, int64_t& value) {
  std::string_view s = platform::TrimBlanks(text);
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return false;
  }
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  value = v;
  return true;
}

int32_t EditInteger(std::string_view text) {
  int64_t v = 0;
  // A value outside the 32-bit range, such as "3000000000", gives the same error as bad text.
  if (!TryParseInt64(text, v) || v < INT32_MIN || v > INT32_MAX)
    throw std::invalid_argument("'" + std::string(text) + "' is not a valid integer value");
  return static_cast<int32_t>(v);
}

double EditNumber(std::string_view text) {
  std::string_view s = platform::TrimBlanks(text);
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    // "+-" empties the text so that it fails below.
    if (!s.empty() && s.front() == '-') s = {};
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The finite check rejects "inf" and "nan", which std::from_chars accepts.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
    throw std::invalid_argument("'" + std::string(text) + "' is not a valid floating point value");
  return v;
}

void ThrowSumOverflow() { throw std::overflow_error("Integer overflow in the trend sums"); }

std::string DateTimeText(const files::tCalendar& c) {
  int32_t mn = 0;
  // A calendar that cannot be encoded as a minute gives an empty text.
  if (!files::TryEncodeMinute(c.Year, c.Month, c.Day, c.Hour, c.Minute, mn)) return {};
  return files::MinuteToDateTimeText(mn);
}

std::string NowDateTimeText() { return files::MinuteToDateTimeText(files::LocalNowMinute()); }

bool ReadTextFileLines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
  std::string text;
  try {
    text = platform::TextFileToUtf8(platform::ReadWholeFile(path));
  } catch (const platform::FileError& e) {
    error = e.what();
    return false;
  }
  lines.clear();
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // CR, LF and CR LF each end a line, so "a\r\nb\rc" gives a, b, c.
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  lines.push_back(std::move(line));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return true;
}

bool WriteTextFileReplacing(const std::string& path, const std::string& text, std::string& error) {
  try {
    platform::WriteWholeFile(path, text);
  } catch (const platform::FileError& e) {
    error = e.what();
    return false;
  }
  return true;
}

}  // namespace trends
