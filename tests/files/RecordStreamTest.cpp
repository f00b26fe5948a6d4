// The record stream on files written by the fixture builders: every record kind read back as the
// builder wrote it, seeks, filters in the reader, mending of damaged records, write-back.

#include "files/RecordStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "files/FilterTests.h"
#include "files/LookupTables.h"
#include "files/NumberCodes.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"
#include "files/VnClickDecode.h"
#include "files/FileOpen.h"
#include "files/SlotFixture.h"
#include "support/ClickTrains.h"
#include "support/VnFileBuilder.h"

namespace files::record_stream_test {
namespace {

namespace ts = testsupport;
constexpr int32_t S = ts::kDefaultStart;

std::vector<ts::WavePoint> Wave(int n, int from = 0) {
  std::vector<ts::WavePoint> w;
  for (int i = from; i < from + n; ++i) w.push_back({static_cast<uint8_t>(30 + i), static_cast<uint8_t>(100 + i)});
  return w;
}

// Bytes counted by the kernel for this process's read and write calls.
struct IoCounts {
  int64_t rchar = 0, wchar = 0;
};
[[maybe_unused]] IoCounts ProcessIo() {
  std::ifstream io("/proc/self/io");
  IoCounts c;
  std::string key;
  int64_t v;
  while (io >> key >> v) {
    if (key == "rchar:") c.rchar = v;
    if (key == "wchar:") c.wchar = v;
  }
  return c;
}

struct Record {
  int32_t kind, mn, tick;
  bool operator==(const Record&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Record& r) {
  return o << "{" << r.kind << ", " << r.mn << ", " << r.tick << "}";
}

class RecordStreamTest : public SlotTest {
 protected:
  static void SetUpTestSuite() { BuildLookupTables(); }

  // Writes the file and its map; its minute flags are marked as set, so that opening changes
  // nothing in it.
  ts::BuiltFile Write(const std::string& name, ts::VnFile file) {
    file.Header.FollowingMinValsSet = true;
    built = ts::WriteVnFile(dir / name, file);
    return built;
  }

  void Open(int FN, const ts::BuiltFile& b, bool readOnly = false) {
    OpenFileInSlot(b.DataPath.string(), FN, readOnly);
    ASSERT_TRUE(Fs[FN].Open);
  }

  Record Next(int FN) {
    ReadNextRecord(FN);
    const TFileRec& f = Fs[FN];
    return {f.NRtypeN, f.NrTime.Mn, f.NrTime.FiveMuSec};
  }

  // Every record of interest from (Mn, 0) to the end.
  std::vector<Record> ReadAll(int FN, int32_t mn = S) {
    std::vector<Record> out;
    GoToTimeInFile(FN, mn, 0);
    const TFileRec& f = Fs[FN];
    while (true) {
      out.push_back({f.NRtypeN, f.NrTime.Mn, f.NrTime.FiveMuSec});
      if (!f.InPlay) break;
      ReadNextRecord(FN);
    }
    return out;
  }

  std::vector<uint8_t> OnDisk() const { return ts::ReadBytes(built.DataPath); }

  platform::Memo* dataMemo = window.dataMemo;
  platform::Memo* errorsMemo = window.errorsMemo;
  ts::BuiltFile built;
};

TEST_F(RecordStreamTest, EveryRecordKindOfATrainFile) {
  ts::VnTrainRecord marked{.MedKHZ = 128, .AvSPLCode = 70, .AvPkAt = 6, .AvPRF = 0x234,
                           .PrecedingGap = true, .WUTSrisk = 3, .AvBWx8 = 4, .RateGoodScore = 9,
                           .AvNcyc = 100, .Fmin = 120, .Fmax = 140, .EncSpN = 142, .Qn = 2,
                           .SpClass = 1, .Marked = true, .IsEcho = true, .SpGood = true,
                           .RateGood = true, .TrnIDn = 7};
  marked.ClusterCode = 12;
  marked.NinIncGaps = 0x345;
  const ts::VnFile file{
      .Type = ts::VnType::VN3,
      .Minutes = {
          {.Items = ts::Items(
               ts::VnTrainClick{.Smoothed = ts::VnSmoothedIci{.IciCode = 0x89C4, .SlopeCode = 130},
                                .Train = marked,
                                .Click = {.Tick = 100'000, .Wave = Wave(21)}},
               ts::AcousticReleaseRecord(260'000),  // wave records before it are the click's
               ts::VnTrainClick{.Smoothed = ts::VnSmoothedIci{.IciCode = 900},
                                .Train = {.TrnIDn = 2},
                                .Click = {.Tick = 200'000, .Wave = Wave(10), .WaveLeads = true},
                                .SonarKHZ = 50},
               ts::RunErrorRecord(3, 7, "LOWBAT"),
               ts::IdentifiedRecord(195), ts::IdentifiedRecord(184), ts::IdentifiedRecord(230),
               ts::BlankRecord(), ts::VoidRecord(),
               ts::VnTrainClick{.Smoothed = ts::VnSmoothedIci{.IciCode = 900},
                                .Train = {.TrnIDn = 3},
                                .Click = {.Tick = 300'000, .Wave = Wave(28)}})},
          {.Record = {.Flags = ts::VnMinuteFlag::PriorMinON | ts::VnMinuteFlag::SonarRisk},
           .Items = ts::Items(ts::VnTrainClick{.Smoothed = ts::VnSmoothedIci{.IciCode = 900},
                                               .Train = {.TrnIDn = 1},
                                               .Click = {.Tick = 50, .Wave = Wave(28), .WaveLeads = true}})},
      }};
  Open(1, Write("t.VN3", file));
  AdminMode = ReportFileErrors = true;

  GoToTimeInFile(1, S, 0);
  const TFileRec& f = Fs[1];
  EXPECT_EQ(f.NRtypeN, 254);
  EXPECT_EQ(f.NrTime, (tRecTime{S, 0}));
  EXPECT_TRUE(f.InPlay);

  EXPECT_EQ(Next(1), (Record{1, S, 100'000}));
  const tClk& c = f.NrClk;
  EXPECT_EQ(c.SmoothedICI5musecs, 20000);
  EXPECT_EQ(c.ICIslope, 3);
  EXPECT_EQ(c.Clstr.cNall, 32);
  EXPECT_EQ(c.tNinIncGaps, 0x345);
  EXPECT_EQ(c.tMedKHZ, 128);
  EXPECT_EQ(c.tavSPL, Expand8bit(70));
  EXPECT_EQ(c.tavPkAt, 6);
  EXPECT_EQ(c.tAvPRF, 0x234);
  EXPECT_TRUE(c.PrecedingGap);
  EXPECT_EQ(c.tWUTSrisk, 3);
  EXPECT_EQ(c.tAvBWx8, 4);
  EXPECT_EQ(c.tRateGoodScore, 9);
  EXPECT_EQ(c.tavNcyc, 100);
  EXPECT_EQ(c.Clstr.cFmin, 120);
  EXPECT_EQ(c.Clstr.cFmax, 140);
  EXPECT_EQ(c.EncSpN, 142);
  EXPECT_EQ(c.Qn, 2);
  EXPECT_EQ(c.SpClass, spDOL);
  EXPECT_TRUE(c.Marked && c.IsEcho && c.SpGood && c.RateGood);
  EXPECT_EQ(c.TrnIDn, 7);
  EXPECT_EQ(c.Ncyc, 12);
  EXPECT_TRUE(c.HasWave);
  EXPECT_EQ(c.nWavRecs, 3);
  EXPECT_EQ(c.WavPtr, 0);
  for (int k = 0; k < 21; ++k) EXPECT_EQ(c.WavValsArr[21 - k], (tWavePoint{100 + k, 30 + k})) << k;
  EXPECT_EQ(c.ClickCyclesStartAt, 9);

  // Leading wave records: two records, 10 cycles, taken by the click after them.
  EXPECT_EQ(Next(1), (Record{3, S, 200'000}));  // byte 0 is the top of the tick
  EXPECT_EQ(c.TrnIDn, 2);
  EXPECT_FALSE(c.Marked);  // no flag of the train before
  EXPECT_TRUE(c.HasWave);
  EXPECT_FALSE(c.NextHasWave);
  EXPECT_EQ(c.nWavRecs, 2);
  EXPECT_EQ(c.WavPtr, 7);
  EXPECT_EQ(c.WavValsArr[14], (tWavePoint{107, 37}));
  EXPECT_EQ(c.WavValsArr[12], (tWavePoint{109, 39}));
  EXPECT_EQ(c.WavValsArr[11], tWavePoint{});

  // The sonar record, run error, note, 184, 230, blank and void records are
  // consumed; the next click is the one at 300,000 with three of its four wave records.
  EXPECT_EQ(Next(1), (Record{4, S, 300'000}));
  EXPECT_EQ(f.MinuteRec.SeaSonar1FoundKHZ, 50);
  EXPECT_EQ(f.MinuteRec.SeaSonar1FoundTime, (tRecTime{S, 200'000}));
  EXPECT_EQ(c.nWavRecs, 4);
  EXPECT_EQ(c.WavPtr, 0);
  EXPECT_EQ(c.WavValsArr[1], (tWavePoint{120, 50}));
  EXPECT_EQ(ReadErrorReports[1].OORrectype, 3);  // 195, 230 and the void record

  // Four leading wave records: the wave is dropped and noted.
  EXPECT_EQ(Next(1), (Record{254, S + 1, 0}));
  EXPECT_TRUE(f.MinuteRec.MnSonarRiskBool);
  EXPECT_EQ(f.LastMinuteRec.SeaSonar1FoundKHZ, 50);
  EXPECT_EQ(f.MinuteRec.OKclicksReadInLastMin, 4);  // the minute record and three clicks
  EXPECT_EQ(Next(1), (Record{0, S + 1, 50}));
  EXPECT_FALSE(c.HasWave);
  EXPECT_EQ(Next(1), (Record{255, S + 1, 50}));
  EXPECT_FALSE(f.InPlay);

  const std::vector<std::string> results = {
      "Acoustic Release trigger fMin/5musec\t" + std::to_string(S) + "\t260000",
      "Run error \tCode 3.7\tLOWBAT",
      "recID 195 " + MinuteToDateTimeText(S),
      "OOR Ntype error 253",
  };
  for (const std::string& line : results) EXPECT_NE(dataMemo->Lines().IndexOf(line), -1) << line;
  ASSERT_EQ(errorsMemo->Lines().Count(), 1);
  EXPECT_EQ(errorsMemo->Lines()[0], "t.VN3\t" + RecTimeToCompactText({S + 1, 0}) + "\t>3 wav recs");
}

TEST_F(RecordStreamTest, ClickFileRecordsAndTheTrainRecordThatDoesNotBelong) {
  const ts::VnFile file{
      .Minutes = {{.Items = ts::Items(
                       ts::VnClick{.Tick = 1000, .Wave = Wave(7)},
                       ts::VnRecord{ts::VnTrainRecordBytes({.TrnIDn = 9})},
                       ts::VnClick{.Tick = 2000, .IPIpreMax = 80, .EndIPI = 0},
                       ts::VnClick{.Tick = 3000, .Ncyc = 20, .IPIatMax = 32})},
                  {.Items = ts::Items(ts::VnClick{.Tick = 10})}}};
  Open(2, Write("c.VN1", file));
  const auto before = OnDisk();

  EXPECT_EQ(ReadAll(2), (std::vector<Record>{{254, S, 0}, {0, S, 1000}, {0, S, 2000}, {0, S, 3000},
                                             {254, S + 1, 0}, {0, S + 1, 10}, {255, S + 1, 10}}));
  EXPECT_EQ(OnDisk(), before);

  GoToTimeInFile(2, S, 1500);
  const tClk& c = Fs[2].NrClk;
  EXPECT_EQ(Fs[2].NrTime.FiveMuSec, 2000);
  EXPECT_EQ(c.TrnIDn, 0);  // the train record was skipped, not decoded
  EXPECT_FALSE(c.HasWave);
  EXPECT_EQ(Fs[2].MinuteRec.SeaSonar1FoundKHZ, 50);
  EXPECT_EQ(Fs[2].MinuteRec.SeaSonar1FoundTime, (tRecTime{S, 2000}));
  ReadNextRecord(2);
  EXPECT_EQ(c.Ncyc, 20);
  EXPECT_EQ(c.ClkKHZpk, 125);
}

TEST_F(RecordStreamTest, SeeksToTimes) {
  std::vector<ts::VnMinute> minutes(5);
  for (int m = 0; m < 5; ++m)
    minutes[m].Items = ts::Items(ts::VnClick{.Tick = 1000}, ts::VnClick{.Tick = 6'000'000, .IPIatMax = 80},
                                 ts::VnClick{.Tick = 9'000'000});
  Open(1, Write("s.VN1", {.Minutes = minutes}));
  const TFileRec& f = Fs[1];

  GoToTimeInFile(1, S - 100, 0);  // before the file: its first minute record
  EXPECT_EQ((Record{f.NRtypeN, f.NrTime.Mn, f.NrTime.FiveMuSec}), (Record{254, S, 0}));

  GoToTimeInFile(1, S + 2, 5'000'000);
  EXPECT_EQ((Record{f.NRtypeN, f.NrTime.Mn, f.NrTime.FiveMuSec}), (Record{91, S + 2, 6'000'000}));
  EXPECT_EQ(f.MinuteRec.OKclicksReadInThisMin, 3);  // minute record, clicks at 1000 and 6,000,000

  // With a filter, the seek ends on the first click that passes, or on the next minute record.
  Filters.MinKHz = 100;
  GoToTimeInFile(1, S + 2, 5'000'000);
  EXPECT_EQ(f.NrTime, (tRecTime{S + 2, 9'000'000}));
  Filters.MinKHz = 200;
  GoToTimeInFile(1, S + 2, 5'000'000);
  EXPECT_EQ((Record{f.NRtypeN, f.NrTime.Mn, f.NrTime.FiveMuSec}), (Record{254, S + 3, 0}));

  // After the last minute: not playing, the buffer as it was.
  const auto buf = f.FBuf;
  const int32_t posn = f.BufPosn;
  GoToTimeInFile(1, S + 5, 0);
  EXPECT_FALSE(f.InPlay);
  EXPECT_EQ(f.FBuf, buf);
  EXPECT_EQ(f.BufPosn, posn);
  ReadNextRecord(1);
  EXPECT_EQ(f.BufPosn, posn);

  // Every open slot; a slot that is not open is left alone.
  Filters.MinKHz = 0;
  GoToTimeInAllFiles(S + 1, 0);
  EXPECT_EQ(f.NrTime, (tRecTime{S + 1, 0}));
  EXPECT_TRUE(f.InPlay);
  EXPECT_EQ(Fs[2].NrTime, (tRecTime{100'000'000, 0}));
}

TEST_F(RecordStreamTest, VoidedClicksAreMendedOnDiskOnlyInWritableFiles) {
  const ts::VnFile file{.Minutes = {{.Items = ts::Items(ts::VnClick{.Tick = 0, .IPIatMax = 31},  // 129 kHz
                                                        ts::VnClick{.Tick = 0, .IPIatMax = 250, .IPIplus1 = 250},  // 16 kHz
                                                        ts::VnClick{.Tick = 0, .IPIatMax = 256},  // 1 kHz
                                                        ts::VnClick{.Tick = 500})}}};
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    const auto b = Write(readOnly ? "r.VN1" : "w.VN1", file);
    Open(1, b, readOnly);
    Filters.MinKHz = 100;  // voided clicks are not filtered
    const auto records = ReadAll(1);
    EXPECT_EQ(records, (std::vector<Record>{{254, S, 0}, {253, S, 0}, {253, S, 0}, {0, S, 500}, {255, S, 500}}));
    const auto disk = OnDisk();
    const auto& items = b.ItemOffsets[0];
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(disk[items[i]], readOnly ? 0 : 253) << i;
    EXPECT_EQ(disk[items[3]], 0);
    EXPECT_TRUE(env.dialogs.Records().empty());
    // Read again: the mended records are void records now and give nothing.
    if (!readOnly) {
      EXPECT_EQ(ReadAll(1), (std::vector<Record>{{254, S, 0}, {0, S, 500}, {255, S, 500}}));
    }
    CloseFileSlot(1);
  }
}

TEST_F(RecordStreamTest, AMendStillInTheBufferReachesTheFileWhenTheSlotCloses) {
  const auto b = Write("close.VN1", {.Minutes = {{.Items = ts::Items(ts::VnClick{.Tick = 0}, ts::VnClick{.Tick = 9})}}});
  Open(1, b);
  GoToTimeInFile(1, S, 5);
  ASSERT_TRUE(Fs[1].WriteBackChangesRequired);
  EXPECT_EQ(OnDisk()[b.ItemOffsets[0][0]], 0);
  CloseFileSlot(1);
  EXPECT_EQ(OnDisk()[b.ItemOffsets[0][0]], 253);
}

// A 255 record is the end only with byte 1 also 255 and in the buffer that holds the file's last
// bytes; any other is voided in the file at once and reading goes on.
TEST_F(RecordStreamTest, StrayEndRecordsAreVoidedAtOnceAndReadingGoesOn) {
  std::vector<ts::VnItem> first(30'000, ts::VnClick{.Tick = 100});  // more than one buffer
  first.insert(first.begin() + 1, ts::StrayEndRecord());
  first.insert(first.begin() + 3, ts::StrayEndRecord(true));
  const ts::VnFile file{.Minutes = {{.Items = first},
                                    {.Items = ts::Items(ts::VnClick{.Tick = 100}, ts::StrayEndRecord(true),
                                                        ts::VnClick{.Tick = 300})}}};
  const auto b = Write("e.VN1", file);
  Open(1, b);
  GoToTimeInFile(1, S, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Next(1), (Record{0, S, 100}));
  // Both strays of the first buffer are 253 in the file already.
  const auto disk = OnDisk();
  EXPECT_EQ(disk[b.ItemOffsets[0][1]], 253);
  EXPECT_EQ(disk[b.ItemOffsets[0][3]], 253);
  EXPECT_EQ(disk[b.ItemOffsets[0][3] + 1], 255);
  int32_t clicks = 3;
  while (Next(1).kind != 254) ++clicks;
  EXPECT_EQ(clicks, 30'000);
  // In the file's last buffer a whole 255 record ends the data, and stays as it is.
  EXPECT_EQ(Next(1), (Record{0, S + 1, 100}));
  EXPECT_EQ(Next(1), (Record{255, S + 1, 100}));
  EXPECT_FALSE(Fs[1].InPlay);
  EXPECT_EQ(OnDisk()[b.ItemOffsets[1][1]], 255);
}

TEST_F(RecordStreamTest, AClickWithoutCyclesIsNotAClick) {
  const ts::VnFile file{.Minutes = {{.Items = ts::Items(
                                         ts::VnClick{.Tick = 100, .Ncyc = 30, .IPIatMax = 40},
                                         ts::VnClick{.Tick = 200, .Ncyc = 0, .Wave = Wave(7)},
                                         ts::VnClick{.Tick = 300, .Ncyc = 0, .AmpMinus1 = 0, .Amp = 0, .AmpPlus1 = 0},
                                         ts::VnClick{.Tick = 400, .Ncyc = 9})}}};
  Open(1, Write("z.VN1", file));
  ReportFileErrors = true;
  Filters.IgnoreFilters = true;
  EXPECT_EQ(ReadAll(1), (std::vector<Record>{{254, S, 0}, {0, S, 100}, {0, S, 400}, {255, S, 400}}));
  EXPECT_EQ(ReadErrorReports[1].nNcycZero, 1);
  EXPECT_EQ(ReadErrorReports[1].nAmpErr, 1);
  // The wave records of the dropped click did not pass to the next one.
  GoToTimeInFile(1, S, 350);
  EXPECT_EQ(Fs[1].NrClk.Ncyc, 9);
  EXPECT_FALSE(Fs[1].NrClk.HasWave);
}

TEST_F(RecordStreamTest, MinuteFiltersRangeEndAndIgnoringFilters) {
  std::vector<ts::VnMinute> minutes(4);
  for (auto& m : minutes) m.Items = ts::Items(ts::VnClick{.Tick = 100}, ts::VnClick{.Tick = 200});
  minutes[1].Record.Flags |= ts::VnMinuteFlag::Marked;
  Open(1, Write("m.VN3", {.Type = ts::VnType::VN3, .Minutes = minutes}));
  Filters.IgnoreFilters = true;  // the clicks carry no train records
  Filters.ExcludeMarkedMinutes = true;
  EXPECT_EQ(ReadAll(1).size(), 4u * 3 + 1);
  EXPECT_EQ(Fs[1].LastMinuteRec.OKclicksReadInThisMin, 0);
  EXPECT_FALSE(Fs[1].LastMinuteRec.WholeMinuteExcluded);

  Filters.IgnoreFilters = false;
  SkipClickFilters = true;
  Filters.EncSpInUse = true;  // let the click through the train tests...
  Filters.EncSpBoxes[0] = true;
  Filters.SpQHiBox = false;
  Filters.MinNin = Filters.tAvSPLMin = 0;
  // ...which still want a train number: none here, so only minute records and the end come.
  EXPECT_EQ(ReadAll(1), (std::vector<Record>{{254, S, 0}, {254, S + 1, 0}, {254, S + 2, 0}, {254, S + 3, 0}, {255, S + 3, 200}}));

  // A VN1 file: the marked minute gives its minute record only.
  Open(2, Write("m.VN1", {.Minutes = minutes}));
  Filters.ExcludeSonarMins = false;
  Filters.ExcludeWUTSmins = true;  // no flags of the classifier in a VN1 file: nothing excluded
  EXPECT_EQ(ReadAll(2).size(), 4u * 3 + 1);
  Filters.ExcludeWUTSmins = false;
  MinuteRecordsOnly = true;
  EXPECT_EQ(ReadAll(2).size(), 4u + 1);
  MinuteRecordsOnly = false;

  RangeEndMin = S + 1;
  const auto records = ReadAll(2);
  EXPECT_EQ(records.back(), (Record{254, S + 2, 0}));  // returned, with the slot no longer playing
  EXPECT_FALSE(Fs[2].InPlay);
}

TEST_F(RecordStreamTest, ListingAllMinutesKeepsTheMinutesTheFiltersDrop) {
  std::vector<ts::VnMinute> minutes(3);
  for (auto& m : minutes) m.Items = ts::Items(ts::VnClick{.Tick = 100});
  minutes[1].Record.DeadbandByte = ts::VnDeadband(5);
  Open(1, Write("l.VN1", {.Minutes = minutes}));
  Filters.ExcludeDeadbandRange = true;
  Filters.ExcludeDeadbandFrom = 4;
  const auto secondMinute = [&] {
    GoToTimeInFile(1, S + 1, 0);
    const bool on = Fs[1].MinuteRec.PriorMinON;
    return std::pair{on, Next(1)};
  };
  // The filtered minute loses its clicks and its ON state...
  EXPECT_EQ(secondMinute(), std::pair(false, Record{254, S + 2, 0}));
  // ...unless every minute is being listed.
  ListingAllMinutes = true;
  EXPECT_EQ(secondMinute(), std::pair(true, Record{0, S + 1, 100}));
}

TEST_F(RecordStreamTest, ASeekPastTheMappedMinutesStopsWithoutReadingTheHeader) {
  std::vector<ts::VnMinute> minutes(3);
  for (auto& m : minutes) m.Items = ts::Items(ts::VnClick{.Tick = 100});
  Open(1, Write("p.VN1", {.Minutes = minutes}));
  TFileRec& f = Fs[1];
  GoToTimeInFile(1, S + 1, 0);
  ASSERT_TRUE(f.Mapped);
  f.LastLoggedMin = S + 10;  // as a header that claims minutes the map does not hold
  GoToTimeInFile(1, S + 3, 0);
  EXPECT_FALSE(f.InPlay);
  GoToTimeInFile(1, S + 7, 0);
  EXPECT_FALSE(f.InPlay);

  // An entry pointing into the header is refused the same way.
  f.MinStarts[1] = 3;
  GoToTimeInFile(1, S + 1, 0);
  EXPECT_FALSE(f.InPlay);
  GoToTimeInFile(1, S + 2, 0);
  EXPECT_TRUE(f.InPlay);
  EXPECT_EQ(f.NrTime, (tRecTime{S + 2, 0}));
}

TEST_F(RecordStreamTest, FilesThatEndBadly) {
  std::vector<ts::VnMinute> minutes(2);
  for (auto& m : minutes) m.Items = ts::Items(ts::VnClick{.Tick = 100}, ts::VnClick{.Tick = 200});
  // No end block: the last record comes back as the end, with no cycles.
  Open(1, Write("n.VN1", {.Minutes = minutes, .EndBlock = false}));
  auto records = ReadAll(1);
  EXPECT_EQ(records.back(), (Record{255, S + 1, 200}));
  EXPECT_EQ(Fs[1].NrClk.Ncyc, 0);
  EXPECT_FALSE(Fs[1].InPlay);

  // Cut inside the last click: the whole records are read, the piece is not.
  Write("cut.VN1", {.Minutes = minutes, .EndBlock = false});
  std::filesystem::resize_file(built.DataPath, built.Bytes.size() - 7);
  Open(2, built);
  records = ReadAll(2);
  EXPECT_EQ(records.back().tick, 100);
  EXPECT_FALSE(Fs[2].InPlay);
}

// A read can end among clicks the filters dropped, at the end of a file without its end record or
// inside a cut record: the slot then holds every value of the last click read, as for a click
// that is returned, the NBHF index of a click near the NBHF target included.
TEST_F(RecordStreamTest, AReadEndingAmongDroppedClicksLeavesTheLastClickWhole) {
  std::vector<ts::VnItem> items;
  for (int k = 0; k < 4; ++k)  // 129 kHz down to 118 kHz: near the NBHF target
    items.push_back(ts::VnClick{.Tick = 1000 * (k + 1), .IPIpreMax = 30 + k, .IPIatMax = 31 + k,
                                .IPIplus1 = 50 + k, .AmpMinus1 = 60, .AmpPlus1 = 60, .IPIbefore = 100 + k,
                                .Duration = 300 + k});
  for (const int cut : {0, 9}) {
    SCOPED_TRACE(cut);
    Write("drop.VN1", {.Minutes = {{.Items = items}}, .EndBlock = false});
    std::filesystem::resize_file(built.DataPath, built.Bytes.size() - static_cast<size_t>(cut));
    Open(1, built);
    Filters.MinAmplitude = 1000;  // drops every click
    const int last = cut ? 2 : 3;
    EXPECT_EQ(ReadAll(1), (std::vector<Record>{{254, S, 0}, {255, S, 1000 * (last + 1)}}));
    // Decoding the last click again over the slot's click changes nothing but the cycles, which
    // the end reports as 0.
    tClk again = Fs[1].NrClk;
    tMinuteFeatureRec minute = Fs[1].MinuteRec;
    const auto at = static_cast<size_t>(built.ItemOffsets[0][static_cast<size_t>(last)]);
    DecodeVNClickFields(&built.Bytes[at], ClickDecodeSettingsOf(Fs[1]), Fs[1].NrTime, again, minute);
    EXPECT_GT(again.NBHFindex, 8);
    again.Ncyc = 0;
    EXPECT_EQ(again, Fs[1].NrClk);
    CloseFileSlot(1);
  }
}

// Minutes of n clicks each; click k of a minute has its own tick, cycles k % 50 + 5 and wave
// records before it (k % 3 == 0), after it (k % 3 == 1) or none, 1 to 3 of them.
std::vector<ts::VnMinute> WavyMinutes(int minutes, int n) {
  std::vector<ts::VnMinute> out(static_cast<size_t>(minutes));
  for (auto& m : out)
    for (int k = 0; k < n; ++k) {
      ts::VnClick c{.Tick = 1000 + 100 * k, .Ncyc = static_cast<uint8_t>(k % 50 + 5)};
      if (k % 3 != 2) c.Wave = Wave(7 * (k % 4 % 3 + 1) - k % 2, k % 7);
      c.WaveLeads = k % 3 == 0;
      m.Items.push_back(c);
    }
  return out;
}

TEST_F(RecordStreamTest, ReadingAcrossBuffersGivesEveryClickWithItsWave) {
  const int minutes = 120, n = 400;
  const auto b = Write("big.VN1", {.Minutes = WavyMinutes(minutes, n)});
  ASSERT_GT(b.Bytes.size(), 3u * FBufBytes);
  Open(1, b);
  Filters.IgnoreFilters = true;
  GoToTimeInFile(1, S, 0);
  const TFileRec& f = Fs[1];
  for (int m = 0; m < minutes; ++m) {
    ASSERT_EQ(f.NRtypeN, 254);
    ASSERT_EQ(f.NrTime.Mn, S + m);
    for (int k = 0; k < n; ++k) {
      ReadNextRecord(1);
      ASSERT_EQ(f.NrTime.FiveMuSec, 1000 + 100 * k) << m << " " << k;
      ASSERT_EQ(f.NrClk.Ncyc, k % 50 + 5);
      const int waveCycles = k % 3 == 2 ? 0 : 7 * (k % 4 % 3 + 1) - k % 2;
      ASSERT_EQ(f.NrClk.HasWave, waveCycles > 0);
      if (waveCycles == 0) continue;
      ASSERT_EQ(f.NrClk.nWavRecs, (waveCycles + 6) / 7);
      ASSERT_EQ(f.NrClk.WavValsArr[21], (tWavePoint{100 + k % 7, 30 + k % 7}));
      ASSERT_EQ(f.NrClk.WavValsArr[22 - waveCycles], (tWavePoint{100 + k % 7 + waveCycles - 1, 30 + k % 7 + waveCycles - 1}));
    }
    ReadNextRecord(1);
  }
  EXPECT_EQ(f.NRtypeN, 255);
  EXPECT_FALSE(f.InPlay);
}

TEST_F(RecordStreamTest, ASeekLeavesTheReaderAtTheMinuteAndRereadsNothingItHolds) {
  const int minutes = 60;
  const auto b = Write("seek.VN1", {.Minutes = WavyMinutes(minutes, 300)});
  Open(1, b);
  const TFileRec& f = Fs[1];
  // FBuf from its lead on holds the file's bytes from the minute on, and the reader stands past
  // the minute record. Started at the minute, it is the block a fresh read there gives.
  const auto expectBufferAt = [&](int m) {
    const auto pos = static_cast<size_t>(b.MinuteOffsets[static_cast<size_t>(m)]);
    const auto lead = static_cast<size_t>(f.BufSource.Lead);
    ASSERT_EQ(f.BufPosn, static_cast<int32_t>(lead) + 16) << m;
    ASSERT_GT(static_cast<size_t>(f.NumBytesRead), lead) << m;
    const size_t n = std::min<size_t>(static_cast<size_t>(f.NumBytesRead) - lead, b.Bytes.size() - pos);
    ASSERT_TRUE(std::equal(b.Bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                           b.Bytes.begin() + static_cast<std::ptrdiff_t>(pos + n), f.FBuf.begin() + static_cast<std::ptrdiff_t>(lead)))
        << m;
  };
  const auto expectBlockAt = [&](int m) {
    StartBufferAtSeekTarget(1);
    const auto pos = static_cast<size_t>(b.MinuteOffsets[static_cast<size_t>(m)]);
    const size_t n = std::min<size_t>(FBufBytes, b.Bytes.size() - pos);
    ASSERT_EQ(f.BufSource.Lead, 0);
    ASSERT_EQ(f.BufPosn, 16);
    ASSERT_EQ(f.NumBytesRead, static_cast<int32_t>(n)) << m;
    ASSERT_TRUE(std::equal(b.Bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                           b.Bytes.begin() + static_cast<std::ptrdiff_t>(pos + n), f.FBuf.begin()))
        << m;
  };
  GoToTimeInFile(1, S + 1, 0);  // maps the file
  GoToTimeInFile(1, S, 0);
  expectBufferAt(0);
  // Minute by minute onwards: each seek reads about one minute's bytes at most, not a whole block.
  for (int m = 1; m < minutes; ++m) {
    const IoCounts before = ProcessIo();
    GoToTimeInFile(1, S + m, 0);
    const int64_t read = ProcessIo().rchar - before.rchar;
    EXPECT_LT(read, FBufBytes / 8) << m;
    expectBufferAt(m);
    ASSERT_EQ(f.NrTime, (tRecTime{S + m, 0}));
    if (m % 20 == 7) expectBlockAt(m);
  }
  // Backwards, and far ahead after that: the same bytes.
  for (int m : {3, 50, 49, 0, 59}) {
    GoToTimeInFile(1, S + m, 0);
    expectBufferAt(m);
    expectBlockAt(m);
    GoToTimeInFile(1, S + m, 20'000);
    EXPECT_EQ(f.NrTime, (tRecTime{S + m, 20'000}));
  }
}

// A seek inside the buffer keeps it. Whatever path of seeks and reads, the reader gives what it
// gives after a fresh read at each seek, mends the same records in the file, and a write-back
// touches no byte before the minute sought.
TEST_F(RecordStreamTest, SeeksInsideTheBufferReadAndWriteAsFreshReads) {
  std::vector<ts::VnMinute> minutes = WavyMinutes(66, 300);  // about one and a half blocks
  // Damaged clicks, mended in the file when read: in the first block, across its end, past it.
  for (int m : {30, 31, 43, 44, 50})
    minutes[static_cast<size_t>(m)].Items.insert(minutes[static_cast<size_t>(m)].Items.begin() + 5, ts::VnClick{.Tick = 0});
  Filters.IgnoreFilters = true;
  struct Step {
    int minute, reads;  // reads after the seek; -1 to the end
  };
  std::vector<Step> onwards, wholeMinutes;
  for (int m = 0; m < 60; ++m) onwards.push_back({m, 8});
  onwards.push_back({60, -1});
  for (int m = 0; m < 60; m += 3) wholeMinutes.push_back({m, 700});  // into the next minute
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"onwards minute by minute", onwards},
      {"a minute and more at a time", wholeMinutes},
      {"back and forth", {{0, 3}, {40, 5}, {10, 5}, {35, 3}, {2, 5}, {30, -1}}},
      {"to the block's last minute, then on", {{1, 0}, {0, 5}, {43, -1}}},
      {"a time inside the minute", {{1, 0}, {0, 5}, {31, 0}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto kept = Write("kept" + std::to_string(n) + ".VN1", {.Minutes = minutes});
    const auto fresh = Write("fresh" + std::to_string(n++) + ".VN1", {.Minutes = minutes});
    Open(1, kept);
    Open(2, fresh);
    const auto state = [](int FN) {
      const TFileRec& f = Fs[FN];
      return std::vector<int64_t>{f.NRtypeN, f.NrTime.Mn, f.NrTime.FiveMuSec, f.NrClk.Ncyc, f.NrClk.nWavRecs, f.InPlay};
    };
    int keptSeeks = 0;
    for (const Step& s : c.steps) {
      const int32_t tick = s.reads == 0 ? 1000 + 100 * 150 : 0;
      GoToTimeInFile(1, S + s.minute, tick);
      keptSeeks += Fs[1].BufSource.Lead > 0;
      Fs[2].BufSource.FileOffset = -1;  // as after another reader's use of FBuf: read afresh
      GoToTimeInFile(2, S + s.minute, tick);
      ASSERT_EQ(Fs[2].BufSource.Lead, 0);
      ASSERT_EQ(state(1), state(2)) << s.minute;
      for (int r = 0; (s.reads < 0 || r < s.reads) && Fs[2].InPlay; ++r) {
        ReadNextRecord(1);
        ReadNextRecord(2);
        ASSERT_EQ(state(1), state(2)) << s.minute << " " << r;
      }
    }
    EXPECT_GT(keptSeeks, 0);
    CloseFileSlot(1);
    CloseFileSlot(2);
    const auto disk = ts::ReadBytes(kept.DataPath);
    EXPECT_EQ(disk, ts::ReadBytes(fresh.DataPath));
    // Only mends were written: damaged clicks made void.
    ASSERT_EQ(disk.size(), kept.Bytes.size());
    int mended = 0;
    for (size_t i = 0; i < disk.size(); ++i) {
      if (disk[i] == kept.Bytes[i]) continue;
      EXPECT_EQ(disk[i], 253) << i;
      ++mended;
    }
    EXPECT_GT(mended, 0);
  }

  // A write-back after a seek inside the buffer leaves the bytes before the minute to the file,
  // whatever another writer put there since they were read.
  const auto b = Write("lead.VN1", {.Minutes = minutes});
  Open(1, b);
  GoToTimeInFile(1, S + 1, 0);  // maps the file
  GoToTimeInFile(1, S, 0);
  GoToTimeInFile(1, S + 31, 0);
  ASSERT_GT(Fs[1].BufSource.Lead, 0);
  const auto elsewhere = static_cast<size_t>(b.MinuteOffsets[29]) + 3;
  {
    std::fstream other(b.DataPath, std::ios::in | std::ios::out | std::ios::binary);
    other.seekp(static_cast<std::streamoff>(elsewhere));
    other.put(static_cast<char>(0x77));
  }
  for (int r = 0; r < 10; ++r) ReadNextRecord(1);  // past minute 31's damaged click
  ASSERT_TRUE(Fs[1].WriteBackChangesRequired);
  WriteBackBuffer(1);
  auto expected = b.Bytes;
  expected[elsewhere] = 0x77;
  expected[static_cast<size_t>(b.ItemOffsets[31][5])] = 253;
  EXPECT_EQ(OnDisk(), expected);
}

TEST_F(RecordStreamTest, ASeekSeesWhatAnotherSlotWroteToTheSameFile) {
  const auto b = Write("same.VN1", {.Minutes = WavyMinutes(3, 10)});
  Open(1, b);
  Open(2, b);
  GoToTimeInFile(2, S, 0);
  GoToTimeInFile(1, S + 1, 0);
  // Slot 1 edits the cycles of minute 2's first click in its buffer and writes it back.
  const auto at = static_cast<size_t>(b.ItemOffsets[2][0] - b.MinuteOffsets[1]) + 16 + 3;  // after its leading wave record
  ASSERT_EQ(Fs[1].FBuf[at], 5);
  Fs[1].FBuf[at] = 77;
  Fs[1].WriteBackChangesRequired = true;
  WriteBackBuffer(1);
  GoToTimeInFile(2, S + 2, 0);
  ReadNextRecord(2);
  EXPECT_EQ(Fs[2].NrClk.Ncyc, 77);
}

TEST_F(RecordStreamTest, WriteBackWritesOnlyTheChangedBytes) {
  const auto b = Write("wb.VN3", {.Type = ts::VnType::VN3, .Minutes = WavyMinutes(60, 300)});
  Open(1, b);
  Filters.IgnoreFilters = true;  // clicks without train records
  TFileRec& f = Fs[1];
  GoToTimeInFile(1, S + 2, 0);
  ASSERT_EQ(f.NumBytesRead, FBufBytes);
  // A landmark score into the minute record, as another subsystem does.
  f.FBuf[6] = 0x50;
  f.WriteBackChangesRequired = true;
  IoCounts before = ProcessIo();
  WriteBackBuffer(1);
  EXPECT_LT(ProcessIo().wchar - before.wchar, 64);
  EXPECT_EQ(f.NumBytesWritten, FBufBytes);
  EXPECT_FALSE(f.WriteBackChangesRequired);
  auto expected = b.Bytes;
  expected[static_cast<size_t>(b.MinuteOffsets[2]) + 6] = 0x50;
  EXPECT_EQ(OnDisk(), expected);
  EXPECT_TRUE(env.dialogs.Records().empty());

  // Reading goes on where it was, and sees the change.
  ReadNextRecord(1);
  EXPECT_EQ(f.NrTime, (tRecTime{S + 2, 1000}));
  GoToTimeInFile(1, S + 2, 0);
  EXPECT_EQ(f.MinuteRec.LandmarkSeqScore, 5);

  // Nothing changed: nothing written, and no failure.
  before = ProcessIo();
  WriteBackBuffer(1);
  EXPECT_EQ(ProcessIo().wchar, before.wchar);
  EXPECT_EQ(f.NumBytesWritten, FBufBytes);
  EXPECT_TRUE(env.dialogs.Records().empty());
}

// The changed span is found wherever its ends fall, at the edges of the buffer and of the blocks
// it is compared in: the bytes from the first change to the last are written, and no block more.
TEST_F(RecordStreamTest, WriteBackFindsTheChangedSpanWhereverItLies) {
  const auto b = Write("span.VN3", {.Type = ts::VnType::VN3, .Minutes = WavyMinutes(60, 300)});
  const std::vector<std::vector<int32_t>> cases = {
      {0}, {511}, {512}, {513}, {1023, 1024}, {FBufBytes - 1}, {FBufBytes - 512}, {7, FBufBytes - 513},
      {7, FBufBytes - 1}, {100'000, 300'001}};
  Filters.IgnoreFilters = true;
  TFileRec& f = Fs[1];
  for (const auto& edits : cases) {
    SCOPED_TRACE(testing::PrintToString(edits));
    ts::WriteBytes(b.DataPath, b.Bytes);
    Open(1, b);
    GoToTimeInFile(1, S, 0);
    ASSERT_EQ(f.NumBytesRead, FBufBytes);
    const int64_t start = b.MinuteOffsets[0];
    auto expected = b.Bytes;
    for (const int32_t at : edits) {
      f.FBuf[static_cast<size_t>(at)] ^= 0x5a;
      expected[static_cast<size_t>(start + at)] ^= 0x5a;
    }
    f.WriteBackChangesRequired = true;
    const IoCounts before = ProcessIo();
    WriteBackBuffer(1);
    // The process's count takes in the odd line of its own that a sanitized build writes; a block
    // more than the span would show.
    const int64_t written = ProcessIo().wchar - before.wchar;
    EXPECT_GE(written, edits.back() - edits.front() + 1);
    EXPECT_LT(written, edits.back() - edits.front() + 1 + 128);
    EXPECT_EQ(OnDisk(), expected);
    CloseFileSlot(1);
  }
}

TEST_F(RecordStreamTest, AWriteBackThatFailsSaysSo) {
  const auto b = Write("ro.VN1", {.Minutes = WavyMinutes(2, 10)});
  // A stream that cannot write, in a slot that believes it can.
  Open(1, b, true);
  TFileRec& f = Fs[1];
  f.OpenedReadOnly = false;
  GoToTimeInFile(1, S, 0);
  f.FBuf[6] = 0x50;
  f.WriteBackChangesRequired = true;
  WriteBackBuffer(1);
  EXPECT_EQ(f.NumBytesWritten, 0);
  EXPECT_FALSE(f.WriteBackChangesRequired);
  ASSERT_EQ(env.dialogs.Records().size(), 1u);
  EXPECT_EQ(env.dialogs.Records()[0].Text, "Writeback failed");
  EXPECT_EQ(env.dialogs.Records()[0].Ms, 2000);
  // The message goes in two seconds; the errors memo keeps which file it was, and why.
  const auto errors = Lines(window.errorsMemo);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Writeback failed: " + f.Name + ": ", 0), 0u) << errors[0];
  EXPECT_EQ(OnDisk(), b.Bytes);
  ReadNextRecord(1);  // reading goes on
  EXPECT_EQ(f.NrTime, (tRecTime{S, 1000}));

  // Opened read-only: nothing is written and nothing reported.
  f.OpenedReadOnly = true;
  f.FBuf[6] = 0x60;
  WriteBackBuffer(1);
  EXPECT_EQ(f.NumBytesWritten, 0);
  EXPECT_EQ(env.dialogs.Records().size(), 1u);
  EXPECT_EQ(OnDisk(), b.Bytes);
}

TEST_F(RecordStreamTest, RefillsHoldWholeRecordsOfAnyLength) {
  ts::WriteBytes(dir / "x.LK1", ts::RandomBytes(2 * FBufBytes, 5));
  TFileRec& f = Fs[3];
  f.Infile.open(dir / "x.LK1", std::ios::in | std::ios::out | std::ios::binary);
  f.Open = f.InPlay = true;
  f.RecBytes = 19;
  RefillBuffer(3);
  EXPECT_EQ(f.NumBytesRead, FBufBytes / 19 * 19);
  RefillBuffer(3);
  EXPECT_EQ(f.NumBytesRead, FBufBytes / 19 * 19);
  RefillBuffer(3);
  EXPECT_EQ(f.NumBytesRead, 2 * FBufBytes - 2 * (FBufBytes / 19 * 19));
  RefillBuffer(3);
  EXPECT_FALSE(f.InPlay);
  EXPECT_EQ(f.NRtypeN, 255);
}

}  // namespace
}  // namespace files::record_stream_test
