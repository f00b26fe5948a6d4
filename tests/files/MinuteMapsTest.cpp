// Minute maps: scans agree with the builders' maps in all six file types, stored maps are loaded
// only when they fit their file, and damaged files are repaired (or, when they may not be written,
// mapped in memory) without losing anything.

#include "files/MinuteMaps.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "files/FileOpen.h"
#include "files/HeaderInts.h"
#include "files/LkHeader.h"
#include "files/SlotFixture.h"
#include "files/VnHeader.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace files::minute_maps_test {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using Bytes = std::vector<uint8_t>;

// Minutes with two clicks each; the header says the following-minute flags are set, so that
// opening leaves the file as it is.
VnFile SmallVn(VnType type, int minutes) {
  VnFile f{.Type = type, .Header = {.FollowingMinValsSet = true}};
  for (int m = 0; m < minutes; ++m)
    f.Minutes.push_back({.Items = Items(VnClick{.Tick = 1000 + m}, VnClick{.Tick = 900'000 + m})});
  return f;
}

LkFile SmallLk(LkType type, int minutes) {
  // Two clicks per minute matches the header's nAllClxPerMin of 2. A later test shows that
  // matching counts leave the file unwritten.
  LkFile f{.Type = type, .Header = {.nAllClxPerMin = 2}};
  for (int m = 0; m < minutes; ++m)
    f.Minutes.push_back({.Items = LkItems(LkClick{.Tick = 1000 + m}, LkClick{.Tick = 900'000 + m})});
  return f;
}

// Fixture helpers for opening built files into slots of Fs and reading back the minute map of a
// slot.
class MapTest : public SlotTest {
 protected:
  fs::path Path(const char* name) { return dir / name; }

  // ASSERT_* inside a void helper returns only from the helper. A failed open is recorded, but the
  // calling test keeps running.
  void Open(const fs::path& path, int FN = 1, bool readOnly = false) {
    ASSERT_TRUE(OpenFileInSlot(path.string(), FN, readOnly));
    ASSERT_TRUE(Fs[FN].Open) << path;
  }
  // MinStarts entries 0..MinStartsWritten.
  std::vector<int64_t> Entries(int FN = 1) {
    // For a map of N minutes this copies N + 1 entries. The last of them marks the end of the
    // data, so 5 minutes give 6 values.
    const TFileRec& f = Fs[FN];
    return {f.MinStarts.begin(), f.MinStarts.begin() + f.MinStartsWritten + 1};
  }
  Bytes FileBytes(const fs::path& path) { return ReadBytes(path); }
  bool MessageShown(const std::string& text) {
    const auto m = Messages();
    return std::find(m.begin(), m.end(), text) != m.end();
  }
};

// Vorn chooses which of Vn or Lk is used; the other member is left at its default value.
struct TypeCase {
  const char* Name;
  const char* MapName;
  bool Vorn;
  VnType Vn;
  LkType Lk;
};
const TypeCase kAllTypes[] = {
    {"a.VN1", "a.v1m", true, VnType::VN1, {}},  {"a.VN2", "a.v2m", true, VnType::VN2, {}},
    {"a.VN3", "a.v3m", true, VnType::VN3, {}},  {"a.LK1", "a.l1m", false, {}, LkType::LK1},
    {"a.LK2", "a.l2m", false, {}, LkType::LK2}, {"a.LK3", "a.l3m", false, {}, LkType::LK3}};

// Builds a small VN or LK file with the given map mode, using the builder that matches Vorn.
BuiltFile WriteSmall(const fs::path& path, const TypeCase& t, int minutes, MapMode map) {
  if (t.Vorn) {
    VnFile f = SmallVn(t.Vn, minutes);
    f.Map = map;
    return WriteVnFile(path, f);
  }
  LkFile f = SmallLk(t.Lk, minutes);
  f.Map = map;
  return WriteLkFile(path, f);
}

TEST_F(MapTest, ScanAgreesWithTheBuildersMapInAllSixTypes) {
  for (const TypeCase& t : kAllTypes) {
    SCOPED_TRACE(t.Name);
    const BuiltFile built = WriteSmall(Path(t.Name), t, 5, MapMode::Omit);
    Open(built.DataPath);
    // Passing true forces a scan. The call then returns true, sets Mapped and leaves
    // FileMappingInProgress cleared.
    EXPECT_TRUE(MapFileMinutes(1, true, t.Vorn));
    EXPECT_TRUE(Fs[1].Mapped);
    EXPECT_FALSE(FileMappingInProgress);
    EXPECT_EQ(Fs[1].MinStartsWritten, 5);
    EXPECT_EQ(Entries(), built.MapEntries);
    // The slot just past the end entry stays zero.
    EXPECT_EQ(Fs[1].MinStarts[6], 0);
    CloseFileSlot(1);
    EXPECT_EQ(FileBytes(built.DataPath), built.Bytes);  // a sound file is not touched
    EXPECT_FALSE(fs::exists(Path(t.MapName)));          // nor given a map file: it is small
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// The VN scan repairs records by VN rules: an LK file handed to it goes to its own mapper and
// keeps every byte.
TEST_F(MapTest, TheVnMapperLeavesAnLkFileToItsOwnMapper) {
  // Only the three LK types are run through MapVNFile here.
  for (const TypeCase& t : kAllTypes) {
    if (t.Vorn) continue;
    SCOPED_TRACE(t.Name);
    const BuiltFile built = WriteSmall(Path(t.Name), t, 5, MapMode::Omit);
    Open(built.DataPath);
    EXPECT_TRUE(MapVNFile(1, true));
    EXPECT_EQ(Entries(), built.MapEntries);
    CloseFileSlot(1);
    EXPECT_EQ(FileBytes(built.DataPath), built.Bytes);
  }
  EXPECT_EQ(Lines(window.dataMemo), std::vector<std::string>{});
}

TEST_F(MapTest, StoredMapIsLoadedAndAgreesWithAFreshScan) {
  for (const TypeCase& t : kAllTypes) {
    SCOPED_TRACE(t.Name);
    // With MapMode::Write the builder also writes a map file beside the 20-minute data file.
    const BuiltFile built = WriteSmall(Path(t.Name), t, 20, MapMode::Write);
    Open(built.DataPath);
    // A false return means the stored map was loaded rather than scanned.
    EXPECT_FALSE(MapFileMinutes(1, false, t.Vorn));  // loaded
    EXPECT_TRUE(Fs[1].Mapped);
    const std::vector<int64_t> loaded = Entries();
    EXPECT_EQ(loaded, built.MapEntries);
    EXPECT_TRUE(MapFileMinutes(1, true, t.Vorn));  // scanned
    EXPECT_EQ(Entries(), loaded);
    CloseFileSlot(1);
  }
  EXPECT_EQ(Lines(window.errorsMemo), std::vector<std::string>{});
}

TEST_F(MapTest, MapsThatDoNotFitTheirFileAreRebuilt) {
  const BuiltFile built = WriteSmall(Path("a.VN1"), kAllTypes[0], 20, MapMode::Omit);
  // A 20-minute file with default records, whose map serves as the map of the wrong file.
  const BuiltFile other = WriteVnFile(Path("b.VN1"), VnFile{.Minutes = std::vector<VnMinute>(20)});
  const fs::path map = WithExtension(built.DataPath, ".v1m");
  std::vector<int64_t> unordered = built.MapEntries;
  std::swap(unordered[3], unordered[4]);
  std::vector<int64_t> shortEnd = built.MapEntries;
  shortEnd.back() -= 1;
  std::vector<int64_t> intoHeader = built.MapEntries;
  // The first entry is set to 0, which points into the header instead of at the first minute
  // record.
  intoHeader[0] = 0;
  std::vector<int64_t> cut(built.MapEntries.begin(), built.MapEntries.end() - 1);
  // Times 16 this comes round to the end record's position in 64 bits.
  std::vector<int64_t> wrapped = built.MapEntries;
  wrapped.back() += int64_t{1} << 60;
  struct Case {
    const char* What;
    std::vector<int64_t> Entries;
  } cases[] = {{"another file's map", other.MapEntries},
               {"entries out of order", unordered},
               {"end entry short of the end record", shortEnd},
               {"first entry in the header", intoHeader},
               {"end entry missing", cut},
               {"end entry far beyond the file", wrapped}};
  // Each case overwrites a.v1m and clears the errors memo, so each case must report exactly one
  // rejection and rebuild the builder's entries.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    window.errorsMemo->Lines().Clear();
    WriteMinuteMap(map, c.Entries);
    Open(built.DataPath);
    EXPECT_TRUE(MapVNFile(1, false));
    EXPECT_EQ(Entries(), built.MapEntries);
    EXPECT_EQ(Lines(window.errorsMemo), std::vector<std::string>{"Minute map a.v1m does not fit a.VN1; map rebuilt"});
    CloseFileSlot(1);
  }
  // None of the rejected maps changes the data file.
  EXPECT_EQ(FileBytes(built.DataPath), built.Bytes);
}

TEST_F(MapTest, SmallVnMapFilesAreIgnored) {
  // 15 minutes: a map of 16 entries, 128 bytes.
  const BuiltFile built = WriteSmall(Path("a.VN1"), kAllTypes[0], 15, MapMode::Write);
  // The map has 15 + 1 = 16 entries of 8 bytes, so it is 128 bytes long. MapVNFile with false
  // still returns true, meaning it scanned instead of loading.
  ASSERT_EQ(fs::file_size(built.MapPath), 128u);
  Open(built.DataPath);
  EXPECT_TRUE(MapVNFile(1, false));
  EXPECT_EQ(Entries(), built.MapEntries);
}

// A VN1 file of minute records only, `bytes` long (the end block last, then odd bytes).
fs::path MinutesOnlyVn(const fs::path& path, int64_t bytes, int64_t& minutes) {
  // Assumes a 1024-byte header and 16-byte records, with one record kept for the end block. For
  // 12,000,000 bytes: (12,000,000 − 1024) / 16 = 749,936, minus 1 gives 749,935 minutes. Those
  // fill the file exactly with no odd bytes; 12,000,001 bytes gives the same count plus one zero
  // byte.
  minutes = (bytes - 1024) / 16 - 1;
  // The header names the last minute actually written, so the header check finds nothing to
  // revise.
  VnFile f{.Header = {.LastLoggedMin = kDefaultStart + static_cast<int32_t>(minutes) - 1, .FollowingMinValsSet = true}};
  const auto header = VnHeaderBytes(f);
  Bytes out(header.begin(), header.end());
  const auto minute = VnMinuteRecordBytes(VnMinuteRecord{});
  out.reserve(static_cast<std::size_t>(bytes));
  for (int64_t m = 0; m < minutes; ++m) out.insert(out.end(), minute.begin(), minute.end());
  // This appends the 16-byte end block of 255s, then pads with zeros to the requested length.
  out.resize(out.size() + 16, 255);
  out.resize(static_cast<std::size_t>(bytes), 0);
  WriteBytes(path, out);
  return path;
}

TEST_F(MapTest, MapFileKeptOnlyForFilesAbove12000000Bytes) {
  int64_t minutes = 0;
  const fs::path at = MinutesOnlyVn(Path("at.VN1"), 12'000'000, minutes);
  Open(at);
  EXPECT_TRUE(MapVNFile(1, true));
  // At exactly 12,000,000 bytes no map file is written.
  EXPECT_FALSE(fs::exists(Path("at.v1m")));

  const fs::path above = MinutesOnlyVn(Path("above.VN1"), 12'000'001, minutes);
  Open(above, 2);
  EXPECT_TRUE(MapVNFile(2, true));
  ASSERT_TRUE(fs::exists(Path("above.v1m")));
  // One byte over the limit writes a map of 8 bytes for each of the minutes + 1 entries.
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(Path("above.v1m"))), 8 * (minutes + 1));
  const std::vector<int64_t> scanned = Entries(2);
  EXPECT_EQ(scanned.size(), static_cast<std::size_t>(minutes + 1));
  // Entries count 16-byte units: the second minute record starts at 1024 + 16 = 1040 bytes, which
  // is 65 units.
  EXPECT_EQ(scanned[1], 65);
  EXPECT_FALSE(MapVNFile(2, false));  // the next time it is loaded
  EXPECT_EQ(Entries(2), scanned);
}

TEST_F(MapTest, MissingFirstMinuteRecordIsWrittenAndScanned) {
  VnFile f = SmallVn(VnType::VN1, 3);
  f.Map = MapMode::Omit;
  // Byte 1024, where the first minute record starts, is patched to 7.
  f.Damage.Patches = {{1024, {7}}};  // the first record reads as a click
  const BuiltFile built = WriteVnFile(Path("a.VN1"), f);
  // AdminMode is set before opening. The repair shows up as a message and as byte 1024 rewritten
  // to 254.
  AdminMode = true;
  Open(built.DataPath);
  EXPECT_TRUE(MapVNFile(1, true));
  EXPECT_EQ(Entries(), built.MapEntries);
  EXPECT_EQ(FileBytes(built.DataPath)[1024], 254);
  EXPECT_TRUE(MessageShown("Missing initial time stamp in a.VN1"));
}

TEST_F(MapTest, EndRecordInsideTheDataIsVoidedAndTheRealEndFound) {
  VnFile f = SmallVn(VnType::VN1, 3);
  f.Map = MapMode::Omit;
  // A stray end record is put at the start of the items of minute index 1.
  f.Minutes[1].Items.insert(f.Minutes[1].Items.begin(), StrayEndRecord(true));
  const BuiltFile built = WriteVnFile(Path("a.VN1"), f);
  const int64_t stray = built.ItemOffsets[1][0];
  Open(built.DataPath);
  EXPECT_TRUE(MapVNFile(1, true));
  EXPECT_EQ(Entries(), built.MapEntries);
  Bytes after = FileBytes(built.DataPath);
  // Only the first byte of the stray record changes, from 255 to 253. The memo counts minutes from
  // one, so index 1 is reported as minute 2.
  EXPECT_EQ(after[static_cast<std::size_t>(stray)], 253);
  after[static_cast<std::size_t>(stray)] = 255;
  EXPECT_EQ(after, built.Bytes);  // nothing else changed
  EXPECT_EQ(Lines(window.dataMemo), std::vector<std::string>{"Misplaced 255 suppressed at minute 2"});
}

TEST_F(MapTest, EndFollowedByOneRecordIsTheEnd) {
  VnFile f = SmallVn(VnType::VN1, 3);
  f.Map = MapMode::Omit;
  // Sixteen 0x41 bytes after the end block form one extra record. The mapper takes the end block
  // as the end and writes nothing.
  f.Damage.Append = Bytes(16, 0x41);
  const BuiltFile built = WriteVnFile(Path("a.VN1"), f);
  Open(built.DataPath);
  MapVNFile(1, true);
  EXPECT_EQ(Entries(), built.MapEntries);
  EXPECT_EQ(FileBytes(built.DataPath), built.Bytes);
  EXPECT_EQ(Lines(window.dataMemo), std::vector<std::string>{});
}

TEST_F(MapTest, MissingEndBlockIsAddedAndClosesTheFilesOtherSlot) {
  VnFile f = SmallVn(VnType::VN1, 3);
  f.EndBlock = false;
  f.Map = MapMode::Omit;
  const BuiltFile built = WriteVnFile(Path("a.VN1"), f);
  Open(built.DataPath, 1);
  // The same file is opened in slots 1 and 2. Adding the 16-byte end block through slot 1 closes
  // slot 2, while slot 1 stays open.
  Open(built.DataPath, 2);
  EXPECT_TRUE(MapVNFile(1, true));
  Bytes expected = built.Bytes;
  expected.resize(expected.size() + 16, 255);
  EXPECT_EQ(FileBytes(built.DataPath), expected);
  EXPECT_EQ(Entries(), built.MapEntries);
  EXPECT_FALSE(Fs[2].Open);
  EXPECT_TRUE(Fs[1].Open);
  EXPECT_TRUE(MessageShown("File1 Terminal block added"));
}

TEST_F(MapTest, FileCutInsideARecordEndsOnARecordBoundary) {
  VnFile f = SmallVn(VnType::VN1, 3);
  f.Map = MapMode::Omit;
  const BuiltFile whole = BuildVnFile(f);
  const int64_t lastClick = whole.ItemOffsets[2][1];
  // The file is cut 7 bytes into the last click of the third minute.
  f.Damage.TruncateTo = lastClick + 7;
  const BuiltFile built = WriteVnFile(Path("a.VN1"), f);
  Open(built.DataPath);
  EXPECT_TRUE(MapVNFile(1, true));
  const Bytes after = FileBytes(built.DataPath);
  // The cut click becomes one full voided record: byte 0 is set to 253, bytes 1–6 are kept and
  // bytes 7–15 become 255. A 16-byte end block follows, so the file ends at lastClick + 16 + 16 =
  // lastClick + 32.
  ASSERT_EQ(static_cast<int64_t>(after.size()), lastClick + 32);
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + lastClick, built.Bytes.begin()));
  EXPECT_EQ(after[static_cast<std::size_t>(lastClick)], 253);  // the incomplete click is void
  EXPECT_TRUE(std::equal(after.begin() + lastClick + 1, after.begin() + lastClick + 7,
                         built.Bytes.begin() + lastClick + 1));  // its bytes are kept
  EXPECT_TRUE(std::all_of(after.begin() + lastClick + 7, after.end(), [](uint8_t b) { return b == 255; }));
  // The end entry points at the added end block, in 16-byte units.
  EXPECT_EQ(Entries().back(), (lastClick + 16) / 16);
  EXPECT_EQ(Entries().size(), 4u);
}

TEST_F(MapTest, LastLoggedMinuteRevisedOnlyWhenTwoOrMoreAway) {
  // The true last minute is kDefaultStart + 4, and the header is set d minutes away from it. Only
  // d = ±2 is revised, both in memory and on disk. StoredLastProcessMin is then set to the same
  // minute, and "Updating header" is shown.
  for (int d : {-2, -1, 0, 1, 2}) {
    SCOPED_TRACE(d);
    VnFile f = SmallVn(VnType::VN1, 5);
    f.Map = MapMode::Omit;
    f.Header.LastLoggedMin = kDefaultStart + 4 + d;
    f.Header.StoredLastProcessMin = kDefaultStart + 2;
    const BuiltFile built = WriteVnFile(Path("a.VN1"), f);
    // The dialog records are cleared so each pass starts with none.
    env.dialogs.ClearRecords();
    Open(built.DataPath);
    MapVNFile(1, true);
    const bool revised = d == -2 || d == 2;
    EXPECT_EQ(Fs[1].LastLoggedMin, revised ? kDefaultStart + 4 : kDefaultStart + 4 + d);
    const Bytes after = FileBytes(built.DataPath);
    // Header fields are read big-endian at their vnhdr offsets, 4 bytes each.
    const int32_t stored = ReadBigEndian(after, vnhdr::LastLoggedMin, 4);
    EXPECT_EQ(stored, revised ? kDefaultStart + 4 : kDefaultStart + 4 + d);
    EXPECT_EQ(ReadBigEndian(after, vnhdr::StoredLastProcessMin, 4), revised ? kDefaultStart + 4 : kDefaultStart + 2);
    EXPECT_EQ(MessageShown("Updating header a.VN1"), revised);
    CloseFileSlot(1);
  }
}

// A file with every repair the mapper knows: no first minute record, a stray end, no end block and
// a header two minutes short.
VnFile DamagedVn() {
  VnFile f = SmallVn(VnType::VN1, 4);
  f.Map = MapMode::Omit;
  f.EndBlock = false;
  // With the flags cleared, opening alone does not settle the header.
  f.Header.FollowingMinValsSet = false;
  // The header says kDefaultStart + 1 while four minutes end at kDefaultStart + 3: two minutes
  // short.
  f.Header.LastLoggedMin = kDefaultStart + 1;
  f.Minutes[2].Items.insert(f.Minutes[2].Items.begin(), StrayEndRecord(true));
  f.Damage.Patches = {{1024, {7}}};
  return f;
}

TEST_F(MapTest, ReadOnlyOpenMapsInMemoryAndChangesNothing) {
  const BuiltFile built = WriteVnFile(Path("a.VN1"), DamagedVn());
  // The file is made read-only on disk, and its permissions are checked again after closing.
  fs::permissions(built.DataPath, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Open(built.DataPath, 1, true);  // the following-minute flags map it at once
  EXPECT_TRUE(Fs[1].Mapped);
  EXPECT_EQ(Entries(), built.MapEntries);
  // The repaired last minute is held in the slot only; the file bytes are unchanged.
  EXPECT_EQ(Fs[1].LastLoggedMin, kDefaultStart + 3);
  CloseFileSlot(1);
  EXPECT_EQ(FileBytes(built.DataPath), built.Bytes);
  EXPECT_EQ(fs::status(built.DataPath).permissions(),
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(Lines(window.errorsMemo), std::vector<std::string>{});
}

TEST_F(MapTest, RepairsThatCannotBeWrittenAreReportedOnceAndMappedInMemory) {
  const BuiltFile built = WriteVnFile(Path("a.VN1"), DamagedVn());
  Open(built.DataPath, 1, true);
  // Clearing the flag makes the mapper try its repairs. It reports them once with the full path in
  // the errors memo and once with the short name among messages. The map is still built in memory.
  Fs[1].OpenedReadOnly = false;  // the stream still refuses every write: a file that cannot be written
  EXPECT_TRUE(MapVNFile(1, true));
  EXPECT_EQ(Entries(), built.MapEntries);
  EXPECT_EQ(Fs[1].LastLoggedMin, kDefaultStart + 3);
  const auto lines = Lines(window.errorsMemo);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Repair not written to " + built.DataPath.string() + ": ", 0), 0u);
  const auto messages = Messages();
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string& m) { return m.rfind("Repair not written to a.VN1", 0) == 0; }),
            1);
  CloseFileSlot(1);
  EXPECT_EQ(FileBytes(built.DataPath), built.Bytes);
}

TEST_F(MapTest, LkFileWithoutItsEndRecordsGetsThem) {
  LkFile f = SmallLk(LkType::LK1, 3);
  f.EndBlock = false;
  f.Map = MapMode::Omit;
  const BuiltFile built = WriteLkFile(Path("a.LK1"), f);
  // ErrorsAsMessages is set so the repair report can be found among the messages.
  ErrorsAsMessages = true;
  Open(built.DataPath);
  EXPECT_TRUE(MapLKFile(1, true));
  Bytes expected = built.Bytes;
  // The LK end is 20 bytes of 255 appended after the data.
  expected.resize(expected.size() + 20, 255);
  EXPECT_EQ(FileBytes(built.DataPath), expected);
  EXPECT_EQ(Entries(), built.MapEntries);
  EXPECT_TRUE(MessageShown("Faulty file termination repaired @a a.LK1"));
}

TEST_F(MapTest, LkFirstRecordBecomesAMinuteMarker) {
  LkFile f = SmallLk(LkType::LK1, 3);
  f.Map = MapMode::Omit;
  // The tenth byte of the first LK record, at offset 360, is patched to 5. The mapper rewrites
  // that record as nine zeros and 254.
  f.Damage.Patches = {{360 + 9, {5}}};
  const BuiltFile built = WriteLkFile(Path("a.LK1"), f);
  ErrorsAsMessages = true;
  Open(built.DataPath);
  EXPECT_TRUE(MapLKFile(1, true));
  const Bytes after = FileBytes(built.DataPath);
  EXPECT_EQ(Bytes(after.begin() + 360, after.begin() + 370), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 254}));
  EXPECT_EQ(Entries(), built.MapEntries);
  EXPECT_TRUE(MessageShown("Adding first fMin marker to a.LK1"));
}

TEST_F(MapTest, LkHeaderCountsFollowTheScan) {
  LkFile f = SmallLk(LkType::LK1, 4);
  f.Map = MapMode::Omit;
  // Of the 4 minutes, only 3 are logging minutes.
  f.Minutes[1].Record.AngleN = 200;  // outside the switch range 0..110: not a logging minute
  // All three counts are wrong on purpose, so the scan must rewrite each of them.
  f.Header.nAllClxPerMin = 0;
  f.Header.nLoggingMins = 1;
  f.Header.NloggedClx = 5;
  const BuiltFile built = WriteLkFile(Path("a.LK1"), f);
  Open(built.DataPath);
  MapLKFile(1, true);
  const Bytes after = FileBytes(built.DataPath);
  // The counts are read at 2, 3 and 4 bytes wide. All 8 clicks are counted, and 8 / 3 ≈ 2.67 is
  // stored as 3.
  EXPECT_EQ(ReadBigEndian(after, lkhdr::nAllClxPerMin, 2), 3);  // 8 clicks in 3 logging minutes
  EXPECT_EQ(ReadBigEndian(after, lkhdr::nLoggingMins, 3), 3);
  EXPECT_EQ(ReadBigEndian(after, lkhdr::NloggedClx, 4), 8);
}

TEST_F(MapTest, LkCountsThatAgreeLeaveTheFileAndItsOtherSlotsAlone) {
  const BuiltFile built = WriteLkFile(Path("a.LK1"), SmallLk(LkType::LK1, 4));
  // The file is opened in two slots; both get mapped, and the file's bytes are unchanged
  // afterwards.
  RefreshMapFiles = true;  // every open maps
  Open(built.DataPath, 1);
  Open(built.DataPath, 2);
  EXPECT_TRUE(Fs[1].Open);
  EXPECT_TRUE(Fs[2].Mapped);
  CloseAllFileSlots();
  EXPECT_EQ(FileBytes(built.DataPath), built.Bytes);
}

TEST_F(MapTest, LkRecordsOfAnOddLengthAreReadOnTheirBoundaries) {
  // 13-byte records do not divide the 460,800-byte block; the file spans two blocks.
  LkFile f{.Type = LkType::LK1, .Header = {.RecBytes = 13}, .Map = MapMode::Omit};
  // There are 600 minutes of 60 clicks: 36,000 records of 13 bytes, or 468,000 bytes. Since
  // 460,800 = 13 × 35,446 + 2, one record straddles the block boundary.
  for (int m = 0; m < 600; ++m) {
    LkMinute minute;
    for (int c = 0; c < 60; ++c) minute.Items.push_back(LkClick{.Tick = 1000 + 100 * c});
    f.Minutes.push_back(minute);
  }
  const BuiltFile built = WriteLkFile(Path("a.LK1"), f);
  ASSERT_GT(built.Bytes.size(), 460'800u);
  Open(built.DataPath);
  EXPECT_TRUE(MapLKFile(1, true));
  EXPECT_EQ(Fs[1].MinStartsWritten, 600);
  EXPECT_EQ(Entries(), built.MapEntries);
}

TEST_F(MapTest, LkEndRecordInsideTheDataEndsTheMap) {
  LkFile f = SmallLk(LkType::LK1, 6);
  f.Map = MapMode::Omit;
  // A raw end record is placed after the two clicks of minute index 2. The map stops there, giving
  // 3 minutes and a last logged minute of kDefaultStart + 2.
  f.Minutes[2].Items.push_back(LkRawRecord({0, 0, 0, 0, 0, 0, 0, 0, 0, 255}));
  const BuiltFile built = WriteLkFile(Path("a.LK1"), f);
  AdminMode = true;
  Open(built.DataPath);
  MapLKFile(1, true);
  EXPECT_EQ(Fs[1].MinStartsWritten, 3);
  EXPECT_EQ(Entries().back(), built.ItemOffsets[2][2]);
  EXPECT_EQ(Fs[1].LastLoggedMin, kDefaultStart + 2);
  // The expected count of unreachable records is worked out from the bytes that lie after the
  // early end record.
  const int64_t hidden = (static_cast<int64_t>(built.Bytes.size()) - 80 - built.ItemOffsets[2][2]) / 16;
  EXPECT_TRUE(MessageShown(std::to_string(hidden) + " records are inaccessbile (early 255 rec) a.LK1"));
}

}  // namespace
}  // namespace files::minute_maps_test
