#pragma once
// The header of VN1, VN2 and VN3 files: 1024 bytes ahead of the 16-byte records. Offsets count
// from the first byte of the file; integers are big-endian except three little-endian pairs;
// texts are fixed runs read as their printable bytes. The LK layout (LkHeader.h) is another
// table: the same offset means something else there.

#include <cstdint>
#include <span>

#include "files/SlotTypes.h"

namespace files {

class TRepairWrites;

namespace vnhdr {
inline constexpr int Size = 1024;
inline constexpr int BytesRead = 1023;  // byte 1023 is never read
inline constexpr int Gain = 1;
inline constexpr int YEBID = 2;             // base-100, 3 bytes; 4 bytes in files made from wav data
inline constexpr int CalibrationDay = 5;    // 2 bytes, days since 30/12/1899
inline constexpr int MainBoardNumber = 7;   // base-100, 3 bytes
inline constexpr int FromWavFileData = 13;
inline constexpr int PICcodeMajorVersion = 37;
inline constexpr int PICcodeMinorVersion = 38;
inline constexpr int FPGAcodeVersion = 39;  // 2 bytes: major, minor
inline constexpr int UsedErrorVersion = 63;
inline constexpr int FilterCode = 65;
inline constexpr int MinuteLimitCode = 66;
inline constexpr int MinNofCycAndPeakMode = 70;
inline constexpr int UsingQtrAmpDrop = 77;
inline constexpr int SonarLongNcyc = 78;
inline constexpr int ThermalGainControl = 81;
inline constexpr int WavMode = 83;
inline constexpr int WavMinLimit = 87;    // the limit divided by 8
inline constexpr int WavTotalLimit = 88;  // the limit times 4
inline constexpr int NoisyLevel = 93;     // the level divided by 256
inline constexpr int QuietLevel = 94;
inline constexpr int ReleaseAfter = 101;  // year, month, day, hour
inline constexpr int ReleaseOn = 105;     // year, month, day, hour
inline constexpr int StartOn = 109;       // year, month, day
inline constexpr int MinsOFFbetweenON = 112;
inline constexpr int ActualStartMin = 117;
inline constexpr int TDAminsOFFbetweenON = 121;
inline constexpr int MonthsOff = 122;  // little-endian
inline constexpr int DeploymentDepth = 129;
inline constexpr int WaterDepth = 131;
inline constexpr int LatText = 133, LatTextLength = 12;
inline constexpr int LongText = 145, LongTextLength = 12;
inline constexpr int LocationText = 157, LocationTextLength = 31;
inline constexpr int NotesText = 188, NotesTextLength = 44;  // first part
inline constexpr int GMTText = 232, GMTTextLength = 2;
inline constexpr int SocialVersionN = 234;
inline constexpr int NclxInVN1file = 235;
inline constexpr int TDAversion = 239;   // major, minor
inline constexpr int WarningsInt = 241;  // little-endian
inline constexpr int TNsettingsByte = 243;
inline constexpr int NBHFmodeVorn = 244;
inline constexpr int NBHFtargetMode = 245;
inline constexpr int nLandmarks = 253;
inline constexpr int FirstLoggedMin = 256;
inline constexpr int LastLoggedMin = 260;
inline constexpr int GoToMin = 264;
inline constexpr int GoToFiveMusec = 268;
inline constexpr int StoredFirstProcessMin = 272;
inline constexpr int StoredLastProcessMin = 276;
inline constexpr int nLoggingMins = 280;
inline constexpr int VN3Version = 284;
inline constexpr int VN3MinorVersion = 285;
inline constexpr int FollowingMinValsSet = 288;
inline constexpr int NotesText2 = 290, NotesText2Length = 36;  // second part
inline constexpr int SiteCodeText = 346, SiteCodeTextLength = 14;
inline constexpr int SpeciesNames = 360, SpeciesNameLength = 8;  // six names
inline constexpr int SpeciesCodes = 440;                          // six codes
inline constexpr int EncounterClassifierName = 448, EncounterClassifierNameLength = 12;
inline constexpr int ClassifierSettings = 461, ClassifierSettingsLength = 23;
}  // namespace vnhdr

// Clicks a minute that the minute-limit code of byte 66 allows: 2048 shifted left by low
// nibble + high nibble for the codes 0..3, 16..19 and 32..35; 65,536 for any other code.
int32_t VnMinuteLimit(uint8_t code);

// Bytes 2..5 and 13 of HeaderBuf: the logger number into slot FN's YEBset.
void DecodeVNLoggerNumber(int FN);

// The rest of HeaderBuf into slot FN: settings, texts, logged span bounded as stored headers
// need, versions, statistics and the encounter species (registered with the display for VN3
// files). Names and FileType must be set first (the site code falls back to the short name).
void DecodeVNHeader(int FN);

// The site texts of HeaderBuf (depths, latitude, longitude, location, notes, time zone, site
// code) into slot FN's YEBset, as DecodeVNHeader takes them.
void DecodeVNSiteTexts(int FN);

// The classifier's settings into bytes 461..483 of a VN header, in the order of the table; the
// good-rate threshold goes into both 466 and 476. A value outside 0..255 raises ERangeError.
void PutVNClassifierSettings(std::span<uint8_t> header, const tYEBset& set);

// `Minute` big-endian at bytes 260 and 276 (the end minute and the saved selection's end, where
// an LK header has them too) of the file that `repairs` writes, as one change; true when both went
// in.
bool WriteEndMinuteToHeader(TRepairWrites& repairs, int32_t Minute);

}  // namespace files
