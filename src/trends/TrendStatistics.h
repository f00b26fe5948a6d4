#pragma once
// The statistics of a finished analysis: ballast, run histograms, trend values and centiles.
// They run once, in the order of the declarations below, after the last resampling run.

#include <cstdint>

#include "trends/TrendState.h"

namespace trends {

// W, the ratio one histogram bin stands for: BinWidth x 5000 / 4999, so that bin 100 holds 1.0.
double BinRatioWidth(float binWidth);
// The bin of a ratio: round(r / W), halves to even, within 0 .. 10000.
int32_t RatioBin(float ratio, double w);
// yr2 / max(1, yr1) as a Single ratio.
float SumRatio(int64_t yr2, int64_t yr1);

void CalcBallast(tTrendState& s);
// The overall histogram and the run totals; TrendHist is filled run by run (EndTrendRun).
void BuildTrendHistograms(tTrendState& s);
void CalcSiteTrends(tTrendState& s);
void CalcYearTrends(tTrendState& s);
void CalcYearCentiles(tTrendState& s);
void CalcOverallCentiles(tTrendState& s);

}  // namespace trends
