#include "classifier/MinuteIntake.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "files/LookupTables.h"
#include "files/Rounding.h"
#include "files/VnClickDecode.h"

namespace classifier {

namespace {

constexpr int kRecord = 16;
constexpr uint8_t kFirstNonClick = 184;
constexpr uint8_t kWaveRecord = 250;
constexpr uint8_t kEndRecord = 255;
constexpr int32_t kLastClickTick = 11'999'998;
constexpr int32_t kTruncatedAbove = 16'380;  // records of a minute the logger's own readers take
constexpr int32_t kReverbSpan = 100;         // ticks after a click within which it can mask another
constexpr int32_t kMaxAmplitude = 416;       // AmpExpand of 255

// The minute's records, range-tested once per minute rather than at every record.
struct tRecords {
  uint8_t* bytes;
  uint8_t* At(int32_t r) const { return bytes + int64_t{r} * kRecord; }
  bool IsWave(int32_t r) const { return At(r)[0] == kWaveRecord; }
};

tRecords MinuteRecords(int32_t count) { return {RawMinuteBuf.At(0, int64_t{count} * kRecord)}; }

// A stored period byte as a period: byte + 1, where 255 wraps to 0.
uint8_t PlusOne(uint8_t b) { return static_cast<uint8_t>(b + 1); }

int32_t Round32(double v) { return files::RoundHalfEven32(v); }

// A click's periods: before it, before the loudest, at it, and the two after it.
struct tPeriods {
  uint8_t before, preMax, atMax, plus1, plus2;
};

// kHz from the periods of a click of 1 to 4 cycles: the mean of the periods near the loudest one.
// 0 when none is usable.
[[gnu::always_inline]] inline int32_t KHZfromPeriods(const tPeriods& p) {
  const int32_t ref = p.atMax >= 16 ? p.atMax : p.preMax >= 16 ? p.preMax : p.plus1;
  const int32_t tolerance = ref >> 3;
  int32_t sum = 0;
  int32_t count = 0;
  // Tested without branches: whether a period is near the loudest is as good as random.
  auto take = [&](int32_t v) {
    const int32_t near = (v > 16) & (std::abs(v - ref) < tolerance);
    sum += v & -near;
    count += near;
  };
  take(p.before);
  take(p.preMax);
  take(p.atMax);
  take(p.plus1);
  take(p.plus2);
  if (sum < 1) return 0;
  return std::min(250, std::max(16, files::RoundDiv(count * 4000, sum)));
}

bool Rejected(int32_t khz, int32_t maxPk) {
  const tClassifierSettings& s = Settings;
  if (khz > s.BandMaxKHZ || khz < s.BandMinKHZ) return true;
  if (khz >= 0 && khz <= 255 && khz >= s.TDAExcludeAbove && khz <= s.TDAExcludeBelow) return true;
  return maxPk < s.TdaSPLmin;
}

bool InDownsweepRange(int32_t period) { return period >= 26 && period <= 41; }

void CountKeptClick(int32_t maxPk, int32_t khz, int32_t pkAt, int32_t n) {
  tCurMinuteRec& m = CurMinute;
  m.SumClkAmp += maxPk;
  ++m.AmpHist[maxPk];
  if (n > 250)
    ++m.NcycOver250;
  else if (n > 140)
    ++m.NcycOver140;
  else if (n > 2 && khz > Settings.MinDOLkHz && khz <= 255)  // no counter above 255 kHz
    ++m.KHZhist[khz];
  if (khz >= 189 && khz <= 212) ++m.NClx189to212;
  ++m.PkAtHist[pkAt];
  ++m.NcycHist[std::min(n, 31)];
}

int32_t SumOf(const auto& hist, int32_t from, int32_t to) {
  int32_t sum = 0;
  for (int32_t i = from; i <= to; ++i) sum += hist[i];
  return sum;
}

// The record is read through a copy: the click's fields could alias its bytes, which would have
// each byte loaded again after every field written.
[[gnu::always_inline]] inline void Decode(tIntakeLoop& loop, tTDAClkRec& c, uint8_t* record) {
  tRecordBytes b;
  std::memcpy(b.data(), record, kRecord);
  bool rejected = false;
  int32_t n = b[3];
  if (n == 0) {
    n = 1;
    rejected = true;
  }
  loop.Ncyc = n;
  const tPeriods p{PlusOne(b[12]), PlusOne(b[5]), PlusOne(b[6]), PlusOne(b[7]), PlusOne(b[8])};
  c.IPIpreMax = p.preMax;
  c.IPIatMax = p.atMax;
  c.IPIplus1 = p.plus1;
  c.IPIplus2 = p.plus2;
  if (p.atMax < 18) rejected = true;  // above 222 kHz, or no period
  const int32_t maxPk = AmpExpand[b[10]];
  c.PkMinus1 = std::max(1, AmpExpand[b[9]]);
  c.MaxPk = maxPk;
  c.Pkplus1 = std::max(1, AmpExpand[b[11]]);
  c.IPIbefore = p.before;
  int32_t d = (b[13] & 240) << 4 | b[14];

  // The logger marks a sonar it found on a click by an end period byte of 0.
  if (b[15] == 0) {
    if (CurMinute.MinSonarKHZ == 0) {
      CurMinute.MinSonarKHZ = c.SeaSonarKHZ = files::KHZfromIPI[p.preMax + 1];
      uint8_t* minute = OutMinuteBuf.At(0, kRecord);
      minute[10] |= 0x08;
      minute[13] = static_cast<uint8_t>(CurMinute.MinSonarKHZ);
    } else {
      c.SeaSonarKHZ = files::KHZfromIPI[std::max(17, p.preMax + 1)];
    }
  }

  if (InDownsweepRange(p.preMax) && InDownsweepRange(p.atMax) && InDownsweepRange(p.plus1) &&
      InDownsweepRange(p.plus2))
    c.cDownsweep = p.plus1 + p.plus2 + 1 - p.preMax - p.atMax;

  // A duration too short for the periods seen is rebuilt from them, in the record itself, so that
  // the copy of the record in the VN3 file carries it too.
  if (d < 18) {
    d = std::max(1, std::max(p.plus1, p.preMax) + p.atMax);
    record[13] = static_cast<uint8_t>(b[13] | ((d >> 4) & 240));
    record[14] = static_cast<uint8_t>(d & 255);
  }
  c.RawDuration = d;

  // The stored duration covers the first 15 cycles of a long click.
  int32_t khz;
  if (n > 17) {
    khz = files::RoundDiv(60000, d);
  } else if (n >= 5) {
    khz = files::RoundDiv((n - 3) * 4000, d);
  } else {
    khz = KHZfromPeriods(p);
    if (khz == 0) rejected = true;
  }
  c.KHZ = khz;

  if (Rejected(khz, maxPk) || n < Settings.TdaNcycMin) rejected = true;
  c.RejectedRec = rejected;
  SuppressReverberation(loop, c);
}

// The derived fields of a kept click, the minute's counters, and the wave records that follow it.
[[gnu::always_inline]] inline void Complete(tIntakeLoop& loop, tTDAClkRec& c, const uint8_t* record,
                                            const tRecords& records) {
  tRecordBytes b;
  std::memcpy(b.data(), record, kRecord);
  const int32_t n = loop.Ncyc;
  const int32_t slot = loop.Slot;
  const int32_t time = c.Time5musec;
  const int32_t khz = c.KHZ;
  const int32_t pkAt = b[4] >> 4;
  const int32_t range = b[4] & 15;
  c.Ncyc = static_cast<uint8_t>(n);
  c.PkAt = pkAt;
  c.ClkIPIrange = range;
  c.ExpClkIPIrange = range == 15 ? 65 : (range & 8) != 0 ? ((range & 7) + 1) << 3 : range & 7;
  c.IPIbefore = b[12];
  c.ClkAmpRevCount = b[13] & 15;
  c.endIPI = b[15];
  c.EndF = files::KHZfromIPI[b[15]];
  const bool hasWave = (b[15] & 1) != 0;
  c.HasWave = hasWave;
  c.NofWaveRecs = hasWave ? 1 : 0;

  c.ClkArrN = slot;
  c.RawPosn = loop.Rec;
  const int32_t duration = files::RoundDiv(c.IPIatMax * n, 20);
  c.DurationIn5mus = duration;
  c.EndTime = time + duration;
  c.PreGap = time - Clks[slot - 1].EndTime;

  c.ClkStatus = tSentinel;
  c.cNall = 0;
  c.Clstr.GroupStartN = c.Clstr.GroupEndN = slot;
  c.Clstr.cFmin = c.Clstr.cFmax = khz;

  CountKeptClick(c.MaxPk, khz, pkAt, n);
  if (b[12] < 255) {
    ++loop.Run;
  } else {
    loop.LongestRun = std::max(loop.LongestRun, loop.Run);
    loop.Run = 0;
  }

  // The first three wave records that follow are the click's; more are passed over.
  if (hasWave && !c.WaveRead) {
    int32_t taken = 0;
    while (loop.Rec + 1 < loop.Records && records.IsWave(loop.Rec + 1)) {
      ++loop.Rec;
      if (taken < 3) {
        std::memcpy(c.WaveChunksByteArrays[taken].data(), records.At(loop.Rec), kRecord);
        ++taken;
      }
    }
    c.NofWaveRecs = taken;
  }
}

// Wave records that follow a rejected click, or a click without the wave flag, belong to no click
// the classifier keeps. They are passed over rather than lent to a later click, whose own wave
// records they would displace in the VN3 file.
void TakeStrayWaveRecords(tIntakeLoop& loop, const tRecords& records) {
  while (loop.Rec + 1 < loop.Records) {
    const uint8_t kind = records.At(loop.Rec + 1)[0];
    if (kind < kFirstNonClick || kind == kEndRecord) break;
    ++loop.Rec;
  }
}

}  // namespace

void SetReverbReference(tIntakeLoop& loop, const tTDAClkRec& c) {
  loop.ReverbAmp = c.MaxPk;
  loop.ReverbTime = c.Time5musec;
}

void SuppressReverberation(tIntakeLoop& loop, tTDAClkRec& c) {
  const int32_t dt = c.Time5musec - loop.ReverbTime;
  if (dt > kReverbSpan) {
    SetReverbReference(loop, c);
    return;
  }
  const int32_t threshold = dt > 75 ? loop.ReverbAmp >> 2 : dt > 50 ? loop.ReverbAmp >> 1 : loop.ReverbAmp;
  if (c.MaxPk < threshold)
    c.RejectedRec = true;
  else
    SetReverbReference(loop, c);
}

void DecodeClickRecord(tIntakeLoop& loop, tTDAClkRec& c, uint8_t* b) { Decode(loop, c, b); }

bool ReadMinuteClicks() {
  tIntakeLoop loop;
  loop.Records = static_cast<int32_t>(std::min<int64_t>(MinuteRecordCount, RawMinuteBuf.Length() / kRecord));
  const tRecords records = MinuteRecords(loop.Records);
  for (loop.Rec = 0; loop.Rec < loop.Records; ++loop.Rec) {
    tTDAClkRec& c = Clks[loop.Slot];
    c.Time5musec = 0;
    uint8_t* b = records.At(loop.Rec);
    if (b[0] < kFirstNonClick) {
      const int32_t time = b[0] << 16 | b[1] << 8 | b[2];
      if (time == 0 || time > kLastClickTick || time <= loop.LastKeptTime) {
        c = EmptyClick;
      } else {
        c.Time5musec = time;
        Decode(loop, c, b);
        if (!c.RejectedRec) Complete(loop, c, b, records);
        if (c.RejectedRec) {
          c = EmptyClick;
        } else {
          loop.LastKeptTime = time;
          ++loop.Slot;
          if (loop.Slot >= Clks.Length()) Clks.Resize(std::max<int64_t>(loop.Slot + 1, int64_t{loop.Records} + 2), EmptyClick);
        }
      }
    }
    if (loop.Rec + 1 < loop.Records && records.IsWave(loop.Rec + 1)) TakeStrayWaveRecords(loop, records);
  }

  tCurMinuteRec& m = CurMinute;
  m.MinuteTruncated = loop.Rec > kTruncatedAbove;
  if (m.MinuteTruncated) m.TruncTimeByte = loop.LastKeptTime >> 16;
  m.NClks = loop.Slot - 1;
  FileResults.TotalVN1Clx += m.NClks;
  if (m.NClks < 5) return false;

  m.MaxRunWithIPIbefore = std::max(loop.LongestRun, loop.Run);
  m.MeanClkAmp = m.SumClkAmp / std::max(1, m.NClks);
  SetMinuteAmpPercentiles();
  if (m.NClks > 1000) CheckMinuteSedimentNoise();
  uint8_t* minute = OutMinuteBuf.At(0, kRecord);
  minute[8] = static_cast<uint8_t>(m.NClks >> 8);
  minute[9] = static_cast<uint8_t>(m.NClks & 255);
  return true;
}

void SetMinuteAmpPercentiles() {
  tCurMinuteRec& m = CurMinute;
  const int32_t n = m.NClks;
  const int32_t p20 = Round32(0.2 * n);
  const int32_t p80 = Round32(0.8 * n);
  const int32_t half = n >> 1;
  // A level found at 1 (for AmpLevel800, at 0) reads as not yet found, so the next level replaces it.
  int32_t c = 0;
  for (int32_t a = 0; a <= kMaxAmplitude; ++a) {
    c += m.AmpHist[a];
    if (m.AmpLevel800 == 0 && c > n - 800) m.AmpLevel800 = a;
    if (m.AmpP20 == 1 && c >= p20) m.AmpP20 = a;
    if (m.AmpMedian == 1 && c >= half) m.AmpMedian = a;
    if (m.AmpP80 == 1 && c >= p80) m.AmpP80 = a;
    // Once all four are found, the levels above change none of them.
    if (m.AmpLevel800 != 0 && m.AmpP20 != 1 && m.AmpMedian != 1 && m.AmpP80 != 1) break;
  }
  const int32_t spl = Settings.TdaSPLmin;
  if (n > 16'000)
    m.AdjustedSPLmin = std::max(spl, m.AmpP80);
  else if (n > 1000 && m.AmpP20 < 20)
    m.AdjustedSPLmin = std::max(19, spl);
  else
    m.AdjustedSPLmin = spl;
}

void CheckMinuteSedimentNoise() {
  tCurMinuteRec& m = CurMinute;
  m.SedNoiseScore = 0;
  m.SedNoiseMinute = false;
  const int32_t longClicks = SumOf(m.NcycHist, 8, 31);
  const int32_t earlyPeaks = SumOf(m.PkAtHist, 0, 2);
  const int32_t latePeaks = SumOf(m.PkAtHist, 8, 31);
  const int32_t fiveCycles = m.NcycHist[5];
  if (Round32(static_cast<double>(earlyPeaks) / (latePeaks + 1)) >= 10 &&
      Round32(fiveCycles * 8.0 / (longClicks + 1)) >= 10)
    m.SedNoiseScore = std::min(255, std::max(0, 255 - (m.AmpP80 - m.AmpP20) * m.AmpMedian));
  if (m.DeadbandByte < 3 && m.NClks > 2500 && static_cast<double>(m.MaxRunWithIPIbefore) / m.NClks > 0.08) {
    m.SedNoiseMinute = true;
    ++m.SedNoiseScore;
  }
  if (m.SedNoiseScore > 0) {
    ++FileResults.MinsWithSedNoise;
    m.SedNoiseMinute = true;
  }
}

}  // namespace classifier
