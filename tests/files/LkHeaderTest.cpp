// LK headers: builder files of both structure codes and both settings layouts decode to what was
// put in; hand-made bytes pin the rules, old and short headers behave as the program needs.

#include "files/LkHeader.h"

#include <gtest/gtest.h>

#include "files/HeaderFields.h"
#include "files/HeaderInts.h"
#include "files/SlotFixture.h"
#include "support/LkFileBuilder.h"

namespace files::lk_header_test {
namespace {

using testsupport::kDefaultStart;
using testsupport::LkFile;
using testsupport::LkType;

// Every builder file starts logging at this minute, so its three empty minutes span S to S + 2.
constexpr int32_t S = kDefaultStart;

class LkHeaderTest : public SlotTest {
 protected:
  // Reads and decodes slot 1's header as the opener does; the mapper's turn comes in between.
  bool Decode(const std::filesystem::path& path, TFileType type) {
    Attach(1, path, type);
    // A failed start read stops here, before the selection is bounded or the rest decoded, and the
    // caller sees false; the refused old train header below relies on this.
    if (!ReadLKHeaderStart(1)) return false;
    BoundLKStoredSelection(1);
    DecodeLKHeaderRest(1);
    DecodeLKSiteTexts(1);
    return true;
  }
};

// Header values shared by every round trip; the settings differ by case.
testsupport::LkHeader CommonHeader() {
  // LongText has nine characters and LocationText holds runs of blanks, so the round trip also
  // checks truncation to eight characters and collapsing of blanks; nLandmarks 255 checks the
  // marked-without-count case.
  return {.Shortened = true,
          .LatText = "50 30.1N",
          .LongText = "004 12.5W",
          .DeploymentDepth = 14,
          .WaterDepth = 301,
          .LocationText = "Harbour  mouth   x",
          .nLandmarks = 255,
          .PICcodeMajorVersion = 7,
          .PICcodeMinorVersion = 11,
          .FPGAcodeMajorVersion = 4,
          .FPGAcodeMinorVersion = 1,
          .MainBoardNumber = 41,
          .PreampVersion = 42,
          .AmplifierID = 43,
          .ADCID = 44,
          .PICtype = 45,
          .FPGAtype = 46,
          .GsensorID = 47,
          .GsensorMin = 1000,
          .GsensorRange = 2000,
          .TemperatureSensorID = 48,
          .TemperatureSensorOffset = 300,
          .TempScaleRange = 400,
          .YEBVersion = 2,
          .NotesText = testsupport::SpacedText("Pier"),
          .TDAversionMajor = 3,
          .TDAversionMinor = 7,
          .SiteCodeText = "HM-2",
          .StoredFirstProcessMin = S + 1,
          .GMTText = "UTC",
          .Clx120to140KHZinFile = 70'000,
          .SedNoiseFrac = 2,
          .GoToMin = S + 2,
          .GoToFiveMusec = 1234,
          .nNBHFcetAll = 5000,
          .nNNcetAll = 600,
          .nNBWutRiskClks = 300,
          .nNNWutRiskClks = 40,
          .AvAngle = 12,
          .AvDayTempRange = 3,
          .FileSedMinFraction = 4,
          .FileNofSonarMinsCode = 48,
          .LiskNoisyMin256 = 5,
          .NBhiTrns = 6,
          .NNhiTrns = 7,
          .ModalNBHFkHzLisk = 131,
          .nAllClxPerMin = 55};
}

// One round-trip row: the builder type, the file type the opener is told, the stored structure
// code, logger number and LK3 version, then the settings, duty cycle, record length and header
// size the decoder must give back.
struct LkCase {
  const char* Name;
  LkType Type;
  TFileType FileType;
  uint8_t StructureCode;
  int32_t YEBID;
  const char* YebN;
  uint8_t LK3version;
  // Expected by structure code and layout.
  int32_t Gain, Hysteresis, MaxIPI, MinIPI, MinStartPk, BWaddon, MaxNcyc, FilterKHZ;
  int32_t SwitchNmin, SwitchNmax, LoggedMinMaxPk, DutyCycle, SetupFileVersion;
  int32_t RecBytes, HdrSize;
  bool Statistics;  // LK3 version 2 only
};

// Structure 0 rows set only the five settings that layout stores, from the row itself, and leave
// the builder's defaults for the rest; structure 1 rows write the whole settings block, whose
// values the matching rows expect.
LkFile MakeFile(const LkCase& c) {
  testsupport::LkHeader h = CommonHeader();
  h.StructureCode = c.StructureCode;
  h.YEBID = c.YEBID;
  h.LK3version = c.LK3version;
  h.Settings.MinuteLimitCode = 2;
  if (c.StructureCode == 0) {
    h.Settings.Gain = static_cast<uint8_t>(c.Gain);
    h.Settings.Hysteresis = static_cast<uint8_t>(c.Hysteresis);
    h.Settings.FilterCode = 2;
    h.Settings.MaxIPI = static_cast<uint8_t>(c.MaxIPI);
    h.Settings.MinIPI = static_cast<uint8_t>(c.MinIPI);
  } else {
    h.Settings = {.Gain = 6, .Hysteresis = 7, .FilterCode = 0x83, .MaxIPI = 151, .MinIPI = 22, .MinStartPk = 11,
                  .MinAmp = 8, .HalfRangeAddOn = 3, .BWaddon = 9, .MinNcyc = 4, .MinMaxPk = 13, .WeakLimit = 31,
                  .StrongLimit = 101, .MaxNcyc = 61, .MinuteLimitCode = 2};
  }
  h.Settings.SwitchNmin = 10;
  h.Settings.SwitchNmax = 120;
  // The logged peak of 14 is written only for layout 0 rows, and only those rows expect 14.
  if (c.SetupFileVersion == 0) h.Settings.LoggedMinMaxPk = 14;
  // The file stores minutes off, one less than the duty cycle, so a row expecting duty cycle 3
  // writes 2.
  h.Settings.MinsOFF = static_cast<uint8_t>(c.DutyCycle - 1);
  if (c.Type == LkType::LK3) {
    // Only LK3 files carry species names, codes and a classifier name; the test checks names 0, 1,
    // 2 and 7 and that codes 142 and 30 are registered while the zero codes are not.
    h.SpeciesNames = {"HP", "", "Dolphin", "", "", "", "", "Seal", "Eight", "Nine"};
    h.SpeciesCodes = {142, 30, 0, 0, 0, 0};
    h.EncounterClassifierName = "KERNO-F v1";
  }
  // Three empty minutes give the span S to S + 2, which the test expects back as the logged span
  // and as the stored last process minute.
  return LkFile{.Type = c.Type, .Start = S, .Header = h, .Minutes = {{}, {}, {}}};
}

class LkRoundTrip : public LkHeaderTest, public testing::WithParamInterface<LkCase> {};

TEST_P(LkRoundTrip, EveryFieldComesBack) {
  const LkCase& c = GetParam();
  const auto path = dir / c.Name;
  testsupport::WriteLkFile(path, MakeFile(c));
  // ASSERT ends the test when the start read fails, since Fs[1] would then hold nothing to
  // compare.
  ASSERT_TRUE(Decode(path, c.FileType));
  // Slot 1 is the slot Decode attaches the file to.
  const TFileRec& f = Fs[1];
  const tYEBset& y = f.YEBset;

  EXPECT_EQ(f.HdrSizeAsBytes, c.HdrSize);
  EXPECT_EQ(f.RecBytes, c.RecBytes);
  EXPECT_EQ(f.RecBytesMinus1, c.RecBytes - 1);
  EXPECT_EQ(y.StructureCode, c.StructureCode);
  EXPECT_EQ(f.LK3version, c.LK3version);
  EXPECT_EQ(y.Gain, c.Gain);
  EXPECT_EQ(y.Hysteresis, c.Hysteresis);
  EXPECT_EQ(y.MaxIPI, c.MaxIPI);
  EXPECT_EQ(y.MinIPI, c.MinIPI);
  EXPECT_EQ(y.MinStartPk, c.MinStartPk);
  EXPECT_EQ(y.BWaddon, c.BWaddon);
  EXPECT_EQ(y.MaxNcyc, c.MaxNcyc);
  EXPECT_EQ(y.FilterKHZ, c.FilterKHZ);
  EXPECT_EQ(y.SwitchNmin, c.SwitchNmin);
  EXPECT_EQ(y.SwitchNmax, c.SwitchNmax);
  EXPECT_EQ(y.LoggedMinMaxPk, c.LoggedMinMaxPk);
  EXPECT_EQ(y.SetupFileVersion, c.SetupFileVersion);
  EXPECT_EQ(f.FileDutyCycle, c.DutyCycle);
  // Every row writes minute limit code 2, so every row expects the same limit.
  EXPECT_EQ(f.FileMinutecountLimit, 4096);

  EXPECT_EQ(y.YEBID, c.YEBID);
  EXPECT_EQ(y.YebNstr5char, c.YebN);
  EXPECT_TRUE(f.Shortened);
  EXPECT_EQ(y.YEBVersion, 2);
  EXPECT_FLOAT_EQ(f.UsedTDAversion, 3.0f);
  EXPECT_EQ(f.TDAversionStr, "3.7");
  EXPECT_EQ(f.NloggedClx, 0);
  EXPECT_TRUE(f.LandmarksHaveBeenMarked);
  EXPECT_EQ(f.nLandmarks, 0);  // 255: marked without a count
  EXPECT_EQ(y.PICcodeVersionStr, "7.11");
  EXPECT_EQ(y.FPGAcodeVersionStr, "4.1");
  EXPECT_EQ(y.MainBoardNumber, 41);
  EXPECT_EQ(y.PreampVersion, 42);
  EXPECT_EQ(y.AmplifierID, 43);
  EXPECT_EQ(y.ADCID, 44);
  EXPECT_EQ(y.PICtype, 45);
  EXPECT_EQ(y.FPGAtype, 46);
  EXPECT_EQ(y.GsensorID, 47);
  EXPECT_EQ(y.GsensorMin, 1000);
  EXPECT_EQ(y.GsensorRange, 2000);
  EXPECT_EQ(y.TemperatureSensorID, 48);
  EXPECT_EQ(y.TemperatureSensorOffset, 300);
  EXPECT_EQ(y.TempScaleRange, 400);
  EXPECT_EQ(y.DeploymentDepth, 14);
  EXPECT_EQ(y.WaterDepth, 301);
  EXPECT_EQ(y.SiteCodeText, "HM-2");
  EXPECT_EQ(y.NotesText, "Pier");

  EXPECT_EQ(f.FirstLoggedMin, S);
  EXPECT_EQ(f.LastLoggedMin, S + 2);
  EXPECT_EQ(f.StoredFirstProcessMin, S + 1);
  EXPECT_EQ(f.StoredLastProcessMin, S + 2);
  EXPECT_EQ(f.GoToMin, S + 2);
  EXPECT_EQ(f.GoToFiveMusec, 1234);
  EXPECT_EQ(f.nLoggingMins, 3);  // every minute's tilt lies in the switch range
  EXPECT_EQ(f.nAllClxPerMin, 55);

  EXPECT_EQ(y.LatText, "50 30.1N");
  EXPECT_EQ(y.LongText, "004 12.5");  // eight characters in this field
  EXPECT_EQ(y.LocationText, "Harbour mouth x");
  EXPECT_EQ(y.GMTText, "UTC");

  // Each statistic must read as zero unless the row is flagged, so reading them from an LK1, LK2
  // or LK3 version 1 file shows up here.
  EXPECT_EQ(f.Clx120to140KHZinFile, c.Statistics ? 70'000 : 0);
  EXPECT_EQ(f.SedNoiseFrac, c.Statistics ? 2 : 0);
  EXPECT_EQ(f.nNBHFcetAll, c.Statistics ? 5000 : 0);
  EXPECT_EQ(f.nNNcetAll, c.Statistics ? 600 : 0);
  EXPECT_EQ(f.nNBWutRiskClks, c.Statistics ? 300 : 0);
  EXPECT_EQ(f.nNNWutRiskClks, c.Statistics ? 40 : 0);
  EXPECT_EQ(f.AvAngle, c.Statistics ? 12 : 0);
  EXPECT_EQ(f.AvDayTempRange, c.Statistics ? 3 : 0);
  EXPECT_EQ(f.FileSedMinFraction, c.Statistics ? 4 : 0);
  EXPECT_EQ(f.FileNofSonarMins, c.Statistics ? 32 : 0);
  EXPECT_EQ(f.LiskNoisyMin256, c.Statistics ? 5 : 0);
  EXPECT_EQ(f.NBhiTrns, c.Statistics ? 6 : 0);
  EXPECT_EQ(f.NNhiTrns, c.Statistics ? 7 : 0);
  EXPECT_EQ(f.ModalNBHFkHzLisk, c.Statistics ? 131 : 0);

  const bool lk3 = c.FileType == ftLK3;
  EXPECT_EQ(f.UserSpNames[0], lk3 ? "HP" : "");
  EXPECT_EQ(f.UserSpNames[1], "");
  EXPECT_EQ(f.UserSpNames[2], lk3 ? "Dolphin" : "");
  EXPECT_EQ(f.UserSpNames[7], lk3 ? "Seal" : "");
  EXPECT_EQ(f.FileHasEncSpecies, lk3);
  EXPECT_EQ(f.EncounterClassifierName, lk3 ? "KERNO-F v1" : "");
  // Species codes are registered through the display under their names, only for LK3 files; the
  // empty list for other types checks that nothing is registered from their bytes.
  const std::vector<std::string> registered =
      lk3 ? std::vector<std::string>{"Register 1 142 Harbour Porpoise", "Register 1 30 Sonar"} : std::vector<std::string>{};
  EXPECT_EQ(display.calls, registered);
  // A round trip must raise no message at all.
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// The name generator turns a.LK1 into a_LK1, since test names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    BothStructuresAndLayouts, LkRoundTrip,
    testing::Values(
        // Structure 1, layout 1 (logger 812): the duty cycle byte is 66, the logged peak 89.
        LkCase{"a.LK1", LkType::LK1, ftLK1, 1, 812, "00812", 0, 6, 7, 151, 22, 11, 9, 61, 10, 10, 120, 13, 3, 1, 10, 360,
               false},
        // Structure 0, layout 0 (logger 57): the duty cycle byte is 68.
        LkCase{"a.LK2", LkType::LK2, ftLK2, 0, 57, "00057", 0, 4, 5, 150, 21, 0, 0, 0, 20, 10, 120, 14, 5, 0, 20, 360,
               false},
        LkCase{"a.LK3", LkType::LK3, ftLK3, 1, 812, "00812", 2, 6, 7, 151, 22, 11, 9, 61, 10, 10, 120, 13, 2, 1, 40, 460,
               true},
        // Structure 0 with layout 1 (logger 104): gain and switch range share bytes 64 and 65. The
        // statistics belong to version 2 only.
        LkCase{"b.LK3", LkType::LK3, ftLK3, 0, 104, "00104", 1, 10, 120, 150, 21, 0, 0, 0, 20, 10, 120, 12, 4, 1, 20, 460,
               false}),
    [](const auto& info) { return std::string(info.param.Name).replace(1, 1, "_"); });

// Hand-made headers: a file of `size` bytes, zero but for the bytes set.
class LkHeaderBytes : public LkHeaderTest {
 protected:
  // The default file is 800 zero bytes with a header size byte of 36, read as 360 bytes, records
  // of 10 bytes and structure code 1, so each test sets only the bytes it checks.
  LkHeaderBytes() : bytes(800, 0) {
    bytes[lkhdr::HeaderSize] = 36;
    bytes[lkhdr::RecBytes] = 10;
    bytes[lkhdr::StructureCode] = 1;
  }
  // Writes the values to consecutive bytes starting at offset.
  void Set(int offset, std::initializer_list<uint8_t> values) {
    for (uint8_t v : values) bytes[static_cast<std::size_t>(offset++)] = v;
  }
  // Writes a 32-bit value high byte first, as the minute fields are read.
  void Set32(int offset, int64_t value) { WriteBigEndian(bytes, offset, value, 4); }
  const TFileRec& Decode(TFileType type = ftLK1, const char* name = "Harbour 05 data.LK1") {
    const auto path = dir / name;
    testsupport::WriteBytes(path, bytes);
    // Open streams are closed and the slots reset before each decode, so one test can rewrite and
    // decode the file several times without state from the last decode.
    for (TFileRec& f : Fs)
      if (f.Infile.is_open()) f.Infile.close();
    InitFileSlots();
    // Cleared so display.calls shows only this decode's registrations.
    display.calls.clear();
    // Kept in decoded so tests can check a refused start while still reading Fs[1].
    decoded = LkHeaderTest::Decode(path, type);
    return Fs[1];
  }
  std::vector<uint8_t> bytes;
  bool decoded = false;
};

TEST_F(LkHeaderBytes, RecordLengthIsKeptTo10Through50) {
  // Lengths 10 to 50 are kept as stored; 9, 51 and 0 all fall back to 15.
  const std::pair<uint8_t, int32_t> cases[] = {{9, 15}, {10, 10}, {33, 33}, {50, 50}, {51, 15}, {0, 15}};
  for (const auto& [stored, length] : cases) {
    Set(lkhdr::RecBytes, {stored});
    EXPECT_EQ(Decode().RecBytes, length) << int(stored);
  }
}

TEST_F(LkHeaderBytes, LongHeadersAreReadTo719AndNoFurther) {
  // Every byte is 9, so any buffer position that reads 0 was not filled from the file.
  bytes.assign(1200, 9);
  Set(lkhdr::HeaderSize, {100});
  // A header size byte of 100 gives 1000 bytes, yet HeaderBuf is filled only through index 719.
  EXPECT_EQ(Decode().HdrSizeAsBytes, 1000);
  EXPECT_EQ(HeaderBuf[719], 9);
  EXPECT_EQ(HeaderBuf[720], 0);

  Set(lkhdr::HeaderSize, {20});  // below the least size
  // 20 would give 200 bytes; the size is raised to 360 and the buffer is filled to exactly that
  // length.
  EXPECT_EQ(Decode().HdrSizeAsBytes, 360);
  EXPECT_EQ(HeaderBuf[359], 9);
  EXPECT_EQ(HeaderBuf[360], 0);

  // Bytes past the header's own length are records: they never read as header fields.
  Set(lkhdr::HeaderSize, {40});
  EXPECT_EQ(Decode().HdrSizeAsBytes, 400);
  EXPECT_EQ(HeaderBuf[399], 9);
  EXPECT_EQ(HeaderBuf[400], 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(LkHeaderBytes, LoggerNumberFromItsDigits) {
  // Non-digits among the four bytes are skipped, so 0x42 reads as 42.
  Set(lkhdr::YEBIDdigits, {'0', 'x', '4', '2'});
  EXPECT_EQ(Decode().YEBset.YEBID, 42);
  EXPECT_EQ(Fs[1].YEBset.YebNstr5char, "00042");
  // With no digits the number becomes 1, while the five-character text stays 00000.
  Set(lkhdr::YEBIDdigits, {'a', 0, ' ', 255});
  EXPECT_EQ(Decode().YEBset.YEBID, 1);
  EXPECT_EQ(Fs[1].YEBset.YebNstr5char, "00000");
}

TEST_F(LkHeaderBytes, SpacedNotesAndCollapsedBlanks) {
  // The notes bytes must decode to ABD; in the location, runs of blanks become one space, and byte
  // 7 before a space leaves a single space, giving A B C.
  Set(lkhdr::NotesText, {'A', ' ', 'B', ' ', ' ', 'C', 0, 'D', ' '});
  Set(lkhdr::LocationText, {'A', ' ', ' ', ' ', 'B', 7, ' ', 'C'});
  const tYEBset& y = Decode().YEBset;
  EXPECT_EQ(y.NotesText, "ABD");
  EXPECT_EQ(y.LocationText, "A B C");
}

TEST_F(LkHeaderBytes, SiteCodeOrTheShortName) {
  // Blanks and byte 200 are dropped from a site code.
  Set(lkhdr::SiteCodeText, {'S', ' ', 'T', 200, '1'});
  EXPECT_EQ(Decode().YEBset.SiteCodeText, "ST1");
  // The site code " S" is not kept, and the code then comes from the file name: Harbo05 for this
  // name and Harbo for the name without digits.
  Set(lkhdr::SiteCodeText, {' ', 'S'});
  EXPECT_EQ(Decode().YEBset.SiteCodeText, "Harbo05");
  EXPECT_EQ(Decode(ftLK1, "Harbour data.LK1").YEBset.SiteCodeText, "Harbo");
}

TEST_F(LkHeaderBytes, DutyCycleByteFollowsTheSettingsLayout) {
  Set(64, {0});  // layout 1: switch range 64..65
  Set(65, {0});
  Set(66, {4});
  Set(68, {6});
  // Logger 812 takes layout 1, where byte 66 holds minutes off: 4 gives duty cycle 5.
  Set(lkhdr::YEBIDdigits, {'0', '8', '1', '2'});
  EXPECT_EQ(Decode().FileDutyCycle, 5);
  EXPECT_EQ(Fs[1].YEBset.SwitchNmax, 110);  // an empty range means the full one
  // Logger 57 takes layout 0, where byte 68 is read instead: 6 gives 7.
  Set(lkhdr::YEBIDdigits, {'0', '0', '5', '7'});
  EXPECT_EQ(Decode().FileDutyCycle, 7);
}

TEST_F(LkHeaderBytes, FilterCodeTakesSevenBits) {
  // The top bit of 0x83 is ignored, leaving code 3 and FilterKHZ 10; code 4 is not accepted, and
  // both fields keep DefaultYEBset's values.
  Set(79, {0x83});
  EXPECT_EQ(Decode().YEBset.FilterKHZ, 10);
  EXPECT_EQ(Fs[1].YEBset.FilterCode, 3);
  Set(79, {4});
  EXPECT_EQ(Decode().YEBset.FilterCode, DefaultYEBset.FilterCode);
  EXPECT_EQ(Fs[1].YEBset.FilterKHZ, DefaultYEBset.FilterKHZ);
}

TEST_F(LkHeaderBytes, LandmarkCounts) {
  // A nonzero count is kept and marks the file, and 0 leaves it unmarked; 255 in the round trip
  // marks it with a count of 0.
  Set(lkhdr::nLandmarks, {7});
  EXPECT_EQ(Decode().nLandmarks, 7);
  EXPECT_TRUE(Fs[1].LandmarksHaveBeenMarked);
  Set(lkhdr::nLandmarks, {0});
  EXPECT_FALSE(Decode().LandmarksHaveBeenMarked);
}

TEST_F(LkHeaderBytes, LK3VersionAboveTwo) {
  // A version above 2 is read as 2, and the message about it appears only when ErrorsAsMessages is
  // set.
  Set(lkhdr::LK3version, {3});
  EXPECT_EQ(Decode(ftLK3, "a.LK3").LK3version, 2);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  ErrorsAsMessages = true;
  Decode(ftLK3, "a.LK3");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Fs[FN].LK3version > 2 3"});
}

TEST_F(LkHeaderBytes, SpanAndSelectionRepairs) {
  // The last logged minute comes before the first, so the last is raised to 5000. The stored
  // selection and GoToMin, all outside that one-minute span, are pulled to 5000, with one message
  // naming the file.
  Set32(lkhdr::FirstLoggedMin, 5000);
  Set32(lkhdr::LastLoggedMin, 4000);
  Set32(lkhdr::StoredFirstProcessMin, 100);
  Set32(lkhdr::StoredLastProcessMin, 9000);
  Set32(lkhdr::GoToMin, 6000);
  const TFileRec& f = Decode();
  EXPECT_EQ(f.LastLoggedMin, 5000);
  EXPECT_EQ(f.StoredFirstProcessMin, 5000);
  EXPECT_EQ(f.StoredLastProcessMin, 5000);
  EXPECT_EQ(f.GoToMin, 5000);
  EXPECT_EQ(Messages(), std::vector<std::string>{"LastLoggedMin < FirstLoggedMin in Harbour 05 data.LK1"});
}

TEST_F(LkHeaderBytes, ClicksPerMinuteEstimatedWhenNotStored) {
  // 800 bytes, header 360, span 3 minutes: (800 - 360 - 24) bytes.
  Set32(lkhdr::FirstLoggedMin, 5000);
  Set32(lkhdr::LastLoggedMin, 5002);
  // With 10-byte records, clicks per minute are bytes / (10 x minutes): 416 / 30 = 13 over the
  // three-minute span. Once nLoggingMins reads 2, it replaces the span and gives 416 / 20 = 20.
  EXPECT_EQ(Decode().nAllClxPerMin, 416 / 30);
  Set(lkhdr::nLoggingMins, {0, 0, 2});
  EXPECT_EQ(Decode().nAllClxPerMin, 416 / 20);
  // A span that wraps the 32-bit range gives no divisor.
  Set32(lkhdr::FirstLoggedMin, 0x80000000);
  Set32(lkhdr::LastLoggedMin, 0x7FFFFFFF);
  Set(lkhdr::nLoggingMins, {0, 0, 0});
  EXPECT_EQ(Decode().nAllClxPerMin, 0);  // (440 - 2^32 x 8) div (2^32 x 10)
}

TEST_F(LkHeaderBytes, OldHeaderOfAClickFileIsRepairedInTheFile) {
  // Header size 0 with structure code 0 marks an old header. In a click file it decodes as
  // structure 1, with the gain from byte 77 and a 360-byte header.
  Set(lkhdr::HeaderSize, {0});
  Set(lkhdr::RecBytes, {12});
  Set(lkhdr::StructureCode, {0});
  Set(77, {9});  // structure 1's gain
  const TFileRec& f = Decode();
  EXPECT_TRUE(decoded);
  EXPECT_EQ(f.YEBset.StructureCode, 1);
  EXPECT_EQ(f.YEBset.Gain, 9);
  EXPECT_EQ(f.HdrSizeAsBytes, 360);
  Fs[1].Infile.close();
  const auto after = testsupport::ReadBytes(dir / "Harbour 05 data.LK1");
  // The file itself is rewritten: its first three bytes now read 0, 12, 1, where the written file
  // held structure code 0.
  EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 3), (std::vector<uint8_t>{0, 12, 1}));
}

TEST_F(LkHeaderBytes, OldHeaderOfATrainFileIsRefusedAndNotTouched) {
  // The same old header in an LK3 file makes the start read fail, and the file's bytes must be
  // left unchanged.
  Set(lkhdr::HeaderSize, {0});
  Set(lkhdr::StructureCode, {0});
  Decode(ftLK3, "a.LK3");
  EXPECT_FALSE(decoded);
  Fs[1].Infile.close();
  EXPECT_EQ(testsupport::ReadBytes(dir / "a.LK3"), bytes);
}

TEST_F(LkHeaderBytes, ShortHeadersAreReportedAndDecodedAsRead) {
  // A 300-byte file is shorter than the 360-byte header; the fields read so far still decode, and
  // the byte count is reported.
  bytes.resize(300);
  Set(lkhdr::YEBIDdigits, {'0', '0', '1', '2'});
  EXPECT_EQ(Decode().YEBset.YEBID, 12);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Fs[FN].NumBytesRead = 300"});

  env.dialogs.ClearRecords();
  // 700 bytes is enough for the default header but not for the 1000 bytes that size byte 100 asks
  // for, so it is reported too, while the size is kept.
  bytes.assign(700, 0);
  Set(lkhdr::HeaderSize, {100});
  Set(lkhdr::RecBytes, {20});
  EXPECT_EQ(Decode().HdrSizeAsBytes, 1000);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Fs[FN].NumBytesRead = 700"});
}

TEST_F(LkHeaderBytes, TrainFileOfAShortHeaderRegistersNoSpecies) {
  bytes.assign(800, 0);
  Set(lkhdr::HeaderSize, {36});
  Set(lkhdr::RecBytes, {20});
  // Bytes 440 and 441 lie past the 360-byte header, so although they hold the codes the round trip
  // registers, they must register nothing.
  Set(440, {142, 30});  // record bytes, not species codes
  Decode(ftLK3, "a.LK3");
  EXPECT_FALSE(Fs[1].FileHasEncSpecies);
  EXPECT_EQ(display.calls, std::vector<std::string>{});
}

}  // namespace
}  // namespace files::lk_header_test
