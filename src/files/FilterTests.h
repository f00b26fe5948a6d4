#pragma once
// The filter tests the readers apply to a click, as pure functions of the filter state, so that
// every display, listing and export sees the same filtered records. Bounds marked "byte set" test
// membership of [lo, hi] among the values 0..255: a value outside 0..255 is never in it, a range
// whose lo exceeds hi holds nothing, and bounds outside 0..255 cut the range to 0..255.

#include <cstdint>

#include "files/CheckedArray.h"
#include "files/SharedState.h"
#include "files/SlotTypes.h"
#include "files/SpeciesTable.h"

namespace files {

inline bool InByteSet(int32_t v, int32_t lo, int32_t hi) {
  return v >= 0 && v <= 255 && v >= lo && v <= hi;
}

// Quality class Qn 0..3: its box must be ticked, unless all classes are kept.
bool PassesQualityClass(int32_t qn, const tFilterState& f);

// Species of a train click in file slot FN: by the encounter-species boxes while they are in use
// (a code of an encounter-species slot that this file uses needs its box; code 0 and a code of no
// slot this file uses need the unclassed box), otherwise by the species-class boxes (possible
// sonar always passes).
bool PassesSpeciesSelection(const tClk& c, int FN, const tFilterState& f,
                            const CheckedArray<tLocalSpRec, 0, 6>& localSp = LocalSp);

// The train tests of a train click, in order: train values, train number, quality, species,
// click-rate confidence, species confidence, marks.
bool PassesTrainFilters(const tClk& c, int FN, const tFilterState& f,
                        const CheckedArray<tLocalSpRec, 0, 6>& localSp = LocalSp);

// The values every click of either generation has that the click filters test. The readers test
// them before they write them into the click.
struct tClickFilterValues {
  int32_t Ncyc;
  int32_t KHZinUse;
  int32_t DisplayMaxPk;
  int32_t NBHFindex;
};

// The tests of those values: cycles, kHz, excluded band, amplitude, NBHF index.
inline bool PassesClickValueFilters(const tClickFilterValues& v, const tFilterState& f) {
  return InByteSet(v.Ncyc, f.MinNcyc, f.MaxNcyc) &&
         InByteSet(v.KHZinUse, f.MinKHz, f.MaxKHz) &&
         !InByteSet(v.KHZinUse, f.KhzBandFrom, f.KhzBandTo) &&
         v.DisplayMaxPk >= f.MinAmplitude && v.DisplayMaxPk <= f.MaxAmplitude &&
         InByteSet(v.NBHFindex, f.MinNBHFindex, f.MaxNBHFindex);
}
inline bool PassesClickValueFilters(const tClk& c, const tFilterState& f) {
  return PassesClickValueFilters(tClickFilterValues{c.Ncyc, c.ClkKHZinUse, c.DisplayMaxPk, c.NBHFindex}, f);
}

// The click tests of any VN click: the click values, wave only; `rejectEchoes` is the developer
// option that drops clicks flagged as echoes. The VN reader decodes these values of a click first
// and the rest only for a click that passes (see DecodeVNClickTestedFields): a test of another
// click value must be decoded there too.
inline bool PassesClickFilters(const tClk& c, const tFilterState& f, bool rejectEchoes) {
  return PassesClickValueFilters(c, f) &&
         (f.MarkFilterState != TOnlyHasWave || c.HasWave) &&
         !(rejectEchoes && c.IsEcho);
}

// All tests of a VN click of slot FN under the current filters and reading modes: train tests in
// VN2 and VN3 files, then the click tests unless they are skipped. Inline, as the reader runs
// it for every click.
inline bool PassesVNClickFilters(const tClk& c, TFileType type, int FN) {
  if ((type == ftVN2 || type == ftVN3) && !PassesTrainFilters(c, FN, Filters)) return false;
  return SkipClickFilters || PassesClickFilters(c, Filters, ShowOnlyEchoes);
}

// The tests of an LK3 train click: quality; species (by the ticked encounter-species slots while
// they are in use, else by the species-class boxes, a class of none of them failing); click-rate
// and species confidence where the file stores them (version 2); the minute's continuous noise,
// sonar and annotation under the minute filters; marks; and in version 2 the train's modal kHz,
// amplitude and click rate.
bool PassesLK3TrainFilters(const tClk& c, const tMinuteFeatureRec& m, int32_t lk3version, const tFilterState& f,
                           const CheckedArray<tLocalSpRec, 0, 6>& localSp);

// All tests of a click of an LK file of `type` and `lk3version` in the minute `m`: the train tests
// of LK3 files; in LK2 files the click must belong to a train numbered 2 or more; then the click
// values. Inline, as the reader runs it for every click.
// `values` are those of c.
inline bool PassesLKClickFilters(const tClk& c, const tClickFilterValues& values, const tMinuteFeatureRec& m,
                                 TFileType type, int32_t lk3version, const tFilterState& f,
                                 const CheckedArray<tLocalSpRec, 0, 6>& localSp = LocalSp) {
  if (type == ftLK3 && !PassesLK3TrainFilters(c, m, lk3version, f, localSp)) return false;
  if (type == ftLK2 && c.TrnIDn < 2) return false;
  return PassesClickValueFilters(values, f);
}
inline bool PassesLKClickFilters(const tClk& c, const tMinuteFeatureRec& m, TFileType type, int32_t lk3version,
                                 const tFilterState& f, const CheckedArray<tLocalSpRec, 0, 6>& localSp = LocalSp) {
  return PassesLKClickFilters(c, {c.Ncyc, c.ClkKHZinUse, c.DisplayMaxPk, c.NBHFindex}, m, type, lk3version, f,
                              localSp);
}

}  // namespace files
