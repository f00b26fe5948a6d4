/*
 * Parses a third party classifier's class list into per-logger-file train records. The text is
 * split into lines, and each line is cut field by field through a tListLine cursor. The class name
 * is matched against the known classes, and each train goes to a FileRec found through a
 * case-insensitive bare-file-name index. A single faulty line leaves the result holding only
 * faults, and the first line is always skipped as a header.
 */
#include "exports/ThirdPartyClassList.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "platform/TextCodec.h"

namespace exports {

namespace {

// Bytes 0 to 32 (space included) and 127 count as blanks; bytes 128 and above, as in UTF-8
// sequences, are kept.
bool BlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && BlankOrControl(s.front())) s.remove_prefix(1);
  while (!s.empty() && BlankOrControl(s.back())) s.remove_suffix(1);
  return s;
}

// Strips one leading '+', which from_chars does not accept itself, and leaves '-' to from_chars.
// For example, "+12" gives 12, while "++12", "12a", "" and a value beyond 32 bits all return
// false.
bool ParseInt32(std::string_view text, int32_t& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

std::string LowerExtension(const std::string& path) {
  return platform::AsciiLower(std::filesystem::path(path).extension().string());
}

// The lines of the text, CR LF or LF, without their line ends.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // For example, "a\r\nb\n" gives "a" and "b"; a final line end adds no empty line because the
    // loop stops once the text is used up.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The first class whose Name, or non-empty ListName, equals the listed name ignoring ASCII case; a
// null result means the train's class is unknown.
const tImportClass* MatchClass(std::span<const tImportClass> classes, const std::string& name) {
  for (const tImportClass& c : classes)
    if (platform::SameTextAscii(c.Name, name) || (!c.ListName.empty() && platform::SameTextAscii(c.ListName, name)))
      return &c;
  return nullptr;
}

}  // namespace

bool CutTextField(tListLine& line, std::string& field) {
  field.clear();
  if (line.Ended) return false;
  // The blank skip below stops at the separator because a tab is itself a control character;
  // without that check, an empty field in a .tsv line would be passed over and the next field
  // taken in its place.
  std::string_view& rest = line.Rest;
  while (!rest.empty() && rest.front() != line.Separator && BlankOrControl(rest.front())) rest.remove_prefix(1);
  size_t at = 0;
  if (!rest.empty() && rest.front() == '"') {
    // Quoted: separators inside belong to the field; anything between the closing quote and the
    // next separator is ignored.
    for (at = 1; at < rest.size(); ++at) {
      if (rest[at] != '"') {
        field += rest[at];
      } else if (at + 1 < rest.size() && rest[at + 1] == '"') {
        field += '"';
        ++at;
      } else {
        ++at;
        break;
      }
    }
    // The text inside the quotes is trimmed too, so `" a "` gives "a". An unclosed quote takes the
    // rest of the line, separators included, and ends the line.
    field = std::string(Trimmed(field));
  }
  // After a quoted field the search starts past the closing quote, so `"a,b"x,c` gives "a,b" and
  // leaves "c". `at` stays 0 only for an unquoted field.
  const size_t sep = rest.find(line.Separator, at);
  if (at == 0) field = std::string(Trimmed(rest.substr(0, sep)));
  // No separator left: Ended makes the next call return false. For example, "a," yields "a", then
  // "", then false.
  if (sep == std::string_view::npos) {
    line.Ended = true;
    rest = {};
  } else {
    rest.remove_prefix(sep + 1);
  }
  return true;
}

// Missing only when the line has no field left; an empty field is NotAnInteger.
tIntField CutIntField(tListLine& line, int32_t& value) {
  std::string text;
  if (!CutTextField(line, text)) return tIntField::Missing;
  return ParseInt32(text, value) ? tIntField::Ok : tIntField::NotAnInteger;
}

// Both slash kinds split on any platform, so "C:\logs\a.vn3" and "logs/a.vn3" both give "a.vn3".
std::string_view BareFileName(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

FileRec& AddImportFileRec(std::vector<FileRec>& files, tImportFileIndex& index, std::string_view name) {
  // A list may name a new file on every line: each line finds its file at once.
  const auto [at, added] = index.try_emplace(platform::AsciiLower(BareFileName(name)), files.size());
  if (!added) return files[at->second];
  FileRec& file = files.emplace_back();
  file.YEBFileName = std::string(name);
  return file;
}

tClassListResult ReadThirdPartyClassFile(const std::string& path, std::span<const tImportClass> classes) {
  const std::string ext = LowerExtension(path);
  if (ext != ".csv" && ext != ".tsv")
    throw std::runtime_error("Unsupported file extension. Please select either a \".csv\" or a \".tsv\". ");
  const char separator = ext == ".csv" ? ',' : '\t';
  std::string text = platform::ReadWholeFile(path);
  // Drops a leading UTF-8 byte-order mark so that it does not become part of the first field.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);

  tClassListResult result;
  const auto fault = [&](size_t index, const std::string& what) {
    result.Faults.push_back(path + ": line " + std::to_string(index + 1) + ": " + what);
  };
  const std::vector<std::string_view> lines = SplitLines(text);
  tImportFileIndex byName;
  // Starts at 1 to skip the header line; blank lines are ignored without a fault.
  for (size_t i = 1; i < lines.size(); ++i) {
    if (Trimmed(lines[i]).empty()) continue;
    if (!platform::IsValidUtf8(lines[i])) {
      fault(i, "the text is not UTF-8");
      continue;
    }
    tListLine line{.Rest = lines[i], .Separator = separator};
    std::string name, spClass, conf;
    FileRec::TrnRec t;
    // Its result is not checked: on a non-empty line the first cut always yields a field.
    CutTextField(line, name);
    const tIntField min = CutIntField(line, t.Min);
    const tIntField start = CutIntField(line, t.Start5us);
    const bool haveClass = CutTextField(line, spClass);
    const bool haveConf = CutTextField(line, conf);
    // All five cuts run before any test, and a missing field is tested before a bad integer. For
    // example, "a,x,5" reports "fewer than five fields", not a bad minute. Fields past the fifth
    // are ignored.
    if (min == tIntField::Missing || start == tIntField::Missing || !haveClass || !haveConf) {
      fault(i, "fewer than five fields");
      continue;
    }
    if (min != tIntField::Ok || start != tIntField::Ok) {
      fault(i, std::string(min != tIntField::Ok ? "the minute" : "the start") + " is not a 32-bit integer");
      continue;
    }
    // Later lines are still checked so that every fault is reported, but none of them is stored.
    if (!result.Faults.empty()) continue;  // the list is not taken: only the faults still count
    FileRec& file = AddImportFileRec(result.Files, byName, name);
    t.SpClass = spClass;
    t.Conf = conf;
    // An unmatched class counts under 0 and drops the train, but its file record is still created;
    // NofReclassedTrns ends equal to Trns.size().
    if (const tImportClass* c = MatchClass(classes, spClass)) {
      t.SpByte = c->Code;
      ++file.SpSummary[c->Code];
      file.Trns.push_back(std::move(t));
      ++file.NofReclassedTrns;
    } else {
      ++file.SpSummary[0];
    }
  }
  // Also discards records taken from lines before the first fault.
  if (!result.Faults.empty()) result.Files.clear();
  return result;
}

}  // namespace exports
