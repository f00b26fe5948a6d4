#pragma once
// The header of LK1, LK2 and LK3 files: at least 360 bytes (its length / 10 in byte 0) ahead of
// records whose length is byte 1. Integers are big-endian. The settings bytes 64..92 hold other
// fields by the header's structure code and by the settings layout of the logger number. This is
// a table of its own: the VN layout (VnHeader.h) gives the same offsets other meanings.
//
// Decoding runs in the order the LK opener needs: the part before mapping (ReadLKHeaderStart),
// then, once the file is mapped, the stored selection, the rest, and the site texts.

#include <cstdint>

namespace files {

namespace lkhdr {
inline constexpr int MinSize = 360;   // bytes read first
inline constexpr int LongRead = 720;  // bytes read when the header is longer than 360
inline constexpr int HeaderSize = 0;  // size / 10; 0 marks an old header
inline constexpr int RecBytes = 1;
inline constexpr int StructureCode = 2;  // bit 0
inline constexpr int Shortened = 5;
inline constexpr int LK3version = 6;
inline constexpr int LatText = 13, LatTextLength = 8;
inline constexpr int LongText = 21, LongTextLength = 8;
inline constexpr int DeploymentDepth = 29;
inline constexpr int WaterDepth = 31;
inline constexpr int LocationText = 33, LocationTextLength = 31;
inline constexpr int MinuteLimitCode = 81;  // bits 0..1
inline constexpr int NloggedClx = 128;
inline constexpr int nLandmarks = 142;  // 255: marked, count not kept
inline constexpr int PICcodeVersion = 144;   // major, minor
inline constexpr int FPGAcodeVersion = 146;  // major, minor
inline constexpr int YEBIDdigits = 164;      // four characters
inline constexpr int MainBoardNumber = 168;
inline constexpr int PreampVersion = 169;
inline constexpr int AmplifierID = 170;
inline constexpr int ADCID = 171;
inline constexpr int PICtype = 172;
inline constexpr int FPGAtype = 173;
inline constexpr int GsensorID = 175;
inline constexpr int GsensorMin = 176;
inline constexpr int GsensorRange = 178;
inline constexpr int TemperatureSensorID = 180;
inline constexpr int TemperatureSensorOffset = 181;
inline constexpr int TempScaleRange = 183;
inline constexpr int YEBVersion = 191;
inline constexpr int NotesText = 211, NotesTextLength = 45;  // spaced: "A B C "
inline constexpr int TDAversion = 239;                       // major, minor
inline constexpr int SiteCodeText = 246, SiteCodeTextLength = 7;
inline constexpr int FirstLoggedMin = 256;
inline constexpr int LastLoggedMin = 260;
inline constexpr int StoredFirstProcessMin = 272;
inline constexpr int StoredLastProcessMin = 276;
inline constexpr int GMTText = 280, GMTTextLength = 3;
inline constexpr int Clx120to140KHZinFile = 310;  // 3 bytes; the statistics to 343 are LK3 version 2
inline constexpr int SedNoiseFrac = 313;
inline constexpr int GoToMin = 314;
inline constexpr int GoToFiveMusec = 318;
inline constexpr int nNBHFcetAll = 323;  // 3 bytes
inline constexpr int nNNcetAll = 326;    // 3 bytes
inline constexpr int nNBWutRiskClks = 329;
inline constexpr int nNNWutRiskClks = 331;
inline constexpr int AvAngle = 333;
inline constexpr int AvDayTempRange = 334;
inline constexpr int FileSedMinFraction = 335;
inline constexpr int FileNofSonarMins = 336;  // 8-bit number code
inline constexpr int LiskNoisyMin256 = 337;
inline constexpr int NBhiTrns = 338;
inline constexpr int NNhiTrns = 339;
inline constexpr int nLoggingMins = 340;  // 3 bytes
inline constexpr int ModalNBHFkHzLisk = 343;
inline constexpr int nAllClxPerMin = 344;  // 2 bytes; 0: not stored
inline constexpr int SpeciesNames = 360, SpeciesNameLength = 8;  // ten names of an LK3 file
inline constexpr int SpeciesCodes = 440;                          // six codes
inline constexpr int EncounterClassifierName = 448, EncounterClassifierNameLength = 12;
}  // namespace lkhdr

// Settings-byte offsets of one structure code (-1: not stored) and of one settings layout.
struct tLkStructureOffsets {
  int Gain, Hysteresis, FilterCode, MaxIPI, MinIPI, MinStartPk, MinAmp, HalfRangeAddOn, BWaddon,
      MinNcyc, MinMaxPk, WeakLimit, StrongLimit, MaxNcyc;
};
struct tLkLayoutOffsets {
  int SwitchNmin, SwitchNmax, LoggedMinMaxPk, MinsOFF;  // MinsOFF: the duty cycle minus 1
};
// By StructureCode 0 and 1, and by SetupFileVersion 0 and 1. Every subsystem that reads or
// writes these bytes uses these tables.
const tLkStructureOffsets& LkStructureOffsets(int structureCode);
const tLkLayoutOffsets& LkLayoutOffsets(int setupFileVersion);

// Record length of header byte 1: 10..50 as stored, anything else 15.
int32_t LkRecordLength(uint8_t byte1);

// Reads slot FN's header into HeaderBuf (bytes 0..359, again 0..719 when the header is longer;
// bytes past the header's own length are left zero) and decodes what the mapper needs: record
// length, settings, logger number, counts, landmarks, hardware, site code, logged span and the
// stored selection as stored. A header cut short is reported and decoded as read. An old header
// (byte 0 = 0) of an LK1 or LK2 file is repaired in the file; that of an LK3 file is refused:
// the result is then false and the slot must be closed.
bool ReadLKHeaderStart(int FN);

// After mapping: a stored selection end outside the logged span becomes that end of the span.
void BoundLKStoredSelection(int FN);

// After mapping: the stored time point, the logging counts, the LK3 statistics, the minute
// limit, the notes, the encounter species of LK3 files and the clicks-per-minute estimate.
void DecodeLKHeaderRest(int FN);

// The site texts (latitude, longitude, location, time zone); not during a batch run.
void DecodeLKSiteTexts(int FN);
// The deployment and water depths.
void DecodeLKDepths(int FN);

}  // namespace files
