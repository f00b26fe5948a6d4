/*
 * Decodes an LK2 or LK3 header from HeaderBuf into the slot's TFileRec and its YEBset.
 * ReadLKHeaderStart reads the header and rejects or repairs one without a size byte. It then
 * decodes the settings, logger number, hardware, depths, site code and logged span.
 * BoundLKStoredSelection and DecodeLKHeaderRest rely on that span, and DecodeLKSiteTexts reads
 * further texts from the same buffer. Offsets that differ by structure code or setup file version
 * come from the two tables below.
 */
#include "files/LkHeader.h"

#include <algorithm>
#include <limits>
#include <string>

#include "files/DisplayCallbacks.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/HeaderFields.h"
#include "files/HeaderInts.h"
#include "files/Messages.h"
#include "files/NumberCodes.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "files/TextHelpers.h"
#include "platform/TextCodec.h"

namespace files {

namespace {

// Row 0 serves structure code 0 and row 1 every other code. An offset of -1 marks a field the row
// lacks, which DecodeSettings leaves unchanged.
constexpr tLkStructureOffsets kStructure[2] = {
    {64, 65, 80, 86, 87, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {77, 78, 79, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92},
};
// Chosen by setup file version: version 0 takes the first entry, and any other version takes the
// second.
constexpr tLkLayoutOffsets kLayout[2] = {{66, 67, 83, 68}, {64, 65, 89, 66}};

// High-pass filter of code 0..3: kHz.
constexpr int32_t kFilterKHZ[4] = {80, 40, 20, 10};
// Clicks a minute of the minute-limit code, bits 0..1 of byte 81.
constexpr int32_t kMinuteLimit[4] = {65'536, 1024, 4096, 8192};

uint8_t B(int offset) { return HeaderBuf[offset]; }
int32_t BE(int offset, int count) { return ReadBigEndian(HeaderBytes(), offset, count); }
std::string Text(int offset, int width, tCharSet keep = PrintableChars) {
  return HeaderText(HeaderBytes(), offset, width, keep);
}

void ReportShortRead(int32_t count) { ShowMsg("Fs[FN].NumBytesRead = " + std::to_string(count)); }

// An old header has no header size and no structure code: it is the structure of code 1.
// The repaired bytes go back into the file; a failed write is reported and the file read as
// repaired all the same.
void RepairOldHeader(int FN) {
  Fs[FN].YEBset.StructureCode = 1;
  HeaderBuf[lkhdr::StructureCode] = 1;
  // Only the first three bytes of HeaderBuf are written back, at file position 0.
  TRepairWrites(FN).Write(0, HeaderBuf.data(), 3);
}

void DecodeSettings(tYEBset& y) {
  const tLkStructureOffsets& s = LkStructureOffsets(y.StructureCode);
  // Each pair joins an offset of the chosen structure to the YEBset field it fills, so one loop
  // decodes them all.
  const std::pair<int, int32_t tYEBset::*> fields[] = {
      {s.Gain, &tYEBset::Gain},         {s.Hysteresis, &tYEBset::Hysteresis},
      {s.MaxIPI, &tYEBset::MaxIPI},     {s.MinIPI, &tYEBset::MinIPI},
      {s.MinStartPk, &tYEBset::MinStartPk}, {s.MinAmp, &tYEBset::MinAmp},
      {s.HalfRangeAddOn, &tYEBset::HalfRangeAddOn}, {s.BWaddon, &tYEBset::BWaddon},
      {s.MinNcyc, &tYEBset::MinNcyc},   {s.MinMaxPk, &tYEBset::MinMaxPk},
      {s.WeakLimit, &tYEBset::WeakLimit}, {s.StrongLimit, &tYEBset::StrongLimit},
      {s.MaxNcyc, &tYEBset::MaxNcyc},
  };
  for (const auto& [offset, field] : fields)
    if (offset >= 0) y.*field = B(offset);
  // Bit 7 is masked off, so a byte of 130 gives code 2 and 20 kHz. Codes 4 to 127 leave FilterCode
  // and FilterKHZ as they were.
  const int code = B(s.FilterCode) & 127;
  if (code < 4) {
    y.FilterCode = code;
    y.FilterKHZ = kFilterKHZ[code];
  }
}

void DecodeLoggerNumber(tYEBset& y) {
  std::string digits;
  for (int i = 0; i < 4; ++i) {
    const uint8_t c = B(lkhdr::YEBIDdigits + i);
    // Bytes other than digits are skipped, so the digits on either side of a blank join: 1 23
    // gives 123.
    if (DigitChars.Contains(c)) digits += static_cast<char>(c);
  }
  int32_t id = 0;
  y.YEBID = digits.empty() || !TryStrToInt(digits, id) ? 1 : id;
  // Zeros pad the at most four digits to five characters, so 123 gives 00123.
  y.YebNstr5char = std::string(digits.size() < 5 ? 5 - digits.size() : 0, '0') + digits;
}

void DecodeLayoutSettings(TFileRec& f) {
  tYEBset& y = f.YEBset;
  // SetupFileVersion depends on YEBID, so DecodeLoggerNumber must run first.
  y.SetupFileVersion = SetupFileVersionOfYEB(y.YEBID);
  const tLkLayoutOffsets& l = LkLayoutOffsets(y.SetupFileVersion);
  y.SwitchNmin = B(l.SwitchNmin);
  y.SwitchNmax = B(l.SwitchNmax);
  y.LoggedMinMaxPk = B(l.LoggedMinMaxPk);
  f.FileDutyCycle = B(l.MinsOFF) + 1;
  // When both switch bytes are zero, SwitchNmax becomes 110 and SwitchNmin stays 0.
  if (y.SwitchNmin + y.SwitchNmax == 0) y.SwitchNmax = 110;
}

void DecodeHardware(tYEBset& y) {
  y.PICcodeVersionStr = VersionText(B(lkhdr::PICcodeVersion), B(lkhdr::PICcodeVersion + 1));
  y.FPGAcodeVersionStr = VersionText(B(lkhdr::FPGAcodeVersion), B(lkhdr::FPGAcodeVersion + 1));
  y.MainBoardNumber = B(lkhdr::MainBoardNumber);
  y.PreampVersion = B(lkhdr::PreampVersion);
  y.AmplifierID = B(lkhdr::AmplifierID);
  y.ADCID = B(lkhdr::ADCID);
  y.PICtype = B(lkhdr::PICtype);
  y.FPGAtype = B(lkhdr::FPGAtype);
  y.GsensorID = B(lkhdr::GsensorID);
  y.GsensorMin = BE(lkhdr::GsensorMin, 2);
  y.GsensorRange = BE(lkhdr::GsensorRange, 2);
  y.TemperatureSensorID = B(lkhdr::TemperatureSensorID);
  y.TemperatureSensorOffset = BE(lkhdr::TemperatureSensorOffset, 2);
  y.TempScaleRange = BE(lkhdr::TempScaleRange, 2);
}

// The stored code, or five characters of the short name and the two after its " 0".
std::string SiteCode(const TFileRec& f) {
  // A first byte of 33 or more means a code is stored. Otherwise a short name such as ABCDEFG 05
  // gives ABCDE05.
  if (B(lkhdr::SiteCodeText) >= 33) return Text(lkhdr::SiteCodeText, lkhdr::SiteCodeTextLength, tCharSet{33, 126});
  std::string code = f.ShortName.substr(0, 5);
  const std::size_t gap = f.ShortName.find(" 0");
  if (gap != std::string::npos) code += f.ShortName.substr(gap + 1, 2);
  return code;
}

void DecodeLoggedSpan(TFileRec& f) {
  f.FirstLoggedMin = BE(lkhdr::FirstLoggedMin, 4);
  f.LastLoggedMin = BE(lkhdr::LastLoggedMin, 4);
  // Raising LastLoggedMin to FirstLoggedMin keeps the logged span at one minute or more, which
  // EstimateClicksPerMinute divides by.
  if (f.LastLoggedMin < f.FirstLoggedMin) {
    ShowTimedMessage(3000, "LastLoggedMin < FirstLoggedMin in " + f.ShortName);
    f.LastLoggedMin = f.FirstLoggedMin;
  }
  f.StoredFirstProcessMin = BE(lkhdr::StoredFirstProcessMin, 4);
  f.StoredLastProcessMin = BE(lkhdr::StoredLastProcessMin, 4);
}

void DecodeLK3Statistics(TFileRec& f) {
  f.Clx120to140KHZinFile = BE(lkhdr::Clx120to140KHZinFile, 3);
  f.SedNoiseFrac = B(lkhdr::SedNoiseFrac);
  f.nNBHFcetAll = BE(lkhdr::nNBHFcetAll, 3);
  f.nNNcetAll = BE(lkhdr::nNNcetAll, 3);
  f.nNBWutRiskClks = BE(lkhdr::nNBWutRiskClks, 2);
  f.nNNWutRiskClks = BE(lkhdr::nNNWutRiskClks, 2);
  f.AvAngle = B(lkhdr::AvAngle);
  f.AvDayTempRange = B(lkhdr::AvDayTempRange);
  f.FileSedMinFraction = B(lkhdr::FileSedMinFraction);
  f.FileNofSonarMins = Expand8bit(B(lkhdr::FileNofSonarMins));
  f.LiskNoisyMin256 = B(lkhdr::LiskNoisyMin256);
  f.NBhiTrns = B(lkhdr::NBhiTrns);
  f.NNhiTrns = B(lkhdr::NNhiTrns);
  f.ModalNBHFkHzLisk = B(lkhdr::ModalNBHFkHzLisk);
}

// Notes are stored spaced out: a character counts when a blank follows it.
std::string SpacedNotes() {
  std::string notes;
  // For example, the bytes H, blank, i, blank give Hi.
  for (int i = lkhdr::NotesText; i < lkhdr::NotesText + lkhdr::NotesTextLength; ++i)
    if (B(i) > ' ' && B(i) <= 126 && B(i + 1) == ' ') notes += static_cast<char>(B(i));
  return notes;
}

void DecodeLK3Species(int FN) {
  TFileRec& f = Fs[FN];
  for (int k = 0; k < 8; ++k) {
    std::string raw;
    for (int i = 0; i < lkhdr::SpeciesNameLength; ++i)
      raw += static_cast<char>(B(lkhdr::SpeciesNames + lkhdr::SpeciesNameLength * k + i));
    // A name whose first byte is below a blank, zero fill included, compares below a blank and is
    // skipped. Its entry keeps the value DecodeLKHeaderRest cleared it to.
    if (raw <= " ") continue;
    // Zero bytes inside a kept name are removed before it is converted from Latin-1 to UTF-8.
    raw.erase(std::remove(raw.begin(), raw.end(), '\0'), raw.end());
    f.UserSpNames[k] = platform::Latin1ToUtf8(raw);
  }
  f.EncounterClassifierName = Text(lkhdr::EncounterClassifierName, lkhdr::EncounterClassifierNameLength);
  for (int k = 0; k < 6; ++k) {
    const uint8_t code = B(lkhdr::SpeciesCodes + k);
    // A code of 0 is skipped. Each other code marks the file as having encounter species and is
    // registered with the display under its name in SpeciesNames.
    if (code == 0) continue;
    f.FileHasEncSpecies = true;
    Display().RegisterEncounterSpecies(FN, code, std::string(SpeciesNames[code]));
  }
}

// Mean clicks per logging minute from the file size, when the header holds none: the bytes
// beyond the header and the minute markers, ten bytes a click.
int32_t EstimateClicksPerMinute(const TFileRec& f) {
  // Computed in 64 bits. Take InFileSize 1,000,000, HdrSizeAsBytes 1,024, minutes 0 to 999 and no
  // nLoggingMins: (1,000,000 − 1,024 − 8,000) / 10,000 = 99.
  const int64_t span = int64_t{f.LastLoggedMin} - f.FirstLoggedMin + 1;
  const int64_t data = f.InFileSize - f.HdrSizeAsBytes - span * 8;
  const int64_t divisor = f.nLoggingMins > 0 ? int64_t{f.nLoggingMins} * 10 : span * 10;
  if (divisor == 0) return 9'999'999;
  const int64_t v = data / divisor;
  // The quotient is clamped into the int32_t range before it is narrowed.
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

const tLkStructureOffsets& LkStructureOffsets(int structureCode) { return kStructure[structureCode == 0 ? 0 : 1]; }
const tLkLayoutOffsets& LkLayoutOffsets(int setupFileVersion) { return kLayout[setupFileVersion == 0 ? 0 : 1]; }

// Byte values 10 to 50 are taken as the record length, and any other value, 0 included, gives 15.
int32_t LkRecordLength(uint8_t byte1) { return byte1 >= 10 && byte1 <= 50 ? byte1 : 15; }

bool ReadLKHeaderStart(int FN) {
  TFileRec& f = Fs[FN];
  tYEBset& y = f.YEBset;
  int32_t got = ReadHeaderIntoBuf(FN, lkhdr::MinSize);
  if (got < lkhdr::MinSize) ReportShortRead(got);
  // The header size byte counts tens of bytes, so 30 gives 300. Anything below MinSize is raised
  // to MinSize.
  f.HdrSizeAsBytes = IntMax(B(lkhdr::HeaderSize) * 10, lkhdr::MinSize);
  if (f.HdrSizeAsBytes > lkhdr::MinSize) {
    got = ReadHeaderIntoBuf(FN, lkhdr::LongRead);
    // Only the header itself must be there; a short file of few records is no fault.
    if (got < IntMin(lkhdr::LongRead, f.HdrSizeAsBytes)) ReportShortRead(got);
    // What lies past the header is records, not header fields.
    for (int i = f.HdrSizeAsBytes; i < lkhdr::LongRead; ++i) HeaderBuf[i] = 0;
  }

  // A zero header size byte makes an LK3 file fail here. In any other LK file it marks an old
  // header, which is repaired in the buffer and in the file.
  if (B(lkhdr::HeaderSize) == 0) {
    if (f.FileType == ftLK3) return false;
    RepairOldHeader(FN);
  } else {
    // Only the low bit is taken, so the code is 0 or 1 and picks a row of the structure table.
    y.StructureCode = B(lkhdr::StructureCode) & 1;
  }

  f.RecBytes = LkRecordLength(B(lkhdr::RecBytes));
  f.RecBytesMinus1 = f.RecBytes - 1;
  f.LK3version = B(lkhdr::LK3version);
  // Versions above 2 are read as version 2, with a message only when ErrorsAsMessages is set.
  if (f.LK3version > 2) {
    if (ErrorsAsMessages) ShowTimedMessage(10'000, "Fs[FN].LK3version > 2 " + std::to_string(f.LK3version));
    f.LK3version = 2;
  }

  // DecodeSettings needs StructureCode, which was set just above, either by the repair or from the
  // header byte.
  DecodeSettings(y);
  y.YEBVersion = B(lkhdr::YEBVersion);
  f.Shortened = B(lkhdr::Shortened) != 0;
  f.UsedTDAversion = B(lkhdr::TDAversion);
  f.TDAversionStr = VersionText(B(lkhdr::TDAversion), B(lkhdr::TDAversion + 1));
  DecodeLoggerNumber(y);
  f.NloggedClx = BE(lkhdr::NloggedClx, 4);
  DecodeLayoutSettings(f);
  if (B(lkhdr::nLandmarks) > 0) {
    f.LandmarksHaveBeenMarked = true;
    // A count of 255 marks landmarks as set without storing a count, so nLandmarks keeps its
    // value.
    if (B(lkhdr::nLandmarks) < 255) f.nLandmarks = B(lkhdr::nLandmarks);
  }
  DecodeHardware(y);
  DecodeLKDepths(FN);
  y.SiteCodeText = SiteCode(f);
  DecodeLoggedSpan(f);
  return true;
}

void BoundLKStoredSelection(int FN) {
  TFileRec& f = Fs[FN];
  // Each stored bound outside the logged span is replaced by that end of the span. With minutes
  // 100 to 500 logged, a stored 50 to 600 becomes 100 to 500.
  if (f.StoredFirstProcessMin < f.FirstLoggedMin || f.StoredFirstProcessMin > f.LastLoggedMin)
    f.StoredFirstProcessMin = f.FirstLoggedMin;
  if (f.StoredLastProcessMin < f.FirstLoggedMin || f.StoredLastProcessMin > f.LastLoggedMin)
    f.StoredLastProcessMin = f.LastLoggedMin;
}

void DecodeLKHeaderRest(int FN) {
  TFileRec& f = Fs[FN];
  // Needs LastLoggedMin from ReadLKHeaderStart. A GoToMin past the logged span is cut to its last
  // minute.
  f.GoToMin = IntMin(BE(lkhdr::GoToMin, 4), f.LastLoggedMin);
  f.GoToFiveMusec = BE(lkhdr::GoToFiveMusec, 4);
  f.nLoggingMins = BE(lkhdr::nLoggingMins, 3);
  f.nAllClxPerMin = BE(lkhdr::nAllClxPerMin, 2);
  if (f.FileType == ftLK3 && f.LK3version == 2) DecodeLK3Statistics(f);
  f.FileMinutecountLimit = kMinuteLimit[B(lkhdr::MinuteLimitCode) & 3];
  f.YEBset.NotesText = SpacedNotes();
  // A slot keeps these arrays when it is reset; the previous file's species must not stay.
  f.UserSpNames.fill("");
  f.UserSpByteCode.fill(0);
  // DecodeLK3Species runs after the clearing, so the names it sets are the only ones left.
  if (f.FileType == ftLK3) DecodeLK3Species(FN);
  // The estimate uses nLoggingMins read above, plus HdrSizeAsBytes and the logged span set by
  // ReadLKHeaderStart.
  if (f.nAllClxPerMin == 0) f.nAllClxPerMin = EstimateClicksPerMinute(f);
}

void DecodeLKDepths(int FN) {
  tYEBset& y = Fs[FN].YEBset;
  y.DeploymentDepth = BE(lkhdr::DeploymentDepth, 2);
  y.WaterDepth = BE(lkhdr::WaterDepth, 2);
}

void DecodeLKSiteTexts(int FN) {
  tYEBset& y = Fs[FN].YEBset;
  y.LatText = Text(lkhdr::LatText, lkhdr::LatTextLength);
  y.LongText = Text(lkhdr::LongText, lkhdr::LongTextLength);
  // A blank followed by another blank is dropped: runs of blanks become one.
  std::string location;
  for (int i = lkhdr::LocationText; i < lkhdr::LocationText + lkhdr::LocationTextLength; ++i) {
    const bool lastOfField = i == lkhdr::LocationText + lkhdr::LocationTextLength - 1;
    // The field's last byte is never compared with the next byte, so nothing past the field is
    // read. For example, North  Bay gives North Bay.
    if (B(i) == ' ' && !lastOfField && B(i + 1) == ' ') continue;
    if (PrintableChars.Contains(B(i))) location += static_cast<char>(B(i));
  }
  y.LocationText = location;
  // The time-zone text is taken as stored; only the zero fill of a shorter text is dropped.
  std::string gmt;
  for (int i = 0; i < lkhdr::GMTTextLength; ++i)
    if (B(lkhdr::GMTText + i) != 0) gmt += static_cast<char>(B(lkhdr::GMTText + i));
  y.GMTText = platform::Latin1ToUtf8(gmt);
}

}  // namespace files
