// The LK record reader on files written by the LK builder: every record kind of the three file
// types read back as written, seeks, the filters in the reader, record lengths that do not divide
// the block, and damaged files.

#include "files/LkRecordReader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "files/FileOpen.h"
#include "files/LookupTables.h"
#include "files/MinuteMaps.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/SlotFixture.h"
#include "files/TimeTexts.h"
#include "support/LkFileBuilder.h"

namespace files::lk_record_reader_test {
namespace {

namespace ts = testsupport;
// Minute of the first minute record in every file the builder writes here; seeks and expected
// times are given relative to it.
constexpr int32_t S = ts::kDefaultStart;

// One read position as the tests compare it: the record kind, its minute and its tick. Kinds below
// 128 are train numbers, 254 is a minute record and 255 the end.
struct Record {
  int32_t kind, mn, tick;
  // The defaulted equality compares all three fields, so EXPECT_EQ can compare whole records and
  // whole vectors of them.
  bool operator==(const Record&) const = default;
};
// Lets gtest print a record when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Record& r) {
  return o << "{" << r.kind << ", " << r.mn << ", " << r.tick << "}";
}

// A record of `length` bytes of `kind` whose other bytes are `fill`.
ts::LkRecord KindRecord(uint8_t kind, int length, uint8_t fill = 0) {
  // The reader takes the kind from the last byte, so a record of any length carries its kind
  // there; length must be at least 1 for back().
  std::vector<uint8_t> b(static_cast<size_t>(length), fill);
  b.back() = kind;
  return {b};
}

// Copies the five entries into a vector so EXPECT_EQ can compare them with a braced list and print
// both sides.
std::vector<int32_t> Values(const tArrayOf5& a) { return {a.begin(), a.end()}; }

// Writes one built file at a time under dir, opens it in a slot of Fs and reads it through the
// global reader functions. built keeps the byte offsets of the file written last, for position
// checks.
class LkRecordReaderTest : public SlotTest {
 protected:
  // The reader's conversions read the lookup tables, so the tables are built once before any test
  // of the suite.
  static void SetUpTestSuite() { BuildLookupTables(); }

  // Each Write replaces built, so offsets checked later refer to the most recent file.
  const ts::BuiltFile& Write(const std::string& name, const ts::LkFile& file) {
    built = ts::WriteLkFile(dir / name, file);
    return built;
  }

  // ASSERT_TRUE in a void helper ends only this helper on failure, not the calling test.
  void Open(int FN = 1) {
    OpenFileInSlot(built.DataPath.string(), FN, false);
    ASSERT_TRUE(Fs[FN].Open);
  }

  // Reads the slot's current record without moving; Next advances first and then reads.
  static Record Now(int FN) {
    const TFileRec& f = Fs[FN];
    return {f.NRtypeN, f.NrTime.Mn, f.NrTime.FiveMuSec};
  }

  Record Next(int FN = 1) {
    ReadNextRecord(FN);
    return Now(FN);
  }

  // Every record of interest from (mn, 0) to the end.
  std::vector<Record> ReadAll(int FN = 1, int32_t mn = S) {
    std::vector<Record> out;
    GoToTimeInFile(FN, mn, 0);
    for (;;) {
      // The record the seek lands on is pushed first, and the end record is pushed before the loop
      // stops. When the file runs out, the list therefore starts at the seek target and ends with
      // kind 255.
      out.push_back(Now(FN));
      if (!Fs[FN].InPlay) break;
      ReadNextRecord(FN);
    }
    return out;
  }

  ts::BuiltFile built;
};

TEST_F(LkRecordReaderTest, Lk1ClicksMinutesSkippedKindsAndTheEndFieldByField) {
  const ts::LkFile file{
      .Type = ts::LkType::LK1,
      .Minutes = {
          {.Record = {.TempByte = 57, .AngleN = 40},
           .Items = {ts::LkClick{.Tick = 1000, .Ncyc = 10, .BW = 2, .KHZ = 130, .EndKHZ = 128, .Amp = 80,
                                 .Envelope = 0x3A, .TrnIDn = 7},
                     KindRecord(251, 10, 9), KindRecord(252, 10, 9), KindRecord(253, 10, 9),
                     // Its length reaches back past the minute's start: tick 1.
                     ts::LkClick{.Tick = 50, .Ncyc = 60, .BW = 9, .KHZ = 100, .Amp = 30, .TrnIDn = 1},
                     ts::LkClick{.Tick = 3'000'000, .Ncyc = 12, .BW = 9, .KHZ = 150, .Amp = 210,
                                 .Envelope = 0x0F, .TrnIDn = 127},
                     ts::LkClick{.Tick = 5'000'000, .Ncyc = 3, .BW = 5, .KHZ = 200, .Amp = 253}}},
          {.Record = {.TempByte = 3, .AngleN = 200},  // outside the switch range 0..110
           .Items = {ts::LkClick{.Tick = 11'999'999, .Ncyc = 14, .BW = 1, .KHZ = 128, .Amp = 40,
                                 .Envelope = 0xF4, .TrnIDn = 0}}}}};
  Write("a.LK1", file);
  Open();
  TFileRec& f = Fs[1];
  // Set by hand before the seek; the later checks show that neither minute record overwrites it.
  f.MinuteRec.Bat1Vn = 77;  // no LK minute record holds it

  // The seek ends on the first minute record, so the tick is 0 and MinuteRec holds that minute's
  // decoded temperature and tilt: TempByte 57 gives 11 and AngleN 40 gives 47 degrees.
  GoToTimeInFile(1, S, 0);
  EXPECT_EQ(Now(1), (Record{254, S, 0}));
  EXPECT_EQ(f.MinuteRec.DegC, 11);
  EXPECT_EQ(f.MinuteRec.AngleN, 40);
  EXPECT_EQ(f.MinuteRec.AngleDeg, 47);
  EXPECT_TRUE(f.MinuteRec.PriorMinON);
  EXPECT_EQ(f.MinuteRec.Bat1Vn, 77);

  // 10 cycles of 12 / 8 ticks at 130 kHz moved the end tick back by 15.
  EXPECT_EQ(Next(), (Record{7, S, 985}));
  // c refers into the slot, so each check below sees the click read last. The first click's
  // amplitude 80 shows unchanged as the raw, extrapolated and display peak.
  const tClk& c = f.NrClk;
  EXPECT_EQ(c.TrnIDn, 7);
  EXPECT_EQ(c.Ncyc, 10);
  EXPECT_EQ(c.BW, 2);
  EXPECT_EQ(c.ClkKHZinUse, 130);
  EXPECT_EQ(c.ClkKHZdur, 130);
  EXPECT_EQ(c.EndKHZ, 128);
  EXPECT_EQ(c.MaxPkRaw, 80);
  EXPECT_EQ(c.MaxPkExtrapolated, 80);
  EXPECT_EQ(c.DisplayMaxPk, 80);
  EXPECT_EQ(c.Envelope, 0x3A);
  EXPECT_EQ(c.NBHFindex, 2);  // 1 + 0 cycles + 2 envelope + 0 amplitude - 2 bandwidth = 1

  // 60 cycles at 100 kHz span 60 x 16 / 8 = 120 ticks, more than the stored tick 50, so the start
  // is held at tick 1 rather than falling before the minute.
  EXPECT_EQ(Next(), (Record{1, S, 1}));
  EXPECT_EQ(c.BW, 9);  // 10 + 9 does not exceed 22
  EXPECT_EQ(c.NBHFindex, 0);

  // At 150 kHz a cycle is 1600 / 150 = 10, so 12 cycles move the tick back 12 x 10 / 8 = 15, to
  // 2,999,985.
  EXPECT_EQ(Next(), (Record{127, S, 2'999'985}));
  EXPECT_EQ(c.BW, 5);  // 15 + 9 > 22: max(5, 17 - 15)
  EXPECT_EQ(c.NBHFindex, 0);
  EXPECT_EQ(c.MaxPkRaw, 210);

  // 200 kHz has no cycle length, so the tick stays 5,000,000; no TrnIDn was given and the kind
  // reads 0.
  EXPECT_EQ(Next(), (Record{0, S, 5'000'000})) << "no cycle length above 199 kHz";
  EXPECT_EQ(c.BW, 5);

  EXPECT_EQ(Next(), (Record{254, S + 1, 0}));
  EXPECT_EQ(f.MinuteRec.DegC, 1);  // 3 / 5 rounds to 1
  EXPECT_EQ(f.MinuteRec.AngleDeg, 124) << "the tilt byte itself, not the byte plus 1";
  EXPECT_FALSE(f.MinuteRec.PriorMinON);
  EXPECT_EQ(f.MinuteRec.Bat1Vn, 77);
  // A new minute record blanks the click fields, so NrClk equals BlankClk until the next click is
  // read.
  EXPECT_EQ(c, BlankClk);

  // At 128 kHz a cycle is 1600 / 128 = 12 after truncation, so 14 cycles move the tick back 21.
  EXPECT_EQ(Next(), (Record{0, S + 1, 11'999'999 - 14 * 12 / 8}));
  EXPECT_EQ(c.Envelope, 0xF4);

  // Set first so the test can see the end record clear it.
  CompareRunActive = true;
  // The end record keeps the minute and tick of the last click, 11,999,978, clears Ncyc and stops
  // play.
  EXPECT_EQ(Next(), (Record{255, S + 1, 11'999'999 - 21}));
  EXPECT_FALSE(f.InPlay);
  EXPECT_EQ(c.Ncyc, 0);
  EXPECT_FALSE(CompareRunActive);
  EXPECT_EQ(f.BufPosn, built.EndOffset - built.MinuteOffsets[0]) << "the position stays on the end";
}

// The NBHF index of an LK click, step by step of its score.
TEST(LkClickNBHFindex, ScoresCyclesEnvelopeAmplitudeAndBandwidth) {
  // Each row gives the click's kHz, cycles, envelope byte, amplitude and bandwidth, and the
  // expected index. The row comments add up the score, and the index is twice that sum (3 gives 6,
  // 6 gives 12); a sum below 0 gives 0.
  struct Case {
    int32_t khz, ncyc, envelope, amp, bw, index;
  } cases[] = {
      {130, 12, 0x0A, 80, 2, 6},   // 1 + 2 + 2 + 0 - 2 = 3
      {130, 4, 0x0F, 10, 0, 0},    // 4 cycles: no score
      {107, 12, 0x0F, 10, 0, 0},   // below 108 kHz
      {156, 12, 0x0F, 10, 0, 0},   // above 155 kHz
      {155, 12, 0x0F, 10, 0, 12},  // 0 + 2 + 3 + 1 = 6
      {124, 9, 0x07, 49, 0, 8},    // 1 + 1 + 1 + 1 = 4
      {133, 8, 0x08, 50, 0, 4},    // 8 cycles: no bonus of 124..133; + 1 + 1 + 0
      {120, 7, 0x0C, 100, 0, 4},   // -1 + 3 + 0
      {120, 10, 0x09, 101, 0, 2},  // 0 + 2 - 1
      {120, 25, 0x0B, 201, 0, 2},  // 1 + 2 - 2
      {120, 35, 0x1F, 252, 0, 0},  // -1 + 3 - 2 = 0
      {120, 45, 0x0F, 253, 0, 0},  // -2 + 3 - 3
      {120, 55, 0xFC, 10, 0, 2},   // -3 + 3 + 1
      {120, 61, 0x0F, 10, 0, 0},   // -4 + 3 + 1
      {120, 20, 0x00, 10, 0, 0},   // 2 - 7 + 1
      {120, 20, 0x06, 10, 0, 4},   // 2 - 1 + 1
      {128, 20, 0x0F, 10, 0, 14},  // 1 + 2 + 3 + 1 = 7
      {128, 20, 0x0F, 10, 6, 2},   // 7 - 6
      {128, 20, 0x0F, 10, 7, 0},
  };
  // SCOPED_TRACE labels any failure with the inputs of its row.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.khz << " kHz, " << k.ncyc << " cycles, envelope " << k.envelope << ", amp "
                                    << k.amp << ", BW " << k.bw);
    // After the rows, BW -20 raises the score of the 128 kHz row to 7 + 20 = 27, an index of 54
    // before the cap.
    EXPECT_EQ(LKClickNBHFindex(k.khz, k.ncyc, k.envelope, k.amp, k.bw), k.index);
  }
  // Capped at 32.
  EXPECT_EQ(LKClickNBHFindex(128, 20, 0x0F, 10, -20), 32);
}

TEST_F(LkRecordReaderTest, PascalsScaleTheAmplitudeByKhz) {
  // Two clicks of amplitude 200, one at 130 kHz and one at 15 kHz, so the same raw value meets two
  // kinds of scaling.
  Write("p.LK1", {.Minutes = {{.Items = {ts::LkClick{.Tick = 100, .KHZ = 130, .Amp = 200},
                                         ts::LkClick{.Tick = 200, .KHZ = 15, .Amp = 200}}}}});
  Open();
  // AmpDisplayType is global. With taPascals, DisplayMaxPk takes the kHz-scaled value (factor 0.06
  // at 130 kHz in the lookup test), while MaxPkRaw keeps the stored 200.
  AmpDisplayType = taPascals;
  GoToTimeInFile(1, S, 0);
  ReadNextRecord(1);
  EXPECT_EQ(Fs[1].NrClk.DisplayMaxPk, 12);  // 200 x 0.06
  EXPECT_EQ(Fs[1].NrClk.MaxPkRaw, 200);
  ReadNextRecord(1);
  EXPECT_EQ(Fs[1].NrClk.DisplayMaxPk, 5);  // fixed below 20 kHz
}

// The train bytes of LK2 and LK3 clicks by LK3version.
TEST_F(LkRecordReaderTest, TrainClicksOfLk2AndLk3ByVersion) {
  // In the V1 layout NinClstrPower 3 reads as 2^3 = 8 members, cDurCode 0x25 as 5 << 2 and
  // PreICICode 20 as 20 x 16. The StatusByte keeps its low bits 3 << 2 | 2 and drops bit 7.
  const ts::LkTrainV1 v1{.NinClstrPower = 3, .cDurCode = 0x25, .Fmin = 120, .Fmax = 140, .tAvClstrKHZRange = 9,
                         .BandN = 2, .PreICICode = 20, .Pmin = 33, .StatusByte = 0x80 | 3 << 2 | 2};
  // V2 packs two values into some bytes. StepsByte 5 << 5 | 17 splits into UPsteps 17 and
  // cFusedClks 5. Bit 7 of RangeByte, WutsByte and BandByte is a flag (NB, Marked, PrecedingGap)
  // beside the values 23, 5 and 2.
  const ts::LkTrainV2 v2{.NinClstr = 12, .cSlope = 200, .StepsByte = 5 << 5 | 17, .cDurCode = 20,
                         .MxCycDvSPL = 77, .Fmin = 118, .Fmax = 141, .RangeByte = 0x80 | 23, .cPkSumCode = 25,
                         .PreICICode = 30, .Pmin = 34, .cPmax = 90, .NinIncGapsCode = 31, .tallModeF = 131,
                         .avPRF = 0x1234, .EncScore = 44, .spQscore = 55, .tavSPL = 66, .WutsByte = 0x80 | 5,
                         .BandByte = 0x80 | 2, .ClassByte = 1 | 4 | 8 | 1 << 4, .TrnSpN = 9, .EncSpN = 142};
  // Each type and version gets a fresh file in slot 1; the slot is closed and Filters reset at the
  // end of each pass, so no state carries into the next.
  for (const ts::LkType type : {ts::LkType::LK2, ts::LkType::LK3}) {
    for (const uint8_t version : {0, 2}) {
      SCOPED_TRACE(testing::Message() << (type == ts::LkType::LK2 ? "LK2" : "LK3") << " version " << int{version});
      const bool lk3 = type == ts::LkType::LK3;
      ts::LkClick train{.Tick = 4000, .Ncyc = 12, .KHZ = 130, .TrnIDn = 5};
      ts::LkClick lone{.Tick = 9000, .KHZ = 127, .TrnIDn = 6};
      // Versions below 2 use the V1 layout. The lone click gets a default train record of the same
      // layout, so the reader decodes the same field set for both clicks.
      if (version < 2) {
        train.V1 = v1;
        lone.V1 = ts::LkTrainV1{};
      } else {
        train.V2 = v2;
        lone.V2 = ts::LkTrainV2{};
      }
      Write(lk3 ? "t.LK3" : "t.LK2",
            {.Type = type, .Header = {.LK3version = version}, .Minutes = {{.Items = {train, lone}}}});
      Open();
      // Filters are switched off so both clicks come back whatever their train fields.
      Filters.IgnoreFilters = true;
      const TFileRec& f = Fs[1];
      const tClk& c = f.NrClk;
      GoToTimeInFile(1, S, 0);
      EXPECT_EQ(Next(), (Record{5, S, 4000})) << "train files keep the tick as stored";
      if (version < 2) {
        EXPECT_EQ(c.NinClstr, 8);
        EXPECT_EQ(c.cDur, 5 << 2);
        EXPECT_EQ(c.Fmin, 120);
        EXPECT_EQ(c.Fmax, 140);
        EXPECT_EQ(c.tAvClstrKHZRange, 9);
        EXPECT_EQ(c.BandN, 2);
        EXPECT_EQ(c.PreICI, 20 * 16);
        EXPECT_EQ(c.Pmin, 33);
        EXPECT_EQ(c.ClkStatus, 3 << 2 | 2);
        // The same V1 bytes read differently by file type: LK3 gives a preceding gap, Qn 2 and
        // spSON, while LK2 gives none, 0 and spUNX.
        EXPECT_EQ(c.PrecedingGap, lk3);
        EXPECT_EQ(c.Qn, lk3 ? 2 : 0);
        EXPECT_EQ(c.SpClass, lk3 ? spSON : spUNX);
        EXPECT_EQ(c.EncSpN, 0);
        EXPECT_FALSE(c.SpGood);
      } else {
        EXPECT_EQ(c.NinClstr, 12);
        EXPECT_EQ(c.cSlope, 200);
        EXPECT_EQ(c.UPsteps, 17);
        EXPECT_EQ(c.cFusedClks, 5);
        EXPECT_EQ(c.cDur, 20);
        EXPECT_EQ(c.MxCycDvSPL, 77);
        EXPECT_EQ(c.Fmin, 118);
        EXPECT_EQ(c.Fmax, 141);
        EXPECT_EQ(c.tAvClstrKHZRange, 23);
        EXPECT_TRUE(c.NB);
        EXPECT_EQ(c.cPkSum, 25);
        EXPECT_EQ(c.PreICI, 30 * 16);
        EXPECT_EQ(c.Pmin, 34);
        EXPECT_EQ(c.cPmax, 90);
        EXPECT_EQ(c.tNinIncGaps, 31);
        EXPECT_EQ(c.tallModeF, 131);
        EXPECT_EQ(c.avPRF, 0x1234);
        EXPECT_EQ(c.EncScore, 44);
        EXPECT_EQ(c.spQscore, 55);
        EXPECT_EQ(c.tavSPL, 66);
        EXPECT_EQ(c.tWUTSrisk, 5);
        EXPECT_TRUE(c.Marked);
        EXPECT_EQ(c.BandN, 2) << "bit 7 is the gap flag";
        EXPECT_TRUE(c.PrecedingGap);
        EXPECT_EQ(c.Qn, 1);
        EXPECT_TRUE(c.RateGood);
        EXPECT_TRUE(c.SpGood);
        EXPECT_EQ(c.SpClass, spDOL);
        EXPECT_EQ(c.TrnSpN, 9);
        EXPECT_EQ(c.EncSpN, 142);
      }
      EXPECT_EQ(c.Ncyc, 12);
      EXPECT_EQ(c.ClkKHZinUse, 130);

      EXPECT_EQ(Next(), (Record{6, S, 9000}));
      if (version < 2) {
        // A V1 power of 0 reads as 2^0 = 1 member.
        EXPECT_EQ(c.NinClstr, 1);
        EXPECT_EQ(c.Fmin, 0);
      } else {
        EXPECT_EQ(c.NinClstr, 0);
        EXPECT_EQ(c.Fmin, 127) << "a click in no cluster spans its own kHz";
        EXPECT_EQ(c.Fmax, 127);
        EXPECT_FALSE(c.Marked) << "flags are the record's own";
        EXPECT_FALSE(c.SpGood);
      }
      // After the two clicks the next record is the end.
      EXPECT_EQ(Next().kind, 255);
      CloseFileSlot(1);
      Filters = {};
    }
  }
}

TEST_F(LkRecordReaderTest, Lk3MinuteRecordsBeforeVersion2) {
  Write("m.LK3", {.Type = ts::LkType::LK3,
                  .Header = {.Settings = {.MinuteLimitCode = 2}},  // 4096 clicks a minute
                  .Minutes = {{.Record = {.NofBands = 3, .LastClkTop = 150, .RawCount = 5 << 4 | 3}},
                              {.Record = {.AngleN = 200, .LastClkTop = 255, .RawCount = 9}},
                              {.Record = {.AngleN = 200, .LastClkTop = 100, .RawCount = 255}},
                              {.Record = {.AngleN = 200, .LastClkTop = 100, .RawCount = 0}},
                              {.Record = {.AngleN = 200, .LastClkTop = 100, .RawCount = 0}}}});
  Open();
  // m refers into the slot and is checked again after each ReadNextRecord.
  const tMinuteFeatureRec& m = Fs[1].MinuteRec;
  struct Want {
    int32_t nofBands, virtLast, raw;
    bool truncated, priorOn;
  } wants[] = {
      {3, 150, 3 << 5, false, true},
      {0, 0, 4096, true, true},      // the previous minute counted clicks: it was on
      {0, 100, 4096, true, true},    // count code 255: truncated at the limit
      {0, 100, 0, false, true},
      {0, 100, 0, false, false},     // no clicks before and outside the switch range
  };
  // The seek decodes the first minute record, and each pass checks the current minute before
  // stepping to the next. RawCount 5 << 4 | 3 yields 3 << 5 = 96 raw clicks, and LastClkTop 255
  // yields VirtLastClkTimeInMin 0 with the count set to the limit. After five minute records the
  // end follows.
  GoToTimeInFile(1, S, 0);
  for (const Want& w : wants) {
    // Labels failures with the minute's offset from S.
    SCOPED_TRACE(Fs[1].NrTime.Mn - S);
    EXPECT_EQ(Fs[1].NRtypeN, 254);
    EXPECT_EQ(m.NofBands, w.nofBands);
    EXPECT_EQ(m.VirtLastClkTimeInMin, w.virtLast);
    EXPECT_EQ(m.NrawClxInMin, w.raw);
    EXPECT_EQ(m.MinTruncated, w.truncated);
    EXPECT_EQ(m.PriorMinON, w.priorOn);
    EXPECT_EQ(m.AnnotationCode, 0);
    ReadNextRecord(1);
  }
  EXPECT_EQ(Fs[1].NRtypeN, 255);
}

TEST_F(LkRecordReaderTest, Lk3MinuteRecordsOfVersion2) {
  Write("m2.LK3", {.Type = ts::LkType::LK3,
                   .Header = {.LK3version = 2},
                   .Minutes = {{.Record = {.NofBands = 4, .LastClkTop = 120, .RawCount = 3000,
                                           .BandKHZ = {130, 60, 40, 0, 200}, .BandSonarRisk = {0, 3, 0, 0, 15},
                                           .LandmarkSeqScore = 7, .SedNoiseKHZ = 22,
                                           .SightedSp = {5, 0, 0, 0, 0, 9}}},
                               {.Record = {.AngleN = 200, .LastClkTop = 0, .RawCount = 0,
                                           .BandSonarRisk = {1, 0, 0, 0, 0}}},
                               {.Record = {.AngleN = 200, .LastClkTop = 30, .SightedSp = {0, 0, 0, 0, 0, 9}}}}});
  Open();
  const TFileRec& f = Fs[1];
  const tMinuteFeatureRec& m = f.MinuteRec;
  // First minute: the 3000 raw clicks come with truncation set, and one nonzero band risk is
  // enough to set MnSonarRiskBool. The first sighted species count, 5, becomes AnnotationCode.
  GoToTimeInFile(1, S, 0);
  EXPECT_EQ(m.NofBands, 4);
  EXPECT_EQ(m.VirtLastClkTimeInMin, 120);
  EXPECT_EQ(m.NrawClxInMin, 3000);
  EXPECT_TRUE(m.MinTruncated);
  EXPECT_EQ(Values(m.BandkHz), (std::vector<int32_t>{130, 60, 40, 0, 200}));
  EXPECT_EQ(Values(m.BandSonarRisk), (std::vector<int32_t>{0, 3, 0, 0, 15}));
  EXPECT_TRUE(m.MnSonarRiskBool);
  EXPECT_EQ(m.LandmarkSeqScore, 7);
  EXPECT_EQ(m.MnSedNoiseKHZ, 22);
  EXPECT_EQ(f.SightedSp[0], 5);
  EXPECT_EQ(f.SightedSp[5], 9);
  EXPECT_EQ(m.AnnotationCode, 5);

  // Second minute: tilt 200 and no raw clicks, yet PriorMinON is set; a single risk of 1 in band 0
  // still sets the risk flag. Fields the record leaves unset read as 0.
  ReadNextRecord(1);
  EXPECT_TRUE(m.PriorMinON) << "the minute before counted clicks";
  EXPECT_FALSE(m.MinTruncated);
  EXPECT_EQ(Values(m.BandSonarRisk), (std::vector<int32_t>{1, 0, 0, 0, 0}));
  EXPECT_TRUE(m.MnSonarRiskBool);
  EXPECT_EQ(m.MnSedNoiseKHZ, 0);
  EXPECT_EQ(m.AnnotationCode, 0);

  ReadNextRecord(1);
  EXPECT_FALSE(m.PriorMinON);
  EXPECT_FALSE(m.MinTruncated) << "a minute that was off is not cut short";
  EXPECT_FALSE(m.MnSonarRiskBool);
  EXPECT_EQ(m.AnnotationCode, 0) << "the first sighting decides";
}

// Every click of each minute is one of two kinds, so the ticks expected below follow from two
// cycle lengths.
TEST_F(LkRecordReaderTest, SeeksByTimeAndTheRangeEnd) {
  std::vector<ts::LkMinute> minutes;
  // Five minutes with AngleN 40 to 44, so AngleN tells which minute record was decoded last. Each
  // minute holds clicks at 50, 130 and 50 kHz.
  for (int i = 0; i < 5; ++i)
    minutes.push_back({.Record = {.AngleN = static_cast<uint8_t>(40 + i)},
                       .Items = {ts::LkClick{.Tick = 200'000, .KHZ = 50, .TrnIDn = 1},
                                 ts::LkClick{.Tick = 400'000, .KHZ = 130, .TrnIDn = 2},
                                 ts::LkClick{.Tick = 600'000, .KHZ = 50, .TrnIDn = 3}}});
  Write("s.LK1", {.Minutes = minutes});
  Open();
  const TFileRec& f = Fs[1];
  // Ticks are read at the start of the click: 12 cycles at 50 and 130 kHz.
  const int32_t at50 = 12 * 32 / 8, at130 = 12 * 12 / 8;

  // at50 is 12 x 32 / 8 = 48 and at130 is 12 x 12 / 8 = 18. A seek to tick 300,000 of S + 2 passes
  // the click starting at 199,952 and lands on the one at 399,982, after decoding that minute's
  // record and mapping the file.
  GoToTimeInFile(1, S + 2, 300'000);
  EXPECT_EQ(Now(1), (Record{2, S + 2, 400'000 - at130}));
  EXPECT_EQ(f.MinuteRec.AngleN, 42);
  EXPECT_TRUE(f.Mapped);

  // A seek to tick 0 stops on the minute record itself rather than its first click.
  GoToTimeInFile(1, S + 3, 0);
  EXPECT_EQ(Now(1), (Record{254, S + 3, 0}));
  EXPECT_EQ(Next(), (Record{1, S + 3, 200'000 - at50}));

  // A seek before the first minute lands on the first minute record.
  GoToTimeInFile(1, S - 7, 0);
  EXPECT_EQ(Now(1), (Record{254, S, 0}));
  EXPECT_EQ(f.MinuteRec.AngleN, 40);

  // With a filter in force the seek ends on the first click that passes, or on a minute record.
  Filters.MinKHz = 100;
  // With MinKHz 100, the 50 kHz click at 199,952 of S + 1 is passed over. From 500,000 only a 50
  // kHz click remains, so the seek goes on to the minute record of S + 2.
  GoToTimeInFile(1, S + 1, 100'000);
  EXPECT_EQ(Now(1), (Record{2, S + 1, 400'000 - at130}));
  GoToTimeInFile(1, S + 1, 500'000);
  EXPECT_EQ(Now(1), (Record{254, S + 2, 0}));
  Filters = {};

  GoToTimeInFile(1, S + 5, 0);
  EXPECT_FALSE(f.InPlay) << "after the last minute";

  // A minute record past the range end ends play undecoded, the position staying on it.
  RangeEndMin = S + 1;
  GoToTimeInFile(1, S + 1, 0);
  // Three reads step through the clicks of S + 1. The next record is the minute record of S + 2,
  // returned with the new minute but the last click's tick, while AngleN stays 41.
  for (int i = 0; i < 3; ++i) ReadNextRecord(1);
  EXPECT_EQ(Next(), (Record{254, S + 2, 600'000 - at50}));
  EXPECT_FALSE(f.InPlay);
  EXPECT_EQ(f.MinuteRec.AngleN, 41);
  // (The seek may keep bytes before its minute: BufSource.Lead of them.)
  EXPECT_EQ(f.BufPosn - f.BufSource.Lead, built.MinuteOffsets[2] - built.MinuteOffsets[1]);
  EXPECT_EQ(Next(), (Record{254, S + 2, 600'000 - at50})) << "a slot that stopped is left alone";
}

// The filters run in the reader on the current minute; with IgnoreFilters every click comes.
TEST_F(LkRecordReaderTest, FiltersRunInTheReader) {
  // Every click is a version 2 train record at 130 kHz with class byte qn | 8. Only the quality
  // and train number differ, so the trains that come back show which filters acted.
  const auto trainClick = [](int32_t tick, uint8_t train, uint8_t qn) {
    return ts::LkClick{.Tick = tick, .TrnIDn = train,
                       .V2 = ts::LkTrainV2{.tallModeF = 130, .avPRF = 200, .tavSPL = 60,
                                           .ClassByte = static_cast<uint8_t>(qn | 8)}};  // NBHF, good species
  };
  Write("f.LK3", {.Type = ts::LkType::LK3,
                  .Header = {.LK3version = 2},
                  .Minutes = {{.Items = {trainClick(100, 1, 3), trainClick(200, 2, 0), trainClick(300, 3, 2)}},
                              {.Record = {.BandSonarRisk = {0, 0, 2, 0, 0}},
                               .Items = {trainClick(400, 4, 3), trainClick(500, 5, 3)}}}});
  Open();
  // Reads the whole file with ReadAll from the first minute and keeps only click kinds, so each
  // call reflects the Filters in force at that moment.
  const auto trains = [&] {
    std::vector<int32_t> out;
    for (const Record& r : ReadAll())
      if (r.kind < 254) out.push_back(r.kind);
    return out;
  };
  EXPECT_EQ(trains(), (std::vector<int32_t>{1, 3, 4, 5})) << "quality class 0 is not kept at start-up";
  // The second minute has a nonzero band risk, so excluding sonar minutes drops trains 4 and 5.
  Filters.ExcludeSonarMins = true;
  EXPECT_EQ(trains(), (std::vector<int32_t>{1, 3}));
  Filters.MinuteFilterExcludes = false;
  EXPECT_EQ(trains(), (std::vector<int32_t>{4, 5})) << "only minutes with sonar";
  // IgnoreFilters overrides all the rest, so train 2 of quality 0 returns too.
  Filters.IgnoreFilters = true;
  EXPECT_EQ(trains(), (std::vector<int32_t>{1, 2, 3, 4, 5}));

  // Filters are reset before the second file, which is opened in slot 2 while slot 1 stays open.
  Filters = {};
  Write("f.LK2", {.Type = ts::LkType::LK2,
                  .Minutes = {{.Items = {ts::LkClick{.Tick = 100, .TrnIDn = 0}, ts::LkClick{.Tick = 200, .TrnIDn = 1},
                                         ts::LkClick{.Tick = 300, .TrnIDn = 2}}}}});
  Open(2);
  EXPECT_EQ(ReadAll(2), (std::vector<Record>{{254, S, 0}, {2, S, 300}, {255, S, 300}})) << "LK2 trains from number 2";
}

// A damaged click and wrong record kinds.
TEST_F(LkRecordReaderTest, ClickWithoutATimeAndWrongKinds) {
  // Four clicks: a sound one, one with tick 0, and two whose train numbers, 200 and 128, are not
  // below 128.
  Write("d.LK3", {.Type = ts::LkType::LK3,
                  .Minutes = {{.Items = {ts::LkClick{.Tick = 700, .Ncyc = 20, .KHZ = 60, .TrnIDn = 4,
                                                     .V1 = ts::LkTrainV1{.StatusByte = 3}},
                                         ts::LkClick{.Tick = 0, .Ncyc = 20, .KHZ = 60, .TrnIDn = 4,
                                                     .V1 = ts::LkTrainV1{.StatusByte = 3}},
                                         ts::LkClick{.Tick = 900, .TrnIDn = 200, .V1 = ts::LkTrainV1{.StatusByte = 3}},
                                         ts::LkClick{.Tick = 950, .TrnIDn = 128,
                                                     .V1 = ts::LkTrainV1{.StatusByte = 3}}}}}});
  Open();
  // AdminMode lets the record class error reach the memo.
  AdminMode = true;
  Filters.SonarBox = Filters.NBHFbox = false;  // every train of the file fails
  // With every train failing, only the minute record, the click without a time (kind 253 at tick
  // 0) and the end are left. The end keeps tick 950 of the last record read, although that record
  // was filtered.
  EXPECT_EQ(ReadAll(), (std::vector<Record>{{254, S, 0}, {253, S, 0}, {255, S, 950}}));
  EXPECT_EQ(Fs[1].NrClk.Ncyc, 0);

  Filters = {};
  // LK3 ticks are kept as stored, so train 4 stays at 700 despite its 20 cycles. The two wrong
  // kinds come back as kind 0 with their own ticks.
  Filters.IgnoreFilters = true;
  EXPECT_EQ(ReadAll(), (std::vector<Record>{{254, S, 0}, {4, S, 700}, {253, S, 0}, {0, S, 900}, {0, S, 950},
                                            {255, S, 950}}));
  // Both 200 and 128 are wrong kinds, yet the memo holds one line, naming 200, the first one met.
  EXPECT_TRUE(Fs[1].RecordClassErrorFound);
  EXPECT_EQ(Lines(window.dataMemo),
            (std::vector<std::string>{"Record class error: 200) in file d.LK3 at " + MinuteToDateTimeText(S)}))
      << "once per slot";
}

TEST_F(LkRecordReaderTest, WrongKindsAreNotedOnlyInAdminModeOutsideBatchRuns) {
  Write("w.LK1", {.Minutes = {{.Items = {ts::LkClick{.Tick = 900, .TrnIDn = 250}}}}});
  Open();
  // Neither pass writes to the memo, one with admin mode off and one with admin mode on during a
  // batch run, though each pass sets the flag.
  for (const auto& [admin, batch] : {std::pair{false, false}, {true, true}}) {
    AdminMode = admin;
    BatchRunning = batch;
    // Cleared before each pass, so the check sees that this pass set it.
    Fs[1].RecordClassErrorFound = false;
    ReadAll();
    EXPECT_TRUE(Fs[1].RecordClassErrorFound);
  }
  // Reset because BatchRunning is global.
  BatchRunning = false;
  EXPECT_TRUE(Lines(window.dataMemo).empty());
}

TEST_F(LkRecordReaderTest, TimeReversalsAreCounted) {
  Write("r.LK1", {.Minutes = {{.Items = {ts::LkClick{.Tick = 5000}, ts::LkClick{.Tick = 4000},
                                         ts::LkClick{.Tick = 6000}, ts::LkClick{.Tick = 5999}}},
                              {.Items = {ts::LkClick{.Tick = 10}}}}});
  Open();
  // ReportFileErrors turns on the per-slot counts in ReadErrorReports.
  ReportFileErrors = true;
  ReadAll();
  // In the first minute, 5000 to 4000 and 6000 to 5999 are the two reversals. Tick 10 of the next
  // minute is below 5999 but is not counted.
  EXPECT_EQ(ReadErrorReports[1].nTimereversals, 2) << "a new minute starts afresh";
}

// Records whose length does not divide the block: each block holds whole records, and a reader
// stepping record by record meets every one once.
TEST_F(LkRecordReaderTest, RecordLengthsThatDoNotDivideTheBlock) {
  for (const int length : {13, 23}) {
    SCOPED_TRACE(length);
    const int perMinute = 300;
    // A minute takes length x 301 bytes, 300 clicks and one minute record. Dividing FBufBytes by
    // that and adding 2 makes the file longer than one buffer, which the ASSERT_GT confirms.
    const int minutes = FBufBytes / (length * (perMinute + 1)) + 2;
    std::vector<ts::LkMinute> m(static_cast<size_t>(minutes));
    // Ncyc, kHz (20 to 219), amplitude and train vary with minute and click, so a read that
    // slipped out of record alignment would show in one of them.
    for (int i = 0; i < minutes; ++i)
      for (int k = 0; k < perMinute; ++k)
        m[static_cast<size_t>(i)].Items.push_back(ts::LkClick{.Tick = 1000 + 30'000 * k,
                                                              .Ncyc = static_cast<uint8_t>(5 + (i + k) % 50),
                                                              .KHZ = static_cast<uint8_t>(20 + (i * 7 + k) % 200),
                                                              .Amp = static_cast<uint8_t>(1 + k % 250),
                                                              .TrnIDn = static_cast<uint8_t>(k % 128)});
    Write("o.LK1", {.Header = {.RecBytes = length}, .Minutes = m});
    ASSERT_GT(built.Bytes.size(), static_cast<size_t>(FBufBytes));
    Open();
    const TFileRec& f = Fs[1];
    ASSERT_EQ(f.RecBytes, length);

    GoToTimeInFile(1, S, 0);
    int32_t clicks = 0;
    // Minute records are skipped and only clicks are counted; the loop stops on the record that
    // ends play.
    for (;;) {
      ReadNextRecord(1);
      if (f.NRtypeN >= 254) {
        if (!f.InPlay) break;
        continue;
      }
      // The minute and the place in it follow from the click count, since every minute holds
      // exactly perMinute clicks.
      const int i = f.NrTime.Mn - S, k = clicks % perMinute;
      ASSERT_LT(i, minutes);
      const ts::LkClick& want = std::get<ts::LkClick>(m[static_cast<size_t>(i)].Items[static_cast<size_t>(k)]);
      // Mirrors the reader's start tick: 1600 / kHz per cycle up to 199 kHz, no shift above, never
      // below tick 1. The first click (5 cycles at 20 kHz) gives 1000 - 5 x 80 / 8 = 950.
      const int32_t cycle = want.KHZ <= 199 ? 1600 / want.KHZ : 0;
      ASSERT_EQ(Now(1), (Record{want.TrnIDn, S + clicks / perMinute, std::max(1, want.Tick - want.Ncyc * cycle / 8)}))
          << "click " << clicks;
      ASSERT_EQ(f.NrClk.Ncyc, want.Ncyc);
      ASSERT_EQ(f.NrClk.MaxPkRaw, want.Amp);
      ++clicks;
    }
    EXPECT_EQ(f.NRtypeN, 255);
    EXPECT_EQ(clicks, minutes * perMinute);

    // The verifier's way: one record a call.
    GoToTimeInFile(1, S, 0);
    // Counts each kind ReadNextLKRecord meets. The first minute record is read by the seek itself,
    // hence minutes - 1 minute records in the loop.
    int32_t kinds[256] = {};
    while (Fs[1].InPlay) {
      ReadNextLKRecord(1);
      ++kinds[Fs[1].NRtypeN];
    }
    int32_t clickRecords = 0;
    for (int k = 0; k < 128; ++k) clickRecords += kinds[k];
    EXPECT_EQ(clickRecords, minutes * perMinute);
    EXPECT_EQ(kinds[254], minutes - 1);
    EXPECT_EQ(kinds[255], 1);

    // A seek into the second block.
    GoToTimeInFile(1, S + minutes - 1, 0);
    EXPECT_EQ(Next().kind, 0);
    CloseFileSlot(1);
  }
}

// A file cut inside a record ends with the last whole record, a file without its end with its last
// click, which is still returned as a click; a record length too short for the layout reads the
// bytes past it as 0.
TEST_F(LkRecordReaderTest, CutFilesAndMissingEnds) {
  const std::vector<ts::LkMinute> minutes = {
      {.Items = {ts::LkClick{.Tick = 100'000, .TrnIDn = 1}, ts::LkClick{.Tick = 200'000, .TrnIDn = 2}}},
      {.Items = {ts::LkClick{.Tick = 300'000, .TrnIDn = 3}, ts::LkClick{.Tick = 400'000, .TrnIDn = 4}}}};
  // The shift of 12 cycles at 130 kHz, 18 ticks, which every default click here takes.
  const int32_t back = 12 * 12 / 8;
  ts::LkFile cut{.Minutes = minutes};
  // The cut falls 6 bytes into the second click of the second minute, so that record is lost and
  // the file ends after train 3.
  cut.Damage.TruncateTo = ts::BuildLkFile(cut).ItemOffsets[1][1] + 6;
  Write("cut.LK1", cut);
  Open();
  EXPECT_EQ(ReadAll(), (std::vector<Record>{{254, S, 0},
                                            {1, S, 100'000 - back},
                                            {2, S, 200'000 - back},
                                            {254, S + 1, 0},
                                            {3, S + 1, 300'000 - back},
                                            {255, S + 1, 300'000 - back}}));
  // The end that stands in for the missing one clears Ncyc like a real end.
  EXPECT_EQ(Fs[1].NrClk.Ncyc, 0);

  // Read from the first minute, which needs no map: mapping would mend the end.
  Write("noend.LK1", {.Minutes = minutes, .EndBlock = false});
  Open();
  GoToTimeInFile(1, S, 0);
  // After the seek, three reads pass the two clicks and the second minute record.
  for (int i = 0; i < 3; ++i) ReadNextRecord(1);
  EXPECT_EQ(Next(), (Record{3, S + 1, 300'000 - back}));
  EXPECT_EQ(Next(), (Record{4, S + 1, 400'000 - back})) << "the last click is a click";
  EXPECT_EQ(Fs[1].NrClk.Ncyc, 12);
  // Play goes on after the last click; only the next read finds no more bytes.
  EXPECT_TRUE(Fs[1].InPlay);
  EXPECT_EQ(Next(), (Record{255, S + 1, 400'000 - back}));
  EXPECT_FALSE(Fs[1].InPlay);

  // An LK2 file of 20-byte records whose header claims the longer layout of version 2.
  ts::LkFile shortRecords{
      .Type = ts::LkType::LK2,
      .Minutes = {{.Items = {ts::LkClick{.Tick = 100, .TrnIDn = 3, .V1 = ts::LkTrainV1{.Pmin = 9, .StatusByte = 8}},
                             KindRecord(5, 20, 0xAB)}}}};
  shortRecords.Damage.Patches.push_back({6, {2}});
  Write("short.LK2", shortRecords);
  Open();
  Filters.IgnoreFilters = true;
  GoToTimeInFile(1, S, 0);
  EXPECT_EQ(Next(), (Record{3, S, 100}));
  const tClk& c = Fs[1].NrClk;
  EXPECT_EQ(c.Pmin, 0) << "byte 21 lies in the next record";
  EXPECT_EQ(c.cPkSum, 0) << "byte 19 is the kind";
  EXPECT_EQ(c.EncSpN, 0);
  EXPECT_EQ(c.avPRF, 0);
  EXPECT_EQ(c.tAvClstrKHZRange, 8) << "byte 18, inside the record";
  // The tick reads three 0xAB bytes. The range keeps the low 7 bits of one, 0xAB & 127 = 43.
  EXPECT_EQ(Next(), (Record{5, S, 0xABABAB}));
  EXPECT_EQ(c.EncSpN, 0);
  EXPECT_EQ(c.tAvClstrKHZRange, 0xAB & 127);
}

// Random records among sound ones: whatever their bytes, the reader returns only records of
// interest, meets each record once and ends.
TEST_F(LkRecordReaderTest, GarbageRecordsAreReadSafely) {
  // 300 records of 40 random bytes, from seed 11 so every run sees the same bytes.
  const std::vector<uint8_t> noise = ts::RandomBytes(40 * 300, 11);
  std::vector<ts::LkItem> items;
  for (size_t i = 0; i < noise.size(); i += 40)
    items.push_back(ts::LkRecord{{noise.begin() + static_cast<std::ptrdiff_t>(i),
                                  noise.begin() + static_cast<std::ptrdiff_t>(i + 40)}});
  // A random record ending in 255 is replaced by a sound click, which the count below takes as
  // kind 0.
  std::replace_if(items.begin(), items.end(), [](const ts::LkItem& it) {
    const auto& b = std::get<ts::LkRecord>(it).Bytes;
    return b.back() == 255;  // an end record would end the file
  }, ts::LkItem{ts::LkClick{.Tick = 77, .V2 = ts::LkTrainV2{}}});
  Write("g.LK3", {.Type = ts::LkType::LK3,
                  .Header = {.LK3version = 2},
                  .Minutes = {{.Items = items}, {.Items = {ts::LkClick{.Tick = 5, .V2 = ts::LkTrainV2{}}}}}});
  Open();
  Filters.IgnoreFilters = true;
  // Two minute records, the sound click and the end, and one record for each but the skipped kinds.
  size_t want = 4;
  for (const ts::LkItem& it : items) {
    const auto* r = std::get_if<ts::LkRecord>(&it);
    const uint8_t kind = r ? r->Bytes.back() : 0;
    // Kinds 251 to 253 in the stored bytes are skipped by the reader and add nothing to the count.
    if (kind < 251 || kind > 253) ++want;
  }
  const std::vector<Record> got = ReadAll();
  ASSERT_EQ(got.size(), want);
  // Every returned kind is a train below 128 or one of 253 to 255; bytes naming any other kind
  // never come back as that kind.
  for (const Record& r : got) EXPECT_TRUE(r.kind < 128 || r.kind >= 253) << r;
  EXPECT_EQ(got.back().kind, 255);
}

// A buffer changed in place is written back when the slot ends, in any slot.
TEST_F(LkRecordReaderTest, AChangedBufferIsWrittenBackAtTheEnd) {
  Write("e.LK3", {.Type = ts::LkType::LK3,
                  .Minutes = {{.Items = {ts::LkClick{.Tick = 100, .TrnIDn = 3, .V1 = ts::LkTrainV1{.StatusByte = 3}},
                                         ts::LkClick{.Tick = 200, .TrnIDn = 4,
                                                     .V1 = ts::LkTrainV1{.StatusByte = 3}}}}}});
  // Slot 4 shows that write-back works outside slot 1.
  Open(4);
  TFileRec& f = Fs[4];
  GoToTimeInFile(4, S, 0);
  ReadNextRecord(4);
  ASSERT_EQ(f.NrClk.TrnIDn, 3);
  // An editor renumbers the train of the click just read.
  f.FBuf[static_cast<size_t>(f.BufPosn - 1)] = 9;
  f.WriteBackChangesRequired = true;
  while (f.InPlay) ReadNextRecord(4);
  EXPECT_FALSE(f.WriteBackChangesRequired);
  const std::vector<uint8_t> disk = ts::ReadBytes(built.DataPath);
  // On disk, the byte found from the click's item offset holds 9, and every other byte is as
  // built.
  EXPECT_EQ(disk[static_cast<size_t>(built.ItemOffsets[0][1] - 1)], 9);
  std::vector<uint8_t> want = built.Bytes;
  want[static_cast<size_t>(built.ItemOffsets[0][1] - 1)] = 9;
  EXPECT_EQ(disk, want);
}

}  // namespace
}  // namespace files::lk_record_reader_test
