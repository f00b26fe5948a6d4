#pragma once
// Settings files by section and key.
//
// Section and key names match without regard to letter case and with blanks trimmed ("Clicks/s Min",
// "?Q" and "Key  " are ordinary keys); values are trimmed, and a value that needs its blanks at its
// ends is written in double quotes, which reading takes away. Every read takes a default for a missing
// key. A write updates the key where it stands (the line keeps its own spelling of the key, blanks
// included), or adds it, spelt as the caller gives it, at the end of its section (or a new section
// at the end); it keeps every other line and rewrites the file at once (beside it, then renamed;
// throws FileError), or at EndUpdate. Files are read as UTF-8 or Windows-1252 and written as UTF-8,
// CR LF.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
 public:
  // A missing file reads as empty; a file that exists but cannot be read throws FileError.
  explicit IniFile(std::string path);

  const std::string& FileName() const { return path_; }

  std::string ReadString(std::string_view section, std::string_view key, const std::string& def) const;
  // Decimal, with an optional sign, or hexadecimal with "$" or "0x"; anything else gives the default.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  // Non-zero is true; a value that is not an integer gives the default.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // '.' or ',' as the decimal separator; anything else gives the default.
  double ReadFloat(std::string_view section, std::string_view key, double def) const;

  // Writes the value as ValueText gives it.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);  // "1" or "0"
  void WriteFloat(std::string_view section, std::string_view key, double value);  // '.' separator

  // Writes between BeginUpdate and EndUpdate change the file once, at EndUpdate (which throws
  // FileError as a write does): a settings file of many keys is not rewritten for each of them.
  void BeginUpdate() { ++updating_; }
  void EndUpdate();

  // A value as its line holds it, for writers of a settings file line by line as well: one line
  // (control characters dropped), and quoted where reading would trim blanks at its ends.
  static std::string ValueText(std::string_view value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;  // its keys, in file order
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

 private:
  struct Line {
    std::string text;     // as in the file
    std::string section;  // for "[...]" lines: the trimmed name
    std::string key;      // for "key=value" lines: the trimmed key
    bool header = false;  // a "[section]" line
  };
  // Index range [first, end) of the lines of a section, the header line included; first < 0 if none.
  std::pair<int, int> FindSection(std::string_view section) const;
  int FindKey(std::string_view section, std::string_view key) const;
  void Save() const;

  std::string path_;
  std::vector<Line> lines_;
  int updating_ = 0;
  mutable bool unsaved_ = false;
};

}  // namespace platform
