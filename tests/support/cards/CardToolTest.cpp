// The card generator tool: help, determinism, both generations, refusal to replace files and
// to run on bad options.

#include "cards/CardTestFolder.h"
#include "cards/CardTool.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace cards {
namespace {


// Sorted, so comparisons with the expected lists do not depend on directory iteration order.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The whole file as text, so the tool's output can be searched for words.
std::string Text(const std::filesystem::path& path) {
  const auto bytes = ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

using CardToolTest = CardFolderTest;

TEST_F(CardToolTest, HelpExplainsTheOptions) {
  // Asking for help must end with status 0.
  ASSERT_EQ(RunCardTool("--help", Folder / "out.txt"), 0);
  const std::string help = Text(Folder / "out.txt");
  for (const char* word : {"--out", "--generation", "--layout", "--size", "--seed", "--file-size", "1G"})
    EXPECT_THAT(help, testing::HasSubstr(word));
}

struct ToolCase {
  const char* Args;
  std::vector<std::string> Files;
};

TEST_F(CardToolTest, SameSeedWritesTheSameCard) {
  // Each case lists every file the tool must write for its options, in sorted order, so an extra
  // or missing file fails too.
  const ToolCase cases[] = {
      {"--size 200K --file-size 64K --series 2",
       {"0VORN000.QZE", "0VORN001.QZE", "1VORN000.QZE", "1VORN001.QZE"}},
      {"--layout vdata --size 200K --file-size 64K --series 2", {"0_DATA0.QZE", "0_DATA1.QZE", "V_DATA0.QZE", "V_DATA1.QZE"}},
      {"--generation lisk --size 100K --file-size 64K", {"DATA0.QZE", "DATA1.QZE"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    // The folder is emptied per case because the tool refuses to write where files already exist,
    // as the next test shows, and a and b from the previous case would still be there.
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    const auto a = Folder / "a", b = Folder / "b";
    // On failure, the tool's own output is shown.
    ASSERT_EQ(RunCardTool(std::string(c.Args) + " --seed 5 --out " + a.string(), Folder / "a.txt"), 0) << Text(Folder / "a.txt");
    ASSERT_EQ(RunCardTool(std::string(c.Args) + " --seed 5 --out " + b.string(), Folder / "b.txt"), 0);
    EXPECT_THAT(Text(Folder / "a.txt"), testing::HasSubstr("Wrote "));
    ASSERT_EQ(Names(a), c.Files);
    ASSERT_EQ(Names(b), c.Files);
    // The same seed and options must give byte-identical files.
    for (const auto& name : c.Files) EXPECT_EQ(ReadFileBytes(a / name), ReadFileBytes(b / name)) << name;
  }
}

TEST_F(CardToolTest, DifferentSeedsDifferAndExistingFilesStay) {
  ASSERT_EQ(RunCardTool("--size 64K --file-size 64K --seed 1 --out " + (Folder / "a").string(), Folder / "a.txt"), 0);
  ASSERT_EQ(RunCardTool("--size 64K --file-size 64K --seed 2 --out " + (Folder / "b").string(), Folder / "b.txt"), 0);
  const auto first = ReadFileBytes(Folder / "a" / "0VORN000.QZE");
  EXPECT_NE(first, ReadFileBytes(Folder / "b" / "0VORN000.QZE"));
  // Writing into a again fails with status 1 and "already exists", and the first file must keep
  // its seed 1 bytes.
  EXPECT_EQ(RunCardTool("--size 64K --file-size 64K --seed 2 --out " + (Folder / "a").string(), Folder / "c.txt"), 1);
  EXPECT_THAT(Text(Folder / "c.txt"), testing::HasSubstr("already exists"));
  EXPECT_EQ(ReadFileBytes(Folder / "a" / "0VORN000.QZE"), first);
}

TEST_F(CardToolTest, BadOptionsAreRefused) {
  const char* bad[] = {"",                                   // no --out
                       "--out x --size 12Q",                 // not a size
                       "--out x --series 12",                // numbered cards hold 11 series
                       "--out x --generation vorm",          // unknown generation
                       "--out x --start \"2024-02-30 10:00\"",  // no such day
                       "--out x --size"};                    // value missing
  for (const char* args : bad) {
    // Every bad option must give status 2 and output that points to --help.
    EXPECT_EQ(RunCardTool(args, Folder / "out.txt"), 2) << args;
    EXPECT_THAT(Text(Folder / "out.txt"), testing::HasSubstr("--help")) << args;
  }
  // "x" is relative to the working directory; none of the refused runs may have created it.
  EXPECT_FALSE(std::filesystem::exists("x"));
}

}  // namespace
}  // namespace cards
