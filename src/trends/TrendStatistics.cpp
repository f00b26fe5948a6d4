/*
 * Turns the per-run and per-site sums of a finished resampling analysis into a ballast, trend
 * ratios, histograms and centiles. Ratios map to histogram bins through RatioBin and the width W
 * from BinRatioWidth; a centile is found by tCumulativeScan walking bins until the running count
 * passes a rounded share of the total, and that bin is mapped back to a ratio through W.
 * CalcBallast must precede CalcSiteTrends and CalcYearTrends, which read Ballast, and
 * CalcYearTrends must precede CalcYearCentiles, which reads PyraVal and UnballastedPyraVal.
 * BuildTrendHistograms fills HistOverall, which CalcOverallCentiles reads.
 */
#include "trends/TrendStatistics.h"

#include <algorithm>
#include <vector>

#include "files/Rounding.h"
#include "trends/TrendText.h"

namespace trends {

namespace {

// A cumulative scan over the bins of one histogram; each AdvanceTo continues where the last
// one stopped. `first` and `end` bound the bins that may hold counts.
template <class CountAt>
class tCumulativeScan {
 public:
  tCumulativeScan(CountAt countAt, int32_t first, int32_t end) : Count(countAt), First(first), End(end) {}
  // Returns the bin one past the one that lifted the running count above threshold. Example:
  // counts 3 in bin 100 and 4 in bin 101 with First 100 and threshold 5 add both bins (count 7)
  // and return 102. A threshold at or beyond the total runs to End and returns kHistBins. Cum and
  // Bin persist, so later calls must pass thresholds that do not fall.
  int32_t AdvanceTo(int64_t threshold) {
    while (Cum <= threshold && Bin < kHistBins) {
      if (Bin < First) {
        Bin = First;
      } else if (Bin >= End) {
        Bin = kHistBins;
      } else {
        Cum += Count(Bin);
        ++Bin;
      }
    }
    return Bin;
  }

 private:
  CountAt Count;
  int32_t First;
  int32_t End;
  int64_t Cum = 0;
  int32_t Bin = 0;
};

// Example: 0.05 of 250 is 12.5, which rounds half to even to 12.
int64_t RoundedShare(double fraction, int64_t n) { return files::RoundHalfEven(fraction * static_cast<double>(n)); }

// The centiles' bins stand one HistStep (1 %) lower.
constexpr double kCentileShift = 0.01;

// A ballasted ratio of two sums over all runs: 1 when both are empty, 0 without a Year 2.
double BallastedRatio(double b, double a1, double a2) {
  // Example: b 10, a1 90 and a2 110 give 120 / 100 = 1.2. The denominator is held at 1 or more.
  if (a2 + b == 0 && a1 + b == 0) return 1.0;
  if (a2 + b != 0) return (b + a2) / std::max(1.0, b + a1);
  return 0.0;
}

}  // namespace

// With BinWidth 0.01, W is about 0.010002, so a ratio of 1.0 gives q 99.98 and lands in bin 100.
double BinRatioWidth(float binWidth) { return static_cast<double>(binWidth) * 5000.0 / 4999.0; }

int32_t RatioBin(float ratio, double w) {
  const double q = static_cast<double>(ratio) / w;
  // The negated test also sends NaN to the top bin; negative ratios are clamped to bin 0.
  if (!(q < kHistBins - 0.5)) return kHistBins - 1;
  return static_cast<int32_t>(std::max<int64_t>(0, files::RoundHalfEven(q)));
}

float SumRatio(int64_t yr2, int64_t yr1) {
  // A Year 1 sum of 0 or less divides by 1, so SumRatio(5, 0) is 5.
  return static_cast<float>(static_cast<double>(yr2) / static_cast<double>(std::max<int64_t>(1, yr1)));
}

void CalcBallast(tTrendState& s) {
  s.Ballast = 0;
  // A zero intensity leaves Ballast at 0.
  if (s.BallastIntensity == 0) return;
  const std::vector<tGlobalYearVals>& years = s.GlobalResults.YearVals;
  std::vector<int64_t> totals;
  int64_t previous = 0;
  // The combined raw sum of trend value j is kept only when it differs from that of j - 1, and j 0
  // is never kept. Example: totals 5, 5, 7, 7, 9 keep {7, 9}; index RoundHalfEven(1.9) - 1 = 1
  // picks 9, and Ballast becomes intensity / 100 x 9 x NRuns.
  for (int32_t j = 0; j < s.NTrend; ++j) {
    const tGlobalYearVals& y = years[static_cast<size_t>(j)];
    const int64_t total = CheckedAdd(y.RawYr1Sum, y.RawYr2Sum);
    if (j > 0 && total != previous) totals.push_back(total);
    previous = total;
  }
  // When every total equals the one before it, Ballast stays 0.
  if (totals.empty()) return;
  std::sort(totals.begin(), totals.end());
  const int64_t idx = RoundedShare(0.95, static_cast<int64_t>(totals.size())) - 1;
  const int64_t scaled = CheckedMul(totals[static_cast<size_t>(idx)], s.NRuns);
  s.Ballast = static_cast<float>(static_cast<double>(s.BallastIntensity) / 100.0 * static_cast<double>(scaled));
}

void BuildTrendHistograms(tTrendState& s) {
  tGlobalRec& g = s.GlobalResults;
  g.AllRunsYr1Sums = 0;
  g.AllRunsYr2Sums = 0;
  s.HistOverall.assign(kHistBins, 0);
  const double w = BinRatioWidth(s.BinWidth);
  // RunVals needs NRuns + 1 entries, as at throws otherwise; entry 0 is skipped.
  for (int32_t run = 1; run <= s.NRuns; ++run) {
    const tGlobalRunVals& r = g.RunVals.at(static_cast<size_t>(run));
    ++s.HistOverall[static_cast<size_t>(RatioBin(SumRatio(r.AllYr2Sums, r.AllYr1Sums), w))];
    g.AllRunsYr1Sums = CheckedAdd(g.AllRunsYr1Sums, r.AllYr1Sums);
    g.AllRunsYr2Sums = CheckedAdd(g.AllRunsYr2Sums, r.AllYr2Sums);
  }
}

void CalcSiteTrends(tTrendState& s) {
  const double b = s.Ballast;
  for (tSiteRec& site : s.SiteArr) {
    if (!site.UserSelectedForAnalysis) continue;
    site.PYRACount = 0;
    site.PyraCountWithMinDetections = 0;
    int64_t s1 = 0;
    int64_t s2 = 0;
    for (int32_t t = 0; t < s.NTrend; ++t) {
      const auto ti = static_cast<size_t>(t);
      // Trend values without a matched day get 0 and stay out of PYRACount and out of the site's
      // mean.
      if (site.NofMatchedDaysInPyraYear[ti] < 1) {
        site.SitePYRAarr[ti] = 0;
        continue;
      }
      const int64_t a1 = site.AllRunsYrs1Sum[ti];
      const int64_t a2 = site.AllRunsYrs2Sum[ti];
      site.SitePYRAarr[ti] =
          static_cast<float>(BallastedRatio(b, static_cast<double>(a1), static_cast<double>(a2)));
      s1 = CheckedAdd(s1, a1);
      s2 = CheckedAdd(s2, a2);
      ++site.PYRACount;
      if (site.YrContainsMinDetections[ti]) ++site.PyraCountWithMinDetections;
    }
    // The site's mean uses the unballasted sums.
    site.MeanResampledTrend = SumRatio(s2, s1);
  }
}

void CalcYearTrends(tTrendState& s) {
  tGlobalRec& g = s.GlobalResults;
  const double b = s.Ballast;
  for (tGlobalYearVals& y : g.YearVals) {
    // PYRACount and PYRACountWithMinDetections are only incremented here, so they start from the
    // value GlobalResults already holds.
    if (y.NofMatchedDays < 1) continue;
    ++g.PYRACount;
    if (y.ContainsMinDetections) ++g.PYRACountWithMinDetections;
    const auto a1 = static_cast<double>(y.AllRunsYr1Sum);
    const auto a2 = static_cast<double>(y.AllRunsYr2Sum);
    y.PyraVal = static_cast<float>(BallastedRatio(b, a1, a2));
    // The same three cases as BallastedRatio decide the unballasted value, whose ratio leaves the
    // ballast out.
    if (a2 + b == 0 && a1 + b == 0) {
      y.UnballastedPyraVal = 1.0f;
    } else if (a2 + b != 0) {
      y.UnballastedPyraVal = SumRatio(y.AllRunsYr2Sum, y.AllRunsYr1Sum);
    } else {
      y.UnballastedPyraVal = 0.0f;
    }
  }
  g.MeanResampledTrend = SumRatio(g.AllRunsYr2Sums, g.AllRunsYr1Sums);
  g.RawTrend = SumRatio(g.AllRawYr2Sums, g.AllRawYr1Sums);
}

void CalcYearCentiles(tTrendState& s) {
  const double w = BinRatioWidth(s.BinWidth);
  // Half of the histogram's ratio range; BinWidth 0.01 gives 50.
  const double cap = 5000.0 * static_cast<double>(s.BinWidth);
  for (int32_t t = 0; t < s.NTrend; ++t) {
    tGlobalYearVals& y = s.GlobalResults.YearVals[static_cast<size_t>(t)];
    const int32_t n = y.NofPyraVals;
    if (n <= 0) continue;
    const auto countAt = [&s, t](int32_t bin) { return s.TrendHist.Count(t, bin); };
    tCumulativeScan scan(countAt, s.TrendHist.FirstBin(t), s.TrendHist.EndBin(t));
    // Example: n 200 gives threshold 10, and the returned bin less one, times W, less 0.01, is the
    // 5th centile.
    int32_t b = scan.AdvanceTo(RoundedShare(0.05, n));
    y.Centile5 = static_cast<float>(w * (b - 1) - kCentileShift);
    b = scan.AdvanceTo(RoundedShare(0.95, n));
    y.Centile95 = static_cast<float>(w * (b + 1) - kCentileShift);
    const double pyra = y.PyraVal;
    const double unballasted = y.UnballastedPyraVal;
    // The spread around the unballasted ratio is moved onto the ballasted one: PyraVal 1.1,
    // unballasted 1.2 and Centile5 1.0 give 0.9.
    y.RelativeCentile5 = static_cast<float>(pyra - (unballasted - static_cast<double>(y.Centile5)));
    // Near the top of the histogram the spread is not known; the upper limit is then its edge.
    y.RelativeCentile95 = static_cast<double>(y.Centile95) < cap - 1
                              ? static_cast<float>(static_cast<double>(y.Centile95) - unballasted + pyra)
                              : static_cast<float>(cap);
  }
}

void CalcOverallCentiles(tTrendState& s) {
  tGlobalRec& g = s.GlobalResults;
  g.MedianTrend = g.Mean5thCentile = g.Mean95thCentile = 0;
  // With 100 runs or fewer, all three stay 0.
  if (s.NRuns <= 100) return;
  int64_t total = 0;
  for (const int32_t c : s.HistOverall) total += c;
  const double w = BinRatioWidth(s.BinWidth);
  const auto countAt = [&s](int32_t bin) { return s.HistOverall[static_cast<size_t>(bin)]; };
  // One scan serves all three centiles, so they are taken at rising thresholds: 5 %, 50 %, 95 %.
  tCumulativeScan scan(countAt, 0, kHistBins);
  int32_t b = scan.AdvanceTo(RoundedShare(0.05, total));
  g.Mean5thCentile = static_cast<float>(w * (b - 1) - kCentileShift);
  b = scan.AdvanceTo(RoundedShare(0.5, total));
  g.MedianTrend = static_cast<float>(w * b - kCentileShift);
  b = scan.AdvanceTo(RoundedShare(0.95, total));
  g.Mean95thCentile = static_cast<float>(w * (b + 1) - kCentileShift);
}

}  // namespace trends
