// Lists of the data files of a folder tree, on a scratch tree with the folders a scan must enter
// and those it must pass by.

#include "files/DirectoryScans.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/FileImage.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A type matches the end of a name in any letter case, and '*' stands for exactly one character,
// so .LK* takes a.LK1 but not a.LK or a.LK12. An empty list takes every name, and so does a list
// whose first entry is empty.
TEST(FileTypesTest, TypesMatchTheEndOfANameInAnyCase) {
  struct Case {
    Names Types;
    const char* Name;
    bool Accepted;
  };
  const Case cases[] = {
      {{".LK*"}, "a.LK1", true},      {{".LK*"}, "a.lk3", true},        {{".LK*"}, "a.LK", false},
      {{".LK*"}, "a.LK12", false},    {{".VN1", ".LK1"}, "x.vn1", true}, {{".VN1", ".LK1"}, "x.VN3", false},
      {{".VN1"}, "VN1", false},       {{}, "notes.txt", true},          {{"", ".VN1"}, "notes.txt", true},
      {{".VN1", ""}, "notes.txt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileTypeAccepted(c.Name, c.Types), c.Accepted) << c.Name;
  // Only an empty first entry makes a list count as empty; an empty entry after a real type does
  // not.
  EXPECT_TRUE(TF_IsFileTypeListEmpty({}));
  EXPECT_TRUE(TF_IsFileTypeListEmpty(Names{"", ".VN1"}));
  EXPECT_FALSE(TF_IsFileTypeListEmpty(Names{".VN1", ""}));
}

// root: data files in both cases, a hidden file, a folder without write permission, a hidden
// folder, a link back to the root and a folder two deep.
class ScanTest : public testing::Test {
 protected:
  ScanTest() {
    for (const char* folder : {"sub/deeper", "ro", ".dot"}) fs::create_directories(root / folder);
    for (const char* file : {"b.lk3", "a.LK1", "c.LK", "x.vn1", "y.VN1", ".hidden.LK1", "notes.txt", "sub/d.LK3",
                             "sub/deeper/e.LK1", "ro/f.LK1", ".dot/g.LK1"})
      testsupport::WriteBytes(root / file, std::vector<uint8_t>{1});
    // The link points back at the root, so a scan that followed links would never end.
    fs::create_directory_symlink(root.Path(), root / "loop");
    ::chmod((root / "ro").c_str(), 0555);
  }
  // Gives the owner write permission back on ro so the scratch tree can be removed.
  ~ScanTest() override { ::chmod((root / "ro").c_str(), 0755); }

  std::string At(const std::string& name) const { return (root / name).string(); }
  Names At(std::initializer_list<const char*> names) const {
    Names out;
    for (const char* n : names) out.push_back(At(n));
    return out;
  }

  testsupport::ScratchDir root;
};

TEST_F(ScanTest, EveryRealFolderIsEnteredInNameOrder) {
  // Only the folders under the root are listed, sorted; the hidden .dot, the link and the root
  // itself are left out, while ro is listed though it cannot be written.
  EXPECT_EQ(TF_GetDirectoriesRecursively(root.Path().string() + "/"), At({"ro", "sub", "sub/deeper"}));
  // Files come folder by folder, the root's first, in name order. c.LK has no character for the
  // star and .hidden.LK1 is hidden, so neither is listed.
  EXPECT_EQ(TF_GetAllFilePathsInSubDirsFromDir(root.Path().string(), Names{".LK*"}),
            At({"a.LK1", "b.lk3", "ro/f.LK1", "sub/d.LK3", "sub/deeper/e.LK1"}));
  EXPECT_EQ(TF_GetAllFilePathsInSubDirsFromDir(root.Path().string(), Names{".VN1", ".LK1"}),
            At({"a.LK1", "x.vn1", "y.VN1", "ro/f.LK1", "sub/deeper/e.LK1"}));
  EXPECT_EQ(TF_GetAllFilePathsInSubDirsFromDir(root.Path().string(), Names{".VN1", ".vn1"}), At({"x.vn1", "y.VN1"}))
      << "a file that matches two types is listed once";
  EXPECT_EQ(TF_GetAllFilePathsInSubDirsFromDir((root / "sub").string(), Names{}), At({"sub/d.LK3", "sub/deeper/e.LK1"}));

  // TF_GetFilesInDir adds to what the list already holds and stays in the one folder; with no
  // types it takes every file except the hidden one.
  Names list{"first"};
  TF_GetFilesInDir(root.Path().string(), Names{}, list);
  EXPECT_EQ(list, (Names{"first", At("a.LK1"), At("b.lk3"), At("c.LK"), At("notes.txt"), At("x.vn1"), At("y.VN1")}));
}

TEST_F(ScanTest, AFolderThatCannotBeReadHasNoFiles) {
  // A missing folder and a path that names a file both give an empty list rather than an error.
  EXPECT_TRUE(TF_GetAllFilePathsInSubDirsFromDir(At("missing"), Names{}).empty());
  EXPECT_TRUE(TF_GetDirectoriesRecursively(At("a.LK1")).empty());
}

}  // namespace
}  // namespace files
