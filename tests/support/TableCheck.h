#pragma once
// The check of every exported table: tests/exports/check_table.py reads the table with pandas and
// fails unless its header row is exactly the expected one, every line has the header's number of
// fields and ends in CR LF, no number has a ',' decimal, and every field of the columns that the
// call types is empty or parses as their kind. A test target that uses it defines VORN_PYTHON3
// (Debian's python3, which the install script gives pandas).
//
//   EXPECT_TRUE(testsupport::TableReads(platform::clipboard().Text(), {"File", "Minute", "DPM"},
//                                       {.Numbers = {"*"}, .Texts = {"File"}}));

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef VORN_PYTHON3
#error "a test target that checks tables defines VORN_PYTHON3"
#endif

namespace testsupport {

// The typed columns of a table, by their names in the header. "*" in one list stands for every
// column that no other list names (so {.Numbers = {"*"}, .Texts = {"File"}} types all but "File").
struct tColumnKinds {
  std::vector<std::string> Numbers{};    // empty or a number
  std::vector<std::string> DatesDMY{};   // empty or d/m/yyyy hh:mm
  std::vector<std::string> DatesYMD{};   // empty or yyyy/m/d hh:mm
  std::vector<std::string> DatesYMDhm{}; // empty or yyyy/m/d h:m
  std::vector<std::string> Texts{};      // not checked
  // Texts that the table writes in place of values ("not opened"): they pass in any column.
  std::vector<std::string> Markers{};
  // The table writes rows that stop short of the header's last fields.
  bool RowsMayEndEarly = false;
};

// One table to check: `What` names it in the complaints.
struct tTable {
  std::string What;
  std::string Text;  // as written, CR LF line ends included
  std::vector<std::string> Header{};
  tColumnKinds Kinds{};
  char Separator = '\t';
};

namespace detail {

inline std::string ColumnKindLines(const tColumnKinds& k) {
  std::string out;
  const std::pair<const char*, const std::vector<std::string>*> lists[] = {
      {"number", &k.Numbers}, {"dmy", &k.DatesDMY}, {"ymd", &k.DatesYMD}, {"ymd-hm", &k.DatesYMDhm},
      {"text", &k.Texts},     {"marker", &k.Markers}};
  for (const auto& [kind, names] : lists)
    for (const std::string& name : *names) out += std::string(kind) + " " + name + "\n";
  if (k.RowsMayEndEarly) out += "rows may end early\n";
  return out;
}

inline std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// One run of the check over all `tables` (loading pandas costs more than checking a table).
inline ::testing::AssertionResult RunCheck(const std::vector<tTable>& tables) {
  static int calls = 0;
  const auto dir = std::filesystem::temp_directory_path();
  const std::string stem = "vorn-table-" + std::to_string(::getpid()) + "-" + std::to_string(++calls);
  std::vector<std::filesystem::path> made;
  std::string command = Quoted(VORN_PYTHON3) + " " + Quoted(std::string(VORN_SOURCE_DIR) + "/tests/exports/check_table.py") +
                        " --each";
  for (size_t t = 0; t < tables.size(); ++t) {
    const tTable& table = tables[t];
    const std::string base = stem + "-" + std::to_string(t);
    const auto tablePath = dir / (base + ".txt"), headerPath = dir / (base + ".hdr"), kindsPath = dir / (base + ".kinds");
    std::string headerLine;
    for (size_t i = 0; i < table.Header.size(); ++i)
      headerLine += (i ? std::string(1, table.Separator) : "") + table.Header[i];
    std::ofstream(tablePath, std::ios::binary) << table.Text;
    std::ofstream(headerPath, std::ios::binary) << headerLine << "\r\n";
    std::ofstream(kindsPath, std::ios::binary) << ColumnKindLines(table.Kinds);
    made.insert(made.end(), {tablePath, headerPath, kindsPath});
    command += " " + Quoted(table.What.empty() ? "table " + std::to_string(t + 1) : table.What) + " " +
               Quoted(tablePath.string()) + " " + Quoted(headerPath.string()) + " " +
               Quoted(std::string(1, table.Separator)) + " " + Quoted(kindsPath.string());
  }
  command += " 2>&1";
  std::string out;
  int status = -1;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    status = pclose(p);
  }
  for (const auto& path : made) std::filesystem::remove(path);
  if (status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "check_table.py: " << (out.empty() ? "could not be run" : out);
}

}  // namespace detail

// Checks every table in one run; the complaints, each led by its table's `What`, are the failure
// message.
inline ::testing::AssertionResult TablesRead(const std::vector<tTable>& tables) { return detail::RunCheck(tables); }

// Runs the check on `table` (the text as written, CR LF line ends included) against the header
// fields joined by `separator`, the columns of `kinds` typed.
inline ::testing::AssertionResult TableReads(const std::string& table, const std::vector<std::string>& header,
                                             const tColumnKinds& kinds, char separator = '\t') {
  return detail::RunCheck({{"table", table, header, kinds, separator}});
}

// The same with no column typed: for tables of text, and for callers that do not type theirs yet.
inline ::testing::AssertionResult TableReads(const std::string& table, const std::vector<std::string>& header,
                                             char separator = '\t') {
  return detail::RunCheck({{"table", table, header, {}, separator}});
}

}  // namespace testsupport
