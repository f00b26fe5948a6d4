#pragma once
// Decoding of one VN click record (16 bytes, first byte below 184) into the running current
// click, and the placing of wave-record cycles into a wave array. Pure functions: the record
// stream walks the buffer, voids damaged records and reads the wave records that go with a click.
//
// The record stream runs the decoding for every click it reads, so the parts it runs per click
// are inline here, and they take either settings (tClickDecodeSettings) or the common settings
// fixed when they are compiled (tCommonClickSettings).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/RecTime.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/SlotTypes.h"

namespace files {

// What changes how a click is decoded: header values of the file, the display's needs of the
// slot and the main window's options.
struct tClickDecodeSettings {
  bool AmpIPIatMax = true;     // amplitude period: the loudest cycle's (FPGA code above 801)
  bool ExtendedAmps = false;   // extrapolate clipped amplitudes (extended codes, extrapolated display)
  tAmpDisplayType AmpDisplay = taExtrapolated;
  bool PaData = true;          // YEBset.PaDataVersion <> 0
  bool KHZdurNeeded = false;   // kHz from the duration shown or listed
  bool ShowKHZfromDuration = false;
  bool KHZvals = true;         // kHz of the neighbouring cycles
  bool BWvals = true;          // bandwidth
  bool NBHFvals = true;        // NBHF index
  const tNBHFsettings* NBHF = &NBHFsettings;
};

// The settings of slot f under the current globals.
inline tClickDecodeSettings ClickDecodeSettingsOf(const TFileRec& f) {
  tClickDecodeSettings s;
  s.AmpIPIatMax = f.YEBset.FPGAcodeVersion > 801;
  s.AmpDisplay = AmpDisplayType;
  s.ExtendedAmps = f.HasExtendedAmps && AmpDisplayType == taExtrapolated;
  s.PaData = f.YEBset.PaDataVersion != 0;
  s.KHZdurNeeded = ShowKHZfromDuration || f.PasteClkData;
  s.ShowKHZfromDuration = ShowKHZfromDuration;
  s.KHZvals = f.KHZvalsNeeded;
  s.BWvals = f.BWvalsNeeded;
  s.NBHFvals = f.NBHFiValsNeeded;
  return s;
}

// The settings in the common case, the fixed ones known when the decoder is compiled: every
// optional value decoded, the kHz of the loudest cycle in use, extrapolated amplitudes shown.
struct tCommonClickSettings {
  bool AmpIPIatMax = true;
  bool ExtendedAmps = false;
  static constexpr tAmpDisplayType AmpDisplay = taExtrapolated;
  static constexpr bool PaData = true;  // weighs only in the pressure display
  static constexpr bool KHZdurNeeded = false;
  static constexpr bool ShowKHZfromDuration = false;
  static constexpr bool KHZvals = true;
  static constexpr bool BWvals = true;
  static constexpr bool NBHFvals = true;
  const tNBHFsettings* NBHF = &NBHFsettings;
};

// Whether slot f is read with the common settings under the current globals, and those settings.
inline bool CommonClickSettingsHold(const TFileRec& f) {
  return f.KHZvalsNeeded && f.BWvalsNeeded && f.NBHFiValsNeeded && !ShowKHZfromDuration && !f.PasteClkData &&
         AmpDisplayType == taExtrapolated;
}
inline tCommonClickSettings CommonClickSettingsOf(const TFileRec& f) {
  return {.AmpIPIatMax = f.YEBset.FPGAcodeVersion > 801, .ExtendedAmps = f.HasExtendedAmps};
}

// 24-bit tick of bytes 0..2 (also of sonar and release records at 1..3).
inline int32_t Tick24(const uint8_t* b) { return b[0] << 16 | b[1] << 8 | b[2]; }

// The click values of record b (cycles and all after them) into clk; a click without end period
// (byte 15 = 0 or 1) is also a sea-sonar find at `time` in `minute`. The fields the record does
// not carry (train values, smoothed interval, leading wave) are left as they are. Not for a
// record with 0 cycles, which carries no click. True when the click's kHz in use is 16..240.
bool DecodeVNClickFields(const uint8_t* b, const tClickDecodeSettings& s, const tRecTime& time,
                         tClk& clk, tMinuteFeatureRec& minute);

// DecodeVNClickFields in parts, for the reader that drops most clicks by the filters: the values
// the click filters test are worked out from the bytes alone (the NBHF index only where a filter
// or a dropped click needs it), so that a dropped click writes only what no later click writes
// again (its sea-sonar find, and the bandwidth of its NBHF index where bandwidths are not
// decoded); the whole click is written only for a click that is kept, or when something could
// see the dropped one.
struct tClickTestValues {
  int32_t KHZpk;
  int32_t KHZdur;
  int32_t KHZinUse;
  int32_t MaxPkExtrapolated;
  int32_t DisplayMaxPk;
};
struct tClickNBHF {
  bool Wanted;        // the click gets an NBHF index, which weighs its bandwidth
  int32_t BW;         // when Wanted
  int32_t NBHFindex;  // 0 unless Wanted
};
template <class S>
tClickTestValues VNClickTestValues(const uint8_t* b, const S& s);
template <class S>
tClickNBHF VNClickNBHF(const uint8_t* b, const S& s, const tClickTestValues& v);
inline void NoteVNClickSeaSonar(const uint8_t* b, const tRecTime& time, tMinuteFeatureRec& minute);
template <class S>
void PutVNClickFields(const uint8_t* b, const S& s, const tClickTestValues& v, const tClickNBHF& n, tClk& clk);
// What a dropped click leaves in clk besides its sea-sonar find.
template <class S>
void PutVNDroppedClickFields(const S& s, const tClickNBHF& n, tClk& clk) {
  if (n.Wanted && !s.BWvals) clk.BW = n.BW;
}

// The seven cycles of wave record w into arr at ptr, ptr-1 .. ptr-6 (record order runs down).
void PutWaveCycles(const uint8_t* w, tWaveArray& arr, int32_t ptr);

// kHz from the click's duration (250-ns units): few cycles or a short duration, or a result
// more than 30 kHz from the peak kHz, give the peak kHz.
int32_t KHZfromDuration(int32_t ncyc, int32_t duration, int32_t khzPk);

// Bandwidth 0..31 from the amplitude codes and periods around the loudest cycle.
int32_t ClickBandwidth(const tClk& c);

// NBHF index 0..32: how closely the click resembles the NBHF click the settings describe.
int32_t ComputeNBHFindex(const tClk& c, const tNBHFsettings& nbhf);
// The same of the values it weighs.
inline int32_t NBHFindexOf(int32_t khzInUse, int32_t ncyc, int32_t pkAt, int32_t ampReversals, int32_t bw,
                           int32_t ipiRange, const tNBHFsettings& nbhf);

// Scores of the values lo .. lo + N - 1 by steps: a value takes the score of the first step whose
// upper bound it does not exceed, a value above every step `above`. Score tables of the NBHF
// indexes are made so.
struct tScoreStep {
  int32_t upTo;
  int8_t score;
};
template <size_t N>
constexpr std::array<int8_t, N> ScoresByUpperBound(int32_t lo, std::initializer_list<tScoreStep> steps, int8_t above) {
  std::array<int8_t, N> t{};
  for (size_t i = 0; i < N; ++i) {
    t[i] = above;
    for (const tScoreStep& s : steps)
      if (lo + static_cast<int32_t>(i) <= s.upTo) {
        t[i] = s.score;
        break;
      }
  }
  return t;
}

// n / d rounded to the nearest, ties to even, for 0 <= n, d < 2^20 (the periods and amplitudes
// of a click). The quotient in double is on the right side of every half and exact at a tie;
// adding and taking away 1.5 x 2^52 rounds it as the FPU does, to even. Per click this is
// much cheaper than integer division.
inline int32_t RoundDiv(int32_t n, int32_t d) {
  constexpr double kRound = 6755399441055744.0;
  const double q = static_cast<double>(n) / d;
  return static_cast<int32_t>((q + kRound) - kRound);
}

// ---- the parts run per click ----

namespace vnclick {

// Period range of the low nibble of byte 4: small ranges as they are, bit 3 for steps of 8, 15
// for "wide".
inline constexpr int32_t kIPIrangeOfNibble[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 24, 32, 40, 48, 56, 65};

// Periods in 250-ns units: a byte holds the period minus 1. The two after the loudest cycle are 0
// when absent (byte 7 = 0 leaves both absent).
inline int32_t IPIpreMaxOf(const uint8_t* b) { return b[5] + 1; }
inline int32_t IPIatMaxOf(const uint8_t* b) { return b[6] + 1; }
inline int32_t IPIplus1Of(const uint8_t* b) { return b[7] > 0 ? b[7] + 1 : 0; }
template <class S>
int32_t AmpIPIOf(const uint8_t* b, const S& s) {
  return s.AmpIPIatMax ? IPIatMaxOf(b) : IPIpreMaxOf(b);
}
inline int32_t MaxPkRawOf(const uint8_t* b) { return std::max<int32_t>(2, b[10]); }
inline int32_t DurationOf(const uint8_t* b) { return (b[13] & 0xF0) * 16 + b[14]; }

// Extended amplitude codes differ from plain ones only above 222, where the logger's amplitude
// clipped. A neighbour's code of 0 is an absent neighbour.
constexpr int32_t kLastPlainAmpCode = 222;
inline int32_t NeighbourAmp(int32_t code, int32_t ampIPI, bool ext) {
  return code > 0 ? ExtAmpCodeToValue(code, ampIPI, ext) : 0;
}

// The fields of a click that one record byte gives, as tClk keeps them side by side, so that
// each group is one table entry and one write. Built from the lookup tables (BuildLookupTables
// runs BuildVNClickTables).
using tLanes2 = std::array<int32_t, 2>;
using tLanes4 = std::array<int32_t, 4>;
struct tTables {
  // Byte 6: IPIatMax, ClkKHZpk, ClkKHZinUse (the fourth lane is IPIbefore, written after).
  std::array<tLanes4, 256> AtMax;
  // Byte 10: MaxPkRaw, MaxPkLinear, MaxPkExtrapolated without extended amplitudes (the fourth
  // lane is DisplayMaxPk, written after).
  std::array<tLanes4, 256> Loudest;
  // A period byte as the period and its kHz: IPIpreMax and KHZminus1, or EndIPI and EndKHZ.
  // Entries 256 and up are byte 15 from 2 up: EndIPI and EndKHZ.
  std::array<tLanes2, 512> Period;
  // As Period, but 0 is an absent cycle of period 0: IPIplus1 and KHZplus1, IPIplus2 and KHZplus2.
  std::array<tLanes2, 256> NextPeriod;
  // Byte 4: PkAt and ClkIPIrange.
  std::array<tLanes2, 256> Peak;
  // Byte 9 or 11: the code and its value without extended amplitudes, 0 and 0 when absent.
  std::array<tLanes2, 256> Neighbour;
};
alignas(64) inline tTables Tables;
constexpr size_t kEndPeriods = 256;

// Lanes into tClk from the field at Offset on.
template <size_t Offset, size_t N>
[[gnu::always_inline]] inline void PutLanes(tClk& c, const std::array<int32_t, N>& lanes) {
  static_assert(Offset + sizeof lanes <= sizeof(tClk));
  std::memcpy(reinterpret_cast<char*>(&c) + Offset, lanes.data(), sizeof lanes);
}

// Whether fields lie side by side in tClk, in the order given.
constexpr bool SideBySide(std::initializer_list<size_t> offsets) {
  size_t want = *offsets.begin();
  for (size_t o : offsets) {
    if (o != want) return false;
    want += sizeof(int32_t);
  }
  return true;
}
static_assert(SideBySide({offsetof(tClk, IPIatMax), offsetof(tClk, ClkKHZpk), offsetof(tClk, ClkKHZinUse),
                          offsetof(tClk, IPIbefore)}));
static_assert(SideBySide({offsetof(tClk, MaxPkRaw), offsetof(tClk, MaxPkLinear), offsetof(tClk, MaxPkExtrapolated),
                          offsetof(tClk, DisplayMaxPk)}));
static_assert(SideBySide({offsetof(tClk, IPIpreMax), offsetof(tClk, KHZminus1)}));
static_assert(SideBySide({offsetof(tClk, IPIplus1), offsetof(tClk, KHZplus1)}));
static_assert(SideBySide({offsetof(tClk, IPIplus2), offsetof(tClk, KHZplus2)}));
static_assert(SideBySide({offsetof(tClk, EndIPI), offsetof(tClk, EndKHZ)}));
static_assert(SideBySide({offsetof(tClk, PkAt), offsetof(tClk, ClkIPIrange)}));
static_assert(SideBySide({offsetof(tClk, RawPkminus1), offsetof(tClk, Pkminus1Extnd)}));
static_assert(SideBySide({offsetof(tClk, RawPkplus1), offsetof(tClk, Pkplus1Extnd)}));

// Bandwidth from the raw amplitude codes and the periods around the loudest cycle; the codes of
// the neighbours are 0 when absent, that of the loudest at least 2.
[[gnu::always_inline]] inline int32_t Bandwidth(int32_t rawMinus1, int32_t maxRaw, int32_t rawPlus1, int32_t ipiPre,
                                                int32_t ipiAt, int32_t ipiPlus1) {
  int32_t a = std::abs(rawMinus1 - maxRaw);
  int32_t s = rawMinus1 / 2 + maxRaw / 2;
  int32_t d = std::abs(ipiPre - ipiAt);
  int32_t q = ipiPre;
  if (rawPlus1 > 0) {
    a += std::abs(rawPlus1 - maxRaw);
    s += rawPlus1 / 2 + maxRaw / 2;
    d += std::abs(ipiAt - ipiPlus1);
    q += ipiPlus1;
  }
  const int32_t x = std::min(11, RoundDiv(16 * d, q));
  const int32_t y = std::min(20, RoundDiv(8 * (a + a / 2), s) - 1);
  return std::max(0, x + y);
}

[[gnu::always_inline]] inline int32_t BandwidthOf(const uint8_t* b) {
  return Bandwidth(b[9], MaxPkRawOf(b), b[11], IPIpreMaxOf(b), IPIatMaxOf(b), IPIplus1Of(b));
}

template <class S>
int32_t DisplayAmplitude(const S& s, int32_t khzPk, int32_t linear, int32_t extrapolated, int32_t raw) {
  switch (s.AmpDisplay) {
    case taPascals: return RoundHalfEven32(ScaleAmplitudeByKHZ(s.PaData, khzPk, extrapolated));
    case taLinearValue: return linear;
    case taRawSPL: return raw;
    case taExtrapolated: break;
  }
  return extrapolated;
}

inline bool InNBHFband(int32_t khz, const tNBHFsettings& n) {
  return khz >= n.NBHFtargetKHZ - n.NBHFminusRange - 4 && khz <= n.NBHFtargetKHZ + n.NBHFplusRange + 4;
}

// What the difference d = cycles - target cycles adds to the NBHF score, for d from -3 (and
// below) to 70 (and above).
constexpr int32_t kMinCyclesDiff = -3, kMaxCyclesDiff = 70;
inline constexpr auto kScoreOfCyclesDiff = ScoresByUpperBound<kMaxCyclesDiff - kMinCyclesDiff + 1>(
    kMinCyclesDiff, {{-3, 0}, {5, 1}, {19, 2}, {34, 1}, {39, 0}, {49, -1}, {59, -2}, {69, -3}}, -4);

// What the difference p = loudest cycle - target loudest cycle adds, for p from -1 to 13 (and
// above); -3 and -2 scale the score instead, below -3 nothing changes.
constexpr int32_t kMaxPeakDiff = 13;
inline constexpr int8_t kScoreOfPeakDiff[kMaxPeakDiff + 2] = {1, 2, 2, 1, 1, 0, 0, -1, -1, -2, -2, -2, -2, -2, 0};

}  // namespace vnclick

void BuildVNClickTables();

// Every step is worked out and the results chosen, without branches: which way a click goes
// depends on its kHz, cycles and loudest cycle, and clicks of different trains alternate.
[[gnu::always_inline]] inline int32_t NBHFindexOf(int32_t k, int32_t ncyc, int32_t pkAt, int32_t ampReversals,
                                                  int32_t bw, int32_t ipiRange, const tNBHFsettings& n) {
  using namespace vnclick;
  const int32_t T = n.NBHFtargetKHZ, M = n.NBHFminusRange, P = n.NBHFplusRange;
  int32_t s = k >= T - M && k <= T + P ? 1 : 0;
  s = k >= T - M / 2 && k <= T + P / 2 ? 2 : s;
  s = k >= T - 2 && k <= T + 4 ? 3 : s;
  s += kScoreOfCyclesDiff[static_cast<size_t>(std::clamp(ncyc - n.NBHFtargetNcyc, kMinCyclesDiff, kMaxCyclesDiff) -
                                              kMinCyclesDiff)];
  const bool scored = s > 0;

  const int32_t p = pkAt - n.NBHFtargetPkAt;
  const int32_t byPeak = s + kScoreOfPeakDiff[static_cast<size_t>(std::clamp(p, -1, kMaxPeakDiff + 1) + 1)];
  s = p == -3 ? std::max(0, s / 4) : p == -2 ? std::max(1, s / 2) : p >= -1 ? byPeak : s;

  s -= std::max(0, ampReversals - 4);
  s += ncyc > 8 && ampReversals < ncyc / 4 ? 1 : 0;
  s -= bw > 4 ? 2 * bw - 1 : 0;
  s += ipiRange < ncyc / 4 ? std::clamp(ncyc / 8, 0, 4) : 0;
  s -= std::max(0, ipiRange - ncyc);
  s = ipiRange > 8 ? std::min(3, s) : std::max(0, s);
  return scored ? std::min(32, std::max(1, 2 * s)) : 0;
}

template <class S>
[[gnu::always_inline]] inline tClickTestValues VNClickTestValues(const uint8_t* b, const S& s) {
  using namespace vnclick;
  tClickTestValues v;
  v.KHZpk = Tables.AtMax[b[6]][1];
  v.KHZinUse = v.KHZpk;
  v.KHZdur = 0;
  if (s.KHZdurNeeded) {
    v.KHZdur = KHZfromDuration(b[3], DurationOf(b), v.KHZpk);
    if (s.ShowKHZfromDuration) v.KHZinUse = v.KHZdur;
  }
  const int32_t linear = Tables.Loudest[b[10]][1];
  v.MaxPkExtrapolated = linear;
  if (b[10] > kLastPlainAmpCode && s.ExtendedAmps) [[unlikely]]
    v.MaxPkExtrapolated = ExtAmpCodeToValue(b[10], AmpIPIOf(b, s), true);
  v.DisplayMaxPk = s.AmpDisplay == taExtrapolated
                       ? v.MaxPkExtrapolated
                       : DisplayAmplitude(s, v.KHZpk, linear, v.MaxPkExtrapolated, MaxPkRawOf(b));
  return v;
}

// The index weighs the bandwidth, so it is decoded for the index too, never taken from an
// earlier click.
template <class S>
[[gnu::always_inline]] inline tClickNBHF VNClickNBHF(const uint8_t* b, const S& s, const tClickTestValues& v) {
  using namespace vnclick;
  tClickNBHF n{false, 0, 0};
  if (s.NBHFvals && InNBHFband(v.KHZpk, *s.NBHF)) {
    n.Wanted = true;
    n.BW = BandwidthOf(b);
    n.NBHFindex =
        NBHFindexOf(v.KHZinUse, b[3], b[4] >> 4, b[13] & 15, n.BW, kIPIrangeOfNibble[b[4] & 15], *s.NBHF);
  }
  return n;
}

// Byte 15 below 2 has no end period: the logger marks sea-sonar clicks so.
[[gnu::always_inline]] inline void NoteVNClickSeaSonar(const uint8_t* b, const tRecTime& time,
                                                       tMinuteFeatureRec& minute) {
  if (b[15] >= 2) return;
  const int32_t khz = vnclick::Tables.Period[b[5]][1];
  if (minute.SeaSonar1FoundKHZ == 0) {
    minute.SeaSonar1FoundKHZ = khz;
    minute.SeaSonar1FoundTime = time;
  } else {
    minute.SeaSonar2FoundKHZ = khz;
    minute.SeaSonar2FoundTime = time;
  }
}

template <class S>
[[gnu::always_inline]] inline void PutVNClickFields(const uint8_t* b, const S& s, const tClickTestValues& v,
                                                    const tClickNBHF& n, tClk& c) {
  using namespace vnclick;
  const tTables& t = Tables;
  PutLanes<offsetof(tClk, IPIatMax)>(c, t.AtMax[b[6]]);
  c.IPIbefore = b[12] + 1;
  if (s.KHZdurNeeded) {
    c.ClkKHZdur = v.KHZdur;
    c.ClkKHZinUse = v.KHZinUse;
  }
  PutLanes<offsetof(tClk, MaxPkRaw)>(c, t.Loudest[b[10]]);
  c.MaxPkExtrapolated = v.MaxPkExtrapolated;
  c.DisplayMaxPk = v.DisplayMaxPk;
  const uint8_t plus2 = b[7] > 0 ? b[8] : 0;
  if (s.KHZvals) {
    PutLanes<offsetof(tClk, IPIpreMax)>(c, t.Period[b[5]]);
    PutLanes<offsetof(tClk, IPIplus1)>(c, t.NextPeriod[b[7]]);
    PutLanes<offsetof(tClk, IPIplus2)>(c, t.NextPeriod[plus2]);
  } else {
    c.IPIpreMax = t.Period[b[5]][0];
    c.IPIplus1 = t.NextPeriod[b[7]][0];
    c.IPIplus2 = t.NextPeriod[plus2][0];
  }
  // No end period below 2: the end is the period before the loudest cycle.
  const size_t end = b[15] >= 2 ? kEndPeriods + b[15] : b[5];
  PutLanes<offsetof(tClk, EndIPI)>(c, t.Period[end]);
  PutLanes<offsetof(tClk, PkAt)>(c, t.Peak[b[4]]);
  PutLanes<offsetof(tClk, RawPkminus1)>(c, t.Neighbour[b[9]]);
  PutLanes<offsetof(tClk, RawPkplus1)>(c, t.Neighbour[b[11]]);
  if ((b[9] > kLastPlainAmpCode || b[11] > kLastPlainAmpCode) && s.ExtendedAmps) [[unlikely]] {
    const int32_t ampIPI = AmpIPIOf(b, s);
    c.Pkminus1Extnd = NeighbourAmp(b[9], ampIPI, true);
    c.Pkplus1Extnd = NeighbourAmp(b[11], ampIPI, true);
  }
  c.Ncyc = b[3];
  c.AmpReversals = b[13] & 15;
  c.Duration = DurationOf(b);
  // Bit 0 of byte 15 tells whether wave records follow, also where the byte has no end period,
  // so that no click keeps the previous click's wave.
  c.HasWave = (b[15] & 1) != 0;
  if (n.Wanted)
    c.BW = n.BW;
  else if (s.BWvals)
    c.BW = BandwidthOf(b);
  c.NBHFindex = n.NBHFindex;
}

}  // namespace files
