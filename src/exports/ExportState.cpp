#include "exports/ExportState.h"

namespace exports {

namespace {
std::string Join(const std::vector<std::string>& fields, char separator, bool safe) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += separator;
    line += safe ? ExportField(fields[i]) : fields[i];
  }
  return line;
}
}  // namespace

std::string ExportField(const std::string& text) {
  if (ExportSeparator == '\t') {
    if (text.find_first_of("\t\r\n") == std::string::npos) return text;
    std::string out = text;
    for (char& c : out)
      if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
  }
  const std::string special = std::string(1, ExportSeparator) + ",\"\r\n";
  if (text.find_first_of(special) == std::string::npos) return text;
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
