/*
 * Decodes the 1024-byte VN header held in the shared HeaderBuf into a file slot's TFileRec and its
 * YEBset, and writes a few fields back into a header. Offset tables pair header bytes with member
 * pointers, so one loop copies each byte-wide value; fields that need masks, shifts, scaling or
 * clamping are decoded one at a time. DecodeVNHeader runs its steps in a fixed order: logger
 * number, settings, texts, then span and versions, then species. Some later steps read values that
 * earlier ones set. PutVNClassifierSettings writes through the same classifier table that decoding
 * reads, so both directions use one byte order.
 */
#include "files/VnHeader.h"

#include "files/DisplayCallbacks.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/HeaderFields.h"
#include "files/HeaderInts.h"
#include "files/NumberCodes.h"
#include "files/RangeError.h"
#include "files/SpeciesTable.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "platform/TextCodec.h"

namespace files {

namespace {

using SetField = int32_t tYEBset::*;
using SlotField = int32_t TFileRec::*;

// SetByte and SlotByte each pair a header offset with the member that takes that byte, so a table
// row is all a new byte-wide field needs.
struct SetByte {
  int Offset;
  SetField Field;
};
struct SlotByte {
  int Offset;
  SlotField Field;
};

// Settings kept in a header as one unsigned byte each, in offset order.
constexpr SetByte kSettingBytes[] = {
    {1, &tYEBset::Gain},
    {10, &tYEBset::PreampVersion},
    {11, &tYEBset::HydrophoneVersion},
    {12, &tYEBset::FPGAtype},
    {14, &tYEBset::PICtype},
    {16, &tYEBset::HousingType},
    {17, &tYEBset::ReleaseTone1Min},
    {18, &tYEBset::ReleaseTone1Max},
    {19, &tYEBset::ReleaseTone2Min},
    {20, &tYEBset::ReleaseTone2Max},
    {21, &tYEBset::ReleaseTone3Min},
    {22, &tYEBset::ReleaseTone3Max},
    {23, &tYEBset::ReleaseTone4Min},
    {24, &tYEBset::ReleaseTone4Max},
    {25, &tYEBset::ReleaseTone5Min},
    {26, &tYEBset::ReleaseTone5Max},
    {27, &tYEBset::AcRelNcyc},
    {28, &tYEBset::AcRelSlotLength},
    {29, &tYEBset::AcRelSlotSpacing},
    {30, &tYEBset::RelaysSecs},
    {31, &tYEBset::WatchDogByte},
    {37, &tYEBset::PICcodeMajorVersion},
    {64, &tYEBset::UTCoffset},
    {67, &tYEBset::MinimumCycleAmplitude},
    {68, &tYEBset::MinIPI},
    {69, &tYEBset::MaxIPI},
    {71, &tYEBset::MaxSPLforReversalCount},
    {72, &tYEBset::BWaddon},
    {73, &tYEBset::StrongLimit1},
    {74, &tYEBset::StrongLimit2},
    {75, &tYEBset::StrongLimit3},
    {76, &tYEBset::StrongLimit4},
    {78, &tYEBset::SonarLongNcyc},
    {79, &tYEBset::MaxSPLforAmpDropTest},
    {82, &tYEBset::BatterySwitchLevel},
    {84, &tYEBset::WavSNR},
    {85, &tYEBset::WavPkAddOn},
    {86, &tYEBset::WavMinPk},
    {89, &tYEBset::WavMinICI},
    {90, &tYEBset::WavMaxICI},
    {91, &tYEBset::WavOKseqN},
    {92, &tYEBset::WavMaxRawPerTrain},
    {95, &tYEBset::NoisyMinsLimit},
    {96, &tYEBset::QuietMinsLimit},
    {98, &tYEBset::SwitchNmin},
    {100, &tYEBset::SwitchNmax},
    {113, &tYEBset::AmpThresholdStep},
    {114, &tYEBset::AmpStepSteepness},
    {116, &tYEBset::MaxSPLforBWtest},
    {125, &tYEBset::ExcludedMinIPI},
    {126, &tYEBset::ExcludedMaxIPI},
    {127, &tYEBset::BaseDeadband},
};

// The classifier's settings, bytes 461..483 in order. Byte 476 holds the good-rate threshold
// again; read later, it wins.
constexpr SetField kClassifierBytes[vnhdr::ClassifierSettingsLength] = {
    &tYEBset::Nodol,         &tYEBset::NoNBHF,          &tYEBset::Noson,
    &tYEBset::BlockFeedback, &tYEBset::TNsensitivity,   &tYEBset::GoodRateThreshold,
    &tYEBset::TDAMinLim,     &tYEBset::TNMinsOFF,       &tYEBset::TdaNcycMin,
    &tYEBset::TdaSPLmin,     &tYEBset::TDAExcludeAbove, &tYEBset::TDAExcludeBelow,
    &tYEBset::TDAmaxKHZ,     &tYEBset::TDAMinKHZ,       &tYEBset::MinDOLkHz,
    &tYEBset::GoodRateThreshold, &tYEBset::UpperTrnAvAmpForWUTS, &tYEBset::NBHFboost,
    &tYEBset::TargetNBHFkHZ, &tYEBset::NBHFminusrange,  &tYEBset::NBHFplusrange,
    &tYEBset::NBHFpkAt,      &tYEBset::NBHFnCyc,
};

// Per-file bytes copied straight into the slot record rather than its settings, with offsets taken
// from the vnhdr constants.
constexpr SlotByte kSlotBytes[] = {
    {vnhdr::UsedErrorVersion, &TFileRec::UsedErrorVersion},
    {vnhdr::SocialVersionN, &TFileRec::SocialVersionN},
    {vnhdr::TNsettingsByte, &TFileRec::TNsettingsByte},
    {vnhdr::NBHFmodeVorn, &TFileRec::NBHFmodeVorn},
    {vnhdr::NBHFtargetMode, &TFileRec::NBHFtargetMode},
    {vnhdr::VN3MinorVersion, &TFileRec::VN3MinorVersion},
};

// High-pass filter of code 0..3: kHz.
constexpr int32_t kFilterKHZ[4] = {100, 80, 40, 20};

// Every reader here works on the shared HeaderBuf, so results reflect whichever header was last
// loaded into it.
uint8_t B(int offset) { return HeaderBuf[offset]; }
int32_t BE(int offset, int count) { return ReadBigEndian(HeaderBytes(), offset, count); }
// Three bytes as base-100 digits, most significant first: bytes 1, 2, 3 give 1*10000 + 2*100 + 3 =
// 10203.
int32_t Base100(int offset) { return B(offset) * 10000 + B(offset + 1) * 100 + B(offset + 2); }
std::string Text(int offset, int width, tCharSet keep = PrintableChars) {
  return HeaderText(HeaderBytes(), offset, width, keep);
}

// "2024 m3 d15" of the year, month and day bytes at offset.
std::string DateText(int offset) {
  return HeaderYearText(B(offset)) + " m" + std::to_string(B(offset + 1)) + " d" + std::to_string(B(offset + 2));
}

// Table bytes are copied first, then the derived values. Some derived steps read members the table
// loop has just set.
void DecodeSettings(tYEBset& y) {
  for (const SetByte& s : kSettingBytes) y.*s.Field = B(s.Offset);
  // Relies on the table loop having filled PICcodeMajorVersion from byte 37.
  y.SteeperStepping = y.PICcodeMajorVersion > 14;
  y.PICcodeVersionStr = VersionText(B(vnhdr::PICcodeMajorVersion), B(vnhdr::PICcodeMinorVersion));
  y.FPGAcodeVersion = BE(vnhdr::FPGAcodeVersion, 2);
  y.FPGAcodeVersionStr = VersionText(B(vnhdr::FPGAcodeVersion), B(vnhdr::FPGAcodeVersion + 1));
  // Codes 4..255 leave FilterCode and FilterKHZ as they were, and kFilterKHZ is only indexed with
  // 0..3.
  if (B(vnhdr::FilterCode) < 4) {
    y.FilterCode = B(vnhdr::FilterCode);
    y.FilterKHZ = kFilterKHZ[y.FilterCode];
  }
  // Byte 70 packs two fields: the low four bits are the cycle minimum and the top two bits are the
  // peak mode. For example, 0x47 gives MinNofCyc 7 and PeakDetectionMode 1.
  y.MinNofCyc = B(vnhdr::MinNofCycAndPeakMode) & 15;
  y.PeakDetectionMode = B(vnhdr::MinNofCycAndPeakMode) >> 6;
  y.UsingQtrAmpDrop = (B(vnhdr::UsingQtrAmpDrop) & 1) != 0;
  y.SonarFiltering = B(vnhdr::SonarLongNcyc) > 0;
  y.ThermalGainControl = B(vnhdr::ThermalGainControl) == 1;
  y.WavMode = static_cast<tWavMode>(B(vnhdr::WavMode));
  // Undoes the stored scaling: a byte of 5 gives WavMinLimit 40, and a byte of 20 gives
  // WavTotalLimit 5.
  y.WavMinLimit = B(vnhdr::WavMinLimit) * 8;
  y.WavTotalLimit = B(vnhdr::WavTotalLimit) >> 2;
  y.NoisyLevel = B(vnhdr::NoisyLevel) * 256;
  y.QuietLevel = B(vnhdr::QuietLevel) * 256;
  y.ReleaseAfterStr = DateText(vnhdr::ReleaseAfter) + " h" + std::to_string(B(vnhdr::ReleaseAfter + 3));
  y.ReleaseOnStr = DateText(vnhdr::ReleaseOn) + " h" + std::to_string(B(vnhdr::ReleaseOn + 3));
  y.StartOnStr = DateText(vnhdr::StartOn) + "@00:00";
  // The top bit of byte 112 is dropped, so the value is always 0..127.
  y.MinsOFFbetweenON = B(vnhdr::MinsOFFbetweenON) & 127;
  // A stored start of zero or less becomes minute 1.
  y.ActualStartMin = IntMax(BE(vnhdr::ActualStartMin, 4), 1);
  // ":;" is what older loggers left in the pair when no months were set.
  const bool unset = B(vnhdr::MonthsOff) == 58 && B(vnhdr::MonthsOff + 1) == 59;
  y.MonthsOff = unset ? 0 : ReadLittleEndian16(HeaderBytes(), vnhdr::MonthsOff);
  for (int k = 0; k < vnhdr::ClassifierSettingsLength; ++k)
    y.*kClassifierBytes[k] = B(vnhdr::ClassifierSettings + k);
  // These three are fixed values for VN files; no header byte is read for them.
  y.GsensorMin = 0;
  y.GsensorRange = 255;
  y.PaDataVersion = 1;
}

// Shared by DecodeVNHeader and DecodeVNSiteTexts. It needs f.ShortName already set for the
// site-code fallback.
void DecodeTexts(TFileRec& f) {
  tYEBset& y = f.YEBset;
  y.DeploymentDepth = BE(vnhdr::DeploymentDepth, 2);
  y.WaterDepth = BE(vnhdr::WaterDepth, 2);
  y.LatText = Text(vnhdr::LatText, vnhdr::LatTextLength);
  y.LongText = Text(vnhdr::LongText, vnhdr::LongTextLength);
  y.LocationText = Text(vnhdr::LocationText, vnhdr::LocationTextLength);
  // The notes are stored as two separate runs, joined here with nothing between them.
  y.NotesText = Text(vnhdr::NotesText, vnhdr::NotesTextLength) + Text(vnhdr::NotesText2, vnhdr::NotesText2Length);
  y.GMTText = Text(vnhdr::GMTText, vnhdr::GMTTextLength);
  // Site codes hold no blanks.
  y.SiteCodeText = Text(vnhdr::SiteCodeText, vnhdr::SiteCodeTextLength, tCharSet{33, 126});
  // An empty site code takes up to the first 13 characters of the short name.
  if (y.SiteCodeText.empty()) y.SiteCodeText = f.ShortName.substr(0, 13);
  // The import writes the name a user typed one byte a character, as it writes the class names.
  f.EncounterClassifierName =
      HeaderLatin1Text(HeaderBytes(), vnhdr::EncounterClassifierName, vnhdr::EncounterClassifierNameLength);
}

void DecodeSpanAndVersions(TFileRec& f) {
  // Kept only for VN3 files with a byte of 0..10; every other case gives 0.
  f.TDAminsOFFbetweenON = f.FileType == ftVN3 && B(vnhdr::TDAminsOFFbetweenON) < 11 ? B(vnhdr::TDAminsOFFbetweenON) : 0;
  for (const SlotByte& s : kSlotBytes) f.*s.Field = B(s.Offset);
  f.NclxInVN1file = BE(vnhdr::NclxInVN1file, 4);
  f.TDAversionStr = VersionText(B(vnhdr::TDAversion), B(vnhdr::TDAversion + 1));
  // Parsed from the version text just built, so it follows the major and minor bytes.
  f.UsedTDAversion = static_cast<float>(StrToFloatAnySep(f.TDAversionStr));
  f.WarningsInt = ReadLittleEndian16(HeaderBytes(), vnhdr::WarningsInt);
  // A count of zero leaves LandmarksHaveBeenMarked and nLandmarks as the slot already had them.
  if (B(vnhdr::nLandmarks) > 0) {
    f.LandmarksHaveBeenMarked = true;
    f.nLandmarks = B(vnhdr::nLandmarks);
  }
  // The logged span is clamped in a chain: first is at least 1, last is at least first, and the
  // go-to minute is at most last. Stored 0, 0 and 500 give 1, 1 and 1.
  f.FirstLoggedMin = IntMax(BE(vnhdr::FirstLoggedMin, 4), 1);
  f.LastLoggedMin = IntMax(BE(vnhdr::LastLoggedMin, 4), f.FirstLoggedMin);
  f.GoToMin = IntMin(BE(vnhdr::GoToMin, 4), f.LastLoggedMin);
  f.GoToFiveMusec = BE(vnhdr::GoToFiveMusec, 4);
  // A saved start outside the span falls back to the first logged minute. With a span of 10..100,
  // a stored 150 is first kept by IntMax, then reset to 10.
  f.StoredFirstProcessMin = IntMax(BE(vnhdr::StoredFirstProcessMin, 4), f.FirstLoggedMin);
  if (f.StoredFirstProcessMin > f.LastLoggedMin) f.StoredFirstProcessMin = f.FirstLoggedMin;
  // A saved end below the span falls back to the last logged minute. With a span of 10..100, a
  // stored 5 becomes 100.
  f.StoredLastProcessMin = IntMin(BE(vnhdr::StoredLastProcessMin, 4), f.LastLoggedMin);
  if (f.StoredLastProcessMin < f.FirstLoggedMin) f.StoredLastProcessMin = f.LastLoggedMin;
  f.nLoggingMins = BE(vnhdr::nLoggingMins, 4);
  // Versions above 5 are read as 0.
  f.VN3Version = B(vnhdr::VN3Version) <= 5 ? B(vnhdr::VN3Version) : 0;
  f.FollowingMinValsSet = (B(vnhdr::FollowingMinValsSet) & 1) != 0;
  // Processing starts on the whole logged span; the saved selection stays in the Stored fields.
  f.FirstProcessMin = f.FirstLoggedMin;
  f.LastProcessMin = f.LastLoggedMin;
}

// The six species of the header: names first, then the codes that name them.
void DecodeSpecies(int FN) {
  TFileRec& f = Fs[FN];
  // A slot keeps these arrays when it is reset; the previous file's species must not stay.
  f.UserSpNames.fill("");
  f.UserSpByteCode.fill(0);
  std::string names[6];
  for (int k = 0; k < 6; ++k) {
    std::string raw;
    for (int i = 0; i < vnhdr::SpeciesNameLength; ++i) {
      const uint8_t c = B(vnhdr::SpeciesNames + vnhdr::SpeciesNameLength * k + i);
      // Zero bytes become spaces, so each raw name is exactly SpeciesNameLength characters.
      raw += c == 0 ? ' ' : static_cast<char>(c);
    }
    names[k] = raw;
  }
  for (int k = 0; k < 6; ++k) {
    const uint8_t code = B(vnhdr::SpeciesCodes + k);
    // Code 0 means an unused position, and its entries stay cleared.
    if (code == 0) continue;
    f.UserSpByteCode[k] = code;
    // The cast makes Latin-1 bytes of 128 and above count as a name even where char is signed. A
    // blank first byte falls back to the built-in name for the code.
    const bool named = static_cast<uint8_t>(names[k][0]) > ' ';
    f.UserSpNames[k] = named ? platform::Latin1ToUtf8(names[k]) : std::string(SpeciesNames[code]);
    // Only VN3 files flag encounter species and register them with the display.
    if (f.FileType == ftVN3) {
      f.FileHasEncSpecies = true;
      Display().RegisterEncounterSpecies(FN, code, f.UserSpNames[k]);
    }
  }
}

}  // namespace

// Worked case: code 0x12 has low nibble 2 and high nibble 1, giving 2048 << 3 = 16384. The largest
// valid code, 0x23, gives 2048 << 5 = 65,536, the same as the fallback.
int32_t VnMinuteLimit(uint8_t code) {
  const int low = code & 15, high = code >> 4;
  if (low > 3 || high > 2) return 65'536;
  return 2048 << (low + high);
}

// YebNstr5char is built from the base-100 reading before the wav-data check, so only YEBID changes
// to the 4-byte big-endian value for files made from wav data.
void DecodeVNLoggerNumber(int FN) {
  tYEBset& y = Fs[FN].YEBset;
  y.YEBID = Base100(vnhdr::YEBID);
  y.YebNstr5char = PadInt(y.YEBID, 5, true);
  y.FromWavFileData = B(vnhdr::FromWavFileData) != 0;
  if (y.FromWavFileData) y.YEBID = BE(vnhdr::YEBID, 4);
}

void DecodeVNHeader(int FN) {
  TFileRec& f = Fs[FN];
  tYEBset& y = f.YEBset;
  DecodeVNLoggerNumber(FN);
  // Days times 1440 turns the stored day count into minutes for MinuteToDMYBlankText.
  y.DateOfCalibrationStr = MinuteToDMYBlankText(BE(vnhdr::CalibrationDay, 2) * 1440);
  y.MainBoardNumber = Base100(vnhdr::MainBoardNumber);
  DecodeSettings(y);
  // Must follow DecodeSettings, which sets FPGAcodeVersion.
  f.HasExtendedAmps = y.FPGAcodeVersion > 0;
  f.FileMinutecountLimit = VnMinuteLimit(B(vnhdr::MinuteLimitCode));
  DecodeTexts(f);
  DecodeSpanAndVersions(f);
  DecodeSpecies(FN);
}

void DecodeVNSiteTexts(int FN) { DecodeTexts(Fs[FN]); }

// Every value is checked before any byte is written, so a range error leaves the header unchanged.
void PutVNClassifierSettings(std::span<uint8_t> header, const tYEBset& set) {
  if (header.size() < static_cast<std::size_t>(vnhdr::Size)) RaiseRangeError("VN header length");
  for (SetField field : kClassifierBytes)
    if (set.*field < 0 || set.*field > 255) RaiseRangeError("classifier setting outside 0..255");
  for (int k = 0; k < vnhdr::ClassifierSettingsLength; ++k)
    header[static_cast<std::size_t>(vnhdr::ClassifierSettings + k)] = static_cast<uint8_t>(set.*kClassifierBytes[k]);
}

// Both patches go to WriteHeaderFields in one call, and its result is returned as is.
bool WriteEndMinuteToHeader(TRepairWrites& repairs, int32_t Minute) {
  const tBytePatch fields[] = {MinutePatch(vnhdr::LastLoggedMin, Minute),
                               MinutePatch(vnhdr::StoredLastProcessMin, Minute)};
  return repairs.WriteHeaderFields(fields);
}

}  // namespace files
