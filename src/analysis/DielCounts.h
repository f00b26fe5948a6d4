#pragma once
// What a diel graph counts, without drawing: the whole days of the screen it covers, the sums and
// counts of each 10 minutes of the day while the clicks are read, and the hourly or 10-minute
// values and full scale drawn from them.

#include "files/SlotTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace analysis {

inline constexpr int32_t kMinutesPerDay = 1440;
inline constexpr int kDielBins = 144;  // 10 minutes each
// Fewer values than this are not drawn; from the second on the bins are 10 minutes.
inline constexpr int64_t kFewestDielValues = 200;
inline constexpr int64_t kTenMinuteDielValues = 20'000;

// The days a diel graph covers: from the first midnight at or after the screen start (or the
// file's first minute, when later) through whole days up to the screen end. WholeDay is false when
// less than a day of data lies after that midnight.
struct tDielSpan {
  bool WholeDay = false;
  int32_t StartMin = 0;
  int32_t EndMin = 0;
};
tDielSpan DielSpan(int32_t screenStartMin, int32_t screenEndMin, int32_t rangeEndMin, int32_t firstLoggedMin,
                   int32_t lastLoggedMin);

// Sums and counts per 10 minutes of the day for a diel type (10..15).
class tDielCounts {
 public:
  tDielCounts(int type, bool vorn, int32_t startMin);
  // A minute record: its minute's bin takes the clicks after it.
  void StartMinute(int32_t mn);
  void AddClick(const files::tClk& c);

  int Type() const { return type_; }
  std::array<int64_t, kDielBins> Sums{};
  std::array<int64_t, kDielBins> Counts{};

 private:
  int type_;
  bool vorn_;
  int bin_ = 0;
  int32_t lastTrain_ = 0;  // train number last counted in this minute (type 15)
};

struct tDielValues {
  int64_t Total = 0;            // all counts
  bool Drawn = false;           // enough values to draw
  bool Hourly = false;          // 24 hourly bins, else 144 of 10 minutes
  std::vector<int32_t> Values;  // type 10: percent of the mean count; others the mean value
  int32_t FullScale = 1;
};
tDielValues DielValues(const tDielCounts& counts, bool forceHourly);

}  // namespace analysis
