#pragma once
// A tab-separated table read back as a spreadsheet reads it: tests/display/read_table.py runs
// Python's csv module over the text. The test's target defines VORN_PYTHON3 (vorn_add_test defines
// VORN_SOURCE_DIR).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

using tCsvRows = std::vector<std::vector<std::string>>;

// The rows of `text`; `folder` takes the script's two files.
inline tCsvRows ReadTableAsCsv(const std::string& text, const std::filesystem::path& folder) {
  const std::string python = VORN_PYTHON3;
  EXPECT_FALSE(python.empty()) << "python3 reads the table back";
  const std::filesystem::path in = folder / "table.txt", out = folder / "rows.txt";
  std::ofstream(in, std::ios::binary) << text;
  const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/display/read_table.py";
  const std::string command = "'" + python + "' '" + script + "' '" + in.string() + "' '" + out.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  tCsvRows rows;
  std::ifstream read(out);
  for (std::string line; std::getline(read, line);) {
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, '\x1f');) cells.push_back(cell);
    if (!line.empty() && line.back() == '\x1f') cells.emplace_back();
    rows.push_back(cells);
  }
  return rows;
}

}  // namespace testsupport
