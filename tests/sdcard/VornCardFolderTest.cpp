// Finding the series of a card: which layout, which series in which order, from which counter,
// whatever the case of the names.

#include "sdcard/VornCardFolder.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/FileImage.h"

namespace sdcard {
namespace {

struct FolderCase {
  const char* Name;
  std::vector<const char*> Files;
  tVornLayout Layout;
  std::vector<std::pair<int, std::vector<int>>> Series;  // series number, file numbers
  int FirstStart = 0;  // where the first series starts when no file is missing
};

const FolderCase kFolderCases[] = {
    {"empty card", {"notes.txt", "V_SETS.txt"}, tVornLayout::None, {}},
    // The first file of series 0 is a later counter, and series 1 starts at 000: series 0 still
    // comes first, from its lowest counter.
    {"series 0 from a later counter",
     {"1VORN000.QZE", "1VORN001.QZE", "0VORN007.QZE", "0VORN008.QZE"},
     tVornLayout::Numbered,
     {{0, {7, 8}}, {1, {0, 1}}},
     7},
    // A logger starts series 0 at counter 29 at the latest: before counter 30 files are missing.
    {"series 0 from counter 30", {"0VORN030.QZE"}, tVornLayout::Numbered, {{0, {30}}}},
    {"series 1 from a later counter", {"1VORN003.QZE"}, tVornLayout::Numbered, {{1, {3}}}},
    {"names in either case", {"0vorn000.qze", "0Vorn001.QZE", "overflow.QZE"}, tVornLayout::Numbered,
     {{0, {0, 1}}, {10, {0}}}},
    {"gaps and later series", {"0VORN000.QZE", "0VORN002.QZE", "3VORN004.QZE", "OVERFLOW.QZE"},
     tVornLayout::Numbered, {{0, {0, 2}}, {3, {4}}, {10, {0}}}},
    {"names that are not card files",
     {"0VORN07.QZE", "0VORN0007.QZE", "AVORN000.QZE", "0VORN000.TXT", "V_DATA01.QZE", "X_DATA0.QZE", "0VORN999.QZE"},
     tVornLayout::Numbered, {{0, {999}}}},
    {"V_DATA wins over numbered files", {"0VORN000.QZE", "V_DATA0.QZE", "V_DATA1.QZE", "0_DATA0.QZE", "1_DATA0.QZE"},
     tVornLayout::VData, {{-1, {0, 1}}, {0, {0}}, {1, {0}}}},
    {"V_DATA sets in number order", {"v_data10.qze", "V_DATA2.QZE", "12_DATA0.QZE", "2_DATA1.QZE"}, tVornLayout::VData,
     {{-1, {2, 10}}, {2, {1}}, {12, {0}}}},
};

TEST(VornCardFolderTest, LayoutSeriesAndOrder) {
  for (const FolderCase& c : kFolderCases) {
    SCOPED_TRACE(c.Name);
    testsupport::ScratchDir dir;
    for (const char* name : c.Files) std::ofstream(dir / name) << "card";
    const tVornCardFiles found = FindVornCardSeries(dir.Path());
    EXPECT_EQ(found.Layout, c.Layout);
    ASSERT_EQ(found.Series.size(), c.Series.size());
    for (size_t i = 0; i < c.Series.size(); ++i) {
      EXPECT_EQ(found.Series[i].Number, c.Series[i].first) << i;
      std::vector<int> numbers;
      for (const auto& f : found.Series[i].Files) {
        numbers.push_back(f.Number);
        EXPECT_TRUE(std::filesystem::exists(f.Path)) << f.Path;
        EXPECT_EQ(f.Size, 4);
      }
      EXPECT_EQ(numbers, c.Series[i].second) << i;
      EXPECT_EQ(found.Series[i].Start, i == 0 ? c.FirstStart : 0) << i;
    }
  }
}

TEST(VornCardFolderTest, CardFileNames) {
  EXPECT_EQ(VornCardFileName(tVornLayout::Numbered, 0, 7), "0VORN007.QZE");
  EXPECT_EQ(VornCardFileName(tVornLayout::Numbered, 9, 999), "9VORN999.QZE");
  EXPECT_EQ(VornCardFileName(tVornLayout::Numbered, 10, 0), "OVERFLOW.QZE");
  EXPECT_EQ(VornCardFileName(tVornLayout::VData, -1, 12), "V_DATA12.QZE");
  EXPECT_EQ(VornCardFileName(tVornLayout::VData, 3, 0), "3_DATA0.QZE");
}

}  // namespace
}  // namespace sdcard
