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

// Train bytes of LK2 and LK3 clicks before LK3 version 2.
void DecodeTrainBytesV1(const tLkRecord& b, bool lk3, tClk& c) {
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
void DecodeTrainBytesV2(const tLkRecord& b, tClk& c) {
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

// The values after the tick of a click with a time.
void DecodeClickValues(const TFileRec& f, const tLkRecord& b, tClk& c) {
  c.EndKHZ = b[6];
  c.MaxPkRaw = c.MaxPkExtrapolated = b[7];
  c.DisplayMaxPk = AmpDisplayType == taPascals
                       ? RoundHalfEven32(ScaleAmplitudeByKHZ(f.YEBset.PaDataVersion != 0, c.ClkKHZinUse,
                                                             c.MaxPkExtrapolated))
                       : c.MaxPkRaw;
  c.Envelope = b[8];
  const int32_t k = c.ClkKHZinUse / 10;
  c.BW = k + b[4] > 22 ? std::max(5, 17 - k) : b[4];
  c.NBHFindex = LKClickNBHFindex(c.ClkKHZinUse, c.Ncyc, c.Envelope, c.MaxPkRaw, c.BW);
  if (f.FileType == ftLK1) return;
  if (f.LK3version < 2)
    DecodeTrainBytesV1(b, f.FileType == ftLK3, c);
  else
    DecodeTrainBytesV2(b, c);
  if (c.NinClstr == 0) c.Fmin = c.Fmax = c.ClkKHZinUse;
}

// Wrong record kinds are noted once per slot.
void NoteWrongKind(TFileRec& f) {
  if (f.RecordClassErrorFound) return;
  if (AdminMode && !BatchRunning)
    AddDataMemoLine("Record class error: " + std::to_string(f.NRtypeN) + ") in file " + f.ShortName + " at " +
                    MinuteToDateTimeText(f.NrTime.Mn));
  f.RecordClassErrorFound = true;
}

bool ReadClick(TFileRec& f, int FN, const tLkRecord& b) {
  tClk& c = f.NrClk;
  c.TrnIDn = f.NRtypeN;
  int32_t tick = Tick24(b.data());
  if (ReportFileErrors) {
    if (tick < f.lastReadTime) ++ReadErrorReports[FN].nTimereversals;
    f.lastReadTime = tick;
  }
  c.Ncyc = b[3];
  c.ClkKHZdur = c.ClkKHZinUse = b[5];
  // LK1 files hold the tick at the click's end.
  if (f.FileType == ftLK1) tick = std::max(1, tick - c.Ncyc * CycleTicksX8[c.ClkKHZinUse] / 8);
  f.NrTime.FiveMuSec = tick;
  if (tick <= 0) {
    // A click without a time is damage: it is shown as such, with no values of the click before.
    c = BlankClk;
    f.NRtypeN = 253;
    return true;
  }
  DecodeClickValues(f, b, c);
  return Filters.IgnoreFilters || PassesLKClickFilters(c, f.MinuteRec, f.FileType, f.LK3version, Filters);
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
  const bool result = ReadClick(f, FN, RecordAt(f));
  f.BufPosn += f.RecBytes;
  return result;
}

}  // namespace

int32_t LKClickNBHFindex(int32_t khz, int32_t ncyc, int32_t envelope, int32_t maxPkRaw, int32_t bw) {
  if (ncyc <= 4 || khz < 108 || khz > 155) return 0;
  int32_t s = ncyc > 8 && khz >= 124 && khz <= 133 ? 1 : 0;
  // By cycles: upper bounds and what a count up to each adds.
  static constexpr int32_t kCycles[][2] = {{7, -1}, {9, 1}, {10, 0}, {20, 2}, {30, 1},
                                           {40, -1}, {50, -2}, {60, -3}};
  int32_t byCycles = -4;
  for (const auto& [upTo, add] : kCycles)
    if (ncyc <= upTo) {
      byCycles = add;
      break;
    }
  s += byCycles;
  const int32_t e = envelope & 15;
  s += e < 7 ? e - 7 : e <= 8 ? 1 : e <= 11 ? 2 : 3;
  s += maxPkRaw < 50 ? 1 : maxPkRaw <= 100 ? 0 : maxPkRaw <= 200 ? -1 : maxPkRaw <= 252 ? -2 : -3;
  s -= bw;
  return s > 0 ? std::min(32, 2 * s) : 0;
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
  StreamServices().ReadNextLKRecord = ReadNextLKRecord;
  StreamServices().DecodeLKMinuteRecord = DecodeLKMinuteRecord;
}

}  // namespace files
