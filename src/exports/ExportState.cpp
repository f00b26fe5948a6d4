#include "exports/ExportState.h"

namespace exports {

namespace {
// The characters that make a field need care with each separator.
const char* Special() { return ExportSeparator == '\t' ? "\t\r\n" : ",\"\r\n"; }

std::string Join(const std::vector<std::string>& fields, char separator, bool safe) {
  std::string line;
  line.reserve(fields.size() * 8);
  const char* special = Special();
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += separator;
    // Most fields are numbers: they go in as they are.
    if (safe && fields[i].find_first_of(special) != std::string::npos)
      line += ExportField(fields[i]);
    else
      line += fields[i];
  }
  return line;
}
}  // namespace

std::string ExportField(const std::string& text) {
  if (text.find_first_of(Special()) == std::string::npos) return text;
  if (ExportSeparator == '\t') {
    std::string out = text;
    for (char& c : out)
      if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
  }
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string JoinExportFields(const std::vector<std::string>& fields) { return Join(fields, ExportSeparator, true); }

std::string JoinTabbed(const std::vector<std::string>& fields) { return Join(fields, '\t', false); }

}  // namespace exports
