/*
 * Writes the VN3 file in three stages that share file-scope state and must run in order.
 * CreateVN3File copies the VN1 header into gHeader, fills in the classifier settings and appends
 * it. WriteMinuteToVN3 completes the minute record at the start of OutMinuteBuf, puts the click
 * records after it through gOutPosn, and appends the whole minute. FinishVN3File appends the end
 * record, stamps gHeader and rewrites the file's first 253 bytes. Every append goes through
 * gPending: it is written at once, or in blocks of about 1 MiB while HoldVN3Output is on.
 */
#include "classifier/Vn3Writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "files/HeaderInts.h"
#include "files/NumberCodes.h"
#include "files/SharedState.h"
#include "files/VnHeader.h"
#include "platform/Core.h"

namespace classifier {

namespace {

// Every record is 16 bytes, so a click's RawPosn is a record index; RawPosn 5 is byte 80 of
// RawMinuteBuf.
constexpr int kRecord = 16;
constexpr int kStampedBytes = 253;  // header bytes 0..252 take the stamps at the end
// The minor version byte directly follows the TDAversion byte.
constexpr int kTDAversionMinor = files::vnhdr::TDAversion + 1;
constexpr int kSettingsChanged = 246;  // 0: the compared settings are all at their defaults

// Kept from creation to finishing, so that the stamps are written over the settings already put
// into it.
std::array<uint8_t, 1024> gHeader{};
int64_t gOutPosn = 0;  // next free byte of OutMinuteBuf while a minute is assembled

// Settings stored in one header byte: a step of "limit clicks in 1m to" such as 65536 is stored as
// 255, the most the byte can say, rather than as its low byte 0, which would read "no limit".
int32_t ClampByte(int32_t v) { return std::clamp(v, 0, 255); }
// A ticked box is stored as 255 and an unticked one as 0.
int32_t BoxByte(bool ticked) { return ticked ? 255 : 0; }

// A value written whole into one byte of a record.
uint8_t FieldByte(int32_t v, const char* field) {
  // A value that does not fit raises an error instead of wrapping; 300 would otherwise be stored
  // as 44.
  if (v < 0 || v > 255) files::RaiseRangeError(field);
  return static_cast<uint8_t>(v);
}

[[noreturn]] void RaiseWriteError(const files::tPartFile& out) {
  throw platform::FileError(out.TempPath().filename().string() + ": " + out.Error());
}

// While a file's minutes run, they are gathered and written a block at a time: a write for every
// minute costs more than classifying most of them.
constexpr std::size_t kOutBlock = std::size_t{1} << 20;
// Bytes not yet handed to Vn3Out; gHold says whether they may wait for a full block.
std::vector<uint8_t> gPending;
bool gHold = false;

void WritePending() {
  if (gPending.empty()) return;
  // The buffer is emptied whether or not the append succeeded, so failed bytes are never appended
  // again; the failure then raises.
  const bool written = Vn3Out.Append(gPending.data(), gPending.size());
  gPending.clear();
  if (!written) RaiseWriteError(Vn3Out);
}

void Append(const uint8_t* data, std::size_t n) {
  gPending.insert(gPending.end(), data, data + n);
  // A block can grow past kOutBlock by the size of the last append before it is written.
  if (!gHold || gPending.size() >= kOutBlock) WritePending();
}

// Four fields are stored shifted. TNsensitivity holds -SensM0, so -3 is stored as 3 and a positive
// value as 0. TNMinsOFF holds MinsOffStride - 1. TDAmaxKHZ holds BandMaxKHZ - 1, so 222 is stored
// as 221. TDAMinKHZ holds BandMinKHZ + 1.
files::tYEBset HeaderSettings() {
  const tClassifierSettings& s = Settings;
  const files::tNBHFsettings& nb = files::NBHFsettings;
  files::tYEBset y;
  y.Nodol = BoxByte(s.NoDOLflag);
  y.NoNBHF = BoxByte(s.NoNBHFflag);
  y.Noson = BoxByte(s.NoSONflag);
  y.BlockFeedback = BoxByte(s.BlockFeedback);
  y.TNsensitivity = ClampByte(-s.SensM0);
  y.GoodRateThreshold = ClampByte(s.GoodRateThresh);
  y.TDAMinLim = ClampByte(s.TDAMinLim);
  y.TNMinsOFF = ClampByte(s.MinsOffStride - 1);
  y.TdaNcycMin = ClampByte(s.TdaNcycMin);
  y.TdaSPLmin = ClampByte(s.TdaSPLmin);
  y.TDAExcludeAbove = ClampByte(s.TDAExcludeAbove);
  y.TDAExcludeBelow = ClampByte(s.TDAExcludeBelow);
  y.TDAmaxKHZ = ClampByte(s.BandMaxKHZ - 1);
  y.TDAMinKHZ = ClampByte(s.BandMinKHZ + 1);
  y.MinDOLkHz = ClampByte(s.MinDOLkHz);
  y.UpperTrnAvAmpForWUTS = ClampByte(s.UpperTrnAvAmpForWUTS);
  y.NBHFboost = ClampByte(s.NBHFboost);
  y.TargetNBHFkHZ = ClampByte(nb.NBHFtargetKHZ);
  y.NBHFminusrange = ClampByte(nb.NBHFminusRange);
  y.NBHFplusrange = ClampByte(nb.NBHFplusRange);
  y.NBHFpkAt = ClampByte(nb.NBHFtargetPkAt);
  y.NBHFnCyc = ClampByte(nb.NBHFtargetNcyc);
  return y;
}

// The minute holds a train of high or moderate quality (class 2 or 3).
bool HiOrModTrainInMinute() {
  // Train slots are numbered from 1 to NTrnSlotsUsed, and a slot counts only when it holds clicks.
  for (int32_t s = 1; s <= NTrnSlotsUsed; ++s)
    if (Trains[s].Nin > 0 && Trains[s].Qclass3Hi >= 2) return true;
  return false;
}

// Copies at the current end of the minute's output and advances it by one record.
void PutRecord(const uint8_t* record) {
  std::memcpy(OutMinuteBuf.At(gOutPosn, kRecord), record, kRecord);
  gOutPosn += kRecord;
}

// Fixes the order of a train click's records: the 249 record, the click's raw record, then up to
// three wave records only when HasWave is set, then a 252 record only when a sonar frequency is
// set.
void PutTrainClick(const tTDAClkRec& click) {
  PutRecord(TrainClickRecord(click, Trains[click.ClkTrN]).data());
  PutRecord(RawMinuteBuf.At(int64_t{click.RawPosn} * kRecord, kRecord));
  if (click.HasWave)
    for (int32_t w = 0; w < std::min(3, click.NofWaveRecs); ++w) PutRecord(click.WaveChunksByteArrays[w].data());
  if (click.SeaSonarKHZ > 0) WriteSonarRecord(click);
}

}  // namespace

// Negative counts are treated as 0. 7 gives 4 + 3/2 = 5; 12 and 13 both give 8; 24 and 25 both
// give 11; 40 gives 11 + 15/8 = 12; 41 gives 14.
uint8_t ClusterSizeCode(int32_t count) {
  const int32_t v = std::max(count, 0);
  if (v <= 4) return static_cast<uint8_t>(v);
  if (v <= 12) return static_cast<uint8_t>(4 + (v - 4) / 2);
  if (v <= 24) return static_cast<uint8_t>(8 + (v - 12) / 4);
  if (v <= 40) return static_cast<uint8_t>(11 + (v - 25) / 8);
  return v <= 111 ? 14 : 15;
}

uint8_t BuildTNsettingsFlagByte(int32_t targetKHZ, bool noDOL, bool noNBHF, bool noSON) {
  // Taking the difference in 64 bits keeps llabs from overflowing for extreme targets. A target of
  // 122 gives 2 | 0x10 = 0x12; a target of 100 gives |−20| capped to 15, so 0x0F.
  const int64_t off = std::min<int64_t>(15, std::llabs(int64_t{targetKHZ} - 120));
  return static_cast<uint8_t>(off | (targetKHZ > 120 ? 0x10 : 0) | (noDOL ? 0x20 : 0) | (noNBHF ? 0x40 : 0) |
                              (noSON ? 0x80 : 0));
}

tRecordBytes TrainClickRecord(const tTDAClkRec& click, const tFtrainRec& train) {
  // These two values share bytes with other fields, tAvPkAt as a nibble and WUTSrisk as three
  // bits, so anything larger would spill into the neighbouring bits.
  if (train.tAvPkAt < 0 || train.tAvPkAt > 15) files::RaiseRangeError("tAvPkAt");
  if (click.WUTSrisk < 0 || click.WUTSrisk > 7) files::RaiseRangeError("WUTSrisk");
  tRecordBytes r{};
  r[0] = 249;
  // NinIncGaps is split into 12 bits: bits 11..8 go in the low nibble of byte 1 and bits 7..0 in
  // byte 2. For 300 (0x12C) that gives nibble 1 and byte 0x2C; higher bits are dropped. tPRF is
  // split the same way into bytes 5 and 6.
  r[1] = static_cast<uint8_t>(ClusterSizeCode(click.Clstr.cNall) << 4 | (train.NinIncGaps >> 8 & 15));
  r[2] = static_cast<uint8_t>(train.NinIncGaps & 255);
  r[3] = FieldByte(train.tMedF, "tMedF");
  r[4] = files::Compress8bit(train.tAvAmp);
  r[5] = static_cast<uint8_t>(train.tAvPkAt << 4 | (train.tPRF >> 8 & 15));
  r[6] = static_cast<uint8_t>(train.tPRF & 255);
  // Byte 7 holds the missed-click flag in bit 7, WUTSrisk in bits 6..4 and the bandwidth, capped
  // at 15, in bits 3..0.
  r[7] = static_cast<uint8_t>((click.PrecedingMissedClk != 0 ? 128 : 0) | click.WUTSrisk << 4 |
                              std::clamp(train.tAvBWx8, 0, 15));
  r[8] = FieldByte(click.Byte8in249rec, "Byte8in249rec");
  r[9] = static_cast<uint8_t>(std::clamp(train.tRateGoodScore, 0, 15));
  r[10] = static_cast<uint8_t>(std::clamp(train.tAvNcyc, 0, 127));
  r[11] = FieldByte(click.Clstr.cFmin, "cFmin");
  r[12] = FieldByte(click.Clstr.cFmax, "cFmax");
  r[13] = 0;  // species code: set only by manual editing
  r[14] = FieldByte(click.QrecByte, "QrecByte");
  r[15] = FieldByte(click.VN3TrN, "VN3TrN");
  return r;
}

// Holding is reset and pending bytes are dropped before creating, so nothing left from an earlier
// file reaches this one; the header is therefore written at once.
void CreateVN3File(const std::filesystem::path& path, const std::array<uint8_t, 1024>& vn1Header) {
  gHeader = vn1Header;
  files::PutVNClassifierSettings(std::span<uint8_t>(gHeader), HeaderSettings());
  gPending.clear();
  gHold = false;
  if (!Vn3Out.Create(path)) throw platform::FileError(path.filename().string() + ": " + Vn3Out.Error());
  gPending.reserve(kOutBlock + MinMinuteCapacity * kRecord);
  Append(gHeader.data(), gHeader.size());
}

// Byte 10's flags are OR-ed onto what the minute loop left there. The click count is stored
// big-endian in bytes 8 and 9, capped so that 70000 is stored as 0xFF 0xFF.
void WriteMinuteToVN3() {
  uint8_t* m = OutMinuteBuf.At(0, kRecord);
  m[1] = FieldByte(CurMinute.TruncTimeByte, "TruncTimeByte");
  const int32_t clicks = std::clamp(CurMinute.NClks, 0, 65'535);
  m[8] = static_cast<uint8_t>(clicks >> 8);
  m[9] = static_cast<uint8_t>(clicks & 255);
  if (CurMinute.MinuteWUTSrisk > 0 || CurMinute.MinSonarKHZ > 0) m[10] |= 0x08;
  if (CurMinute.MinuteSonarRisk > 0) m[10] |= 0x10;
  if (CurMinute.SedNoiseMinute) m[10] |= 0x20;
  if (HiOrModTrainInMinute()) m[10] |= 0x80;
  m[13] = FieldByte(CurMinute.MinSonarKHZ, "MinSonarKHZ");
  // Click records start directly after the minute record.
  gOutPosn = kRecord;
  // Clicks, sonar-only ones included, are scanned only when at least one train slot is used.
  if (NTrnSlotsUsed > 0) {
    for (int32_t k = 1; k <= LastTrainClkN; ++k) {
      const tTDAClkRec& click = Clks[k];
      if (click.VN3TrN > 0)
        PutTrainClick(click);
      else if (click.SeaSonarKHZ > 0)
        WriteSonarRecord(click);
    }
  }
  Append(OutMinuteBuf.At(0, gOutPosn), static_cast<std::size_t>(gOutPosn));
}

// Writes at gOutPosn, so it belongs inside WriteMinuteToVN3. Bytes 1..3 copy the first three bytes
// of the click's raw record; bytes 5..15 stay 0.
void WriteSonarRecord(const tTDAClkRec& click) {
  tRecordBytes r{};
  r[0] = 252;
  std::memcpy(&r[1], RawMinuteBuf.At(int64_t{click.RawPosn} * kRecord, 3), 3);
  r[4] = FieldByte(click.SeaSonarKHZ, "SeaSonarKHZ");
  PutRecord(r.data());
}

void FinishVN3File() {
  const std::array<uint8_t, kRecord> end = [] {
    std::array<uint8_t, kRecord> e;
    e.fill(255);
    return e;
  }();
  // Turning holding off writes the held minutes first, so the end record below is appended after
  // them.
  HoldVN3Output(false);
  Append(end.data(), end.size());
  uint8_t* h = gHeader.data();
  // The total click count is stored as four big-endian bytes.
  files::WriteBigEndian(gHeader, files::vnhdr::NclxInVN1file, FileResults.TotalVN1Clx, 4);
  h[files::vnhdr::TDAminsOFFbetweenON] = static_cast<uint8_t>(ClampByte(Settings.MinsOffStride - 1));
  h[files::vnhdr::TDAversion] = 1;
  h[kTDAversionMinor] = 0;
  h[files::vnhdr::TNsettingsByte] = Settings.TNsettingsFlagByte;
  h[files::vnhdr::NBHFmodeVorn] = static_cast<uint8_t>(ClampByte(FileResults.fMedianNBHFkHZ));
  h[files::vnhdr::NBHFtargetMode] = static_cast<uint8_t>(ClampByte(files::NBHFsettings.NBHFtargetKHZ));
  h[kSettingsChanged] = Settings.Texts == tSettingsTexts{} ? 0 : 1;
  // Finish is not attempted if rewriting the header fails.
  if (!Vn3Out.WriteAt(0, h, kStampedBytes) || !Vn3Out.Finish()) {
    // The message is built before DiscardVN3File abandons the output.
    const std::string text = Vn3Out.Path().filename().string() + ": " + Vn3Out.Error();
    DiscardVN3File();
    throw platform::FileError(text);
  }
}

void HoldVN3Output(bool on) {
  gHold = on;
  if (!on) WritePending();
}

// Clearing the held bytes keeps them from being written into a later file.
void DiscardVN3File() {
  gPending.clear();
  gHold = false;
  Vn3Out.Abandon();
}

}  // namespace classifier
