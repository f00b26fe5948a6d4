#include "exports/ExportState.h"

namespace exports {

namespace {
std::string Join(const std::vector<std::string>& fields, char separator) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += separator;
    line += fields[i];
  }
  return line;
}
}  // namespace

std::string JoinExportFields(const std::vector<std::string>& fields) { return Join(fields, ExportSeparator); }

std::string JoinTabbed(const std::vector<std::string>& fields) { return Join(fields, '\t'); }

}  // namespace exports
