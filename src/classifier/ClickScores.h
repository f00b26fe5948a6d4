#pragma once
// Rule scores of single train clicks. They work on the copy of a click that the profile of its
// train holds (the click array keeps 0 in these fields) and reach the train as averages and counts.
// Each is a fixed table of thresholds and points; only the NBHF bands, its typical cycle count and
// its typical peak cycle come from the settings.

#include <cstdint>

#include "classifier/Records.h"
#include "files/SharedState.h"

namespace classifier {

// Sets BW: how unequal the wave periods around the loudest cycle are, 0 (equal) to 31 (irregular,
// or no periods at all). The other scores read it, so it comes first.
void ScoreClickIPIirregularity(tTDAClkRec& c);

// Adds points for sonar rather than dolphin to clkSONnotDol.
void ScoreClickSONnotDOL(tTDAClkRec& c);

// Adds points against NBHF to cNotNBHFi; for clicks in the wide NBHF band.
void ScoreClickNotNBHF(tTDAClkRec& c);

// Sets NBHFi to 1..32 when the click resembles a typical NBHF click, or leaves it 0; for clicks in
// the wide NBHF band.
void ScoreClickNBHFi(tTDAClkRec& c, const files::tNBHFsettings& n = files::NBHFsettings);

// The wide NBHF band, both ends included.
inline bool InWideNBHFband(int32_t khz, const files::tNBHFsettings& n = files::NBHFsettings) {
  return khz >= n.NBHFtrainMinKHZ && khz <= n.NBHFtrainMaxKHZ;
}

}  // namespace classifier
