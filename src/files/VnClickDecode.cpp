/*
 * Fills the per-byte lookup tables that the inline click decoder reads. It also holds the steps
 * that run out of line: the whole decode of one click record, placing a wave record's cycles, kHz
 * from duration, and bandwidth and NBHF index recomputed from a decoded click's fields.
 */
#include "files/VnClickDecode.h"

namespace files {

void BuildVNClickTables() {
  using namespace vnclick;
  tTables& t = Tables;
  for (int b = 0; b <= 255; ++b) {
    // Code 0 takes amplitude 1 here.
    const int32_t amp = b == 0 ? 1 : AmpCodeTable[b];
    t.AtMax[b] = {b + 1, KHZfromIPI[b + 1], KHZfromIPI[b + 1], 0};
    // The raw code is at least 2, as in MaxPkRawOf.
    t.Loudest[b] = {std::max(2, b), amp, amp, 0};
    t.Period[b] = {b + 1, KHZfromIPI[b + 1]};
    // Bit 0 of byte 15 is the wave flag, so it is cleared before the period is read: bytes 6 and 7
    // both give period 7.
    const int32_t end = (b & 0xFE) + 1;
    t.Period[kEndPeriods + b] = {end, KHZfromIPI[end]};
    t.NextPeriod[b] = b == 0 ? tLanes2{0, KHZfromIPI[0]} : t.Period[b];
    t.Peak[b] = {b >> 4, kIPIrangeOfNibble[b & 15]};
    t.Neighbour[b] = {b, b == 0 ? 0 : amp};
  }
}

bool DecodeVNClickFields(const uint8_t* b, const tClickDecodeSettings& s, const tRecTime& time, tClk& c,
                         tMinuteFeatureRec& minute) {
  const tClickTestValues v = VNClickTestValues(b, s);
  NoteVNClickSeaSonar(b, time, minute);
  PutVNClickFields(b, s, v, VNClickNBHF(b, s, v), c);
  return v.KHZinUse >= 16 && v.KHZinUse <= 240;
}

void PutWaveCycles(const uint8_t* w, tWaveArray& arr, int32_t ptr) {
  // Within each pair, byte 2+2j comes before byte 1+2j.
  for (int j = 0; j < 7; ++j) arr[ptr - j] = tWavePoint{w[2 + 2 * j], w[1 + 2 * j]};
}

int32_t KHZfromDuration(int32_t ncyc, int32_t duration, int32_t khzPk) {
  int32_t khz;
  // With 10 cycles over 200 units the result is (10-3)×4000/200 = 140 kHz. That value is kept only
  // when it is within 30 of the peak kHz.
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

}  // namespace files
