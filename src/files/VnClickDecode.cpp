#include "files/VnClickDecode.h"

#include <array>


namespace files {

namespace {

// What the difference d = cycles - target cycles adds to the NBHF score, for d from -3 (and
// below) to 70 (and above).
constexpr int32_t kMinCyclesDiff = -3, kMaxCyclesDiff = 70;
constexpr auto kScoreOfCyclesDiff = [] {
  std::array<int8_t, kMaxCyclesDiff - kMinCyclesDiff + 1> t{};
  for (int d = kMinCyclesDiff; d <= kMaxCyclesDiff; ++d)
    t[static_cast<size_t>(d - kMinCyclesDiff)] = static_cast<int8_t>(d < -2   ? 0
                                                                      : d <= 5  ? 1
                                                                      : d <= 19 ? 2
                                                                      : d <= 34 ? 1
                                                                      : d <= 39 ? 0
                                                                      : d <= 49 ? -1
                                                                      : d <= 59 ? -2
                                                                      : d <= 69 ? -3
                                                                                : -4);
  return t;
}();

// What the difference p = loudest cycle - target loudest cycle adds, for p from -1 to 13 (and
// above); -3 and -2 scale the score instead, below -3 nothing changes.
constexpr int32_t kMaxPeakDiff = 13;
constexpr int8_t kScoreOfPeakDiff[kMaxPeakDiff + 2] = {1, 2, 2, 1, 1, 0, 0, -1, -1, -2, -2, -2, -2, -2, 0};

}  // namespace

void BuildVNClickTables() {
  using namespace vnclick;
  tTables& t = Tables;
  for (int b = 0; b <= 255; ++b) {
    const int32_t amp = b == 0 ? 1 : AmpCodeTable[b];
    t.AtMax[b] = {b + 1, KHZfromIPI[b + 1], KHZfromIPI[b + 1], 0};
    t.Loudest[b] = {std::max(2, b), amp, amp, 0};
    t.Period[b] = {b + 1, KHZfromIPI[b + 1]};
    t.NextPeriod[b] = b == 0 ? tLanes2{0, KHZfromIPI[0]} : t.Period[b];
    const int32_t end = (b & 0xFE) + 1;
    t.EndPeriod[b] = {end, KHZfromIPI[end]};
    t.Peak[b] = {b >> 4, kIPIrangeOfNibble[b & 15]};
    t.Neighbour[b] = {b, b == 0 ? 0 : amp};
  }
}

bool DecodeVNClickFields(const uint8_t* b, const tClickDecodeSettings& s, const tRecTime& time, tClk& c,
                         tMinuteFeatureRec& minute) {
  const tClickTestValues v = VNClickTestValues(b, s);
  NoteVNClickSeaSonar(b, time, minute);
  PutVNClickFields(b, s, v, c);
  return v.KHZinUse >= 16 && v.KHZinUse <= 240;
}

void PutWaveCycles(const uint8_t* w, tWaveArray& arr, int32_t ptr) {
  for (int j = 0; j < 7; ++j) arr[ptr - j] = tWavePoint{w[2 + 2 * j], w[1 + 2 * j]};
}

int32_t KHZfromDuration(int32_t ncyc, int32_t duration, int32_t khzPk) {
  int32_t khz;
  if (ncyc < 5 || duration < 100)
    khz = khzPk;
  else if (ncyc < 16)
    khz = RoundDiv((ncyc - 3) * 4000, duration);
  else
    khz = RoundDiv(60000, duration);
  return std::abs(khz - khzPk) > 30 ? khzPk : khz;
}

int32_t ClickBandwidth(const tClk& c) {
  return vnclick::Bandwidth(c.RawPkminus1, c.MaxPkRaw, c.RawPkplus1, c.IPIpreMax, c.IPIatMax, c.IPIplus1);
}

int32_t ComputeNBHFindex(const tClk& c, const tNBHFsettings& n) {
  return NBHFindexOf(c.ClkKHZinUse, c.Ncyc, c.PkAt, c.AmpReversals, c.BW, c.ClkIPIrange, n);
}

int32_t NBHFindexOf(int32_t k, int32_t ncyc, int32_t pkAt, int32_t ampReversals, int32_t bw, int32_t ipiRange,
                    const tNBHFsettings& n) {
  const int32_t T = n.NBHFtargetKHZ, M = n.NBHFminusRange, P = n.NBHFplusRange;
  int32_t s = (k >= T - 2 && k <= T + 4)           ? 3
              : (k >= T - M / 2 && k <= T + P / 2) ? 2
              : (k >= T - M && k <= T + P)         ? 1
                                                   : 0;
  const int32_t d = std::clamp(ncyc - n.NBHFtargetNcyc, kMinCyclesDiff, kMaxCyclesDiff);
  s += kScoreOfCyclesDiff[static_cast<size_t>(d - kMinCyclesDiff)];
  if (s <= 0) return 0;

  const int32_t p = pkAt - n.NBHFtargetPkAt;
  if (p == -3)
    s = std::max(0, s / 4);
  else if (p == -2)
    s = std::max(1, s / 2);
  else if (p >= -1)
    s += kScoreOfPeakDiff[std::min(p, kMaxPeakDiff + 1) + 1];

  s -= std::max(0, ampReversals - 4);
  if (ncyc > 8 && ampReversals < ncyc / 4) s += 1;
  if (bw > 4) s -= 2 * bw - 1;
  if (ipiRange < ncyc / 4) s += std::max(0, std::min(4, ncyc / 8));
  s -= std::max(0, ipiRange - ncyc);
  s = ipiRange > 8 ? std::min(3, s) : std::max(0, s);
  return std::min(32, std::max(1, 2 * s));
}

}  // namespace files
