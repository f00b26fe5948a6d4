#pragma once
// The check of every exported table: tests/exports/check_table.py reads the table with pandas and
// fails unless its header row is exactly the expected one, every line has the header's number of
// fields and ends in CR LF, and no number has a ',' decimal. A test target that uses it defines
// VORN_PYTHON3 (Debian's python3, which the install script gives pandas).
//
//   EXPECT_TRUE(testsupport::TableReads(platform::clipboard().Text(), {"File", "Minute", ...}));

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

// Runs the check on `table` (the text as written, CR LF line ends included) against the header
// fields joined by `separator`; the check's complaints are the failure message.
inline ::testing::AssertionResult TableReads(const std::string& table, const std::vector<std::string>& header,
                                             char separator = '\t') {
  static int calls = 0;
  const auto dir = std::filesystem::temp_directory_path();
  const std::string stem = "vorn-table-" + std::to_string(::getpid()) + "-" + std::to_string(++calls);
  const auto tablePath = dir / (stem + ".txt"), headerPath = dir / (stem + ".hdr");
  std::string headerLine;
  for (size_t i = 0; i < header.size(); ++i) headerLine += (i ? std::string(1, separator) : "") + header[i];
  std::ofstream(tablePath, std::ios::binary) << table;
  std::ofstream(headerPath, std::ios::binary) << headerLine << "\r\n";
  const std::string command = std::string("'") + VORN_PYTHON3 + "' '" + VORN_SOURCE_DIR +
                              "/tests/exports/check_table.py' '" + tablePath.string() + "' '" +
                              headerPath.string() + "' '" + std::string(1, separator) + "' 2>&1";
  std::string out;
  int status = -1;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    status = pclose(p);
  }
  std::filesystem::remove(tablePath);
  std::filesystem::remove(headerPath);
  if (status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "check_table.py: " << (out.empty() ? "could not be run" : out);
}

}  // namespace testsupport
