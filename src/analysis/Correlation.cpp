/*
 * Correlates two series of click counts, or one with itself, bin by bin. tBinSeries fills bins
 * from the counts and minute records read; the rolling-sum functions then replace a series in
 * place by 3-bin sums, and CrossCorrelate or AutoCorrelate slides a window along it, comparing
 * mean-removed values at each lag. Bins outside a series read as 0 and end a window early.
 */
#include "analysis/Correlation.h"

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

// The bin at i, 0 outside the series (the sums are "limited to existing bins").
int64_t At(const std::vector<int64_t>& x, int64_t i) {
  return i >= 0 && i < static_cast<int64_t>(x.size()) ? x[static_cast<size_t>(i)] : 0;
}

bool Inside(const std::vector<int64_t>& x, int64_t i) { return i >= 0 && i < static_cast<int64_t>(x.size()); }

int64_t Sum(const std::vector<int64_t>& x, int64_t from, int64_t to) {
  int64_t s = 0;
  for (int64_t i = from; i <= to; ++i) s += At(x, i);
  return s;
}

float Correlation(float sxy, double sxx, double syy) {
  if (sxx <= 0 || syy <= 0) return 0;
  return static_cast<float>(sxy / std::sqrt(sxx * syy));
}

// One side of the cross-correlation: the series `lead` fixed over the window, `lagged` moved on
// by i bins, for i = 0..L.
std::vector<float> OneSide(const std::vector<int64_t>& lead, const std::vector<int64_t>& lagged, int32_t L,
                           int32_t V) {
  const float meanLead = static_cast<float>(Sum(lead, 1, V)) / static_cast<float>(V - 1);
  double sxx = 0;
  for (int32_t k = 0; k < V; ++k) {
    if (!Inside(lead, k)) break;
    const float d = static_cast<float>(At(lead, k)) - meanLead;
    sxx += static_cast<double>(d) * d;
  }
  std::vector<float> r(static_cast<size_t>(L) + 1, 0.0f);
  // running is the lagged window's sum, slid one bin per lag by adding bin i + V and dropping bin
  // i, and it stops sliding once bin i + V leaves the series; with V = 5, lag 1 sums bins 2..6.
  int64_t running = Sum(lagged, 1, V);
  for (int32_t i = 0; i <= L; ++i) {
    if (i > 0 && Inside(lagged, int64_t{i} + V)) running += At(lagged, int64_t{i} + V) - At(lagged, i);
    const float meanLagged = static_cast<float>(running) / static_cast<float>(V - 1);
    double syy = 0;
    float sxy = 0;
    for (int32_t j = 0; j < V && Inside(lagged, int64_t{i} + j); ++j) {
      const float dy = static_cast<float>(At(lagged, int64_t{i} + j)) - meanLagged;
      syy += static_cast<double>(dy) * dy;
      sxy += (static_cast<float>(At(lead, j)) - meanLead) * dy;
    }
    r[static_cast<size_t>(i)] = Correlation(sxy, sxx, syy);
  }
  return r;
}

}  // namespace

tBinSeries::tBinSeries(int32_t binCount, int32_t bin, int32_t phase)
    : bins_(static_cast<size_t>(std::max(1, binCount)), 0), bin_(std::max(1, bin)), phase_(phase) {}

void tBinSeries::Minute() {
  // With bin 93 and phase 0, the minute records at phases 0, 93 and 186 close bins 1, 2 and 3;
  // filled_ rises before the write, so bin 0 stays 0.
  if (phase_ % bin_ == 0) {
    // A series longer than its range (more minute records than minutes) keeps its last bin.
    if (filled_ + 1 < static_cast<int32_t>(bins_.size())) bins_[static_cast<size_t>(++filled_)] = current_;
    current_ = 0;
  }
  ++phase_;
}

void CrossSeriesSums(std::vector<int64_t>& x, int32_t binCount) {
  // The sums read this raw copy, so each bin adds its neighbours' original counts, not their
  // already summed ones.
  const std::vector<int64_t> raw = x;
  if (x.size() > 1) x[1] = 2 * At(raw, 1) + At(raw, 2);
  for (int32_t i = 2; i <= binCount - 2 && i < static_cast<int32_t>(x.size()); ++i)
    x[static_cast<size_t>(i)] = At(raw, i - 1) + At(raw, i) + At(raw, i + 1);
}

void AutoSeriesSums(std::vector<int64_t>& x, int32_t binCount, int32_t filled) {
  const std::vector<int64_t> raw = x;
  const int32_t last = std::min(binCount - 2, filled - 2);
  for (int32_t j = 2; j <= last && j < static_cast<int32_t>(x.size()); ++j)
    x[static_cast<size_t>(j)] = At(raw, j - 1) + At(raw, j) + At(raw, j + 1);
}

std::optional<tCrossCorrelation> CrossCorrelationLags(int32_t C) {
  tCrossCorrelation r;
  // C = 300 gives L = 120 and V = 60; C = 100 gives L = 80 and V = -60, so no result. Only C from
  // 2 to 4, or 242 and up, leaves a window.
  r.L = std::min(kMaxCrossLag, 4 * (std::max(0, C) / 5));
  r.V = C - 2 * r.L;
  // The means divide by V - 1: a window of fewer than two bins has none.
  if (r.V < 2) return std::nullopt;
  return r;
}

std::optional<tCrossCorrelation> CrossCorrelate(const std::vector<int64_t>& X, const std::vector<int64_t>& Y,
                                                int32_t C) {
  std::optional<tCrossCorrelation> lags = CrossCorrelationLags(C);
  if (!lags) return std::nullopt;
  tCrossCorrelation& r = *lags;
  // With X fixed, plus fills the positive lags; with Y fixed, minus fills lag 0 and the negative
  // lags at index 120 - i. Lags past L keep the array's zeros.
  const std::vector<float> plus = OneSide(X, Y, r.L, r.V);
  const std::vector<float> minus = OneSide(Y, X, r.L, r.V);
  for (int32_t i = 0; i <= r.L; ++i) {
    r.R[static_cast<size_t>(kMaxCrossLag - i)] = minus[static_cast<size_t>(i)];
    if (i > 0) r.R[static_cast<size_t>(kMaxCrossLag + i)] = plus[static_cast<size_t>(i)];
  }
  for (size_t k = 0; k < r.R.size(); ++k)
    if (r.R[k] > 0 && r.R[k] > r.PeakValue) {
      r.PeakValue = r.R[k];
      r.PeakIndex = static_cast<int32_t>(k);
    }
  return r;
}

std::optional<tAutoCorrelation> AutoCorrelate(const std::vector<int64_t>& X, int32_t n) {
  tAutoCorrelation r;
  r.L = std::min(kMaxAutoLag, 4 * (std::max(0, n) / 5));
  // n = 100 gives L = 80 and W = 20; n = 5000 gives L = 1000 and W = 4000.
  r.W = n - r.L;
  if (r.W < 2 || r.L < 1) return std::nullopt;
  int64_t a = Sum(X, 0, r.W - 1);
  const float mean0 = static_cast<float>(a) / static_cast<float>(r.W - 1);
  std::vector<float> d(static_cast<size_t>(r.W));
  double s0 = 0;
  for (int32_t j = 0; j < r.W; ++j) {
    d[static_cast<size_t>(j)] = static_cast<float>(At(X, j)) - mean0;
    s0 += static_cast<double>(d[static_cast<size_t>(j)]) * d[static_cast<size_t>(j)];
  }
  r.R.assign(static_cast<size_t>(r.L), 0.0f);
  for (int32_t k = 0; k < r.L; ++k) {
    // a slides with the lag, holding bins k..k + W - 1 at lag k; the lag-0 deviations d serve
    // every lag.
    if (k > 0) a += At(X, int64_t{k} + r.W) - At(X, k);
    const float meanK = k == 0 ? mean0 : static_cast<float>(a) / static_cast<float>(r.W - 1);
    double sk = 0;
    float c = 0;
    for (int32_t l = 0; l < r.W && Inside(X, int64_t{k} + l); ++l) {
      const float dk = static_cast<float>(At(X, int64_t{k} + l)) - meanK;
      sk += static_cast<double>(dk) * dk;
      c += dk * d[static_cast<size_t>(l)];
    }
    r.R[static_cast<size_t>(k)] = Correlation(c, s0, sk);
  }
  // L = 80 gives 2 / sqrt(80) ≈ 0.224; lags from L on read as 0 and so fall below it, making the
  // crossing 80 when every earlier value stays above.
  r.Significance = 2.0 / std::sqrt(static_cast<double>(r.L));
  r.Crossing = 0;
  for (int32_t k = 0; k <= kLastCrossingLag; ++k) {
    const double v = k < r.L ? r.R[static_cast<size_t>(k)] : 0.0;
    if (v < r.Significance) {
      r.Crossing = k;
      break;
    }
  }
  return r;
}

}  // namespace analysis
