#pragma once
// The minute modal-ICI export (data group 8 of the period export): for every minute of a VN3 file
// with enough train clicks, a histogram of the intervals between the clicks of each train in 31
// logarithmic bins, a test for a strongly modal click rate, and for the minutes that pass the
// annotation code 175 written into the file's minute record. The lines go to the clipboard.

#include <array>
#include <cstdint>
#include <optional>

namespace exports {

inline constexpr int kICImodeBinCount = 31;
// Bin 0 holds intervals (5-us ticks) below the first bound, bin k those from bound k up to bound
// k + 1, bin 30 those from the last bound up; each bound is about 1.25 times the one before.
inline constexpr std::array<int32_t, 30> kICImodeBounds = {
    101,   126,   157,   196,   245,   306,   382,   477,   596,   745,   931,   1164,  1455,  1819,  2274,
    2842,  3552,  4440,  5550,  6937,  8671,  10839, 13549, 16936, 21170, 26462, 33077, 41346, 51682, 64602};
// The column names: the click rates of the bins in clicks per second.
inline constexpr std::array<const char*, kICImodeBinCount> kICImodeBinNames = {
    "2000", "1600", "1280", "1024", "819", "655", "524", "419", "336", "268", "215", "172", "137", "110", "88", "70",
    "56",   "45",   "36",   "29",   "23",  "18",  "15",  "12",  "9",   "8",   "6",   "5",   "4",   "3",   "2"};
using tICImodeBins = std::array<int32_t, kICImodeBinCount>;

// The annotation code of a minute with a strongly modal click rate.
inline constexpr int32_t kModalMinuteCode = 175;

int ICImodeBin(int64_t interval);

// The test of one minute's bins.
struct tModalMinute {
  int Mode = 0;                    // 2..29
  int64_t NinModeBand = 0;         // intervals in the bins mode - 2 .. mode + 2
  int64_t PercentInModeBand = 0;   // an integer ratio of those to the others, despite its name
  int64_t ModePkness = 0;          // the mode bin against the bins two away
  bool Modal = false;              // PercentInModeBand > 9 and ModePkness > 10
};
// Nothing when no smoothed bin 2..29 holds an interval. The mode is the first bin of the largest
// sum of three neighbouring bins; when that bin itself is empty (all intervals in one bin k make
// k - 1, k and k + 1 tie), the tied bin holding the most intervals.
std::optional<tModalMinute> TestModalMinute(const tICImodeBins& bins, int64_t intervals);

// The export of slot FN. VN3 files only (the minute index counts VN records), and the file must be
// open for writing. True when the file was read to its end and every write into it succeeded.
// Alone, it puts its table on the clipboard and says so; while a gathering lives, its lines join
// the gathered table.
bool ExportMinuteICIModes(int FN);

// The exports of a run over several files gather their lines under one header, which goes to the
// clipboard once, with one message, at PutOnClipboard (nothing when no file was exported). Dropped
// unsent if the run ends otherwise.
class tModalICIsGathering {
 public:
  tModalICIsGathering();
  ~tModalICIsGathering();
  tModalICIsGathering(const tModalICIsGathering&) = delete;
  tModalICIsGathering& operator=(const tModalICIsGathering&) = delete;
  void PutOnClipboard();
};

}  // namespace exports
