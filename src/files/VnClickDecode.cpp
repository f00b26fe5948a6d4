#include "files/VnClickDecode.h"

#include <algorithm>
#include <cstdlib>

#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/Rounding.h"

namespace files {

namespace {

// Low nibble of byte 4: small ranges as they are, bit 3 for steps of 8, 15 for "wide".
int32_t IPIrangeOfNibble(int32_t n) {
  if (n == 15) return 65;
  if (n & 8) return ((n & 7) + 1) * 8;
  return n & 7;
}

int32_t DisplayAmplitude(const tClk& c, const tClickDecodeSettings& s) {
  switch (s.AmpDisplay) {
    case taPascals:
      return RoundHalfEven32(ScaleAmplitudeByKHZ(s.PaData, c.ClkKHZpk, c.MaxPkExtrapolated));
    case taLinearValue: return c.MaxPkLinear;
    case taRawSPL: return c.MaxPkRaw;
    case taExtrapolated: break;
  }
  return c.MaxPkExtrapolated;
}

void NoteSeaSonar(tMinuteFeatureRec& minute, int32_t khz, const tRecTime& time) {
  if (minute.SeaSonar1FoundKHZ == 0) {
    minute.SeaSonar1FoundKHZ = khz;
    minute.SeaSonar1FoundTime = time;
  } else {
    minute.SeaSonar2FoundKHZ = khz;
    minute.SeaSonar2FoundTime = time;
  }
}

}  // namespace

tClickDecodeSettings ClickDecodeSettingsOf(const TFileRec& f) {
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

bool DecodeVNClickFields(const uint8_t* b, const tClickDecodeSettings& s, const tRecTime& time,
                         tClk& c, tMinuteFeatureRec& minute) {
  c.Ncyc = b[3];
  c.PkAt = b[4] >> 4;
  c.ClkIPIrange = IPIrangeOfNibble(b[4] & 15);
  c.IPIpreMax = b[5] + 1;
  c.IPIatMax = b[6] + 1;
  c.IPIplus1 = b[7] > 0 ? b[7] + 1 : 0;
  c.IPIplus2 = b[7] > 0 && b[8] > 0 ? b[8] + 1 : 0;

  const int32_t ampIPI = s.AmpIPIatMax ? c.IPIatMax : c.IPIpreMax;
  c.RawPkminus1 = b[9];
  c.Pkminus1Extnd = b[9] > 0 ? ExtAmpCodeToValue(b[9], ampIPI, s.ExtendedAmps) : 0;
  c.MaxPkRaw = std::max<int32_t>(2, b[10]);
  c.MaxPkLinear = AmpCodeToValue(b[10]);
  c.MaxPkExtrapolated = ExtAmpCodeToValue(b[10], ampIPI, s.ExtendedAmps);
  c.RawPkplus1 = b[11];
  c.Pkplus1Extnd = b[11] > 0 ? ExtAmpCodeToValue(b[11], ampIPI, s.ExtendedAmps) : 0;

  c.IPIbefore = b[12] + 1;
  c.AmpReversals = b[13] & 15;

  // Byte 15 below 2 has no end period: the logger marks sea-sonar clicks so. Bit 0 still tells
  // whether wave records follow, so that no click keeps the previous click's wave or end kHz.
  c.HasWave = (b[15] & 1) != 0;
  if (b[15] >= 2) {
    c.EndIPI = (b[15] & 0xFE) + 1;
  } else {
    c.EndIPI = c.IPIpreMax;
    NoteSeaSonar(minute, KHZfromIPI[c.IPIpreMax], time);
  }
  c.EndKHZ = KHZfromIPI[c.EndIPI];
  c.Duration = (b[13] & 0xF0) * 16 + b[14];

  c.ClkKHZpk = KHZfromIPI[c.IPIatMax];
  c.ClkKHZinUse = c.ClkKHZpk;
  if (s.KHZdurNeeded) {
    c.ClkKHZdur = KHZfromDuration(c.Ncyc, c.Duration, c.ClkKHZpk);
    if (s.ShowKHZfromDuration) c.ClkKHZinUse = c.ClkKHZdur;
  }
  const bool khzOfInterest = c.ClkKHZinUse >= 16 && c.ClkKHZinUse <= 240;

  if (s.KHZvals) {
    c.KHZminus1 = KHZfromIPI[c.IPIpreMax];
    c.KHZplus1 = KHZfromIPI[c.IPIplus1];
    c.KHZplus2 = KHZfromIPI[c.IPIplus2];
  }
  c.DisplayMaxPk = DisplayAmplitude(c, s);

  const tNBHFsettings& n = *s.NBHF;
  const bool nbhfBand = c.ClkKHZpk >= n.NBHFtargetKHZ - n.NBHFminusRange - 4 &&
                        c.ClkKHZpk <= n.NBHFtargetKHZ + n.NBHFplusRange + 4;
  const bool nbhfIndex = s.NBHFvals && nbhfBand;
  // The index weighs the bandwidth, so it is decoded for the index too, never taken from an
  // earlier click.
  if (s.BWvals || nbhfIndex) c.BW = ClickBandwidth(c);
  c.NBHFindex = nbhfIndex ? ComputeNBHFindex(c, n) : 0;
  return khzOfInterest;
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
  int32_t a = std::abs(c.RawPkminus1 - c.MaxPkRaw);
  int32_t s = c.RawPkminus1 / 2 + c.MaxPkRaw / 2;
  int32_t d = std::abs(c.IPIpreMax - c.IPIatMax);
  int32_t q = c.IPIpreMax;
  if (c.RawPkplus1 > 0) {
    a += std::abs(c.RawPkplus1 - c.MaxPkRaw);
    s += c.RawPkplus1 / 2 + c.MaxPkRaw / 2;
    d += std::abs(c.IPIatMax - c.IPIplus1);
    q += c.IPIplus1;
  }
  const int32_t x = std::min(11, RoundDiv(16 * d, q));
  const int32_t y = std::min(20, RoundDiv(8 * (a + a / 2), s) - 1);
  return std::max(0, x + y);
}

int32_t ComputeNBHFindex(const tClk& c, const tNBHFsettings& n) {
  const int32_t T = n.NBHFtargetKHZ, M = n.NBHFminusRange, P = n.NBHFplusRange;
  const int32_t k = c.ClkKHZinUse;
  int32_t s = (k >= T - 2 && k <= T + 4)                 ? 3
              : (k >= T - M / 2 && k <= T + P / 2)       ? 2
              : (k >= T - M && k <= T + P)               ? 1
                                                         : 0;
  const int32_t d = c.Ncyc - n.NBHFtargetNcyc;
  if (d >= -2 && d <= 5) s += 1;
  else if (d >= 6 && d <= 19) s += 2;
  else if (d >= 20 && d <= 34) s += 1;
  else if (d >= 40 && d <= 49) s -= 1;
  else if (d >= 50 && d <= 59) s -= 2;
  else if (d >= 60 && d <= 69) s -= 3;
  else if (d >= 70) s -= 4;
  if (s <= 0) return 0;

  const int32_t p = c.PkAt - n.NBHFtargetPkAt;
  if (p == -3) s = std::max(0, s / 4);
  else if (p == -2) s = std::max(1, s / 2);
  else if (p == -1) s += 1;
  else if (p >= 0 && p <= 1) s += 2;
  else if (p >= 2 && p <= 3) s += 1;
  else if (p >= 6 && p <= 7) s -= 1;
  else if (p >= 8 && p <= 12) s -= 2;

  s -= std::max(0, c.AmpReversals - 4);
  if (c.Ncyc > 8 && c.AmpReversals < c.Ncyc / 4) s += 1;
  if (c.BW > 4) s -= 2 * c.BW - 1;
  if (c.ClkIPIrange < c.Ncyc / 4) s += std::max(0, std::min(4, c.Ncyc / 8));
  s -= std::max(0, c.ClkIPIrange - c.Ncyc);
  s = c.ClkIPIrange > 8 ? std::min(3, s) : std::max(0, s);
  return std::min(32, std::max(1, 2 * s));
}

}  // namespace files
