#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <climits>

#include "cards/CardTool.h"
#include "cards/LiskCard.h"
#include "FileImage.h"
#include "files/FileOpen.h"
#include "files/LookupTables.h"
#include "files/MinuteMaps.h"
#include "files/RecordStream.h"
#include "files/SlotFixture.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "platform/TextCodec.h"
#include "sdcard/LiskCardConvert.h"
#include "sdcard/LiskCardRecords.h"

namespace sdcard {
namespace {

namespace fs = std::filesystem;
using cards::LiskCard;
using cards::LiskClick;
using cards::LiskMinute;
using cards::RecordKind;
using cards::WrittenRecord;

constexpr int32_t kFirst = 60'000'000;
constexpr int32_t kNow = 61'000'000;

class RecordingHost : public tLiskHost {
 public:
  void UploadLine(const std::string& line) override { Upload.push_back(line); }
  void ErrorsLine(const std::string& line) override { Errors.push_back(line); }
  bool Poll() override {
    ++Polls;
    if (OnPoll) OnPoll(Polls);
    return StopAt > 0 && Polls >= StopAt;
  }
  void Step() override { ++Steps; }
  void Caption(const std::string& text) override { Captions.push_back(text); }
  void FileCreated(const fs::path& lk1) override { Created.push_back(lk1); }

  std::vector<std::string> Upload, Errors, Captions;
  std::vector<fs::path> Created;
  int Polls = 0, Steps = 0, StopAt = 0;
  std::function<void(int)> OnPoll;
};

// What LK1 files should hold after their headers, made from the records the card generator
// wrote: a minute record per mark, a decoded record per click.
struct Lk1Image {
  std::vector<uint8_t> Records;
  std::vector<int64_t> MinuteOffsets;  // file offsets of the minute records
  int64_t Clicks = 0;
  int32_t Minutes() const { return static_cast<int32_t>(MinuteOffsets.size()); }
};

// What an LK1 file holds before its terminator (or its end), counted as the LK mapper counts it:
// minute records, clicks, and minute records whose tilt byte lies in the switch range.
struct Lk1Content {
  std::vector<uint8_t> Records;
  int32_t Minutes = 0;
  int32_t SwitchMinutes = 0;
  int32_t Clicks = 0;
};

Lk1Content ContentOf(const std::vector<uint8_t>& bytes, const tLiskSettings& s) {
  Lk1Content c;
  for (size_t at = LK1HeaderBytes; at + LiskRecordBytes <= bytes.size(); at += LiskRecordBytes) {
    const uint8_t kind = bytes[at + LiskRecordBytes - 1];
    if (kind == 255) break;
    if (kind == LiskMarkKind) {
      ++c.Minutes;
      c.SwitchMinutes += bytes[at + 4] >= s.SwitchLow && bytes[at + 4] <= s.SwitchHigh;
    } else if (kind < 184) {
      ++c.Clicks;
    }
    c.Records.insert(c.Records.end(), bytes.begin() + static_cast<ptrdiff_t>(at),
                     bytes.begin() + static_cast<ptrdiff_t>(at + LiskRecordBytes));
  }
  return c;
}

// A reader finds whole in the file before the records that the damage of a join marked, when
// they start before the overlap.
void TrustRecordsBefore(cards::WrittenSeries& w, int64_t end) {
  for (WrittenRecord& r : w.Records)
    if (r.StreamOffset < end) r.Intact = true;
}

// The records `keep` accepts, in stream order.
Lk1Image Expected(const cards::WrittenSeries& w, int hardwareVersion,
                  const std::function<bool(const WrittenRecord&)>& keep = nullptr) {
  Lk1Image image;
  for (const WrittenRecord& r : w.Records) {
    if (keep && !keep(r)) continue;
    std::array<uint8_t, LiskRecordBytes> out{};
    if (r.Kind == RecordKind::Minute) {
      image.MinuteOffsets.push_back(LK1HeaderBytes + static_cast<int64_t>(image.Records.size()));
      MakeLiskMinuteRecord(std::span<const uint8_t, LiskMarkBytes>(r.Bytes.data(), LiskMarkBytes), out);
    } else if (r.Kind == RecordKind::Click && r.Intact) {
      DecodeLiskClick(std::span<const uint8_t, LiskRecordBytes>(r.Bytes.data(), LiskRecordBytes), -1, hardwareVersion,
                      out);
      ++image.Clicks;
    } else {
      continue;
    }
    image.Records.insert(image.Records.end(), out.begin(), out.end());
  }
  return image;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t n) {
  return {v.begin() + static_cast<ptrdiff_t>(from), v.begin() + static_cast<ptrdiff_t>(from + n)};
}

int32_t BigEndianAt(const std::vector<uint8_t>& v, size_t at, int n) {
  int32_t x = 0;
  for (int i = 0; i < n; ++i) x = x << 8 | v[at + static_cast<size_t>(i)];
  return x;
}

class LiskConvertTest : public files::SlotTest {
 protected:
  LiskConvertTest() {
    fs::create_directories(CardDir);
    fs::create_directories(OutDir);
  }

  // Writes the card and makes the job the questions would make of it (no delay, OFF kept).
  void Write(const LiskCard& card) {
    Written = cards::WriteLiskCard(card, CardDir);
    MakeJob(card.Logger);
  }

  void MakeJob(int logger) {
    const auto bytes = cards::ReadFileBytes(Written.Files[0].Path);
    tLiskCardHeader h{};
    std::copy(bytes.begin(), bytes.begin() + LiskCardHeaderBytes, h.begin());
    Job = {};
    Job.Yeb = logger;
    Job.Settings = LiskSettingsOf(h, Job.Yeb);
    Job.Header = BuildLK1Header(h, {}, Job.Yeb, Job.Settings, false);
    Job.FirstMinute = kFirst;
    SetLK1FirstMinute(Job.Header, kFirst, kNow);
    Job.FirstLK1 = Lk1Path(1);
    Job.Summary = "S";
    Job.NowMinute = [] { return kNow; };
  }

  // For the next case of a table: no card, nothing logged.
  void StartAfresh() {
    fs::remove_all(CardDir);
    fs::create_directories(CardDir);
    Host = {};
  }

  void Convert() {
    tLiskCardSeries series(Written.Files[0].Path);
    ASSERT_TRUE(series.Open());
    Result = ConvertLiskMinutes(series, Job, Host);
  }

  fs::path Lk1Path(int n) const { return OutDir / ("Bay YEB123 file" + files::PadInt(n, 2, true) + ".LK1"); }

  // The file's records, header fields and terminator.
  void ExpectLk1(const fs::path& path, const Lk1Image& want, int32_t firstMinute) {
    ASSERT_TRUE(fs::exists(path)) << path;
    const auto bytes = cards::ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), LK1HeaderBytes + want.Records.size() + 20) << path;
    EXPECT_THAT(Slice(bytes, 0, 3), testing::ElementsAre(36, 10, 1));
    EXPECT_EQ(Slice(bytes, LK1HeaderBytes, want.Records.size()), want.Records) << path;
    EXPECT_THAT(Slice(bytes, bytes.size() - 20, 20), testing::Each(255));
    EXPECT_EQ(BigEndianAt(bytes, 256, 4), firstMinute);
    EXPECT_EQ(BigEndianAt(bytes, 260, 4), firstMinute + want.Minutes() - 1);
    EXPECT_EQ(BigEndianAt(bytes, 276, 4), firstMinute + want.Minutes() - 1);
    EXPECT_EQ(BigEndianAt(bytes, 128, 4), want.Clicks);
    EXPECT_EQ(BigEndianAt(bytes, 340, 3), ContentOf(bytes, Job.Settings).SwitchMinutes) << "minutes in the switch range";
  }

  // The data-file layer opens the file and finds every minute where the records put it.
  void ExpectOpensAndMaps(const fs::path& path, const Lk1Image& want, int32_t firstMinute) {
    ASSERT_TRUE(files::OpenFileInSlot(path.string(), 1, false));
    const files::TFileRec& f = files::Fs[1];
    ASSERT_TRUE(f.Open) << path;
    EXPECT_EQ(f.FileType, files::ftLK1);
    EXPECT_EQ(f.FirstLoggedMin, firstMinute);
    EXPECT_EQ(f.LastLoggedMin, firstMinute + want.Minutes() - 1);
    files::MapLKFile(1, false);
    ASSERT_EQ(f.MinStartsWritten, want.Minutes());
    for (int32_t i = 0; i < want.Minutes(); ++i)
      EXPECT_EQ(f.MinStarts[static_cast<size_t>(i)], want.MinuteOffsets[static_cast<size_t>(i)]) << "minute " << i;
    EXPECT_EQ(f.MinStarts[static_cast<size_t>(want.Minutes())],
              LK1HeaderBytes + static_cast<int64_t>(want.Records.size()));
    files::CloseFileSlot(1);
  }

  std::string FileLine(int n, int32_t minutes) const {
    return "file\tS\t" + Lk1Path(n).string() + "\t" + std::to_string(minutes) + "\t" +
           files::FormatByteSize(static_cast<int64_t>(fs::file_size(Lk1Path(n))));
  }

  fs::path CardDir = dir / "card";
  fs::path OutDir = dir / "LISK out";
  cards::WrittenSeries Written;
  tLiskJob Job;
  RecordingHost Host;
  tLiskResult Result;
};

LiskMinute Varied(int i) {
  LiskMinute m;
  m.Temp = 50 + i;
  m.Tilt = i % 4 == 0 ? 200 : 40 + i;
  m.Clicks(i % 7 * 3, 100 + i);
  m.Add({11'000'000 + i, 60, 5 + i % 9, 30 + 5 * i, 10 + i, 60 - i, i % 32});
  return m;
}

// The stream runs on through five or more card files in mixed letter case; with the logger's
// overlap at every join, and with files that simply follow one another.
TEST_F(LiskConvertTest, EveryMinuteAndClickAcrossCardFileJoins) {
  for (const int overlap : {10, 0}) {
    SCOPED_TRACE(overlap);
    StartAfresh();
    LiskCard card;
    card.Logger = 456;
    card.Settings = {30, 120, 0, 0, 0};
    card.FileBytes = 1000;
    card.JoinOverlap = overlap;
    card.Case = cards::NameCase::Mixed;
    for (int i = 0; i < 40; ++i) card.Minutes.push_back(Varied(i));
    Write(card);
    ASSERT_GE(Written.Files.size(), 5u);
    Convert();

    const Lk1Image want = Expected(Written, 1);
    ExpectLk1(Lk1Path(1), want, kFirst);
    const auto bytes = cards::ReadFileBytes(Lk1Path(1));
    EXPECT_EQ(BigEndianAt(bytes, 340, 3), 30) << "minutes in the switch range";
    EXPECT_EQ(Result.Clicks, want.Clicks);
    EXPECT_EQ(Result.Minutes, 40);
    EXPECT_THAT(Result.Files, testing::ElementsAre(Lk1Path(1)));
    EXPECT_FALSE(fs::exists(fs::path(Lk1Path(1)).replace_extension(".l1m"))) << "small files keep no map";
    EXPECT_THAT(Host.Upload, testing::ElementsAre(FileLine(1, 40)));
    EXPECT_THAT(Host.Errors, testing::IsEmpty());
    EXPECT_THAT(Host.Captions, testing::Contains("Converting DATA2.QZE to Bay YEB123 file01.LK1"));
    ExpectOpensAndMaps(Lk1Path(1), want, kFirst);
  }
}

// Above 12,000,000 bytes the map stays beside the file, and the data-file layer uses it.
TEST_F(LiskConvertTest, LargeFileKeepsItsMap) {
  LiskCard card;
  card.FileBytes = 4 << 20;
  card.KeepRecords = false;
  int minutes = 0;
  card.More = [&](LiskMinute& m) {
    if (minutes == 2500) return false;
    m.Clicks(480, 60 + minutes % 90);
    ++minutes;
    return true;
  };
  Write(card);
  Convert();
  const fs::path map = fs::path(Lk1Path(1)).replace_extension(".l1m");
  ASSERT_TRUE(fs::exists(map));
  const auto entries = cards::ReadFileBytes(map);
  ASSERT_EQ(entries.size(), 8u * 2501);
  const auto entry = [&](size_t i) {
    int64_t v = 0;
    for (int b = 7; b >= 0; --b) v = v << 8 | entries[8 * i + static_cast<size_t>(b)];
    return v;
  };
  EXPECT_EQ(entry(0), 360);
  EXPECT_EQ(entry(1), 360 + 10 * 481);
  EXPECT_EQ(entry(2500), static_cast<int64_t>(fs::file_size(Lk1Path(1))) - 20);

  ASSERT_TRUE(files::OpenFileInSlot(Lk1Path(1).string(), 1, false));
  ASSERT_TRUE(files::Fs[1].Open);
  EXPECT_FALSE(files::MapLKFile(1, false)) << "the map file was loaded, not rebuilt";
  EXPECT_EQ(files::Fs[1].MinStartsWritten, 2500);
  EXPECT_EQ(files::Fs[1].MinStarts[2499], entry(2499));
  files::CloseFileSlot(1);
}

// Each file starts with the minute after the last of the one before; the records of all files
// together are those of the card.
TEST_F(LiskConvertTest, FurtherFilesFollowOnAtTheSizeLimit) {
  LiskCard card;
  card.FileBytes = 1 << 16;
  for (int i = 0; i < 60; ++i) card.Minutes.push_back(LiskMinute{}.Clicks(20 + i % 3));
  Write(card);
  Job.SizeLimit = 5000;  // 360 bytes of header and 22 or 23 minutes of about 220 bytes
  Convert();

  const Lk1Image all = Expected(Written, 0);
  ASSERT_EQ(Result.Files.size(), 3u);
  std::vector<uint8_t> joined;
  int32_t first = kFirst;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const auto bytes = cards::ReadFileBytes(Lk1Path(n));
    EXPECT_EQ(BigEndianAt(bytes, 256, 4), first);
    EXPECT_EQ(BigEndianAt(bytes, 264, 4), kNow);
    EXPECT_EQ(bytes[2], 1);
    if (n < 3) {
      EXPECT_GT(bytes.size() - 20, 5000u);
    }
    joined.insert(joined.end(), bytes.begin() + LK1HeaderBytes, bytes.end() - 20);
    const int32_t last = BigEndianAt(bytes, 260, 4);
    const int32_t minutes = last - first + 1;
    EXPECT_EQ(Host.Upload[static_cast<size_t>(n - 1)], FileLine(n, minutes));
    first = last + 1;
  }
  EXPECT_EQ(joined, all.Records);
  EXPECT_EQ(first, kFirst + 60);
  EXPECT_THAT(Host.Created, testing::ElementsAre(Lk1Path(1), Lk1Path(2), Lk1Path(3)));
  EXPECT_THAT(Host.Captions, testing::Contains("Converting DATA0.QZE to Bay YEB123 file02.LK1"));
  const auto second = cards::ReadFileBytes(Lk1Path(2));
  const int32_t start = BigEndianAt(second, 256, 4), end = BigEndianAt(second, 260, 4);
  const Lk1Image inSecond = Expected(
      Written, 0, [&](const WrittenRecord& r) { return r.Minute >= start - kFirst && r.Minute <= end - kFirst; });
  ExpectOpensAndMaps(Lk1Path(2), inSecond, start);
}

TEST_F(LiskConvertTest, AtMostThirtyOneFiles) {
  LiskCard card;
  for (int i = 0; i < 40; ++i) card.Minutes.push_back(LiskMinute{}.Clicks(1));
  Write(card);
  Job.SizeLimit = 1;  // every minute its own file
  Convert();
  EXPECT_EQ(Result.Files.size(), 31u);
  EXPECT_TRUE(fs::exists(Lk1Path(31)));
  EXPECT_FALSE(fs::exists(Lk1Path(32)));
  EXPECT_EQ(BigEndianAt(cards::ReadFileBytes(Lk1Path(31)), 256, 4), kFirst + 30);
}

// Further files are named by the first file's name less its last six characters: a first file
// chosen as "deploy03.LK1" shares its name with the third and is not replaced by it.
TEST_F(LiskConvertTest, FurtherFilesNeverReplaceTheFirst) {
  LiskCard card;
  for (int i = 0; i < 4; ++i) card.Minutes.push_back(LiskMinute{}.Clicks(1));
  Write(card);
  Job.SizeLimit = 1;  // every minute its own file
  Job.FirstLK1 = OutDir / "deploy03.LK1";
  Convert();
  const fs::path third = OutDir / "deploy03_2.LK1";
  EXPECT_THAT(Result.Files,
              testing::ElementsAre(Job.FirstLK1, OutDir / "deploy02.LK1", third, OutDir / "deploy04.LK1"));
  EXPECT_EQ(BigEndianAt(cards::ReadFileBytes(Job.FirstLK1), 256, 4), kFirst);
  EXPECT_EQ(BigEndianAt(cards::ReadFileBytes(third), 256, 4), kFirst + 2);
}

// Click limit code 1 keeps the first 1,024 clicks of each minute.
TEST_F(LiskConvertTest, ClickLimitKeepsTheFirstClicksOfAMinute) {
  LiskCard card;
  card.Settings.ClickLimit = 1;
  card.Minutes = {LiskMinute{}.Clicks(1030), LiskMinute{}.Clicks(5)};
  Write(card);
  Convert();
  int inFirst = 0;
  const Lk1Image want = Expected(Written, 0, [&](const WrittenRecord& r) {
    return r.Kind != RecordKind::Click || r.Minute != 0 || ++inFirst <= 1024;
  });
  EXPECT_EQ(want.Clicks, 1029);
  ExpectLk1(Lk1Path(1), want, kFirst);
}

struct BlankCase {
  const char* What;
  std::vector<LiskMinute> Minutes;
  int KeptMinutes;   // minutes converted (the later ones are not)
  int ClicksOfLast;  // clicks of the last converted minute kept
  int32_t LongestRun;
};

// A run of more blank records than the limit (12) ends the data; minute marks do not break a run.
TEST_F(LiskConvertTest, BlankRunsLongerThanTheLimitEndTheData) {
  const BlankCase cases[] = {
      {"12 blanks are passed over, 13 end",
       {LiskMinute{}.Clicks(3).Blanks(12).Clicks(2), LiskMinute{}.Clicks(2).Blanks(13).Clicks(4),
        LiskMinute{}.Clicks(5)},
       2,
       2,
       12},
      {"a run across a mark",
       {LiskMinute{}.Clicks(3).Blanks(7), LiskMinute{}.Blanks(6).Clicks(4), LiskMinute{}.Clicks(5)},
       2,
       0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    StartAfresh();
    LiskCard card;
    card.Minutes = c.Minutes;
    Write(card);
    Convert();
    int clicksOfLast = 0;
    const Lk1Image want = Expected(Written, 0, [&](const WrittenRecord& r) {
      if (r.Minute < c.KeptMinutes - 1) return true;
      if (r.Minute > c.KeptMinutes - 1) return false;
      return r.Kind == RecordKind::Minute || ++clicksOfLast <= c.ClicksOfLast;
    });
    ExpectLk1(Lk1Path(1), want, kFirst);
    EXPECT_EQ(Result.LongestBlankRun, c.LongestRun);
    EXPECT_THAT(Host.Upload, testing::ElementsAre(FileLine(1, c.KeptMinutes)));
  }
}

struct JumpCase {
  const char* What;
  std::vector<int> Counters;     // of the marks as written
  std::vector<int> KeptMinutes;  // ordinals of the minutes whose clicks are converted
  int Jump;                      // logged jump, 0 for none
};

TEST_F(LiskConvertTest, MinuteCounterJumps) {
  const JumpCase cases[] = {
      {"a step of 2 passes silently", {5, 6, 8, 9}, {0, 1, 2, 3}, 0},
      {"a jump of 33 that lasts: no mark fits, the counter really jumped", {5, 6, 40, 41, 42}, {0, 1, 2, 3, 4}, 33},
      {"one bad counter: the next mark that fits is taken", {5, 6, 40, 8, 9}, {0, 1, 3, 4}, 33},
      {"a counter going back is taken at once", {5, 6, 2, 3}, {0, 1, 2, 3}, -5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    StartAfresh();
    LiskCard card;
    for (size_t i = 0; i < c.Counters.size(); ++i) {
      LiskMinute m = LiskMinute{}.Clicks(3 + static_cast<int>(i));
      const int k = c.Counters[i];
      m.RawMark = std::array<uint8_t, 6>{254, 0, 0, static_cast<uint8_t>(k), 60, 40};
      card.Minutes.push_back(m);
    }
    Write(card);
    Convert();
    const Lk1Image want = Expected(Written, 0, [&](const WrittenRecord& r) {
      return std::find(c.KeptMinutes.begin(), c.KeptMinutes.end(), r.Minute) != c.KeptMinutes.end();
    });
    ExpectLk1(Lk1Path(1), want, kFirst);
    if (c.Jump == 0) {
      EXPECT_EQ(Host.Upload.size(), 1u);
      continue;
    }
    ASSERT_EQ(Host.Upload.size(), 2u);
    const auto* mark = Written.Of(RecordKind::Minute)[2];
    EXPECT_EQ(Host.Upload[0], "error\tS\tMinute counter jumped by \t" + std::to_string(c.Jump) + "\t at \t" +
                                  files::MinuteToDateTimeText(kFirst + 3) + "\t to \t" + std::to_string(c.Counters[2]) +
                                  "\tFilePosn \t" + std::to_string(mark->StreamOffset + 6));
  }
}

// Bytes before the first minute mark are skipped and logged, and the conversion logs no counter
// jumps afterwards.
TEST_F(LiskConvertTest, PreStartBytesAreSkipped) {
  LiskCard card;
  card.PreStart = {7, 8, 9};
  LiskMinute jumped = LiskMinute{}.Clicks(2);
  jumped.CounterJump = 40;
  card.Minutes = {LiskMinute{}.Clicks(2), jumped, LiskMinute{}.Clicks(1)};
  Write(card);
  Convert();
  ExpectLk1(Lk1Path(1), Expected(Written, 0), kFirst);
  EXPECT_THAT(Host.Upload, testing::ElementsAre("error\tS\t3\tpre-start bytes. Byte1 = \t7", FileLine(1, 3)));
  EXPECT_THAT(Messages(), testing::Contains("Number of bytes preceding first minute start = 3"));
}

struct DamageCase {
  const char* What;
  std::vector<uint8_t> Garbage;  // inserted after the third click of minute 1
  bool KeepsClicksAfter;         // the rest of minute 1 is read in step
};

// Records whose time lies beyond a minute are not clicks: after garbage the reading finds its
// step again at the next minute mark, and loses nothing when it never lost its step.
TEST_F(LiskConvertTest, GarbageInsideAMinute) {
  const DamageCase cases[] = {
      {"13 bytes: out of step until the next mark", {200, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false},
      {"two whole records", std::vector<uint8_t>(20, 190), true},
      {"a first byte of 255 that is no blank", {255, 7, 1, 2, 3, 4, 5, 6, 7, 8}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    StartAfresh();
    LiskCard card;
    card.Minutes = {LiskMinute{}.Clicks(4),
                    LiskMinute{}.Clicks(3).Bytes(c.Garbage, RecordKind::Garbage).Add({9'000'000}).Add({10'000'000}),
                    LiskMinute{}.Clicks(5), LiskMinute{}.Clicks(2)};
    Write(card);
    Convert();
    int clicks = 0;
    const Lk1Image want = Expected(Written, 0, [&](const WrittenRecord& r) {
      return c.KeepsClicksAfter || r.Minute != 1 || r.Kind != RecordKind::Click || ++clicks <= 3;
    });
    ExpectLk1(Lk1Path(1), want, kFirst);
    ExpectOpensAndMaps(Lk1Path(1), want, kFirst);
  }
}

// A card file cut short: the next file does not repeat its end, the reading finds its step
// again at the next mark, and every record outside the damage is kept.
TEST_F(LiskConvertTest, CutCardFileIsPassedOver) {
  LiskCard card;
  card.FileBytes = 1000;
  for (int i = 0; i < 60; ++i) card.Minutes.push_back(LiskMinute{}.Clicks(3 + i % 4));
  card.Damage = {cards::CutFile(2, 333)};
  Write(card);
  Convert();
  const cards::CardFile& cut = Written.Files[2];
  const int64_t cutAt = cut.StreamStart + 333;
  // The first mark read from the file after the cut.
  int64_t resume = 0;
  for (const auto* m : Written.Of(RecordKind::Minute))
    if (m->StreamOffset >= Written.Files[3].StreamStart) {
      resume = m->StreamOffset;
      break;
    }
  const Lk1Image want = Expected(
      Written, 0, [&](const WrittenRecord& r) { return r.StreamOffset + r.Size <= cutAt || r.StreamOffset >= resume; });
  ExpectLk1(Lk1Path(1), want, kFirst);
  ExpectOpensAndMaps(Lk1Path(1), want, kFirst);
}

// A click as the record stream gives it back from an LK1 file.
struct ReadClick {
  int32_t Minute, Tick, Ncyc, Khz, Amp;
};

// The data-file layer reads back what the conversion wrote: every intact click of the card comes
// back through the record stream in its minute, at its start (an LK1 file keeps the tick of its
// end), with its cycles, its kHz as far as the card's periods give it, and its amplitude.
TEST_F(LiskConvertTest, EveryIntactClickReadsBackThroughTheRecordStream) {
  files::BuildLookupTables();  // as the program's start-up does
  const auto cardOf = [](const std::vector<cards::FileDamage>& damage) {
    LiskCard card;
    card.Logger = 456;
    card.Settings = {30, 120, 0, 0, 0};
    card.FileBytes = 1000;
    card.Case = cards::NameCase::Mixed;
    for (int i = 0; i < 30; ++i) {
      LiskMinute m;
      m.Tilt = 40 + i;
      for (int k = 0; k < 6 + i % 5; ++k)
        m.Add({.Tick = 7000 + k * 1'000'000 + i * 997, .Khz = 20 + (i * 37 + k * 23) % 185,
               .Cycles = 2 + (i * 5 + k * 11) % 80, .Amp = (i + k * 41) % 255});
      if (i == 3) m.Add({.Tick = 11'500'000, .Khz = 60, .Cycles = 256, .Amp = 7});
      if (i == 7) m.Bytes(std::vector<uint8_t>(20, 190), RecordKind::Garbage);
      if (i == 12) m.Blanks(3);
      card.Minutes.push_back(m);
    }
    card.Damage = damage;
    return card;
  };
  // One click becomes blank, another loses its amplitude.
  Write(cardOf({}));
  const WrittenRecord blanked = *Written.Of(RecordKind::Click)[40];
  const WrittenRecord changed = *Written.Of(RecordKind::Click)[90];
  StartAfresh();
  Write(cardOf({cards::PatchFile(blanked.File, blanked.Offset + 3, {0, 0, 0}),
                cards::PatchFile(changed.File, changed.Offset + 7, {static_cast<uint8_t>(changed.Bytes[7] ^ 0x55)})}));
  Convert();
  ASSERT_THAT(Result.Files, testing::ElementsAre(Lk1Path(1)));

  ASSERT_TRUE(files::OpenFileInSlot(Lk1Path(1).string(), 1, false));
  const files::TFileRec& f = files::Fs[1];
  ASSERT_TRUE(f.Open);
  std::vector<ReadClick> got;
  int32_t minutes = 1;
  files::GoToTimeInFile(1, kFirst, 0);
  while (f.InPlay) {
    files::ReadNextRecord(1);
    if (f.NRtypeN == 254) ++minutes;
    if (f.NRtypeN < 128)
      got.push_back({f.NrTime.Mn, f.NrTime.FiveMuSec, f.NrClk.Ncyc, f.NrClk.ClkKHZinUse, f.NrClk.MaxPkRaw});
  }
  EXPECT_EQ(f.NRtypeN, 255);
  EXPECT_EQ(minutes, 30);

  size_t at = 0, intact = 0;
  for (const WrittenRecord* r : Written.Of(RecordKind::Click)) {
    if (!r->Intact) continue;
    ++intact;
    const int32_t ncyc = std::min(r->Ncyc, 255);
    const auto isIt = [&](const ReadClick& g) {
      const int32_t cycleTicksX8 = g.Khz >= 16 && g.Khz <= 199 ? 1600 / g.Khz : 0;
      return g.Minute == kFirst + r->Minute && g.Ncyc == ncyc && std::abs(g.Khz - r->Khz) <= r->Khz / 40 + 2 &&
             g.Amp == std::max(1, r->Amp) && g.Tick == std::max(1, r->Tick - ncyc * cycleTicksX8 / 8);
    };
    while (at < got.size() && !isIt(got[at])) ++at;
    ASSERT_LT(at, got.size()) << "the intact click at stream offset " << r->StreamOffset << " came back";
    ++at;
  }
  EXPECT_EQ(intact + 2, Written.Of(RecordKind::Click).size());
  EXPECT_EQ(got.size(), intact + 1) << "and the click whose amplitude was changed";

  // A seek finds the first click of a minute.
  files::GoToTimeInFile(1, kFirst + 20, 1);
  const auto first = std::find_if(got.begin(), got.end(), [](const ReadClick& g) { return g.Minute == kFirst + 20; });
  ASSERT_NE(first, got.end());
  EXPECT_EQ(f.NrTime.Mn, kFirst + 20);
  EXPECT_EQ(f.NrTime.FiveMuSec, first->Tick);
  EXPECT_EQ(f.NrClk.Ncyc, first->Ncyc);
  files::CloseFileSlot(1);
}

// A missing card file in the middle of the series ends it: the minute in progress is written,
// the file closed properly, and the files after are not read.
TEST_F(LiskConvertTest, MissingCardFileEndsTheSeries) {
  LiskCard card;
  card.FileBytes = 1000;
  for (int i = 0; i < 60; ++i) card.Minutes.push_back(LiskMinute{}.Clicks(4));
  card.Damage = {cards::RemoveFile(2)};
  Write(card);
  Convert();
  // The reading stops where the overlap of DATA1 begins.
  const int64_t end = Written.Files[1].StreamStart + Written.Files[1].StreamBytes - 10;
  TrustRecordsBefore(Written, end);
  const Lk1Image want = Expected(Written, 0, [&](const WrittenRecord& r) { return r.StreamOffset < end; });
  ExpectLk1(Lk1Path(1), want, kFirst);
  EXPECT_THAT(Host.Upload, testing::ElementsAre(FileLine(1, want.Minutes())));
  ExpectOpensAndMaps(Lk1Path(1), want, kFirst);
}

// The series the card generator tool wrote, read from its files: every file after the first
// repeats the last 10 stream bytes of the one before, and the stream holds minute marks and
// clicks up to the first blank record.
cards::WrittenSeries ReadToolCard(const fs::path& folder) {
  cards::WrittenSeries w;
  std::vector<uint8_t> stream;
  for (int k = 0;; ++k) {
    const fs::path path = folder / ("DATA" + std::to_string(k) + ".QZE");
    if (!fs::exists(path)) break;
    const auto bytes = cards::ReadFileBytes(path);
    cards::CardFile f;
    f.Path = path;
    f.HeaderBytes = k == 0 ? LiskCardHeaderBytes : 0;
    f.StreamStart = k == 0 ? 0 : static_cast<int64_t>(stream.size()) - 10;
    f.StreamBytes = static_cast<int64_t>(bytes.size()) - f.HeaderBytes;
    w.Files.push_back(f);
    stream.insert(stream.end(), bytes.begin() + (k == 0 ? LiskCardHeaderBytes : 10), bytes.end());
  }
  int32_t minute = -1;
  for (size_t p = 0; p + 10 <= stream.size() && !(stream[p] == 255 && stream[p + 1] == 255);) {
    WrittenRecord r;
    r.StreamOffset = static_cast<int64_t>(p);
    r.Kind = stream[p] == 254 ? RecordKind::Minute : RecordKind::Click;
    r.Size = r.Kind == RecordKind::Minute ? 6 : 10;
    r.Minute = r.Kind == RecordKind::Minute ? ++minute : minute;
    std::copy_n(stream.begin() + static_cast<ptrdiff_t>(p), r.Size, r.Bytes.begin());
    w.Records.push_back(r);
    p += static_cast<size_t>(r.Size);
  }
  w.MinuteCount = minute + 1;
  return w;
}

int32_t MarkCounter(const WrittenRecord& mark) { return mark.Bytes[1] << 16 | mark.Bytes[2] << 8 | mark.Bytes[3]; }

// An empty card file amid the series is logged and passed over, on cards of the test builder and
// of the card generator tool. Far more minutes are lost with it than a search for the next mark
// near the minute counter would span; still every minute whose mark the later files hold is
// converted with its clicks and reads back through the record stream, and the jump of the minute
// counter is logged. What the files before it hold is kept up to their last byte.
TEST_F(LiskConvertTest, EmptyCardFileIsPassedOver) {
  files::BuildLookupTables();
  for (const bool tool : {false, true}) {
    SCOPED_TRACE(tool ? "card generator tool" : "test builder");
    StartAfresh();
    if (tool) {
      const std::string args = "--generation lisk --size 300K --file-size 64K --seed 4 --out '" + CardDir.string() + "'";
      ASSERT_EQ(cards::RunCardTool(args, dir / "tool.txt"), 0);
      Written = ReadToolCard(CardDir);
      MakeJob(123);
      fs::resize_file(Written.Files[2].Path, 0);
    } else {
      LiskCard card;
      card.FileBytes = 2000;
      for (int i = 0; i < 300; ++i) card.Minutes.push_back(LiskMinute{}.Clicks(2 + i % 3));
      card.Damage = {cards::EmptyFile(2)};
      Write(card);
    }
    ASSERT_GE(Written.Files.size(), 5u);
    Convert();

    const int64_t lostFrom = Written.Files[1].StreamStart + Written.Files[1].StreamBytes;  // the end of DATA1
    TrustRecordsBefore(Written, lostFrom);
    const auto marks = Written.Of(RecordKind::Minute);
    const auto resume = std::find_if(marks.begin(), marks.end(), [&](const WrittenRecord* m) {
      return m->StreamOffset >= Written.Files[3].StreamStart;
    });
    ASSERT_NE(resume, marks.end());
    const WrittenRecord& before = **std::prev(std::find_if(
        marks.begin(), marks.end(), [&](const WrittenRecord* m) { return m->StreamOffset + 6 > lostFrom; }));
    const int32_t jump = MarkCounter(**resume) - MarkCounter(before) - 1;
    ASSERT_GT(jump, 30);
    const Lk1Image want = Expected(Written, 0, [&](const WrittenRecord& r) {
      return r.StreamOffset + r.Size <= lostFrom || r.StreamOffset >= (*resume)->StreamOffset;
    });
    ASSERT_EQ(want.Minutes(), Written.MinuteCount - ((*resume)->Minute - before.Minute - 1));
    ExpectLk1(Lk1Path(1), want, kFirst);
    ASSERT_EQ(Host.Upload.size(), 3u);
    EXPECT_EQ(Host.Upload[0], "FileError\tS\tBay YEB123 file01.LK1\tEmpty card file, passed over:\t" +
                                  Written.Files[2].Path.string());
    EXPECT_THAT(Host.Upload[1], testing::StartsWith("error\tS\tMinute counter jumped by \t" + std::to_string(jump) +
                                                    "\t at \t" +
                                                    files::MinuteToDateTimeText(kFirst + before.Minute + 2) +
                                                    "\t to \t" + std::to_string(MarkCounter(**resume)) + "\t"));
    EXPECT_EQ(Host.Upload[2], FileLine(1, want.Minutes()));
    ExpectOpensAndMaps(Lk1Path(1), want, kFirst);

    // The record stream gives every minute its clicks.
    std::vector<int> wantClicks;
    for (int32_t i = 0; i < want.Minutes(); ++i) {
      const int64_t end = i + 1 < want.Minutes() ? want.MinuteOffsets[static_cast<size_t>(i) + 1]
                                                 : LK1HeaderBytes + static_cast<int64_t>(want.Records.size());
      wantClicks.push_back(static_cast<int>((end - want.MinuteOffsets[static_cast<size_t>(i)]) / 10 - 1));
    }
    files::Filters.IgnoreFilters = true;
    ASSERT_TRUE(files::OpenFileInSlot(Lk1Path(1).string(), 1, true));
    const files::TFileRec& f = files::Fs[1];
    std::vector<int> gotClicks(wantClicks.size(), 0);
    files::GoToTimeInFile(1, kFirst, 0);
    while (f.InPlay) {
      files::ReadNextRecord(1);
      if (f.NRtypeN >= 128) continue;
      const int32_t minute = f.NrTime.Mn - kFirst;
      ASSERT_TRUE(minute >= 0 && minute < want.Minutes()) << f.NrTime.Mn;
      ++gotClicks[static_cast<size_t>(minute)];
    }
    EXPECT_EQ(gotClicks, wantClicks);
    files::CloseFileSlot(1);
  }
}

// A first file that holds less than the overlap after its header gives the files after it no place
// to join: the reading ends cleanly.
TEST_F(LiskConvertTest, ShortFirstFileEndsTheSeries) {
  for (const int64_t kept : {512, 515}) {
    SCOPED_TRACE(kept);
    StartAfresh();
    LiskCard card;
    card.FileBytes = 1000;
    for (int i = 0; i < 30; ++i) card.Minutes.push_back(LiskMinute{}.Clicks(4));
    card.Damage = {cards::CutFile(0, kept)};
    Write(card);
    Convert();
    EXPECT_TRUE(Result.Files.empty());
    EXPECT_FALSE(fs::exists(Lk1Path(1)));
    EXPECT_THAT(Host.Upload.back(), testing::EndsWith("\tno data\tdeleted"));
  }
}

TEST(LiskCardStem, TheFileNamePartOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"/media/DATA0 copy/DATA0.QZE", "/media/DATA0 copy/DATA"},
      {"/media/card/data0.qze", "/media/card/data"},
      {"/media/card/old_Data0.QZE", "/media/card/old_Data"},
      {"/media/DATA0/x.QZE", "/media/DATA0/x.Q"},
  };
  for (const auto& [chosen, stem] : cases) EXPECT_EQ(LiskCardStem(chosen), fs::path(stem)) << chosen;
}

// The stop request is polled once per minute written: the minute goes to the file, which is then
// closed properly, and the log says so.
TEST_F(LiskConvertTest, StopRequestClosesTheFileProperly) {
  LiskCard card;
  for (int i = 0; i < 10; ++i) card.Minutes.push_back(LiskMinute{}.Clicks(2));
  Write(card);
  Host.StopAt = 4;
  Convert();
  EXPECT_TRUE(Result.Stopped);
  EXPECT_EQ(Result.Minutes, 4) << "the minutes written, not the mark read after the stop";
  const Lk1Image want = Expected(Written, 0, [](const WrittenRecord& r) { return r.Minute < 4; });
  ExpectLk1(Lk1Path(1), want, kFirst);
  EXPECT_THAT(
      Host.Upload,
      testing::ElementsAre("STOP\tS\tBay YEB123 file01.LK1\t4m\t0\tUpload terminated by STOP button:", FileLine(1, 4)));
}

// A file of an earlier run under the same name is replaced when the conversion closes its own,
// and a map beside it that no longer fits goes.
TEST_F(LiskConvertTest, ReplacesTheFileOfAnEarlierRun) {
  LiskCard card;
  card.Minutes = {LiskMinute{}.Clicks(2), LiskMinute{}.Clicks(3)};
  Write(card);
  const fs::path oldMap = OutDir / "Bay YEB123 file01.L1M";
  const fs::path otherSpelling = OutDir / "Bay YEB123 file01.l1M";
  for (const fs::path& p : {Lk1Path(1), oldMap, otherSpelling})
    platform::WriteWholeFile(p.string(), std::string(800, 'x'));
  Convert();
  ExpectLk1(Lk1Path(1), Expected(Written, 0), kFirst);
  EXPECT_FALSE(fs::exists(oldMap));
  EXPECT_FALSE(fs::exists(otherSpelling)) << "every spelling of the old map goes";
  EXPECT_EQ(std::distance(fs::directory_iterator(OutDir), fs::directory_iterator()), 1) << "no temporary file left";
}

// A conversion that finds no minute removes its file, and leaves a file of its name as it was.
TEST_F(LiskConvertTest, CardWithoutDataLeavesNoFile) {
  LiskCard card;
  card.Minutes = {};
  Write(card);
  platform::WriteWholeFile(Lk1Path(1).string(), "earlier");
  Convert();
  EXPECT_TRUE(Result.Files.empty());
  EXPECT_EQ(platform::ReadWholeFile(Lk1Path(1).string()), "earlier");
  EXPECT_FALSE(fs::exists(fs::path(Lk1Path(1)) += ".part"));
  EXPECT_FALSE(fs::exists(fs::path(Lk1Path(1)).replace_extension(".l1m")));
  // Blank space is no minute mark: the search for the first one passes over the block.
  EXPECT_THAT(Host.Upload, testing::ElementsAre(testing::StartsWith("error\tS\t65020\tpre-start bytes. Byte1 = \t255"),
                                                "file\tS\t" + Lk1Path(1).string() + "\tno data\tdeleted"));
}

// ---- output failures ----

// Replaces the conversion's descriptor of `path` by one that is open for reading only, so that
// every later write to it fails.
void BreakWritesTo(const fs::path& path) {
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(entry.path(), ec);
    if (ec || target != fs::weakly_canonical(path)) continue;
    const int fd = std::stoi(entry.path().filename().string());
    const int readOnly = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(readOnly, 0);
    ASSERT_GE(::dup2(readOnly, fd), 0);
    ::close(readOnly);
    return;
  }
  FAIL() << "no descriptor of " << path;
}

bool DescriptorOpenOn(const fs::path& path) {
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(entry.path(), ec) == fs::weakly_canonical(path)) return true;
  }
  return false;
}

// The first failed write ends the conversion; terminator and header are still tried, each failure
// is logged, and the file is closed and reported with the minutes it holds.
TEST_F(LiskConvertTest, FailedWriteEndsTheConversionAndTheFileIsStillClosed) {
  LiskCard card;
  for (int i = 0; i < 10; ++i) card.Minutes.push_back(LiskMinute{}.Clicks(2));
  Write(card);
  Host.OnPoll = [&](int poll) {
    if (poll == 4) BreakWritesTo(fs::path(Lk1Path(1)) += ".part");
  };
  Convert();
  EXPECT_TRUE(Result.OutputFailed);
  ASSERT_EQ(Host.Errors.size(), 1u);
  EXPECT_THAT(Host.Errors[0], testing::StartsWith("Writing one minute of data to .LK1 file IO error "));
  EXPECT_THAT(Host.Errors[0], testing::HasSubstr(Lk1Path(1).string())) << "the failing file is named";
  ASSERT_EQ(Host.Upload.size(), 3u);
  EXPECT_THAT(Host.Upload[0], testing::StartsWith("error\tS\tIO error writing terminator to.LK1 file: \t"));
  EXPECT_THAT(Host.Upload[1], testing::StartsWith("error\tS\tIO error writing header to.LK1 file: \t"));
  EXPECT_THAT(Host.Upload[2], testing::StartsWith("file\tS\t" + Lk1Path(1).string() + "\t3\t"));
  EXPECT_THAT(Result.Files, testing::ElementsAre(Lk1Path(1)));
  EXPECT_FALSE(DescriptorOpenOn(fs::path(Lk1Path(1)) += ".part"));
  EXPECT_FALSE(fs::exists(fs::path(Lk1Path(1)) += ".part"));
  EXPECT_EQ(Host.Polls, 4) << "nothing more is converted";
  // The three minutes written before stand whole.
  const auto bytes = cards::ReadFileBytes(Lk1Path(1));
  const Lk1Image want = Expected(Written, 0, [](const WrittenRecord& r) { return r.Minute < 3; });
  ASSERT_EQ(bytes.size(), LK1HeaderBytes + want.Records.size());
  EXPECT_EQ(Slice(bytes, LK1HeaderBytes, want.Records.size()), want.Records);
}

// The output folder goes away while the file is written: the file cannot take its name, which
// the log says, naming the temporary file that holds the data, and it is not reported as made.
TEST_F(LiskConvertTest, FileThatCannotTakeItsNameIsNotReportedAsMade) {
  LiskCard card;
  for (int i = 0; i < 6; ++i) card.Minutes.push_back(LiskMinute{}.Clicks(2));
  Write(card);
  Host.OnPoll = [&](int poll) {
    if (poll == 2) fs::rename(OutDir, dir / "moved");
  };
  Convert();
  EXPECT_TRUE(Result.OutputFailed);
  EXPECT_TRUE(Result.Files.empty());
  EXPECT_THAT(Host.Upload, testing::Contains(testing::StartsWith("error\tS\tIO error closing .LK1 file: \t" +
                                                                 Lk1Path(1).string() + ": ")));
  EXPECT_THAT(Host.Upload, testing::Contains("error\tS\tData kept in:\t" + Lk1Path(1).string() + ".part"));
  EXPECT_THAT(Host.Upload, testing::Not(testing::Contains(testing::StartsWith("file\t"))));
}

TEST_F(LiskConvertTest, FailedCreationOfTheNextFileEndsTheConversion) {
  LiskCard card;
  for (int i = 0; i < 40; ++i) card.Minutes.push_back(LiskMinute{}.Clicks(20));
  Write(card);
  Job.SizeLimit = 2000;
  fs::create_directory(fs::path(Lk1Path(2)) += ".part");  // in the way of file02 as it is written
  Convert();
  EXPECT_TRUE(Result.OutputFailed);
  ASSERT_EQ(Host.Errors.size(), 1u);
  EXPECT_THAT(Host.Errors[0], testing::StartsWith("Creation of next .LK1 file IO error "));
  EXPECT_THAT(Host.Errors[0], testing::HasSubstr(Lk1Path(2).string())) << "the failing file is named";
  EXPECT_THAT(Result.Files, testing::ElementsAre(Lk1Path(1)));
  EXPECT_THAT(Host.Upload, testing::ElementsAre(FileLine(1, 8)));
}

TEST_F(LiskConvertTest, FailedCreationOfTheFirstFileIsLogged) {
  LiskCard card;
  card.Minutes = {LiskMinute{}.Clicks(2)};
  Write(card);
  Job.FirstLK1 = dir / "no such folder" / "x file01.LK1";
  Convert();
  EXPECT_TRUE(Result.Files.empty());
  ASSERT_EQ(Host.Upload.size(), 1u);
  EXPECT_THAT(Host.Upload[0], testing::StartsWith("Error\tFailed to create LK1 file\tI/O error\t"));
  EXPECT_EQ(Host.Polls, 0);
}

struct EndCase {
  const char* What;
  std::vector<int32_t> Minutes;  // minute records in file01, file02 ...
  int64_t Disk = 0;              // bytes a file may grow to; 0: no limit
  int64_t SizeLimit = LK1SizeLimit;
  int StopAt = 0, MapFailsAt = 0, FileFailsAt = 0, ThrowAt = 0, FolderGoesAt = 0;  // at that poll
  std::function<void(LiskCard&)> Card = nullptr;
  std::function<bool(const WrittenRecord&)> Keep = nullptr;  // records of the card that the files hold
};

// However a conversion ends (a full disk at each point of a minute, a map or a file that takes no
// more writes, a folder that goes away, a stop, an error raised in the loop, damaged minute
// counters, a card that ends on a minute mark), the header of each LK1 file counts exactly the
// minute records, clicks and switched-on minutes that the file holds before its terminator, as
// the LK mapper counts them. A file whose closing header cannot be written says it holds nothing,
// so that opening it counts again.
TEST_F(LiskConvertTest, HeaderCountsWhatTheFileHolds) {
  // Minutes 0..3 take 40 bytes (a minute record and 3 clicks), minute 5 130, the others 70; even
  // minutes lie in the switch range, odd ones not.
  constexpr int64_t kFour = LK1HeaderBytes + 4 * 40;
  const EndCase cases[] = {
      {.What = "the disk fills at a minute record's first byte", .Minutes = {4}, .Disk = kFour},
      {.What = "the disk fills within a minute's clicks", .Minutes = {4}, .Disk = kFour + 25},
      {.What = "the disk fills within the terminator", .Minutes = {4}, .Disk = kFour + 10},
      {.What = "the disk fills at the terminator's end", .Minutes = {4}, .Disk = kFour + 20},
      {.What = "the map takes no more writes", .Minutes = {5}, .MapFailsAt = 5},
      {.What = "the file takes no more writes, its header neither", .Minutes = {4}, .FileFailsAt = 5},
      {.What = "the folder goes away", .Minutes = {10}, .FolderGoesAt = 3},
      {.What = "a stop", .Minutes = {5}, .StopAt = 5},
      {.What = "a stop as the disk fills", .Minutes = {4}, .Disk = kFour, .StopAt = 5},
      {.What = "an error raised in the loop", .Minutes = {4}, .ThrowAt = 5},
      {.What = "the second file fills", .Minutes = {4, 1}, .Disk = kFour + 20, .SizeLimit = kFour - 40},
      {.What = "a jumped minute counter, the jumped mark's tilt in the switch range",
       .Minutes = {9},
       .Card = [](LiskCard& card) { card.Minutes[2].RawMark = std::array<uint8_t, 6>{254, 0, 0, 40, 60, 80}; },
       .Keep = [](const WrittenRecord& r) { return r.Minute != 2; }},
      {.What = "the card ends on a minute mark",
       .Minutes = {10},
       .Card =
           [](LiskCard& card) {
             card.Minutes.emplace_back();
             card.TrailingBlanks = 0;
             card.FileBytes = LiskCardHeaderBytes;
             for (const LiskMinute& m : card.Minutes)
               card.FileBytes += LiskMarkBytes + LiskRecordBytes * static_cast<int64_t>(m.Items.size());
           },
       .Keep = [](const WrittenRecord& r) { return r.Minute != 10; }},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.What);
    StartAfresh();
    fs::remove_all(OutDir);
    fs::remove_all(dir / "moved");
    fs::create_directories(OutDir);
    LiskCard card;
    card.Settings.SwitchLow = 50;
    card.Settings.SwitchHigh = 100;
    for (int i = 0; i < 10; ++i) {
      LiskMinute m = LiskMinute{}.Clicks(i < 4 ? 3 : i == 5 ? 12 : 6);
      m.Tilt = i % 2 == 0 ? 80 : 30;
      card.Minutes.push_back(m);
    }
    if (c.Card) c.Card(card);
    Write(card);
    Job.SizeLimit = c.SizeLimit;
    Host.StopAt = c.StopAt;
    Host.OnPoll = [&](int poll) {
      if (poll == c.MapFailsAt) BreakWritesTo(fs::path(Lk1Path(1)).replace_extension(".l1m") += ".part");
      if (poll == c.FileFailsAt) BreakWritesTo(fs::path(Lk1Path(1)) += ".part");
      if (poll == c.FolderGoesAt) fs::rename(OutDir, dir / "moved");
      if (poll == c.ThrowAt) throw std::runtime_error("raised in the loop");
    };
    {
      std::optional<testsupport::FileSizeLimit> disk;
      if (c.Disk > 0) disk.emplace(c.Disk);
      if (c.ThrowAt > 0)
        EXPECT_THROW(Convert(), std::runtime_error);
      else
        Convert();
    }
    // A file that could not take its name keeps its data under its temporary one.
    const fs::path folder = c.FolderGoesAt > 0 ? dir / "moved" : OutDir;
    for (int n = 1; c.FolderGoesAt > 0 && n <= static_cast<int>(c.Minutes.size()); ++n)
      fs::rename(folder / (Lk1Path(n).filename().string() + ".part"), folder / Lk1Path(n).filename());
    const auto pathOf = [&](int n) { return folder / Lk1Path(n).filename(); };

    const Lk1Image want = Expected(Written, 0, c.Keep);
    std::vector<uint8_t> records;
    int32_t first = kFirst;
    for (size_t n = 1; n <= c.Minutes.size(); ++n) {
      SCOPED_TRACE(n);
      const fs::path path = pathOf(static_cast<int>(n));
      const auto bytes = cards::ReadFileBytes(path);
      ASSERT_GT(bytes.size(), LK1HeaderBytes);
      const Lk1Content held = ContentOf(bytes, Job.Settings);
      EXPECT_EQ(held.Minutes, c.Minutes[n - 1]);
      const Lk1Content said = c.FileFailsAt > 0 ? Lk1Content{} : held;
      EXPECT_EQ(BigEndianAt(bytes, 256, 4), first);
      EXPECT_EQ(BigEndianAt(bytes, 260, 4), first + said.Minutes - 1) << "last minute";
      EXPECT_EQ(BigEndianAt(bytes, 276, 4), first + said.Minutes - 1) << "last minute of the stored selection";
      EXPECT_EQ(BigEndianAt(bytes, 128, 4), said.Clicks) << "clicks";
      EXPECT_EQ(BigEndianAt(bytes, 340, 3), said.SwitchMinutes) << "minutes in the switch range";
      ASSERT_TRUE(files::OpenFileInSlot(path.string(), 1, true));
      files::MapLKFile(1, false);
      EXPECT_EQ(files::Fs[1].MinStartsWritten, held.Minutes) << "minutes the LK mapper finds";
      files::CloseFileSlot(1);
      records.insert(records.end(), held.Records.begin(), held.Records.end());
      first += held.Minutes;
    }
    EXPECT_FALSE(fs::exists(pathOf(static_cast<int>(c.Minutes.size()) + 1)));
    ASSERT_LE(records.size(), want.Records.size());
    EXPECT_EQ(records, Slice(want.Records, 0, records.size())) << "the records of the card, in order";
  }
}

}  // namespace
}  // namespace sdcard
