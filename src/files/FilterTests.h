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
// (a code of an encounter-species slot that this file uses needs its box), otherwise by the
// species-class boxes (possible sonar always passes).
bool PassesSpeciesSelection(const tClk& c, int FN, const tFilterState& f,
                            const CheckedArray<tLocalSpRec, 0, 6>& localSp = LocalSp);

// The train tests of a train click, in order: train values, train number, quality, species,
// click-rate confidence, species confidence, marks.
bool PassesTrainFilters(const tClk& c, int FN, const tFilterState& f,
                        const CheckedArray<tLocalSpRec, 0, 6>& localSp = LocalSp);

// The click tests of any click: cycles, kHz, excluded band, amplitude, NBHF index, wave only;
// `rejectEchoes` is the developer option that drops clicks flagged as echoes.
bool PassesClickFilters(const tClk& c, const tFilterState& f, bool rejectEchoes);

// All tests of a VN click of slot FN under the current filters and reading modes: train tests in
// VN2 and VN3 files, then the click tests unless they are skipped.
bool PassesVNClickFilters(const tClk& c, TFileType type, int FN);

}  // namespace files
