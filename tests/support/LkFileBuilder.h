#pragma once
// Builders of LK1, LK2 and LK3 files and their minute maps (.l1m, .l2m, .l3m) from a short
// description. The header is at least 360 bytes (its length / 10 in byte 0); records have the length
// in byte 1 and carry their kind in their last byte; the data end with two records of 255.
// Integers are big-endian. Defaults are what the card reader writes for a current logger.
//
//   LkFile f{.Type = LkType::LK1,
//            .Header = {.LocationText = "Harbour mouth", .YEBID = 812},
//            .Minutes = {{}, {.Items = LkItems(LkClicks(PorpoiseTrain({.StartTick = 300'000})))}}};
//   BuiltFile b = WriteLkFile(dir / "harbour.LK1", f);   // also writes harbour.l1m
//
// The settings bytes 64..92 hold different fields by the header's structure code and by the
// settings layout of the logger number (numbers 1..103 and 105..124 use layout 0, all others 1).
// Unset settings take a logger's default wherever their byte is not taken by a set field.

#include "support/FileImage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace testsupport {

enum class LkType { LK1, LK2, LK3 };

// Settings layout (0 or 1) of a logger number.
int LkSettingsLayout(int yebId);

struct LkSettings {
  // Structure code 0: Gain 64, Hysteresis 65, FilterCode 80, MaxIPI 86, MinIPI 87.
  // Structure code 1: Gain 77, Hysteresis 78, FilterCode 79, MaxIPI 82, MinIPI 83, MinStartPk 84,
  //   MinAmp 85, HalfRangeAddOn 86, BWaddon 87, MinNcyc 88, MinMaxPk 89, WeakLimit 90,
  //   StrongLimit 91, MaxNcyc 92.
  // Layout 0: SwitchNmin 66, SwitchNmax 67, LoggedMinMaxPk 83, MinsOFF 68.
  // Layout 1: SwitchNmin 64, SwitchNmax 65, LoggedMinMaxPk 89, MinsOFF 66.
  std::optional<uint8_t> Gain{}, Hysteresis{}, FilterCode{}, MaxIPI{}, MinIPI{}, MinStartPk{}, MinAmp{},
      HalfRangeAddOn{}, BWaddon{}, MinNcyc{}, MinMaxPk{}, WeakLimit{}, StrongLimit{}, MaxNcyc{};
  std::optional<uint8_t> SwitchNmin{}, SwitchNmax{}, LoggedMinMaxPk{};
  std::optional<uint8_t> MinsOFF{};  // the file's duty cycle minus 1
  uint8_t MinuteLimitCode = 0;       // 81 bits 0..1: 0 = 65,536, 1 = 1024, 2 = 4096, 3 = 8192
};

struct LkHeader {
  std::optional<int> HeaderSize{};                 // byte 0 x 10; default 360, LK3 460
  std::optional<int> RecBytes{};                   // byte 1; default LK1 10, LK2/LK3 20, LK3 version 2: 40
  uint8_t StructureCode = 1;                       // 2 bit 0
  bool Shortened = false;                          // 5, stored as 1
  uint8_t LK3version = 0;                          // 6
  std::string LatText{};                           // 13 (8 bytes); characters 9..12 go to 152..155
  std::string LongText{};                          // 21 (8 bytes); characters 9..12 go to 185..188
  int32_t DeploymentDepth = 0;                     // 29..30
  int32_t WaterDepth = 0;                          // 31..32
  std::string LocationText{};                      // 33, 31 bytes
  LkSettings Settings{};                           // 64..92
  std::optional<int64_t> NloggedClx{};             // 128..131; default: the clicks written
  uint8_t nLandmarks = 0;                          // 142
  uint8_t PICcodeMajorVersion = 6;                 // 144
  uint8_t PICcodeMinorVersion = 1;                 // 145
  uint8_t FPGAcodeMajorVersion = 3;                // 146
  uint8_t FPGAcodeMinorVersion = 2;                // 147
  int32_t YEBID = 812;                             // 164..167, four digit characters
  uint8_t MainBoardNumber = 0;                     // 168
  uint8_t PreampVersion = 0;                       // 169
  uint8_t AmplifierID = 0;                         // 170
  uint8_t ADCID = 0;                               // 171
  uint8_t PICtype = 0;                             // 172
  uint8_t FPGAtype = 0;                            // 173
  uint8_t GsensorID = 0;                           // 175
  int32_t GsensorMin = 0;                          // 176..177
  int32_t GsensorRange = 0;                        // 178..179
  uint8_t TemperatureSensorID = 0;                 // 180
  int32_t TemperatureSensorOffset = 0;             // 181..182
  int32_t TempScaleRange = 0;                      // 183..184
  std::optional<uint8_t> YEBVersion{};             // 191; default 1 above logger 488, else 0
  std::string NotesText{};                         // 211, as given (SpacedText for the spaced form)
  std::optional<uint8_t> TDAversionMajor{};        // 239 (inside the notes run: set only with short notes)
  std::optional<uint8_t> TDAversionMinor{};        // 240
  std::string SiteCodeText{};                      // 246, 7 bytes (inside the notes run too)
  std::optional<int32_t> FirstLoggedMin{};         // 256 and 268; default: the start
  std::optional<int32_t> LastLoggedMin{};          // 260; default: the last minute written
  std::optional<int32_t> ConversionMin{};          // 264; default: the minute after the last
  std::optional<int32_t> StoredFirstProcessMin{};  // 272; default: FirstLoggedMin
  std::optional<int32_t> StoredLastProcessMin{};   // 276; default: LastLoggedMin
  std::string GMTText{};                           // 280, 3 bytes
  std::optional<uint8_t> HardwareVersion{};        // 292; default by logger number: 0 to 400, 1 to 488, 2
  // LK3 version 2 statistics.
  int32_t Clx120to140KHZinFile = 0;            // 310..312
  uint8_t SedNoiseFrac = 0;                    // 313
  int32_t GoToMin = 0;                         // 314..317
  int32_t GoToFiveMusec = 0;                   // 318..321
  int32_t nNBHFcetAll = 0;                     // 323..325
  int32_t nNNcetAll = 0;                       // 326..328
  int32_t nNBWutRiskClks = 0;                  // 329..330
  int32_t nNNWutRiskClks = 0;                  // 331..332
  uint8_t AvAngle = 0;                         // 333
  uint8_t AvDayTempRange = 0;                  // 334
  uint8_t FileSedMinFraction = 0;              // 335
  uint8_t FileNofSonarMinsCode = 0;            // 336: 8-bit compact code
  uint8_t LiskNoisyMin256 = 0;                 // 337
  uint8_t NBhiTrns = 0;                        // 338
  uint8_t NNhiTrns = 0;                        // 339
  std::optional<int32_t> nLoggingMins{};       // 340..342; default: minutes whose tilt lies in the switch range
  uint8_t ModalNBHFkHzLisk = 0;                // 343
  int32_t nAllClxPerMin = 0;                   // 344..345
  std::array<std::string, 10> SpeciesNames{};  // 360 + 8k (LK3; needs a header above 360 bytes)
  std::array<uint8_t, 6> SpeciesCodes{};       // 440 + k
  std::string EncounterClassifierName{};       // 448, 12 bytes
};

// Train bytes of LK2 and LK3 clicks when LK3version is below 2 (bytes 9..18).
struct LkTrainV1 {
  uint8_t NinClstrPower = 0;     // 9 low nibble: NinClstr = 2^n
  uint8_t cDurCode = 0;          // 10
  uint8_t Fmin = 0;              // 12
  uint8_t Fmax = 0;              // 13
  uint8_t tAvClstrKHZRange = 0;  // 14
  uint8_t BandN = 0;             // 15
  uint8_t PreICICode = 0;        // 16 (LK3): 8-bit compact code of the interval / 16
  uint8_t Pmin = 0;              // 17
  uint8_t StatusByte = 0;        // 18: ClkStatus; LK3: bit 7 PrecedingGap, bits 0..1 Qn, 2..4 SpClass
};

// Train bytes of LK2 and LK3 clicks when LK3version is 2 or more (bytes 9..38).
struct LkTrainV2 {
  uint8_t NinClstr = 0;        // 10
  uint8_t cSlope = 0;          // 11
  uint8_t StepsByte = 0;       // 12: bits 0..4 UPsteps, 5..7 cFusedClks
  uint8_t cDurCode = 0;        // 13
  uint8_t MxCycDvSPL = 0;      // 14
  uint8_t Fmin = 0;            // 16
  uint8_t Fmax = 0;            // 17
  uint8_t RangeByte = 0;       // 18: bits 0..6 tAvClstrKHZRange, bit 7 NB
  uint8_t cPkSumCode = 0;      // 19
  uint8_t PreICICode = 0;      // 20
  uint8_t Pmin = 0;            // 21
  uint8_t cPmax = 0;           // 22
  uint8_t NinIncGapsCode = 0;  // 23
  uint8_t tallModeF = 0;       // 24
  int32_t avPRF = 0;           // 25..26
  uint8_t EncScore = 0;        // 31
  uint8_t spQscore = 0;        // 32
  uint8_t tavSPL = 0;          // 33
  uint8_t WutsByte = 0;        // 34: bits 0..6 tWUTSrisk, bit 7 Marked
  uint8_t BandByte = 0;        // 35: BandN, bit 7 PrecedingGap
  uint8_t ClassByte = 0;       // 36: bits 0..1 Qn, 2 RateGood, 3 SpGood, 4..6 SpClass
  uint8_t TrnSpN = 0;          // 37
  uint8_t EncSpN = 0;          // 38
};

// A click record. Tick is stored as given: an LK1 file stores the tick of the click's end.
struct LkClick {
  int32_t Tick = 1;               // 0..2
  uint8_t Ncyc = 12;              // 3
  uint8_t BW = 2;                 // 4
  uint8_t KHZ = 130;              // 5
  uint8_t EndKHZ = 128;           // 6
  uint8_t Amp = 60;               // 7
  uint8_t Envelope = 0x2A;        // 8
  uint8_t TrnIDn = 0;             // last byte: train number 0..127 (128..250 is a wrong kind)
  std::optional<LkTrainV1> V1{};  // LK2/LK3 below version 2
  std::optional<LkTrainV2> V2{};  // LK2/LK3 version 2
};

// Any record written as it stands; shorter ones are padded with zeros, the kind is the last byte.
struct LkRecord {
  std::vector<uint8_t> Bytes{};
};

using LkItem = std::variant<LkClick, LkRecord>;

// Minute record (kind 254).
struct LkMinuteRecord {
  uint8_t NofBands = 0;                    // 0 (LK3)
  uint8_t TempByte = 55;                   // 3: DegC x 5
  uint8_t AngleN = 40;                     // 4: tilt-sensor reading
  uint8_t LastClkTop = 0;                  // 6 (LK3)
  int32_t RawCount = 0;                    // 7: count code below version 2; 7..8 from version 2 (LK3)
  std::array<uint8_t, 5> BandKHZ{};        // 12..16 (LK3 version 2)
  std::array<uint8_t, 5> BandSonarRisk{};  // 17, then nibbles of 18 and 19 (LK3 version 2)
  uint8_t LandmarkSeqScore = 0;            // 20 (LK3 version 2)
  uint8_t SedNoiseKHZ = 0;                 // 21 (LK3 version 2)
  std::array<uint8_t, 6> SightedSp{};      // 26..31 (LK3 version 2)
};

struct LkMinute {
  LkMinuteRecord Record{};
  std::vector<LkItem> Items{};
};

struct LkFile {
  LkType Type = LkType::LK1;
  int32_t Start = kDefaultStart;
  LkHeader Header{};
  std::vector<LkMinute> Minutes{};
  bool EndBlock = true;  // two records of 255
  MapMode Map = MapMode::Write;
  std::optional<std::vector<int64_t>> MapEntries{};
  FileDamage Damage{};
};

// "AB" -> "A B ": the form in which the notes bytes are read back as text.
std::string SpacedText(std::string_view text);

LkRecord LkRawRecord(std::initializer_list<uint8_t> bytes);

std::string_view LkMapExtension(LkType type);  // ".l1m", ".l2m", ".l3m"
int LkRecordLength(const LkFile& file);
int LkHeaderLength(const LkFile& file);
std::vector<uint8_t> LkHeaderBytes(const LkFile& file);
std::vector<uint8_t> LkClickBytes(const LkFile& file, const LkClick& click);
std::vector<uint8_t> LkMinuteRecordBytes(const LkFile& file, const LkMinuteRecord& minute);

BuiltFile BuildLkFile(const LkFile& file);
BuiltFile WriteLkFile(const std::filesystem::path& path, const LkFile& file);

// Writes an LK file minute by minute, as VnStreamWriter does for VN files.
class LkStreamWriter {
 public:
  LkStreamWriter(const std::filesystem::path& path, LkFile description);
  void Add(const LkMinute& minute);
  int64_t BytesWritten() const { return file_.BytesWritten(); }
  int64_t MinutesWritten() const { return file_.Minutes(); }
  std::vector<int64_t> Finish();

 private:
  std::filesystem::path path_{};
  LkFile description_{};
  StreamedFile file_;
  std::vector<uint8_t> minute_{};
  int64_t clicks_ = 0;
  int64_t loggingMinutes_ = 0;
  int switchMin_ = 0;
  int switchMax_ = 0;
};

// Concatenates items and vectors of items (LkClick, LkRecord).
template <class... Parts>
std::vector<LkItem> LkItems(const Parts&... parts) {
  return Concat<LkItem>(parts...);
}

}  // namespace testsupport
