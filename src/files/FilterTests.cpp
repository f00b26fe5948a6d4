#include "files/FilterTests.h"

namespace files {

namespace {

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool PassesMarkState(bool marked, tMarkFilterState state) {
  if (state == tOnlyUnmarked) return !marked;
  if (state == tOnlyMarked) return marked;
  return true;
}

// The box of one of the four species classes a file stores; false for any other class.
bool SpeciesClassBoxTicked(tSpClass sp, const tFilterState& f) {
  switch (sp) {
    case spHP: return f.NBHFbox;
    case spDOL: return f.OtherCetBox;
    case spUNX: return f.UnclassedSpBox;
    case spSON: return f.SonarBox;
    default: return false;
  }
}

// LK3 trains are kept only by a ticked encounter-species slot of their code.
bool PassesLKSpeciesSelection(const tClk& c, const tFilterState& f, const CheckedArray<tLocalSpRec, 0, 6>& localSp) {
  if (!f.EncSpInUse) return SpeciesClassBoxTicked(c.SpClass, f);
  if (c.EncSpN == 0) return f.EncSpBoxes[0];
  for (int k = 1; k <= 6; ++k)
    if (localSp[k].EncSpByte == c.EncSpN && f.EncSpBoxes[k]) return true;
  return false;
}

// A minute feature under the minute filters: "exclude minutes with" drops the minutes that have
// it, "include only minutes with" those that lack it.
bool PassesMinuteFeature(bool ticked, bool present, const tFilterState& f) {
  return !ticked || present != f.MinuteFilterExcludes;
}

}  // namespace

bool PassesLK3TrainFilters(const tClk& c, const tMinuteFeatureRec& m, int32_t lk3version, const tFilterState& f,
                           const CheckedArray<tLocalSpRec, 0, 6>& localSp) {
  if (!PassesQualityClass(c.Qn, f) || !PassesLKSpeciesSelection(c, f, localSp)) return false;
  // Files before version 2 store no confidence flags: the tests would drop every train.
  if (lk3version >= 2 && ((!c.RateGood && f.ClickRateGoodThreshold > 0) || (f.SpQHiBox && !c.SpGood)))
    return false;
  if (!PassesMinuteFeature(f.ExcludeSedMins, m.MnSedNoiseKHZ > 0, f) ||
      !PassesMinuteFeature(f.ExcludeSonarMins, m.MnSonarRiskBool, f) ||
      !PassesMarkState(c.Marked, f.MarkFilterState) ||
      !PassesMinuteFeature(f.FilterByAnnotationCode, m.AnnotationCode != f.AnnotationCodeFilter, f))
    return false;
  if (lk3version != 2) return true;
  return InByteSet(c.tallModeF, f.MinTrainKHZ, f.MaxTrainKHZ) &&
         !InByteSet(c.tallModeF, f.tExcludeKHZfrom, f.tExcludeKHZto) &&
         InRange(c.tavSPL, f.tAvSPLMin, f.tAvSPLMax) && InRange(c.avPRF, f.MinPRF, f.MaxPRF);
}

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
    bool hasSlot = false;
    for (int k = 1; k <= 6; ++k)
      if (localSp[k].EncSpByte == c.EncSpN && localSp[k].SpUsedByFile[FN]) {
        if (!f.EncSpBoxes[k]) return false;
        hasSlot = true;
      }
    // A species that found no slot for this file (a seventh one is dropped) has no box of its own:
    // its trains go with the unclassed ones rather than pass whatever the boxes say.
    return hasSlot || f.EncSpBoxes[0];
  }
  return c.SpClass == spPossSON || SpeciesClassBoxTicked(c.SpClass, f);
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

}  // namespace files
