#pragma once
// The numbers behind the trend plots, worked out without a canvas: axis tops and their tick
// labels, the grid of the trend value lines, the x labels of the spread plot, the bin sums of the
// detection history, band and site colours, the legend overflow state and the line points with
// their gaps. The drawing routines only place these on the window canvas.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Core.h"
#include "trends/TrendState.h"

namespace trends {

// The top of a y axis for the largest value m (taken as at least 10): p grows by a factor of 50
// while m >= 50 p, and the top is m rounded up to a multiple of p (1234 -> 1250, 2600 -> 5000).
int64_t AxisTop(int64_t m);

// How an axis of sums is labelled: plain, in thousands above 100,000, in millions above
// 10,000,000. `Suffix` is " (thousands)", " (millions)" or empty; `Divisor` 1, 1000 or 1000000.
struct tSumAxisUnit {
  const char* Suffix;
  double Divisor;
};
tSumAxisUnit SumAxisUnit(int64_t yMax);

// The shortest text of the axis top in its unit (the detection plots' "top" text).
std::string AxisTopText(int64_t yMax);
// The five tick labels t = 1..5 of the yearly detections (yMax / 5 x t in its unit; whole
// millions in millions).
std::vector<std::string> YearlyTickLabels(int64_t yMax);
// The six tick labels t = 0..5 of the detection history.
std::vector<std::string> HistoryTickLabels(int64_t yMax);
// The yellow day counts of the detection history's ticks t = 0..5: N x nSites / 5 x t where that
// is whole, else empty.
std::vector<std::string> DayCountLabels(int32_t binDays, int32_t nSitesSelected);

// The "to y" edit of the trend value lines as a ratio: whole per cent / 100 + 1, at most 11 (1000 %).
// A text that is not a whole number of the Integer range gives the default 200 %.
double TrendLinesTop(const std::string& toYText);
struct tGridLine {
  double Ratio;       // 1.0 = no change
  std::string Label;  // "-100%" .. "200%"
};
std::vector<tGridLine> TrendLinesGrid(double yTop);

// The "to x" edit of the spread plot as a ratio: per cent / 100 + 1; no number counts as 0.
double SpreadRight(const std::string& toXText);
// The x labels of the spread plot: bin positions i (0 .. xMax x 100) and their texts, every 20 %
// from no change. `fits(step)` tells whether labels that many bins apart stand clear of each other;
// where 20 does not, the labels step by 50, 100, 200, 500 or 1000, the first that fits.
struct tBinLabel {
  int32_t Bin;
  std::string Label;
};
std::vector<tBinLabel> SpreadXLabels(double xMax, const std::function<bool(int32_t step)>& fits = {});

// The day positions 0 .. last that carry a date label: multiples of Ceil(count / nLabels), with
// nLabels = width / labelWidth and at least 1.
std::vector<int32_t> DateLabelPositions(int32_t last, int32_t count, int32_t width, int32_t labelWidth);

// Bin sums of the detection history, one row per bin and one column per site, 64-bit.
struct tDetectionBins {
  std::vector<std::vector<int64_t>> Sums;
  std::vector<std::vector<int32_t>> Days;
};
// Fills bins 0 .. lastBin from the sites' source days over the data span, N days a bin. With
// `matchedOnly` a day counts when it is matched, or when it lies 365 or more days into the span
// and the day a year before it is matched (its Year 2 partner); else every day with data counts.
tDetectionBins SumDetectionBins(const tTrendState& s, int32_t binDays, bool matchedOnly, int32_t lastBin);

// The band colour of a trend value with m matched days: "Graduated" shades from dark red
// (few days) to light on black, the reverse on white; d is the number of days of the lightest.
platform::Color GraduatedBandColour(int64_t matchedDays, int32_t d, bool whiteBackground);
inline constexpr platform::Color kSolidBandColour = platform::Rgb(227, 198, 198);

// The kHz colour index of the site of rank k among the sites selected for analysis.
int32_t SiteColourIndex(int32_t rank, int32_t nSitesSelected);

// The legend overflow state after a drawing of `plot`: true when the message is to be shown (the
// legend did not fit and the plot that last overflowed was another).
bool NoteLegendOverflow(std::string& state, const std::string& plot, bool overflowed);

// The legend text of a site in the yearly detections from its share of matched detections.
std::string YearlyLegendText(const std::string& siteCode, float fracOfMatchedData);

// A point of a plotted line: `Draw` false moves the pen there (a gap or the start).
struct tLinePoint {
  int32_t X, Y;
  bool Draw;
  bool Dotted = false;
};

// The two-year span markers over the sites in `sites` (indexes into the site array): the
// vertical solid lines at the first and last trend value spanning two years, or one dashed line
// midway when they cross. `firstStart` is the smallest first day's starting value.
struct tSpanMarker {
  int32_t X;
  bool Dashed;
};
std::vector<tSpanMarker> TwoYearSpanMarkers(const tTrendState& s, const std::vector<int32_t>& sites,
                                            int32_t firstStart, int32_t left, double xScale);

// Round with halves to even, as the plots' arithmetic.
int32_t PlotRound(double v);

}  // namespace trends
