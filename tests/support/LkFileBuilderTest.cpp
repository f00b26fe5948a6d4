// Expected bytes below are worked out by hand from the LK layouts, not taken from the builder.

#include "support/ClickTrains.h"
#include "support/LkFileBuilder.h"

#include <gtest/gtest.h>

namespace testsupport::lk_file_builder_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies n bytes starting at offset. The caller keeps offset + n within the vector, and every
// table entry below does, because each one lies inside the built file.
Bytes Slice(const Bytes& b, size_t offset, size_t n) { return Bytes(b.begin() + offset, b.begin() + offset + n); }
// Converts the characters to bytes with no terminator, so a string is compared against exactly as
// many bytes as it has characters.
Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// One check in a table: the size of Value sets how many bytes are compared at Offset, and What
// names the check in a failure message.
struct Expect {
  size_t Offset;
  Bytes Value;
  const char* What;
};

// Each entry is checked on its own. The scoped trace tells which entry failed, and because
// EXPECT_EQ does not stop the test, later entries are still checked.
void ExpectAll(const Bytes& bytes, const std::vector<Expect>& table) {
  for (const Expect& e : table) {
    SCOPED_TRACE(e.What);
    EXPECT_EQ(Slice(bytes, e.Offset, e.Value.size()), e.Value) << "at offset " << e.Offset;
  }
}

// Worked numbers: 300 is 0x012C, so the depths give {1, 44}; 4660 is 0x1234. The three minutes
// make the last logged minute Start + 2 (0x...F2) and the conversion minute Start + 3. Logger 812
// is above 488, so the YEB version defaults to 1 and the hardware version to 2. nAllClxPerMin 513
// is 0x0201.
TEST(LkHeader, EveryFieldLandsAtItsOffset) {
  // Logger 812 uses settings layout 1; structure code 1 is the default.
  const LkFile f{.Type = LkType::LK1,
                 .Start = 65'395'440,  // 0x03E5DAF0
                 .Header = {.Shortened = true,
                            .LatText = "50 30.15N",
                            .LongText = "004 12.50 W",
                            .DeploymentDepth = 300,
                            .WaterDepth = 4660,
                            .LocationText = "Harbour mouth",
                            .Settings = {.Gain = 7, .FilterCode = 2, .MinMaxPk = 15, .SwitchNmin = 5,
                                         .SwitchNmax = 90, .MinsOFF = 4, .MinuteLimitCode = 1},
                            .nLandmarks = 3,
                            .PICcodeMajorVersion = 6,
                            .PICcodeMinorVersion = 9,
                            .MainBoardNumber = 41,
                            .GsensorMin = 0x0102,
                            .TempScaleRange = 0x0304,
                            .NotesText = SpacedText("Pier end"),
                            .TDAversionMajor = 2,
                            .TDAversionMinor = 1,
                            .SiteCodeText = "HM01",
                            .GMTText = "+01",
                            .GoToMin = 65'395'441,
                            .nAllClxPerMin = 513},
                 .Minutes = {{.Record = {.AngleN = 4}},  // outside the switch range 5..90
                             {.Items = {LkClick{.Tick = 10}, LkClick{.Tick = 20}}},
                             {.Record = {.AngleN = 90}, .Items = {LkClick{.Tick = 30}}}}};
  const Bytes b = BuildLkFile(f).Bytes;
  // The longitude "004 12.50 W" splits into "004 12.5" at byte 21 and "0 W" at byte 185, right
  // after the two bytes of TempScaleRange. The latitude leaves only "N" for byte 152.
  ExpectAll(b, {
      {0, {36, 10, 1, 0, 0, 1, 0}, "header size / 10, record length, structure, shortened, LK3 version"},
      {13, Text("50 30.15004 12.5"), "latitude and longitude, first 8 characters each"},
      {29, {1, 44, 0x12, 0x34}, "depths"},
      {33, Text("Harbour mouth"), "location"},
      {64, {5, 90, 4}, "layout 1: switch range and minutes off"},
      {77, {7, 3, 2}, "structure 1: gain, default hysteresis, filter code"},
      {81, {1}, "minute limit code"},
      {89, {15}, "MinMaxPk, which layout 1 also reads as LoggedMinMaxPk"},
      {128, {0, 0, 0, 3}, "clicks in the file"},
      {142, {3, 0, 6, 9}, "landmarks, PIC version"},
      {152, Text("N"), "latitude, characters 9 on"},
      {164, Text("0812"), "logger number as four digits"},
      {168, {41}, "main board"},
      {176, {1, 2}, "G-sensor minimum"},
      {183, {3, 4, '0', ' ', 'W'}, "temperature scale range, then longitude characters 9 on"},
      {191, {1}, "YEB version: logger above 488"},
      {211, Text("P i e r   e n d "), "notes, spaced"},
      {239, {2, 1}, "classifier version"},
      {246, Text("HM01"), "site code"},
      {256, {0x03, 0xE5, 0xDA, 0xF0}, "first logged minute"},
      {260, {0x03, 0xE5, 0xDA, 0xF2}, "last logged minute"},
      {264, {0x03, 0xE5, 0xDA, 0xF3}, "conversion minute: after the last"},
      {268, {0x03, 0xE5, 0xDA, 0xF0, 0x03, 0xE5, 0xDA, 0xF0, 0x03, 0xE5, 0xDA, 0xF2}, "first again, stored selection"},
      {280, Text("+01"), "GMT"},
      {292, {2}, "hardware version: logger above 488"},
      {314, {0x03, 0xE5, 0xDA, 0xF1}, "go-to minute"},
      {340, {0, 0, 2, 0, 2, 1}, "logging minutes (tilt 40 and 90 in range, 4 not), clicks per minute"},
  });
  // 360 header bytes, then six 10-byte records (three minute records, three clicks), then two
  // 10-byte end records, giving 440 bytes.
  EXPECT_EQ(b.size(), 360u + 10 * 6 + 20) << "three minute records, three clicks, two end records";
}

// Loggers 77 and 124 use layout 0 and logger 104 uses layout 1, so each case moves the switch
// range and MinsOFF between bytes 64..66 and 66..68.
TEST(LkHeader, SettingsFollowStructureCodeAndLoggerLayout) {
  struct Case {
    const char* What;
    uint8_t Structure;
    int Yeb;
    std::vector<Expect> Bytes;
  };
  const LkSettings s{.Gain = 11, .Hysteresis = 12, .FilterCode = 3, .MaxIPI = 14, .MinIPI = 15,
                     .SwitchNmin = 16, .SwitchNmax = 17, .LoggedMinMaxPk = 18, .MinsOFF = 19};
  // In the layout 1 case LoggedMinMaxPk shares byte 89 with MinMaxPk. MinMaxPk is unset there, so
  // the set value 18 is written.
  const std::vector<Case> cases = {
      {"structure 0, layout 0", 0, 77,
       {{64, {11, 12, 16, 17, 19}, "gain, hysteresis, switch range, minutes off"},
        {80, {3}, "filter"}, {83, {18}, "logged MinMaxPk"}, {86, {14, 15}, "IPIs"}}},
      {"structure 1, layout 0", 1, 124,
       {{66, {16, 17, 19}, "switch range, minutes off"}, {77, {11, 12, 3}, "gain, hysteresis, filter"},
        {82, {14}, "MaxIPI"}}},
      {"structure 1, layout 1 (logger 104)", 1, 104,
       {{64, {16, 17, 19}, "switch range, minutes off"}, {77, {11, 12, 3}, "gain, hysteresis, filter"},
        {82, {14, 15}, "IPIs"}, {89, {18}, "MinMaxPk"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    LkSettings settings = s;
    // Structure 1 layout 0 keeps LoggedMinMaxPk in byte 83, MinIPI's byte; give them one value.
    if (c.Structure == 1 && LkSettingsLayout(c.Yeb) == 0) settings.MinIPI = 18;
    // One empty minute is enough for a complete file, and the header bytes do not depend on the
    // minutes that follow.
    const Bytes b = BuildLkFile({.Header = {.StructureCode = c.Structure, .Settings = settings, .YEBID = c.Yeb},
                                 .Minutes = {{}}})
                        .Bytes;
    EXPECT_EQ(b[2], c.Structure);
    ExpectAll(b, c.Bytes);
  }
  // These are the edges of the layout 0 ranges: 103 is the last number of the first range, 125 is
  // just past 124, and 0 lies in neither range.
  EXPECT_EQ(LkSettingsLayout(103), 0);
  EXPECT_EQ(LkSettingsLayout(125), 1);
  EXPECT_EQ(LkSettingsLayout(0), 1);
}

// The default logger 812 uses layout 1, so with structure 0 byte 64 is claimed both by Gain and by
// SwitchNmin.
TEST(LkHeader, SharedSettingsBytesAreResolvedOrRefused) {
  // Structure 0 with layout 1: byte 64 is both Gain and SwitchNmin.
  const Bytes onlySwitch =
      BuildLkFile({.Header = {.StructureCode = 0, .Settings = {.SwitchNmin = 9}}, .Minutes = {{}}}).Bytes;
  EXPECT_EQ(onlySwitch[64], 9) << "a set field wins over the other field's default";
  // Two set fields with different values for one byte are refused, while equal values are
  // accepted.
  EXPECT_ANY_THROW(BuildLkFile({.Header = {.StructureCode = 0, .Settings = {.Gain = 2, .SwitchNmin = 9}}}));
  EXPECT_NO_THROW(BuildLkFile({.Header = {.StructureCode = 0, .Settings = {.Gain = 9, .SwitchNmin = 9}}}));
  // MinStartPk has a byte only in structure 1, so setting it under structure 0 cannot be written
  // anywhere.
  EXPECT_ANY_THROW(BuildLkFile({.Header = {.StructureCode = 0, .Settings = {.MinStartPk = 1}}}))
      << "structure 0 has no MinStartPk";
  // Notes start at byte 211, so 30 characters cover bytes 211..240, which include byte 239 where
  // TDAversionMajor goes.
  EXPECT_ANY_THROW(BuildLkFile({.Header = {.NotesText = std::string(30, 'x'), .TDAversionMajor = 1}}))
      << "notes that run into byte 239";
}

// Species name k starts at 360 + 8k, so "Seal" (k = 9) starts at 432. Only the 8 characters given
// for the classifier name are compared in its 12-byte field.
TEST(LkHeader, Lk3SpeciesNeedALongHeader) {
  const LkFile f{.Type = LkType::LK3,
                 .Header = {.LK3version = 2,
                            .SpeciesNames = {"Porpoise", "", "", "", "", "", "", "", "", "Seal"},
                            .SpeciesCodes = {4, 0, 0, 0, 0, 250},
                            .EncounterClassifierName = "KERNO v2"},
                 .Minutes = {{}}};
  const Bytes b = BuildLkFile(f).Bytes;
  EXPECT_EQ(b[0], 46) << "LK3 default header of 460 bytes";
  EXPECT_EQ(b[1], 40) << "version 2 records";
  EXPECT_EQ(Slice(b, 360, 8), Text("Porpoise"));
  EXPECT_EQ(Slice(b, 432, 4), Text("Seal"));
  EXPECT_EQ(Slice(b, 440, 6), Bytes({4, 0, 0, 0, 0, 250}));
  EXPECT_EQ(Slice(b, 448, 8), Text("KERNO v2"));
  // Version 2 records are 40 bytes long, so the kind byte of the first minute record is at 460 +
  // 39.
  EXPECT_EQ(b[460 + 39], 254) << "first minute record right after the header";

  LkFile shortHeader = f;
  shortHeader.Header.HeaderSize = 360;
  // A 360-byte header has no room for the species fields, which start at byte 360.
  EXPECT_ANY_THROW(BuildLkFile(shortHeader));
  LkFile longHeader = f;
  longHeader.Header.HeaderSize = 1000;
  // The first minute starts right where the header ends, and 1000 / 10 = 100 still fits in byte 0.
  EXPECT_EQ(BuildLkFile(longHeader).MinuteOffsets[0], 1000);
}

// The tick 0x0102D0 is written big-endian in three bytes as {1, 2, 0xD0}. In every layout the last
// byte holds the kind: TrnIDn for a click, 254 for a minute.
TEST(LkRecords, ClickAndMinuteRecordsByFileLayout) {
  const LkClick click{.Tick = 0x0102D0, .Ncyc = 12, .BW = 2, .KHZ = 130, .EndKHZ = 128, .Amp = 60,
                      .Envelope = 0x2A, .TrnIDn = 5};
  const LkFile lk1{.Type = LkType::LK1};
  EXPECT_EQ(LkClickBytes(lk1, click), Bytes({1, 2, 0xD0, 12, 2, 130, 128, 60, 0x2A, 5}));
  EXPECT_EQ(LkMinuteRecordBytes(lk1, {.TempByte = 55, .AngleN = 40}), Bytes({0, 0, 0, 55, 40, 0, 0, 0, 0, 254}));

  LkClick v1 = click;
  v1.V1 = LkTrainV1{.NinClstrPower = 3, .cDurCode = 0x25, .Fmin = 120, .Fmax = 140, .tAvClstrKHZRange = 9,
                    .BandN = 2, .PreICICode = 70, .Pmin = 8, .StatusByte = 0x8E};
  const LkFile lk3{.Type = LkType::LK3, .Header = {.LK3version = 1}};
  // The version 1 train bytes fill bytes 9..18, and byte 11 has no field so it stays 0. TrnIDn 5
  // moves to byte 19, the last byte of the 20-byte record.
  EXPECT_EQ(LkClickBytes(lk3, v1),
            Bytes({1, 2, 0xD0, 12, 2, 130, 128, 60, 0x2A, 3, 0x25, 0, 120, 140, 9, 2, 70, 8, 0x8E, 5}));
  const LkMinuteRecord old{.NofBands = 3, .TempByte = 50, .AngleN = 41, .LastClkTop = 183, .RawCount = 0x35};
  // Before version 2 RawCount takes one byte at 7, and NofBands and LastClkTop sit at bytes 0 and
  // 6.
  EXPECT_EQ(LkMinuteRecordBytes(lk3, old),
            Bytes({3, 0, 0, 50, 41, 0, 183, 0x35, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 254}));

  LkClick v2 = click;
  v2.V2 = LkTrainV2{.NinClstr = 1,  .cSlope = 2,     .StepsByte = 3,  .cDurCode = 4,   .MxCycDvSPL = 5,
                    .Fmin = 6,      .Fmax = 7,       .RangeByte = 8,  .cPkSumCode = 9, .PreICICode = 10,
                    .Pmin = 11,     .cPmax = 12,     .NinIncGapsCode = 13, .tallModeF = 14, .avPRF = 0x0F10,
                    .EncScore = 17, .spQscore = 18,  .tavSPL = 19,    .WutsByte = 20,  .BandByte = 21,
                    .ClassByte = 22, .TrnSpN = 23,   .EncSpN = 24};
  const LkFile lk3v2{.Type = LkType::LK3, .Header = {.LK3version = 2}};
  // The 40-byte layout leaves bytes 9, 15 and 27..30 at zero. avPRF 0x0F10 is written big-endian
  // at 25..26.
  EXPECT_EQ(LkClickBytes(lk3v2, v2),
            Bytes({1, 2, 0xD0, 12, 2, 130, 128, 60, 0x2A, 0, 1, 2, 3, 4, 5, 0, 6, 7, 8, 9,
                   10, 11, 12, 13, 14, 0x0F, 0x10, 0, 0, 0, 0, 17, 18, 19, 20, 21, 22, 23, 24, 5}));
  const LkMinuteRecord m{.RawCount = 0x0123, .BandKHZ = {20, 40, 60, 80, 130}, .BandSonarRisk = {200, 1, 2, 3, 4},
                         .LandmarkSeqScore = 6, .SedNoiseKHZ = 33, .SightedSp = {4, 1, 0, 0, 0, 9}};
  // RawCount 0x0123 takes two bytes here. BandSonarRisk puts its first value whole in byte 17 and
  // the other four as nibbles, low nibble first: 1 and 2 give 0x21, 3 and 4 give 0x43.
  EXPECT_EQ(LkMinuteRecordBytes(lk3v2, m),
            Bytes({0, 0, 0, 55, 40, 0, 0, 0x01, 0x23, 0, 0, 0, 20, 40, 60, 80, 130, 200, 0x21, 0x43,
                   6, 33, 0, 0, 0, 0, 4, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 254}));

  EXPECT_ANY_THROW(LkClickBytes(lk1, v1)) << "an LK1 click has no train bytes";
  EXPECT_ANY_THROW(LkClickBytes(lk3v2, v1)) << "layout of an older version";
  EXPECT_ANY_THROW(LkMinuteRecordBytes(lk3, m)) << "bands exist from version 2 on";
  // 251 is above the 0..250 range the header describes for the last byte of a click.
  EXPECT_ANY_THROW(LkClickBytes(lk1, LkClick{.TrnIDn = 251}));
  // A 15-byte record cannot hold the train bytes up to byte 18 plus the kind byte after them.
  EXPECT_ANY_THROW(BuildLkFile({.Type = LkType::LK2, .Header = {.RecBytes = 15}})) << "too short for train bytes";
}

// Each file has two minutes. The map lists the offset of each minute record, then the offset where
// the end records start, so it holds three entries.
TEST(LkFile, MinutesEndRecordsAndMapByBytePosition) {
  ScratchDir dir;
  struct Case {
    LkType Type;
    const char* Name;
    const char* Map;
    int64_t Rec;
  };
  for (const Case c : {Case{LkType::LK1, "a.LK1", "a.l1m", 10}, Case{LkType::LK2, "b.LK2", "b.l2m", 20},
                       Case{LkType::LK3, "c.LK3", "c.l3m", 20}}) {
    SCOPED_TRACE(c.Name);
    const LkFile f{.Type = c.Type,
                   .Minutes = {{.Items = {LkClick{.Tick = 5}, LkRawRecord({1, 2, 3})}}, {}}};
    const BuiltFile b = WriteLkFile(dir / c.Name, f);
    const int64_t h = c.Type == LkType::LK3 ? 460 : 360;
    // The first minute takes three records (minute record, click, raw record), so the second
    // minute starts at h + 3 × Rec and the end block at h + 4 × Rec.
    EXPECT_EQ(b.MapEntries, (std::vector<int64_t>{h, h + 3 * c.Rec, h + 4 * c.Rec}));
    EXPECT_EQ(b.ItemOffsets[0], (std::vector<int64_t>{h + c.Rec, h + 2 * c.Rec}));
    ASSERT_EQ(static_cast<int64_t>(b.Bytes.size()), h + 6 * c.Rec);
    EXPECT_EQ(Slice(b.Bytes, static_cast<size_t>(h + 4 * c.Rec), static_cast<size_t>(2 * c.Rec)),
              Bytes(static_cast<size_t>(2 * c.Rec), 255));
    EXPECT_EQ(b.Bytes[static_cast<size_t>(h + 3 * c.Rec - 1)], 0) << "raw record padded, its last byte 0";
    EXPECT_EQ(ReadBytes(dir / c.Name), b.Bytes);
    EXPECT_EQ(ReadBytes(dir / c.Map), MinuteMapBytes(b.MapEntries));
    // The map file begins with the first offset as 8 little-endian bytes; for example 460 = 0x01CC
    // is written as {0xCC, 0x01, 0, ...}.
    EXPECT_EQ(Slice(ReadBytes(dir / c.Map), 0, 8), Bytes({static_cast<uint8_t>(h & 0xFF), static_cast<uint8_t>(h >> 8),
                                                         0, 0, 0, 0, 0, 0}));
  }
}

// The writer gets the minutes one at a time through Add, and Finish returns the map entries that
// the builder computes in one pass.
TEST(LkFile, StreamWriterWritesWhatTheBuilderBuilds) {
  ScratchDir dir;
  LkFile f{.Type = LkType::LK1,
           .Minutes = {{.Items = LkItems(LkClicks(PorpoiseTrain({.Count = 15})))},
                       {.Record = {.AngleN = 200}},
                       {.Items = LkItems(LkClicks(NoiseClicks({.Count = 30})))}}};
  const BuiltFile built = BuildLkFile(f);
  LkStreamWriter writer(dir / "s.LK1", f);
  for (const LkMinute& m : f.Minutes) writer.Add(m);
  EXPECT_EQ(writer.Finish(), built.MapEntries);
  EXPECT_EQ(ReadBytes(dir / "s.LK1"), built.Bytes);
  // The default click count is every click written: 15 train clicks plus 30 noise clicks makes 45.
  EXPECT_EQ(Slice(built.Bytes, 128, 4), Bytes({0, 0, 0, 45}));
  // Two of the three minutes keep the default tilt of 40, so the default logging-minute count is
  // 2.
  EXPECT_EQ(Slice(built.Bytes, 340, 3), Bytes({0, 0, 2})) << "tilt 200 lies outside 0..110";
}

}  // namespace
}  // namespace testsupport::lk_file_builder_test
