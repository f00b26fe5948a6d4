// The VN3 writer on hand-filled minutes: each record it writes against the fixture builder's
// encoding of what the record should say.

#include "classifier/Vn3Writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "classifier/Records.h"
#include "files/NumberCodes.h"
#include "support/VnFileBuilder.h"

namespace classifier {
namespace {

namespace ts = testsupport;

// Each test starts from default classifier settings and a fresh VN3 output whose 1024-byte header
// is all zeros, so Written() can drop exactly that many bytes. The destructor undoes the setup in
// reverse order: the output file is discarded before the arrays are freed.
class Vn3WriterTest : public testing::Test {
 protected:
  Vn3WriterTest() {
    Settings = tClassifierSettings{};
    SizeClassifierArrays(0, 1);
    CreateVN3File(dir / "hand.VN3", std::array<uint8_t, 1024>{});
  }
  ~Vn3WriterTest() override {
    DiscardVN3File();
    FreeClassifierArrays();
  }

  // The minute loop's part: the minute record at the start of OutMinuteBuf, as read and cleared.
  void PrepareMinuteRecord(const ts::VnMinuteRecord& record) {
    // The writer takes the minute record from the first 16 bytes of OutMinuteBuf, so the test
    // places the builder's encoding there, as the minute loop would.
    const auto bytes = ts::VnMinuteRecordBytes(record);
    std::memcpy(OutMinuteBuf.At(0, 16), bytes.data(), 16);
  }

  // Click k of the minute: its record at raw position `posn`, in train `slot` (0: none).
  tTDAClkRec& PutClick(int32_t k, int32_t posn, const ts::VnClick& click, int32_t slot, int32_t number) {
    // Each raw record takes 16 bytes, so raw position 2 fills bytes 32..47 of RawMinuteBuf.
    // Clks[k] ties that record to its train slot in Trains (ClkTrN) and to the number written into
    // the file (VN3TrN).
    const auto bytes = ts::VnClickBytes(click);
    std::memcpy(RawMinuteBuf.At(16 * posn, 16), bytes.data(), 16);
    tTDAClkRec& c = Clks[k];
    c.RawPosn = posn;
    c.Time5musec = click.Tick;
    c.ClkTrN = slot;
    c.VN3TrN = number;
    return c;
  }

  // What the writer appended after the header.
  std::vector<uint8_t> Written() const {
    std::vector<uint8_t> all = ts::ReadBytes(Vn3Out.TempPath());
    return std::vector<uint8_t>(all.begin() + 1024, all.end());
  }

  // The minute as the fixture builder writes it into a VN3 file.
  static std::vector<uint8_t> Expected(const ts::VnMinute& minute) {
    // Slicing from the first minute's offset to the end offset leaves out the builder's own
    // header, so only the minute's bytes are compared.
    const ts::BuiltFile b = ts::BuildVnFile({.Type = ts::VnType::VN3, .Minutes = {minute}});
    return std::vector<uint8_t>(b.Bytes.begin() + b.MinuteOffsets[0], b.Bytes.begin() + b.EndOffset);
  }

  ts::ScratchDir dir;
};

TEST_F(Vn3WriterTest, TrainClicksAreFollowedByTheirRecordWavesAndSonar) {
  tFtrainRec& a = Trains[1];
  a.Nin = 2;
  a.Qclass3Hi = 3;
  a.NinIncGaps = 0xABC;
  a.tMedF = 130;
  a.tAvAmp = 60;
  a.tAvPkAt = 5;
  a.tPRF = 0x123;
  a.tAvBWx8 = 40;
  a.tRateGoodScore = -3;
  a.tAvNcyc = 200;
  tFtrainRec& b = Trains[2];
  b.Nin = 5;
  b.Qclass3Hi = 1;
  b.NinIncGaps = 20;
  b.tMedF = 40;
  b.tAvAmp = 300;
  b.tAvPkAt = 15;
  b.tPRF = 1500;
  b.tAvBWx8 = 2;
  b.tRateGoodScore = 20;
  b.tAvNcyc = 12;
  NTrnSlotsUsed = 2;

  std::vector<ts::WavePoint> wave;
  for (int i = 0; i < 35; ++i) wave.push_back({static_cast<uint8_t>(20 + i), static_cast<uint8_t>(90 + i)});
  // 35 wave points make five wave records of seven points each, so three records hold the first 21
  // points.
  const std::vector<ts::WavePoint> firstThree(wave.begin(), wave.begin() + 21);

  // c2 has an EndIPI of 0 and no train slot, so it is written only as the sonar record at tick
  // 6000 with its SeaSonarKHZ of 33.
  const ts::VnClick c1{.Tick = 5000}, c2{.Tick = 6000, .EndIPI = 0}, c3{.Tick = 7000, .Wave = wave};
  PutClick(1, 0, c1, 1, 1).Clstr.cNall = 4;
  PutClick(2, 1, c2, 0, 0).SeaSonarKHZ = 33;
  // Its five wave records stand at raw positions 3..7, but only three chunks are copied, and the
  // expected items hold three wave records.
  tTDAClkRec& k3 = PutClick(3, 2, c3, 1, 1);  // its five wave records stand at 3..7
  k3.Clstr.cNall = 5;
  k3.HasWave = true;
  k3.NofWaveRecs = 5;
  k3.SeaSonarKHZ = 40;
  const auto waves = ts::VnWaveRecords(wave);
  for (int w = 0; w < 3; ++w) std::memcpy(k3.WaveChunksByteArrays[w].data(), waves[w].data(), 16);
  // By the ClusterSizeCode table, the sizes 13, 33, 40, 41 and 112 give the codes 8, 12, 12, 14
  // and 15 listed below.
  const int32_t sizes[] = {13, 33, 40, 41, 112};
  for (int i = 0; i < 5; ++i) {
    tTDAClkRec& c = PutClick(4 + i, 8 + i, ts::VnClick{.Tick = 8000 + 1000 * i}, 2, 2);
    c.Clstr.cNall = sizes[i];
    c.Clstr.cFmin = 30 + i;
    c.Clstr.cFmax = 50 + i;
    c.QrecByte = 0x46;
    c.Byte8in249rec = 7;
  }
  // Only the first click of train 2 carries a missed click and WUTS risk 3, so only its expected
  // record has PrecedingGap and WUTSrisk 3.
  Clks[4].PrecedingMissedClk = 1;
  Clks[4].WUTSrisk = 3;
  for (int32_t k : {1, 3}) {
    Clks[k].QrecByte = 0xC7;
    Clks[k].Clstr.cFmin = 120;
    Clks[k].Clstr.cFmax = 140;
  }
  // Click 9 lies past LastTrainClkN, and its 50 kHz sonar has no item in the expected list.
  LastTrainClkN = 8;
  PutClick(9, 13, ts::VnClick{.Tick = 20'000}, 0, 0).SeaSonarKHZ = 50;  // after the last train click

  // In the expected record, LastClkTop comes from TruncTimeByte (150), NrawClx from NClks (300)
  // and AnnotationCode from MinSonarKHZ (33). Flags 1 grows to 1|8|16|32|128.
  PrepareMinuteRecord({.LastClkTop = 0, .Tilt = 12, .Flags = 1, .AnnotationCode = 0});
  CurMinute.TruncTimeByte = 150;
  CurMinute.NClks = 300;
  CurMinute.MinSonarKHZ = 33;
  CurMinute.MinuteSonarRisk = 2;
  CurMinute.SedNoiseMinute = true;
  WriteMinuteToVN3();

  // Out-of-range train values are written clamped: AvBWx8 40 becomes 15, RateGoodScore -3 becomes
  // 0 and AvNcyc 200 becomes 127. The amplitude is stored as its Compress8bit code.
  const ts::VnTrainRecord ra{.ClusterCode = 4, .NinIncGaps = 0xABC, .MedKHZ = 130,
                             .AvSPLCode = files::Compress8bit(60), .AvPkAt = 5, .AvPRF = 0x123, .AvBWx8 = 15,
                             .RateGoodScore = 0, .AvNcyc = 127, .Fmin = 120, .Fmax = 140, .Qn = 3, .SpClass = 1,
                             .SpGood = true, .RateGood = true, .TrnIDn = 1};
  ts::VnClick c3AsWritten = c3;  // the same record, followed by three of its wave records
  c3AsWritten.Wave = firstThree;
  std::vector<ts::VnItem> items = {ts::VnTrainClick{.Train = ra, .Click = c1}, ts::SonarRecord(6000, 33),
                                   ts::VnTrainClick{.Train = ra, .Click = c3AsWritten, .SonarKHZ = 40}};
  const uint8_t codes[] = {8, 12, 12, 14, 15};
  for (int i = 0; i < 5; ++i) {
    // Train 2's RateGoodScore of 20 is written as 15, the same upper clamp that turns train 1's
    // AvBWx8 of 40 into 15.
    ts::VnTrainRecord r{.ClusterCode = codes[i], .NinIncGaps = 20, .MedKHZ = 40,
                        .AvSPLCode = files::Compress8bit(300), .AvPkAt = 15, .AvPRF = 1500,
                        .PrecedingGap = i == 0, .WUTSrisk = static_cast<uint8_t>(i == 0 ? 3 : 0), .AvBWx8 = 2,
                        .Byte8 = 7, .RateGoodScore = 15, .AvNcyc = 12,
                        .Fmin = static_cast<uint8_t>(30 + i), .Fmax = static_cast<uint8_t>(50 + i), .Qn = 2,
                        .SpClass = 1, .SpGood = true, .RateGood = false, .TrnIDn = 2};
    items.push_back(ts::VnTrainClick{.Train = r, .Click = {.Tick = 8000 + 1000 * i}});
  }
  const ts::VnMinuteRecord minute{.LastClkTop = 150, .Tilt = 12, .NrawClx = 300,
                                  .Flags = 1 | 8 | 16 | 32 | 128, .AnnotationCode = 33};
  EXPECT_EQ(Written(), Expected({.Record = minute, .Items = items}));
}

// With no trains, the output is the 16-byte minute record alone. Byte 13 holds 40, byte 9 holds
// NClks (2), and flag 8 is added to flag 1.
TEST_F(Vn3WriterTest, AMinuteWithoutTrainsIsItsMinuteRecordWithItsFirstSonar) {
  PutClick(1, 0, ts::VnClick{.Tick = 3000, .EndIPI = 0}, 0, 0).SeaSonarKHZ = 40;
  PutClick(2, 1, ts::VnClick{.Tick = 4000, .EndIPI = 0}, 0, 0).SeaSonarKHZ = 44;
  LastTrainClkN = 2;
  NTrnSlotsUsed = 0;
  PrepareMinuteRecord({.LastClkTop = 0, .Tilt = 50, .Flags = 1});
  CurMinute.NClks = 2;
  CurMinute.MinSonarKHZ = 40;
  WriteMinuteToVN3();
  const std::vector<uint8_t> out = Written();
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(out[13], 40);
  EXPECT_EQ(out[10], 1 | 8);
  EXPECT_EQ(out[1], 183);
  EXPECT_EQ(out[9], 2);
}

// Counts at or below 0 give code 0, and counts from 112 up give 15. The codes step upward in
// between, and no count from 0 to 200 ever yields code 13.
TEST_F(Vn3WriterTest, ClusterSizesAreCodedInSteps) {
  const std::pair<int32_t, int> cases[] = {{-1, 0}, {0, 0}, {4, 4}, {5, 4}, {6, 5}, {12, 8}, {13, 8},
                                           {24, 11}, {25, 11}, {33, 12}, {40, 12}, {41, 14}, {111, 14},
                                           {112, 15}, {5000, 15}};
  for (auto [count, code] : cases) EXPECT_EQ(ClusterSizeCode(count), code) << count;
  for (int32_t v = 0; v <= 200; ++v) ASSERT_NE(ClusterSizeCode(v), 13) << v;
}

// A value that does not fit its field of the train record ends the file with a range error
// instead of writing something else.
TEST_F(Vn3WriterTest, AValueOutsideItsFieldIsARangeError) {
  struct Case {
    const char* name;
    void (*spoil)(tTDAClkRec&, tFtrainRec&);
  } cases[] = {
      {"train number 256", [](tTDAClkRec& c, tFtrainRec&) { c.VN3TrN = 256; }},
      {"median kHz 300", [](tTDAClkRec&, tFtrainRec& t) { t.tMedF = 300; }},
      {"peak cycle 16", [](tTDAClkRec&, tFtrainRec& t) { t.tAvPkAt = 16; }},
      {"WUTS risk 8", [](tTDAClkRec& c, tFtrainRec&) { c.WUTSrisk = 8; }},
      {"flag byte 256", [](tTDAClkRec& c, tFtrainRec&) { c.QrecByte = 256; }},
  };
  // A baseline click with train number 1 must write without throwing first, so each later throw
  // can come only from the one field its case spoils.
  for (const auto& c : cases) {
    tTDAClkRec click;
    click.VN3TrN = 1;
    tFtrainRec train;
    EXPECT_NO_THROW(TrainClickRecord(click, train)) << c.name;
    c.spoil(click, train);
    EXPECT_THROW(TrainClickRecord(click, train), files::ERangeError) << c.name;
  }
}

}  // namespace
}  // namespace classifier
