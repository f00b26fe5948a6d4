// The VN1 header a conversion writes, byte by byte, for both card layouts; start times, logger
// numbers and file names.

#include "sdcard/VornCardHeader.h"

#include <gmock/gmock.h>

#include "VornCardFixture.h"
#include "files/TextHelpers.h"

namespace sdcard {
namespace {

using cards::VornLayout;
namespace vh = files::vnhdr;

// The minute count that header minutes and proposed file names are checked against; every case
// that leaves the series' start time at the writer's default expects it as the first logged
// minute, in both layouts.
constexpr int32_t kMay1st2024At10 = 65'395'320;

// The logger number comes from the three header bytes at offsets 2 to 4, and its text depends on
// the layout. For example, bytes 1, 2, 3 read as 10203 in the numbered layout, and bytes 0, 0, 7
// read as "0007" in V_DATA. A first byte of 10 gives 99999 with "?" in V_DATA and "unknown" in the
// numbered layout, while 9, 99, 99 in V_DATA also gives 99999 but with its digits as text.
TEST(VornCardHeaderUnitTest, LoggerNumberAndItsText) {
  struct Case {
    std::array<uint8_t, 3> Bytes;
    tVornLayout Layout;
    int32_t Number;
    const char* Text;
  };
  const Case cases[] = {
      {{1, 2, 3}, tVornLayout::Numbered, 10'203, "10203"}, {{0, 0, 7}, tVornLayout::VData, 7, "0007"},
      {{10, 0, 0}, tVornLayout::VData, 99'999, "?"},       {{10, 0, 0}, tVornLayout::Numbered, 99'999, "unknown"},
      {{9, 99, 99}, tVornLayout::VData, 99'999, "99999"},
  };
  for (const Case& c : cases) {
    tCardHeader card{};
    // Only the three number bytes are set; the rest of the header stays zero.
    std::copy(c.Bytes.begin(), c.Bytes.end(), card.begin() + 2);
    const tYebNumber yeb = CardYebNumber(card, c.Layout);
    EXPECT_EQ(yeb.Number, c.Number) << c.Text;
    EXPECT_EQ(yeb.Text, c.Text);
  }
}

// A header of 255 from byte 300 on, with a nonzero byte inside 64..127, still counts as blank. One
// nonzero byte at 200 is enough to make it count as not blank.
TEST(VornCardHeaderUnitTest, BlankHeaderIgnoresTheTimeBlock) {
  tCardHeader card{};
  std::fill(card.begin() + 300, card.end(), 255);
  card[96] = 0x24;  // bytes 64..127 do not count
  EXPECT_TRUE(CardHeaderBlank(card));
  card[200] = 1;
  EXPECT_FALSE(CardHeaderBlank(card));
}

TEST(VornCardHeaderUnitTest, FileNames) {
  // The arguments are site, start minute, a date-not-known flag, logger text, suffix and file
  // index. With the flag set and a start of 0, the date part reads "Date not known", and the index
  // is written in full (file10).
  EXPECT_EQ(Vn1FileName("Bay", kMay1st2024At10, false, "2345", "", 0), "Bay 2024 05 01 VORN_2345 file0.VN1");
  EXPECT_EQ(Vn1FileName("Bay", 0, true, "0007", "_2", 10), "Bay Date not known VORN_0007_2 file10.VN1");
  tSiteFields site;
  // An empty or blank place gives the fixed site text; any other place goes through CleanFileName
  // as it stands, leading spaces included.
  EXPECT_EQ(SiteName(site), "Site not known");
  site.Place = " ";
  EXPECT_EQ(SiteName(site), "Site not known");
  site.Place = "  North Bay #2";
  EXPECT_EQ(SiteName(site), files::CleanFileName("  North Bay #2"));
}

class VornCardHeaderTest : public VornCardTest {
 protected:
  // One minute of one click; the site fields filled in.
  Vn1Image ConvertOneMinute(VornLayout layout, uint8_t pic = 30) {
    cards::VornCard card;
    card.Layout = layout;
    card.Header.Logger = 10'203;
    card.Header.PicMajor = pic;
    cards::VornSeries s;
    s.RecordsPerFile = 8;
    s.Minutes.push_back(cards::VornMinute{}.Clicks(1));
    card.Series.push_back(s);
    Written = Write(card);
    CardBytes = cards::ReadFileBytes(Written[0].Files[0].Path);
    tVornCardOptions o = Options();
    // The two note strings read as one note: the tests join them and expect it split over header
    // bytes 188..231 and 290..325.
    o.Site = {"12", "-3", "50 12.5N Zürich", "004 07.1W", "Outer bay mooring, north side of the channel",
              "Line one of the notes, which runs on", " past forty-four characters into the second part", "-10",
              "AB", "Bay"};
    Result = Convert(o);
    EXPECT_EQ(Result.Files.size(), 1u);
    return Result.Files.empty() ? Vn1Image{} : ReadVn1(Result.Files[0].Path);
  }
  // Half-open byte range with no bounds check, so callers assert the file size first.
  std::vector<uint8_t> Range(const Vn1Image& v, int from, int to) const {
    return {v.Raw.begin() + from, v.Raw.begin() + to};
  }
  std::vector<uint8_t> CardRange(int from, int to) const { return {CardBytes.begin() + from, CardBytes.begin() + to}; }
  // Builds an expected text field: the bytes zero-padded to the width. Callers cut long texts with
  // substr first, so resize never drops characters the field should hold.
  static std::vector<uint8_t> Text(const std::string& latin1, size_t width) {
    std::vector<uint8_t> b(latin1.begin(), latin1.end());
    b.resize(width, 0);
    return b;
  }

  std::vector<cards::WrittenSeries> Written;
  std::vector<uint8_t> CardBytes;
  tVornCardResult Result;
};

TEST_F(VornCardHeaderTest, NumberedHeaderByteByByte) {
  const Vn1Image v = ConvertOneMinute(VornLayout::Numbered);
  // Three records follow the 1024-byte header: the minute record copied from the card, the click,
  // and the end record.
  ASSERT_EQ(v.Raw.size(), 1024u + 3 * 16);  // header, minute, click, end
  EXPECT_EQ(Range(v, 0, 64), CardRange(0, 64));
  // Header bytes 64..127 are the card's settings block (bytes 128..191) with only the actual start
  // minute overwritten.
  std::vector<uint8_t> settings = CardRange(128, 192);
  files::WriteBigEndian(settings, vh::ActualStartMin - 64, kMay1st2024At10, 4);
  EXPECT_EQ(Range(v, 64, 128), settings);
  EXPECT_EQ(v.Raw[128], 254);
  EXPECT_EQ(v.Header(vh::DeploymentDepth, 2), 12);
  EXPECT_EQ(v.Header(vh::WaterDepth, 2), 0xFFFD);  // the low 16 bits of -3
  // Latin-1, cut to the field, zeros after the text; byte 143 keeps 254 only for short texts.
  EXPECT_EQ(Range(v, 133, 145), Text(std::string("50 12.5N Z\xFC") + "r", 12));
  EXPECT_EQ(Range(v, 145, 157), Text("004 07.1W", 12));
  EXPECT_EQ(Range(v, 157, 188), Text(std::string("Outer bay mooring, north side of the channel").substr(0, 31), 31));
  const std::string notes = "Line one of the notes, which runs on past forty-four characters into the second part";
  EXPECT_EQ(Range(v, 188, 232), Text(notes.substr(0, 44), 44));
  EXPECT_EQ(Range(v, 232, 235), Text("-10", 3));
  EXPECT_EQ(Range(v, 290, 326), Text(notes.substr(44, 36), 36));
  EXPECT_EQ(Range(v, 346, 359), Text("AB", 13));
  EXPECT_THAT(Range(v, 359, 1024), testing::Each(0)) << "beyond the fields the card header holds zeros";
  EXPECT_EQ(v.First, kMay1st2024At10);
  EXPECT_EQ(v.Header(vh::StoredFirstProcessMin, 4), kMay1st2024At10);
  EXPECT_EQ(v.Last, kMay1st2024At10);
  EXPECT_EQ(v.Header(vh::StoredLastProcessMin, 4), kMay1st2024At10);
  // The card's first record (bytes 496..511) is the file's first record as the card holds it,
  // the next follows it.
  ASSERT_THAT(CardRange(500, 503), testing::Contains(testing::Ne(0))) << "raw count and noise to lose";
  EXPECT_EQ(Range(v, 1024, 1040), CardRange(496, 512));
  // The card click may carry the wave flag; with no waves the converter clears bit 0 of byte 15,
  // so the expectation does the same.
  std::vector<uint8_t> click = CardRange(512, 528);
  click[15] &= 0xFE;  // no wave records follow
  EXPECT_EQ(Range(v, 1040, 1056), click);
  EXPECT_TRUE(v.EndsWithEndRecord);
}

TEST_F(VornCardHeaderTest, VDataHeaderByteByByte) {
  const Vn1Image v = ConvertOneMinute(VornLayout::VData);
  ASSERT_EQ(v.Raw.size(), 1024u + 3 * 16);
  EXPECT_EQ(Range(v, 0, 64), CardRange(0, 64));
  // The logger stamps 10:01; the file starts in the minute before.
  std::vector<uint8_t> settings = CardRange(128, 192);
  files::WriteBigEndian(settings, vh::ActualStartMin - 64, kMay1st2024At10, 4);
  EXPECT_EQ(Range(v, 64, 128), settings);
  // Unlike the numbered layout, byte 128 stays zero, and the logging-minutes count is zero.
  EXPECT_EQ(v.Raw[128], 0) << "no marks in V_DATA files";
  EXPECT_EQ(Range(v, 133, 145), Text(std::string("50 12.5N Z\xFC") + "r", 12));
  EXPECT_EQ(v.First, kMay1st2024At10);
  EXPECT_EQ(v.Last, kMay1st2024At10);
  EXPECT_EQ(v.Header(vh::nLoggingMins, 4), 0);
  ASSERT_NE(CardBytes[502], 0) << "a noise byte to lose";
  EXPECT_EQ(Range(v, 1024, 1040), CardRange(496, 512));
  std::vector<uint8_t> click = CardRange(512, 528);
  click[15] &= 0xFE;
  EXPECT_EQ(Range(v, 1040, 1056), click);
  // The fixture queues first.VN1 as the dialog's answer, so that is the file opened. Proposals[0]
  // keeps the name the converter proposed, built from the site, date and logger number.
  EXPECT_TRUE(Host.Logged("Opened\t" + (Out / "first.VN1").string()));
  EXPECT_EQ(Host.Proposals[0], (Out / "Bay 2024 05 01 VORN_10203 file0.VN1").string());
}

// A latitude shorter than its field is zero-padded only up to byte 142, so the 254 at byte 143
// survives. A one-character GMT fills bytes 232..233, and byte 234 is left as the card holds it.
TEST_F(VornCardHeaderTest, ShortLatitudeKeepsTheNumberedMark) {
  cards::VornCard card;
  cards::VornSeries s;
  s.Minutes.push_back(cards::VornMinute{}.Clicks(1));
  card.Series.push_back(s);
  Write(card);
  tVornCardOptions o = Options();
  o.Site.Lat = "50.2N";
  o.Site.GMT = "0";
  const tVornCardResult r = Convert(o);
  ASSERT_EQ(r.Files.size(), 1u);
  const Vn1Image v = ReadVn1(r.Files[0].Path);
  EXPECT_EQ(Range(v, 133, 143), Text("50.2N", 10));
  EXPECT_EQ(v.Raw[143], 254);
  EXPECT_EQ(v.Raw[144], 0);
  EXPECT_EQ(Range(v, 232, 234), Text("0", 2));
  EXPECT_EQ(v.Raw[234], 0) << "a short GMT text leaves byte 234 as the card has it";
}

// Where the start time stands and what the first minute becomes.
TEST_F(VornCardHeaderTest, StartTimes) {
  struct Case {
    const char* Name;
    VornLayout Layout;
    uint8_t Pic;
    // nullopt keeps the card writer's default start; an all-zero array stands for no time.
    std::optional<std::array<uint8_t, 5>> Bcd;
    int32_t First;
    bool Missing;
    const char* Proposal;
  };
  const Case cases[] = {
      {"numbered", VornLayout::Numbered, 30, std::nullopt, kMay1st2024At10, false, "Bay 2024 05 01 VORN_2345 file0.VN1"},
      {"V_DATA, new code", VornLayout::VData, 16, std::nullopt, kMay1st2024At10, false,
       "Bay 2024 05 01 VORN_2345 file0.VN1"},
      {"V_DATA, old code at 59", VornLayout::VData, 15, std::nullopt, kMay1st2024At10, false,
       "Bay 2024 05 01 VORN_2345 file0.VN1"},
      // Stamped 00:00 on 1 May 2024: the V_DATA file starts the day before.
      {"V_DATA at midnight", VornLayout::VData, 30, std::array<uint8_t, 5>{0x24, 0x05, 0x01, 0x00, 0x00},
       kMay1st2024At10 - 601, false, "Bay 2024 04 30 VORN_2345 file0.VN1"},
      {"numbered, no time", VornLayout::Numbered, 30, std::array<uint8_t, 5>{}, kUnknownStartMin, true,
       "Bay Date not known VORN_2345 file0.VN1"},
      {"numbered, impossible date", VornLayout::Numbered, 30, std::array<uint8_t, 5>{0x24, 0x02, 0x30, 0x10, 0x00},
       kUnknownStartMin, true, "Bay Date not known VORN_2345 file0.VN1"},
      {"V_DATA, no time", VornLayout::VData, 30, std::array<uint8_t, 5>{}, kUnknownStartMin, true,
       "Bay Date not known VORN_2345 file0.VN1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from empty card and output folders, cleared dialog records and a fresh
    // host. This way, messages and proposals count only this case. The fresh host has no queued
    // choices, so the proposed path is used as is.
    std::filesystem::remove_all(Card);
    std::filesystem::remove_all(Out);
    std::filesystem::create_directories(Card);
    std::filesystem::create_directories(Out);
    env.dialogs.ClearRecords();
    Host = RecordingHost{};
    cards::VornCard card;
    card.Layout = c.Layout;
    card.Header.PicMajor = c.Pic;
    cards::VornSeries s;
    s.StartBcd = c.Bcd;
    // Two minutes, so the last logged minute must be exactly one past the first.
    s.Minutes = {cards::VornMinute{}.Clicks(2), cards::VornMinute{}};
    card.Series.push_back(s);
    Write(card);
    const tVornCardResult r = Convert();
    ASSERT_EQ(r.Files.size(), 1u);
    const Vn1Image v = ReadVn1(r.Files[0].Path);
    EXPECT_EQ(v.First, c.First);
    EXPECT_EQ(v.Last, c.First + 1);
    EXPECT_EQ(MessageShown("The start time is missing from this file. It will be set to the start of 2025 and can be "
                           "changed later"),
              c.Missing);
    ASSERT_EQ(Host.Proposals.size(), 1u);
    EXPECT_EQ(std::filesystem::path(Host.Proposals[0]).filename().string(), c.Proposal);
    // V_DATA keeps the card's own minute, less one, as the actual start; numbered the first minute.
    const int32_t actual = v.Header(vh::ActualStartMin, 4);
    if (c.Layout == VornLayout::Numbered)
      EXPECT_EQ(actual, c.First);
    else
      EXPECT_EQ(actual, c.Missing ? 0 : c.First);
  }
}

}  // namespace
}  // namespace sdcard
