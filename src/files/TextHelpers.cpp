#include "files/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "files/SharedState.h"

namespace files {

std::string IntToStrThousands(int64_t v) {
  std::string digits = std::to_string(v);
  if (v < 1000) return digits;
  std::string out;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out + ' ';
}

std::string PadInt(int64_t value, int width, bool zero) {
  const bool negative = value < 0;
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) >= width) return digits;
  const std::size_t pad = static_cast<std::size_t>(width) - digits.size();
  if (!zero) return std::string(pad, ' ') + digits;
  // The sign stays in front of the zeros.
  if (negative) return "-" + std::string(pad, '0') + digits.substr(1);
  return std::string(pad, '0') + digits;
}

namespace {
// Up to two decimals with trailing zeros dropped, as the pattern "#.##".
std::string TwoDecimalsTrimmed(double v) {
  std::string s = FormatFixed(v, 2);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

std::string FormatByteSize(int64_t bytes) {
  if (bytes > 1'073'741'824) return TwoDecimalsTrimmed(static_cast<double>(bytes) / 1'073'741'824.0) + " GB";
  if (bytes > 1'048'576) return TwoDecimalsTrimmed(static_cast<double>(bytes) / 1'048'576.0) + " MB";
  if (bytes > 1024) return TwoDecimalsTrimmed(static_cast<double>(bytes) / 1024.0) + " KB";
  return IntToStrThousands(bytes);
}

std::string ReplaceAllText(const std::string& source, const std::string& find, const std::string& repl) {
  if (find.empty()) return source;
  std::string result = source;
  // A replacement that holds the searched text would be found again for ever: one pass then.
  const bool rescan = repl.find(find) == std::string::npos;
  std::size_t from = 0;
  for (std::size_t pos; (pos = result.find(find, from)) != std::string::npos;) {
    result.replace(pos, find.size(), repl);
    // Text before pos held no occurrence, so a new one can only start within find.size() - 1
    // characters before the replacement.
    from = rescan ? (pos >= find.size() - 1 ? pos - (find.size() - 1) : 0) : pos + repl.size();
  }
  return result;
}

std::string CleanFileName(const std::string& name) {
  static const std::string kNoName = "ErrorNoFileNameEntered";
  std::size_t start = name.find_first_not_of(' ');
  if (start == std::string::npos) start = name.size();
  std::string out;
  for (std::size_t i = start; i < name.size(); ++i) {
    const char c = name[i];
    if (c == ' ' || (c >= '0' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += c;
  }
  return out.empty() ? kNoName : out;
}

std::string TrimToUnderscores(const std::string& name) {
  const std::size_t start = name.find_first_not_of(' ');
  std::string out = start == std::string::npos ? std::string() : name.substr(start);
  if (NoGapsInFileName)
    for (char& c : out)
      if (c == ' ') c = '_';
  return out;
}

bool TryStrToInt(const std::string& text, int32_t& value) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

int32_t StrToIntDef(const std::string& text, int32_t def) {
  int32_t v = def;
  return TryStrToInt(text, v) ? v : def;
}

int32_t StrToInt(const std::string& text) {
  int32_t v = 0;
  if (!TryStrToInt(text, v)) throw std::invalid_argument("'" + text + "' is not a valid integer value");
  return v;
}

double StrToFloatAnySep(const std::string& text) {
  const std::string s = ReplaceAllText(text, " ", "");
  std::size_t sep = s.find(',');
  if (sep == std::string::npos) sep = s.find('.');
  if (sep == std::string::npos) return StrToIntDef(s, 0);
  const std::string whole = s.substr(0, sep);
  const std::string frac = s.substr(sep + 1);
  const double f = StrToIntDef(frac, 0) / std::pow(10.0, static_cast<double>(frac.size()));
  // "-3,25" is -3.25: the fraction takes the sign of the whole part.
  const bool negative = !whole.empty() && whole[0] == '-';
  return StrToIntDef(whole, 0) + (negative ? -f : f);
}

namespace {

// A value as 0.d1d2d3... x 10^Point, with up to 15 significant digits (the most a double holds
// exactly in decimal), so that a value such as 0.125 computed as 1/8 rounds as written.
struct tDecimalDigits {
  bool Negative = false;
  std::string Digits;  // no leading zero; empty for 0
  int Point = 0;
};

tDecimalDigits DecimalDigits(double value) {
  tDecimalDigits d;
  if (!std::isfinite(value) || value == 0) return d;
  d.Negative = value < 0;
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = s.find('e');
  for (char c : s.substr(0, e))
    if (c != '.') d.Digits += c;
  int exponent = 0;
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
  d.Point = exponent + 1;
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  return d;
}

// Keeps `keep` digits, the next one rounding half away from zero; nothing kept is 0.
void RoundDigits(tDecimalDigits& d, int keep) {
  if (keep >= static_cast<int>(d.Digits.size())) return;
  if (keep < 0) {
    d.Digits.clear();
    return;
  }
  const bool up = d.Digits[static_cast<std::size_t>(keep)] >= '5';
  d.Digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    for (; i >= 0 && d.Digits[static_cast<std::size_t>(i)] == '9'; --i) d.Digits[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
      ++d.Digits[static_cast<std::size_t>(i)];
    } else {
      d.Digits.insert(d.Digits.begin(), '1');
      ++d.Point;
    }
  }
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
}

char DigitAt(const tDecimalDigits& d, int i) {
  return i >= 0 && i < static_cast<int>(d.Digits.size()) ? d.Digits[static_cast<std::size_t>(i)] : '0';
}

// The digits written out with `decimals` places; no sign on a value that rounded to 0.
std::string PlainText(const tDecimalDigits& d, int decimals) {
  std::string s = d.Negative && !d.Digits.empty() ? "-" : "";
  if (d.Point <= 0) s += '0';
  for (int i = 0; i < d.Point; ++i) s += DigitAt(d, i);
  if (decimals > 0) s += '.';
  for (int i = 0; i < decimals; ++i) s += DigitAt(d, d.Point + i);
  return s;
}

std::string ExponentText(const tDecimalDigits& d) {
  std::string s = d.Negative ? "-" : "";
  s += DigitAt(d, 0);
  if (d.Digits.size() > 1) s += "." + d.Digits.substr(1);
  return s + "E" + std::to_string(d.Point - 1);
}

std::string SpecialText(double v) { return std::isnan(v) ? "NAN" : v < 0 ? "-INF" : "INF"; }

}  // namespace

std::string FormatFixed(double value, int decimals) {
  // to_chars ignores the locale, so the separator is always '.'.
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return std::string(buf, res.ptr);
}

std::string FormatFixed(double value, int precision, int decimals) {
  if (!std::isfinite(value)) return SpecialText(value);
  precision = std::clamp(precision, 1, 15);
  decimals = std::clamp(decimals, 0, 18);
  tDecimalDigits d = DecimalDigits(value);
  if (d.Point > precision) {
    // Rounding may add a digit before the point; the exponent form shows the rounded digits.
    RoundDigits(d, precision);
    return ExponentText(d);
  }
  RoundDigits(d, std::min(precision, d.Point + decimals));
  return PlainText(d, decimals);
}

std::string FormatUpToOneDecimal(double value) {
  tDecimalDigits d = DecimalDigits(value);
  RoundDigits(d, d.Point + 1);
  return PlainText(d, DigitAt(d, d.Point) == '0' ? 0 : 1);
}

std::string FormatGeneral(double value) {
  if (!std::isfinite(value)) return SpecialText(value);
  const tDecimalDigits d = DecimalDigits(value);
  if (d.Digits.empty()) return "0";
  if (d.Point - 1 >= 15 || d.Point - 1 < -5) return ExponentText(d);
  std::string s = d.Negative ? "-" : "";
  if (d.Point <= 0) s += '0';
  for (int i = 0; i < d.Point; ++i) s += DigitAt(d, i);
  if (static_cast<int>(d.Digits.size()) > d.Point) {
    s += '.';
    for (int i = d.Point; i < static_cast<int>(d.Digits.size()); ++i) s += DigitAt(d, i);
  }
  return s;
}

}  // namespace files
