// Expected bytes below are worked out by hand from the VN layouts (header table, record tables),
// not taken from the builder.

#include "support/ClickTrains.h"
#include "support/VnFileBuilder.h"

#include <gtest/gtest.h>

namespace testsupport {
namespace {

using Bytes = std::vector<uint8_t>;

// One expected run of bytes: where it starts in the built file, the bytes themselves, and a label
// that ExpectAll puts into the failure trace.
struct Expect {
  size_t Offset;
  Bytes Value;
  const char* What;
};

// Copies n bytes from offset; the caller keeps offset + n inside b, which every table here does by
// reading only within the 1024-byte header.
Bytes Slice(const Bytes& b, size_t offset, size_t n) { return Bytes(b.begin() + offset, b.begin() + offset + n); }
Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }
// Turns a fixed 16-byte record, as the record encoders return it, into Bytes so EXPECT_EQ can
// compare it with a literal list.
Bytes Of(const std::array<uint8_t, 16>& r) { return Bytes(r.begin(), r.end()); }

// Checks each entry on its own so one misplaced field does not hide the others; the trace names
// the field and the message gives the offset.
void ExpectAll(const Bytes& bytes, const std::vector<Expect>& table) {
  for (const Expect& e : table) {
    SCOPED_TRACE(e.What);
    EXPECT_EQ(Slice(bytes, e.Offset, e.Value.size()), e.Value) << "at offset " << e.Offset;
  }
}

// 1 May 2024 12:00 = minute 65,395,440 = 0x03E5DAF0.
const Bytes kStartBE = {0x03, 0xE5, 0xDA, 0xF0};

// Every header field gets a distinct value, so a field written at the wrong offset shows as a
// mismatch rather than passing by coincidence.
TEST(VnHeader, EveryFieldLandsAtItsOffset) {
  VnFile f{.Type = VnType::VN3,
           .Start = 65'395'440,
           .Header = {.Gain = 9,
                      .YEBID = 10203,
                      .CalibrationDay = 45356,  // 5/3/2024
                      .MainBoardNumber = 70809,
                      .PreampVersion = 21,
                      .HydrophoneVersion = 22,
                      .FPGAtype = 23,
                      .FromWavFileData = true,
                      .PICtype = 24,
                      .HousingType = 25,
                      .ReleaseTones = {40, 44, 50, 54, 60, 64, 70, 74, 80, 84},
                      .AcRelNcyc = 26,
                      .WatchDogByte = 27,
                      .PICcodeMajorVersion = 14,
                      .PICcodeMinorVersion = 3,
                      .FPGAcodeMajorVersion = 8,
                      .FPGAcodeMinorVersion = 2,
                      .UsedErrorVersion = 5,
                      .Settings = {.UTCoffset = 2,
                                   .FilterCode = 1,
                                   .MinuteLimitCode = 0x23,
                                   .MinNofCyc = 5,
                                   .PeakDetectionMode = 2,
                                   .UsingQtrAmpDrop = true,
                                   .WavMode = 2,
                                   .WavMinLimitByte = 12,
                                   .WavTotalLimitByte = 40,
                                   .NoisyLevelByte = 7,
                                   .SwitchNmin = 11,
                                   .SwitchNmax = 99,
                                   .ReleaseAfter = {24, 3, 15, 12},
                                   .ReleaseOn = {25, 1, 2, 3},
                                   .StartOn = {24, 3, 1},
                                   .MinsOFFbetweenON = 5,
                                   .ActualStartMin = 65'395'442,
                                   .TDAminsOFFbetweenON = 3,
                                   .MonthsOff = 513,
                                   .BaseDeadband = 6},
                      .DeploymentDepth = 300,
                      .WaterDepth = 4660,
                      .LatText = "50N",
                      .LongText = "4 12.5 W",
                      .LocationText = "North pier",
                      .NotesText = "0123456789012345678901234567890123456789ABCDEFGHIJ",
                      .GMTText = "+1",
                      .SocialVersionN = 2,
                      .NclxInVN1file = 0x01020304,
                      .TDAversionMajor = 2,
                      .TDAversionMinor = 5,
                      .WarningsInt = 0x0102,
                      .TNsettingsByte = 0x95,
                      .NBHFmodeVorn = 131,
                      .NBHFtargetMode = 120,
                      .SettingsChanged = 1,
                      .nLandmarks = 7,
                      .GoToMin = 65'395'441,
                      .GoToFiveMusec = 300,
                      .nLoggingMins = 4660,
                      .VN3Version = 1,
                      .VN3MinorVersion = 2,
                      .FollowingMinValsSet = true,
                      .SiteCodeText = "PIER7",
                      .SpeciesNames = {"", "Harbour"},
                      .SpeciesCodes = {0, 4},
                      .EncounterClassifierName = "KERNO"},
           .Minutes = {{}, {}, {}}};
  // Three empty minutes make the last logged minute start + 2, which the rows at 260 and 272
  // expect.
  const Bytes b = BuildVnFile(f).Bytes;
  // ASSERT rather than EXPECT: every slice below reads inside the first 1024 bytes and would run
  // past the end of a shorter result.
  ASSERT_GE(b.size(), 1024u);
  // Worked encodings: YEBID 10203 splits base-100 into 1, 2, 3 and board 70809 into 7, 8, 9; day
  // 45356 is 0xB12C big-endian; 5 | 2 << 6 is 133; ActualStartMin 65,395,442 is 0x03E5DAF2; months
  // off 513 (0x0201) goes low byte first as 1, 2; depth 300 is 1, 44 and 4660 is 0x12, 0x34; the
  // 50 notes characters split into 44 at 188 and the last 6 at 290; warnings 0x0102 land at
  // 241-242 as 2, 1.
  ExpectAll(b, {
      {1, {9}, "Gain"},
      {2, {1, 2, 3}, "YEBID base-100"},
      {5, {0xB1, 0x2C}, "calibration day 45356"},
      {7, {7, 8, 9}, "main board base-100"},
      {10, {21, 22, 23, 1, 24, 0, 25}, "preamp, hydrophone, FPGA type, wav flag, PIC type, unused, housing"},
      {17, {40, 44, 50, 54, 60, 64, 70, 74, 80, 84, 26}, "release tones, AcRelNcyc"},
      {31, {27}, "watchdog"},
      {37, {14, 3, 8, 2}, "PIC and FPGA code versions"},
      {63, {5, 2, 1, 0x23}, "error version, UTC offset, filter code, minute limit code"},
      {70, {5 | 2 << 6}, "MinNofCyc and peak detection mode"},
      {77, {1}, "quarter amplitude drop"},
      {81, {1}, "thermal gain control"},
      {83, {2}, "wav mode"},
      {87, {12, 40}, "wav limits as stored"},
      {93, {7}, "noisy level / 256"},
      {98, {11, 0, 99}, "switch angles"},
      {101, {24, 3, 15, 12, 25, 1, 2, 3, 24, 3, 1, 5}, "release dates, start date, minutes off"},
      {117, {0x03, 0xE5, 0xDA, 0xF2, 3, 1, 2}, "actual start, classifier minutes off, months off little-endian"},
      {127, {6, 254, 1, 44, 0x12, 0x34}, "base deadband, card mark, depths"},
      {133, {'5', '0', 'N', 0, 0, 0, 0, 0, 0, 0, 254, 0}, "latitude with the card mark at 143 left standing"},
      {145, Text("4 12.5 W"), "longitude"},
      {157, Text("North pier"), "location"},
      {188, Text("0123456789012345678901234567890123456789ABCD"), "notes, first part"},
      {232, {'+', '1', 2, 1, 2, 3, 4, 2, 5, 2, 1, 0x95, 131, 120, 1}, "GMT to settings flag"},
      {253, {7}, "landmarks"},
      {256, kStartBE, "first logged minute"},
      {260, {0x03, 0xE5, 0xDA, 0xF2}, "last logged minute: start + 2"},
      {264, {0x03, 0xE5, 0xDA, 0xF1, 0, 0, 1, 44}, "go-to time"},
      {272, {0x03, 0xE5, 0xDA, 0xF0, 0x03, 0xE5, 0xDA, 0xF2}, "stored selection"},
      {280, {0, 0, 0x12, 0x34, 1, 2}, "logging minutes, VN3 version"},
      {288, {1}, "following-minute flags set"},
      {290, {'E', 'F', 'G', 'H', 'I', 'J', 0}, "notes, second part"},
      {346, Text("PIER7"), "site code"},
      {368, {'H', 'a', 'r', 'b', 'o', 'u', 'r', 0}, "species name 1"},
      {440, {0, 4, 0, 0, 0, 0}, "species codes"},
      {448, Text("KERNO"), "classifier name"},
      {461, {0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 18, 221, 22, 25, 0, 180, 1, 120, 18, 15, 4, 8}, "classifier defaults"},
  });
}

// With nothing set but the type and the minutes, the header must hold the values listed per case
// and zero in every byte no field uses.
TEST(VnHeader, DefaultsAreWhatALoggerAndTheClassifierWrite) {
  struct Case {
    VnType Type;
    uint8_t TdaMajor;
    uint8_t FirstClassifierByte;  // 470 holds TdaSPLmin, 10 by default
  };
  // Only VN3 gets a TDA major version of 1 at 239 and the classifier default 10 at 470; VN1 and
  // VN2 leave both bytes zero.
  for (const Case c : {Case{VnType::VN1, 0, 0}, Case{VnType::VN2, 0, 0}, Case{VnType::VN3, 1, 10}}) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    // Four empty minutes, so the last logged minute is start + 3.
    const Bytes b = BuildVnFile({.Type = c.Type, .Minutes = {{}, {}, {}, {}}}).Bytes;
    EXPECT_EQ(b[239], c.TdaMajor);
    EXPECT_EQ(b[470], c.FirstClassifierByte);
    // With no ActualStartMin given, the builder stores the file's start there, so 117 matches the
    // first logged minute at 256.
    EXPECT_EQ(Slice(b, 117, 4), kStartBE) << "ActualStartMin is the start";
    EXPECT_EQ(Slice(b, 256, 4), kStartBE);
    EXPECT_EQ(Slice(b, 260, 4), Bytes({0x03, 0xE5, 0xDA, 0xF3})) << "four minutes: last = start + 3";
    EXPECT_EQ(Slice(b, 272, 8), Bytes({0x03, 0xE5, 0xDA, 0xF0, 0x03, 0xE5, 0xDA, 0xF3}));
    // The card mark 254 stands at 128 and 143 even when no field is set.
    EXPECT_EQ(b[128], 254);
    EXPECT_EQ(b[143], 254);
    EXPECT_EQ(b[284], 0) << "no smoothed intervals: version 0";
    // The default logger number 1234 in base-100 bytes.
    EXPECT_EQ(Slice(b, 2, 3), Bytes({0, 12, 34})) << "logger 1234";
    // Bytes no field uses stay zero, as the card reader leaves them.
    for (size_t i : {0u, 15u, 32u, 36u, 41u, 62u, 80u, 97u, 99u, 115u, 124u, 254u, 255u, 286u, 289u, 326u, 345u,
                     408u, 439u, 446u, 447u, 460u, 484u, 1023u})
      EXPECT_EQ(b[i], 0) << "byte " << i;
  }
}

// Each case breaks exactly one limit of the bytes a field is stored in; building must throw for
// every one.
TEST(VnHeader, ValuesThatDoNotFitAreRefused) {
  // 2,560,000 is one above 255 * 10,000 + 99 * 100 + 99; 128 needs an eighth bit; 70,000 is above
  // 65,535.
  const std::vector<std::pair<const char*, VnHeader>> cases = {
      {"logger number above base-100 range", {.YEBID = 2'560'000}},
      {"latitude of 13 characters", {.LatText = "1234567890123"}},
      {"notes of 81 characters", {.NotesText = std::string(81, 'x')}},
      {"minutes off above 7 bits", {.Settings = {.MinsOFFbetweenON = 128}}},
      {"depth above 16 bits", {.DeploymentDepth = 70'000}},
      {"negative first minute", {.FirstLoggedMin = -5}},
  };
  for (const auto& [what, header] : cases) {
    SCOPED_TRACE(what);
    // A single empty minute keeps the header field under test as the only thing that can fail.
    EXPECT_ANY_THROW(BuildVnFile({.Header = header, .Minutes = {{}}}));
  }
}

TEST(VnRecords, ClickAndWaveRecordsAsStored) {
  VnClick c{.Tick = 662'316,  // 0x0A1B2C
            .Ncyc = 14,
            .PkAt = 6,
            .IPIrangeCode = 10,
            .IPIpreMax = 32,
            .IPIatMax = 31,
            .IPIplus1 = 30,
            .IPIplus2 = 33,
            .AmpMinus1 = 40,
            .Amp = 90,
            .AmpPlus1 = 70,
            .IPIbefore = 200,
            .AmpReversals = 3,
            .Duration = 421,  // 0x1A5
            .EndIPI = 35,
            .Wave = {{30, 1}, {31, 2}, {32, 3}, {33, 4}, {34, 5}, {35, 6}, {36, 7}, {37, 8}, {38, 9}}};
  // Worked record: tick 0x0A1B2C in three big-endian bytes; PkAt 6 and range code 10 share byte 4
  // as 0x6A; periods 32, 31, 30, 33 and IPIbefore 200 are stored one lower; duration 0x1A5 puts
  // its top nibble 1 above AmpReversals 3 in byte 13 (0x13) and 0xA5 in byte 14; end period 35 is
  // odd, so bit 0 of byte 15, the has-wave bit, is set.
  EXPECT_EQ(Of(VnClickBytes(c)), Bytes({0x0A, 0x1B, 0x2C, 14, 0x6A, 31, 30, 29, 32, 40, 90, 70, 199, 0x13, 0xA5, 35}));

  const VnFile f{.Minutes = {{.Items = {c}}}};
  const BuiltFile built = BuildVnFile(f);
  // The 1024-byte header is followed by the minute's own 16-byte record, so the minute's first
  // item starts at 1040.
  const size_t click = 1024 + 16;
  ASSERT_EQ(built.ItemOffsets[0], std::vector<int64_t>{static_cast<int64_t>(click)});
  // Each wave record opens with 250 and holds up to seven point pairs; nine points fill the first
  // record, put two in the second and zero-pad the rest.
  EXPECT_EQ(Slice(built.Bytes, click + 16, 16), Bytes({250, 30, 1, 31, 2, 32, 3, 33, 4, 34, 5, 35, 6, 36, 7, 0}));
  EXPECT_EQ(Slice(built.Bytes, click + 32, 16), Bytes({250, 37, 8, 38, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(built.Bytes[click + 48], 255) << "end block follows";

  // Absent neighbours, no end period, wave records ahead of the click.
  VnClick lead = c;
  // A next period of 0 is stored as 0 for absent instead of being lowered by one, as byte 7 below
  // shows.
  lead.IPIplus1 = 0;
  lead.EndIPI = 0;
  lead.WaveLeads = true;
  EXPECT_EQ(VnClickBytes(lead)[7], 0);
  // With the wave leading and EndIPI 0, byte 15 stays clear unless HasWaveBit asks for the bit.
  EXPECT_EQ(VnClickBytes(lead)[15], 0) << "leading wave: no has-wave bit";
  lead.HasWaveBit = true;
  EXPECT_EQ(VnClickBytes(lead)[15], 1);
  // Leading waves shift the click back by the two wave records written ahead of it.
  const Bytes leadFile = BuildVnFile({.Minutes = {{.Items = {lead}}}}).Bytes;
  EXPECT_EQ(leadFile[click], 250);
  EXPECT_EQ(leadFile[click + 32], 0x0A) << "the click after its two wave records";
}

TEST(VnRecords, ClickFieldsOutsideTheirBytesAreRefused) {
  // Periods are stored one lower, so 257 would need 256 and 1 would become the absent value 0; the
  // end period shares byte 15 with the has-wave bit in bit 0, so only odd values are accepted; the
  // duration gets 12 bits, byte 14 plus a nibble of byte 13, and PkAt a nibble of byte 4.
  const std::vector<std::pair<const char*, VnClick>> cases = {
      {"tick whose top byte reaches 184", {.Tick = 184 * 65536}},
      {"even end period", {.EndIPI = 30}},
      {"end period 1 would read as none", {.EndIPI = 1}},
      {"period 257", {.IPIatMax = 257}},
      {"next period 1 would read as absent", {.IPIplus1 = 1}},
      {"duration above 12 bits", {.Duration = 4096}},
      {"peak cycle above a nibble", {.PkAt = 16}},
  };
  for (const auto& [what, click] : cases) {
    SCOPED_TRACE(what);
    EXPECT_ANY_THROW(VnClickBytes(click));
  }
}

TEST(VnRecords, TrainSmoothedMinuteAndOtherRecords) {
  const VnTrainRecord t{.ClusterCode = 12,
                        .NinIncGaps = 935,  // 0x3A7
                        .MedKHZ = 131,
                        .AvSPLCode = 77,
                        .AvPkAt = 6,
                        .AvPRF = 300,  // 0x12C
                        .PrecedingGap = true,
                        .WUTSrisk = 5,
                        .AvBWx8 = 9,
                        .Byte8 = 0x21,
                        .RateGoodScore = 11,
                        .AvNcyc = 100,
                        .Fmin = 120,
                        .Fmax = 140,
                        .EncSpN = 7,
                        .Qn = 2,
                        .SpClass = 1,
                        .Marked = true,
                        .IsEcho = false,
                        .SpGood = true,
                        .RateGood = false,
                        .TrnIDn = 3};
  // Packing: ClusterCode 12 over the top of NinIncGaps 935 (0x3A7) gives 0xC3, 0xA7; AvPkAt 6 over
  // the top of AvPRF 300 (0x12C) gives 0x61, 0x2C; PrecedingGap (0x80), WUTSrisk 5 (0x50) and
  // AvBWx8 9 add up to 0xD9.
  EXPECT_EQ(Of(VnTrainRecordBytes(t)),
            Bytes({249, 0xC3, 0xA7, 131, 77, 0x61, 0x2C, 0xD9, 0x21, 11, 100, 120, 140, 7, 0x56, 3}));
  // The smoothed-interval record is 248, IciCode big-endian, the slope code, then zeros.
  EXPECT_EQ(Of(VnSmoothedIciBytes({.IciCode = 0x8800, .SlopeCode = 140})),
            Bytes({248, 0x88, 0x00, 140, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  const VnMinuteRecord m{.LastClkTop = 150, .Tilt = 33, .LandmarkByte = 0x50, .DegC = -3, .NrawClx = 0x0304,
                         .Flags = 0x85, .Bat1 = 171, .Bat2 = 172, .AnnotationCode = 9, .DeadbandByte = VnDeadband(13)};
  // DegC -3 is stored in two's complement as 0xFD, NrawClx 0x0304 big-endian as 3, 4, and
  // VnDeadband(13) as 21.
  EXPECT_EQ(Of(VnMinuteRecordBytes(m)), Bytes({254, 150, 0, 33, 0, 0, 0x50, 0xFD, 3, 4, 0x85, 171, 172, 9, 21, 0}));
  // VnDeadband keeps 7 unchanged but turns 8 into 16, so from 8 upwards the stored byte is not the
  // value given.
  EXPECT_EQ(VnDeadband(7), 7);
  EXPECT_EQ(VnDeadband(8), 16);

  // Sonar record: 252, the tick 0x0102FF in three big-endian bytes, then 200.
  EXPECT_EQ(Of(SonarRecord(0x0102FF, 200).Bytes), Bytes({252, 1, 2, 255, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // 70,000 is 0x011170, written in three bytes after 246.
  EXPECT_EQ(Of(AcousticReleaseRecord(70'000).Bytes),
            Bytes({246, 0x01, 0x11, 0x70, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The text follows the two codes directly and the record is zero-padded after it.
  EXPECT_EQ(Of(RunErrorRecord(3, 7, "BATT LOW").Bytes),
            Bytes({247, 3, 7, 'B', 'A', 'T', 'T', ' ', 'L', 'O', 'W', 0, 0, 0, 0, 0}));
  EXPECT_EQ(IdentifiedRecord(195).Bytes[0], 195);
  EXPECT_EQ(BlankRecord().Bytes[0], 251);
  EXPECT_EQ(VoidRecord().Bytes[0], 253);
  // Without the flag only the first byte is 255; with it all sixteen are.
  EXPECT_EQ(Of(StrayEndRecord().Bytes), Bytes({255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Of(StrayEndRecord(true).Bytes), Bytes(16, 255));
  // 246 already opens the acoustic release record above, and the builder refuses it as an
  // identified record's first byte.
  EXPECT_ANY_THROW(IdentifiedRecord(246));
}

// Minute 0: nothing; minute 1: a click with 8 wave cycles (2 wave records) and a sonar record;
// minute 2: a train click with a smoothed interval, 1 wave record and a sea-sonar record.
VnFile ThreeMinuteVn3() {
  // Eight points take two wave records at seven per record; three fit in one.
  VnClick waved{.Tick = 1000, .Wave = std::vector<WavePoint>(8, {31, 40})};
  VnClick trainClick{.Tick = 5000, .Wave = std::vector<WavePoint>(3, {31, 40})};
  // For the train click of minute 2 the builder writes a 248, a 249, the click, its wave record
  // and a sea-sonar record carrying SonarKHZ 51.
  return {.Type = VnType::VN3,
          .Minutes = {{},
                      {.Items = {waved, SonarRecord(9000, 50)}},
                      {.Items = {VnTrainClick{.Smoothed = VnSmoothedIci{.IciCode = 2400}, .Click = trainClick,
                                              .SonarKHZ = 51}}}}};
}

TEST(VnFile, MinutesEndBlockAndMapFollowTheLayout) {
  const BuiltFile b = BuildVnFile(ThreeMinuteVn3());
  // Record indexes: minute records at 64, 65 (then click 66, waves 67-68, sonar 69), 70 (then 248 at 71,
  // 249 at 72, click 73, wave 74, 252 at 75); the end block at 76.
  EXPECT_EQ(b.MapEntries, (std::vector<int64_t>{64, 65, 70, 76}));
  // Each offset is its record index times 16: 64, 65 and 70 give 1024, 1040 and 1120.
  EXPECT_EQ(b.MinuteOffsets, (std::vector<int64_t>{1024, 1040, 1120}));
  // 1056 is the click (index 66) and 1104 the sonar (69); the two wave records between them belong
  // to the click item.
  EXPECT_EQ(b.ItemOffsets[1], (std::vector<int64_t>{1056, 1104}));
  // A train item starts at its smoothed-interval record, index 71, so 1136.
  EXPECT_EQ(b.ItemOffsets[2], (std::vector<int64_t>{1136}));
  EXPECT_EQ(b.EndOffset, 76 * 16);
  // Indexes 0-63 are the 1024-byte header, and the end block at 76 is the last of 77 records.
  ASSERT_EQ(b.Bytes.size(), 77u * 16);
  const std::vector<std::pair<int, uint8_t>> kinds = {{64, 254}, {65, 254}, {66, 0}, {67, 250}, {68, 250},
                                                      {69, 252}, {70, 254}, {71, 248}, {72, 249}, {73, 0},
                                                      {74, 250}, {75, 252}, {76, 255}};
  for (auto [index, kind] : kinds) EXPECT_EQ(b.Bytes[index * 16], kind) << "record " << index;
  // The click's tick 5000 is 0x1388 in three big-endian bytes, followed by 51.
  EXPECT_EQ(Slice(b.Bytes, 75 * 16, 5), Bytes({252, 0, 0x13, 0x88, 51})) << "sea sonar at the click's tick 5000";
  EXPECT_EQ(Slice(b.Bytes, 76 * 16, 16), Bytes(16, 255));
  // Byte 284 is 1 here because a smoothed interval is present; the defaults test finds 0 without
  // one.
  EXPECT_EQ(b.Bytes[284], 1) << "smoothed intervals: version 1";
  EXPECT_EQ(b.Bytes[285], 2);
}

TEST(VnFile, WritesDataAndMapBesideIt) {
  ScratchDir dir;
  struct Case {
    VnType Type;
    const char* Name;
    const char* Map;
  };
  for (const Case c : {Case{VnType::VN1, "a.VN1", "a.v1m"}, Case{VnType::VN2, "b.VN2", "b.v2m"},
                       Case{VnType::VN3, "c.VN3", "c.v3m"}}) {
    VnFile f = ThreeMinuteVn3();
    f.Type = c.Type;
    const BuiltFile b = WriteVnFile(dir / c.Name, f);
    // The map sits beside the data file, named by the data file's stem with the extension matching
    // its type.
    EXPECT_EQ(b.MapPath, dir / c.Map);
    EXPECT_EQ(ReadBytes(dir / c.Name), b.Bytes);
    const Bytes map = ReadBytes(dir / c.Map);
    // Four entries, one per minute and one for the end block, of eight little-endian bytes each:
    // 64 first and 76 last.
    ASSERT_EQ(map.size(), 32u);
    EXPECT_EQ(Slice(map, 0, 8), Bytes({64, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(map, 24, 8), Bytes({76, 0, 0, 0, 0, 0, 0, 0}));
  }
}

TEST(VnFile, StreamWriterWritesWhatTheBuilderBuilds) {
  ScratchDir dir;
  VnFile f = ThreeMinuteVn3();
  // Adds a fourth minute holding a twelve-click train and a sonar record, so the writer handles
  // more than one item kind in a minute.
  f.Minutes.push_back({.Items = Items(PorpoiseTrain({.Count = 12, .WaveEvery = 3}), SonarRecord(9'000'000, 50))});
  const BuiltFile built = BuildVnFile(f);
  // The writer takes the whole file for its header, but minutes reach it only through Add, one at
  // a time and in order; Finish returns the map entries.
  VnStreamWriter writer(dir / "s.VN3", f);
  for (const VnMinute& m : f.Minutes) writer.Add(m);
  EXPECT_EQ(writer.Finish(), built.MapEntries);
  EXPECT_EQ(ReadBytes(dir / "s.VN3"), built.Bytes);
  // The map file the writer leaves must hold exactly what MinuteMapBytes makes of the builder's
  // entries.
  EXPECT_EQ(ReadBytes(dir / "s.v3m"), MinuteMapBytes(built.MapEntries));
}

TEST(VnItems, ByTickMergesInTimeOrderAndNeedsTicks) {
  // The inputs are out of order on purpose: ticks 30 and 10 in one vector, then 20 and 15.
  const auto merged = ByTick(std::vector<VnClick>{{.Tick = 30}, {.Tick = 10}}, SonarRecord(20, 50),
                             VnTrainClick{.Click = {.Tick = 15}});
  std::vector<int32_t> ticks;
  // Dereferencing is valid because every merged item here has a tick.
  for (const VnItem& item : merged) ticks.push_back(*ItemTick(item));
  EXPECT_EQ(ticks, (std::vector<int32_t>{10, 15, 20, 30}));
  // BlankRecord has no tick to sort by, so ByTick throws.
  EXPECT_ANY_THROW(ByTick(VnClick{.Tick = 5}, BlankRecord()));
}

}  // namespace
}  // namespace testsupport
