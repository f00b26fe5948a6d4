/*
 * Builds, for tests, the bytes of a recorder file: a 1024-byte header, then each minute as 16-byte
 * records (a minute record, then each item's records), then an optional block of 255s. Every field
 * goes through ByteImage or an explicit check, so a value that does not fit throws with the
 * field's name instead of being cut short. BuildVnFile encodes the header up front and hands a
 * per-minute appender to AssembleFile. VnStreamWriter appends minutes one call at a time and
 * encodes the header only in Finish, once it knows how many minutes were written and whether any
 * carried a smoothed ICI record, since both set header defaults.
 */
#include "support/VnFileBuilder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace testsupport {

namespace {

using Record = std::array<uint8_t, 16>;

// Both EncodeHeader's image and the space that VnStreamWriter's file_ is opened with use this
// size, so the first record always starts at byte 1024.
constexpr size_t kHeaderSize = 1024;
// A tick is stored as three big-endian bytes, so its first byte is tick >> 16: the largest allowed
// tick, 12058623, writes 183, 255, 255, and a click's first byte never reaches the kinds 184 and
// up that IdentifiedRecord and the other records use.
constexpr int32_t kMaxTick = 184 * 65536 - 1;  // byte 0 of a click stays below 184

// Range checks go through ByteImage, so a value that does not fit names its field.
Record Encode(const std::function<void(ByteImage&)>& fill) {
  ByteImage image(16);
  fill(image);
  Record r;
  std::memcpy(r.data(), image.Bytes().data(), 16);
  return r;
}

// The byte holds period - 1 so that 256 fits: with lo 1 the range 1..256 maps to 0..255.
int MinusOne(int period, int lo, std::string_view field) {
  if (period < lo || period > 256)
    throw std::out_of_range(std::string(field) + ": period " + std::to_string(period) +
                            " outside " + std::to_string(lo) + "..256");
  return period - 1;
}

// Zero stands for no period and is written as 0; any other period must be 2..256 and so stores
// 1..255, never colliding with the zero.
int OptionalMinusOne(int period, std::string_view field) {
  return period == 0 ? 0 : MinusOne(period, 2, field);
}

// Only the upper bound is checked here; the three-byte write itself goes through PutBE with the
// field's name.
void PutTick(ByteImage& image, size_t offset, int32_t tick, std::string_view field) {
  if (tick > kMaxTick) throw std::out_of_range(std::string(field) + ": tick beyond the minute");
  image.PutBE(offset, tick, 3, field);
}

// True when any train click of the minute carries a smoothed ICI record; plain clicks and raw
// records never count.
bool HasSmoothed(const VnMinute& m) {
  return std::any_of(m.Items.begin(), m.Items.end(), [](const VnItem& item) {
    const auto* t = std::get_if<VnTrainClick>(&item);
    return t && t->Smoothed;
  });
}

bool HasSmoothed(const std::vector<VnMinute>& minutes) {
  return std::any_of(minutes.begin(), minutes.end(), [](const VnMinute& m) { return HasSmoothed(m); });
}

// `minutes` only sets the default LastLoggedMin and `smoothed` only the default VN3 version, which
// lets VnStreamWriter call this after its minutes are written without keeping them.
std::array<uint8_t, kHeaderSize> EncodeHeader(const VnFile& f, int64_t minutes, bool smoothed) {
  const VnHeader& h = f.Header;
  const VnSettings& s = h.Settings;
  const bool vn3 = f.Type == VnType::VN3;
  ByteImage b(kHeaderSize);

  b.Put8(1, h.Gain, "Gain");
  // The number is written as three decimal pairs: 123456 gives 12, 34, 56; a top pair above 255 is
  // left to Put8's range check.
  if (h.YEBID < 0) throw std::out_of_range("YEBID: negative");
  b.Put8(2, h.YEBID / 10000, "YEBID");
  b.Put8(3, h.YEBID / 100 % 100, "YEBID");
  b.Put8(4, h.YEBID % 100, "YEBID");
  b.PutBE(5, h.CalibrationDay, 2, "CalibrationDay");
  if (h.MainBoardNumber < 0) throw std::out_of_range("MainBoardNumber: negative");
  b.Put8(7, h.MainBoardNumber / 10000, "MainBoardNumber");
  b.Put8(8, h.MainBoardNumber / 100 % 100, "MainBoardNumber");
  b.Put8(9, h.MainBoardNumber % 100, "MainBoardNumber");
  b.Put8(10, h.PreampVersion, "PreampVersion");
  b.Put8(11, h.HydrophoneVersion, "HydrophoneVersion");
  b.Put8(12, h.FPGAtype, "FPGAtype");
  b.Put8(13, h.FromWavFileData ? 1 : 0, "FromWavFileData");
  b.Put8(14, h.PICtype, "PICtype");
  b.Put8(16, h.HousingType, "HousingType");
  for (size_t i = 0; i < h.ReleaseTones.size(); ++i) b.Put8(17 + i, h.ReleaseTones[i], "ReleaseTones");
  b.Put8(27, h.AcRelNcyc, "AcRelNcyc");
  b.Put8(28, h.AcRelSlotLength, "AcRelSlotLength");
  b.Put8(29, h.AcRelSlotSpacing, "AcRelSlotSpacing");
  b.Put8(30, h.RelaysSecs, "RelaysSecs");
  b.Put8(31, h.WatchDogByte, "WatchDogByte");
  b.Put8(37, h.PICcodeMajorVersion, "PICcodeMajorVersion");
  b.Put8(38, h.PICcodeMinorVersion, "PICcodeMinorVersion");
  b.Put8(39, h.FPGAcodeMajorVersion, "FPGAcodeMajorVersion");
  b.Put8(40, h.FPGAcodeMinorVersion, "FPGAcodeMinorVersion");
  b.Put8(63, h.UsedErrorVersion, "UsedErrorVersion");

  b.Put8(64, s.UTCoffset, "UTCoffset");
  b.Put8(65, s.FilterCode, "FilterCode");
  b.Put8(66, s.MinuteLimitCode, "MinuteLimitCode");
  b.Put8(67, s.MinimumCycleAmplitude, "MinimumCycleAmplitude");
  b.Put8(68, s.MinIPI, "MinIPI");
  b.Put8(69, s.MaxIPI, "MaxIPI");
  // Byte 70 packs MinNofCyc into bits 0..3 and PeakDetectionMode into bits 6..7, bits 4..5 staying
  // clear: 5 and 2 give 5 | 128 = 133.
  if (s.MinNofCyc > 15 || s.PeakDetectionMode > 3)
    throw std::out_of_range("MinNofCyc or PeakDetectionMode does not fit byte 70");
  b.Put8(70, s.MinNofCyc | s.PeakDetectionMode << 6, "MinNofCyc");
  b.Put8(71, s.MaxSPLforReversalCount, "MaxSPLforReversalCount");
  b.Put8(72, s.BWaddon, "BWaddon");
  for (size_t i = 0; i < 4; ++i) b.Put8(73 + i, s.StrongLimits[i], "StrongLimits");
  b.Put8(77, s.UsingQtrAmpDrop ? 1 : 0, "UsingQtrAmpDrop");
  b.Put8(78, s.SonarLongNcyc, "SonarLongNcyc");
  b.Put8(79, s.MaxSPLforAmpDropTest, "MaxSPLforAmpDropTest");
  b.Put8(81, s.ThermalGainControl ? 1 : 0, "ThermalGainControl");
  b.Put8(82, s.BatterySwitchLevel, "BatterySwitchLevel");
  b.Put8(83, s.WavMode, "WavMode");
  b.Put8(84, s.WavSNR, "WavSNR");
  b.Put8(85, s.WavPkAddOn, "WavPkAddOn");
  b.Put8(86, s.WavMinPk, "WavMinPk");
  b.Put8(87, s.WavMinLimitByte, "WavMinLimitByte");
  b.Put8(88, s.WavTotalLimitByte, "WavTotalLimitByte");
  b.Put8(89, s.WavMinICI, "WavMinICI");
  b.Put8(90, s.WavMaxICI, "WavMaxICI");
  b.Put8(91, s.WavOKseqN, "WavOKseqN");
  b.Put8(92, s.WavMaxRawPerTrain, "WavMaxRawPerTrain");
  b.Put8(93, s.NoisyLevelByte, "NoisyLevelByte");
  b.Put8(94, s.QuietLevelByte, "QuietLevelByte");
  b.Put8(95, s.NoisyMinsLimit, "NoisyMinsLimit");
  b.Put8(96, s.QuietMinsLimit, "QuietMinsLimit");
  b.Put8(98, s.SwitchNmin, "SwitchNmin");
  b.Put8(100, s.SwitchNmax, "SwitchNmax");
  // Bytes 101..104 take ReleaseAfter and 105..108 ReleaseOn, each as year, month, day, hour.
  const uint8_t release[8] = {s.ReleaseAfter.Year, s.ReleaseAfter.Month, s.ReleaseAfter.Day,
                              s.ReleaseAfter.Hour, s.ReleaseOn.Year,    s.ReleaseOn.Month,
                              s.ReleaseOn.Day,     s.ReleaseOn.Hour};
  for (size_t i = 0; i < 8; ++i) b.Put8(101 + i, release[i], "ReleaseAfter/ReleaseOn");
  b.Put8(109, s.StartOn.Year, "StartOn");
  b.Put8(110, s.StartOn.Month, "StartOn");
  b.Put8(111, s.StartOn.Day, "StartOn");
  if (s.MinsOFFbetweenON > 127) throw std::out_of_range("MinsOFFbetweenON: above 127");
  b.Put8(112, s.MinsOFFbetweenON, "MinsOFFbetweenON");
  b.Put8(113, s.AmpThresholdStep, "AmpThresholdStep");
  b.Put8(114, s.AmpStepSteepness, "AmpStepSteepness");
  b.Put8(116, s.MaxSPLforBWtest, "MaxSPLforBWtest");
  // With no ActualStartMin given, the file's Start is written.
  b.PutBE(117, s.ActualStartMin.value_or(f.Start), 4, "ActualStartMin");
  b.Put8(121, s.TDAminsOFFbetweenON, "TDAminsOFFbetweenON");
  b.PutLE16(122, s.MonthsOff, "MonthsOff");
  b.Put8(125, s.ExcludedMinIPI, "ExcludedMinIPI");
  b.Put8(126, s.ExcludedMaxIPI, "ExcludedMaxIPI");
  b.Put8(127, s.BaseDeadband, "BaseDeadband");

  // The two marks are written only when CardReaderMarks is set.
  if (h.CardReaderMarks) {
    b.Put8(128, 254, "CardReaderMarks");
    b.Put8(143, 254, "CardReaderMarks");
  }
  b.PutBE(129, h.DeploymentDepth, 2, "DeploymentDepth");
  b.PutBE(131, h.WaterDepth, 2, "WaterDepth");
  b.PutText(133, h.LatText, 12, "LatText");
  b.PutText(145, h.LongText, 12, "LongText");
  b.PutText(157, h.LocationText, 31, "LocationText");
  // Notes are split across two fields: the first 44 bytes at 188, the rest (at most 36) at 290; a
  // 50-byte note puts 44 bytes at 188 and 6 at 290.
  if (h.NotesText.size() > 80) throw std::length_error("NotesText: longer than 80 bytes");
  const std::string_view notes = h.NotesText;
  b.PutText(188, notes.substr(0, std::min<size_t>(44, notes.size())), 44, "NotesText");
  if (notes.size() > 44) b.PutText(290, notes.substr(44), 36, "NotesText");
  b.PutText(232, h.GMTText, 2, "GMTText");
  b.Put8(234, h.SocialVersionN, "SocialVersionN");
  b.PutBE(235, h.NclxInVN1file, 4, "NclxInVN1file");
  // The TDA major version defaults to 1 for VN3 files and 0 otherwise.
  b.Put8(239, h.TDAversionMajor.value_or(vn3 ? 1 : 0), "TDAversionMajor");
  b.Put8(240, h.TDAversionMinor.value_or(0), "TDAversionMinor");
  b.PutLE16(241, h.WarningsInt, "WarningsInt");
  b.Put8(243, h.TNsettingsByte, "TNsettingsByte");
  b.Put8(244, h.NBHFmodeVorn, "NBHFmodeVorn");
  b.Put8(245, h.NBHFtargetMode, "NBHFtargetMode");
  b.Put8(246, h.SettingsChanged, "SettingsChanged");
  b.Put8(253, h.nLandmarks, "nLandmarks");

  // LastLoggedMin defaults to the last minute written, never before Start: Start 1000 with 3
  // minutes gives 1002, and with 0 minutes gives 1000.
  const int32_t first = h.FirstLoggedMin.value_or(f.Start);
  const int64_t last = h.LastLoggedMin.value_or(f.Start + std::max<int64_t>(minutes, 1) - 1);
  b.PutBE(256, first, 4, "FirstLoggedMin");
  b.PutBE(260, last, 4, "LastLoggedMin");
  b.PutBE(264, h.GoToMin, 4, "GoToMin");
  b.PutBE(268, h.GoToFiveMusec, 4, "GoToFiveMusec");
  // The stored process range defaults to the logged range worked out above.
  b.PutBE(272, h.StoredFirstProcessMin.value_or(first), 4, "StoredFirstProcessMin");
  b.PutBE(276, h.StoredLastProcessMin.value_or(last), 4, "StoredLastProcessMin");
  b.PutBE(280, h.nLoggingMins, 4, "nLoggingMins");
  // A VN3 file holding a smoothed ICI record gets version 1.2 by default; any other file gets 0.0
  // unless the header names one.
  const bool upgraded = vn3 && smoothed;
  b.Put8(284, h.VN3Version.value_or(upgraded ? 1 : 0), "VN3Version");
  b.Put8(285, h.VN3MinorVersion.value_or(upgraded ? 2 : 0), "VN3MinorVersion");
  b.Put8(288, h.FollowingMinValsSet ? 1 : 0, "FollowingMinValsSet");
  b.PutText(346, h.SiteCodeText, 14, "SiteCodeText");
  for (size_t k = 0; k < 6; ++k) {
    b.PutText(360 + 8 * k, h.SpeciesNames[k], 8, "SpeciesNames");
    b.Put8(440 + k, h.SpeciesCodes[k], "SpeciesCodes");
  }
  b.PutText(448, h.EncounterClassifierName, 12, "EncounterClassifierName");

  // The 23 classifier bytes at 461..483 are written when settings are given, and for VN3 files
  // even without them, from default settings; the repeated threshold falls back to
  // GoodRateThreshold.
  if (h.Classifier || vn3) {
    const VnClassifierSettings c = h.Classifier.value_or(VnClassifierSettings{});
    const uint8_t again = c.GoodRateThresholdAgain.value_or(c.GoodRateThreshold);
    const uint8_t bytes[23] = {c.Nodol,     c.NoNBHF,         c.Noson,           c.BlockFeedback,
                               c.TNsensitivity, c.GoodRateThreshold, c.TDAMinLim,  c.TNMinsOFF,
                               c.TdaNcycMin, c.TdaSPLmin,     c.TDAExcludeAbove, c.TDAExcludeBelow,
                               c.TDAmaxKHZ, c.TDAMinKHZ,      c.MinDOLkHz,       again,
                               c.UpperTrnAvAmpForWUTS, c.NBHFboost, c.TargetNBHFkHZ,
                               c.NBHFminusrange, c.NBHFplusrange, c.NBHFpkAt, c.NBHFnCyc};
    for (size_t i = 0; i < 23; ++i) b.Put8(461 + i, bytes[i], "Classifier");
  }

  std::array<uint8_t, kHeaderSize> out;
  std::memcpy(out.data(), b.Bytes().data(), kHeaderSize);
  return out;
}

void Append(std::vector<uint8_t>& out, const Record& r) { out.insert(out.end(), r.begin(), r.end()); }

// WaveLeads decides whether the click's wave records come before or after its click record.
void AppendClick(std::vector<uint8_t>& out, const VnClick& click) {
  if (click.WaveLeads)
    for (const Record& w : VnWaveRecords(click.Wave)) Append(out, w);
  Append(out, VnClickBytes(click));
  if (!click.WaveLeads)
    for (const Record& w : VnWaveRecords(click.Wave)) Append(out, w);
}

// Appends one minute; `offsets` gets the position in `out` of each item.
void AppendMinute(std::vector<uint8_t>& out, const VnMinute& minute, std::vector<int64_t>& offsets) {
  Append(out, VnMinuteRecordBytes(minute.Record));
  for (const VnItem& item : minute.Items) {
    offsets.push_back(static_cast<int64_t>(out.size()));
    if (const auto* c = std::get_if<VnClick>(&item)) {
      AppendClick(out, *c);
    } else if (const auto* t = std::get_if<VnTrainClick>(&item)) {
      if (t->Click.WaveLeads)
        for (const Record& w : VnWaveRecords(t->Click.Wave)) Append(out, w);
      if (t->Smoothed) Append(out, VnSmoothedIciBytes(*t->Smoothed));
      Append(out, VnTrainRecordBytes(t->Train));
      Append(out, VnClickBytes(t->Click));
      if (!t->Click.WaveLeads)
        for (const Record& w : VnWaveRecords(t->Click.Wave)) Append(out, w);
      // The sonar record repeats the click's tick, so ItemTick reads the same tick back from it.
      if (t->SonarKHZ > 0) Append(out, SonarRecord(t->Click.Tick, t->SonarKHZ).Bytes);
    } else {
      // Any other item is a ready-made record and is copied unchanged.
      Append(out, std::get<VnRecord>(item).Bytes);
    }
  }
}

std::vector<uint8_t> EndBlockBytes() { return std::vector<uint8_t>(16, 255); }

}  // namespace

// Bits 0..2 stay and bit 3 moves up to bit 4, leaving bit 3 clear: 9 gives 1 | 16 = 17 and 15
// gives 7 | 16 = 23.
uint8_t VnDeadband(int level) {
  if (level < 0 || level > 15) throw std::out_of_range("deadband level outside 0..15");
  return static_cast<uint8_t>((level & 7) | ((level & 8) << 1));
}

std::array<uint8_t, 16> VnClickBytes(const VnClick& c) {
  // Unless HasWaveBit overrides it, the wave flag is set only for a non-empty wave that trails the
  // click; leading waves leave it clear.
  const bool hasWave = c.HasWaveBit.value_or(!c.Wave.empty() && !c.WaveLeads);
  return Encode([&](ByteImage& r) {
    PutTick(r, 0, c.Tick, "VnClick.Tick");
    r.Put8(3, c.Ncyc, "VnClick.Ncyc");
    if (c.PkAt > 15 || c.IPIrangeCode > 15) throw std::out_of_range("VnClick.PkAt/IPIrangeCode: above 15");
    r.Put8(4, c.PkAt << 4 | c.IPIrangeCode, "VnClick.PkAt");
    r.Put8(5, MinusOne(c.IPIpreMax, 1, "VnClick.IPIpreMax"), "VnClick.IPIpreMax");
    r.Put8(6, MinusOne(c.IPIatMax, 1, "VnClick.IPIatMax"), "VnClick.IPIatMax");
    r.Put8(7, OptionalMinusOne(c.IPIplus1, "VnClick.IPIplus1"), "VnClick.IPIplus1");
    r.Put8(8, OptionalMinusOne(c.IPIplus2, "VnClick.IPIplus2"), "VnClick.IPIplus2");
    r.Put8(9, c.AmpMinus1, "VnClick.AmpMinus1");
    r.Put8(10, c.Amp, "VnClick.Amp");
    r.Put8(11, c.AmpPlus1, "VnClick.AmpPlus1");
    r.Put8(12, MinusOne(c.IPIbefore, 1, "VnClick.IPIbefore"), "VnClick.IPIbefore");
    if (c.AmpReversals > 15) throw std::out_of_range("VnClick.AmpReversals: above 15");
    if (c.Duration < 0 || c.Duration > 4095) throw std::out_of_range("VnClick.Duration: outside 12 bits");
    // Duration's 12 bits are split: its top 4 go into the high nibble of byte 13 beside
    // AmpReversals, the low 8 into byte 14; 1000 (0x3E8) gives 0x30 | reversals and 0xE8.
    r.Put8(13, (c.Duration >> 8) << 4 | c.AmpReversals, "VnClick.Duration");
    r.Put8(14, c.Duration & 0xFF, "VnClick.Duration");
    // An odd EndIPI is stored as EndIPI - 1, which is even, so bit 0 stays free for the wave flag:
    // 7 with a wave gives 6 | 1 = 7.
    if (c.EndIPI != 0 && (c.EndIPI < 3 || c.EndIPI > 255 || c.EndIPI % 2 == 0))
      throw std::out_of_range("VnClick.EndIPI: must be 0 or odd in 3..255");
    r.Put8(15, (c.EndIPI == 0 ? 0 : c.EndIPI - 1) | (hasWave ? 1 : 0), "VnClick.EndIPI");
  });
}

std::vector<std::array<uint8_t, 16>> VnWaveRecords(const std::vector<WavePoint>& wave) {
  std::vector<Record> records;
  // Seven points fill one record as IPI, SPL pairs in bytes 1..14; the last record is zero-padded.
  // Ten points give two records, the second holding three pairs; an empty wave gives none.
  for (size_t i = 0; i < wave.size(); i += 7) {
    Record r{};
    r[0] = 250;
    for (size_t j = 0; j < 7 && i + j < wave.size(); ++j) {
      r[1 + 2 * j] = wave[i + j].IPI;
      r[2 + 2 * j] = wave[i + j].SPL;
    }
    records.push_back(r);
  }
  return records;
}

std::array<uint8_t, 16> VnTrainRecordBytes(const VnTrainRecord& t) {
  return Encode([&](ByteImage& r) {
    r.Put8(0, 249, "");
    if (t.ClusterCode > 15) throw std::out_of_range("VnTrainRecord.ClusterCode: above 15");
    if (t.NinIncGaps < 0 || t.NinIncGaps > 4095) throw std::out_of_range("VnTrainRecord.NinIncGaps: outside 12 bits");
    // ClusterCode takes the high nibble of byte 1 and the top 4 of NinIncGaps' 12 bits its low
    // nibble; byte 2 holds the low 8.
    r.Put8(1, t.ClusterCode << 4 | t.NinIncGaps >> 8, "VnTrainRecord.ClusterCode");
    r.Put8(2, t.NinIncGaps & 0xFF, "VnTrainRecord.NinIncGaps");
    r.Put8(3, t.MedKHZ, "VnTrainRecord.MedKHZ");
    r.Put8(4, t.AvSPLCode, "VnTrainRecord.AvSPLCode");
    if (t.AvPkAt > 15) throw std::out_of_range("VnTrainRecord.AvPkAt: above 15");
    if (t.AvPRF < 0 || t.AvPRF > 4095) throw std::out_of_range("VnTrainRecord.AvPRF: outside 12 bits");
    r.Put8(5, t.AvPkAt << 4 | t.AvPRF >> 8, "VnTrainRecord.AvPkAt");
    r.Put8(6, t.AvPRF & 0xFF, "VnTrainRecord.AvPRF");
    if (t.WUTSrisk > 7 || t.AvBWx8 > 15) throw std::out_of_range("VnTrainRecord.WUTSrisk/AvBWx8 too large");
    // Bit 7 is PrecedingGap, bits 4..6 WUTSrisk and bits 0..3 AvBWx8.
    r.Put8(7, (t.PrecedingGap ? 128 : 0) | t.WUTSrisk << 4 | t.AvBWx8, "VnTrainRecord.PrecedingGap");
    r.Put8(8, t.Byte8, "VnTrainRecord.Byte8");
    r.Put8(9, t.RateGoodScore, "VnTrainRecord.RateGoodScore");
    if (t.AvNcyc > 127) throw std::out_of_range("VnTrainRecord.AvNcyc: above 127");
    r.Put8(10, t.AvNcyc, "VnTrainRecord.AvNcyc");
    r.Put8(11, t.Fmin, "VnTrainRecord.Fmin");
    r.Put8(12, t.Fmax, "VnTrainRecord.Fmax");
    r.Put8(13, t.EncSpN, "VnTrainRecord.EncSpN");
    if (t.Qn > 3 || t.SpClass > 3) throw std::out_of_range("VnTrainRecord.Qn/SpClass: above 3");
    // Bits 0..1 hold Qn and 2..3 SpClass; bits 4..7 hold Marked, IsEcho, SpGood and RateGood.
    r.Put8(14, t.Qn | t.SpClass << 2 | (t.Marked ? 16 : 0) | (t.IsEcho ? 32 : 0) | (t.SpGood ? 64 : 0) |
                   (t.RateGood ? 128 : 0),
           "VnTrainRecord.Qn");
    r.Put8(15, t.TrnIDn, "VnTrainRecord.TrnIDn");
  });
}

std::array<uint8_t, 16> VnSmoothedIciBytes(const VnSmoothedIci& s) {
  return Encode([&](ByteImage& r) {
    r.Put8(0, 248, "");
    r.PutBE(1, s.IciCode, 2, "VnSmoothedIci.IciCode");
    r.Put8(3, s.SlopeCode, "VnSmoothedIci.SlopeCode");
  });
}

std::array<uint8_t, 16> VnMinuteRecordBytes(const VnMinuteRecord& m) {
  return Encode([&](ByteImage& r) {
    r.Put8(0, 254, "");
    r.Put8(1, m.LastClkTop, "VnMinuteRecord.LastClkTop");
    r.Put8(3, m.Tilt, "VnMinuteRecord.Tilt");
    r.Put8(6, m.LandmarkByte, "VnMinuteRecord.LandmarkByte");
    r.Put8(7, static_cast<uint8_t>(m.DegC), "VnMinuteRecord.DegC");
    r.PutBE(8, m.NrawClx, 2, "VnMinuteRecord.NrawClx");
    r.Put8(10, m.Flags, "VnMinuteRecord.Flags");
    r.Put8(11, m.Bat1, "VnMinuteRecord.Bat1");
    r.Put8(12, m.Bat2, "VnMinuteRecord.Bat2");
    r.Put8(13, m.AnnotationCode, "VnMinuteRecord.AnnotationCode");
    r.Put8(14, m.DeadbandByte, "VnMinuteRecord.DeadbandByte");
  });
}

// The tick goes into bytes 1..3 in the layout ItemTick reads for kind 252.
VnRecord SonarRecord(int32_t tick, uint8_t khz) {
  return {Encode([&](ByteImage& r) {
    r.Put8(0, 252, "");
    PutTick(r, 1, tick, "SonarRecord.tick");
    r.Put8(4, khz, "SonarRecord.khz");
  })};
}

VnRecord AcousticReleaseRecord(int32_t tick) {
  return {Encode([&](ByteImage& r) {
    r.Put8(0, 246, "");
    PutTick(r, 1, tick, "AcousticReleaseRecord.tick");
  })};
}

VnRecord RunErrorRecord(uint8_t codeMajor, uint8_t codeMinor, std::string_view text) {
  return {Encode([&](ByteImage& r) {
    r.Put8(0, 247, "");
    r.Put8(1, codeMajor, "");
    r.Put8(2, codeMinor, "");
    r.PutText(3, text, 13, "RunErrorRecord.text");
  })};
}

// Only kinds 184..245 are accepted, so the first byte can never be read as a click (below 184) or
// as one of the other record kinds built here.
VnRecord IdentifiedRecord(uint8_t kind) {
  if (kind < 184 || kind > 245) throw std::out_of_range("IdentifiedRecord: kind outside 184..245");
  return RawRecord({kind});
}

VnRecord BlankRecord() { return RawRecord({251}); }
VnRecord VoidRecord() { return RawRecord({253}); }

// With wholeBlock all 16 bytes are 255, the same as the end block; otherwise only the first byte
// is.
VnRecord StrayEndRecord(bool wholeBlock) {
  VnRecord r = RawRecord({255});
  if (wholeBlock) r.Bytes.fill(255);
  return r;
}

// The given bytes fill the record from its start; more than 16 throws.
VnRecord RawRecord(std::initializer_list<uint8_t> bytes) {
  if (bytes.size() > 16) throw std::length_error("RawRecord: more than 16 bytes");
  VnRecord r;
  std::copy(bytes.begin(), bytes.end(), r.Bytes.begin());
  return r;
}

// Raw records led by 246 or 252 carry a tick in bytes 1..3 big-endian, as PutTick wrote it; every
// other raw record has none.
std::optional<int32_t> ItemTick(const VnItem& item) {
  if (const auto* c = std::get_if<VnClick>(&item)) return c->Tick;
  if (const auto* t = std::get_if<VnTrainClick>(&item)) return t->Click.Tick;
  const auto& b = std::get<VnRecord>(item).Bytes;
  if (b[0] == 246 || b[0] == 252) return b[1] << 16 | b[2] << 8 | b[3];
  return std::nullopt;
}

// Every item must have a tick or the whole call throws; the stable sort keeps items with equal
// ticks in their given order.
std::vector<VnItem> SortedByTick(std::vector<VnItem> items) {
  for (const VnItem& item : items)
    if (!ItemTick(item)) throw std::invalid_argument("SortedByTick: an item has no tick");
  std::stable_sort(items.begin(), items.end(),
                   [](const VnItem& a, const VnItem& b) { return *ItemTick(a) < *ItemTick(b); });
  return items;
}

// A value outside the three types throws instead of returning an extension.
std::string_view VnMapExtension(VnType type) {
  switch (type) {
    case VnType::VN1: return ".v1m";
    case VnType::VN2: return ".v2m";
    case VnType::VN3: return ".v3m";
  }
  throw std::invalid_argument("VnMapExtension: unknown type");
}

std::array<uint8_t, 1024> VnHeaderBytes(const VnFile& file) {
  return EncodeHeader(file, static_cast<int64_t>(file.Minutes.size()), HasSmoothed(file.Minutes));
}

BuiltFile BuildVnFile(const VnFile& file) {
  const auto header = VnHeaderBytes(file);
  const auto end = file.EndBlock ? EndBlockBytes() : std::vector<uint8_t>{};
  // The header, the minute count, the appender, the end block, the 16-byte record size and the
  // file's map entries and damage all go to AssembleFile, which calls the appender with each
  // minute's index.
  return AssembleFile(
      std::vector<uint8_t>(header.begin(), header.end()), file.Minutes.size(),
      [&](size_t i, std::vector<uint8_t>& out, std::vector<int64_t>& offsets) {
        AppendMinute(out, file.Minutes[i], offsets);
      },
      end, 16, file.MapEntries, file.Damage);
}

// Clicks are 300 ticks apart from 1000, with waves alternating between 7 and 14 points. Each click
// therefore takes three or four records (train, click and one or two wave records): click 0 takes
// 3 records and click 1 takes 4.
VnMinute OneTrainAcrossReaderBlocks(int clicks) {
  VnMinute m;
  for (int k = 0; k < clicks; ++k) {
    VnTrainClick c;
    c.Train.TrnIDn = 1;
    c.Click.Tick = 1000 + k * 300;
    c.Click.Wave = std::vector<WavePoint>(static_cast<size_t>(7 * (1 + k % 2)), {30, 80});
    m.Items.push_back(c);
  }
  return m;
}

BuiltFile WriteVnFile(const std::filesystem::path& path, const VnFile& file) {
  return WriteBuiltFile(path, BuildVnFile(file), file.Map, VnMapExtension(file.Type));
}

// Minutes in the description are dropped: only minutes passed to Add are written, and the header
// is encoded in Finish from MinutesWritten.
VnStreamWriter::VnStreamWriter(const std::filesystem::path& path, VnFile description)
    : path_(path), description_(std::move(description)), file_(path, kHeaderSize) {
  description_.Minutes.clear();
}

void VnStreamWriter::Add(const VnMinute& minute) {
  // minute_ is a buffer reused by each call and cleared first; the item offsets are not kept.
  minute_.clear();
  std::vector<int64_t> offsets;
  AppendMinute(minute_, minute, offsets);
  file_.AddMinute(minute_);
  // Once any minute holds a smoothed ICI record the flag stays set, giving a VN3 file the 1.2
  // default version.
  smoothed_ = smoothed_ || HasSmoothed(minute);
}

std::vector<int64_t> VnStreamWriter::Finish() {
  // The header is built only now, because the default LastLoggedMin needs the count of minutes
  // written.
  const auto header = EncodeHeader(description_, MinutesWritten(), smoothed_);
  const auto end = description_.EndBlock ? EndBlockBytes() : std::vector<uint8_t>{};
  std::vector<int64_t> entries = file_.Finish(end, header);
  // Entries are divided by the 16-byte record size, so a value of 2048 becomes 128.
  for (int64_t& e : entries) e /= 16;
  // The map is written only in Write mode, beside the file under the type's extension; the entries
  // are returned either way.
  if (description_.Map == MapMode::Write)
    WriteMinuteMap(WithExtension(path_, VnMapExtension(description_.Type)), entries);
  return entries;
}

}  // namespace testsupport
