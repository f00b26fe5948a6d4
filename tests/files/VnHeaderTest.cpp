// VN headers: files written by the builders (from the layouts, not from the decoder) decode to
// what was put in; hand-made bytes pin the offsets and rules that matter.

#include "files/VnHeader.h"

#include <gtest/gtest.h>

#include "files/FileReports.h"
#include "files/HeaderFields.h"
#include "files/HeaderInts.h"
#include "files/RangeError.h"
#include "files/SlotFixture.h"
#include "support/VnFileBuilder.h"

namespace files::vn_header_test {
namespace {

using testsupport::kDefaultStart;
using testsupport::VnFile;
using testsupport::VnType;

// S is the builder's default first logged minute; the minute fields below are given and checked as
// offsets from it.
constexpr int32_t S = kDefaultStart;

// Every field is given a value that differs from its neighbours, so a field decoded from the wrong
// offset fails the round trip. The three empty minutes make the logged span run from S to S+2.
VnFile RichVnFile(VnType type) {
  // Members not named here keep their default initialisers, which is why NoNBHF is expected to be
  // 0 below.
  testsupport::VnClassifierSettings c{.Nodol = 255, .Noson = 255, .BlockFeedback = 1, .TNsensitivity = 12,
                                      .GoodRateThreshold = 7, .TDAMinLim = 8, .TNMinsOFF = 9, .TdaNcycMin = 10,
                                      .TdaSPLmin = 11, .TDAExcludeAbove = 12, .TDAExcludeBelow = 13,
                                      .NBHFnCyc = 9};
  return VnFile{
      .Type = type,
      .Start = S,
      .Header = {.Gain = 9,
                 .YEBID = 10203,
                 .CalibrationDay = 45000,  // 15/3/2023
                 .MainBoardNumber = 70809,
                 .PreampVersion = 21,
                 .HydrophoneVersion = 22,
                 .FPGAtype = 23,
                 .PICtype = 24,
                 .HousingType = 25,
                 .ReleaseTones = {40, 44, 50, 54, 60, 64, 70, 74, 80, 84},
                 .AcRelNcyc = 26,
                 .AcRelSlotLength = 27,
                 .AcRelSlotSpacing = 28,
                 .RelaysSecs = 29,
                 .WatchDogByte = 30,
                 .UsedErrorVersion = 5,
                 .Settings = {.UTCoffset = 2,
                              .FilterCode = 1,
                              .MinuteLimitCode = 0x12,
                              .MinIPI = 17,
                              .MaxIPI = 201,
                              .MinNofCyc = 5,
                              .PeakDetectionMode = 2,
                              .StrongLimits = {31, 61, 91, 121},
                              .UsingQtrAmpDrop = true,
                              .WavMode = 1,
                              .QuietMinsLimit = 11,
                              .SwitchNmin = 3,
                              .ReleaseAfter = {24, 3, 15, 12},
                              .ReleaseOn = {5, 1, 2, 3},
                              .StartOn = {24, 4, 30},
                              .MinsOFFbetweenON = 7,
                              .AmpThresholdStep = 2,
                              .AmpStepSteepness = 3,
                              .TDAminsOFFbetweenON = 4,
                              .MonthsOff = 513,
                              .ExcludedMinIPI = 40,
                              .ExcludedMaxIPI = 45,
                              .BaseDeadband = 6},
                 .DeploymentDepth = 12,
                 .WaterDepth = 300,
                 .LatText = "50 30.1N",
                 .LongText = "004 12.5W",
                 .LocationText = "North pier",
                 .NotesText = "Deployed from the pier ladder at low water, chain 4 m, ok",
                 .GMTText = "+1",
                 .SocialVersionN = 3,
                 .NclxInVN1file = 123456,
                 .TDAversionMajor = 2,
                 .TDAversionMinor = 5,
                 .WarningsInt = 0x1003,
                 .TNsettingsByte = 7,
                 .NBHFmodeVorn = 128,
                 .NBHFtargetMode = 130,
                 .nLandmarks = 4,
                 .GoToMin = S + 1,
                 .GoToFiveMusec = 123,
                 .StoredFirstProcessMin = S + 1,
                 .StoredLastProcessMin = S + 2,
                 .nLoggingMins = 3,
                 .VN3Version = 2,
                 .VN3MinorVersion = 1,
                 .FollowingMinValsSet = true,
                 .SiteCodeText = "NP-01",
                 .SpeciesNames = {"Harbour", "", "", "", "", ""},
                 .SpeciesCodes = {142, 22, 0, 0, 0, 0},
                 .EncounterClassifierName = "EncClass v2",
                 .Classifier = c},
      .Minutes = {{}, {}, {}}};
}

// Fixture for the VN header tests; they work mostly on slot 1 of Fs, and one test also uses slot
// 2.
class VnHeaderTest : public SlotTest {
 protected:
  // Writes the file, reads its header as the opener does and decodes it into slot 1.
  TFileRec& WriteAndDecode(const VnFile& file, TFileType type, const char* name) {
    const auto path = dir / name;
    testsupport::WriteVnFile(path, file);
    Attach(1, path, type);
    // A file shorter than the header fails here, before the decode runs on a partly filled buffer.
    EXPECT_EQ(ReadHeaderIntoBuf(1, vnhdr::BytesRead), vnhdr::BytesRead);
    DecodeVNHeader(1);
    return Fs[1];
  }
};

// One row per VN file type; only the expected TDA off time and species registration differ between
// the types.
struct TypeCase {
  VnType Type;
  TFileType FileType;
  const char* Name;
  int32_t TDAminsOFF;  // kept for train files only
  bool Registers;      // train files name their encounter species to the display
};

class VnRoundTrip : public VnHeaderTest, public testing::WithParamInterface<TypeCase> {};

// The expectations mirror RichVnFile. Fields it does not set, such as the wav, noise and NBHF
// values, are whatever the builder writes or the decoder derives, so their current values are
// pinned as well.
TEST_P(VnRoundTrip, EveryFieldComesBack) {
  const TypeCase& t = GetParam();
  const TFileRec& f = WriteAndDecode(RichVnFile(t.Type), t.FileType, t.Name);
  const tYEBset& y = f.YEBset;

  EXPECT_EQ(y.Gain, 9);
  EXPECT_EQ(y.YEBID, 10203);
  // The logger number as five zero-padded digits: 10203 needs no padding, and 7 would give
  // "00007".
  EXPECT_EQ(y.YebNstr5char, "10203");
  EXPECT_EQ(y.DateOfCalibrationStr, "15 3 2023");
  EXPECT_EQ(y.MainBoardNumber, 70809);
  EXPECT_EQ(y.PreampVersion, 21);
  EXPECT_EQ(y.HydrophoneVersion, 22);
  EXPECT_EQ(y.FPGAtype, 23);
  EXPECT_FALSE(y.FromWavFileData);
  EXPECT_EQ(y.PICtype, 24);
  EXPECT_EQ(y.HousingType, 25);
  EXPECT_EQ(y.ReleaseTone1Min, 40);
  EXPECT_EQ(y.ReleaseTone1Max, 44);
  EXPECT_EQ(y.ReleaseTone3Max, 64);
  EXPECT_EQ(y.ReleaseTone5Min, 80);
  EXPECT_EQ(y.ReleaseTone5Max, 84);
  EXPECT_EQ(y.AcRelNcyc, 26);
  EXPECT_EQ(y.AcRelSlotLength, 27);
  EXPECT_EQ(y.AcRelSlotSpacing, 28);
  EXPECT_EQ(y.RelaysSecs, 29);
  EXPECT_EQ(y.WatchDogByte, 30);
  EXPECT_EQ(y.PICcodeMajorVersion, 31);
  EXPECT_TRUE(y.SteeperStepping);
  EXPECT_EQ(y.PICcodeVersionStr, "31.2");
  EXPECT_EQ(y.FPGAcodeVersion, 9 * 256 + 4);
  EXPECT_EQ(y.FPGAcodeVersionStr, "9.4");
  EXPECT_TRUE(f.HasExtendedAmps);
  EXPECT_EQ(f.UsedErrorVersion, 5);

  EXPECT_EQ(y.UTCoffset, 2);
  EXPECT_EQ(y.FilterKHZ, 80);
  EXPECT_EQ(y.FilterCode, 1);
  // Taken from MinuteLimitCode 0x12; the hand-made table in MinuteLimitCodes shows how the other
  // codes map.
  EXPECT_EQ(f.FileMinutecountLimit, 16'384);
  EXPECT_EQ(y.MinimumCycleAmplitude, 16);
  EXPECT_EQ(y.MinIPI, 17);
  EXPECT_EQ(y.MaxIPI, 201);
  EXPECT_EQ(y.MinNofCyc, 5);
  EXPECT_EQ(y.PeakDetectionMode, 2);
  EXPECT_EQ(y.MaxSPLforReversalCount, 100);
  EXPECT_EQ(y.BWaddon, 4);
  EXPECT_EQ(y.StrongLimit1, 31);
  EXPECT_EQ(y.StrongLimit4, 121);
  EXPECT_TRUE(y.UsingQtrAmpDrop);
  EXPECT_EQ(y.SonarLongNcyc, 40);
  EXPECT_TRUE(y.SonarFiltering);
  EXPECT_EQ(y.MaxSPLforAmpDropTest, 200);
  EXPECT_TRUE(y.ThermalGainControl);
  EXPECT_EQ(y.BatterySwitchLevel, 60);
  EXPECT_EQ(y.WavMode, tWavAll);
  EXPECT_EQ(y.WavSNR, 4);
  EXPECT_EQ(y.WavPkAddOn, 10);
  EXPECT_EQ(y.WavMinPk, 20);
  EXPECT_EQ(y.WavMinLimit, 80);
  EXPECT_EQ(y.WavTotalLimit, 25);
  EXPECT_EQ(y.WavMinICI, 10);
  EXPECT_EQ(y.WavMaxICI, 200);
  EXPECT_EQ(y.WavOKseqN, 5);
  EXPECT_EQ(y.WavMaxRawPerTrain, 20);
  EXPECT_EQ(y.NoisyLevel, 16 * 256);
  EXPECT_EQ(y.QuietLevel, 2 * 256);
  EXPECT_EQ(y.NoisyMinsLimit, 10);
  EXPECT_EQ(y.QuietMinsLimit, 11);
  EXPECT_EQ(y.SwitchNmin, 3);
  EXPECT_EQ(y.SwitchNmax, 180);
  EXPECT_EQ(y.ReleaseAfterStr, "2024 m3 d15 h12");
  EXPECT_EQ(y.ReleaseOnStr, "2005 m1 d2 h3");
  EXPECT_EQ(y.StartOnStr, "2024 m4 d30@00:00");
  EXPECT_EQ(y.MinsOFFbetweenON, 7);
  EXPECT_EQ(y.AmpThresholdStep, 2);
  EXPECT_EQ(y.AmpStepSteepness, 3);
  EXPECT_EQ(y.MaxSPLforBWtest, 200);
  EXPECT_EQ(y.ActualStartMin, S);
  // Only the VN3 row keeps the 4 that was written; VN1 and VN2 expect 0.
  EXPECT_EQ(f.TDAminsOFFbetweenON, t.TDAminsOFF);
  EXPECT_EQ(y.MonthsOff, 513);
  EXPECT_EQ(y.ExcludedMinIPI, 40);
  EXPECT_EQ(y.ExcludedMaxIPI, 45);
  EXPECT_EQ(y.BaseDeadband, 6);

  EXPECT_EQ(y.DeploymentDepth, 12);
  EXPECT_EQ(y.WaterDepth, 300);
  EXPECT_EQ(y.LatText, "50 30.1N");  // the card reader's 254 at byte 143 is not a character
  EXPECT_EQ(y.LongText, "004 12.5W");
  EXPECT_EQ(y.LocationText, "North pier");
  EXPECT_EQ(y.NotesText, "Deployed from the pier ladder at low water, chain 4 m, ok");
  EXPECT_EQ(y.GMTText, "+1");
  EXPECT_EQ(y.SiteCodeText, "NP-01");
  EXPECT_EQ(f.SocialVersionN, 3);
  EXPECT_EQ(f.NclxInVN1file, 123456);
  EXPECT_EQ(f.TDAversionStr, "2.5");
  EXPECT_FLOAT_EQ(f.UsedTDAversion, 2.5f);
  EXPECT_EQ(f.WarningsInt, 0x1003);
  EXPECT_EQ(f.TNsettingsByte, 7);
  EXPECT_EQ(f.NBHFmodeVorn, 128);
  EXPECT_EQ(f.NBHFtargetMode, 130);
  // Set because nLandmarks is nonzero; VersionsAndTrainFileBytes shows the flag false when that
  // byte is zero.
  EXPECT_TRUE(f.LandmarksHaveBeenMarked);
  EXPECT_EQ(f.nLandmarks, 4);

  // The logged and processing spans come from the three minutes written, while the stored
  // selection keeps the S+1..S+2 that was written.
  EXPECT_EQ(f.FirstLoggedMin, S);
  EXPECT_EQ(f.LastLoggedMin, S + 2);
  EXPECT_EQ(f.FirstProcessMin, S);
  EXPECT_EQ(f.LastProcessMin, S + 2);
  EXPECT_EQ(f.GoToMin, S + 1);
  EXPECT_EQ(f.GoToFiveMusec, 123);
  EXPECT_EQ(f.StoredFirstProcessMin, S + 1);
  EXPECT_EQ(f.StoredLastProcessMin, S + 2);
  EXPECT_EQ(f.nLoggingMins, 3);
  EXPECT_EQ(f.VN3Version, 2);
  EXPECT_EQ(f.VN3MinorVersion, 1);
  EXPECT_TRUE(f.FollowingMinValsSet);

  EXPECT_EQ(f.UserSpByteCode[0], 142);
  EXPECT_EQ(f.UserSpNames[0], "Harbour ");  // zero fill becomes blanks
  EXPECT_EQ(f.UserSpByteCode[1], 22);
  EXPECT_EQ(f.UserSpNames[1], "LocalSp_A");  // unnamed: the species table's name
  EXPECT_EQ(f.UserSpByteCode[2], 0);
  EXPECT_EQ(f.EncounterClassifierName, "EncClass v2");
  // Only the VN3 row sets FileHasEncSpecies and registers each named species with the display as
  // "Register <slot> <code> <name>".
  EXPECT_EQ(f.FileHasEncSpecies, t.Registers);
  EXPECT_EQ(display.Called("Register 1 142 Harbour "), t.Registers);
  EXPECT_EQ(display.Called("Register 1 22 LocalSp_A"), t.Registers);

  EXPECT_EQ(y.Nodol, 255);
  EXPECT_EQ(y.NoNBHF, 0);
  EXPECT_EQ(y.Noson, 255);
  EXPECT_EQ(y.BlockFeedback, 1);
  EXPECT_EQ(y.TNsensitivity, 12);
  EXPECT_EQ(y.GoodRateThreshold, 7);
  EXPECT_EQ(y.TDAMinLim, 8);
  EXPECT_EQ(y.TNMinsOFF, 9);
  EXPECT_EQ(y.TdaNcycMin, 10);
  EXPECT_EQ(y.TdaSPLmin, 11);
  EXPECT_EQ(y.TDAExcludeAbove, 12);
  EXPECT_EQ(y.TDAExcludeBelow, 13);
  EXPECT_EQ(y.TDAmaxKHZ, 221);
  EXPECT_EQ(y.TDAMinKHZ, 22);
  EXPECT_EQ(y.MinDOLkHz, 25);
  EXPECT_EQ(y.UpperTrnAvAmpForWUTS, 180);
  EXPECT_EQ(y.NBHFboost, 1);
  EXPECT_EQ(y.TargetNBHFkHZ, 120);
  EXPECT_EQ(y.NBHFminusrange, 18);
  EXPECT_EQ(y.NBHFplusrange, 15);
  EXPECT_EQ(y.NBHFpkAt, 4);
  EXPECT_EQ(y.NBHFnCyc, 9);
  EXPECT_EQ(y.GoodRateTNthresh, 0);  // never read from a header

  EXPECT_EQ(y.GsensorMin, 0);
  EXPECT_EQ(y.GsensorRange, 255);
  EXPECT_EQ(y.PaDataVersion, 1);
}

// The suffix is the file name without "a.", so a case named "a.VN3" runs as
// AllVnTypes/VnRoundTrip.EveryFieldComesBack/VN3.
INSTANTIATE_TEST_SUITE_P(AllVnTypes, VnRoundTrip,
                         testing::Values(TypeCase{VnType::VN1, ftVN1, "a.VN1", 0, false},
                                         TypeCase{VnType::VN2, ftVN2, "a.VN2", 0, false},
                                         TypeCase{VnType::VN3, ftVN3, "a.VN3", 4, true}),
                         [](const auto& info) { return std::string(info.param.Name).substr(2); });

// Hand-made headers: bytes set one by one in HeaderBuf, the rest zero.
class VnHeaderBytes : public VnHeaderTest {
 protected:
  // Zero-filling means each test sees only the bytes it sets. The short name is the fallback that
  // EmptySiteCodeTakesTheShortName expects to see.
  VnHeaderBytes() {
    HeaderBuf.fill(0);
    Fs[1].ShortName = "Harbour mouth 2024 05.VN1";
    Fs[1].FileType = ftVN1;
  }
  // Writes the bytes one after another from the offset; bytes outside that run keep their value
  // from earlier Set calls.
  void Set(int offset, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) HeaderBuf[offset++] = b;
  }
  // Four bytes, most significant first, as WriteBigEndian lays them out.
  void Set32(int offset, int64_t value) { WriteBigEndian(HeaderBytes(), offset, value, 4); }
  // Decodes whatever is in HeaderBuf, without reading any file, so each decode sees all the bytes
  // set so far in the test.
  const TFileRec& Decode() {
    DecodeVNHeader(1);
    return Fs[1];
  }
};

// Bytes 2..4 are base-100 digits: 1,2,3 gives 1*10000 + 2*100 + 3 = 10203.
TEST_F(VnHeaderBytes, LoggerNumberIsBase100UnlessMadeFromWavData) {
  Set(2, {1, 2, 3});
  EXPECT_EQ(Decode().YEBset.YEBID, 10203);
  EXPECT_EQ(Fs[1].YEBset.YebNstr5char, "10203");

  Set(2, {0, 0, 7});
  EXPECT_EQ(Decode().YEBset.YEBID, 7);
  EXPECT_EQ(Fs[1].YEBset.YebNstr5char, "00007");

  // Wav data: four big-endian bytes 2..5; the five-character text keeps the base-100 number.
  Set(2, {0, 1, 2, 3});
  Set(13, {1});
  EXPECT_EQ(Decode().YEBset.YEBID, 0x00010203);
  EXPECT_EQ(Fs[1].YEBset.YebNstr5char, "00102");
  EXPECT_TRUE(Fs[1].YEBset.FromWavFileData);
}

// In these rows, each step of the high nibble doubles the limit (2048, 4096, 8192), and a low
// nibble of 3 multiplies it by eight. The codes 0x04, 0x30 and 0xFF all give 65536.
TEST_F(VnHeaderBytes, MinuteLimitCodes) {
  const std::pair<uint8_t, int32_t> cases[] = {{0x00, 2048},  {0x03, 16'384}, {0x10, 4096},  {0x13, 32'768},
                                               {0x20, 8192},  {0x23, 65'536}, {0x04, 65'536}, {0x30, 65'536},
                                               {0xFF, 65'536}};
  // The same buffer is reused, and each Set overwrites the single code byte before the decode.
  for (const auto& [code, limit] : cases) {
    Set(vnhdr::MinuteLimitCode, {code});
    EXPECT_EQ(Decode().FileMinutecountLimit, limit) << "code " << int(code);
  }
}

TEST_F(VnHeaderBytes, FilterCodesAndTheirDefault) {
  const std::pair<uint8_t, int32_t> cases[] = {{0, 100}, {1, 80}, {2, 40}, {3, 20}};
  for (const auto& [code, khz] : cases) {
    // The reset is needed because an unknown code leaves FilterKHZ and FilterCode as they were.
    // Without it, the check for code 4 would see the values left by code 3 rather than the
    // defaults.
    Fs[1].YEBset = DefaultYEBset;
    Set(vnhdr::FilterCode, {code});
    EXPECT_EQ(Decode().YEBset.FilterKHZ, khz);
    EXPECT_EQ(Fs[1].YEBset.FilterCode, code);
  }
  Fs[1].YEBset = DefaultYEBset;
  Set(vnhdr::FilterCode, {4});
  EXPECT_EQ(Decode().YEBset.FilterKHZ, DefaultYEBset.FilterKHZ);
  EXPECT_EQ(Fs[1].YEBset.FilterCode, DefaultYEBset.FilterCode);
}

// The low byte comes first: {1, 2} gives 1 + 2*256 = 513, and {1, 16} gives 4097. Only the order
// 58,59 means none; the reversed pair is an ordinary number.
TEST_F(VnHeaderBytes, LittleEndianPairs) {
  Set(vnhdr::MonthsOff, {58, 59});  // ":;" stands for none
  EXPECT_EQ(Decode().YEBset.MonthsOff, 0);
  Set(vnhdr::MonthsOff, {1, 2});
  EXPECT_EQ(Decode().YEBset.MonthsOff, 513);
  Set(vnhdr::MonthsOff, {59, 58});
  EXPECT_EQ(Decode().YEBset.MonthsOff, 58 * 256 + 59);
  Set(vnhdr::WarningsInt, {1, 16});
  EXPECT_EQ(Decode().WarningsInt, 4097);
}

// The first byte is the year past 2000, followed by month, day and hour. StartOn has no hour byte,
// so its text ends "@00:00".
TEST_F(VnHeaderBytes, DateTexts) {
  Set(vnhdr::ReleaseAfter, {5, 12, 1, 0});
  Set(vnhdr::ReleaseOn, {15, 6, 30, 23});
  Set(vnhdr::StartOn, {9, 1, 1});
  const tYEBset& y = Decode().YEBset;
  EXPECT_EQ(y.ReleaseAfterStr, "2005 m12 d1 h0");
  EXPECT_EQ(y.ReleaseOnStr, "2015 m6 d30 h23");
  EXPECT_EQ(y.StartOnStr, "2009 m1 d1@00:00");
}

// The rows show the bounds. A first minute of zero or below becomes 1. A last minute before the
// first becomes the first. GoTo is lowered to the last minute (5000 to 2000) but not raised, so
// 950 and 0 stay. A stored selection is kept when it lies inside the logged span and is otherwise
// clipped to the span: 500..2500 becomes 1000..2000, and the reversed 3000..500 becomes the whole
// span.
TEST_F(VnHeaderBytes, LoggedSpanAndStoredSelectionAreBounded) {
  struct Case {
    int64_t First, Last, GoTo, SelFirst, SelLast;
    int32_t WantFirst, WantLast, WantGoTo, WantSelFirst, WantSelLast;
  } cases[] = {
      {0, 0, 0, 0, 0, 1, 1, 0, 1, 1},                            // all zero: minute 1
      {1000, 900, 950, 1000, 1000, 1000, 1000, 950, 1000, 1000},  // last before first
      {1000, 2000, 5000, 500, 2500, 1000, 2000, 2000, 1000, 2000},
      {1000, 2000, 1500, 3000, 500, 1000, 2000, 1500, 1000, 2000},  // selection outside the span
      {1000, 2000, 1500, 1200, 1800, 1000, 2000, 1500, 1200, 1800},
      {0x80000000, 5, 0, 0, 0, 1, 5, 0, 1, 5},  // a negative first minute
  };
  for (const Case& c : cases) {
    Set32(vnhdr::FirstLoggedMin, c.First);
    Set32(vnhdr::LastLoggedMin, c.Last);
    Set32(vnhdr::GoToMin, c.GoTo);
    Set32(vnhdr::StoredFirstProcessMin, c.SelFirst);
    Set32(vnhdr::StoredLastProcessMin, c.SelLast);
    const TFileRec& f = Decode();
    // Labels any failure below with the row's first minute.
    SCOPED_TRACE(c.First);
    EXPECT_EQ(f.FirstLoggedMin, c.WantFirst);
    EXPECT_EQ(f.LastLoggedMin, c.WantLast);
    EXPECT_EQ(f.GoToMin, c.WantGoTo);
    EXPECT_EQ(f.StoredFirstProcessMin, c.WantSelFirst);
    EXPECT_EQ(f.StoredLastProcessMin, c.WantSelLast);
  }
}

// Control bytes (0, 9), 127 and 254 are dropped from the location, which keeps its blank: "North
// X". The notes are read from two places, NotesText+40 and NotesText2, and joined as "abcdef".
TEST_F(VnHeaderBytes, TextsKeepPrintableBytesOnly) {
  Set(vnhdr::LocationText, {'N', 0, 'o', 254, 'r', 9, 't', 'h', 127, ' ', 'X'});
  Set(vnhdr::NotesText + 40, {'a', 'b', 'c', 'd'});
  Set(vnhdr::NotesText2, {'e', 0, 'f'});
  Set(vnhdr::SiteCodeText, {' ', 'A', ' ', 'B', 200, 'C'});
  // The classifier's name, as the import writes it, one byte a Latin-1 letter.
  Set(vnhdr::EncounterClassifierName, {'G', 'r', 0xF6, 0, 0xDF, 9, 'e', 127, 0x85, 0xA0, 0xFF, 'x'});
  const TFileRec& f = Decode();
  const tYEBset& y = f.YEBset;
  EXPECT_EQ(y.LocationText, "North X");
  EXPECT_EQ(y.NotesText, "abcdef");
  EXPECT_EQ(y.SiteCodeText, "ABC");  // blanks dropped too
  EXPECT_EQ(f.EncounterClassifierName, "Gr\u00f6\u00dfe\u00a0\u00ffx");
}

TEST_F(VnHeaderBytes, EmptySiteCodeTakesTheShortName) {
  // Only blanks and control bytes, so after filtering the site code is empty and the name comes
  // from Fs[1].ShortName instead.
  Set(vnhdr::SiteCodeText, {' ', 0, ' ', 31});
  EXPECT_EQ(Decode().YEBset.SiteCodeText, "Harbour mouth");
}

// In the first pass the TDA off time 11 and VN3 version 6 both come back as 0, while 10 and 5 in
// the second pass are kept. With the FPGA code version bytes and nLandmarks zero, the
// extended-amps and landmark flags are clear; setting the FPGA bytes to {0,1} turns extended amps
// on.
TEST_F(VnHeaderBytes, VersionsAndTrainFileBytes) {
  Fs[1].FileType = ftVN3;
  Set(vnhdr::TDAminsOFFbetweenON, {11});
  Set(vnhdr::VN3Version, {6});
  Set(vnhdr::TDAversion, {1, 12});
  const TFileRec& f = Decode();
  EXPECT_EQ(f.TDAminsOFFbetweenON, 0);
  EXPECT_EQ(f.VN3Version, 0);
  EXPECT_EQ(f.TDAversionStr, "1.12");
  EXPECT_FLOAT_EQ(f.UsedTDAversion, 1.12f);
  EXPECT_FALSE(f.HasExtendedAmps);
  EXPECT_FALSE(f.LandmarksHaveBeenMarked);

  Set(vnhdr::TDAminsOFFbetweenON, {10});
  Set(vnhdr::VN3Version, {5});
  Set(vnhdr::FPGAcodeVersion, {0, 1});
  EXPECT_EQ(Decode().TDAminsOFFbetweenON, 10);
  EXPECT_EQ(Fs[1].VN3Version, 5);
  EXPECT_TRUE(Fs[1].HasExtendedAmps);
}

// The threshold is stored twice (see WrittenInTableOrderWithTheThresholdTwice), and when the
// copies disagree the decoder takes the one at 476.
TEST_F(VnHeaderBytes, GoodRateThresholdOfTheLaterByte) {
  Set(466, {6});
  Set(476, {9});
  EXPECT_EQ(Decode().YEBset.GoodRateThreshold, 9);
}

// Species names are 8-byte Latin-1 fields; 0xE9 becomes UTF-8 C3 A9. Code 30, whose field starts
// with a blank, takes the table's name "Sonar". Code 0 leaves the third name empty and
// unregistered, even though its field holds text.
TEST_F(VnHeaderBytes, SpeciesNamesAreLatin1AndCodesPickThem) {
  Fs[1].FileType = ftVN3;
  Set(vnhdr::SpeciesNames, {'D', 'a', 'u', 'p', 'h', 'i', 'n', 0xE9});
  Set(vnhdr::SpeciesNames + 8, {' ', 'x'});  // a leading blank does not name it
  Set(vnhdr::SpeciesNames + 16, {'U', 'n', 'u', 's', 'e', 'd'});
  Set(vnhdr::SpeciesCodes, {247, 30, 0});
  const TFileRec& f = Decode();
  EXPECT_EQ(f.UserSpNames[0], "Dauphin\xC3\xA9");
  EXPECT_EQ(f.UserSpNames[1], "Sonar");
  EXPECT_EQ(f.UserSpNames[2], "");
  EXPECT_EQ(display.calls, (std::vector<std::string>{"Register 1 247 Dauphin\xC3\xA9", "Register 1 30 Sonar"}));
}

// Slot 2's short read must not leave the first file's bytes in HeaderBuf beyond the 100 bytes
// actually read.
TEST_F(VnHeaderTest, HeaderBufIsClearedBeforeEachRead) {
  testsupport::WriteVnFile(dir / "a.VN1", RichVnFile(VnType::VN1));
  Attach(1, dir / "a.VN1", ftVN1);
  ReadHeaderIntoBuf(1, vnhdr::BytesRead);
  ASSERT_NE(HeaderBuf[vnhdr::LocationText], 0);

  // A file that ends inside the header: nothing of the first file's header remains.
  testsupport::WriteBytes(dir / "b.VN1", std::vector<uint8_t>(100, 7));
  Attach(2, dir / "b.VN1", ftVN1);
  EXPECT_EQ(ReadHeaderIntoBuf(2, vnhdr::BytesRead), 100);
  EXPECT_EQ(Fs[2].NumBytesRead, 100);
  EXPECT_EQ(HeaderBuf[99], 7);
  for (int i = 100; i < vnhdr::Size; ++i) ASSERT_EQ(HeaderBuf[i], 0) << i;
}

// The 0xAA fill shows the writer touches nothing before 461 or after 483. GoodRateThreshold lands
// at both 466 and 476.
TEST(VnClassifierSettings, WrittenInTableOrderWithTheThresholdTwice) {
  tYEBset y;
  y.Nodol = 255;
  y.GoodRateThreshold = 6;
  y.MinDOLkHz = 25;
  y.NBHFnCyc = 8;
  std::vector<uint8_t> header(vnhdr::Size, 0xAA);
  PutVNClassifierSettings(header, y);
  EXPECT_EQ(header[460], 0xAA);
  EXPECT_EQ(header[461], 255);
  EXPECT_EQ(header[466], 6);
  EXPECT_EQ(header[475], 25);
  EXPECT_EQ(header[476], 6);
  EXPECT_EQ(header[483], 8);
  EXPECT_EQ(header[484], 0xAA);

  // A negative TNsensitivity is out of range, and the throw comes before any byte of the header
  // changes.
  std::vector<uint8_t> before = header;
  y.TNsensitivity = -10;
  EXPECT_THROW(PutVNClassifierSettings(header, y), ERangeError);
  EXPECT_EQ(header, before);
}

// The end minute goes big-endian to 260..263 and to 276..279: 0x01020304 is written as 1,2,3,4.
TEST_F(VnHeaderTest, EndMinuteIsWrittenAtBothPlaces) {
  testsupport::WriteVnFile(dir / "a.VN1", VnFile{.Minutes = {{}, {}}});
  Attach(1, dir / "a.VN1", ftVN1);
  TRepairWrites repairs(1);
  EXPECT_TRUE(WriteEndMinuteToHeader(repairs, 0x01020304));
  // Closing the stream puts the written bytes on disk before ReadBytes opens the file again.
  Fs[1].Infile.close();
  const auto bytes = testsupport::ReadBytes(dir / "a.VN1");
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 260, bytes.begin() + 264), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 276, bytes.begin() + 280), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(bytes[256], 0x03);  // the first minute is untouched
}

}  // namespace
}  // namespace files::vn_header_test

namespace files::vn_header_test {
namespace {

// PutHeaderText takes an offset and a field length. The 6-byte field at 2 gets "Caf", 0xE9 and two
// zero bytes, and the 0xAA on either side stays.
TEST(HeaderFieldEncoders, TextsFlagsAndPairsAsTheHeadersStoreThem) {
  std::vector<uint8_t> buf(16, 0xAA);
  PutHeaderText(buf, 2, 6, "Caf\xC3\xA9");  // Latin-1 in the file, UTF-8 in the program
  EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 1, buf.begin() + 9),
            (std::vector<uint8_t>{0xAA, 'C', 'a', 'f', 0xE9, 0, 0, 0xAA}));
  // Only the 3 bytes of the field are written, so byte 5 still holds the 0xE9 from the call
  // before.
  PutHeaderText(buf, 2, 3, "Longer");
  EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 2, buf.begin() + 6), (std::vector<uint8_t>{'L', 'o', 'n', 0xE9}));  // cut to its field
  const std::vector<uint8_t> before = buf;
  EXPECT_THROW(PutHeaderText(buf, 2, 6, "\xE2\x82\xAC"), ERangeError);  // the euro sign has no 8-bit code
  // A field of 6 bytes at offset 12 would run past the 16-byte buffer; like the euro sign, this
  // throws before anything is written.
  EXPECT_THROW(PutHeaderText(buf, 12, 6, "x"), ERangeError);
  EXPECT_EQ(buf, before);

  EXPECT_EQ(HeaderFlagByte(true), 255);
  EXPECT_EQ(HeaderFlagByte(false), 0);
  WriteLittleEndian16(buf, 10, 513);
  EXPECT_EQ(buf[10], 1);
  EXPECT_EQ(buf[11], 2);
  EXPECT_EQ(ReadLittleEndian16(buf, 10), 513);
}

// The write seeks to the byte, writes it and then returns the stream to the read position it had
// (1030 here).
TEST_F(VnHeaderTest, ByteWrittenInPlaceLeavesTheStreamWhereItWas) {
  testsupport::WriteVnFile(dir / "a.VN1", VnFile{.Minutes = {{}}});
  Attach(1, dir / "a.VN1", ftVN1);
  std::fstream& s = Fs[1].Infile;
  s.seekg(1030);
  WriteByteAtPosition(255, vnhdr::nLandmarks, s, Fs[1].Name);
  EXPECT_EQ(s.tellg(), 1030);
  uint8_t b = 0;
  EXPECT_EQ(ReadAt(s, vnhdr::nLandmarks, &b, 1), 1);
  EXPECT_EQ(b, 255);

  // A stream opened for input only cannot take the write, so the call throws platform::FileError.
  std::fstream readOnly(dir / "a.VN1", std::ios::in | std::ios::binary);
  EXPECT_THROW(WriteByteAtPosition(1, 0, readOnly, "a.VN1"), platform::FileError);
}

}  // namespace
}  // namespace files::vn_header_test
