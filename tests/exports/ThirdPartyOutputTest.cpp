// The third party output writer: when its buffer is written out, what the files hold (UTF-8, CR LF),
// the destinations that take no file, and every failure on the way to the disk reported and
// stopping the export.

#include "exports/ThirdPartyOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ExportsFixture.h"
#include "classifier/DerivativesExport.h"
#include "files/PartFile.h"

namespace exportstest {
namespace {

using namespace exports;

class ThirdPartyOutputTest : public ExportsTest {
 protected:
  ThirdPartyOutputTest() {
    ResetExportOutput();
    ExportFolder = dir.Path().string();
  }
  ~ThirdPartyOutputTest() override { ResetExportOutput(); }
  std::filesystem::path Part(const char* name) const { return dir / (std::string(name) + ".part"); }
};

TEST_F(ThirdPartyOutputTest, TheBufferGoesOutWhenItPassesItsLimitAndEveryLineOnceStopped) {
  ExportDestination = "SingleFile";
  ASSERT_TRUE(OpenExportFile("big.txt"));
  // 99,999 lines of 8 characters and CR LF: 999,990 characters stay in the buffer.
  const std::string line(8, 'x');
  for (int i = 0; i < 99'999; ++i) EmitExportLine(line);
  EXPECT_EQ(ExportBufferedCharacters(), 999'990);
  EXPECT_EQ(std::filesystem::file_size(Part("big.txt")), 0u);
  // 7 + 2 more make exactly 999,999: still held; one more character passes the limit.
  EmitExportLine("1234567");
  EXPECT_EQ(ExportBufferedCharacters(), kExportBufferLimit);
  EmitExportLine("");
  EXPECT_EQ(ExportBufferedCharacters(), 0);
  EXPECT_EQ(std::filesystem::file_size(Part("big.txt")), 1'000'001u);
  // The next line starts a new buffer; once stopped, each line is written at once.
  EmitExportLine("abc");
  EXPECT_EQ(ExportBufferedCharacters(), 5);
  ExportStopped = true;
  EmitExportLine("d");
  EXPECT_EQ(ExportBufferedCharacters(), 0);
  EXPECT_EQ(std::filesystem::file_size(Part("big.txt")), 1'000'001u + 5 + 3);
  // A new file keeps what was written before the stop.
  CloseExportFile();
  EXPECT_EQ(std::filesystem::file_size(dir / "big.txt"), 1'000'009u);
  EXPECT_FALSE(std::filesystem::exists(Part("big.txt")));
}

TEST_F(ThirdPartyOutputTest, FilesAreUtf8WithoutMarkWithCrLfAndCountCharactersNotBytes) {
  ExportDestination = "MultiFile";
  ASSERT_TRUE(OpenExportFile("site.txt"));
  EmitExportLine("Species\tFile site code");
  EmitExportLine("YourSp\tBaie des Phoques \xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xC3\x85land");
  EXPECT_EQ(ExportBufferedCharacters(), 22 + 35 + 4);
  CloseExportFile();
  EXPECT_EQ(Slurp(dir / "site.txt"),
            "Species\tFile site code\r\nYourSp\tBaie des Phoques \xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xC3\x85land\r\n");
  EXPECT_EQ(MemoLines("ErrorsMemo").size(), 0u);
}

TEST_F(ThirdPartyOutputTest, OneFileSaysWhereItGoesAndAnAbsoluteNameStandsAlone) {
  ts::ScratchDir other;
  const auto memoBefore = MemoLines("ErrorsMemo").size();
  for (const bool derivatives : {false, true}) {
    SCOPED_TRACE(derivatives ? "derivatives" : "features");
    classifier::DerivativesExportOn = derivatives;
    ExportDestination = "SingleFile";
    const std::string name = (other / "abs.txt").string();
    ASSERT_TRUE(OpenExportFile(name));
    EmitExportLine("h");
    CloseExportFile();
    EXPECT_EQ(Slurp(other / "abs.txt"), "h\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "abs.txt"));
  }
  classifier::DerivativesExportOn = false;
  EXPECT_EQ(MemoLines("ErrorsMemo").size(), memoBefore);
  const auto* form = platform::app().FindForm("TPexpForm");
  ASSERT_NE(form, nullptr);
  const auto& memo = form->Get<platform::Memo>("ThirdPartyMemo").Lines();
  const std::string path = (other / "abs.txt").string();
  EXPECT_EQ(memo[memo.Count() - 2], "\tVN3 features will be saved to: " + path);
  EXPECT_EQ(memo[memo.Count() - 1], "\tTALVO-F derivatives will be saved to: " + path);
}

TEST_F(ThirdPartyOutputTest, AFileThatCannotBeMadeIsReportedAndNothingIsWritten) {
  ExportFolder = (dir / "no such folder").string();
  ExportDestination = "SingleFile";
  ExportStopped = true;  // a failed open leaves the caller's stop state alone
  EXPECT_FALSE(OpenExportFile("out.txt"));
  EXPECT_TRUE(ExportStopped);
  ExportStopped = false;
  const auto errors = MemoLines("ErrorsMemo");
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "I/O error " + files::ErrnoText(ENOENT));
  const auto& memo = platform::app().FindForm("TPexpForm")->Get<platform::Memo>("ThirdPartyMemo").Lines();
  EXPECT_EQ(memo[memo.Count() - 1], "Failed to create output text file out.txt");
  EmitExportLine("nothing");
  FlushExportBuffer();
  CloseExportFile();
  EXPECT_EQ(ExportBufferedCharacters(), 0);
  EXPECT_FALSE(ExportFileOpen());
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(ThirdPartyOutputTest, OnlyTheClipboardDestinationFillsClipLinesAndOthersTakeNothing) {
  ExportDestination = "Clipboard";
  EmitExportLine("a\tb");
  EmitExportLine("c");
  EXPECT_EQ(ClipLines.Lines(), (std::vector<std::string>{"a\tb", "c"}));
  EXPECT_EQ(ExportBufferedCharacters(), 0);
  for (const char* other : {"None", "Elsewhere", ""}) {
    ExportDestination = other;
    EmitExportLine("x");
  }
  EXPECT_EQ(ClipLines.Count(), 2);
  EXPECT_EQ(ExportBufferedCharacters(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// A full disk stops the export, naming the file; the table is then no table: nothing takes its
// name, whether the first write failed or a later one, and nothing is left beside it.
TEST_F(ThirdPartyOutputTest, AFullDiskStopsTheExportNamingTheFileAndLeavesNoFile) {
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "first write" : "later write");
    ExportStopped = false;
    ExportDestination = "SingleFile";
    ASSERT_TRUE(OpenExportFile("full.txt"));
    {
      ts::FileSizeLimit limit(first ? 10 : 100);
      EmitExportLine(std::string(50, 'a'));
      FlushExportBuffer();
      EXPECT_EQ(ExportStopped, first);
      EmitExportLine(std::string(80, 'b'));
      FlushExportBuffer();
    }
    EXPECT_TRUE(ExportStopped);
    const std::string path = (dir / "full.txt").string();
    EXPECT_EQ(StopReason, "Failed to write " + path + ": " + files::ErrnoText(EFBIG));
    EXPECT_EQ(MemoLines("ErrorsMemo").back(), "I/O error " + StopReason);
    // Nothing more goes in after the failure.
    EmitExportLine("after");
    CloseExportFile();
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    const auto& memo = platform::app().FindForm("TPexpForm")->Get<platform::Memo>("ThirdPartyMemo").Lines();
    EXPECT_EQ(memo[memo.Count() - 1], "\t" + path + " was not made: the export failed");
  }
}

TEST_F(ThirdPartyOutputTest, AReplacedFileChangesOnlyWhenTheExportFinishes) {
  for (const bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "stopped" : "finished");
    std::ofstream(dir / "old.txt", std::ios::binary) << "old\r\n";
    ExportDestination = "MultiFile";
    ASSERT_TRUE(OpenExportFile("old.txt"));
    EmitExportLine("new");
    ExportStopped = stopped;
    CloseExportFile();
    EXPECT_EQ(Slurp(dir / "old.txt"), stopped ? "old\r\n" : "new\r\n");
    EXPECT_FALSE(std::filesystem::exists(Part("old.txt")));
    ExportStopped = false;
  }
  const auto& memo = platform::app().FindForm("TPexpForm")->Get<platform::Memo>("ThirdPartyMemo").Lines();
  int notes = 0;
  for (int i = 0; i < memo.Count(); ++i) notes += memo[i].find("was left as it was") != std::string::npos;
  EXPECT_EQ(notes, 1);
}

TEST_F(ThirdPartyOutputTest, ADiscardedFileLeavesNoFileAndAnOldOneAsItWas) {
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "existed" : "new");
    if (existed) std::ofstream(dir / "drop.txt", std::ios::binary) << "old\r\n";
    ExportDestination = "MultiFile";
    ASSERT_TRUE(OpenExportFile("drop.txt"));
    EmitExportLine("new");
    FlushExportBuffer();
    DiscardExportFile();
    EXPECT_FALSE(ExportFileOpen());
    EmitExportLine("after");
    CloseExportFile();
    EXPECT_EQ(std::filesystem::exists(dir / "drop.txt"), existed);
    if (existed) {
      EXPECT_EQ(Slurp(dir / "drop.txt"), "old\r\n");
    }
    EXPECT_FALSE(std::filesystem::exists(Part("drop.txt")));
  }
}


TEST_F(ThirdPartyOutputTest, AFileThatCannotTakeItsNameIsReportedAndLeavesNoTemporary) {
  // The old table was swapped for a folder of its name while the export ran: the finished file
  // cannot go over it.
  std::ofstream(dir / "taken.txt", std::ios::binary) << "old\r\n";
  ExportDestination = "SingleFile";
  ASSERT_TRUE(OpenExportFile("taken.txt"));
  EmitExportLine("new");
  std::filesystem::remove(dir / "taken.txt");
  std::filesystem::create_directory(dir / "taken.txt");
  CloseExportFile();
  EXPECT_TRUE(ExportStopped);
  EXPECT_EQ(StopReason.rfind("Failed to close " + (dir / "taken.txt").string(), 0), 0u) << StopReason;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.txt"));
  EXPECT_FALSE(std::filesystem::exists(Part("taken.txt")));
}

}  // namespace
}  // namespace exportstest
