#pragma once
// What the exports share: the separator between exported values, and how a line is joined.

#include <string>
#include <vector>

namespace exports {

// The one character between exported values: a tab, or ',' while the Export page's "csv files"
// box is ticked.
inline char ExportSeparator = '\t';

// A text field as it may stand between separators: with ',' a field holding ',', '"' or a line
// break is quoted (its quotes doubled), so that full paths and site codes stay one field; with a
// tab, tabs and line breaks become blanks.
std::string ExportField(const std::string& text);
// The fields, each made safe as above, joined by ExportSeparator.
std::string JoinExportFields(const std::vector<std::string>& fields);
// The fields joined by tabs (the tables of the clipboard and the Results memo that always use them).
std::string JoinTabbed(const std::vector<std::string>& fields);

// "True" or "False", as the tables write a flag.
inline std::string TrueFalse(bool on) { return on ? "True" : "False"; }

}  // namespace exports
