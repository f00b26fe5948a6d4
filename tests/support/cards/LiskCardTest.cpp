/*
 * Writes Lisk series into the fixture's folder and reads the files back. The tests check the
 * layout choice, header placement, a hand-worked stream and summary, click encoding, join
 * overlaps, damage against the records' Intact flags, blank extra files and seeded determinism.
 * Expected offsets follow from a 512-byte header, 6-byte marks and 10-byte clicks, so changing any
 * of these sizes changes many numbers below.
 */
#include "cards/CardTestFolder.h"
#include "cards/Content.h"
#include "cards/LiskCard.h"

#include <gmock/gmock.h>

namespace cards {
namespace {

std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t n) {
  return {v.begin() + static_cast<ptrdiff_t>(from), v.begin() + static_cast<ptrdiff_t>(from + n)};
}

using LiskCardTest = CardFolderTest;

TEST(LiskSettingsLayout, ChosenByLoggerNumber) {
  // Both ends of each layout-0 range, the gap at 104, and numbers outside both ranges, including 0
  // and a negative.
  const std::pair<int, int> cases[] = {{1, 0},   {103, 0}, {104, 1}, {105, 0}, {124, 0},
                                       {125, 1}, {0, 1},   {-5, 1},  {456, 1}};
  for (const auto& [logger, layout] : cases) EXPECT_EQ(LiskSettingsLayout(logger), layout) << logger;
}

struct HeaderCase {
  int Logger;
  const char* Digits;
  std::array<int, 8> Bytes64to71;  // switch low 11, high 99, OFF 3, delay 7 in the layout's places
};

TEST_F(LiskCardTest, HeaderPlacesSettingsByLayoutAndLoggerNumberAsText) {
  const HeaderCase cases[] = {
      {123, "0123", {6, 2, 11, 99, 3, 0, 0, 7}},  // layout 0 (64, 65: the older gain and hysteresis)
      {456, "0456", {11, 99, 3, 0, 0, 7, 0, 0}},  // layout 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Logger);
    // Emptied for each case, since the writer never replaces a file.
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    LiskCard card;
    card.Logger = c.Logger;
    // Low 11, high 99, OFF 3, start delay 7, click limit code 1.
    card.Settings = {11, 99, 3, 7, 1};
    card.FileBytes = 1024;
    card.Minutes = {LiskMinute{}.Clicks(1)};
    WriteLiskCard(card, Folder);
    const auto f = Bytes("DATA0.QZE");
    ASSERT_EQ(f.size(), 1024u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f[64 + i], c.Bytes64to71[i]) << "byte " << 64 + i;
    EXPECT_EQ(f[81], 1);  // click limit code
    EXPECT_EQ(Slice(f, 164, 4), std::vector<uint8_t>(c.Digits, c.Digits + 4));
    EXPECT_THAT(Slice(f, 144, 4), testing::ElementsAre(7, 3, 4, 1));
  }
}

// The stream from byte 512, worked out by hand: minute marks with their 24-bit counter, clicks
// with the period sum of the last min(8, cycles - 2) periods (less 24 each) split over bytes 4
// and 5, then blank space; and the logging summary.
TEST_F(LiskCardTest, StreamOfMarksAndClicksFollowsTheHeader) {
  LiskCard card;
  card.Logger = 456;
  card.FirstCounter = 5;
  card.FileBytes = 1024;
  LiskMinute m1;
  m1.Temp = 61;
  m1.Tilt = 41;
  m1.CounterJump = 30;
  m1.RawClick({0x12, 0x34, 0x56, 11, 0x21, 100, 16, 80, 20, 40});
  // Minute 0 keeps the default temperature 60 and tilt 40 and takes counter 5; its click is 72
  // kHz, 12 cycles, field 1.
  card.Minutes = {LiskMinute{}.Add({0x123456, 72, 12, 80, 20, 40, 1}), m1};
  const auto w = WriteLiskCard(card, Folder);

  const auto f = Bytes("DATA0.QZE");
  EXPECT_THAT(Slice(f, 512, 6), testing::ElementsAre(254, 0, 0, 5, 60, 40));
  // 72 kHz: period 5000 / 72 = 69 (rounded), 8 periods of 69 - 24 = 45: sum 360 = 0x168.
  // A reader's sum 24 x 8 + 256 x 1 + 0x68 = 552 gives 40000 / 552 = 72 kHz again.
  EXPECT_THAT(Slice(f, 518, 10), testing::ElementsAre(0x12, 0x34, 0x56, 11, 0x21, 0x68, 45, 80, 20, 40));
  // The counter reached 6 after the first mark; the jump of 30 makes it 36.
  EXPECT_THAT(Slice(f, 528, 6), testing::ElementsAre(254, 0, 0, 36, 61, 41));
  EXPECT_THAT(Slice(f, 534, 10), testing::ElementsAre(0x12, 0x34, 0x56, 11, 0x21, 100, 16, 80, 20, 40));
  EXPECT_THAT(Slice(f, 544, 1024 - 544), testing::Each(255));
  // 544 bytes of header and data fill 2 blocks of 512; 2 minutes.
  EXPECT_THAT(Slice(f, 128, 7), testing::ElementsAre(0, 0, 0, 2, 0, 0, 2));

  // Two marks and two clicks; the raw click is reported as Click, and Offset 518 is the file
  // offset, 512 + 6.
  ASSERT_EQ(w.Records.size(), 4u);
  EXPECT_EQ(w.Records[1].Minute, 0);
  EXPECT_EQ(w.Records[1].Offset, 518);
  EXPECT_EQ(w.Records[1].Khz, 72);
  EXPECT_EQ(w.Records[3].Kind, RecordKind::Click);
  EXPECT_EQ(w.Records[3].Minute, 1);
  EXPECT_EQ(w.MinuteCount, 2);
  EXPECT_EQ(w.Files.size(), 1u);
  ExpectRecordsOnCard(w);
}

// In the second case 300 kHz clamps to period 24, stored as 0; amplitude 300 becomes 255, and
// field 33 keeps its low 5 bits, 1.
TEST(LiskClickBytes, FewCyclesSumFewerPeriods) {
  // 5 cycles: 3 periods of 48 (5000 / 104) less 24: 72, so a reader's 3 x 24 + 72 = 144 and
  // 3 x 5000 / 144 = 104 kHz.
  EXPECT_THAT(LiskClickBytes({7, 104, 5, 90, 1, 2, 0}), testing::ElementsAre(0, 0, 7, 4, 0, 72, 24, 90, 1, 2));
  // Two cycles hold no sum; periods beyond the byte range are held at its ends.
  EXPECT_THAT(LiskClickBytes({1, 300, 2, 300, 0, 0, 33}), testing::ElementsAre(0, 0, 1, 1, 1, 0, 0, 255, 0, 0));
}

// Every file after the first repeats the last 10 stream bytes of the file before, so a reader
// that resumes 10 bytes before each file's end reads the stream whole.
TEST_F(LiskCardTest, JoinsOverlapByTenBytesUnlessToldOtherwise) {
  // Each minute is 56 bytes (a mark and five clicks), so 30 minutes make 1,680, plus 320 trailing
  // blank bytes. DATA0 holds 88 stream bytes and each later file 590 new ones with overlap 10, or
  // 600 without, so both cases need five files for 2,000 bytes.
  for (const int overlap : {10, 0}) {
    SCOPED_TRACE(overlap);
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    LiskCard card;
    card.FileBytes = 600;
    card.JoinOverlap = overlap;
    for (int i = 0; i < 30; ++i) card.Minutes.push_back(LiskMinute{}.Clicks(5));
    const auto w = WriteLiskCard(card, Folder);
    ASSERT_EQ(w.Files.size(), 5u);  // 1,680 data bytes and 320 blank, 88 of them in DATA0

    std::vector<uint8_t> readerStream;
    for (size_t k = 0; k < w.Files.size(); ++k) {
      const auto f = ReadFileBytes(w.Files[k].Path);
      ASSERT_EQ(f.size(), 600u);
      // A reader skips DATA0's header and drops the overlap tail of every file but the last, since
      // the next file repeats it.
      const size_t from = k == 0 ? 512 : 0;
      const size_t to = k + 1 < w.Files.size() ? f.size() - static_cast<size_t>(overlap) : f.size();
      readerStream.insert(readerStream.end(), f.begin() + static_cast<ptrdiff_t>(from),
                          f.begin() + static_cast<ptrdiff_t>(to));
      if (k > 0) {
        const auto before = ReadFileBytes(w.Files[k - 1].Path);
        EXPECT_EQ(Slice(f, 0, static_cast<size_t>(overlap)), Slice(before, 600 - static_cast<size_t>(overlap),
                                                                    static_cast<size_t>(overlap)));
        EXPECT_EQ(w.Files[k].StreamStart, w.Files[k - 1].StreamStart + w.Files[k - 1].StreamBytes - overlap);
      }
    }
    std::vector<uint8_t> written;
    for (const auto& r : w.Records) written.insert(written.end(), r.Bytes.begin(), r.Bytes.begin() + r.Size);
    ASSERT_EQ(written.size(), 30u * 56);
    EXPECT_EQ(Slice(readerStream, 0, written.size()), written);
    EXPECT_THAT(Slice(readerStream, written.size(), readerStream.size() - written.size()), testing::Each(255));

    // DATA0 holds stream bytes 0..87; the click at 82 starts inside the overlap when there is one.
    const WrittenRecord& straddling = w.Records[9];
    // Minute 0 fills records 0..5 (stream bytes 0 to 55). Minute 1's mark at 56 makes record 9 its
    // third click, at 82..91, past DATA0's last byte 87. With an overlap DATA1 starts at stream
    // byte 78, giving offset 4; without one, the click stays at 512 + 82 = 594.
    ASSERT_EQ(straddling.StreamOffset, 82);
    EXPECT_EQ(straddling.File, overlap ? 1 : 0);
    EXPECT_EQ(straddling.Offset, overlap ? 4 : 594);
    ExpectRecordsOnCard(w);
  }
}

TEST_F(LiskCardTest, DamagedSeriesKeepsTheListTrue) {
  LiskCard card;
  card.Case = NameCase::Lower;
  card.FileBytes = 600;
  card.PreStart = {7, 8, 9};
  LiskMinute jumped;
  jumped.CounterJump = 40;
  // Minute 1 has 13 garbage bytes before its click; minute 2 jumps the counter by 40 and has 3
  // blank records before its click.
  card.Minutes = {LiskMinute{}.Clicks(2), LiskMinute{}.Garbage(13, 5).Clicks(1), jumped.Blanks(3).Clicks(1)};
  for (int i = 0; i < 60; ++i) card.Minutes.push_back(LiskMinute{}.Clicks(4));
  card.Damage = {EmptyFile(2), CutFile(3, 205), RemoveFile(4)};
  const auto w = WriteLiskCard(card, Folder);

  const auto f = Bytes("data0.qze");
  EXPECT_THAT(Slice(f, 512, 7), testing::ElementsAre(7, 8, 9, 254, 0, 0, 1));
  EXPECT_EQ(w.Records[0].Kind, RecordKind::Garbage);
  EXPECT_EQ(w.Records[0].Minute, -1);
  const auto garbage = w.Of(RecordKind::Garbage);
  ASSERT_EQ(garbage.size(), 2u);
  EXPECT_EQ(garbage[1]->Size, 13);
  // No garbage byte may be 254 or 255, so none can pass for a mark's leading 254 or for blank
  // space.
  EXPECT_THAT(Slice(f, static_cast<size_t>(garbage[1]->Offset), 13), testing::Each(testing::Lt(254)));
  const auto marks = w.Of(RecordKind::Minute);
  // Counters 1 and 2, then 3 plus the jump of 40.
  EXPECT_THAT(Slice(f, static_cast<size_t>(marks[2]->Offset), 4), testing::ElementsAre(254, 0, 0, 43));  // 3 + 40
  const auto blanks = w.Of(RecordKind::Blank);
  ASSERT_EQ(blanks.size(), 3u);
  for (const auto* b : blanks) EXPECT_THAT(Slice({b->Bytes.begin(), b->Bytes.end()}, 0, 10), testing::Each(255));

  EXPECT_EQ(std::filesystem::file_size(Folder / "data2.qze"), 0u);
  EXPECT_EQ(std::filesystem::file_size(Folder / "data3.qze"), 205u);
  EXPECT_FALSE(std::filesystem::exists(Folder / "data4.qze"));
  EXPECT_TRUE(std::filesystem::exists(Folder / "data5.qze"));
  bool sawCutRecord = false, sawKeptInCutFile = false;
  for (const auto& r : w.Records) {
    if (r.File == 2 || r.File == 4) {
      // Records placed in the emptied or the removed file are lost.
      EXPECT_FALSE(r.Intact) << r.StreamOffset;
    }
    // A record placed in a file's first 10 bytes also stands in the file before.
    if (r.File == 0 || (r.File == 5 && r.Offset >= 10)) {
      EXPECT_TRUE(r.Intact) << r.StreamOffset;
    }
    // In DATA3, cut to 205 bytes, records lying wholly past byte 10 and within the cut survive;
    // one crossing byte 205 does not.
    if (r.File == 3 && r.Offset >= 10 && r.Offset + r.Size <= 205) {
      EXPECT_TRUE(r.Intact) << r.StreamOffset;
      sawKeptInCutFile = true;
    }
    if (r.File == 3 && r.Offset < 205 && r.Offset + r.Size > 205) {
      EXPECT_FALSE(r.Intact) << r.StreamOffset;
      sawCutRecord = true;
    }
  }
  // Both flags prove the cut falls inside a record and leaves whole records before it, so the
  // checks above were not vacuous.
  EXPECT_TRUE(sawCutRecord);
  EXPECT_TRUE(sawKeptInCutFile);
  ExpectRecordsOnCard(w);
}

TEST_F(LiskCardTest, TruncatedHeaderLosesTheFirstFilesRecords) {
  LiskCard card;
  card.FileBytes = 600;
  for (int i = 0; i < 4; ++i) card.Minutes.push_back(LiskMinute{}.Clicks(4));
  // 300 bytes is less than the header, so every record placed in DATA0 is lost, while DATA1
  // records from offset 10 on stay intact.
  card.Damage = {CutFile(0, 300)};
  const auto w = WriteLiskCard(card, Folder);
  EXPECT_EQ(std::filesystem::file_size(Folder / "DATA0.QZE"), 300u);
  for (const auto& r : w.Records) {
    if (r.File == 0) {
      EXPECT_FALSE(r.Intact) << r.StreamOffset;
    } else if (r.Offset >= 10) {
      EXPECT_TRUE(r.Intact) << r.StreamOffset;
    }
  }
}

TEST_F(LiskCardTest, ExtraBlankFilesZeroBlankAndGivenSummary) {
  LiskCard card;
  card.FileBytes = 600;
  card.ExtraFiles = 2;
  card.Blank = 0;
  card.TrailingBlanks = 0;
  // An explicit 0 replaces the computed block count; OnMinutes still defaults to the one minute
  // written.
  card.BlocksLogged = 0;  // no summary
  card.LoggerText = std::array<char, 4>{'1', '2', ' ', '4'};
  card.Minutes = {LiskMinute{}.Clicks(1)};
  const auto w = WriteLiskCard(card, Folder);
  ASSERT_EQ(w.Files.size(), 3u);
  const auto f = Bytes("DATA0.QZE");
  EXPECT_THAT(Slice(f, 128, 7), testing::ElementsAre(0, 0, 0, 0, 0, 0, 1));
  EXPECT_THAT(Slice(f, 164, 4), testing::ElementsAre('1', '2', ' ', '4'));
  // With no trailing blanks the data end at 512 + 6 + 10 = 528, and blank byte 0 fills the rest.
  EXPECT_THAT(Slice(f, 528, 600 - 528), testing::Each(0));
  for (const char* name : {"DATA1.QZE", "DATA2.QZE"}) {
    const auto blank = Bytes(name);
    EXPECT_EQ(blank.size(), 600u);
    EXPECT_THAT(blank, testing::Each(0));
  }
}

TEST_F(LiskCardTest, RealisticContentIsDeterministic) {
  auto write = [&](uint64_t seed, const std::string& sub) {
    std::filesystem::create_directories(Folder / sub);
    LiskCard card;
    card.FileBytes = 1 << 16;
    // LiskContent never reads WaveShare.
    LiskContent content({seed, 150, 0});
    int left = 300;
    card.More = [&](LiskMinute& m) {
      // Post-decrement: calls with left at 300 down to 1 yield minutes, so exactly 300 are
      // written.
      if (left-- == 0) return false;
      m = content.Next();
      return true;
    };
    return WriteLiskCard(card, Folder / sub);
  };
  const auto a = write(3, "a");
  const auto b = write(3, "b");
  const auto c = write(4, "c");
  // The same seed must give the same files, and another seed a different DATA0.
  ExpectSameFiles(a, b);
  EXPECT_NE(ReadFileBytes(a.Files[0].Path), ReadFileBytes(c.Files[0].Path));
  EXPECT_EQ(a.MinuteCount, 300);
  // ClickContent aims at a mean of 150 clicks a minute, so half that is a loose floor even after
  // clicks that end past the minute are dropped.
  EXPECT_GT(a.Of(RecordKind::Click).size(), 300u * 150 / 2);
  ExpectRecordsOnCard(a);
}

}  // namespace
}  // namespace cards
