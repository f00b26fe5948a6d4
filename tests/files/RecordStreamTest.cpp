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
#include "platform/Controls.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "support/ClickTrains.h"
#include "support/VnFileBuilder.h"

namespace files {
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

class RecordStreamTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { BuildLookupTables(); }

  void SetUp() override {
    ResetSharedState();
    InitFileSlots();
    main.SetName("F");
    platform::app().SetMainForm(&main);
    dataMemo = main.Add<platform::Memo>("DataMemo");
    errorsMemo = main.Add<platform::Memo>("ErrorsMemo");
  }
  void TearDown() override {
    for (int FN = 1; FN <= MaxFileSlots; ++FN) {
      Fs[FN].Infile.close();
      ResetFileSlot(FN);
    }
    ResetSharedState();
    platform::app().SetMainForm(nullptr);
  }

  ts::BuiltFile Write(const std::string& name, const ts::VnFile& file) {
    built = ts::WriteVnFile(dir / name, file);
    return built;
  }

  // Puts a built file into slot FN as the opener and the mapper leave it.
  void Open(int FN, const ts::BuiltFile& b, TFileType type, bool readOnly = false) {
    TFileRec& f = Fs[FN];
    f.Infile.open(b.DataPath, readOnly ? std::ios::in | std::ios::binary
                                       : std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f.Infile.is_open());
    f.OpenedReadOnly = readOnly;
    f.Name = b.DataPath.string();
    f.ShortName = b.DataPath.filename().string();
    f.FileType = type;
    f.VORN = true;
    f.RecBytes = 16;
    f.RecBytesMinus1 = 15;
    f.HdrSizeAsBytes = 1024;
    f.Open = f.InPlay = true;
    f.InFileSize = static_cast<int64_t>(b.Bytes.size());
    f.FBuf.assign(FBufBytes, 0);
    const int32_t minutes = static_cast<int32_t>(b.MinuteOffsets.size());
    f.FirstLoggedMin = S;
    f.LastLoggedMin = S + minutes - 1;
    f.MinStarts = b.MapEntries;
    f.MinStarts.push_back(0);
    f.MinStartsWritten = minutes;
    f.Mapped = true;
    f.VN3Version = b.Bytes[284];
    f.YEBset.FPGAcodeVersion = 904;
    f.YEBset.PaDataVersion = 1;
    f.YEBset.PICcodeMajorVersion = 31;
    f.HasExtendedAmps = true;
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

  platform::HeadlessEnvironment env;
  platform::Form main;
  platform::Memo* dataMemo = nullptr;
  platform::Memo* errorsMemo = nullptr;
  ts::ScratchDir dir;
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
  Open(1, Write("t.VN3", file), ftVN3);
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
  Open(2, Write("c.VN1", file), ftVN1);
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
  Open(1, Write("s.VN1", {.Minutes = minutes}), ftVN1);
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

}  // namespace
}  // namespace files
