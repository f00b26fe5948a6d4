#pragma once
// Cross- and auto-correlation of click counts in time bins, without reading or drawing: the bin
// counter fed by the records read, the rolling 3-bin sums and the correlation at each lag.
// Means, deviations and sums of cross products are single precision, sums of squares double.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace analysis {

// The bin of the tides time unit, a quarter of a tidal cycle rounded to whole minutes.
inline constexpr int32_t kTidesBinMinutes = 93;

// Click counts of consecutive bins of `bin` minutes, bin 0 left at 0. A phase counter, started at
// the first minute's place in its bin, closes a bin at each minute record where it is a multiple of
// the bin size.
class tBinSeries {
 public:
  tBinSeries(int32_t binCount, int32_t bin, int32_t phase);
  void Count() { ++current_; }
  // A minute record.
  void Minute();
  // The last bin filled (0 before any).
  int32_t Filled() const { return filled_; }
  const std::vector<int64_t>& Bins() const { return bins_; }
  std::vector<int64_t>& Bins() { return bins_; }

 private:
  std::vector<int64_t> bins_;
  int32_t bin_;
  int64_t phase_;
  int64_t current_ = 0;
  int32_t filled_ = 0;
};

// Rolling 3-bin sums in place of the cross-correlation's series of `binCount` bins: bin 1 becomes
// 2 X[1] + X[2], bins 2 .. binCount - 2 the sum of themselves and their neighbours.
void CrossSeriesSums(std::vector<int64_t>& x, int32_t binCount);
// The auto-correlation's: bins 2 .. min(binCount - 2, filled - 2) only; bin 1 stays.
void AutoSeriesSums(std::vector<int64_t>& x, int32_t binCount, int32_t filled);

inline constexpr int32_t kMaxCrossLag = 120;

// Series X of file 1 and Y of file 2 correlated at lags -L..+L (L = min(120, 4 (C div 5)), C the
// overlap in bins less one) over a window of V = C - 2L bins. R[k] holds lag k - 120; lags beyond
// L hold 0. Peak: the first index of the largest value above 0 (0 when none).
struct tCrossCorrelation {
  int32_t L = 0;
  int32_t V = 0;
  std::array<float, 2 * kMaxCrossLag + 1> R{};
  int32_t PeakIndex = 0;
  float PeakValue = 0;
  int32_t PeakLag() const { return PeakIndex - kMaxCrossLag; }
};
// The lags of C bins; nullopt when the window leaves fewer than two bins to correlate.
std::optional<tCrossCorrelation> CrossCorrelationLags(int32_t C);
std::optional<tCrossCorrelation> CrossCorrelate(const std::vector<int64_t>& X, const std::vector<int64_t>& Y,
                                                int32_t C);

inline constexpr int32_t kMaxAutoLag = 1000;
inline constexpr int32_t kLastCrossingLag = 900;

// Series X of n filled bins correlated with itself at lags 0..L-1 (L = min(1000, 4 (n div 5)))
// over a window of W = n - L bins; the crossing is the first lag up to 900 whose value falls below
// 2/sqrt(L), counting lags from L on as 0 (0 when none does).
struct tAutoCorrelation {
  int32_t L = 0;
  int32_t W = 0;
  std::vector<float> R;
  double Significance = 0;
  int32_t Crossing = 0;
};
// nullopt when the window leaves fewer than two bins.
std::optional<tAutoCorrelation> AutoCorrelate(const std::vector<int64_t>& X, int32_t n);

}  // namespace analysis
