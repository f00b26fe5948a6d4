/*
 * Turns clicks into per-10-minute diel sums and counts, then into drawable values. DielSpan picks
 * the whole days to read. A tDielCounts starts at the bin of the span start. StartMinute moves it
 * to each minute record's bin, and AddClick adds every click that follows to that bin. DielValues
 * folds the 144 bins into 24 hourly or 144 ten-minute values and a full scale.
 */
#include "analysis/DielCounts.h"

#include "files/Rounding.h"

#include <algorithm>

namespace analysis {

namespace {

// Wraps any minute, negative ones included, into the day before dividing by 10: -1 gives -1, then
// 1439, so bin 143; 1450 gives 10, so bin 1.
int BinOfMinute(int32_t mn) {
  const int32_t m = mn % kMinutesPerDay;
  return (m < 0 ? m + kMinutesPerDay : m) / 10;
}

// Full scale of each diel type; 0: the largest value.
constexpr int32_t kFullScales[6] = {0, 200, 0, 20, 250, 200};

}  // namespace

tDielSpan DielSpan(int32_t screenStartMin, int32_t screenEndMin, int32_t rangeEndMin, int32_t firstLoggedMin,
                   int32_t lastLoggedMin) {
  // Rounds the screen start up to a midnight in 64 bits: 1441 gives 2880, while 1440 stays 1440.
  const int64_t dayStart = (int64_t{screenStartMin} + kMinutesPerDay - 1) / kMinutesPerDay * kMinutesPerDay;
  const int64_t last = std::min({rangeEndMin, lastLoggedMin, screenEndMin});
  // rangeEndMin only limits this test of whether a full day follows the midnight; the end below
  // ignores it.
  if (last - dayStart < kMinutesPerDay) return {};
  const int64_t begin = std::max<int64_t>(firstLoggedMin, dayStart);
  // Only whole days from begin are kept: n = 3000 minutes drops 3000 % 1440 = 120, so EndMin =
  // begin + 2879.
  const int64_t n = std::max<int64_t>(0, int64_t{std::min(lastLoggedMin, screenEndMin)} - begin + 1);
  return {true, static_cast<int32_t>(begin), static_cast<int32_t>(begin + (n - n % kMinutesPerDay) - 1)};
}

tDielCounts::tDielCounts(int type, bool vorn, int32_t startMin) : type_(type), vorn_(vorn), bin_(BinOfMinute(startMin)) {}

void tDielCounts::StartMinute(int32_t mn) {
  bin_ = BinOfMinute(mn);
  lastTrain_ = 0;
}

void tDielCounts::AddClick(const files::tClk& c) {
  const size_t b = static_cast<size_t>(bin_);
  const int32_t rate = vorn_ ? c.tAvPRF : c.avPRF;
  if (type_ == 15) {
    // Only a train's first click in the minute adds its duration; StartMinute resets lastTrain_,
    // so the train counts again in the next minute.
    if (c.TrnIDn <= lastTrain_) return;
    lastTrain_ = c.TrnIDn;
    // A train without a click rate has no duration.
    if (rate == 0) return;
    // A rate of 50 with 11 clicks in the train adds 100 / 50 × 10 = 20.
    Sums[b] += files::RoundHalfEven(100.0 / rate * (c.tNinIncGaps - 1));
    ++Counts[b];
    return;
  }
  ++Counts[b];
  switch (type_) {
    case 11: Sums[b] += c.ClkKHZinUse; break;
    case 12: Sums[b] += rate; break;
    case 13: Sums[b] += c.Ncyc; break;
    case 14: Sums[b] += std::min(143, c.MaxPkExtrapolated >> 1); break;
    default: break;
  }
}

tDielValues DielValues(const tDielCounts& counts, bool forceHourly) {
  tDielValues v;
  for (int64_t c : counts.Counts) v.Total += c;
  if (v.Total < kFewestDielValues) return v;
  v.Drawn = true;
  // Totals from 200 to 19,999 give hourly bins, as does forceHourly; totals below 200 return with
  // Drawn false and no values.
  v.Hourly = v.Total < kTenMinuteDielValues || forceHourly;
  const int width = v.Hourly ? 6 : 1;
  const int bins = kDielBins / width;
  // The hourly mean is held at 1 or more for the type-10 division; the 10-minute mean is at least
  // round(200 / 144) = 1, because of the 200 minimum.
  const int64_t mean = v.Hourly ? std::max<int64_t>(1, files::RoundHalfEven(v.Total / 24.0))
                                : files::RoundHalfEven(v.Total / static_cast<double>(kDielBins));
  for (int i = 0; i < bins; ++i) {
    int64_t count = 0, sum = 0;
    for (int j = i * width; j < (i + 1) * width; ++j) {
      count += counts.Counts[static_cast<size_t>(j)];
      sum += counts.Sums[static_cast<size_t>(j)];
    }
    int64_t value = 0;
    // Type 10 gives the bin's count as a percent of the mean, so count 30 with mean 20 gives 150.
    // Other types need 3 counts for a mean, which is clamped to 0..660; fewer give 0.
    if (counts.Type() == 10)
      value = files::RoundHalfEven(static_cast<double>(count) * 100 / static_cast<double>(mean));
    else if (count >= 3)
      value = std::clamp<int64_t>(files::RoundHalfEven(static_cast<double>(sum) / static_cast<double>(count)), 0, 660);
    v.Values.push_back(files::CheckedInt32(value, "diel value"));
  }
  // Types outside 10..15 take an end entry. A 0 entry scales to the largest value, held at 1 or
  // more so the scale never divides by zero.
  const int32_t fixed = kFullScales[std::clamp(counts.Type() - 10, 0, 5)];
  v.FullScale = fixed > 0 ? fixed : std::max(1, *std::max_element(v.Values.begin(), v.Values.end()));
  return v;
}

}  // namespace analysis
