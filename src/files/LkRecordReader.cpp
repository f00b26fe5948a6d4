#include "files/LkRecordReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <string>

#include "files/FileSlot.h"
#include "files/FilterTests.h"
#include "files/LookupTables.h"
#include "files/Messages.h"
#include "files/NumberCodes.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"
#include "files/VnClickDecode.h"

namespace files {

namespace {

constexpr int32_t kMaxRecBytes = 64;  // headers give 10..50
constexpr int kMinuteKind = 254;
constexpr int kEndKind = 255;

// The data bytes of one record (all but its kind), zero past them.
using tLkRecord = std::array<uint8_t, kMaxRecBytes>;

// The last byte a click of each layout reads: LK1 clicks, LK2 and LK3 clicks before version 2, and
// from version 2 on. A record that holds them all before its kind byte is read where it lies.
constexpr int32_t kLastByteLK1 = 8, kLastByteV1 = 18, kLastByteV2 = 38;
int32_t LastClickByte(const TFileRec& f) {
  return f.FileType == ftLK1 ? kLastByteLK1 : f.LK3version < 2 ? kLastByteV1 : kLastByteV2;
}

void StopPlaying(TFileRec& f) {
  f.InPlay = false;
  f.NRtypeN = kEndKind;
  f.NrClk.Ncyc = 0;
}

bool WholeRecordAt(const TFileRec& f) {
  const int64_t limit = std::min<int64_t>(f.NumBytesRead, static_cast<int64_t>(f.FBuf.size()));
  return f.RecBytes >= 1 && f.RecBytes <= kMaxRecBytes && f.BufPosn >= 0 &&
         int64_t{f.BufPosn} + f.RecBytes <= limit;
}

tLkRecord RecordAt(const TFileRec& f) {
  tLkRecord r{};
  std::memcpy(r.data(), f.FBuf.data() + f.BufPosn, static_cast<size_t>(f.RecBytes - 1));
  return r;
}

// ---- clicks ----

// What the NBHF score of an LK click gains by its cycles (from 5 up), the low nibble of its
// envelope and its amplitude.
constexpr auto kLkScoreOfCycles =
    ScoresByUpperBound<256>(0, {{7, -1}, {9, 1}, {10, 0}, {20, 2}, {30, 1}, {40, -1}, {50, -2}, {60, -3}}, -4);
constexpr int8_t kLkScoreOfEnvelope[16] = {-7, -6, -5, -4, -3, -2, -1, 1, 1, 2, 2, 2, 3, 3, 3, 3};
constexpr auto kLkScoreOfAmp = ScoresByUpperBound<256>(0, {{49, 1}, {100, 0}, {200, -1}, {252, -2}}, -3);

[[gnu::always_inline]] inline int32_t NBHFindexOfLKClick(int32_t khz, int32_t ncyc, int32_t envelope, int32_t maxPkRaw,
                                                         int32_t bw) {
  if (ncyc <= 4 || khz < 108 || khz > 155) return 0;
  const int32_t s = (ncyc > 8 && khz >= 124 && khz <= 133 ? 1 : 0) +
                    kLkScoreOfCycles[static_cast<size_t>(std::clamp(ncyc, 0, 255))] +
                    kLkScoreOfEnvelope[static_cast<size_t>(envelope & 15)] +
                    kLkScoreOfAmp[static_cast<size_t>(std::clamp(maxPkRaw, 0, 255))] - bw;
  return s > 0 ? std::min(32, 2 * s) : 0;
}

// Train bytes of LK2 and LK3 clicks before LK3 version 2.
void DecodeTrainBytesV1(const uint8_t* b, bool lk3, tClk& c) {
  c.NinClstr = 1 << (b[9] & 15);
  c.cDur = (b[10] & 15) << (b[10] >> 4);
  c.Fmin = b[12];
  c.Fmax = b[13];
  c.tAvClstrKHZRange = b[14];
  c.BandN = b[15];
  // LK2 files keep the interval where LK3 files do: the layout is shared byte for byte.
  c.PreICI = Expand8bit(b[16]) * 16;
  c.Pmin = b[17];
  c.ClkStatus = b[18] & 127;
  if (!lk3) return;
  c.PrecedingGap = (b[18] & 128) != 0;
  c.Qn = b[18] & 3;
  c.SpClass = static_cast<tSpClass>((b[18] >> 2) & 7);
  c.EncSpN = 0;
}

// Train bytes of LK2 and LK3 clicks from LK3 version 2 on.
void DecodeTrainBytesV2(const uint8_t* b, tClk& c) {
  c.NinClstr = b[10];
  c.cSlope = b[11];
  c.UPsteps = b[12] & 31;
  c.cFusedClks = b[12] >> 5;
  c.cDur = Expand8bit(b[13]);
  c.MxCycDvSPL = b[14];
  c.Fmin = b[16];
  c.Fmax = b[17];
  c.tAvClstrKHZRange = b[18] & 127;
  c.NB = (b[18] & 128) != 0;
  c.cPkSum = Expand8bit(b[19]);
  c.PreICI = Expand8bit(b[20]) * 16;
  c.Pmin = b[21];
  c.cPmax = b[22];
  c.tNinIncGaps = Expand8bit(b[23]);
  c.tallModeF = b[24];
  c.avPRF = b[25] << 8 | b[26];
  c.EncScore = b[31];
  c.spQscore = b[32];
  c.tavSPL = b[33];
  c.tWUTSrisk = b[34] & 127;
  c.Marked = (b[34] & 128) != 0;
  // Bit 7 is the gap flag, not part of the band.
  c.BandN = std::min(3, b[35] & 127);
  c.PrecedingGap = (b[35] & 128) != 0;
  c.Qn = b[36] & 3;
  c.RateGood = (b[36] & 4) != 0;
  c.SpGood = (b[36] & 8) != 0;
  c.SpClass = static_cast<tSpClass>((b[36] >> 4) & 7);
  c.TrnSpN = b[37];
  c.EncSpN = b[38];
}

// The values after the tick of a click with a time, of `ncyc` cycles at `khz`; the values the
// filters test.
[[gnu::always_inline]] inline tClickFilterValues DecodeClickValues(const TFileRec& f, const uint8_t* b, int32_t ncyc,
                                                                   int32_t khz, tClk& c) {
  const int32_t amp = b[7], envelope = b[8];
  c.EndKHZ = b[6];
  c.MaxPkRaw = c.MaxPkExtrapolated = amp;
  int32_t display = amp;
  if (AmpDisplayType == taPascals) [[unlikely]]
    display = RoundHalfEven32(ScaleAmplitudeByKHZ(f.YEBset.PaDataVersion != 0, khz, amp));
  c.DisplayMaxPk = display;
  c.Envelope = envelope;
  const int32_t k = khz / 10;
  const int32_t bw = k + b[4] > 22 ? std::max(5, 17 - k) : b[4];
  c.BW = bw;
  const int32_t index = NBHFindexOfLKClick(khz, ncyc, envelope, amp, bw);
  c.NBHFindex = index;
  const tClickFilterValues values{ncyc, khz, display, index};
  if (f.FileType == ftLK1) return values;
  if (f.LK3version < 2)
    DecodeTrainBytesV1(b, f.FileType == ftLK3, c);
  else
    DecodeTrainBytesV2(b, c);
  if (c.NinClstr == 0) c.Fmin = c.Fmax = khz;
  return values;
}

// Wrong record kinds are noted once per slot.
void NoteWrongKind(TFileRec& f) {
  if (f.RecordClassErrorFound) return;
  if (AdminMode && !BatchRunning)
    AddDataMemoLine("Record class error: " + std::to_string(f.NRtypeN) + ") in file " + f.ShortName + " at " +
                    MinuteToDateTimeText(f.NrTime.Mn));
  f.RecordClassErrorFound = true;
}

[[gnu::always_inline]] inline bool ReadClick(TFileRec& f, int FN, const uint8_t* b) {
  tClk& c = f.NrClk;
  c.TrnIDn = f.NRtypeN;
  int32_t tick = Tick24(b);
  if (ReportFileErrors) {
    if (tick < f.lastReadTime) ++ReadErrorReports[FN].nTimereversals;
    f.lastReadTime = tick;
  }
  const int32_t ncyc = b[3], khz = b[5];
  c.Ncyc = ncyc;
  c.ClkKHZdur = c.ClkKHZinUse = khz;
  // LK1 files hold the tick at the click's end.
  if (f.FileType == ftLK1) tick = std::max(1, tick - ncyc * CycleTicksX8[khz] / 8);
  f.NrTime.FiveMuSec = tick;
  if (tick <= 0) {
    // A click without a time is damage: it is shown as such, with no values of the click before.
    c = BlankClk;
    f.NRtypeN = 253;
    return true;
  }
  const tClickFilterValues values = DecodeClickValues(f, b, ncyc, khz, c);
  return Filters.IgnoreFilters || PassesLKClickFilters(c, values, f.MinuteRec, f.FileType, f.LK3version, Filters);
}

// ---- minute records ----

void DecodeOldLK3MinuteBytes(const tLkRecord& b, int32_t countLimit, tMinuteFeatureRec& m) {
  if (b[6] == 255) {
    m.NrawClxInMin = countLimit;
    m.MinTruncated = true;
    m.VirtLastClkTimeInMin = 0;
  } else {
    m.VirtLastClkTimeInMin = b[6];
    m.MinTruncated = b[7] == 255;
    m.NrawClxInMin = m.MinTruncated ? countLimit : (b[7] & 15) << (b[7] >> 4);
  }
  m.AnnotationCode = 0;
}

void DecodeLK3MinuteBytes(const tLkRecord& b, TFileRec& f) {
  tMinuteFeatureRec& m = f.MinuteRec;
  m.VirtLastClkTimeInMin = b[6];
  m.NrawClxInMin = b[7] << 8 | b[8];
  m.MinTruncated = m.VirtLastClkTimeInMin > 0 && m.PriorMinON;
  for (int i = 0; i < 5; ++i) m.BandkHz[i] = b[12 + static_cast<size_t>(i)];
  m.BandSonarRisk[0] = b[17];
  m.BandSonarRisk[1] = b[18] & 15;
  m.BandSonarRisk[2] = b[18] >> 4;
  m.BandSonarRisk[3] = b[19] & 15;
  m.BandSonarRisk[4] = b[19] >> 4;
  m.MnSonarRiskBool = std::accumulate(m.BandSonarRisk.begin(), m.BandSonarRisk.end(), 0) > 0;
  m.LandmarkSeqScore = b[20];
  m.MnSedNoiseKHZ = b[21];
  for (int i = 0; i < 6; ++i) f.SightedSp[i] = b[26 + static_cast<size_t>(i)];
  m.AnnotationCode = *std::max_element(f.SightedSp.begin(), f.SightedSp.end()) > 0 ? f.SightedSp[0] : 0;
}

bool ReadMinuteRecord(TFileRec& f, int FN) {
  f.LastMinuteRec = f.MinuteRec;  // the features of the minute this record closes
  ++f.NrTime.Mn;
  if (ReportFileErrors) f.lastReadTime = -2;
  if (f.NrTime.Mn > RangeEndMin) {
    f.InPlay = false;
    return true;
  }
  DecodeLKMinuteRecord(FN);
  f.BufPosn += f.RecBytes;
  return true;
}

bool ReadRecord(TFileRec& f, int FN) {
  const uint8_t kind = f.FBuf[static_cast<size_t>(f.BufPosn + f.RecBytes - 1)];
  f.NRtypeN = kind;
  if (kind == kMinuteKind) return ReadMinuteRecord(f, FN);
  if (kind == kEndKind) {
    f.NrClk.Ncyc = 0;
    f.InPlay = false;
    CompareRunActive = false;
    return true;
  }
  if (kind >= 251) {
    f.BufPosn += f.RecBytes;
    return false;
  }
  if (kind >= 128) {
    NoteWrongKind(f);
    f.NRtypeN = 0;
  }
  const bool result = ReadClick(f, FN, RecordAt(f).data());
  f.BufPosn += f.RecBytes;
  return result;
}

enum class tInPlace : uint8_t { Returned, Read, NotInPlace };

// The click or skipped record at BufPosn when it lies whole in the buffer, every byte its layout
// reads before the kind byte (`inPlace`): read where it lies, as ReadNextLKRecord would read it.
[[gnu::always_inline]] inline tInPlace ReadRecordInPlace(TFileRec& f, int FN, int32_t rec) {
  const int32_t pos = f.BufPosn;
  const int64_t bytes = std::min<int64_t>(f.NumBytesRead, static_cast<int64_t>(f.FBuf.size()));
  if (pos < 0 || pos > bytes - rec) return tInPlace::NotInPlace;
  const uint8_t* b = f.FBuf.data() + pos;
  const uint8_t kind = b[rec - 1];
  if (kind >= 128 && (kind < 251 || kind > 253)) return tInPlace::NotInPlace;
  f.NRtypeN = kind;
  f.BufPosn = pos + rec;
  return kind < 128 && ReadClick(f, FN, b) ? tInPlace::Returned : tInPlace::Read;
}

// Reads on to the next record of interest: clicks and skipped records in place, every other
// record through ReadNextLKRecord.
void ReadLKToRecordOfInterest(TFileRec& f, int FN) {
  const int32_t rec = f.RecBytes;
  const bool inPlace = rec >= 1 && rec <= kMaxRecBytes && LastClickByte(f) <= rec - 2;
  for (;;) {
    if (f.InPlay && f.BufPosn >= f.NumBytesRead) RefillLKBuffer(FN);
    if (inPlace && f.InPlay) {
      const tInPlace read = ReadRecordInPlace(f, FN, rec);
      if (read == tInPlace::Returned) return;
      if (read == tInPlace::Read) continue;
    }
    if (ReadNextLKRecord(FN) || !f.InPlay) return;
  }
}

}  // namespace

int32_t LKClickNBHFindex(int32_t khz, int32_t ncyc, int32_t envelope, int32_t maxPkRaw, int32_t bw) {
  return NBHFindexOfLKClick(khz, ncyc, envelope, maxPkRaw, bw);
}

bool ReadNextLKRecord(int FN) {
  TFileRec& f = Fs[FN];
  // The block after a record is read only when the next record is wanted, so that the record just
  // returned stays in the buffer for the editors, and the last record of a file that lost its end
  // is returned as what it is.
  if (f.InPlay && f.BufPosn >= f.NumBytesRead) RefillLKBuffer(FN);
  bool result = true;
  if (WholeRecordAt(f))
    result = ReadRecord(f, FN);
  else
    StopPlaying(f);  // nothing left, or a record the file holds only part of
  if (!f.InPlay && f.WriteBackChangesRequired) WriteBackBuffer(FN);
  return result;
}

void DecodeLKMinuteRecord(int FN) {
  TFileRec& f = Fs[FN];
  f.NrClk = BlankClk;
  f.NrTime.FiveMuSec = 0;
  f.lastReadTime = -2;
  f.DetectionText.clear();
  if (!WholeRecordAt(f)) return;
  const tLkRecord b = RecordAt(f);
  tMinuteFeatureRec& m = f.MinuteRec;
  m.DegC = RoundHalfEven32(b[3] / 5.0);
  m.AngleN = b[4];
  m.AngleDeg = TiltByteToDegrees(m.AngleN);
  // The logger logs only within its switch angles.
  m.PriorMinON = m.AngleN >= f.YEBset.SwitchNmin && m.AngleN <= f.YEBset.SwitchNmax;
  if (f.FileType != ftLK3) return;
  m.NofBands = b[0];
  if (m.NrawClxInMin > 0) m.PriorMinON = true;  // the minute before logged clicks
  if (f.LK3version < 2)
    DecodeOldLK3MinuteBytes(b, f.FileMinutecountLimit, m);
  else
    DecodeLK3MinuteBytes(b, f);
}

void RefillLKBuffer(int FN) {
  RefillBuffer(FN);
  TFileRec& f = Fs[FN];
  if (f.NumBytesRead < f.RecBytes) StopPlaying(f);
}

void InstallLKRecordReader() {
  StreamServices().ReadLKToRecordOfInterest = ReadLKToRecordOfInterest;
  StreamServices().DecodeLKMinuteRecord = DecodeLKMinuteRecord;
}

}  // namespace files
