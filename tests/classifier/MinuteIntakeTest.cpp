// Click intake: which records become clicks and what each click says, the wave records a click
// holds, the minute's sonar mark, amplitude levels and sediment-noise test.

#include <filesystem>
#include <functional>
#include <string>

#include "IntakeFixture.h"
#include "classifier/Vn3Writer.h"
#include "files/RangeError.h"

namespace classifier {
namespace {

using C = ts::VnClick;

// Each case runs its records through Take and compares the kept ticks with `kept`. The kHz and raw
// duration are checked only on the first kept click, and only when the case gives them. Two rules
// from the table: a record that is itself dropped (no cycles, out of band) still masks quieter
// records after it, while a record masked as reverberation masks nothing. That is why the click at
// 1090 with amplitude 30 survives.
TEST_F(IntakeTest, RecordsAreKeptOrDroppedByTimeLevelBandAndReverberation) {
  struct Case {
    const char* name;
    std::vector<Rec> records;
    std::vector<int32_t> kept;
    int32_t khz = -1;  // of the first kept click, when given
    // -1 leaves the check out. The short-duration case expects 61 although its record stores 10,
    // so the kept duration can differ from the stored one.
    int32_t rawDuration = -1;
  };
  // Band edges read from the table: 381 ticks over 5 cycles gives 21 kHz and is kept, 400 gives 20
  // and is dropped. At the top, 222 kHz is kept and 223 is dropped. After an amplitude of 100, a
  // record 60 ticks later needs 50 and one 80 ticks later needs 25 to count as a click. At 101
  // ticks an amplitude of 10 already counts.
  const Case cases[] = {
      {"tick 0", {ClickRec({.Tick = 0})}, {}},
      {"tick 11,999,998", {ClickRec({.Tick = 11'999'998})}, {11'999'998}, 97},
      {"tick 11,999,999", {ClickRec({.Tick = 11'999'999})}, {}},
      {"the same time twice", {ClickRec({.Tick = 5000}), ClickRec({.Tick = 5000, .Amp = 100})}, {5000}},
      {"a time before the last kept", {ClickRec({.Tick = 5000}), ClickRec({.Tick = 4000})}, {5000}},
      {"no cycles", {ClickRec({.Tick = 5000, .Ncyc = 0})}, {}},
      {"byte 6 of 16: a period of 17", {Patched(ClickRec({.Tick = 5000}), 6, 16)}, {}},
      {"byte 6 of 17: a period of 18", {Patched(ClickRec({.Tick = 5000}), 6, 17)}, {5000}, 97},
      {"byte 6 of 255: the period wraps to 0", {Patched(ClickRec({.Tick = 5000}), 6, 255)}, {}},
      {"20 cycles over 460", {ClickRec({.Tick = 5000, .Ncyc = 20, .Duration = 460})}, {5000}, 130, 460},
      {"10 cycles over 200", {ClickRec({.Tick = 5000, .Ncyc = 10, .Duration = 200})}, {5000}, 140, 200},
      {"18 cycles over 30: 2000 kHz", {ClickRec({.Tick = 5000, .Ncyc = 18, .Duration = 30})}, {}},
      {"21 kHz, the foot of the band", {ClickRec({.Tick = 5000, .Ncyc = 5, .Duration = 381})}, {5000}, 21},
      {"20 kHz", {ClickRec({.Tick = 5000, .Ncyc = 5, .Duration = 400})}, {}},
      {"222 kHz, the top of the band", {ClickRec({.Tick = 5000, .Ncyc = 5, .Duration = 36})}, {5000}, 222},
      {"223 kHz", {ClickRec({.Tick = 5000, .Ncyc = 18, .Duration = 269})}, {}},
      {"amplitude 9, under the level of 10", {ClickRec({.Tick = 5000, .Amp = 9})}, {}},
      {"duration 10 with periods 30, 30, 31",
       {ClickRec({.Tick = 5000, .Ncyc = 4, .IPIpreMax = 30, .IPIatMax = 30, .IPIplus1 = 31, .Duration = 10})},
       {5000},
       131,
       61},
      {"60 ticks after 100: 49 is reverberation",
       {ClickRec({.Tick = 1000, .Amp = 100}), ClickRec({.Tick = 1060, .Amp = 49})},
       {1000}},
      {"60 ticks after 100: 50 is a click",
       {ClickRec({.Tick = 1000, .Amp = 100}), ClickRec({.Tick = 1060, .Amp = 50})},
       {1000, 1060}},
      {"80 ticks after 100: 24 is reverberation",
       {ClickRec({.Tick = 1000, .Amp = 100}), ClickRec({.Tick = 1080, .Amp = 24})},
       {1000}},
      {"80 ticks after 100: 25 is a click",
       {ClickRec({.Tick = 1000, .Amp = 100}), ClickRec({.Tick = 1080, .Amp = 25})},
       {1000, 1080}},
      {"101 ticks after 100", {ClickRec({.Tick = 1000, .Amp = 100}), ClickRec({.Tick = 1101, .Amp = 10})}, {1000, 1101}},
      {"a click without cycles still masks those after it",
       {ClickRec({.Tick = 1000, .Ncyc = 0, .Amp = 100}), ClickRec({.Tick = 1040, .Amp = 60})},
       {}},
      {"a click outside the band still masks those after it",
       {ClickRec({.Tick = 1000, .Ncyc = 18, .Amp = 100, .Duration = 30}), ClickRec({.Tick = 1040, .Amp = 60})},
       {}},
      {"a masked click masks nothing",
       {ClickRec({.Tick = 1000, .Amp = 100}), ClickRec({.Tick = 1040, .Amp = 60}), ClickRec({.Tick = 1090, .Amp = 30})},
       {1000, 1090}},
  };
  for (const Case& c : cases) {
    Take(c.records);
    EXPECT_EQ(KeptTimes(), c.kept) << c.name;
    // With nothing kept, Clks[1] describes no click, so the optional checks are skipped.
    if (c.kept.empty()) continue;
    if (c.khz >= 0) {
      // Slot 0 holds the empty click, so Clks[1] is the first kept click.
      EXPECT_EQ(Clks[1].KHZ, c.khz) << c.name;
    }
    if (c.rawDuration >= 0) {
      EXPECT_EQ(Clks[1].RawDuration, c.rawDuration) << c.name;
    }
  }
}

// Clicks of 1 to 4 cycles take their kHz from the periods near the loudest one.
TEST_F(IntakeTest, FewCyclesTakeTheirKHZFromThePeriods) {
  struct Case {
    const char* name;
    // The expected values treat each stored period byte as the period minus one, as "byte 6 of 16:
    // a period of 17" shows.
    uint8_t ncyc, preMax, atMax, plus1, plus2, before;  // stored bytes 3, 5, 6, 7, 8 and 12
    int32_t khz;
    bool rejected;
  };
  // Worked values: all periods stored as 29 give 133 kHz. A loudest period stored as 14 is
  // replaced by the 29 before it and still gives 133, but the click is rejected. When both
  // neighbours are unusable (9 and 255) the kHz is 0. Periods of 254 are floored at 16 kHz.
  const Case cases[] = {
      {"periods near the loudest", 3, 29, 31, 30, 39, 255, 129, false},
      {"the period before the click counts as byte 12 plus one", 2, 29, 29, 29, 29, 29, 133, false},
      {"the one before the loudest stands in for a loudest below 16", 2, 29, 14, 29, 30, 28, 133, true},
      {"then the one after it", 2, 9, 14, 39, 41, 36, 101, true},
      {"no period to go by", 2, 9, 14, 255, 39, 38, 0, true},
      {"long periods give 16 kHz at least", 1, 254, 254, 254, 254, 254, 16, true},
  };
  // DecodeClickRecord is called directly, without Take, so only its effect on KHZ and RejectedRec
  // is observed.
  for (const Case& c : cases) {
    Rec r = ClickRec({.Tick = 5000});
    r[3] = c.ncyc;
    r[5] = c.preMax;
    r[6] = c.atMax;
    r[7] = c.plus1;
    r[8] = c.plus2;
    r[12] = c.before;
    // A fresh loop state and a copy of EmptyClick keep each case independent of the decodes before
    // it.
    tIntakeLoop loop;
    tTDAClkRec click = EmptyClick;
    click.Time5musec = 5000;
    DecodeClickRecord(loop, click, r.data());
    EXPECT_EQ(click.KHZ, c.khz) << c.name;
    EXPECT_EQ(click.RejectedRec, c.rejected) << c.name;
  }
}

// Traces one kept click field by field. The click at 60,000 goes first so this one lands in slot 2
// and its PreGap is measured from a real click's EndTime. Worked values: DurationIn5mus is 32 × 10
// / 20 = 16, so EndTime is 70,016. cDownsweep is 34 + 35 + 1 − 30 − 32 = 8. A lone click's cluster
// starts and ends at its own number, with cFmin and cFmax both equal to its 93 kHz.
TEST_F(IntakeTest, AKeptClickIsDescribedFromItsRecord) {
  const ts::VnClick click{.Tick = 70'000, .Ncyc = 10, .PkAt = 3, .IPIrangeCode = 11, .IPIpreMax = 30,
                          .IPIatMax = 32, .IPIplus1 = 34, .IPIplus2 = 35, .AmpMinus1 = 0, .Amp = 200,
                          .AmpPlus1 = 240, .IPIbefore = 40, .AmpReversals = 6, .Duration = 300, .EndIPI = 45};
  Take({ClickRec({.Tick = 60'000}), ClickRec(click)});
  ASSERT_EQ(CurMinute.NClks, 2);
  const tTDAClkRec& c = Clks[2];
  EXPECT_EQ(c.ClkArrN, 2);
  EXPECT_EQ(c.RawPosn, 1);
  EXPECT_EQ(c.Ncyc, 10);
  EXPECT_EQ(c.PkAt, 3);
  EXPECT_EQ(c.ClkIPIrange, 11);
  EXPECT_EQ(c.ExpClkIPIrange, 32) << "bit 3 set: ((11 and 7) + 1) shl 3";
  EXPECT_EQ(c.IPIpreMax, 30);
  EXPECT_EQ(c.IPIatMax, 32);
  EXPECT_EQ(c.IPIplus1, 34);
  EXPECT_EQ(c.IPIplus2, 35);
  EXPECT_EQ(c.IPIbefore, 39) << "stored as byte 12";
  EXPECT_EQ(c.PkMinus1, 1);
  EXPECT_EQ(c.MaxPk, 273);
  EXPECT_EQ(c.Pkplus1, 371);
  EXPECT_EQ(c.cDownsweep, 34 + 35 + 1 - 30 - 32);
  EXPECT_EQ(c.ClkAmpRevCount, 6);
  EXPECT_EQ(c.RawDuration, 300);
  EXPECT_EQ(c.KHZ, 93) << "7 x 4000 / 300";
  // Like IPIbefore, the end period is held as its stored value minus one: 45 becomes 44.
  EXPECT_EQ(c.endIPI, 44);
  EXPECT_EQ(c.EndF, 91);
  EXPECT_FALSE(c.HasWave);
  EXPECT_EQ(c.DurationIn5mus, 16) << "32 x 10 / 20";
  EXPECT_EQ(c.EndTime, 70'016);
  EXPECT_EQ(c.PreGap, 70'000 - Clks[1].EndTime);
  EXPECT_EQ(Clks[1].PreGap, 60'000 - 0) << "slot 0 holds the empty click";
  EXPECT_EQ(c.ClkStatus, tSentinel);
  EXPECT_EQ(c.Clstr.GroupStartN, 2);
  EXPECT_EQ(c.Clstr.GroupEndN, 2);
  EXPECT_EQ(c.Clstr.cFmin, 93);
  EXPECT_EQ(c.Clstr.cFmax, 93);
  EXPECT_EQ(c.SeaSonarKHZ, 0);
}

// A short stored duration is rebuilt from the periods in the record itself, so the copy of the
// record in the VN3 file carries it.
TEST_F(IntakeTest, TheShortDurationRepairReachesTheRecordAndItsVN3Copy) {
  // The second record's repaired duration of 300 does not fit one byte. Its bits 8..11 (300 is
  // 0x12C, so 1) go into the high nibble of byte 13 beside the reversal count, and 300 & 255 = 44
  // goes into byte 14.
  std::vector<Rec> records{
      ClickRec({.Tick = 1000, .Ncyc = 4, .IPIpreMax = 30, .IPIatMax = 30, .IPIplus1 = 31, .Duration = 10}),
      ClickRec({.Tick = 3000, .Ncyc = 4, .IPIpreMax = 200, .IPIatMax = 100, .IPIplus1 = 100, .IPIplus2 = 105,
                .AmpReversals = 5, .Duration = 5})};
  // Three ordinary clicks bring the minute to five, which Take needs before it returns true.
  for (int i = 0; i < 3; ++i) records.push_back(ClickRec({.Tick = 9000 + 4000 * i}));
  ASSERT_TRUE(Take(records));
  EXPECT_EQ(Clks[1].RawDuration, 61);
  EXPECT_EQ(Clks[2].RawDuration, 300);
  EXPECT_EQ(Clks[2].KHZ, 39);
  // Copies of the input with the repaired bytes written in must equal RawRecord. This shows the
  // repair is written back into the minute's raw records, not only into Clks.
  Rec first = records[0], second = records[1];
  first[14] = 61;
  second[13] = 0x10 | 5;  // bits 8..11 of 300 beside the amplitude reversals
  second[14] = 300 & 255;
  EXPECT_EQ(RawRecord(0), first);
  EXPECT_EQ(RawRecord(1), second);
  EXPECT_EQ(RawRecord(2), records[2]) << "a duration of 18 or more stays";

  // The minute as the VN3 writer copies it when click 2 is a train click.
  ts::ScratchDir dir;
  // The file starts with the 1024 zero bytes given here. The second record's repaired copy is
  // expected 32 bytes past them.
  CreateVN3File(dir / "repair.VN3", std::array<uint8_t, 1024>{});
  // The train slot, the click's two train numbers, NTrnSlotsUsed and LastTrainClkN must all agree
  // before WriteMinuteToVN3 treats click 2 as a train click.
  Trains[1].Nin = 1;
  Clks[2].ClkTrN = 1;
  Clks[2].VN3TrN = 1;
  NTrnSlotsUsed = 1;
  LastTrainClkN = 2;
  WriteMinuteToVN3();
  // The temporary file is read before DiscardVN3File is called.
  const std::vector<uint8_t> written = ts::ReadBytes(Vn3Out.TempPath());
  DiscardVN3File();
  // Asserting the length first makes a short file fail the test instead of being sliced past its
  // end.
  ASSERT_GE(written.size(), 1024u + 48u);
  EXPECT_EQ(std::vector<uint8_t>(written.begin() + 1024 + 32, written.begin() + 1024 + 48),
            std::vector<uint8_t>(second.begin(), second.end()));
}

TEST_F(IntakeTest, AKeptClickHoldsUpToThreeOfTheWaveRecordsThatFollowIt) {
  // The 28 points fill four wave records, but a kept click holds only three. Record 0 is the click
  // and records 1..4 are its waves, so the next click is record 5.
  const ts::VnClick waved{.Tick = 1000, .Wave = WavePoints(28)};  // four wave records
  std::vector<Rec> records = WithWaves(waved);
  records.push_back(ClickRec({.Tick = 5000}));
  Take(records);
  ASSERT_EQ(KeptTimes(), (std::vector<int32_t>{1000, 5000}));
  const auto waves = ts::VnWaveRecords(waved.Wave);
  EXPECT_TRUE(Clks[1].HasWave);
  EXPECT_EQ(Clks[1].NofWaveRecs, 3);
  // Each held chunk must equal, in order, the wave record VnWaveRecords builds from the same
  // points.
  for (int w = 0; w < 3; ++w) EXPECT_EQ(Clks[1].WaveChunksByteArrays[w], waves[static_cast<size_t>(w)]) << w;
  EXPECT_EQ(Clks[2].RawPosn, 5) << "reading goes on after the fourth";
}

// Wave records that follow a rejected click or a click without the wave flag are passed over: the
// next kept click with the wave flag holds its own wave records, and no slot beyond the kept
// clicks is marked.
TEST_F(IntakeTest, StrayWaveRecordsGoToNoClick) {
  struct Case {
    const char* name;
    ts::VnClick first;
  };
  const Case cases[] = {
      {"after a rejected click", {.Tick = 1000, .Ncyc = 0, .Wave = WavePoints(14, 100)}},
      {"after a click without the wave flag", {.Tick = 1000, .Wave = WavePoints(14, 100), .HasWaveBit = false}},
  };
  // Layout of each case: the first click and its waves, then the click at 5000 with one wave
  // record of its own. After that come a click at 9000 and a run of seven wave points with no
  // click that may hold them.
  for (const Case& c : cases) {
    const ts::VnClick own{.Tick = 5000, .Wave = WavePoints(5, 7)};
    std::vector<Rec> records = WithWaves(c.first);
    for (const Rec& r : WithWaves(own)) records.push_back(r);
    records.push_back(ClickRec({.Tick = 9000}));
    for (const Rec& r : ts::VnWaveRecords(WavePoints(7, 50))) records.push_back(r);
    Take(records);

    const std::vector<int32_t> kept = KeptTimes();
    // In the "rejected" case the first click is not kept, which moves the click at 5000 from slot
    // 2 to slot 1. The kept count tells the two cases apart.
    const int32_t withOwn = kept.size() == 3 ? 2 : 1;
    ASSERT_EQ(kept.back(), 9000) << c.name;
    ASSERT_EQ(Clks[withOwn].Time5musec, 5000) << c.name;
    EXPECT_EQ(Clks[withOwn].NofWaveRecs, 1) << c.name;
    EXPECT_EQ(Clks[withOwn].WaveChunksByteArrays[0], ts::VnWaveRecords(own.Wave)[0]) << c.name;
    for (int32_t k = 1; k <= CurMinute.NClks; ++k)
      if (k != withOwn) {
        EXPECT_EQ(Clks[k].NofWaveRecs, 0) << c.name << ", click " << k;
      }
    // The three slots past NClks must still equal EmptyClick, so the trailing stray wave run
    // marked no slot.
    for (int32_t k = CurMinute.NClks + 1; k <= CurMinute.NClks + 3; ++k)
      EXPECT_EQ(Clks[k], EmptyClick) << c.name << ", slot " << k;
  }
}

// The wave records of the last click are taken up to the minute's last record only: what lies in
// the buffer beyond it belongs to no click of the minute.
TEST_F(IntakeTest, WaveRecordsAreTakenNoFurtherThanTheMinutesRecords) {
  // The click and two of its three wave records lie within a MinuteRecordCount of 3, so only those
  // two are held.
  const ts::VnClick waved{.Tick = 1000, .Wave = WavePoints(21)};  // three wave records
  std::vector<Rec> records = WithWaves(waved);
  PutMinute(records);
  MinuteRecordCount = 3;  // the minute ends inside the wave run
  ReadMinuteClicks();
  EXPECT_EQ(Clks[1].NofWaveRecs, 2);

  // At the buffer's capacity: the minute holds one record less, and the last record of the buffer
  // is the wave record of the minute's last click.
  const int64_t capacity = RawMinuteBuf.Length() / 16;
  std::vector<Rec> full(static_cast<size_t>(capacity - 2), ts::VnWaveRecords(WavePoints(1))[0]);
  for (const Rec& r : WithWaves({.Tick = 1000, .Wave = WavePoints(7)})) full.push_back(r);
  ASSERT_EQ(static_cast<int64_t>(full.size()), capacity);
  PutMinute(full);
  // One record less than capacity leaves the click's only wave record outside the minute.
  MinuteRecordCount = static_cast<int32_t>(capacity - 1);
  ReadMinuteClicks();
  ASSERT_EQ(CurMinute.NClks, 1);
  EXPECT_EQ(Clks[1].NofWaveRecs, 0) << "the record at the capacity is not the minute's";
}

// The logger marks a sonar it found on a click by an end byte of 0. The minute's first mark sets
// the minute's sonar kHz from the period before the loudest plus one; later marks take at least
// a period of 17.
TEST_F(IntakeTest, SonarMarksGiveTheMinuteItsFirstSonarKHZ) {
  struct Case {
    const char* name;
    std::vector<int> preMax;  // IPIpreMax of the clicks; 0: no mark
    std::vector<int32_t> sonarKHZ;
    int32_t minuteKHZ;
  };
  const Case cases[] = {
      {"three marks", {31, 10, 255, 0}, {125, 235, 1, 0}, 125},
      {"a first mark at the longest period", {255, 30}, {1, 129}, 1},
      {"a first mark whose period wraps to 0", {256, 256}, {255, 235}, 255},
      {"no mark", {0, 0}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    std::vector<Rec> records;
    int32_t tick = 1000;
    for (int pre : c.preMax) {
      // A mark is an EndIPI of 0. Unmarked clicks get a period of 31 and an end byte of 31, so
      // only the marked clicks carry the tested period. A value of 256 is stored as a byte and
      // wraps.
      records.push_back(ClickRec({.Tick = tick, .IPIpreMax = pre == 0 ? 31 : pre, .EndIPI = pre == 0 ? 31 : 0}));
      tick += 4000;
    }
    Take(records);
    ASSERT_EQ(CurMinute.NClks, static_cast<int32_t>(c.preMax.size())) << c.name;
    for (size_t k = 0; k < c.sonarKHZ.size(); ++k)
      EXPECT_EQ(Clks[static_cast<int64_t>(k) + 1].SeaSonarKHZ, c.sonarKHZ[k]) << c.name << ", click " << k + 1;
    EXPECT_EQ(CurMinute.MinSonarKHZ, c.minuteKHZ) << c.name;
    // The minute's sonar kHz is also written to byte 13 of the minute output, and bit 0x08 of byte
    // 10 is set only when that kHz is above zero.
    EXPECT_EQ(MinuteOut()[13], c.minuteKHZ) << c.name;
    EXPECT_EQ(MinuteOut()[10] & 0x08, c.minuteKHZ > 0 ? 0x08 : 0) << c.name;
  }
}

TEST_F(IntakeTest, FiveClicksAreNeededAndTheirCountGoesIntoTheMinuteRecord) {
  std::vector<Rec> records;
  for (int i = 0; i < 300; ++i) records.push_back(ClickRec({.Tick = 1000 + 3000 * i}));
  // TotalVN1Clx accumulates across minutes: 7 + 4 = 11 after the short minute, then 11 + 300 =
  // 311.
  FileResults.TotalVN1Clx = 7;

  // Four clicks are one short of five, so Take returns false and the count bytes of the minute
  // record stay 0.
  EXPECT_FALSE(Take({records.begin(), records.begin() + 4}));
  EXPECT_EQ(CurMinute.NClks, 4);
  EXPECT_EQ(FileResults.TotalVN1Clx, 11);
  EXPECT_EQ(MinuteOut()[8], 0);
  EXPECT_EQ(MinuteOut()[9], 0);
  EXPECT_EQ(CurMinute.AmpP20, 1) << "the measures keep their templates";

  EXPECT_TRUE(Take(records));
  EXPECT_EQ(CurMinute.NClks, 300);
  EXPECT_EQ(FileResults.TotalVN1Clx, 311);
  EXPECT_EQ(MinuteOut()[8], 1);
  // Bytes 8 and 9 hold the count of 300 as 1 × 256 + 44.
  EXPECT_EQ(MinuteOut()[9], 44);
  EXPECT_FALSE(CurMinute.MinuteTruncated);
  EXPECT_EQ(CurMinute.TruncTimeByte, 183);
  EXPECT_EQ(CurMinute.MeanClkAmp, 60);
  // All 300 default records fall at amplitude 60, 12 cycles, a peak at 5 and 97 kHz, so each
  // histogram puts all of them in one entry.
  EXPECT_EQ(CurMinute.AmpHist[60], 300);
  EXPECT_EQ(CurMinute.NcycHist[12], 300);
  EXPECT_EQ(CurMinute.PkAtHist[5], 300);
  EXPECT_EQ(CurMinute.KHZhist[97], 300);
}

TEST_F(IntakeTest, AmplitudeLevelsAndTheLevelForTrainStarts) {
  struct Case {
    const char* name;
    int32_t n;
    std::vector<std::pair<int32_t, int32_t>> hist;  // level, clicks
    int32_t splMin;
    int32_t p20, median, p80, level800, adjusted;
  };
  // Worked values: with a quiet fifth at level 15, over 1000 clicks and a TdaSPLmin of 10, the
  // adjusted minimum is 19. A fifth at 25, or a minimum of 25, leaves the minimum alone. Over
  // 16,000 clicks the adjusted value is the higher of level 800 (80) and the minimum.
  const Case cases[] = {
      {"300 clicks at one level", 300, {{50, 300}}, 10, 50, 50, 50, 1, 10},
      {"a level found at 1 gives way to the next", 10, {{1, 5}, {3, 5}}, 10, 2, 2, 3, 1, 10},
      {"a level found at 0 stays", 10, {{0, 10}}, 10, 0, 0, 0, 1, 10},
      {"over 1000 with a quiet fifth", 2000, {{15, 500}, {60, 1500}}, 10, 15, 60, 60, 60, 19},
      {"over 1000 with a quiet fifth and a higher minimum", 2000, {{15, 500}, {60, 1500}}, 25, 15, 60, 60, 60, 25},
      {"over 1000 without a quiet fifth", 2000, {{25, 500}, {60, 1500}}, 10, 25, 60, 60, 60, 10},
      {"over 16,000", 17'000, {{30, 10'000}, {80, 7000}}, 10, 30, 30, 80, 80, 80},
      {"over 16,000 under a higher minimum", 17'000, {{30, 10'000}, {80, 7000}}, 100, 30, 30, 80, 80, 100},
  };
  for (const Case& c : cases) {
    // Each case starts again from the template, so no histogram entry carries over from the case
    // before.
    CurMinute = CurMinuteTemplate;
    CurMinute.NClks = c.n;
    for (auto [level, clicks] : c.hist) CurMinute.AmpHist[level] = clicks;
    Settings.TdaSPLmin = c.splMin;
    SetMinuteAmpPercentiles();
    EXPECT_EQ(CurMinute.AmpP20, c.p20) << c.name;
    EXPECT_EQ(CurMinute.AmpMedian, c.median) << c.name;
    EXPECT_EQ(CurMinute.AmpP80, c.p80) << c.name;
    EXPECT_EQ(CurMinute.AmpLevel800, c.level800) << c.name;
    EXPECT_EQ(CurMinute.AdjustedSPLmin, c.adjusted) << c.name;
  }
}

// Minutes of clicks of five cycles that peak early, at levels 40..44 in turn.
TEST_F(IntakeTest, SedimentNoiseIsFlaggedByTheClickShapesOrTheRunsBeforeClicks) {
  struct Case {
    const char* name;
    int clicks;
    uint8_t deadband = 0;
    int latePeakEvery = 0;  // every n-th click peaks at cycle 8
    int ipiBefore = 100;    // 256: no cycle before the click
    // For ncyc 5 these durations keep the records in the band. The 8-cycle cases take 155 ticks
    // instead of 62.
    uint8_t ncyc = 5;
    int32_t score;
    bool flagged;
  };
  // The score adds 129 for the click shapes and 1 for the runs before clicks. A deadband of 3, or
  // no cycle before each click (256), removes the run's 1. Late peaks in one click of five leave
  // only the run. Under 2,400 clicks the shapes are still tested, while 900 clicks get a score of
  // 0.
  const Case cases[] = {
      {.name = "both shape ratios and the run", .clicks = 2600, .score = 129 + 1, .flagged = true},
      {.name = "the shapes only, under a deadband of 3", .clicks = 2600, .deadband = 3, .score = 129, .flagged = true},
      {.name = "the shapes only, without runs", .clicks = 2600, .ipiBefore = 256, .score = 129, .flagged = true},
      {.name = "the shapes only, in 2,400 clicks", .clicks = 2400, .score = 129, .flagged = true},
      {.name = "one in eleven peaks late: a shape ratio of 9.9 rounds to 10", .clicks = 2600, .latePeakEvery = 11,
       .score = 129 + 1, .flagged = true},
      {.name = "the run only: one in five peaks late", .clicks = 2600, .latePeakEvery = 5, .score = 1, .flagged = true},
      {.name = "the run only: clicks of eight cycles", .clicks = 2600, .ncyc = 8, .score = 1, .flagged = true},
      {.name = "900 clicks are not tested", .clicks = 900, .score = 0, .flagged = false},
  };
  for (const Case& c : cases) {
    std::vector<Rec> records;
    for (int i = 0; i < c.clicks; ++i) {
      const bool late = c.latePeakEvery > 0 && i % c.latePeakEvery == 0;
      records.push_back(ClickRec({.Tick = 1000 + 4000 * i, .Ncyc = c.ncyc, .PkAt = static_cast<uint8_t>(late ? 8 : 1),
                                  .Amp = static_cast<uint8_t>(40 + i % 5), .IPIbefore = c.ipiBefore,
                                  .Duration = c.ncyc == 5 ? 62 : 155}));
    }
    // Clearing the file count first lets it show whether this minute alone was flagged.
    FileResults.MinsWithSedNoise = 0;
    // The second argument of Take is the deadband.
    ASSERT_TRUE(Take(records, c.deadband)) << c.name;
    ASSERT_EQ(CurMinute.NClks, c.clicks) << c.name;
    EXPECT_EQ(CurMinute.SedNoiseScore, c.score) << c.name;
    EXPECT_EQ(CurMinute.SedNoiseMinute, c.flagged) << c.name;
    EXPECT_EQ(FileResults.MinsWithSedNoise, c.flagged ? 1 : 0) << c.name;
  }
}

// A kept click above 255 kHz (only with an analysis band reaching that far) counts in no kHz
// histogram entry and raises no range error.
TEST_F(IntakeTest, ClicksAbove255KHZCountInNoHistogramEntry) {
  // With a band reaching 2001 kHz, the 18 cycles over 30 ticks that the first test drops as 2000
  // kHz are kept. Six clicks are used so Take returns true.
  Settings.BandMaxKHZ = 2001;
  std::vector<Rec> records;
  for (int i = 0; i < 6; ++i) records.push_back(ClickRec({.Tick = 1000 + 4000 * i, .Ncyc = 18, .Duration = 30}));
  ASSERT_TRUE(Take(records));
  EXPECT_EQ(Clks[1].KHZ, 2000);
  int32_t counted = 0;
  // The sum over every entry of KHZhist stays 0, so the 2000 kHz clicks are counted nowhere.
  for (int32_t v : CurMinute.KHZhist) counted += v;
  EXPECT_EQ(counted, 0);
}

}  // namespace
}  // namespace classifier
