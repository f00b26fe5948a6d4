/*
 * Encodes LK1, LK2 and LK3 data files from an LkFile description. The header is built from fixed
 * offsets, with settings whose positions depend on the structure code and the YEBID. Minute
 * records, clicks and raw records are encoded separately. BuildLkFile encodes the header in two
 * passes: the first learns the stored switch range, and the second writes the click and
 * logging-minute totals. AssembleFile then lays out the minutes, the end block, the map and the
 * damage. LkStreamWriter writes the same layout to disk one minute at a time, counting the totals
 * as minutes arrive and writing the header in Finish.
 */
#include "support/LkFileBuilder.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace testsupport {

namespace {

// This is the smallest header image built, even when HeaderSize declares fewer bytes.
constexpr int kMinHeader = 360;

struct SettingSlot {
  int Offset;
  const char* Name;
  // A pointer to the LkSettings member that supplies this byte, so one table drives both the
  // writing and the check that each set field is stored.
  std::optional<uint8_t> LkSettings::*Field;
  uint8_t Default;
};

// Offsets by structure code and by settings layout; a logger's values as defaults.
const std::vector<SettingSlot> kStructure0 = {
    {64, "Gain", &LkSettings::Gain, 2},       {65, "Hysteresis", &LkSettings::Hysteresis, 3},
    {80, "FilterCode", &LkSettings::FilterCode, 1}, {86, "MaxIPI", &LkSettings::MaxIPI, 160},
    {87, "MinIPI", &LkSettings::MinIPI, 20}};
const std::vector<SettingSlot> kStructure1 = {
    {77, "Gain", &LkSettings::Gain, 2},
    {78, "Hysteresis", &LkSettings::Hysteresis, 3},
    {79, "FilterCode", &LkSettings::FilterCode, 1},
    {82, "MaxIPI", &LkSettings::MaxIPI, 160},
    {83, "MinIPI", &LkSettings::MinIPI, 20},
    {84, "MinStartPk", &LkSettings::MinStartPk, 10},
    {85, "MinAmp", &LkSettings::MinAmp, 5},
    {86, "HalfRangeAddOn", &LkSettings::HalfRangeAddOn, 4},
    {87, "BWaddon", &LkSettings::BWaddon, 5},
    {88, "MinNcyc", &LkSettings::MinNcyc, 2},
    {89, "MinMaxPk", &LkSettings::MinMaxPk, 12},
    {90, "WeakLimit", &LkSettings::WeakLimit, 30},
    {91, "StrongLimit", &LkSettings::StrongLimit, 100},
    {92, "MaxNcyc", &LkSettings::MaxNcyc, 60}};
// The layout slots are appended after the structure slots and may share bytes with them. With
// structure 0 and layout 1, SwitchNmin and Gain share byte 64, and SwitchNmax and Hysteresis share
// byte 65. The first two entries must stay SwitchNmin and SwitchNmax, because PutSettings reads
// the switch range from them.
const std::vector<SettingSlot> kLayout0 = {{66, "SwitchNmin", &LkSettings::SwitchNmin, 0},
                                           {67, "SwitchNmax", &LkSettings::SwitchNmax, 110},
                                           {83, "LoggedMinMaxPk", &LkSettings::LoggedMinMaxPk, 12},
                                           {68, "MinsOFF", &LkSettings::MinsOFF, 0}};
const std::vector<SettingSlot> kLayout1 = {{64, "SwitchNmin", &LkSettings::SwitchNmin, 0},
                                           {65, "SwitchNmax", &LkSettings::SwitchNmax, 110},
                                           {89, "LoggedMinMaxPk", &LkSettings::LoggedMinMaxPk, 12},
                                           {66, "MinsOFF", &LkSettings::MinsOFF, 0}};

constexpr std::optional<uint8_t> LkSettings::*kAllSettings[] = {
    &LkSettings::Gain,       &LkSettings::Hysteresis,     &LkSettings::FilterCode,
    &LkSettings::MaxIPI,     &LkSettings::MinIPI,         &LkSettings::MinStartPk,
    &LkSettings::MinAmp,     &LkSettings::HalfRangeAddOn, &LkSettings::BWaddon,
    &LkSettings::MinNcyc,    &LkSettings::MinMaxPk,       &LkSettings::WeakLimit,
    &LkSettings::StrongLimit, &LkSettings::MaxNcyc,       &LkSettings::SwitchNmin,
    &LkSettings::SwitchNmax, &LkSettings::LoggedMinMaxPk, &LkSettings::MinsOFF};

struct SwitchRange {
  int Min, Max;
};

// Writes the settings bytes; set fields first (two set fields on one byte must agree), then the
// defaults of the bytes still free. Returns the switch range as stored.
SwitchRange PutSettings(ByteImage& b, const LkHeader& h) {
  if (h.StructureCode > 1) throw std::out_of_range("StructureCode: 0 or 1");
  const auto& structure = h.StructureCode == 0 ? kStructure0 : kStructure1;
  const auto& layout = LkSettingsLayout(h.YEBID) == 0 ? kLayout0 : kLayout1;
  std::vector<SettingSlot> slots = structure;
  slots.insert(slots.end(), layout.begin(), layout.end());

  // A field set in the description but stored at no offset for this structure and layout throws,
  // rather than being dropped silently.
  for (auto field : kAllSettings) {
    const bool stored = std::any_of(slots.begin(), slots.end(), [&](const SettingSlot& s) { return s.Field == field; });
    if ((h.Settings.*field).has_value() && !stored)
      throw std::invalid_argument("LkSettings: a field is set that this structure code does not store");
  }
  std::map<int, const char*> owner;
  for (const SettingSlot& s : slots) {
    const auto& v = h.Settings.*s.Field;
    if (!v) continue;
    // A second set field on an already written byte must carry the same value. Gain 2 and
    // SwitchNmin 2 on byte 64 pass; Gain 2 and SwitchNmin 5 throw.
    if (owner.count(s.Offset) && b.Bytes()[s.Offset] != *v)
      throw std::invalid_argument(std::string("LkSettings: ") + s.Name + " and " + owner[s.Offset] +
                                  " share byte " + std::to_string(s.Offset) + " but differ");
    b.Put8(s.Offset, *v, s.Name);
    owner[s.Offset] = s.Name;
  }
  // Defaults fill only bytes that no set field claimed, and the first slot in table order wins. So
  // with structure 0 and layout 1 and nothing set, byte 64 gets Gain's 2, not SwitchNmin's 0.
  for (const SettingSlot& s : slots) {
    if (owner.count(s.Offset)) continue;
    b.Put8(s.Offset, s.Default, s.Name);
    owner[s.Offset] = s.Name;
  }
  if (h.Settings.MinuteLimitCode > 3) throw std::out_of_range("MinuteLimitCode: 0..3");
  b.Put8(81, h.Settings.MinuteLimitCode, "MinuteLimitCode");
  // The range is read back from the image, so it reflects shared bytes and defaults. In the
  // example above it is {2, 3}.
  return {b.Bytes()[layout[0].Offset], b.Bytes()[layout[1].Offset]};
}

struct Totals {
  int64_t Minutes = 0;
  int64_t Clicks = 0;
  int64_t LoggingMinutes = 0;
};

void PutLongText(ByteImage& b, std::string_view text, size_t first, size_t rest, std::string_view field) {
  // The first 8 bytes go at `first` and up to 4 more at `rest`: "ABCDEFGHIJ" puts "ABCDEFGH" at
  // `first` and "IJ" at `rest`.
  if (text.size() > 12) throw std::length_error(std::string(field) + ": longer than 12 bytes");
  b.PutText(first, text.substr(0, std::min<size_t>(8, text.size())), 8, field);
  if (text.size() > 8) b.PutText(rest, text.substr(8), 4, field);
}

// Encodes the header; Totals fill the defaults of the counts a card reader writes at closing.
// `switchRange` receives the stored switch range.
std::vector<uint8_t> EncodeHeader(const LkFile& f, const Totals& t, SwitchRange* switchRange = nullptr) {
  const LkHeader& h = f.Header;
  ByteImage b(static_cast<size_t>(LkHeaderLength(f)));
  const int size = h.HeaderSize.value_or(f.Type == LkType::LK3 ? 460 : kMinHeader);
  // Byte 0 holds the size in tens, so 2550 is the largest size that fits one byte. The default of
  // 360 stores 36, and 460 stores 46.
  if (size < 10 || size > 2550 || size % 10 != 0) throw std::out_of_range("HeaderSize: a multiple of 10, 10..2550");
  b.Put8(0, size / 10, "HeaderSize");
  b.Put8(1, LkRecordLength(f), "RecBytes");
  b.Put8(2, h.StructureCode, "StructureCode");
  b.Put8(5, h.Shortened ? 1 : 0, "Shortened");
  b.Put8(6, h.LK3version, "LK3version");
  PutLongText(b, h.LatText, 13, 152, "LatText");
  PutLongText(b, h.LongText, 21, 185, "LongText");
  b.PutBE(29, h.DeploymentDepth, 2, "DeploymentDepth");
  b.PutBE(31, h.WaterDepth, 2, "WaterDepth");
  b.PutText(33, h.LocationText, 31, "LocationText");
  const SwitchRange range = PutSettings(b, h);
  if (switchRange) *switchRange = range;
  b.PutBE(128, h.NloggedClx.value_or(t.Clicks), 4, "NloggedClx");
  b.Put8(142, h.nLandmarks, "nLandmarks");
  b.Put8(144, h.PICcodeMajorVersion, "PICcodeMajorVersion");
  b.Put8(145, h.PICcodeMinorVersion, "PICcodeMinorVersion");
  b.Put8(146, h.FPGAcodeMajorVersion, "FPGAcodeMajorVersion");
  b.Put8(147, h.FPGAcodeMinorVersion, "FPGAcodeMinorVersion");
  if (h.YEBID < 0 || h.YEBID > 9999) throw std::out_of_range("YEBID: four digits");
  char digits[5];
  // Four zero-padded digits: YEBID 42 is stored as the text "0042". The buffer has room for the
  // terminator, which PutText does not copy.
  std::snprintf(digits, sizeof digits, "%04d", h.YEBID);
  b.PutText(164, digits, 4, "YEBID");
  b.Put8(168, h.MainBoardNumber, "MainBoardNumber");
  b.Put8(169, h.PreampVersion, "PreampVersion");
  b.Put8(170, h.AmplifierID, "AmplifierID");
  b.Put8(171, h.ADCID, "ADCID");
  b.Put8(172, h.PICtype, "PICtype");
  b.Put8(173, h.FPGAtype, "FPGAtype");
  b.Put8(175, h.GsensorID, "GsensorID");
  b.PutBE(176, h.GsensorMin, 2, "GsensorMin");
  b.PutBE(178, h.GsensorRange, 2, "GsensorRange");
  b.Put8(180, h.TemperatureSensorID, "TemperatureSensorID");
  b.PutBE(181, h.TemperatureSensorOffset, 2, "TemperatureSensorOffset");
  b.PutBE(183, h.TempScaleRange, 2, "TempScaleRange");
  b.Put8(191, h.YEBVersion.value_or(h.YEBID > 488 ? 1 : 0), "YEBVersion");

  b.PutText(211, h.NotesText, 45, "NotesText");
  // The notes start at 211, so more than 28 bytes reach the major version at 239, more than 29
  // reach the minor version at 240, and more than 35 reach the site code at 246.
  if ((h.TDAversionMajor && h.NotesText.size() > 28) || (h.TDAversionMinor && h.NotesText.size() > 29) ||
      (!h.SiteCodeText.empty() && h.NotesText.size() > 35))
    throw std::invalid_argument("NotesText runs into the classifier version or the site code");
  if (h.TDAversionMajor) b.Put8(239, *h.TDAversionMajor, "TDAversionMajor");
  if (h.TDAversionMinor) b.Put8(240, *h.TDAversionMinor, "TDAversionMinor");
  b.PutText(246, h.SiteCodeText, 7, "SiteCodeText");

  const int32_t first = h.FirstLoggedMin.value_or(f.Start);
  // With no minutes the file still spans one minute, so last equals Start. With 10 minutes from
  // Start S, last is S+9 and ConversionMin defaults to S+10.
  const int64_t last = h.LastLoggedMin.value_or(f.Start + std::max<int64_t>(t.Minutes, 1) - 1);
  b.PutBE(256, first, 4, "FirstLoggedMin");
  b.PutBE(260, last, 4, "LastLoggedMin");
  b.PutBE(264, h.ConversionMin.value_or(static_cast<int32_t>(last + 1)), 4, "ConversionMin");
  // The first logged minute is written a second time at 268.
  b.PutBE(268, first, 4, "FirstLoggedMin");
  b.PutBE(272, h.StoredFirstProcessMin.value_or(first), 4, "StoredFirstProcessMin");
  b.PutBE(276, h.StoredLastProcessMin.value_or(last), 4, "StoredLastProcessMin");
  b.PutText(280, h.GMTText, 3, "GMTText");
  // By default, YEBID up to 400 gives hardware version 0, 401 to 488 gives 1, and anything higher
  // gives 2.
  b.Put8(292, h.HardwareVersion.value_or(h.YEBID <= 400 ? 0 : h.YEBID <= 488 ? 1 : 2), "HardwareVersion");
  b.PutBE(310, h.Clx120to140KHZinFile, 3, "Clx120to140KHZinFile");
  b.Put8(313, h.SedNoiseFrac, "SedNoiseFrac");
  b.PutBE(314, h.GoToMin, 4, "GoToMin");
  b.PutBE(318, h.GoToFiveMusec, 4, "GoToFiveMusec");
  b.PutBE(323, h.nNBHFcetAll, 3, "nNBHFcetAll");
  b.PutBE(326, h.nNNcetAll, 3, "nNNcetAll");
  b.PutBE(329, h.nNBWutRiskClks, 2, "nNBWutRiskClks");
  b.PutBE(331, h.nNNWutRiskClks, 2, "nNNWutRiskClks");
  b.Put8(333, h.AvAngle, "AvAngle");
  b.Put8(334, h.AvDayTempRange, "AvDayTempRange");
  b.Put8(335, h.FileSedMinFraction, "FileSedMinFraction");
  b.Put8(336, h.FileNofSonarMinsCode, "FileNofSonarMinsCode");
  b.Put8(337, h.LiskNoisyMin256, "LiskNoisyMin256");
  b.Put8(338, h.NBhiTrns, "NBhiTrns");
  b.Put8(339, h.NNhiTrns, "NNhiTrns");
  b.PutBE(340, h.nLoggingMins.value_or(t.LoggingMinutes), 3, "nLoggingMins");
  b.Put8(343, h.ModalNBHFkHzLisk, "ModalNBHFkHzLisk");
  b.PutBE(344, h.nAllClxPerMin, 2, "nAllClxPerMin");

  const bool species = std::any_of(h.SpeciesNames.begin(), h.SpeciesNames.end(), [](auto& s) { return !s.empty(); }) ||
                       std::any_of(h.SpeciesCodes.begin(), h.SpeciesCodes.end(), [](auto c) { return c != 0; }) ||
                       !h.EncounterClassifierName.empty();
  if (species) {
    // The species fields occupy bytes 360 to 459: ten 8-byte names, six codes from 440, and a
    // 12-byte name at 448. So any species value needs a header image of at least 460 bytes.
    if (b.Bytes().size() < 460) throw std::invalid_argument("species need a header of 460 bytes or more");
    for (size_t k = 0; k < 10; ++k) b.PutText(360 + 8 * k, h.SpeciesNames[k], 8, "SpeciesNames");
    for (size_t k = 0; k < 6; ++k) b.Put8(440 + k, h.SpeciesCodes[k], "SpeciesCodes");
    b.PutText(448, h.EncounterClassifierName, 12, "EncounterClassifierName");
  }
  return std::move(b.Bytes());
}

bool NewTrainLayout(const LkFile& f) { return f.Header.LK3version >= 2; }

// Appends one minute; `offsets` gets the position in `out` of each item.
void AppendMinute(std::vector<uint8_t>& out, const LkFile& f, const LkMinute& minute, std::vector<int64_t>& offsets,
                  int64_t& clicks) {
  // The minute record comes first, then each item in order. `clicks` counts only LkClick items;
  // raw records do not add to it.
  const auto rec = LkMinuteRecordBytes(f, minute.Record);
  out.insert(out.end(), rec.begin(), rec.end());
  const auto length = static_cast<size_t>(LkRecordLength(f));
  for (const LkItem& item : minute.Items) {
    offsets.push_back(static_cast<int64_t>(out.size()));
    std::vector<uint8_t> bytes;
    if (const auto* c = std::get_if<LkClick>(&item)) {
      bytes = LkClickBytes(f, *c);
      ++clicks;
    } else {
      bytes = std::get<LkRecord>(item).Bytes;
      if (bytes.size() > length) throw std::length_error("LkRecord: longer than the record length");
      // A raw record is padded with zeros to the file's record length; a longer one throws.
      bytes.resize(length, 0);
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
}

// The check is inclusive at both ends: with a range of {0, 110}, angles 0 and 110 count as logging
// minutes.
bool IsLoggingMinute(const LkMinuteRecord& m, SwitchRange r) { return m.AngleN >= r.Min && m.AngleN <= r.Max; }

}  // namespace

// YEBIDs 1 to 103 and 105 to 124 use layout 0; every other value, including 104 and 0, uses layout
// 1.
int LkSettingsLayout(int yebId) { return (yebId >= 1 && yebId <= 103) || (yebId >= 105 && yebId <= 124) ? 0 : 1; }

std::string SpacedText(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    out += ' ';
  }
  return out;
}

LkRecord LkRawRecord(std::initializer_list<uint8_t> bytes) { return {std::vector<uint8_t>(bytes)}; }

std::string_view LkMapExtension(LkType type) {
  switch (type) {
    case LkType::LK1: return ".l1m";
    case LkType::LK2: return ".l2m";
    case LkType::LK3: return ".l3m";
  }
  throw std::invalid_argument("LkMapExtension: unknown type");
}

int LkRecordLength(const LkFile& f) {
  // The minimum length is 10 for LK1, 40 when LK3version is 2 or more, and 20 otherwise; this rule
  // applies to LK2 as well. RecBytes may raise the length up to 50 but not lower it.
  const int needed = f.Type == LkType::LK1 ? 10 : NewTrainLayout(f) ? 40 : 20;
  const int length = f.Header.RecBytes.value_or(needed);
  if (length < needed || length > 50)
    throw std::out_of_range("RecBytes: " + std::to_string(length) + " outside " + std::to_string(needed) + "..50");
  return length;
}

int LkHeaderLength(const LkFile& f) {
  return std::max(kMinHeader, f.Header.HeaderSize.value_or(f.Type == LkType::LK3 ? 460 : kMinHeader));
}

std::vector<uint8_t> LkHeaderBytes(const LkFile& f) {
  Totals t;
  t.Minutes = static_cast<int64_t>(f.Minutes.size());
  SwitchRange range{};
  // The first pass is used only to learn the stored switch range; its counts are placeholders. The
  // second pass writes the real click and logging-minute totals, unless the header overrides them.
  EncodeHeader(f, t, &range);
  for (const LkMinute& m : f.Minutes) {
    t.LoggingMinutes += IsLoggingMinute(m.Record, range) ? 1 : 0;
    for (const LkItem& item : m.Items) t.Clicks += std::holds_alternative<LkClick>(item) ? 1 : 0;
  }
  return EncodeHeader(f, t);
}

std::vector<uint8_t> LkClickBytes(const LkFile& f, const LkClick& c) {
  const auto length = static_cast<size_t>(LkRecordLength(f));
  ByteImage r(length);
  r.PutBE(0, c.Tick, 3, "LkClick.Tick");
  r.Put8(3, c.Ncyc, "LkClick.Ncyc");
  r.Put8(4, c.BW, "LkClick.BW");
  r.Put8(5, c.KHZ, "LkClick.KHZ");
  r.Put8(6, c.EndKHZ, "LkClick.EndKHZ");
  r.Put8(7, c.Amp, "LkClick.Amp");
  r.Put8(8, c.Envelope, "LkClick.Envelope");
  if (c.TrnIDn > 250) throw std::out_of_range("LkClick.TrnIDn: above 250 is not a click");
  // The train number always occupies the record's last byte, so it moves with RecBytes.
  r.Put8(length - 1, c.TrnIDn, "LkClick.TrnIDn");
  const bool trainFile = f.Type != LkType::LK1;
  // V1 bytes are allowed only in LK2 or LK3 files with the old train layout, and V2 bytes only in
  // those files with the new layout. LK1 accepts neither.
  if ((c.V1 && (!trainFile || NewTrainLayout(f))) || (c.V2 && (!trainFile || !NewTrainLayout(f))))
    throw std::invalid_argument("LkClick: train bytes of the wrong layout for this file");
  if (c.V1) {
    const LkTrainV1& v = *c.V1;
    r.Put8(9, v.NinClstrPower, "LkTrainV1.NinClstrPower");
    r.Put8(10, v.cDurCode, "LkTrainV1.cDurCode");
    r.Put8(12, v.Fmin, "LkTrainV1.Fmin");
    r.Put8(13, v.Fmax, "LkTrainV1.Fmax");
    r.Put8(14, v.tAvClstrKHZRange, "LkTrainV1.tAvClstrKHZRange");
    r.Put8(15, v.BandN, "LkTrainV1.BandN");
    r.Put8(16, v.PreICICode, "LkTrainV1.PreICICode");
    r.Put8(17, v.Pmin, "LkTrainV1.Pmin");
    r.Put8(18, v.StatusByte, "LkTrainV1.StatusByte");
  }
  if (c.V2) {
    const LkTrainV2& v = *c.V2;
    const std::pair<int, uint8_t> bytes[] = {
        {10, v.NinClstr},  {11, v.cSlope},       {12, v.StepsByte},   {13, v.cDurCode},
        {14, v.MxCycDvSPL}, {16, v.Fmin},        {17, v.Fmax},        {18, v.RangeByte},
        {19, v.cPkSumCode}, {20, v.PreICICode},  {21, v.Pmin},        {22, v.cPmax},
        {23, v.NinIncGapsCode}, {24, v.tallModeF}, {31, v.EncScore},  {32, v.spQscore},
        {33, v.tavSPL},    {34, v.WutsByte},     {35, v.BandByte},    {36, v.ClassByte},
        {37, v.TrnSpN},    {38, v.EncSpN}};
    for (auto [offset, value] : bytes) r.Put8(static_cast<size_t>(offset), value, "LkTrainV2");
    // avPRF takes two bytes, 25 and 26, which sit between the single-byte fields at 24 and 31.
    r.PutBE(25, v.avPRF, 2, "LkTrainV2.avPRF");
  }
  return std::move(r.Bytes());
}

std::vector<uint8_t> LkMinuteRecordBytes(const LkFile& f, const LkMinuteRecord& m) {
  const auto length = static_cast<size_t>(LkRecordLength(f));
  ByteImage r(length);
  // The last byte is set to 254 before the other fields, with no field name. For LK1's 10-byte
  // record this is byte 9.
  r.Put8(length - 1, 254, "");
  r.Put8(0, m.NofBands, "LkMinuteRecord.NofBands");
  r.Put8(3, m.TempByte, "LkMinuteRecord.TempByte");
  r.Put8(4, m.AngleN, "LkMinuteRecord.AngleN");
  r.Put8(6, m.LastClkTop, "LkMinuteRecord.LastClkTop");
  const bool v2 = f.Type == LkType::LK3 && NewTrainLayout(f);
  // RawCount takes two big-endian bytes only in LK3 files of version 2 or more. Elsewhere it must
  // fit one byte, so 300 throws.
  if (v2)
    r.PutBE(7, m.RawCount, 2, "LkMinuteRecord.RawCount");
  else
    r.Put8(7, m.RawCount, "LkMinuteRecord.RawCount");
  const LkMinuteRecord blank;
  // "Band values set" means they differ from a default-constructed record, so non-default band
  // values in an older file throw rather than being lost.
  const bool bandsSet = m.BandKHZ != blank.BandKHZ || m.BandSonarRisk != blank.BandSonarRisk ||
                        m.LandmarkSeqScore != 0 || m.SedNoiseKHZ != 0 || m.SightedSp != blank.SightedSp;
  if (bandsSet && !v2) throw std::invalid_argument("LkMinuteRecord: band values need an LK3 file of version 2");
  if (v2) {
    for (size_t i = 0; i < 5; ++i) r.Put8(12 + i, m.BandKHZ[i], "LkMinuteRecord.BandKHZ");
    for (size_t i = 1; i < 5; ++i)
      if (m.BandSonarRisk[i] > 15) throw std::out_of_range("LkMinuteRecord.BandSonarRisk 1..4: above 15");
    r.Put8(17, m.BandSonarRisk[0], "LkMinuteRecord.BandSonarRisk");
    // Two risks share a byte, with the lower index in the low nibble: BandSonarRisk[1] = 3 and [2]
    // = 5 give 0x53. This is why entries 1 to 4 must not exceed 15.
    r.Put8(18, m.BandSonarRisk[1] | m.BandSonarRisk[2] << 4, "LkMinuteRecord.BandSonarRisk");
    r.Put8(19, m.BandSonarRisk[3] | m.BandSonarRisk[4] << 4, "LkMinuteRecord.BandSonarRisk");
    r.Put8(20, m.LandmarkSeqScore, "LkMinuteRecord.LandmarkSeqScore");
    r.Put8(21, m.SedNoiseKHZ, "LkMinuteRecord.SedNoiseKHZ");
    for (size_t i = 0; i < 6; ++i) r.Put8(26 + i, m.SightedSp[i], "LkMinuteRecord.SightedSp");
  }
  return std::move(r.Bytes());
}

BuiltFile BuildLkFile(const LkFile& file) {
  // The end block is two records' worth of 255s, or nothing when EndBlock is off.
  const std::vector<uint8_t> end(file.EndBlock ? 2 * static_cast<size_t>(LkRecordLength(file)) : 0, 255);
  int64_t clicks = 0;
  return AssembleFile(
      LkHeaderBytes(file), file.Minutes.size(),
      [&](size_t i, std::vector<uint8_t>& out, std::vector<int64_t>& offsets) {
        AppendMinute(out, file, file.Minutes[i], offsets, clicks);
      },
      end, 1, file.MapEntries, file.Damage);
}

BuiltFile WriteLkFile(const std::filesystem::path& path, const LkFile& file) {
  return WriteBuiltFile(path, BuildLkFile(file), file.Map, LkMapExtension(file.Type));
}

LkStreamWriter::LkStreamWriter(const std::filesystem::path& path, LkFile description)
    : path_(path), description_(std::move(description)),
      file_(path, static_cast<size_t>(LkHeaderLength(description_))) {
  // Only minutes passed to Add are written; any minutes in the description are dropped.
  description_.Minutes.clear();
  SwitchRange range{};
  // Encoding once here learns the switch range needed to count logging minutes in Add, and rejects
  // a bad description before any minute is written.
  EncodeHeader(description_, {}, &range);
  switchMin_ = range.Min;
  switchMax_ = range.Max;
}

void LkStreamWriter::Add(const LkMinute& minute) {
  // The buffer is reused for each minute, and the item offsets it produces are discarded.
  minute_.clear();
  std::vector<int64_t> offsets;
  AppendMinute(minute_, description_, minute, offsets, clicks_);
  file_.AddMinute(minute_);
  loggingMinutes_ += IsLoggingMinute(minute.Record, {switchMin_, switchMax_}) ? 1 : 0;
}

std::vector<int64_t> LkStreamWriter::Finish() {
  const auto header = EncodeHeader(description_, {MinutesWritten(), clicks_, loggingMinutes_});
  const size_t endBytes = description_.EndBlock ? 2 * static_cast<size_t>(LkRecordLength(description_)) : 0;
  const std::vector<uint8_t> end(endBytes, 255);
  // StreamedFile returns the byte offset of every minute followed by the end block's offset. With
  // a unit of 1, these serve directly as the map entries, as in BuildLkFile.
  std::vector<int64_t> entries = file_.Finish(end, header);
  if (description_.Map == MapMode::Write)
    WriteMinuteMap(WithExtension(path_, LkMapExtension(description_.Type)), entries);
  return entries;
}

}  // namespace testsupport
