// Conversions of generated cards of both layouts: every record the generator wrote comes through
// as the VN1 format has it, in its minute; splits, series walks, damaged cards, failures, the
// stop request, the acoustic-release report and the Results lines.

#include "sdcard/VornCardConvert.h"

#include <cstring>

#include <gmock/gmock.h>

#include "VornCardFixture.h"
#include "files/FileOpen.h"
#include "files/MinuteMaps.h"
#include "files/RecordStream.h"
#include "cards/CardTool.h"
#include "cards/Content.h"
#include "platform/Headless.h"
#include "sdcard/VornCardIo.h"

namespace sdcard {
namespace {

namespace fs = std::filesystem;
using cards::RecordKind;
using cards::VornLayout;
using cards::VornMinute;

const VornLayout kLayouts[] = {VornLayout::Numbered, VornLayout::VData};
const char* LayoutName(VornLayout l) { return l == VornLayout::Numbered ? "numbered" : "V_DATA"; }

Bytes16 Zeros() { return {}; }
Bytes16 Kind(uint8_t kind, uint8_t fill = 7) {
  Bytes16 b;
  b.fill(fill);
  b[0] = kind;
  return b;
}

// Every record of the series, as the VN1 format has it, in order; the series' first record
// opens a file made from its card file's header.
std::vector<Vn1Record> Expected(const cards::WrittenSeries& s, VornLayout layout) {
  std::vector<Vn1Record> out;
  for (const auto& r : s.Records) out.push_back({r.Minute, ExpectedVn1Record(r, layout, &r == &s.Records.front())});
  return out;
}

// The same, over files that split the series where `files` begin: every numbered file is made
// from a card header, a V_DATA file after the first carries on the header before it.
std::vector<Vn1Record> Expected(const cards::WrittenSeries& s, VornLayout layout, const std::vector<Vn1Image>& files) {
  std::vector<Vn1Record> out = Expected(s, layout);
  size_t start = 0;
  for (size_t i = 1; i < files.size() && layout == VornLayout::Numbered; ++i) {
    start += files[i - 1].Records.size();
    if (start < out.size()) out[start].Bytes = ExpectedVn1Record(s.Records[start], layout, true);
  }
  return out;
}

std::vector<Vn1Record> AllRecords(const std::vector<Vn1Image>& files) {
  std::vector<Vn1Record> out;
  for (const auto& f : files) out.insert(out.end(), f.Records.begin(), f.Records.end());
  return out;
}

MATCHER(SameRecord, "") {
  const Vn1Record& a = std::get<0>(arg);
  const Vn1Record& b = std::get<1>(arg);
  return a.Minute == b.Minute && a.Bytes == b.Bytes;
}

class VornConvertTest : public VornCardTest {
 protected:
  std::vector<Vn1Image> Produced(const tVornCardResult& r) {
    std::vector<Vn1Image> out;
    for (const auto& f : r.Files) out.push_back(ReadVn1(f.Path));
    return out;
  }
  // Each file begins with a minute record, ends with an end record, and its header spans its
  // minute records.
  void ExpectSoundFiles(const std::vector<Vn1Image>& files) {
    for (size_t i = 0; i < files.size(); ++i) {
      const Vn1Image& f = files[i];
      ASSERT_FALSE(f.Records.empty()) << i;
      EXPECT_EQ(f.Records.front().Bytes[0], 254) << i;
      EXPECT_TRUE(f.EndsWithEndRecord) << i;
      EXPECT_EQ(f.Last, f.First + f.MinuteRecords - 1) << i;
      EXPECT_EQ(f.Records.back().Minute, f.Last) << i;
    }
  }
  // A fresh card of one series in `layout`, written.
  std::vector<cards::WrittenSeries> WriteAfresh(VornLayout layout, int64_t recordsPerFile, std::vector<VornMinute> minutes) {
    Reset();
    cards::VornCard card;
    card.Layout = layout;
    cards::VornSeries s;
    s.RecordsPerFile = recordsPerFile;
    s.Minutes = std::move(minutes);
    card.Series.push_back(s);
    return Write(card);
  }
  void Reset() {
    fs::remove_all(Card);
    fs::remove_all(Out);
    fs::create_directories(Card);
    fs::create_directories(Out);
    env.dialogs.ClearRecords();
    window.dataMemo->Lines().Clear();
    Host = RecordingHost{};
    Host.Choices.push_back((Out / "first.VN1").string());
    files::CreatedFilesList.Clear();
  }
};

// Records across card files: the last click of a file is flagged by the wave record that opens
// the next one; two wave records flag their click once; a wave after a minute flags nothing;
// zero clicks and 255 records amid data become void; the free space after the data is left out.
cards::VornCard RichCard(VornLayout layout) {
  cards::VornCard card;
  card.Layout = layout;
  cards::VornSeries s;
  s.RecordsPerFile = 4;
  cards::VornClick waved{900'000, 130, 10, 150, 1};
  s.Minutes.push_back(VornMinute{}.Add({1000, 130, 12, 100, 0}).Add({5000, 125, 9, 90, 0}).Add(waved));  // M C C C | W
  s.Minutes.push_back(VornMinute{}.Wave().Add({200, 60, 4, 40, 2}).Record(Zeros()).Trigger(4711));
  s.Minutes.push_back(VornMinute{}.Clicks(3, 130, 1).FreeSpace(2).Record(Kind(251)).Record(Kind(252)).Clicks(1));
  s.Minutes.push_back(VornMinute{}.Release({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}).Clicks(2));
  s.Minutes.push_back(VornMinute{}.Clicks(1, 130, 1));  // a wave is the series' last record
  card.Series.push_back(s);
  return card;
}

TEST_F(VornConvertTest, EveryRecordComesThroughInItsMinute) {
  for (VornLayout layout : kLayouts) {
    SCOPED_TRACE(LayoutName(layout));
    Reset();
    const auto written = Write(RichCard(layout));
    const tVornCardResult r = Convert();
    EXPECT_TRUE(r.Complete);
    ASSERT_EQ(r.Files.size(), 1u);
    const auto files = Produced(r);
    ExpectSoundFiles(files);
    EXPECT_THAT(files[0].Records, testing::Pointwise(SameRecord(), Expected(written[0], layout)));
    EXPECT_EQ(files[0].First, written[0].FirstMinute);
    EXPECT_EQ(files[0].MinuteRecords, written[0].MinuteCount);
    EXPECT_EQ(r.Files[0].Bytes, static_cast<int64_t>(1024 + 16 * (written[0].Records.size() + 1)));
    EXPECT_FALSE(MessageShown("20 records start with 255. Keep the QZE files to send to Quarnell"));
    EXPECT_EQ(r.LongestPath, (Out / "first.VN1").string());
    EXPECT_THAT(files::CreatedFilesList.Lines(), testing::ElementsAre((Out / "first.VN1").string()));

    std::vector<std::string> log;
    const std::string vn1 = (Out / "first.VN1").string();
    if (layout == VornLayout::Numbered) {
      log = {"VNI \tSource files\tClicks/m", "Reading series\t" + (Card / "0VORN000.QZE").string()};
      for (const auto& f : written[0].Files) {
        int clicks = 0, on = 0;
        for (const auto& rec : written[0].Records) {
          if (rec.File != &f - written[0].Files.data()) continue;
          clicks += rec.Kind == RecordKind::Click;
          on += rec.Kind == RecordKind::Minute;
        }
        log.push_back("first.VN1\t" + f.Path.string() + "\t" + std::to_string(clicks / std::max(1, on)));
      }
      log.push_back("");
      EXPECT_THAT(DataMemoLines(), testing::Contains(vn1 + "\tcreated"));
    } else {
      log = {"action\tFile name\tDuration", "Opened\t" + vn1};
      for (const auto& f : written[0].Files) log.push_back("    closed\t" + f.Path.string());
      log.push_back("Closed\t" + vn1 + "\t5m");
    }
    EXPECT_EQ(Host.Lines, log);
    EXPECT_FALSE(fs::exists(Out / "first.v1m")) << "small files keep no map";
  }
}

// A wave record at the start of the second chunk of a card file flags the click at the end of
// the first; the clicks per ON minute of a card file count all its chunks.
TEST_F(VornConvertTest, ChunkBoundaryAndCountsOverTheWholeCardFile) {
  constexpr int kClicks = 100;
  cards::VornCard card;
  cards::VornSeries s;
  s.RecordsPerFile = 70'000;
  for (int m = 0; m < 700; ++m) {
    VornMinute minute;
    for (int i = 0; i < kClicks; ++i) minute.Add({1 + i * 1000, 130, 12, 120, 0});
    if (m == 648) minute.Items[86].Click.Waves = 1;  // stream record 648 x 101 + 1 + 86 = 65,535
    if (m % 3 == 0) minute.On = false;
    s.Minutes.push_back(minute);
  }
  card.Series.push_back(s);
  const auto written = Write(card);
  ASSERT_EQ(written[0].Records[65'535].Waves, 1);
  const tVornCardResult r = Convert();
  ASSERT_EQ(r.Files.size(), 1u);
  const auto files = Produced(r);
  ExpectSoundFiles(files);
  EXPECT_THAT(files[0].Records, testing::Pointwise(SameRecord(), Expected(written[0], VornLayout::Numbered)));
  EXPECT_EQ(files[0].Records[65'535].Bytes[15] & 1, 1);

  int clicks = 0, on = 0;
  for (const auto& rec : written[0].Records) {
    if (rec.File != 0) continue;
    clicks += rec.Kind == RecordKind::Click;
    on += rec.Kind == RecordKind::Minute && (rec.Bytes[10] & 1);
  }
  EXPECT_TRUE(Host.Logged("first.VN1\t" + written[0].Files[0].Path.string() + "\t" + std::to_string(clicks / on)));
}

// A small size limit: the next file starts at the first minute after a card file found the
// limit reached, and carries on the minutes.
TEST_F(VornConvertTest, SplitsAtTheSizeLimit) {
  for (VornLayout layout : kLayouts) {
    SCOPED_TRACE(LayoutName(layout));
    const auto written =
        WriteAfresh(layout, 10, std::vector<VornMinute>(30, VornMinute{}.Add({5, 130, 12, 120, 0}).Add({900, 120, 8, 90, 1})));
    tVornCardOptions o = Options();
    o.SizeLimitBytes = 1024 + 16 * 25;
    const tVornCardResult r = Convert(o);
    ASSERT_GE(r.Files.size(), 3u);
    const auto files = Produced(r);
    ExpectSoundFiles(files);
    EXPECT_THAT(AllRecords(files), testing::Pointwise(SameRecord(), Expected(written[0], layout, files)));
    for (size_t i = 0; i + 1 < files.size(); ++i) {
      EXPECT_GE(static_cast<int64_t>(files[i].Raw.size()) - 16, o.SizeLimitBytes) << i;
      EXPECT_EQ(files[i + 1].First, files[i].Last + 1) << i;
      EXPECT_EQ(files[i + 1].Records.front().Bytes[1], 183) << "the card's own minute record opens file " << i + 1;
    }
    // Numbered files of one series are named alike: later ones take a suffix. V_DATA names
    // count the card file the split came in.
    const auto name = [&](size_t i) { return fs::path(r.Files[i].Path).filename().string(); };
    EXPECT_EQ(name(0), "first.VN1");
    if (layout == VornLayout::Numbered) {
      EXPECT_EQ(name(1), "Bay 2024 05 01 VORN_2345 file0.VN1");
      EXPECT_EQ(name(2), "Bay 2024 05 01 VORN_2345_2 file0.VN1");
      EXPECT_TRUE(Host.Logged("Name already used, file saved as\t" + r.Files[2].Path));
    } else {
      EXPECT_THAT(name(1), testing::MatchesRegex("Bay 2024 05 01 VORN_2345 file[0-9]+\\.VN1"));
      EXPECT_NE(name(1), name(2));
    }
  }
}

struct FirstRecordCase {
  const char* What;
  std::vector<cards::FileDamage> Damage;
  int64_t SizeLimit;
  bool Split;  // the second file comes of the size limit
};

std::vector<uint8_t> Bytes(const std::vector<uint8_t>& v, size_t from, size_t to) {
  return {v.begin() + static_cast<ptrdiff_t>(from), v.begin() + static_cast<ptrdiff_t>(to)};
}

// A VN1 file made from a card file's header opens with that file's first record (bytes 496..511)
// as the card holds it: the minute record keeps its raw count and noise. So does a numbered file
// started at the size limit, made from the header of the card file it starts in; a V_DATA file
// started there carries on the header before it and takes the record as any other.
TEST_F(VornConvertTest, FileOpensWithTheCardsFirstRecordAsTheCardHoldsIt) {
  const FirstRecordCase cases[] = {
      {"split at the size limit", {}, 1024 + 16 * 12, true},
      {"after a missing card file", {cards::RemoveFile(1)}, int64_t{3} << 30, false},
  };
  for (VornLayout layout : kLayouts) {
    for (const FirstRecordCase& c : cases) {
      SCOPED_TRACE(std::string(LayoutName(layout)) + ", " + c.What);
      Reset();
      cards::VornCard card;
      card.Layout = layout;
      cards::VornSeries s;
      s.RecordsPerFile = 8;  // two minutes of a minute record and three clicks: files start on a minute
      for (int m = 0; m < 6; ++m) {
        VornMinute minute = VornMinute{}.Clicks(3);
        minute.Noise = 20 + m;
        s.Minutes.push_back(minute);
      }
      s.Damage = c.Damage;
      card.Series.push_back(s);
      const auto written = Write(card);
      tVornCardOptions o = Options();
      o.SizeLimitBytes = c.SizeLimit;
      const tVornCardResult r = Convert(o);
      ASSERT_EQ(r.Files.size(), 2u);
      const auto files = Produced(r);
      ExpectSoundFiles(files);

      const auto card0 = cards::ReadFileBytes(written[0].Files[0].Path);
      const auto card2 = cards::ReadFileBytes(written[0].Files[2].Path);
      EXPECT_EQ(Bytes(files[0].Raw, 1024, 1040), Bytes(card0, 496, 512));
      std::vector<uint8_t> opening = Bytes(card2, 496, 512);
      ASSERT_EQ(opening[0], 254);
      if (c.Split && layout == VornLayout::VData) opening[6] = 0;
      EXPECT_EQ(Bytes(files[1].Raw, 1024, 1040), opening);
      EXPECT_EQ(files[1].First, written[0].FirstMinute + 4);
      // Every other record as the VN1 format has it; none twice.
      if (c.Split) {
        EXPECT_THAT(AllRecords(files), testing::Pointwise(SameRecord(), Expected(written[0], layout, files)));
      } else {
        ExpectSeriesInFiles(written[0], files, layout);
        EXPECT_EQ(AllRecords(files).size(), static_cast<size_t>(std::count_if(
                                                written[0].Records.begin(), written[0].Records.end(),
                                                [](const cards::WrittenRecord& w) { return w.Intact; })));
      }
    }
  }
}

// The same on cards of the card generator tool: every series (numbered layout) or set (V_DATA
// layout) starts a VN1 file with its first card file's first record.
TEST_F(VornConvertTest, FileOpensWithTheCardsFirstRecordOnGeneratedCards) {
  const std::pair<VornLayout, std::vector<std::string>> cases[] = {
      {VornLayout::Numbered, {"0VORN000.QZE", "1VORN000.QZE"}},
      {VornLayout::VData, {"V_DATA0.QZE", "0_DATA0.QZE"}},
  };
  for (const auto& [layout, firsts] : cases) {
    SCOPED_TRACE(LayoutName(layout));
    Reset();
    const std::string args = std::string("--layout ") + (layout == VornLayout::Numbered ? "numbered" : "vdata") +
                             " --size 200K --file-size 64K --series 2 --seed 3 --out '" + Card.string() + "'";
    ASSERT_EQ(cards::RunCardTool(args, dir / "tool.txt"), 0);
    const tVornCardResult r = Convert();
    ASSERT_EQ(r.Files.size(), firsts.size());
    const auto files = Produced(r);
    ExpectSoundFiles(files);
    for (size_t i = 0; i < firsts.size(); ++i) {
      const auto card = cards::ReadFileBytes(Card / firsts[i]);
      ASSERT_THAT(Bytes(card, 500, 503), testing::Contains(testing::Ne(0))) << "raw count or noise to lose";
      EXPECT_EQ(Bytes(files[i].Raw, 1024, 1040), Bytes(card, 496, 512)) << firsts[i];
    }
  }
}

// V_DATA files of 12,000,000 bytes or more keep the map the mapper builds for them, which the
// opener then loads as it stands.
TEST_F(VornConvertTest, LargeVDataFileKeepsTheMapTheMapperBuilds) {
  cards::VornCard card;
  card.Layout = VornLayout::VData;
  card.KeepRecords = false;
  cards::VornSeries s;
  s.RecordsPerFile = 400'000;
  s.Minutes.assign(1600, VornMinute{}.Clicks(470));
  card.Series.push_back(s);
  Write(card);
  const tVornCardResult r = Convert();
  ASSERT_EQ(r.Files.size(), 1u);
  ASSERT_GE(r.Files[0].Bytes, files::MapFileThreshold);
  const fs::path map = Out / "first.v1m";
  ASSERT_TRUE(fs::exists(map));
  const auto mapBytes = cards::ReadFileBytes(map);
  std::vector<int64_t> stored(mapBytes.size() / 8);
  std::memcpy(stored.data(), mapBytes.data(), mapBytes.size());

  ASSERT_TRUE(files::OpenFileInSlot(r.Files[0].Path, 1, true));
  ASSERT_TRUE(files::Fs[1].Open);
  EXPECT_FALSE(files::MapVNFile(1, false)) << "the stored map fits and is loaded";
  EXPECT_EQ(window.errorsMemo->Lines().Count(), 0);
  files::MapVNFile(1, true);
  const auto& f = files::Fs[1];
  const std::vector<int64_t> built(f.MinStarts.begin(), f.MinStarts.begin() + f.MinStartsWritten + 1);
  EXPECT_EQ(stored, built);
  EXPECT_EQ(f.MinStartsWritten, 1600);
  EXPECT_EQ(f.LastLoggedMin, f.FirstLoggedMin + 1599);
}

TEST_F(VornConvertTest, NumberedSeriesZeroToNineThenOverflow) {
  cards::VornCard card;
  for (int d = 0; d <= 10; ++d) {
    cards::VornSeries s;
    s.RecordsPerFile = 3;
    s.Start = {2024, 5, 1 + d, 10, 0};
    s.Minutes = {VornMinute{}.Clicks(2), VornMinute{}.Clicks(1)};
    card.Series.push_back(s);
  }
  const auto written = Write(card);
  const tVornCardResult r = Convert();
  ASSERT_EQ(r.Files.size(), 11u);
  const auto files = Produced(r);
  ExpectSoundFiles(files);
  for (int d = 0; d <= 10; ++d) {
    EXPECT_THAT(files[d].Records, testing::Pointwise(SameRecord(), Expected(written[d], VornLayout::Numbered))) << d;
    if (d > 0) {
      EXPECT_EQ(fs::path(r.Files[d].Path).filename().string(),
                "Bay 2024 05 " + std::string(d < 9 ? "0" : "") + std::to_string(d + 1) + " VORN_2345 file" +
                    std::to_string(d) + ".VN1");
    }
  }
  EXPECT_EQ(std::count(Host.Lines.begin(), Host.Lines.end(), ""), 11);
  EXPECT_TRUE(Host.Logged("Reading series\t" + (Card / "OVERFLOW.QZE").string()));
}

// The finder's fault mended: series 0 starting at a later counter is not skipped for series 1.
// A card whose first file is 0VORN007.QZE starts there as a logger may: no file is missing.
TEST_F(VornConvertTest, SeriesZeroFromALaterCounterComesFirst) {
  cards::VornCard card;
  card.Case = cards::NameCase::Mixed;
  cards::VornSeries s0;
  s0.FirstCounter = 7;
  s0.RecordsPerFile = 3;
  s0.Minutes = {VornMinute{}.Clicks(2), VornMinute{}.Clicks(2)};
  cards::VornSeries s1;
  s1.RecordsPerFile = 3;
  s1.Start = {2024, 6, 2, 8, 30};
  s1.Minutes = {VornMinute{}.Clicks(3)};
  card.Series = {s0, s1};
  const auto written = Write(card);
  const tVornCardResult r = Convert();
  ASSERT_EQ(r.Files.size(), 2u);
  const auto files = Produced(r);
  ExpectSoundFiles(files);
  EXPECT_THAT(files[0].Records, testing::Pointwise(SameRecord(), Expected(written[0], VornLayout::Numbered)));
  EXPECT_THAT(files[1].Records, testing::Pointwise(SameRecord(), Expected(written[1], VornLayout::Numbered)));
  EXPECT_EQ(Host.Lines[1], "Reading series\t" + written[0].Files[0].Path.string());
  EXPECT_THAT(Host.Lines[2], testing::HasSubstr("\t" + written[0].Files[0].Path.string() + "\t")) << "its row follows";
  EXPECT_FALSE(std::any_of(Host.Lines.begin(), Host.Lines.end(), [](const std::string& l) { return l.starts_with("Missing"); }));
}

struct DamageCase {
  const char* Name;
  std::vector<cards::FileDamage> Damage;
  const char* LogStart;  // a log line that starts so
  size_t Files;          // VN1 files made
};

// Damaged cards lose nothing readable: every intact record is found in its minute. Where card
// data is lost, the next card file starts a new VN1 file from its own start time (with a minute
// record for the minute in progress), so that the minutes after the loss stay right.
TEST_F(VornConvertTest, DamagedCardsLoseNothingReadable) {
  const DamageCase cases[] = {
      {"missing file", {cards::RemoveFile(1)}, "Missing\t", 2},
      {"file cut inside a record", {cards::CutFile(1, 496 + 16 * 2 + 5)}, "Partial record dropped\t", 2},
      {"file too short for its header", {cards::CutFile(1, 300)}, "Reading series", 2},
      {"garbage in a record", {cards::PatchFile(1, 496 + 16 * 3 + 2, {0, 0, 9, 200})}, "Reading series", 1},
      // A header is read only where a VN1 file starts.
      {"blank header of a later file", {cards::PatchFile(1, 0, std::vector<uint8_t>(496, 0))}, "Reading series", 1},
      // An empty first file: the next starts the VN1 file from its own start time.
      {"blank first file",
       {cards::PatchFile(0, 0, std::vector<uint8_t>(512, 0)), cards::PatchFile(0, 512, std::vector<uint8_t>(128, 255))},
       "", 1},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    cards::VornCard card;
    cards::VornSeries s;
    s.RecordsPerFile = 9;
    for (int m = 0; m < 8; ++m) s.Minutes.push_back(VornMinute{}.Clicks(3, 130, m % 2));
    s.Damage = c.Damage;
    card.Series.push_back(s);
    const auto written = Write(card);
    const tVornCardResult r = Convert();
    EXPECT_TRUE(r.Complete);
    ASSERT_EQ(r.Files.size(), c.Files);
    const auto files = Produced(r);
    ExpectSoundFiles(files);
    ExpectSeriesInFiles(written[0], files, VornLayout::Numbered);
    EXPECT_TRUE(std::any_of(Host.Lines.begin(), Host.Lines.end(),
                            [&](const std::string& l) { return l.rfind(c.LogStart, 0) == 0; }));
  }
  EXPECT_TRUE(Host.Logged((Card / "0VORN000.QZE").string() + " header blank, no file created"));
}

// Card files that give no record: a row of the numbered layout names a VN1 file only when the
// card file's records went into it (not a proposal never written, nor the file of the series
// before); a card file too short for its header says so; a run that made no VN1 file says so.
TEST_F(VornConvertTest, CardFilesWithoutDataAreSaidToHaveNone) {
  struct NoDataCase {
    const char* Name;
    VornLayout Layout;
    int Series;                  // series on the card; the last one is damaged
    cards::FileDamage Damage;    // to its first card file
    bool TooShort;               // that file is too short for its header
    size_t Files;                // VN1 files made
  };
  const std::vector<uint8_t> free(16, 255);
  const NoDataCase cases[] = {
      {"freshly formatted card", VornLayout::Numbered, 1, cards::PatchFile(0, 496, free), false, 0},
      {"empty card file", VornLayout::Numbered, 1, cards::EmptyFile(0), true, 0},
      {"first card file cut to 300 bytes", VornLayout::Numbered, 1, cards::CutFile(0, 300), true, 1},
      {"first card file of a later series cut", VornLayout::Numbered, 2, cards::CutFile(0, 300), true, 2},
      {"freshly formatted V_DATA card", VornLayout::VData, 1, cards::PatchFile(0, 496, free), false, 0},
      {"empty V_DATA0", VornLayout::VData, 1, cards::EmptyFile(0), true, 0},
  };
  for (const NoDataCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    cards::VornCard card;
    card.Layout = c.Layout;
    cards::VornSeries s;
    s.RecordsPerFile = 4;
    // Freshly formatted: the one minute record is made free space, and so is all of the card.
    s.Minutes = {c.Files > 0 ? VornMinute{}.Clicks(5) : VornMinute{}};
    card.Series.assign(static_cast<size_t>(c.Series), s);
    card.Series.back().Damage = {c.Damage};
    const auto written = Write(card);
    const tVornCardResult r = Convert();
    EXPECT_TRUE(r.Complete);
    EXPECT_EQ(r.Files.size(), c.Files);
    const std::string damaged = written.back().Files.front().Path.string();
    EXPECT_EQ(Host.Logged("Card file too short for its header\t" + damaged), c.TooShort);
    if (c.Layout == VornLayout::Numbered) {
      EXPECT_TRUE(Host.Logged("\t" + damaged + "\t0"));
      for (const std::string& line : Host.Lines)
        if (line.find('\t') != 0 && line.find(".VN1\t") != std::string::npos) {
          EXPECT_TRUE(std::any_of(r.Files.begin(), r.Files.end(),
                                  [&](const tVn1Made& f) { return line.starts_with(fs::path(f.Path).filename().string() + "\t"); }))
              << line;
        }
    } else {
      EXPECT_TRUE(Host.Logged("    closed\t" + damaged));
    }
    EXPECT_EQ(MessageShown("No data on the card: no VN1 file created"), c.Files == 0);
    EXPECT_EQ(Host.Logged("No data on the card: no VN1 file created"), c.Files == 0);
  }
}

TEST_F(VornConvertTest, ZeroAndFreeRecordsAmidDataAreVoid) {
  for (VornLayout layout : kLayouts) {
    SCOPED_TRACE(LayoutName(layout));
    const auto written =
        WriteAfresh(layout, 50, {VornMinute{}.Clicks(2).FreeSpace(21).Clicks(1), VornMinute{}.FreeSpace(20).Record(Zeros())});
    const tVornCardResult r = Convert();
    const auto files = Produced(r);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_THAT(files[0].Records, testing::Pointwise(SameRecord(), Expected(written[0], layout)));
    const auto messages = Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "20 records start with 255. Keep the QZE files to send to Quarnell"),
              layout == VornLayout::Numbered ? 1 : 0);
  }
}

TEST_F(VornConvertTest, ReadErrorEndsTheConversionWithTheFileClosed) {
  cards::VornCard card;
  cards::VornSeries s;
  s.RecordsPerFile = 6;
  s.Minutes = {VornMinute{}.Clicks(4), VornMinute{}.Clicks(4)};
  s.Damage = {cards::RemoveFile(1)};
  card.Series.push_back(s);
  card.Series.push_back(s);
  const auto written = Write(card);
  // Reading this process's memory at address 0 fails with an I/O error.
  fs::create_symlink("/proc/self/mem", Card / "0VORN001.QZE");
  const tVornCardResult r = Convert();
  EXPECT_FALSE(r.Complete);
  ASSERT_EQ(r.Files.size(), 1u);
  const auto files = Produced(r);
  ExpectSoundFiles(files);
  ExpectSeriesInFiles(written[0], files, VornLayout::Numbered);
  const std::string error = "Error\t" + (Card / "0VORN001.QZE").string() + "\t" + files::ErrnoText(EIO);
  EXPECT_TRUE(Host.Logged(error));
  EXPECT_TRUE(Host.Logged("Conversion incomplete"));
  EXPECT_FALSE(Host.Logged("Reading series\t" + (Card / "1VORN000.QZE").string()));
  EXPECT_THAT(Messages(), testing::Contains(testing::StartsWith("The conversion is incomplete: ")));
}

// A full disk, here a file size limit of the process: the VN1 file keeps what was written and
// is closed with its end record and header.
TEST_F(VornConvertTest, FullDiskEndsTheConversionWithTheFileClosed) {
  cards::VornCard card;
  cards::VornSeries s;
  s.RecordsPerFile = 200'000;
  s.Minutes.assign(1000, VornMinute{}.Clicks(150));
  card.Series.push_back(s);
  const auto written = Write(card);

  tVornCardResult r;
  {
    const testsupport::FileSizeLimit limit(2 << 20);
    r = Convert();
  }

  EXPECT_FALSE(r.Complete);
  ASSERT_EQ(r.Files.size(), 1u);
  const auto files = Produced(r);
  ExpectSoundFiles(files);
  EXPECT_GT(files[0].Records.size(), 60'000u);
  const auto expected = Expected(written[0], VornLayout::Numbered);
  ASSERT_LT(files[0].Records.size(), expected.size());
  EXPECT_THAT(files[0].Records,
              testing::Pointwise(SameRecord(), std::vector<Vn1Record>(expected.begin(), expected.begin() + files[0].Records.size())));
  EXPECT_TRUE(Host.Logged("Error\t" + (Out / "first.VN1").string() + "\t" + files::ErrnoText(EFBIG)));
  EXPECT_TRUE(Host.Logged("Conversion incomplete"));
  EXPECT_FALSE(fs::exists(Out / "first.VN1.part"));
}

// A VN1 file whose header cannot be written is no file at all: the file of the chosen name, from
// an earlier run, stays as it was and nothing is left beside it.
TEST_F(VornConvertTest, HeaderThatCannotBeWrittenLeavesTheOldFile) {
  for (VornLayout layout : kLayouts) {
    SCOPED_TRACE(LayoutName(layout));
    WriteAfresh(layout, cards::VornSeries{}.RecordsPerFile, {VornMinute{}.Clicks(3)});
    const fs::path chosen = Out / "first.VN1";
    std::ofstream(chosen) << "an earlier conversion";
    tVornCardResult r;
    {
      const testsupport::FileSizeLimit limit(100);
      r = Convert();
    }
    EXPECT_TRUE(r.Files.empty());
    EXPECT_EQ(cards::ReadFileBytes(chosen).size(), std::string("an earlier conversion").size());
    EXPECT_EQ(std::distance(fs::directory_iterator(Out), fs::directory_iterator()), 1);
    EXPECT_TRUE(Host.Logged("Error\t" + chosen.string() + "\t" + files::ErrnoText(EFBIG)));
    EXPECT_TRUE(MessageShown("Failed to open VN1 file"));
  }
}

// A stop ends the conversion at the next minute record, or before the next series when none
// comes: the log names the card file where reading stopped and the user is told that the
// conversion is incomplete, since the rest of the card is not in any VN1 file.
TEST_F(VornConvertTest, StopEndsAtTheNextMinuteRecordAndSaysTheConversionIsIncomplete) {
  struct StopCase {
    const char* Name;
    const char* Watched;    // the card file during which stop is pressed
    int Poll;               // as it opens (1) or after its records (2)
    const char* StoppedAt;  // the card file the log names
    size_t Kept;            // records of the series in the VN1 file
  };
  // Card files of five records: file 0 holds M C C C M, file 1 C C C M C ... file 4 M C C C.
  const StopCase cases[] = {{"inside a card file", "0VORN001.QZE", 1, "0VORN001.QZE", 8},
                            {"between series", "0VORN004.QZE", 2, "1VORN000.QZE", 24}};
  cards::VornCard card;
  cards::VornSeries s;
  s.RecordsPerFile = 5;
  s.Minutes.assign(6, VornMinute{}.Clicks(3));
  card.Series = {s, s};
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    const auto written = Write(card);
    ASSERT_EQ(written[0].Files.back().Path.filename(), "0VORN004.QZE");
    int polls = 0;
    Host.OnPoll = [&](const tVornCardProgress& p) {
      if (p.CardPath.ends_with(c.Watched) && ++polls == c.Poll) files::StopRequested = true;
    };
    const tVornCardResult r = Convert();
    files::StopRequested = false;
    EXPECT_TRUE(r.Stopped);
    EXPECT_TRUE(r.Complete);
    ASSERT_EQ(r.Files.size(), 1u);
    const auto files = Produced(r);
    ExpectSoundFiles(files);
    const auto expected = Expected(written[0], VornLayout::Numbered);
    ASSERT_EQ(expected.size(), 24u);
    EXPECT_THAT(files[0].Records,
                testing::Pointwise(SameRecord(), std::vector<Vn1Record>(expected.begin(), expected.begin() + c.Kept)));
    const std::string stoppedAt = (Card / c.StoppedAt).string();
    EXPECT_TRUE(Host.Logged("STOP\t" + stoppedAt + "\tUpload terminated by STOP button:"));
    EXPECT_TRUE(Host.Logged("Conversion incomplete"));
    EXPECT_TRUE(MessageShown("The conversion is incomplete: " + stoppedAt + ": Upload terminated by STOP button"));
    EXPECT_FALSE(Host.Logged("Reading series\t" + (Card / "1VORN000.QZE").string()));
  }
}

// A disk that takes the header of the first VN1 file but not its first records: the file holds no
// minute, so it is not made (a file of its name from before stays as it was) and its line says so.
TEST_F(VornConvertTest, FirstFileThatGetsNoMinuteIsNotMade) {
  for (VornLayout layout : kLayouts) {
    SCOPED_TRACE(LayoutName(layout));
    WriteAfresh(layout, 4000, std::vector<VornMinute>(20, VornMinute{}.Clicks(150)));
    const fs::path chosen = Out / "first.VN1";
    std::ofstream(chosen) << "an earlier conversion";
    std::ofstream(Out / "first.v1m") << "its map";
    tVornCardResult r;
    {
      const testsupport::FileSizeLimit limit(4096);
      r = Convert();
    }
    EXPECT_FALSE(r.Complete);
    EXPECT_TRUE(r.Files.empty());
    EXPECT_TRUE(r.LongestPath.empty());
    EXPECT_EQ(cards::ReadFileBytes(chosen).size(), std::string("an earlier conversion").size());
    EXPECT_EQ(cards::ReadFileBytes(Out / "first.v1m").size(), std::string("its map").size());
    EXPECT_EQ(std::distance(fs::directory_iterator(Out), fs::directory_iterator()), 2);
    EXPECT_TRUE(Host.Logged("Error\t" + chosen.string() + "\t" + files::ErrnoText(EFBIG)));
    EXPECT_TRUE(Host.Logged("Conversion incomplete"));
    if (layout == VornLayout::VData) {
      EXPECT_TRUE(Host.Logged("Not created\t" + chosen.string()));
      EXPECT_FALSE(std::any_of(Host.Lines.begin(), Host.Lines.end(),
                               [](const std::string& l) { return l.starts_with("Closed\t"); }));
    } else {
      EXPECT_THAT(DataMemoLines(), testing::ElementsAre(chosen.string() + "\tnot created"));
    }
    EXPECT_EQ(files::CreatedFilesList.Count(), 0);
  }
}

TEST_F(VornConvertTest, CancelledNameEndsTheConversion) {
  cards::VornCard card;
  cards::VornSeries s;
  s.Minutes = {VornMinute{}.Clicks(1)};
  card.Series = {s, s};
  Write(card);
  Host.Choices = {std::nullopt};
  const tVornCardResult r = Convert();
  EXPECT_TRUE(r.Files.empty());
  EXPECT_TRUE(fs::is_empty(Out));
  EXPECT_TRUE(Host.Logged("Error\tFailed to select VN1 file name"));
  EXPECT_TRUE(Host.Logged((Out / "Bay 2024 05 01 VORN_2345 file0.VN1").string() + "\tfailed to open"));
  EXPECT_TRUE(MessageShown("Failed to open VN1 file"));
  EXPECT_FALSE(Host.Logged("Reading series\t" + (Card / "1VORN000.QZE").string()));
  EXPECT_FALSE(r.Complete);
}

// The first VN1 file cannot be made where the user chose (a folder that is not there), the output
// folder not yet known: the log names the file by its whole path.
TEST_F(VornConvertTest, FirstFileThatCannotBeCreatedIsLoggedByItsPath) {
  cards::VornCard card;
  cards::VornSeries s;
  s.Minutes = {VornMinute{}.Clicks(1)};
  card.Series = {s};
  Write(card);
  const std::string chosen = (dir / "nowhere" / "first.VN1").string();
  Host.Choices = {chosen};
  tVornCardOptions o = Options();
  o.OutputFolder.clear();
  const tVornCardResult r = Convert(o);
  EXPECT_TRUE(r.Files.empty());
  EXPECT_FALSE(r.Complete) << "the card is in no file";
  EXPECT_TRUE(MessageShown("Failed to create " + chosen));
  EXPECT_TRUE(Host.Logged("Error\t" + chosen + "\t" + files::ErrnoText(ENOENT)));
  EXPECT_TRUE(Host.Logged(chosen + "\tfailed to open"));
  EXPECT_TRUE(MessageShown("Failed to open VN1 file"));
  EXPECT_EQ(Host.Lines.back(), "Conversion incomplete");
}

// The output folder is gone when the second series' file is due: the conversion ends there.
TEST_F(VornConvertTest, FileThatCannotBeCreatedEndsTheConversion) {
  cards::VornCard card;
  cards::VornSeries s;
  s.Minutes = {VornMinute{}.Clicks(1)};
  card.Series = {s, s, s};
  Write(card);
  Host.OnPoll = [this](const tVornCardProgress& p) {
    if (p.CardPath.ends_with("1VORN000.QZE")) fs::rename(Out, dir / "moved");
  };
  const tVornCardResult r = Convert();
  ASSERT_EQ(r.Files.size(), 1u);
  EXPECT_TRUE(fs::exists(dir / "moved" / "first.VN1"));
  const std::string second = (Out / "Bay 2024 05 01 VORN_2345 file1.VN1").string();
  EXPECT_TRUE(Host.Logged("Failed to create \t" + second));
  EXPECT_TRUE(Host.Logged("Error\t" + second + "\t" + files::ErrnoText(ENOENT)));
  EXPECT_TRUE(Host.Logged(second + "\tfailed to open"));
  EXPECT_TRUE(MessageShown("Failed to open VN1 file"));
  EXPECT_FALSE(Host.Logged("Reading series\t" + (Card / "2VORN000.QZE").string()));
  EXPECT_FALSE(r.Complete);
  EXPECT_TRUE(Host.Logged("Conversion incomplete"));
}

// The output folder goes away while the first file is written: it cannot take its name, the
// conversion says so, and the file is not reported as made (nor opened as the longest): the log
// names the temporary file that holds the data instead.
TEST_F(VornConvertTest, FileThatCannotTakeItsNameIsNotReportedAsMade) {
  for (VornLayout layout : kLayouts) {
    SCOPED_TRACE(LayoutName(layout));
    const auto written = WriteAfresh(layout, 5, std::vector<VornMinute>(4, VornMinute{}.Clicks(3)));
    const std::string second = written[0].Files.at(1).Path.filename().string();
    Host.OnPoll = [&](const tVornCardProgress& p) {
      if (p.CardPath.ends_with(second) && fs::exists(Out)) fs::rename(Out, dir / "moved");
    };
    const tVornCardResult r = Convert();
    fs::remove_all(dir / "moved");
    EXPECT_FALSE(r.Complete);
    EXPECT_TRUE(r.Files.empty());
    EXPECT_TRUE(r.LongestPath.empty());
    const std::string chosen = (Out / "first.VN1").string();
    EXPECT_TRUE(Host.Logged("Error\t" + chosen + "\t" + files::ErrnoText(ENOENT)));
    EXPECT_TRUE(Host.Logged("Data kept in\t" + chosen + ".part"));
    EXPECT_FALSE(std::any_of(Host.Lines.begin(), Host.Lines.end(),
                             [](const std::string& l) { return l.starts_with("Closed\t"); }));
    EXPECT_THAT(DataMemoLines(), testing::Not(testing::Contains(testing::HasSubstr("created"))));
  }
}

TEST_F(VornConvertTest, AcousticReleaseReport) {
  cards::VornCard card;
  cards::VornSeries s;
  s.Minutes = {VornMinute{}.Clicks(1), VornMinute{}, VornMinute{}.Release({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}),
               VornMinute{}.Release({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255})};
  card.Series.push_back(s);
  Write(card);
  Convert();
  const auto text = cards::ReadFileBytes(Out / "SendTo Quarnell first AR.txt");
  EXPECT_EQ(std::string(text.begin(), text.end()),
            "This is a performance report on the Acoustic Release function of this Vorn. Please email it to "
            "Quarnell's support e-mail address\r\n"
            "Thank you!  It will enable Quarnell to train the release function of this specific Vorn\r\n"
            "2\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t\r\n"
            "3\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t255\t\r\n");
  EXPECT_THAT(Messages(), testing::ElementsAre("Please email the 'SendTo Quarnell... ' acoustic release report file to "
                                               "Quarnell's support e-mail address",
                                               "Thank you!  It will enable Quarnell to train the release function of "
                                               "this specific Vorn"));
}

TEST_F(VornConvertTest, UnusualRecordsListedUpToALimit) {
  files::AdminMode = true;
  cards::VornCard card;
  cards::VornSeries s;
  VornMinute m;
  for (int i = 0; i < 25; ++i) m.Trigger(1000 + i);
  m.Record(Kind(251));
  s.Minutes = {m};
  card.Series.push_back(s);
  Write(card);
  Convert();
  std::vector<std::string> want(20, "Time value MSB: \t246");
  want.push_back("Rec ID = \t251");
  want.push_back((Out / "first.VN1").string() + "\tcreated");
  want.push_back("Time value MSB: \t5 further records not listed");
  EXPECT_EQ(DataMemoLines(), want);
  EXPECT_EQ(Host.Last.OddRecords, 25);
  // One notice per program run and layout.
  Reset();
  card.Series[0].Minutes[0].Record(Kind(252));
  Write(card);
  Convert();
  EXPECT_THAT(Messages(), testing::Not(testing::Contains(testing::StartsWith("Time value MSB"))));
  EXPECT_THAT(Messages(), testing::Not(testing::Contains(testing::StartsWith("Rec ID"))));
  ResetVornCardNotices();
  Reset();
  Write(card);
  Convert();
  EXPECT_THAT(Messages(), testing::Contains("Time value MSB: 246"));
}

// Files of one run never replace one another; a file of an earlier run is replaced, and its map
// with it.
TEST_F(VornConvertTest, NamesOfOneRunStayApart) {
  cards::VornCard card;
  card.Layout = VornLayout::VData;
  cards::VornSeries s;
  s.Minutes = {VornMinute{}.Clicks(1)};
  card.Series = {s, s, s};
  const auto written = Write(card);
  const fs::path earlier = Out / "Bay 2024 05 01 VORN_2345 file0.VN1";
  std::ofstream(earlier) << "an earlier conversion";
  std::ofstream(Out / "Bay 2024 05 01 VORN_2345 file0.V1M") << "its map";
  const tVornCardResult r = Convert();
  ASSERT_EQ(r.Files.size(), 3u);
  EXPECT_EQ(r.Files[0].Path, (Out / "first.VN1").string());
  EXPECT_EQ(r.Files[1].Path, earlier.string());
  EXPECT_EQ(r.Files[2].Path, (Out / "Bay 2024 05 01 VORN_2345_2 file0.VN1").string());
  EXPECT_TRUE(Host.Logged("Name already used, file saved as\t" + r.Files[2].Path));
  const auto files = Produced(r);
  for (int i = 0; i < 3; ++i)
    EXPECT_THAT(files[i].Records, testing::Pointwise(SameRecord(), Expected(written[i], VornLayout::VData))) << i;
  EXPECT_FALSE(fs::exists(Out / "Bay 2024 05 01 VORN_2345 file0.V1M"));
  EXPECT_EQ(std::distance(fs::directory_iterator(Out), fs::directory_iterator()), 3);
}

// What the record stream reads back from realistic content split over several VN1 files: every
// click the generator wrote, in its minute, at its tick, with its cycles and wave records.
TEST_F(VornConvertTest, EveryClickReadsBackThroughTheRecordStream) {
  struct Click {
    int32_t Minute, Tick, Ncyc, Waves;
    bool operator==(const Click&) const = default;
  };
  for (VornLayout layout : kLayouts) {
    SCOPED_TRACE(LayoutName(layout));
    Reset();
    cards::VornCard card;
    card.Layout = layout;
    cards::VornSeries s;
    s.RecordsPerFile = 3000;
    cards::VornContent source({.Seed = 3, .ClicksPerMinute = 120, .WaveShare = 0.5});
    for (int m = 0; m < 240; ++m) s.Minutes.push_back(source.Next());
    card.Series.push_back(s);
    const auto written = Write(card);
    tVornCardOptions o = Options();
    o.SizeLimitBytes = 1024 + 16 * 8000;
    const tVornCardResult r = Convert(o);
    ASSERT_GE(r.Files.size(), 2u);

    std::vector<Click> want;
    for (const auto& rec : written[0].Records)
      if (rec.Kind == RecordKind::Click) want.push_back({rec.Minute, rec.Tick, rec.Ncyc, rec.Waves});
    ASSERT_TRUE(std::any_of(want.begin(), want.end(), [](const Click& c) { return c.Waves > 0; }));
    std::vector<Click> got;
    files::Filters.IgnoreFilters = true;
    auto& f = files::Fs[1];
    for (const auto& made : r.Files) {
      ASSERT_TRUE(files::OpenFileInSlot(made.Path, 1, true));
      files::GoToTimeInFile(1, f.FirstLoggedMin, 0);
      do {
        files::ReadNextRecord(1);
        if (f.NRtypeN < 184) got.push_back({f.NrTime.Mn, f.NrTime.FiveMuSec, f.NrClk.Ncyc, f.NrClk.nWavRecs});
      } while (f.InPlay);
      files::CloseFileSlot(1);
    }
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);
  }
}

// What the data-file layer makes of a converted file: it opens, its header is not revised, and
// its minute index is that of the minute records.
TEST_F(VornConvertTest, ProducedFileOpensAndMapsAsWritten) {
  for (VornLayout layout : kLayouts) {
    SCOPED_TRACE(LayoutName(layout));
    Reset();
    Write(RichCard(layout));
    const tVornCardResult r = Convert();
    ASSERT_EQ(r.Files.size(), 1u);
    const Vn1Image v = ReadVn1(r.Files[0].Path);
    std::vector<int64_t> minutes;
    for (size_t i = 0; i < v.Records.size(); ++i)
      if (v.Records[i].Bytes[0] == 254) minutes.push_back(64 + static_cast<int64_t>(i));
    minutes.push_back(64 + static_cast<int64_t>(v.Records.size()));

    ASSERT_TRUE(files::OpenFileInSlot(r.Files[0].Path, 1, true));
    const auto& f = files::Fs[1];
    ASSERT_TRUE(f.Open);
    EXPECT_EQ(f.FirstLoggedMin, v.First);
    EXPECT_EQ(f.LastLoggedMin, v.Last);
    files::MapVNFile(1, true);
    EXPECT_EQ(std::vector<int64_t>(f.MinStarts.begin(), f.MinStarts.begin() + f.MinStartsWritten + 1), minutes);
    EXPECT_EQ(f.LastLoggedMin, v.Last);
    files::CloseFileSlot(1);
  }
}

}  // namespace
}  // namespace sdcard
