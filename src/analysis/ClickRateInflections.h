#pragma once
// The click-rate inflection listing (data group 7 of the period export): in every train of a VN3
// file the places where the smoothed interval peaks over six clicks either side (the click rate
// dips), counted by the rate bin of the peak against the smoothed intervals of each bin.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace analysis {

// One train of the minute being read: its click count (0 marks a free entry), the time of its last
// click and its intervals in ticks.
struct tTrnICIs {
  int32_t NinTrn = 0;
  int32_t LastClkTime = 0;
  int32_t ClkIndex = 0;  // intervals stored so far
  std::vector<int32_t> ICIarr = std::vector<int32_t>(100, 0);
};

// Counters by rate bin 1..28 (entries 0 and 29..31 stay 0).
using tRateBinCounts = std::array<int64_t, 32>;

// The listing's header line: "file", "param" and the 28 inflection labels.
std::string InflectionListingHeader();

// Smooths the train's intervals into S (grown as needed) and counts each smoothed interval in
// nICIs by its rate bin. The intervals are I[0..n-1] (n = ClkIndex); as the listing has always done,
// the smoothing runs over I[1..n], where I[n], the entry after the last interval, counts 0. Gaps
// are mended first: I[j] above the mean of its neighbours by half again becomes that mean.
void SmoothTrainICIs(tTrnICIs& train, std::vector<int32_t>& S, tRateBinCounts& nICIs);

// The peaks of S[1..n] for a train of n intervals (none below 4): positions 2..n-2 whose value is
// above those 1 to 6 places either side (within 1..n-1); each counts in the bin of its value.
void CountInflections(const std::vector<int32_t>& S, int32_t n, tRateBinCounts& inflections);

// Reads slot FN from where it stands to its end and, when it held trains, writes the listing's two
// lines (after the header, when the Results memo is empty); else "No trains found". True when
// trains were found.
bool CountClickRateInflections(int FN);

// The listing of the file in slot FN from its first minute, with the navigation buttons off.
void ListClickRateInflections(int FN);

}  // namespace analysis
