#pragma once
// The 28 click-rate bins of an inter-click interval (ICI) in 5-us ticks, from slow (bin 1, above
// 41,345 ticks: under 5 clicks a second) to fast (bin 28, 100 ticks and less); each bin has a
// label in the rate-by-slope table and another in the inflection listing.

#include <cstdint>

namespace analysis {

inline constexpr int kRateBinCount = 28;

// The first bin whose threshold the interval exceeds (strictly); 28 for 100 and less, 0 and
// negatives included.
int ICIRateBin(int64_t ici);
// "5/s" .. "2000/s" and "<5/s" .. "<2000/s", ">2000/s" for bins 1..28; a range error otherwise.
const char* RateBinSlopeLabel(int bin);
const char* RateBinInflectionLabel(int bin);

}  // namespace analysis
