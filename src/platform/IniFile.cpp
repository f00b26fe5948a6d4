/*
 * Holds an INI file in memory as its list of lines, each keeping its text as read plus a parsed
 * section name for headers or key for entries. Reads find sections and keys ignoring ASCII case
 * and parse the value from the stored text each time; writes change or insert single lines, so
 * comments, order and layout survive, and then save the whole file with CRLF line ends. While
 * updating_ is above zero, Save only marks the file unsaved and the last EndUpdate writes it.
 */
#include "platform/IniFile.h"

#include "platform/Core.h"
#include "platform/StringList.h"
#include "platform/TextCodec.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <sys/stat.h>

namespace platform {
namespace {

// Only success of stat counts; a missing path leaves the file empty with no lines.
bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool ParseInt(std::string_view s, int& out) {
  s = TrimBlanks(s);
  bool negative = false;
  // The sign is taken before any hex prefix, so "-$10" reads -16.
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) negative = s[0] == '-', s.remove_prefix(1);
  int base = 10;
  // "$" or "0x" selects hex; "0x" alone stays base 10 and then fails on the "x".
  if (!s.empty() && s[0] == '$') {
    base = 16, s.remove_prefix(1);
  } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16, s.remove_prefix(2);
  }
  if (s.empty()) return false;
  long long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  if (negative) v = -v;
  // Values from 0x80000000 to 0xFFFFFFFF wrap to negative, as 32-bit hex would.
  if (base == 16 && v > 0x7FFFFFFFLL && v <= 0xFFFFFFFFLL) v -= 0x100000000LL;  // "$FFFFFFFF" is -1
  // Anything else outside the 32-bit range fails, so callers use their default.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// Whether a value needs quotes to read back as written: blanks at its ends, or quotes around a
// value that would need them (so that such a value is not taken for a quoted one). Other values
// are written as they stand, as files have always held them.
bool NeedsQuotes(std::string_view v) {
  for (;;) {
    // Reading trims blanks, so a value with blanks at either end must be quoted to survive.
    if (TrimBlanks(v).size() != v.size()) return true;
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return false;
    // Example: "\"x\"" peels to x, which needs nothing, so it is written bare; "\" x \"" peels to
    // " x ", which needs quotes, so it is wrapped.
    v = v.substr(1, v.size() - 2);
  }
}

}  // namespace

std::string IniFile::ValueText(std::string_view value) {
  const std::string line = WithoutControls(value);
  return NeedsQuotes(line) ? "\"" + line + "\"" : line;
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  if (!FileExists(path_)) return;
  StringList text;
  // The file is decoded to UTF-8 and split into lines by StringList.
  text.SetText(TextFileToUtf8(ReadWholeFile(path_)));
  for (const std::string& raw : text.Lines()) {
    Line line{raw, {}, {}, false};
    const std::string_view t = TrimBlanks(raw);
    // A header starts with '[' after blanks and contains a ']'; its name is the trimmed text up to
    // the first ']', and anything after is ignored.
    if (!t.empty() && t.front() == '[' && t.find(']') != std::string_view::npos) {
      line.section = std::string(TrimBlanks(t.substr(1, t.find(']') - 1)));
      line.header = true;
    } else if (!t.empty() && t.front() != ';' && t.front() != '#' && t.find('=') != std::string_view::npos) {
      line.key = std::string(TrimBlanks(t.substr(0, t.find('='))));
    }
    lines_.push_back(std::move(line));
  }
}

// Returns the header index and the index of the next header or the end; the first matching header
// wins, and a missing section gives {-1, -1}.
std::pair<int, int> IniFile::FindSection(std::string_view section) const {
  section = TrimBlanks(section);
  const int n = static_cast<int>(lines_.size());
  for (int i = 0; i < n; ++i) {
    const Line& l = lines_[static_cast<size_t>(i)];
    if (!l.header || !SameTextAscii(l.section, section)) continue;
    int end = i + 1;
    while (end < n && !lines_[static_cast<size_t>(end)].header) ++end;
    return {i, end};
  }
  return {-1, -1};
}

int IniFile::FindKey(std::string_view section, std::string_view key) const {
  auto [first, end] = FindSection(section);
  if (first < 0) return -1;
  key = TrimBlanks(key);
  // The first matching key in the section wins.
  for (int i = first + 1; i < end; ++i)
    if (!lines_[static_cast<size_t>(i)].key.empty() && SameTextAscii(lines_[static_cast<size_t>(i)].key, key)) return i;
  return -1;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, const std::string& def) const {
  const int i = FindKey(section, key);
  if (i < 0) return def;
  const std::string& text = lines_[static_cast<size_t>(i)].text;
  // The value is everything after the first '=', trimmed, so later '=' signs belong to it.
  const std::string_view value = TrimBlanks(std::string_view(text).substr(text.find('=') + 1));
  // Quotes are removed only where NeedsQuotes says the writer added them: k=" a " reads " a ", but
  // k="a" reads "a" with its quotes.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"' && NeedsQuotes(value.substr(1, value.size() - 2)))
    return std::string(value.substr(1, value.size() - 2));
  return std::string(value);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  int v = 0;
  // A missing key gives "", which fails to parse, so def is returned.
  return ParseInt(ReadString(section, key, ""), v) ? v : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Any nonzero integer is true; text that is not an integer, such as "true", gives def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  std::string s = ReadString(section, key, "");
  // Commas become dots, so "1,5" reads 1.5.
  for (char& c : s)
    if (c == ',') c = '.';
  if (s.empty()) return def;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() ? v : def;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view given) {
  const std::string value = ValueText(given);
  section = TrimBlanks(section);
  // New lines use the key as given; lookups use it trimmed.
  const std::string text = std::string(key) + "=" + value;
  key = TrimBlanks(key);
  if (const int i = FindKey(section, key); i >= 0) {
    Line& line = lines_[static_cast<size_t>(i)];
    // An existing line keeps its key text up to '=', and only the value is replaced.
    line.text = line.text.substr(0, line.text.find('=') + 1) + value;
  } else if (auto [first, end] = FindSection(section); first >= 0) {
    int at = end;  // after the section's last non-blank line
    while (at > first + 1 && TrimBlanks(lines_[static_cast<size_t>(at - 1)].text).empty()) --at;
    lines_.insert(lines_.begin() + at, Line{text, {}, std::string(key), false});
  } else {
    // A new section is appended after a blank line unless the file already ends with one.
    if (!lines_.empty() && !TrimBlanks(lines_.back().text).empty()) lines_.push_back(Line{});
    lines_.push_back(Line{"[" + std::string(section) + "]", std::string(section), {}, true});
    lines_.push_back(Line{text, {}, std::string(key), false});
  }
  Save();
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  char buf[64];
  // The shortest text that reads back as the same double; 64 characters are always enough.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  WriteString(section, key, std::string_view(buf, static_cast<size_t>(end - buf)));
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section).first >= 0; }
bool IniFile::ValueExists(std::string_view section, std::string_view key) const { return FindKey(section, key) >= 0; }

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> out;
  for (const Line& l : lines_)
    if (l.header) out.push_back(l.section);
  return out;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> out;
  auto [first, end] = FindSection(section);
  // The first >= 0 test makes a missing section give an empty list.
  for (int i = first + 1; first >= 0 && i < end; ++i)
    if (!lines_[static_cast<size_t>(i)].key.empty()) out.push_back(lines_[static_cast<size_t>(i)].key);
  return out;
}

void IniFile::EraseSection(std::string_view section) {
  auto [first, end] = FindSection(section);
  if (first < 0) return;
  // Removes the header and every line up to the next header, comments included.
  lines_.erase(lines_.begin() + first, lines_.begin() + end);
  Save();
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  const int i = FindKey(section, key);
  if (i < 0) return;
  lines_.erase(lines_.begin() + i);
  Save();
}

void IniFile::EndUpdate() {
  // An EndUpdate at count zero does nothing.
  if (updating_ > 0 && --updating_ == 0 && unsaved_) Save();
}

void IniFile::Save() const {
  if (updating_ > 0) {
    unsaved_ = true;
    return;
  }
  unsaved_ = false;
  std::string out;
  // Every line ends in CRLF, the last one included.
  for (const Line& l : lines_) out += l.text + "\r\n";
  WriteWholeFile(path_, out);
}

}  // namespace platform
