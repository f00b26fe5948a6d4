#pragma once
// A main window with data files written by the builders into a scratch folder, for the handlers of
// the file pages.

#include "MainWindowFixture.h"

#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "support/FileImage.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace displaytest {

class FilePagesTest : public MainWindowTest {
 protected:
  void SetUp() override { Create(); }

  std::filesystem::path At(const std::string& name) const { return scratch / name; }
  // A VN file of `minutes` empty minutes unless the description has minutes; the flags of the
  // following minutes are marked as set, so that opening writes nothing into it.
  std::filesystem::path Vn(const std::string& name, testsupport::VnFile file = {}, int minutes = 3) {
    file.Header.FollowingMinValsSet = true;
    if (file.Minutes.empty()) file.Minutes.resize(static_cast<size_t>(minutes));
    return testsupport::WriteVnFile(At(name), file).DataPath;
  }
  std::filesystem::path Lk(const std::string& name, testsupport::LkFile file = {}, int minutes = 3) {
    if (file.Minutes.empty()) file.Minutes.resize(static_cast<size_t>(minutes));
    return testsupport::WriteLkFile(At(name), file).DataPath;
  }
  void Open(const std::filesystem::path& path, int FN) {
    ASSERT_TRUE(files::OpenFileInSlot(path.string(), FN, false));
    ASSERT_TRUE(files::Fs[FN].Open) << path;
  }
  std::vector<uint8_t> Bytes(const std::filesystem::path& path) const { return testsupport::ReadBytes(path); }
  std::vector<std::string> Messages() const { return env.dialogs.Messages(); }
  std::vector<std::string> MemoLines(const char* name) {
    std::vector<std::string> out;
    const auto& lines = C<platform::Memo>(name).Lines();
    for (int i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
    return out;
  }
  // The clipboard's table as a spreadsheet reads it (Python's csv, read_table.py): rows of cells.
  std::vector<std::vector<std::string>> ClipboardRows() { return TableRows(env.clipboard.Text()); }
  // A tab-separated text (a memo's, the clipboard's) as a spreadsheet reads it.
  std::vector<std::vector<std::string>> TableRows(const std::string& text) {
    const std::string python = VORN_PYTHON3;
    EXPECT_FALSE(python.empty()) << "python3 reads the table back";
    const auto in = At("table.txt"), out = At("rows.txt");
    std::ofstream(in, std::ios::binary) << text;
    const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/display/read_table.py";
    const std::string command = "'" + python + "' '" + script + "' '" + in.string() + "' '" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::vector<std::string>> rows;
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
  // Clicks a control as the user would: an error the handler raises becomes a message.
  void Click(const char* name) {
    platform::RunEvent([&] { C<platform::Control>(name).Click(); });
  }

  testsupport::ScratchDir scratch;
};

}  // namespace displaytest
