#include "files/FilterTests.h"

namespace files {

namespace {

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool PassesMarkState(bool marked, tMarkFilterState state) {
  if (state == tOnlyUnmarked) return !marked;
  if (state == tOnlyMarked) return marked;
  return true;
}

}  // namespace

bool PassesQualityClass(int32_t qn, const tFilterState& f) {
  if (f.AllQClass) return true;
  switch (qn) {
    case 0: return f.VdoubtfulBox;
    case 1: return f.DoubtfulBox;
    case 2: return f.QLoBox;
    case 3: return f.qHiBox;
    default: return false;
  }
}

bool PassesSpeciesSelection(const tClk& c, int FN, const tFilterState& f,
                            const CheckedArray<tLocalSpRec, 0, 6>& localSp) {
  if (f.EncSpInUse) {
    if (c.EncSpN == 0) return f.EncSpBoxes[0];
    for (int k = 1; k <= 6; ++k)
      if (localSp[k].EncSpByte == c.EncSpN && !f.EncSpBoxes[k] && localSp[k].SpUsedByFile[FN])
        return false;
    return true;
  }
  switch (c.SpClass) {
    case spHP: return f.NBHFbox;
    case spDOL: return f.OtherCetBox;
    case spUNX: return f.UnclassedSpBox;
    case spSON: return f.SonarBox;
    case spPossSON: return true;
  }
  return false;
}

bool PassesTrainFilters(const tClk& c, int FN, const tFilterState& f,
                        const CheckedArray<tLocalSpRec, 0, 6>& localSp) {
  return InByteSet(c.tavNcyc, f.MinTrainAvNcyc, f.MaxTrainAvNcyc) &&
         InRange(c.tavSPL, f.tAvSPLMin, f.tAvSPLMax) &&
         InByteSet(c.tMedKHZ, f.MinTrainKHZ, f.MaxTrainKHZ) &&
         !InByteSet(c.tMedKHZ, f.tExcludeKHZfrom, f.tExcludeKHZto) &&
         InRange(c.tNinIncGaps, f.MinNin, f.MaxNin) &&
         InRange(c.tAvPRF, f.MinPRF, f.MaxPRF) &&
         !(f.ExcludePRFfrom < c.tAvPRF && c.tAvPRF < f.ExcludePRFto) &&
         InByteSet(c.tAvBWx8, f.MinAvBW, f.MaxAvBW) &&
         InByteSet(c.tavPkAt, f.MinAvPkAt, f.MaxAvPkAt) &&
         InByteSet(c.tWUTSrisk, f.MinWUTSrisk, f.MaxWUTSrisk) &&
         c.TrnIDn != 0 &&
         PassesQualityClass(c.Qn, f) &&
         PassesSpeciesSelection(c, FN, f, localSp) &&
         InByteSet(c.tRateGoodScore, f.ClickRateGoodThreshold, f.ClickRateConfidenceMax) &&
         (!f.SpQHiBox || c.SpGood) &&
         PassesMarkState(c.Marked, f.MarkFilterState);
}

bool PassesClickFilters(const tClk& c, const tFilterState& f, bool rejectEchoes) {
  return InByteSet(c.Ncyc, f.MinNcyc, f.MaxNcyc) &&
         InByteSet(c.ClkKHZinUse, f.MinKHz, f.MaxKHz) &&
         !InByteSet(c.ClkKHZinUse, f.KhzBandFrom, f.KhzBandTo) &&
         InRange(c.DisplayMaxPk, f.MinAmplitude, f.MaxAmplitude) &&
         InByteSet(c.NBHFindex, f.MinNBHFindex, f.MaxNBHFindex) &&
         (f.MarkFilterState != TOnlyHasWave || c.HasWave) &&
         !(rejectEchoes && c.IsEcho);
}

bool PassesVNClickFilters(const tClk& c, TFileType type, int FN) {
  if ((type == ftVN2 || type == ftVN3) && !PassesTrainFilters(c, FN, Filters)) return false;
  return SkipClickFilters || PassesClickFilters(c, Filters, ShowOnlyEchoes);
}

}  // namespace files
