/*
 * Tests text handling: StringList lines, search, sorting and files, conversion between 8-bit
 * encodings and UTF-8, and how whole-file writes report failures and treat permissions. TempDir
 * gives each use its own folder and removes it afterwards.
 */
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace platform;

namespace {

class TempDir {
 public:
  // The counter keeps folders apart within one process, and the process id keeps them apart
  // between processes.
  TempDir() : path_(std::filesystem::temp_directory_path() / ("vorn-text-" + std::to_string(::getpid()) + "-" + Next())) {
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Counts the entries in the folder, so a test can tell whether anything besides its file was
  // left.
  size_t Count() const { return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(path_), {})); }

 private:
  static std::string Next() {
    static int n = 0;
    return std::to_string(++n);
  }
  std::filesystem::path path_;
};

TEST(StringListTest, TextUsesCrLfAndSetTextAcceptsAnyLineEnd) {
  StringList list;
  // CRLF, LF and CR each end a line. The empty line between two CRLFs is kept, and the final text
  // without an ending is still a line: six in all.
  list.SetText("one\r\ntwo\nthree\rfour\r\n\r\nsix");
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"one", "two", "three", "four", "", "six"}));
  // Text ends every line, the last included, with CRLF.
  EXPECT_EQ(list.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n\r\nsix\r\n");
  list.Clear();
  EXPECT_EQ(list.Text(), "");
  // After Clear, Text is empty rather than a lone CRLF, and index 0 no longer exists.
  EXPECT_THROW(list[0], std::out_of_range);
}

TEST(StringListTest, EditingSortingAndSearchIgnoreLetterCase) {
  StringList list{"beta", "Alpha", "gamma", "alpha"};
  list.Insert(1, "Delta");
  list.Delete(3);  // "gamma"
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"beta", "Delta", "Alpha", "alpha"}));
  // Search ignores case, so "ALPHA" finds "Alpha" at index 2 before "alpha" at 3.
  EXPECT_EQ(list.IndexOf("ALPHA"), 2);
  EXPECT_EQ(list.IndexOf("epsilon"), -1);
  // Sort compares without case and keeps equal lines in their order, so "Alpha" stays ahead of
  // "alpha".
  list.Sort();
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"Alpha", "alpha", "beta", "Delta"}));  // stable
  list.SetCaseSensitive(true);
  // With case counting, only the exact spelling matches, now at index 1 after the sort.
  EXPECT_EQ(list.IndexOf("alpha"), 1);
}

TEST(StringListTest, FilesAreWrittenWithCrLfAndReadInEitherEncoding) {
  TempDir dir;
  StringList list{"Clicks/s", "Température"};
  // The file is written in UTF-8, with CRLF after every line.
  list.SaveToFile(dir.File("out.txt"));
  EXPECT_EQ(ReadWholeFile(dir.File("out.txt")), "Clicks/s\r\nTemp\xC3\xA9rature\r\n");

  WriteWholeFile(dir.File("old.txt"), "Temp\xE9rature \x80\nline 2");  // Windows-1252
  StringList read;
  // The input is not valid UTF-8, so it is read as Windows-1252 and converted. The LF ending and
  // the unended last line still give two lines.
  read.LoadFromFile(dir.File("old.txt"));
  EXPECT_EQ(read.Lines(), (std::vector<std::string>{"Temp\xC3\xA9rature \xE2\x82\xAC", "line 2"}));
  // A missing file throws FileError rather than giving an empty list.
  EXPECT_THROW(read.LoadFromFile(dir.File("missing.txt")), FileError);
}

TEST(TextCodecTest, EightBitTextConvertsBothWays) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
      {"\x80 \x99 \x9F", "\xE2\x82\xAC \xE2\x84\xA2 \xC5\xB8"},
      {"\x81", "\xC2\x81"},  // unassigned in Windows-1252: kept as the control code
  };
  // Each case must hold both ways: bytes to UTF-8, and UTF-8 back to the same bytes.
  for (const Case& c : cases) {
    EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8);
    EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.bytes);
  }
  // Latin-1 maps each byte to the code point of its own value, so 0x80 stays a control code here,
  // unlike with Windows1252ToUtf8.
  EXPECT_EQ(Latin1ToUtf8("\x80"), "\xC2\x80");
  // A character with no Latin-1 byte becomes '?'.
  EXPECT_EQ(Utf8ToLatin1("\xE2\x82\xAC \xC3\xA9"), "? \xE9");
  // A UTF-8 byte-order mark is dropped, valid UTF-8 passes unchanged, and anything else is taken
  // as Windows-1252.
  EXPECT_EQ(TextFileToUtf8("\xEF\xBB\xBFok"), "ok");
  EXPECT_EQ(TextFileToUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(TextFileToUtf8("caf\xE9"), "caf\xC3\xA9");
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));   // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(IsValidUtf8("\xE2\x82"));  // cut short
}

TEST(TextCodecTest, AFailedWriteNamesTheFileAndLeavesTheOldOneAlone) {
  TempDir dir;
  WriteWholeFile(dir.File("settings.vnf"), "old");
  // The folder loses its write permission, though the file itself stays writable.
  std::filesystem::permissions(dir.File(""), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool root = ::geteuid() == 0;  // root may write anywhere: the refusal cannot be shown then
  if (!root) {
    try {
      WriteWholeFile(dir.File("settings.vnf"), "new");
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find("settings.vnf"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
    }
  }
  // Write permission is restored, so the checks below and the TempDir cleanup can work.
  std::filesystem::permissions(dir.File(""), std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadWholeFile(dir.File("settings.vnf")), "old");
  EXPECT_THROW(WriteWholeFile(dir.File("no/such/dir.txt"), "x"), FileError);
  EXPECT_EQ(dir.Count(), 1u) << "no temporary file is left behind";
}

// A file without its owner's write permission is read-only: it is not replaced, and a file that
// is replaced keeps its permissions.
TEST(TextCodecTest, AReadOnlyFileIsNotReplacedAndAReplacedOneKeepsItsPermissions) {
  namespace fs = std::filesystem;
  TempDir dir;
  const std::string file = dir.File("settings.vnf");
  WriteWholeFile(file, "old");
  // The file loses its owner's write permission while the folder stays writable; the write must
  // still refuse.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  try {
    WriteWholeFile(file, "new");
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadWholeFile(file), "old");
  // The refusal changes neither the contents nor the permission bits.
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::group_read);

  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  // With owner write restored, the file is replaced.
  WriteWholeFile(file, "new");
  EXPECT_EQ(ReadWholeFile(file), "new");
  // The replaced file keeps exactly the owner read and write bits it had.
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // The one entry is the file itself: nothing else is left in the folder.
  EXPECT_EQ(dir.Count(), 1u);
}

}  // namespace
