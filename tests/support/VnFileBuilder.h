#pragma once
// Builders of VN1, VN2 and VN3 files and their minute maps (.v1m, .v2m, .v3m) from a short
// description. The header is 1024 bytes; records are 16 bytes, kind in byte 0; the data end with a
// block of 16 bytes of 255. Integers are big-endian unless a field says otherwise.
//
// Fields hold what is stored: where the file keeps a code (a filter code, a compact amplitude, a
// period minus 1) the field name or comment says so. Defaults are what a current logger and the
// card reader leave in a file.
//
//   VnFile f{.Type = VnType::VN1,
//            .Start = MinuteOf(2024, 3, 5, 14, 0),
//            .Header = {.YEBID = 2345, .LocationText = "North pier"},
//            .Minutes = {{}, {.Items = Items(PorpoiseTrain({.StartTick = 400'000, .Count = 25}))}}};
//   BuiltFile b = WriteVnFile(dir / "pier.VN1", f);   // also writes pier.v1m

#include "support/FileImage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace testsupport {

enum class VnType { VN1, VN2, VN3 };

// Two-digit year, month, day, hour as the logger stores a release time (all 0: none).
struct HeaderDate {
  uint8_t Year = 0, Month = 0, Day = 0, Hour = 0;
};
struct HeaderDay {
  uint8_t Year = 0, Month = 0, Day = 0;
};

// Logger settings, header bytes 64..127.
struct VnSettings {
  uint8_t UTCoffset = 0;                                 // 64
  uint8_t FilterCode = 3;                                // 65: 0 100 kHz, 1 80, 2 40, 3 20
  uint8_t MinuteLimitCode = 3;                           // 66: 3 = 16,384 clicks a minute
  uint8_t MinimumCycleAmplitude = 16;                    // 67
  uint8_t MinIPI = 16;                                   // 68
  uint8_t MaxIPI = 200;                                  // 69
  uint8_t MinNofCyc = 3;                                 // 70 bits 0..3
  uint8_t PeakDetectionMode = 0;                         // 70 bits 6..7
  uint8_t MaxSPLforReversalCount = 100;                  // 71
  uint8_t BWaddon = 4;                                   // 72
  std::array<uint8_t, 4> StrongLimits{30, 60, 90, 120};  // 73..76
  bool UsingQtrAmpDrop = false;                          // 77 bit 0
  uint8_t SonarLongNcyc = 40;                            // 78
  uint8_t MaxSPLforAmpDropTest = 200;                    // 79
  bool ThermalGainControl = true;                        // 81, stored as 1
  uint8_t BatterySwitchLevel = 60;                       // 82
  uint8_t WavMode = 0;                                   // 83: 0 on, 1 all, 2 off
  uint8_t WavSNR = 4;                                    // 84
  uint8_t WavPkAddOn = 10;                               // 85
  uint8_t WavMinPk = 20;                                 // 86
  uint8_t WavMinLimitByte = 10;                          // 87: the limit divided by 8
  uint8_t WavTotalLimitByte = 100;                       // 88: the limit times 4
  uint8_t WavMinICI = 10;                                // 89
  uint8_t WavMaxICI = 200;                               // 90
  uint8_t WavOKseqN = 5;                                 // 91
  uint8_t WavMaxRawPerTrain = 20;                        // 92
  uint8_t NoisyLevelByte = 16;                           // 93: the level divided by 256
  uint8_t QuietLevelByte = 2;                            // 94: the level divided by 256
  uint8_t NoisyMinsLimit = 10;                           // 95
  uint8_t QuietMinsLimit = 10;                           // 96
  uint8_t SwitchNmin = 0;                                // 98
  uint8_t SwitchNmax = 180;                              // 100
  HeaderDate ReleaseAfter{};                             // 101..104
  HeaderDate ReleaseOn{};                                // 105..108
  HeaderDay StartOn{};                                   // 109..111
  uint8_t MinsOFFbetweenON = 0;                          // 112 bits 0..6
  uint8_t AmpThresholdStep = 0;                          // 113
  uint8_t AmpStepSteepness = 0;                          // 114
  uint8_t MaxSPLforBWtest = 200;                         // 116
  std::optional<int32_t> ActualStartMin{};               // 117..120; default: the file's start
  uint8_t TDAminsOFFbetweenON = 0;                       // 121 (VN3: minutes skipped between processed minutes)
  uint16_t MonthsOff = 0;                                // 122..123, little-endian
  uint8_t ExcludedMinIPI = 0;                            // 125
  uint8_t ExcludedMaxIPI = 0;                            // 126
  uint8_t BaseDeadband = 0;                              // 127
};

// The classifier's settings, header bytes 461..483, with the classifier's defaults.
// Ticked boxes are stored as 255.
struct VnClassifierSettings {
  uint8_t Nodol = 0;                   // 461
  uint8_t NoNBHF = 0;                  // 462
  uint8_t Noson = 0;                   // 463
  uint8_t BlockFeedback = 0;           // 464
  uint8_t TNsensitivity = 0;           // 465
  uint8_t GoodRateThreshold = 0;       // 466
  uint8_t TDAMinLim = 0;               // 467
  uint8_t TNMinsOFF = 0;               // 468
  uint8_t TdaNcycMin = 0;              // 469
  uint8_t TdaSPLmin = 10;              // 470
  uint8_t TDAExcludeAbove = 0;         // 471
  uint8_t TDAExcludeBelow = 18;        // 472
  uint8_t TDAmaxKHZ = 221;             // 473
  uint8_t TDAMinKHZ = 22;              // 474
  uint8_t MinDOLkHz = 25;              // 475
  std::optional<uint8_t> GoodRateThresholdAgain{};  // 476; default: byte 466's value, as the classifier writes it
  uint8_t UpperTrnAvAmpForWUTS = 180;  // 477
  uint8_t NBHFboost = 1;               // 478
  uint8_t TargetNBHFkHZ = 120;         // 479
  uint8_t NBHFminusrange = 18;         // 480
  uint8_t NBHFplusrange = 15;          // 481
  uint8_t NBHFpkAt = 4;                // 482
  uint8_t NBHFnCyc = 8;                // 483
};

struct VnHeader {
  uint8_t Gain = 3;                                  // 1
  int32_t YEBID = 1234;                              // 2..4, base-100 (b2 x 10000 + b3 x 100 + b4)
  int32_t CalibrationDay = 0;                        // 5..6, days since 30/12/1899
  int32_t MainBoardNumber = 0;                       // 7..9, base-100
  uint8_t PreampVersion = 0;                         // 10
  uint8_t HydrophoneVersion = 0;                     // 11
  uint8_t FPGAtype = 0;                              // 12
  bool FromWavFileData = false;                      // 13, stored as 1
  uint8_t PICtype = 0;                               // 14
  uint8_t HousingType = 0;                           // 16
  std::array<uint8_t, 10> ReleaseTones{};            // 17..26: tone 1 min, tone 1 max, .. tone 5 max
  uint8_t AcRelNcyc = 0;                             // 27
  uint8_t AcRelSlotLength = 0;                       // 28
  uint8_t AcRelSlotSpacing = 0;                      // 29
  uint8_t RelaysSecs = 0;                            // 30
  uint8_t WatchDogByte = 0;                          // 31
  uint8_t PICcodeMajorVersion = 31;                  // 37
  uint8_t PICcodeMinorVersion = 2;                   // 38
  uint8_t FPGAcodeMajorVersion = 9;                  // 39 (39..40 read together big-endian)
  uint8_t FPGAcodeMinorVersion = 4;                  // 40
  uint8_t UsedErrorVersion = 0;                      // 63
  VnSettings Settings{};                             // 64..127
  bool CardReaderMarks = true;                       // 128 and 143 = 254, as the card reader leaves them
  int32_t DeploymentDepth = 0;                       // 129..130
  int32_t WaterDepth = 0;                            // 131..132
  std::string LatText{};                             // 133, 12 bytes
  std::string LongText{};                            // 145, 12 bytes
  std::string LocationText{};                        // 157, 31 bytes
  std::string NotesText{};                           // 188 (44 bytes) then 290 (36 bytes)
  std::string GMTText{};                             // 232, 2 bytes
  uint8_t SocialVersionN = 0;                        // 234
  int64_t NclxInVN1file = 0;                         // 235..238
  std::optional<uint8_t> TDAversionMajor{};          // 239; default 1 for VN3, else 0
  std::optional<uint8_t> TDAversionMinor{};          // 240; default 0
  uint16_t WarningsInt = 0;                          // 241..242, little-endian
  uint8_t TNsettingsByte = 0;                        // 243
  uint8_t NBHFmodeVorn = 0;                          // 244
  uint8_t NBHFtargetMode = 0;                        // 245
  uint8_t SettingsChanged = 0;                       // 246 (VN3: classifier settings not at default)
  uint8_t nLandmarks = 0;                            // 253
  std::optional<int32_t> FirstLoggedMin{};           // 256; default: the start
  std::optional<int32_t> LastLoggedMin{};            // 260; default: the last minute written
  int32_t GoToMin = 0;                               // 264
  int32_t GoToFiveMusec = 0;                         // 268
  std::optional<int32_t> StoredFirstProcessMin{};    // 272; default: FirstLoggedMin
  std::optional<int32_t> StoredLastProcessMin{};     // 276; default: LastLoggedMin
  int32_t nLoggingMins = 0;                          // 280
  std::optional<uint8_t> VN3Version{};               // 284; default 1 when a train click has a
  std::optional<uint8_t> VN3MinorVersion{};          // 285;   smoothed interval (then minor 2), else 0
  bool FollowingMinValsSet = false;                  // 288, stored as 1
  std::string SiteCodeText{};                        // 346, 14 bytes
  std::array<std::string, 6> SpeciesNames{};         // 360 + 8k, 8 bytes each
  std::array<uint8_t, 6> SpeciesCodes{};             // 440 + k
  std::string EncounterClassifierName{};             // 448, 12 bytes
  std::optional<VnClassifierSettings> Classifier{};  // 461..483; default: the classifier's for VN3, zero else
};

// One logged wave cycle: period in 250-ns units and amplitude code.
struct WavePoint {
  uint8_t IPI = 0;
  uint8_t SPL = 0;
};

// A click record (kind below 184) with its wave records (kind 250).
struct VnClick {
  int32_t Tick = 1;                  // 0..2: 5-us ticks in the minute; 0 makes a record the reader voids
  uint8_t Ncyc = 12;                 // 3
  uint8_t PkAt = 5;                  // 4 high nibble
  uint8_t IPIrangeCode = 1;          // 4 low nibble, as stored
  int IPIpreMax = 31;                // 5: period in 250-ns units, 1..256 (stored minus 1)
  int IPIatMax = 31;                 // 6: likewise
  int IPIplus1 = 31;                 // 7: 0 absent, else 2..256 (stored minus 1)
  int IPIplus2 = 31;                 // 8: likewise
  uint8_t AmpMinus1 = 50;            // 9: amplitude code, 0 absent
  uint8_t Amp = 60;                  // 10: amplitude code of the loudest cycle
  uint8_t AmpPlus1 = 50;             // 11: amplitude code, 0 absent
  int IPIbefore = 256;               // 12: 1..256 (stored minus 1)
  uint8_t AmpReversals = 0;          // 13 low nibble
  int Duration = 372;                // 13 high nibble and 14: 12 bits, 250-ns units
  int EndIPI = 31;                   // 15: odd, 3..255; 0 = no end period (byte 15 is 0 or 1: a sea-sonar find)
  std::vector<WavePoint> Wave{};     // wave cycles, 7 to a 250 record, in record order
  bool WaveLeads = false;            // wave records are written before the click instead of after it
  std::optional<bool> HasWaveBit{};  // bit 0 of byte 15; default: wave records follow
};

// Smoothed-interval record (248) ahead of a train record.
struct VnSmoothedIci {
  uint16_t IciCode = 0;     // 1..2: 16-bit compact code of the interval in 5-us ticks
  uint8_t SlopeCode = 127;  // 3: 127 = unchanged
};

// Train record (249) fields as stored.
struct VnTrainRecord {
  uint8_t ClusterCode = 1;    // 1 high nibble: cluster size code
  int NinIncGaps = 10;        // 1 low nibble and 2: 12 bits
  uint8_t MedKHZ = 130;       // 3
  uint8_t AvSPLCode = 60;     // 4: 8-bit compact code of the mean amplitude
  uint8_t AvPkAt = 5;         // 5 high nibble
  int AvPRF = 15;             // 5 low nibble and 6: 12 bits
  bool PrecedingGap = false;  // 7 bit 7
  uint8_t WUTSrisk = 0;       // 7 bits 4..6
  uint8_t AvBWx8 = 2;         // 7 bits 0..3
  uint8_t Byte8 = 0;          // 8: the train's upgrade code
  uint8_t RateGoodScore = 5;  // 9
  uint8_t AvNcyc = 12;        // 10 bits 0..6
  uint8_t Fmin = 125;         // 11
  uint8_t Fmax = 135;         // 12
  uint8_t EncSpN = 0;         // 13
  uint8_t Qn = 3;             // 14 bits 0..1
  uint8_t SpClass = 0;        // 14 bits 2..3: 0 NBHF, 1 dolphin, 2 unclassed, 3 sonar
  bool Marked = false;        // 14 bit 4
  bool IsEcho = false;        // 14 bit 5
  bool SpGood = true;         // 14 bit 6
  bool RateGood = true;       // 14 bit 7
  uint8_t TrnIDn = 1;         // 15: train number in the minute
};

// A train click as the classifier writes it: [248], 249, the click, its wave records, [252].
struct VnTrainClick {
  std::optional<VnSmoothedIci> Smoothed{};
  VnTrainRecord Train{};
  VnClick Click{};
  uint8_t SonarKHZ = 0;  // above 0: a sea-sonar record (252) follows
};

// Any 16-byte record written as it stands.
struct VnRecord {
  std::array<uint8_t, 16> Bytes{};
};

using VnItem = std::variant<VnClick, VnTrainClick, VnRecord>;

// Minute record (254). Bytes 2, 4, 5 and 15 are not read by the program and stay 0.
struct VnMinuteRecord {
  uint8_t LastClkTop = 183;    // 1: top byte of the last possible click tick; 183 = whole minute
  uint8_t Tilt = 12;           // 3
  uint8_t LandmarkByte = 0;    // 6: VN3 landmark score in the high nibble
  int8_t DegC = 11;            // 7
  uint16_t NrawClx = 0;        // 8..9: VN3 clicks taken from the minute
  uint8_t Flags = 1;           // 10: VnMinuteFlag bits
  uint8_t Bat1 = 180;          // 11
  uint8_t Bat2 = 180;          // 12
  uint8_t AnnotationCode = 0;  // 13 (the classifier puts the minute's first sonar kHz here)
  uint8_t DeadbandByte = 0;    // 14: VnDeadband(level), bit 3 marks a truncated minute
};

namespace VnMinuteFlag {
inline constexpr uint8_t PriorMinON = 1, Battery2 = 2, FollowingMinON = 4, WUTSrisk = 8,
                         SonarRisk = 16, SedNoise = 32, Marked = 64, HiOrModPresent = 128;
}

// Byte 14 of a minute record for an operational threshold level 0..15.
uint8_t VnDeadband(int level);

struct VnMinute {
  VnMinuteRecord Record{};
  std::vector<VnItem> Items{};
};

struct VnFile {
  VnType Type = VnType::VN1;
  int32_t Start = kDefaultStart;  // minute of the first minute record
  VnHeader Header{};
  std::vector<VnMinute> Minutes{};
  bool EndBlock = true;  // 16 bytes of 255 after the last minute
  MapMode Map = MapMode::Write;
  std::optional<std::vector<int64_t>> MapEntries{};  // written instead of the file's own map
  FileDamage Damage{};
};

// Record encoders, for tests that look at or patch single records.
std::array<uint8_t, 16> VnClickBytes(const VnClick& click);
std::vector<std::array<uint8_t, 16>> VnWaveRecords(const std::vector<WavePoint>& wave);
std::array<uint8_t, 16> VnTrainRecordBytes(const VnTrainRecord& train);
std::array<uint8_t, 16> VnSmoothedIciBytes(const VnSmoothedIci& smoothed);
std::array<uint8_t, 16> VnMinuteRecordBytes(const VnMinuteRecord& minute);

// Other record kinds.
VnRecord SonarRecord(int32_t tick, uint8_t khz);                 // 252
VnRecord AcousticReleaseRecord(int32_t tick);                    // 246
VnRecord RunErrorRecord(uint8_t codeMajor, uint8_t codeMinor, std::string_view text);  // 247
VnRecord IdentifiedRecord(uint8_t kind);                         // 184..245, e.g. 195 a note
VnRecord BlankRecord();                                          // 251
VnRecord VoidRecord();                                           // 253
VnRecord StrayEndRecord(bool wholeBlock = false);                // 255 inside the data
VnRecord RawRecord(std::initializer_list<uint8_t> bytes);        // padded with zeros

// The click tick of an item (sonar and release records carry one too); nullopt for others.
std::optional<int32_t> ItemTick(const VnItem& item);

std::string_view VnMapExtension(VnType type);  // ".v1m", ".v2m", ".v3m"
std::array<uint8_t, 1024> VnHeaderBytes(const VnFile& file);

// One minute of `clicks` clicks of train 1, 300 ticks apart, with one or two wave records in turn:
// a long minute whose record groups cross the reader's block ends.
VnMinute OneTrainAcrossReaderBlocks(int clicks);

BuiltFile BuildVnFile(const VnFile& file);
// Writes the data file and, unless the map is omitted, the map beside it.
BuiltFile WriteVnFile(const std::filesystem::path& path, const VnFile& file);

// Writes a VN file minute by minute for files too large to hold in memory. The description's
// minutes are ignored; the header is rewritten by Finish with the span actually written.
class VnStreamWriter {
 public:
  VnStreamWriter(const std::filesystem::path& path, VnFile description);
  void Add(const VnMinute& minute);
  int64_t BytesWritten() const { return file_.BytesWritten(); }
  int64_t MinutesWritten() const { return file_.Minutes(); }
  // End block, final header, map. Returns the map entries.
  std::vector<int64_t> Finish();

 private:
  std::filesystem::path path_{};
  VnFile description_{};
  StreamedFile file_;
  std::vector<uint8_t> minute_{};
  bool smoothed_ = false;
};

// Concatenates items and vectors of items (VnClick, VnTrainClick, VnRecord) in the order given.
template <class... Parts>
std::vector<VnItem> Items(const Parts&... parts) {
  return Concat<VnItem>(parts...);
}

// As Items, then in time order (stable); throws when an item has no tick.
std::vector<VnItem> SortedByTick(std::vector<VnItem> items);
template <class... Parts>
std::vector<VnItem> ByTick(const Parts&... parts) {
  return SortedByTick(Items(parts...));
}

}  // namespace testsupport
