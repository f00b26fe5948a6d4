/*
 * Sets three flags on each slot's file record (KHZvalsNeeded, BWvalsNeeded, NBHFiValsNeeded) from
 * its band type, from a graph type or all at once. Each entry point first writes the flags through
 * Apply, save band types that keep the flags as they stand. It then adds what the kHz and
 * NBHF-index filters need.
 */
#include "display/ValuesNeeded.h"

#include "files/FileSlot.h"
#include "files/SharedState.h"

namespace display {

using namespace files;

namespace {

struct tNeeded {
  bool Khz = false, Bw = false, Nbhf = false;
};

constexpr tNeeded kKhzOnly{true, false, false};
constexpr tNeeded kNone{};

void Apply(TFileRec& f, const tNeeded& n) {
  f.KHZvalsNeeded = n.Khz;
  f.BWvalsNeeded = n.Bw;
  f.NBHFiValsNeeded = n.Nbhf;
}

bool TrainKhzFilterSet() { return Filters.MinTrainKHZ > 0 || Filters.MaxTrainKHZ < 255; }
bool NbhfIndexFilterSet() { return Filters.MinNBHFindex > 0 || Filters.MaxNBHFindex < 32; }
bool TrainBwFilterSet() { return Filters.MinAvBW > 0 || Filters.MaxAvBW < 31; }

// What the filters in force add to a slot's values.
void AddFilterValues(TFileRec& f) {
  if (TrainKhzFilterSet()) f.KHZvalsNeeded = true;
  // An NBHF-index filter also needs the kHz values. The bandwidth flag is left to the callers.
  if (NbhfIndexFilterSet()) f.NBHFiValsNeeded = f.KHZvalsNeeded = true;
}

}  // namespace

void SetValsNeededForDisplayTypes() {
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    TFileRec& f = Fs[FN];
    if (!f.Open || f.PasteClkData) continue;
    switch (f.FileYaxisType) {
      case tyAvFreq: case tyFreqProfile: case tyNcyc: case tyMaxPk: Apply(f, kKhzOnly); break;
      // A bandwidth band paints bandwidths, so it has them decoded whatever the filters.
      case tyBW: Apply(f, {true, true, false}); break;
      case tyNBHFi: Apply(f, {true, false, true}); break;
      case tyClstrN: case tyICIs: case tyPRFs: case tyQClass: case tySpClass: Apply(f, kNone); break;
      case tyAmpProfile: case tyWUTSrisk: case tyBatteryVoltage: break;
    }
    if (Filters.IgnoreFilters) continue;
    AddFilterValues(f);
    // While filters are in force, this overwrites the bandwidth flag the switch set. A bandwidth
    // band keeps it; any other type has it only while a bandwidth filter is set.
    f.BWvalsNeeded = TrainBwFilterSet() || f.FileYaxisType == tyBW;
  }
}

void SetValsNeededForGraphType(int FN, int GraphType) {
  TFileRec& f = Fs[FN];
  switch (GraphType) {
    case 0: case 4: case 8: case 11: case 17: case 18: case 19: case 20: case 21: case 22: Apply(f, kKhzOnly); break;
    case 5: Apply(f, {false, true, false}); break;
    case 9: Apply(f, {true, false, true}); break;
    default: Apply(f, kNone); break;
  }
  // Here the kHz and NBHF-index filters are added whatever IgnoreFilters holds, and no bandwidth
  // filter is added.
  AddFilterValues(f);
}

void SetFileValsNeeded(int FN) { Apply(Fs[FN], {true, true, true}); }

void SetAllFilesValsNeeded() {
  for (int FN = 1; FN <= MaxFileSlots; ++FN)
    if (Fs[FN].Open) SetFileValsNeeded(FN);
}

}  // namespace display
