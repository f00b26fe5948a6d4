#pragma once
// Test helpers of the card builders: a fresh folder per test, and the check that every intact
// record of a written series stands on the card where the list says, byte for byte.

#include "TestFolder.h"
#include "cards/CardSeries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace cards {

class CardFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    Folder = testsupport::TestFolderPath("vorn-cards-");
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  std::vector<uint8_t> Bytes(const std::string& name) const { return ReadFileBytes(Folder / name); }

  std::filesystem::path Folder;
};

// A record may run on into the next file (out-of-step records, joins without overlap).
inline void ExpectRecordsOnCard(const WrittenSeries& s) {
  std::vector<std::vector<uint8_t>> files;
  for (const auto& f : s.Files) files.push_back(f.Present ? ReadFileBytes(f.Path) : std::vector<uint8_t>{});
  for (const auto& r : s.Records) {
    if (!r.Intact || r.Kind == RecordKind::Garbage) continue;
    size_t k = static_cast<size_t>(r.File);
    int64_t offset = r.Offset;
    for (int i = 0; i < r.Size; ++i, ++offset) {
      if (offset >= s.Files[k].HeaderBytes + s.Files[k].StreamBytes && k + 1 < s.Files.size()) {
        ++k;
        offset = s.Files[k].HeaderBytes + r.StreamOffset + i - s.Files[k].StreamStart;
      }
      ASSERT_LT(offset, static_cast<int64_t>(files[k].size())) << "record at stream " << r.StreamOffset;
      ASSERT_EQ(files[k][static_cast<size_t>(offset)], r.Bytes[static_cast<size_t>(i)])
          << "record at stream " << r.StreamOffset << ", byte " << i;
    }
  }
}

inline void ExpectSameFiles(const WrittenSeries& a, const WrittenSeries& b) {
  ASSERT_EQ(a.Files.size(), b.Files.size());
  for (size_t i = 0; i < a.Files.size(); ++i)
    EXPECT_EQ(ReadFileBytes(a.Files[i].Path), ReadFileBytes(b.Files[i].Path)) << a.Files[i].Path;
}

}  // namespace cards
