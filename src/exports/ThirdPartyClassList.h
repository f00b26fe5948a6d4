#pragma once
// The class list of a third party classifier: a .csv or .tsv text, UTF-8, whose first line is a
// header and whose other lines name a train (logger file, minute, start within the minute in
// 5-microsecond ticks) with its class and a confidence. Its trains are gathered per logger file.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace exports {

// The listed trains of one logger file.
struct FileRec {
  // One listed train. (Nested: the feature engine has a train record of the same name.)
  struct TrnRec {
    int32_t Min = 0;       // minute number
    int32_t Start5us = 0;  // start within the minute, 5-microsecond ticks
    std::string SpClass;   // the class as listed
    int32_t SpByte = 0;    // its encounter-species code
    std::string Conf{};    // the confidence, kept as listed
  };

  std::string YEBFileName;             // as the first list line of the file names it
  std::vector<TrnRec> Trns;            // the trains whose class was confirmed, in list order
  std::array<int32_t, 256> SpSummary{};  // listed trains by code; unconfirmed classes count under 0
  int32_t NofReclassedTrns = 0;
};

// A class the list may name: an encounter-species record's name and code. A confirmed name longer
// than a VN3 header holds is registered as the header holds it; the list may still use it whole.
struct tImportClass {
  std::string Name;
  uint8_t Code = 0;
  std::string ListName = {};  // the whole name when Name is shortened, else empty
};

// A list line cut into fields, front to back.
struct tListLine {
  std::string_view Rest;
  char Separator = ',';
  bool Ended = false;  // the last field has been cut
};

// The next field, unquoted ("" inside quotes is one quote) and trimmed of blanks and control
// characters; false when the line has no field left.
bool CutTextField(tListLine& line, std::string& field);
enum class tIntField { Ok, Missing, NotAnInteger };
// The next field as a 32-bit integer (an optional sign and decimal digits).
tIntField CutIntField(tListLine& line, int32_t& value);

// The file's name as a path of either desktop spells it, without its folders.
std::string_view BareFileName(std::string_view name);

// Where each listed file's record lies in its list, by the file's name as AddImportFileRec
// compares it.
using tImportFileIndex = std::unordered_map<std::string, size_t>;

// The record of the logger file `name` in `files`, appended (and put in `index`) when there is
// none. Names are the same when their file names, folders aside, differ only in letter case, as a
// picked file is matched to them. `index` holds every record of `files`.
FileRec& AddImportFileRec(std::vector<FileRec>& files, tImportFileIndex& index, std::string_view name);

struct tClassListResult {
  std::vector<FileRec> Files;
  // Each rejected line: "<list file>: line <n>: <fault>". A list with faults is not to be taken.
  std::vector<std::string> Faults;
};

// Reads the list `path` (".csv": commas, ".tsv": tabs), each class matched without regard to case
// against `classes` (the first equal name). A train of another class counts under code 0 in its
// file's summary and is dropped. Throws platform::FileError when the file cannot be read and
// std::runtime_error for another extension.
tClassListResult ReadThirdPartyClassFile(const std::string& path, std::span<const tImportClass> classes);

}  // namespace exports
