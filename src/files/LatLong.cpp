/*
 * Parses a typed coordinate in stages. ParseLatLong uppercases and trims the text and finds the
 * hemisphere letter. Scan then splits the text into at most four digit groups, with the labels
 * after each. CheckGroups rejects impossible combinations, and Degrees adds the groups up as
 * degrees, minutes and seconds. The first stage that fails writes its message and clears the value
 * through fail.
 */
#include "files/LatLong.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "files/TextHelpers.h"

namespace files {

namespace {

constexpr const char* kNoEntry = "valid entry not found";

bool Has(const std::string& s, char c) { return s.find(c) != std::string::npos; }

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// S, N and E count only as the last character, while W counts anywhere in the text.
char Hemisphere(const std::string& s) {
  if (s.empty()) return 0;
  if (s.back() == 'S') return 'S';
  if (s.back() == 'N') return 'N';
  if (Has(s, 'W')) return 'W';
  if (s.back() == 'E') return 'E';
  return 0;
}

// The digit groups (1 degrees, 2 minutes, 3 seconds, 4 decimals of the seconds) with the label
// that follows each.
struct tScan {
  std::array<std::string, 5> group;  // index 1..4 used
  std::array<std::string, 5> label;
  int groups = 0;  // groups started; 5 means a fifth group was met
  bool negative = false;
  bool degDecimal = false;
  bool minDecimal = false;
  bool secDecimal = false;
  bool leadingSeparator = false;  // the text starts with its only separator: ".5"
};

// Decides when a digit starts a new group with no label in between. Degrees hold at most three
// digits, and minutes and seconds two; a group after a decimal separator is a fraction and never
// fills. Without blanks, 503015 splits as 503, 01, 5.
bool GroupFull(const tScan& s) {
  const std::size_t n = s.group[s.groups].size();
  switch (s.groups) {
    case 1: return n >= 3;
    case 2: return n >= 2 && !s.degDecimal;
    case 3: return n >= 2 && !s.minDecimal;
    default: return false;
  }
}

// False (with the message) when a label comes before the first digit.
bool Scan(const std::string& t, tScan& s, std::string& error) {
  bool inLabel = false;
  for (char c : t) {
    const bool digit = c >= '0' && c <= '9';
    // Before the first digit, a minus sign marks a negative value and all other characters except
    // the labels are skipped.
    if (s.groups == 0) {
      if (!digit) {
        if (c == '-') s.negative = true;
        if (c == 'D' || c == 'M' || c == 'S') {
          error = "misplaced label";
          return false;
        }
        continue;
      }
      s.groups = 1;
    } else if (digit && (inLabel || GroupFull(s))) {
      // A fifth group stops the scan at once, and CheckGroups then rejects it.
      if (++s.groups == 5) return true;
    }
    if (digit) {
      s.group[s.groups] += c;
      inLabel = false;
    } else {
      s.label[s.groups] += c;
      inLabel = true;
      if (c == '.' || c == ',') {
        if (s.groups == 1) s.degDecimal = true;
        if (s.groups == 2) s.minDecimal = true;
        if (s.groups == 3) s.secDecimal = true;
      }
    }
  }
  const std::size_t seps = std::count(t.begin(), t.end(), '.') + std::count(t.begin(), t.end(), ',');
  // In a text such as .5 the separator comes before any digit, so it is skipped and no label
  // records it; this step marks it instead.
  if (!t.empty() && (t[0] == '.' || t[0] == ',') && seps == 1) {
    s.degDecimal = true;
    s.leadingSeparator = true;
  }
  return true;
}

// The first failing check of the groups and labels, or nullptr.
const char* CheckGroups(const tScan& s, char hemisphere) {
  const auto& g = s.group;
  const auto& l = s.label;
  const bool has3 = s.groups >= 3;
  const bool has4 = s.groups >= 4;
  if (s.groups >= 5) return "too many numbers";
  if (Has(l[3], 'D')) return "deg label misplaced";
  // When the text ends in S, that S is the hemisphere and may sit in the first or second label, as
  // in 50 30S.
  if (hemisphere != 'S' && (Has(l[1], 'S') || Has(l[2], 'S'))) return "sec label misplaced";
  if (Has(l[1], 'M') || Has(l[4], 'M')) return "Min label misplaced";
  // A D after the second group is allowed only for decimal degrees, where that group holds the
  // fraction, as in 50.5D.
  if (Has(l[2], 'D') && !s.degDecimal) return "deg label misplaced";
  if (Has(l[1], 'D') && s.degDecimal) return "Degree type conflict";
  if (StrToIntDef(g[1], 0) > 180) return "Deg too big";
  if (!s.degDecimal && StrToIntDef(g[2], 0) > 59) return "Min too big";
  if (!s.degDecimal && g[2].size() > 2) return "Min too long";
  if (s.degDecimal && has3) return "too many numbers";
  if (s.degDecimal && s.minDecimal) return "too many dec separators";
  if (Has(l[2], 'M') && s.minDecimal) return "Min type conflict";
  // With minDecimal set, the third group is the fraction of the minutes, so its length is not
  // limited.
  if (!s.minDecimal && (StrToIntDef(g[3], 0) > 59 || g[3].size() > 2)) return "Sec too big or long";
  if (has3 && !s.secDecimal && has4) return "Sec decimal?";
  return nullptr;
}

// False when a group that must be a whole number is not one.
bool Degrees(const tScan& s, double& value) {
  const auto& g = s.group;
  if (s.degDecimal) {
    // ".5" is half a degree, not five.
    value = s.leadingSeparator ? StrToFloatAnySep("0." + g[1]) : StrToFloatAnySep(g[1] + "." + g[2]);
    return true;
  }
  int32_t deg = 0;
  if (!TryStrToInt(g[1], deg)) return false;
  value = deg;
  if (s.groups >= 2) {
    int32_t min = 0;
    if (!TryStrToInt(g[2], min)) return false;
    value += min / 60.0;
  }
  // Traces: 50 30 15 gives 50 + 30/60 + 15/3600 = 50.50417, and 4 12.5W gives 4 + 12/60 + 0.5/60 =
  // 4.20833.
  if (s.minDecimal)
    value += StrToFloatAnySep("0." + g[3]) / 60.0;
  else if (s.groups >= 3)
    value += StrToIntDef(g[3], 0) / 3600.0;
  if (s.secDecimal && s.groups >= 4) value += StrToFloatAnySep("0." + g[4]) / 3600.0;
  return true;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void ParseLatLong(const std::string& text, bool isLatitude, tParseReport& report) {
  auto fail = [&report](const std::string& message) {
    report.Errors = message;
    report.Value.clear();
  };
  if (text.size() <= 1) return fail(kNoEntry);
  std::string t = Upper(text);
  // The length tests run before trimming, so blanks still count toward the two characters.
  if (t.size() == 2) return fail(Has(t, 'D') || Has(t, 'M') || Has(t, 'S') ? "misplaced label" : "too short");
  t = Trim(t);
  if (t.empty()) return fail(kNoEntry);

  const char hemisphere = Hemisphere(t);
  if (isLatitude && (hemisphere == 'E' || hemisphere == 'W'))
    return fail(std::string("Lat cannot be ") + hemisphere);
  if (!isLatitude && (hemisphere == 'N' || hemisphere == 'S'))
    return fail(std::string("Long cannot be ") + hemisphere);

  tScan scan;
  std::string error;
  if (!Scan(t, scan, error)) return fail(error);
  if (const char* check = CheckGroups(scan, hemisphere)) return fail(check);
  double value = 0;
  if (scan.groups == 0 || !Degrees(scan, value)) return fail(kNoEntry);

  report.Value = FormatFixed(value, 5);
  // Degrees of at most 180 pass CheckGroups, but minutes and seconds can push the sum over: 180 30
  // gives 180.5.
  if (value > 180) return fail("Value > 180deg");
  // A minus before the digits together with E or N is a conflict; with S, W or no letter, the
  // minus sets the sign. Without a minus, S on a latitude or W on a longitude makes the value
  // negative.
  if (scan.negative) {
    if (hemisphere == 'E') report.Errors = "E/- conflict";
    else if (hemisphere == 'N') report.Errors = "N/- conflict";
    else report.Value = "-" + report.Value;
  } else if ((isLatitude && hemisphere == 'S') || (!isLatitude && hemisphere == 'W')) {
    report.Value = "-" + report.Value;
  }
}

}  // namespace files
