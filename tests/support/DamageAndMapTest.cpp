/*
 * Tests for the test-file builders: that damage, patches and special records land at exactly the
 * bytes asked for, that a minute map can be taken from another file or left out, that random bytes
 * depend only on their seed, and that a scratch folder is removed when it goes away. Each build is
 * compared with an undamaged build of the same two-minute file or with fixed sizes and offsets, so
 * the sizes below all follow from 1024 bytes before the first record and 16 bytes per record.
 */
#include "support/ClickTrains.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

#include <gtest/gtest.h>

namespace testsupport {
namespace {

using Bytes = std::vector<uint8_t>;

// Three clicks over two minutes; the undamaged build of it is the 1120-byte baseline for the
// damage tests.
VnFile TwoMinutes() {
  return {.Minutes = {{.Items = {VnClick{.Tick = 100}, VnClick{.Tick = 200}}}, {.Items = {VnClick{.Tick = 300}}}}};
}

TEST(Damage, CutsPatchesAndAppendsExactlyWhereAsked) {
  const Bytes whole = BuildVnFile(TwoMinutes()).Bytes;  // 1024 + 5 records + end block = 1120 bytes
  ASSERT_EQ(whole.size(), 1120u);
  struct Case {
    const char* What;
    FileDamage Damage;
    size_t Size;
  };
  // The sizes follow the records: a cut at 1024 + 4 * 16 + 7 = 1095 falls 7 bytes into the fifth
  // record, 1120 - 16 = 1104, and 1120 + 32 = 1152.
  const std::vector<Case> cases = {
      {"cut inside the last click", {.TruncateTo = 1024 + 4 * 16 + 7}, 1024 + 4 * 16 + 7},
      {"end block dropped", {.DropLastBytes = 16}, 1104},
      {"records left after the end", {.Append = Bytes(32, 0x41)}, 1152},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    VnFile f = TwoMinutes();
    f.Damage = c.Damage;
    const Bytes b = BuildVnFile(f).Bytes;
    ASSERT_EQ(b.size(), c.Size);
    // Damage may only shorten or lengthen the file, so both builds must agree on every byte they
    // share.
    const size_t common = std::min(b.size(), whole.size());
    EXPECT_TRUE(std::equal(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(common), whole.begin()));
  }

  // Dropping the last 16 bytes must give exactly the file built with no end block, which places
  // the end block as the file's last 16 bytes.
  VnFile noEnd = TwoMinutes();
  noEnd.EndBlock = false;
  VnFile dropped = TwoMinutes();
  dropped.Damage.DropLastBytes = 16;
  EXPECT_EQ(BuildVnFile(noEnd).Bytes, BuildVnFile(dropped).Bytes);

  VnFile patched = TwoMinutes();
  patched.Damage.Patches = {{.Offset = 260, .Bytes = {0xFF, 0xFF, 0xFF, 0xFF}}, {.Offset = 1040, .Bytes = {0, 0, 0}}};
  Bytes expected = whole;
  std::fill(expected.begin() + 260, expected.begin() + 264, 0xFF);  // last logged minute reads -1
  std::fill(expected.begin() + 1040, expected.begin() + 1043, 0);   // first click's tick 0
  EXPECT_EQ(BuildVnFile(patched).Bytes, expected);

  // Each of these reaches past the 1120-byte file: a 2-byte patch at 1119 ends at 1121, and 2000
  // and 5000 both exceed the file's size.
  for (FileDamage bad : {FileDamage{.Patches = {{.Offset = 1119, .Bytes = {1, 2}}}}, FileDamage{.TruncateTo = 2000},
                         FileDamage{.DropLastBytes = 5000}}) {
    VnFile f = TwoMinutes();
    f.Damage = bad;
    EXPECT_ANY_THROW(BuildVnFile(f));
  }
}

// Given in this order, the four items land 16 bytes apart, at 1040, 1056, 1072 and 1088, with
// their type bytes checked below.
TEST(Damage, RecordsThatReadersMustRepairCanBePlacedAnywhere) {
  const VnFile f{.Minutes = {{.Items = {VnClick{.Tick = 0}, StrayEndRecord(), VoidRecord(),
                                        VnRecord{VnTrainRecordBytes({})}}}}};
  const Bytes b = BuildVnFile(f).Bytes;
  EXPECT_EQ(Bytes(b.begin() + 1040, b.begin() + 1043), Bytes({0, 0, 0})) << "a click whose tick is 0";
  EXPECT_EQ(b[1056], 255);
  EXPECT_EQ(b[1057], 0) << "a stray end record, byte 1 not 255";
  EXPECT_EQ(b[1072], 253);
  EXPECT_EQ(b[1088], 249);
}

TEST(MinuteMap, AnotherFilesMapOrNoneAtAll) {
  ScratchDir dir;
  VnFile other = TwoMinutes();
  other.Minutes.push_back({});
  const std::vector<int64_t> otherMap = BuildVnFile(other).MapEntries;
  ASSERT_EQ(otherMap, (std::vector<int64_t>{64, 67, 69, 70}));

  // A map taken from a three-minute file is written as given, although this file has only two
  // minutes.
  VnFile f = TwoMinutes();
  f.MapEntries = otherMap;
  const BuiltFile b = WriteVnFile(dir / "wrong.VN1", f);
  EXPECT_EQ(b.MapEntries, otherMap);
  EXPECT_EQ(ReadBytes(dir / "wrong.v1m"), MinuteMapBytes(otherMap));

  VnFile noMap = TwoMinutes();
  noMap.Map = MapMode::Omit;
  EXPECT_TRUE(WriteVnFile(dir / "nomap.VN1", noMap).MapPath.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "nomap.v1m"));

  LkFile lk{.Map = MapMode::Omit};
  WriteLkFile(dir / "nomap.LK1", lk);
  EXPECT_FALSE(std::filesystem::exists(dir / "nomap.l1m"));

  // Each entry is written as 8 little-endian bytes, so -1 gives eight 0xFF bytes and 0x0102 gives
  // 02 01 followed by six zeros.
  EXPECT_EQ(MinuteMapBytes(std::vector<int64_t>{-1, 0x0102}),
            Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x01, 0, 0, 0, 0, 0, 0}));
}

// A different seed must change the bytes, and 4096 bytes must hold both 0 and 255, so that the
// extreme byte values come up.
TEST(RandomFiles, SameSeedSameBytes) {
  EXPECT_EQ(RandomBytes(4096, 9), RandomBytes(4096, 9));
  EXPECT_NE(RandomBytes(4096, 9), RandomBytes(4096, 10));
  const Bytes b = RandomBytes(4096, 9);
  EXPECT_GT(std::count(b.begin(), b.end(), 255), 0);
  EXPECT_GT(std::count(b.begin(), b.end(), 0), 0);
}

TEST(ScratchDirTest, RemovesItsFolder) {
  std::filesystem::path kept;
  {
    ScratchDir dir;
    kept = dir.Path();
    WriteBytes(dir / "x.bin", Bytes{1, 2, 3});
    EXPECT_EQ(ReadBytes(dir / "x.bin"), (Bytes{1, 2, 3}));
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
  // Reading a file that no longer exists throws rather than returning no bytes.
  EXPECT_THROW(ReadBytes(kept / "x.bin"), std::runtime_error);
}

}  // namespace
}  // namespace testsupport
