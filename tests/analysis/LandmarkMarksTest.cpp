// The landmark marks written into searched files: a byte diff of each file shows only the intended
// bytes changed, files without room for marks stay byte-identical, and a file that cannot be
// written is named.

#include "analysis/LandmarkMarks.h"

#include "files/SharedState.h"

#include <gtest/gtest.h>

#include <map>

#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/MinuteMaps.h"
#include "platform/Platform.h"
#include "support/FileImage.h"
#include "support/HeadlessProgram.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace {

namespace ts = testsupport;
using analysis::tScoreRec;

class LandmarkMarksTest : public ::testing::Test {
 protected:
  LandmarkMarksTest() : program(1280, 720) {}
  ~LandmarkMarksTest() override { files::CloseAllFileSlots(); }

  void OpenMapped(const std::filesystem::path& p, bool readOnly = false) {
    ASSERT_TRUE(files::OpenFileInSlot(p.string(), 1, readOnly));
    if (files::Fs[1].FileType == files::ftVN3) files::MapVNFile(1, false);
    else files::MapLKFile(1, false);
    ASSERT_GT(files::Fs[1].MinStartsWritten, 0);
  }
  // The file as the opener leaves it (it may settle flags of its own on the first opening).
  std::vector<uint8_t> Opened(const std::filesystem::path& p) {
    OpenMapped(p);
    files::CloseAllFileSlots();
    return ts::ReadBytes(p);
  }
  std::string Errors() const {
    const auto& lines = program.C<platform::Memo>("ErrorsMemo").Lines();
    return lines.Count() ? lines[lines.Count() - 1] : "";
  }

  ts::tHeadlessProgram program;
  ts::ScratchDir dir;
};

TEST_F(LandmarkMarksTest, Vn3MarksChangeOnlyTheScoreBytesAndTheCount) {
  ts::VnFile vn{.Type = ts::VnType::VN3};
  vn.Minutes.resize(6);
  vn.Minutes[4].Record.LandmarkByte = 0x57;  // an old mark, low bits included, is cleared
  const ts::BuiltFile b = ts::WriteVnFile(dir / "a.VN3", vn);
  const auto before = Opened(b.DataPath);
  OpenMapped(b.DataPath);
  const int32_t first = files::Fs[1].FirstLoggedMin;
  ASSERT_TRUE(analysis::WriteLandmarkMarksVN3(1, {{first + 1, 20}, {first + 3, 3}, {first + 99, 5}}, 2));
  files::CloseAllFileSlots();
  EXPECT_EQ(ts::ChangedBytes(before, ts::ReadBytes(b.DataPath)),
            (std::map<int64_t, int>{{253, 2}, {b.MinuteOffsets[1] + 6, 0xF0}, {b.MinuteOffsets[3] + 6, 0x30},
                                    {b.MinuteOffsets[4] + 6, 0}}));

  // None found: the count says so, and the file reads back as searched.
  OpenMapped(b.DataPath);
  ASSERT_TRUE(analysis::WriteLandmarkMarksVN3(1, {}, 0));
  files::CloseAllFileSlots();
  const auto after = ts::ReadBytes(b.DataPath);
  EXPECT_EQ(after[253], 255);
  for (int m = 0; m < 6; ++m) EXPECT_EQ(after[static_cast<size_t>(b.MinuteOffsets[static_cast<size_t>(m)] + 6)], 0);
}

TEST_F(LandmarkMarksTest, Lk3MarksGoToTheMinuteAfterTheStartAndNeverPastTheLast) {
  ts::LkFile lk{.Type = ts::LkType::LK3, .Header = {.LK3version = 2}};
  lk.Minutes.resize(5);
  lk.Minutes[2].Record.LandmarkSeqScore = 77;
  const ts::BuiltFile b = ts::WriteLkFile(dir / "b.LK3", lk);
  const auto before = Opened(b.DataPath);
  OpenMapped(b.DataPath);
  ASSERT_TRUE(analysis::LkFileTakesLandmarks(1));
  ASSERT_TRUE(analysis::WriteLandmarkMarksLK3(1, {{0, 9}, {1, 12}, {4, 200}}, 3));
  files::CloseAllFileSlots();
  // Minute 0 goes to minute 1, where minute 1's own mark then lands; minute 4 to the last minute.
  // The entry 3 minutes after the one before counts one line less.
  EXPECT_EQ(ts::ChangedBytes(before, ts::ReadBytes(b.DataPath)),
            (std::map<int64_t, int>{{142, 2}, {b.MinuteOffsets[1] + 20, 9}, {b.MinuteOffsets[2] + 20, 12},
                                    {b.MinuteOffsets[4] + 20, 200}}));
}

TEST_F(LandmarkMarksTest, FilesWithoutRoomOrWritesAreLeftAsTheyWere) {
  // LK3 below version 2: 20-byte records, whose byte 20 is the next record.
  ts::LkFile old{.Type = ts::LkType::LK3};
  old.Minutes.resize(4);
  const ts::BuiltFile b = ts::WriteLkFile(dir / "old.LK3", old);
  const auto before = Opened(b.DataPath);
  OpenMapped(b.DataPath);
  EXPECT_FALSE(analysis::LkFileTakesLandmarks(1));
  EXPECT_FALSE(analysis::WriteLandmarkMarksLK3(1, {{0, 9}}, 1));
  files::CloseAllFileSlots();
  EXPECT_EQ(ts::ReadBytes(b.DataPath), before);

  // A VN3 opened for reading only is named, and unchanged.
  ts::VnFile vn{.Type = ts::VnType::VN3};
  vn.Minutes.resize(3);
  const ts::BuiltFile v = ts::WriteVnFile(dir / "ro.VN3", vn);
  const auto unchanged = Opened(v.DataPath);
  OpenMapped(v.DataPath, true);
  EXPECT_FALSE(analysis::WriteLandmarkMarksVN3(1, {{files::Fs[1].FirstLoggedMin, 3}}, 1));
  files::CloseAllFileSlots();
  EXPECT_EQ(ts::ReadBytes(v.DataPath), unchanged);
  EXPECT_NE(Errors().find(v.DataPath.string()), std::string::npos) << Errors();
  EXPECT_NE(Errors().find("Error clearing LandMark Sequence marker bytes"), std::string::npos);
}

TEST_F(LandmarkMarksTest, ThresholdEditTakesWholeNumbersAndTogglesOnDoubleClick) {
  auto& edit = program.C<platform::Edit>("LandmarkThresholdEdit");
  EXPECT_EQ(files::LandmarkThreshold, 1);  // start-up ran the edit's handler on its design text
  const std::pair<const char*, int32_t> texts[] = {{"5", 5}, {"x", 99}, {"", 99}, {"12", 12}};
  for (const auto& [text, value] : texts) {
    edit.SetText(text);
    EXPECT_EQ(files::LandmarkThreshold, value) << text;
  }
  edit.DblClick();
  EXPECT_EQ(edit.Text(), "99");
  edit.DblClick();
  EXPECT_EQ(edit.Text(), "8");
  EXPECT_EQ(files::LandmarkThreshold, 8);
}

}  // namespace
