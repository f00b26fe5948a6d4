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

std::string FormatFixed(double value, int decimals) {
  // to_chars ignores the locale, so the separator is always '.'.
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return std::string(buf, res.ptr);
}

namespace {

// |v| rounded to `digits` significant digits: the digits, and the power of ten of the first.
struct tDecimalDigits {
  std::string Digits;
  int Exponent = 0;
  bool Negative = false;
};

tDecimalDigits ToDecimalDigits(double v, int digits) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
  const std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  tDecimalDigits d;
  size_t i = 0;
  if (s[i] == '-') {
    d.Negative = true;
    ++i;
  }
  for (; i < s.size() && s[i] != 'e'; ++i)
    if (s[i] != '.') d.Digits += s[i];
  int exponent = 0;
  std::from_chars(s.data() + i + (s[i + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
  d.Exponent = exponent;
  return d;
}

std::string ExponentText(const tDecimalDigits& d) {
  std::string m = d.Digits;
  while (m.size() > 1 && m.back() == '0') m.pop_back();
  std::string out = d.Negative ? "-" : "";
  out += m[0];
  if (m.size() > 1) out += "." + m.substr(1);
  return out + "E" + std::to_string(d.Exponent);
}

std::string SpecialText(double v) { return std::isnan(v) ? "NAN" : v < 0 ? "-INF" : "INF"; }

bool AllZeroDigits(std::string_view s) {
  return s.find_first_not_of("-0.") == std::string_view::npos;
}

}  // namespace

std::string FormatFixed(double value, int precision, int decimals) {
  if (!std::isfinite(value)) return SpecialText(value);
  precision = std::clamp(precision, 1, 17);
  decimals = std::clamp(decimals, 0, 18);
  std::string out;
  if (value == 0) {
    out = "0";
  } else {
    const tDecimalDigits d = ToDecimalDigits(value, precision);
    if (d.Exponent + 1 > precision) return ExponentText(d);
    // One rounding, at whichever of the two limits comes first.
    out = FormatFixed(value, std::min(decimals, precision - 1 - d.Exponent));
    if (AllZeroDigits(out) && out[0] == '-') out.erase(0, 1);
  }
  const size_t point = out.find('.');
  const int have = point == std::string::npos ? 0 : static_cast<int>(out.size() - point - 1);
  if (decimals > 0 && point == std::string::npos) out += '.';
  return out + std::string(static_cast<size_t>(decimals - have), '0');
}

std::string FormatGeneral(double value) {
  if (!std::isfinite(value)) return SpecialText(value);
  if (value == 0) return "0";
  const tDecimalDigits d = ToDecimalDigits(value, 15);
  if (d.Exponent >= 15 || d.Exponent < -5) return ExponentText(d);
  std::string whole, fraction;
  if (d.Exponent >= 0) {
    const auto n = static_cast<size_t>(d.Exponent) + 1;
    whole = d.Digits.substr(0, std::min(n, d.Digits.size()));
    whole.resize(n, '0');
    if (d.Digits.size() > n) fraction = d.Digits.substr(n);
  } else {
    whole = "0";
    fraction = std::string(static_cast<size_t>(-d.Exponent - 1), '0') + d.Digits;
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return (d.Negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
}

}  // namespace files
