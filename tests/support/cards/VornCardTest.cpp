/*
 * Checks WriteVornCard and VornCardFileName against card bytes, file names and WrittenSeries lists
 * worked out by hand. Each test describes a VornCard and writes it into the fresh folder that
 * CardFolderTest provides. It then reads the files back with Bytes and checks header fields,
 * 16-byte records at their offsets and the record list that was returned. Most tests end with
 * ExpectRecordsOnCard, which holds the returned list against the bytes on disk, so the two must
 * agree. The damage, garbage and name-case cases follow the same path and differ only in the card
 * described.
 */
#include "cards/CardTestFolder.h"
#include "cards/Content.h"
#include "cards/VornCard.h"

#include <gmock/gmock.h>

namespace cards {
namespace {

using Bytes16 = std::array<uint8_t, 16>;

// Copies the 16 bytes that start at offset. The iterators are unchecked, so the caller must keep
// offset + 16 within the file.
Bytes16 At(const std::vector<uint8_t>& file, size_t offset) {
  Bytes16 r{};
  std::copy(file.begin() + static_cast<ptrdiff_t>(offset), file.begin() + static_cast<ptrdiff_t>(offset + 16), r.begin());
  return r;
}

// 45413 × 1440 = 65,394,720, and 10 hours × 60 = 600 more gives 65,395,320: the minute that
// WrittenSeries reports for the default series start.
constexpr int32_t kMay1st2024At10 = 65'395'320;  // 45413 days x 1440 + 600

using VornCardTest = CardFolderTest;

// Offsets and values worked out by hand from the card layout.
TEST_F(VornCardTest, NumberedFileHoldsHeaderThenRecordsFromByte496) {
  VornCard card;
  // 10203 in base 100 is 1, 2, 3, which is what bytes 2..4 must hold.
  card.Header.Logger = 10203;
  VornSeries s;
  // Eight records per file: the six written here plus two of free space give one file of 496 + 128
  // = 624 bytes, because the last file is padded by default.
  s.RecordsPerFile = 8;
  // Waves = 1 puts one wave record right after the click, so this minute takes three records:
  // minute, click and wave.
  s.Minutes.push_back(VornMinute{}.Add({0x123456, 130, 12, 120, 1}));
  // Trigger and Release add two records to the second minute, six records in all.
  s.Minutes.push_back(VornMinute{}.Trigger(0x0A0B0C).Release({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  card.Series.push_back(s);
  const auto written = WriteVornCard(card, Folder);

  const auto f = Bytes("0VORN000.QZE");
  ASSERT_EQ(f.size(), 496u + 8 * 16);
  EXPECT_EQ(f[2], 1);
  EXPECT_EQ(f[3], 2);
  EXPECT_EQ(f[4], 3);
  EXPECT_EQ(f[13], 0);  // not made from wav data
  EXPECT_EQ(f[37], 30);
  EXPECT_EQ(f[38], 4);
  EXPECT_EQ(f[39], 9);
  EXPECT_EQ(f[40], 12);
  EXPECT_THAT(std::vector<uint8_t>(f.begin() + 96, f.begin() + 101), testing::ElementsAre(0x24, 0x05, 0x01, 0x10, 0x00));
  // The numbered layout stamps the start time only at 96, so the older place stays zero.
  EXPECT_THAT(std::vector<uint8_t>(f.begin() + 59, f.begin() + 64), testing::Each(0));
  const auto settings = DefaultVornSettings();
  EXPECT_TRUE(std::equal(settings.begin(), settings.end(), f.begin() + 128));
  EXPECT_EQ(f[130], 0x23);  // minute-limit code, VN1 byte 66
  EXPECT_EQ(f[186], 58);    // months OFF ":;" = none, VN1 bytes 122..123
  EXPECT_EQ(f[187], 59);

  // Minute record: full minute, tilt, raw count 3 x 1 + 5, noise, 12 degrees, ON flags, batteries.
  EXPECT_EQ(At(f, 496), (Bytes16{254, 183, 0, 40, 0, 8, 9, 12, 0, 0, 5, 210, 210, 0, 0, 0}));
  // Click at 130 kHz: period 31 (4000 / 130 rounded), stored less 1 at the loudest cycle;
  // duration 12 x 31 = 372 = 0x174; end period 33 (odd: bit 0 is no wave flag on the card).
  EXPECT_EQ(At(f, 512), (Bytes16{0x12, 0x34, 0x56, 12, 0x63, 31, 30, 30, 31, 90, 120, 80, 31, 0x12, 0x74, 33}));
  // The click's single wave record, in the slot right after the click.
  EXPECT_EQ(At(f, 528), (Bytes16{250, 30, 60, 31, 68, 32, 75, 30, 80, 31, 84, 32, 87, 30, 90, 0}));
  // The second minute has no clicks, so its raw count in byte 5 is 3 × 0 + 5 = 5.
  EXPECT_EQ(At(f, 544), (Bytes16{254, 183, 0, 40, 0, 5, 9, 12, 0, 0, 5, 210, 210, 0, 0, 0}));
  // Only the first four bytes are given and Bytes16 zero-fills the rest: tick 0x0A0B0C sits in
  // bytes 1..3 with zeros after it.
  EXPECT_EQ(At(f, 560), (Bytes16{246, 0x0A, 0x0B, 0x0C}));
  EXPECT_EQ(At(f, 576), (Bytes16{253, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // The six records end at 496 + 96 = 592, and the two padding records fill up to 624.
  EXPECT_THAT(std::vector<uint8_t>(f.begin() + 592, f.end()), testing::Each(255));  // free space

  ASSERT_EQ(written.size(), 1u);
  const WrittenSeries& w = written[0];
  EXPECT_EQ(w.Number, 0);
  EXPECT_EQ(w.FirstMinute, kMay1st2024At10);
  EXPECT_EQ(w.MinuteCount, 2);
  ASSERT_EQ(w.Records.size(), 6u);
  const RecordKind kinds[] = {RecordKind::Minute, RecordKind::Click, RecordKind::Wave,
                              RecordKind::Minute, RecordKind::Other, RecordKind::Other};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(w.Records[i].Kind, kinds[i]) << i;
    EXPECT_EQ(w.Records[i].Offset, static_cast<int64_t>(496 + 16 * i)) << i;
    // Records 0..2 belong to the first minute and records 3..5 to the next one.
    EXPECT_EQ(w.Records[i].Minute, kMay1st2024At10 + (i < 3 ? 0 : 1)) << i;
  }
  const auto clicks = w.Of(RecordKind::Click);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]->Tick, 0x123456);
  EXPECT_EQ(clicks[0]->Waves, 1);
  ExpectRecordsOnCard(w);
}

struct LayoutCase {
  VornLayout Layout;
  uint8_t Pic;
  const char* Names[3];
  int TimeAt;
  int Stamp;  // minutes after a file's first minute
};

// Records run on across files; each file's start time is the minute in progress at its first
// record (older loggers one minute later, in the older place when the code version is below 16).
TEST_F(VornCardTest, SeriesRunsAcrossFilesWithEachFileStampedAtItsFirstRecord) {
  // Each case gives the layout, the code version for byte 37, the expected names, the place of the
  // start time and its lag in minutes. A numbered card keeps offset 96 even at version 12, because
  // the older place applies only to V_DATA cards.
  const LayoutCase cases[] = {
      {VornLayout::Numbered, 12, {"0VORN000.QZE", "0VORN001.QZE", "0VORN002.QZE"}, 96, 0},
      {VornLayout::VData, 30, {"V_DATA0.QZE", "V_DATA1.QZE", "V_DATA2.QZE"}, 96, 1},
      {VornLayout::VData, 12, {"V_DATA0.QZE", "V_DATA1.QZE", "V_DATA2.QZE"}, 59, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Names[0] + std::string(" pic ") + std::to_string(c.Pic));
    // The V_DATA cases share file names and writing never replaces a file, so each case starts
    // from an empty folder.
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    VornCard card;
    card.Layout = c.Layout;
    card.Header.PicMajor = c.Pic;
    VornSeries s;
    // Three records per file splits the eight records M0 C C M1 C M2 C W into three files, and the
    // last one is padded with one free record.
    s.RecordsPerFile = 3;
    // Records: [M0 C C] [M1 C M2] [C W free]
    s.Minutes = {VornMinute{}.Clicks(2), VornMinute{}.Clicks(1), VornMinute{}.Add({500, 60, 5, 90, 1})};
    card.Series.push_back(s);
    const auto w = WriteVornCard(card, Folder);

    ASSERT_EQ(w[0].Files.size(), 3u);
    const int firstMinuteOfFile[] = {0, 1, 2};
    for (int k = 0; k < 3; ++k) {
      const auto f = Bytes(c.Names[k]);
      ASSERT_EQ(f.size(), 496u + 48) << k;
      // The minutes stay below 10 here, so the plain number equals its BCD byte.
      const int minute = firstMinuteOfFile[k] + c.Stamp;  // 10:00 plus
      EXPECT_THAT(std::vector<uint8_t>(f.begin() + c.TimeAt, f.begin() + c.TimeAt + 5),
                  testing::ElementsAre(0x24, 0x05, 0x01, 0x10, minute))
          << k;
      // Whichever place is used, the other one must stay zero.
      const int otherAt = c.TimeAt == 96 ? 59 : 96;
      EXPECT_THAT(std::vector<uint8_t>(f.begin() + otherAt, f.begin() + otherAt + 5), testing::Each(0)) << k;
    }
    // File 1 starts with minute 1's record, whose first byte is 254.
    EXPECT_EQ(Bytes(c.Names[1])[496], 254);
    const auto last = Bytes(c.Names[2]);
    // Tick 500 is 0x0001F4, so the click's first byte is 0.
    EXPECT_EQ(last[496], 0);  // the click of minute 2, tick 500
    EXPECT_EQ(last[512], 250);
    EXPECT_THAT(std::vector<uint8_t>(last.begin() + 528, last.end()), testing::Each(255));
    // Records[6] is the click of minute 2, which is the first record of file 2.
    EXPECT_EQ(w[0].Records[6].File, 2);
    EXPECT_EQ(w[0].Records[6].Minute, kMay1st2024At10 + 2);
    ExpectRecordsOnCard(w[0]);
  }
}

TEST_F(VornCardTest, SeveralSeriesLaterCounterOverflowAndLowerCaseNames) {
  VornCard card;
  card.Case = NameCase::Lower;
  VornSeries s0;
  // s0 has three records at two per file, so it spans counters 007 and 008.
  s0.FirstCounter = 7;
  s0.RecordsPerFile = 2;
  s0.Minutes = {VornMinute{}.Clicks(2)};  // three records: two files
  VornSeries s1;
  // s1 keeps an automatic number, so as the second series it becomes 1. Its start at 08:30 is
  // stamped as 0x08, 0x30.
  s1.Start = {2024, 6, 2, 8, 30};
  s1.Minutes = {VornMinute{}};
  VornSeries overflow;
  // Number 10 names the single OVERFLOW file. Its three records (minute, click, minute) stay in
  // one file of 496 + 48 bytes.
  overflow.Number = 10;
  overflow.RecordsPerFile = 1;  // does not split OVERFLOW.QZE
  overflow.Minutes = {VornMinute{}.Clicks(1), VornMinute{}};
  card.Series = {s0, s1, overflow};
  const auto w = WriteVornCard(card, Folder);

  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].Files.size(), 2u);
  EXPECT_EQ(w[0].Files[0].Path, Folder / "0vorn007.qze");
  EXPECT_EQ(w[0].Files[1].Path, Folder / "0vorn008.qze");
  EXPECT_EQ(w[0].FirstCounter, 7);
  EXPECT_EQ(w[1].Number, 1);
  EXPECT_EQ(w[1].Files[0].Path, Folder / "1vorn000.qze");
  EXPECT_EQ(w[1].Files[0].StreamStart, 0);  // every series has its own stream
  const auto second = Bytes("1vorn000.qze");
  EXPECT_THAT(std::vector<uint8_t>(second.begin() + 96, second.begin() + 101),
              testing::ElementsAre(0x24, 0x06, 0x02, 0x08, 0x30));
  // The default is 1024 records per file, padded: 496 + 16384 bytes, though only one record holds
  // data.
  EXPECT_EQ(second.size(), 496u + 1024 * 16);  // the default file, free space after one minute
  ASSERT_EQ(w[2].Files.size(), 1u);
  EXPECT_EQ(w[2].Files[0].Path, Folder / "overflow.qze");
  EXPECT_EQ(Bytes("overflow.qze").size(), 496u + 3 * 16);
  for (const auto& series : w) ExpectRecordsOnCard(series);
}

// The counter is firstCounter + file, so 7 + 2 gives 009. A counter past 999, or a second OVERFLOW
// file, cannot be named and throws.
TEST(VornCardFileName, FollowsBothLayouts) {
  EXPECT_EQ(VornCardFileName(VornLayout::Numbered, 3, 0, 0), "3VORN000.QZE");
  EXPECT_EQ(VornCardFileName(VornLayout::Numbered, 0, 7, 2), "0VORN009.QZE");
  EXPECT_EQ(VornCardFileName(VornLayout::Numbered, 9, 0, 999), "9VORN999.QZE");
  EXPECT_EQ(VornCardFileName(VornLayout::Numbered, 10, 0, 0), "OVERFLOW.QZE");
  EXPECT_EQ(VornCardFileName(VornLayout::VData, -1, 0, 12), "V_DATA12.QZE");
  EXPECT_EQ(VornCardFileName(VornLayout::VData, 2, 0, 0), "2_DATA0.QZE");
  EXPECT_THROW(VornCardFileName(VornLayout::Numbered, 0, 0, 1000), std::invalid_argument);
  EXPECT_THROW(VornCardFileName(VornLayout::Numbered, 10, 0, 1), std::invalid_argument);
  // With Mixed case the third argument picks the form: 0 keeps upper case and 1 gives lower case.
  EXPECT_EQ(CasedName("0VORN001.QZE", NameCase::Mixed, 0), "0VORN001.QZE");
  EXPECT_EQ(CasedName("0VORN001.QZE", NameCase::Mixed, 1), "0vorn001.qze");
}

// Truncated header, a cut through a record, a gap in the numbering, an empty and a missing
// file: the list marks exactly the records whose bytes were lost.
TEST_F(VornCardTest, DamageMarksTheRecordsItTouches) {
  VornCard card;
  VornSeries s;
  // A minute of three clicks is four records, so at four per file each file holds exactly one
  // minute: 20 records in 5 files.
  s.RecordsPerFile = 4;
  for (int i = 0; i < 5; ++i) s.Minutes.push_back(VornMinute{}.Clicks(3));  // 20 records, 5 full files
  // File 0 is cut at 300, inside the header, and loses all four records. File 1 is cut at 533: it
  // keeps the records at 496 and 512, cuts the one at 528..543 and loses the last. File 2 is
  // renamed, which leaves a gap in the numbering but keeps its bytes. File 3 is emptied and file 4
  // removed.
  s.Damage = {CutFile(0, 300), CutFile(1, 496 + 16 * 2 + 5), RenameFile(2, "0VORN005.QZE"), EmptyFile(3),
              RemoveFile(4)};
  card.Series.push_back(s);
  const auto w = WriteVornCard(card, Folder)[0];

  EXPECT_EQ(std::filesystem::file_size(Folder / "0VORN000.QZE"), 300u);
  EXPECT_EQ(std::filesystem::file_size(Folder / "0VORN001.QZE"), 533u);
  EXPECT_FALSE(std::filesystem::exists(Folder / "0VORN002.QZE"));
  EXPECT_EQ(std::filesystem::file_size(Folder / "0VORN005.QZE"), 496u + 64);
  EXPECT_EQ(std::filesystem::file_size(Folder / "0VORN003.QZE"), 0u);
  EXPECT_FALSE(std::filesystem::exists(Folder / "0VORN004.QZE"));
  // The returned list follows the rename, so file 2 is still found under its new name.
  EXPECT_EQ(w.Files[2].Path, Folder / "0VORN005.QZE");
  EXPECT_FALSE(w.Files[4].Present);

  ASSERT_EQ(w.Records.size(), 20u);
  const bool intact[] = {false, false, false, false, true, true, false, false, true, true,
                         true,  true,  false, false, false, false, false, false, false, false};
  for (size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(w.Records[i].File, static_cast<int>(i / 4)) << i;
    EXPECT_EQ(w.Records[i].Intact, intact[i]) << i;
  }
  ExpectRecordsOnCard(w);
}

TEST_F(VornCardTest, GarbageShiftsLaterRecordsAndRawFieldsAreWrittenAsGiven) {
  VornCard card;
  // LoggerBytes are written as given in place of the Logger number.
  card.Header.LoggerBytes = std::array<uint8_t, 3>{10, 0, 0};
  VornSeries s;
  s.StartBcd = std::array<uint8_t, 5>{0x00, 0x02, 0x30, 0x10, 0x00};  // 30 February: no valid start
  // Records: minute at 496, click at 512, five garbage bytes at 528..532, a click at 533, sixteen
  // zero bytes at 549, then one free record at 565.
  s.Minutes = {VornMinute{}.Clicks(1).Garbage(5, 42).Clicks(1).Record({}).FreeSpace(1)};
  card.Series.push_back(s);
  const auto w = WriteVornCard(card, Folder)[0];

  const auto f = Bytes("0VORN000.QZE");
  EXPECT_THAT(std::vector<uint8_t>(f.begin() + 2, f.begin() + 5), testing::ElementsAre(10, 0, 0));
  EXPECT_THAT(std::vector<uint8_t>(f.begin() + 96, f.begin() + 101), testing::ElementsAre(0, 2, 0x30, 0x10, 0));
  ASSERT_EQ(w.Records.size(), 6u);
  EXPECT_EQ(w.Records[2].Kind, RecordKind::Garbage);
  EXPECT_EQ(w.Records[2].Size, 5);
  // Every garbage byte here is below 254.
  EXPECT_THAT(std::vector<uint8_t>(f.begin() + 528, f.begin() + 533), testing::Each(testing::Lt(254)));
  EXPECT_EQ(w.Records[3].Offset, 533);  // the click after the garbage is out of step
  EXPECT_EQ(w.Records[4].Kind, RecordKind::Click);  // a record of 16 zero bytes
  EXPECT_EQ(w.Records[5].Kind, RecordKind::Other);  // free space within the data
  EXPECT_EQ(At(f, 549), Bytes16{});
  EXPECT_EQ(f[565], 255);
  ExpectRecordsOnCard(w);
}

TEST_F(VornCardTest, NeverReplacesAnExistingFile) {
  VornCard card;
  VornSeries s;
  s.Minutes = {VornMinute{}.Clicks(2)};
  card.Series.push_back(s);
  WriteVornCard(card, Folder);
  const auto before = Bytes("0VORN000.QZE");
  // The second write targets the same file name. It must throw and leave the first file's bytes as
  // they were.
  card.Series[0].Minutes = {VornMinute{}.Clicks(9)};
  EXPECT_THROW(WriteVornCard(card, Folder), std::runtime_error);
  EXPECT_EQ(Bytes("0VORN000.QZE"), before);
}

TEST_F(VornCardTest, RealisticContentIsDeterministicAndPlausible) {
  // Writes a 600-minute series from VornContent into its own subfolder and returns the series
  // list. More captures left and content by reference, which works only because WriteVornCard
  // calls it before write returns.
  auto write = [&](uint64_t seed, const std::string& sub) {
    std::filesystem::create_directories(Folder / sub);
    VornCard card;
    VornSeries s;
    s.RecordsPerFile = 4096;
    VornContent content({seed, 120, 0.3});
    int left = 600;
    s.More = [&](VornMinute& m) {
      // left-- == 0 ends the series on the 601st call, after exactly 600 minutes.
      if (left-- == 0) return false;
      m = content.Next();
      return true;
    };
    card.Series.push_back(s);
    return WriteVornCard(card, Folder / sub)[0];
  };
  const auto a = write(7, "a");
  const auto b = write(7, "b");
  const auto c = write(8, "c");
  // The same seed must give identical files, and another seed must give different bytes in the
  // first file.
  ExpectSameFiles(a, b);
  EXPECT_NE(ReadFileBytes(a.Files[0].Path), ReadFileBytes(c.Files[0].Path));

  EXPECT_EQ(a.MinuteCount, 600);
  const auto clicks = a.Of(RecordKind::Click);
  // Loose bounds: between half of and twice 600 × 120 clicks.
  EXPECT_GT(clicks.size(), 600u * 120 / 2);
  EXPECT_LT(clicks.size(), 600u * 120 * 2);
  EXPECT_FALSE(a.Of(RecordKind::Wave).empty());
  int32_t lastMinute = 0, lastTick = 0;
  for (const auto* r : clicks) {
    // Ticks restart with each minute, so the order check resets when the minute changes.
    if (r->Minute != lastMinute) lastTick = 0;
    EXPECT_GE(r->Tick, lastTick);  // in time order within the minute
    EXPECT_LT(r->Tick, 12'000'000);
    EXPECT_GT(r->Tick, 0);
    lastMinute = r->Minute;
    lastTick = r->Tick;
  }
  ExpectRecordsOnCard(a);
}

}  // namespace
}  // namespace cards
