#pragma once
// A snapshot of the click-frequency, cycle, amplitude and train-value filters and of the quality,
// species, encounter-species, mark, social and "ignore all filters" selections. Operations that
// read with other filters save it first and restore it afterwards; each screen of the screen
// history holds one too. The NBHF-index, mean-bandwidth, mean-peak-position, excluded-band,
// excluded-click-rate and minute filters are not part of it.

#include "files/SlotTypes.h"

#include <cstdint>

namespace display {

struct tFilterSet {
  bool qHiBox = false, QLoBox = false, SpQHiBox = false;
  int32_t ClickRateGoodThreshold = 0, ClickRateConfidenceMax = 0;
  bool NBHFbox = false;
  int32_t MarkFilterState = 0, SocialCallFilterState = 0;
  bool DoubtfulBox = false, VdoubtfulBox = false, OtherCetBox = false;
  bool EncSpInUse = false;
  bool UnclassedSpBox = false, SonarBox = false;
  bool Ignore = false;  // "ignore all filters"
  bool Q3 = false;      // all quality classes
  int32_t MinKHz = 0, KhzBandFrom = 0, KhzBandTo = 0, MaxKHz = 0, MinNcyc = 0, MaxNcyc = 0;
  int32_t MinClxInEnc = 0;
  int32_t MinAmplitude = 0, MaxAmplitude = 0, MinTrainKHZ = 0, MaxTrainKHZ = 0, MinTrainAvNcyc = 0,
          MaxTrainAvNcyc = 0, MinNin = 0, MaxNin = 0, MinPRF = 0, MaxPRF = 0, MinWUTSrisk = 0, MaxWUTSrisk = 0,
          tAvSPLMin = 0, tAvSPLMax = 0;
  files::tAmpDisplayType AmpDisplayType = files::taExtrapolated;

  bool operator==(const tFilterSet&) const = default;
};

// The encounter export's minimum number of clicks for an encounter to be listed; no control sets
// it. The snapshot copies it and never restores it.
inline int32_t MinClxInEnc = 0;

// The one snapshot: a second save overwrites the first.
inline tFilterSet SavedFilterSet;

// The settings in force: the boxes as ticked, the values as the readers use them.
tFilterSet CurrentFilterSet();
void SaveFilterSet();
// The twenty value edits of the snapshot take its values as decimal texts (each edit's handler
// runs; none reads another's value).
void SetFilterValueEdits(const tFilterSet& s);
// Puts the snapshot back through the controls, in an order whose cascades leave every control as
// saved: each control's handler runs as on a user's change.
void RestoreFilterSet();

}  // namespace display
