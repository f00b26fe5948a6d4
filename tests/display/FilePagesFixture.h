#pragma once
// A main window with data files written by the builders into a scratch folder, for the handlers of
// the file pages.

#include "MainWindowFixture.h"

#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "support/CsvTable.h"
#include "support/FileImage.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

#include <filesystem>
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
  // The clipboard's table as a spreadsheet reads it (Python's csv): rows of cells.
  testsupport::tCsvRows ClipboardRows() { return testsupport::ReadTableAsCsv(env.clipboard.Text(), scratch.Path()); }
  // Clicks a control as the user would: an error the handler raises becomes a message.
  void Click(const char* name) {
    platform::RunEvent([&] { C<platform::Control>(name).Click(); });
  }

  testsupport::ScratchDir scratch;
};

}  // namespace displaytest
