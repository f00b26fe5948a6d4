/*
 * Works out the numbers and texts of the trend plots from plain values and the trend state,
 * without drawing. The y axis functions share SumAxisUnit, so the top text and the tick labels of
 * one axis always use the same divisor. SumDetectionBins maps span days onto the sites' day arrays
 * through FirstDataDay and ArrStartDay. TwoYearSpanMarkers and the colour helpers turn day counts
 * into canvas positions and colour values, rounding halves to even through PlotRound.
 */
#include "trends/PlotScales.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "files/Rounding.h"
#include "files/TextHelpers.h"

namespace trends {

namespace {

// A year in days: the distance from a day to its Year 2 partner, and the length a two-year span
// must exceed.
constexpr int32_t kYear = 365;

}  // namespace

int32_t PlotRound(double v) { return files::RoundHalfEven32(v); }

int64_t AxisTop(int64_t m) {
  m = std::max<int64_t>(m, 10);
  // p runs 1, 50, 2500, 125000 and so on. Example: m 10 keeps p at 1, giving a top of 10; m 5000
  // reaches p 2500 and stays 5000 because there is no remainder.
  int64_t p = 1;
  while (p <= m / 50) p *= 50;  // m >= 50 p without forming 50 p first
  return (m / p + (m % p != 0 ? 1 : 0)) * p;
}

tSumAxisUnit SumAxisUnit(int64_t yMax) {
  // The thresholds are strict: exactly 100,000 stays plain and 100,001 is shown in thousands.
  if (yMax > 10000000) return {" (millions)", 1000000.0};
  if (yMax > 100000) return {" (thousands)", 1000.0};
  return {"", 1.0};
}

std::string AxisTopText(int64_t yMax) {
  return files::FormatGeneral(static_cast<double>(yMax) / SumAxisUnit(yMax).Divisor);
}

std::vector<std::string> YearlyTickLabels(int64_t yMax) {
  const tSumAxisUnit unit = SumAxisUnit(yMax);
  std::vector<std::string> labels;
  for (int t = 1; t <= 5; ++t) {
    // Example: yMax 12,500,000 is in millions, so t 1 gives 2.5, rounded to 2, and t 3 gives 7.5,
    // rounded to 8.
    const double v = static_cast<double>(yMax) / 5 * t / unit.Divisor;
    labels.push_back(unit.Divisor == 1000000.0 ? std::to_string(files::RoundHalfEven(v)) : files::FormatGeneral(v));
  }
  return labels;
}

std::vector<std::string> HistoryTickLabels(int64_t yMax) {
  const tSumAxisUnit unit = SumAxisUnit(yMax);
  std::vector<std::string> labels;
  // Unlike the yearly labels, these keep fractions in millions too.
  for (int t = 0; t <= 5; ++t) labels.push_back(files::FormatGeneral(static_cast<double>(yMax) / 5 * t / unit.Divisor));
  return labels;
}

std::vector<std::string> DayCountLabels(int32_t binDays, int32_t nSitesSelected) {
  std::vector<std::string> labels;
  // Formed in 64 bits so that large bins times many sites cannot overflow. Example: binDays 7 and
  // 3 sites give whole 21, so the labels are "0", four empty ones, then "21" at t 5.
  const int64_t whole = static_cast<int64_t>(binDays) * nSitesSelected;
  for (int t = 0; t <= 5; ++t) labels.push_back(whole * t % 5 == 0 ? std::to_string(whole * t / 5) : std::string());
  return labels;
}

double TrendLinesTop(const std::string& toYText) {
  int32_t percent = 200;
  // Example: "150" gives 2.5, and "2000" gives 21, capped to 11.
  if (!files::TryStrToInt(toYText, percent)) percent = 200;
  return std::min(11.0, percent / 100.0 + 1.0);
}

std::vector<tGridLine> TrendLinesGrid(double yTop) {
  // Example: yTop 2.0 takes quarter steps, nine lines from -100% to 100%; yTop 3.0 takes half
  // steps, seven lines from -100% to 200%.
  const double g = yTop > 2.5 ? 0.5 : 0.25;
  std::vector<tGridLine> lines;
  const int n = static_cast<int>(std::floor(yTop / g));
  for (int k = 0; k <= n; ++k) {
    const double ratio = k * g;
    lines.push_back({ratio, std::to_string(files::RoundHalfEven((ratio - 1) * 100)) + "%"});
  }
  return lines;
}

double SpreadRight(const std::string& toXText) {
  // The result is narrowed to float before being widened back, so the ratio has float precision
  // only. Example: "50" gives 1.5.
  return static_cast<float>(files::StrToFloatAnySep(toXText) / 100 + 1);
}

std::vector<tBinLabel> SpreadXLabels(double xMax, const std::function<bool(int32_t step)>& fits) {
  // 1 % bins: every 20th bin, else steps that still label -100 %.
  constexpr int32_t kSteps[] = {20, 50, 100, 200, 500, 1000};
  int32_t step = kSteps[0];
  // step is assigned before each test, so with no `fits` it stays 20, and when no step fits it
  // ends at 1000.
  for (int32_t s : kSteps)
    if (step = s; !fits || fits(s)) break;
  std::vector<tBinLabel> labels;
  for (int32_t i = 0; i <= xMax * 100; ++i)
    if ((i - 100) % step == 0) labels.push_back({i, files::FormatFixed(i - 100, 3, 0) + "%"});
  return labels;
}

std::vector<int32_t> DateLabelPositions(int32_t last, int32_t count, int32_t width, int32_t labelWidth) {
  // A plot narrower than one label still gets its first label rather than a division by zero.
  const int32_t nLabels = std::max(1, labelWidth > 0 ? width / labelWidth : 1);
  // Example: width 600, labelWidth 80 and count 365 give 7 labels and step 53, so days 0, 53, 106
  // and so on up to last.
  const int32_t step = std::max(1, (count + nLabels - 1) / nLabels);
  std::vector<int32_t> positions;
  for (int32_t d = 0; d <= last; ++d)
    if (d % step == 0) positions.push_back(d);
  return positions;
}

tDetectionBins SumDetectionBins(const tTrendState& s, int32_t binDays, bool matchedOnly, int32_t lastBin) {
  tDetectionBins bins;
  const size_t nSites = s.SiteArr.size();
  // A negative lastBin gives no rows; each row has one zeroed column per site.
  bins.Sums.assign(static_cast<size_t>(std::max(0, lastBin + 1)), std::vector<int64_t>(nSites, 0));
  bins.Days.assign(bins.Sums.size(), std::vector<int32_t>(nSites, 0));
  if (binDays <= 0) return bins;
  // Span day i lies at array index i + offset; a data start before the array is clamped to index
  // 0.
  const int32_t offset = std::max(0, s.FirstDataDay - s.ArrStartDay);
  for (int32_t i = 0; i <= s.DataDaySpan && i < s.NDays; ++i) {
    // Example: with binDays 7, span days 0 to 6 fill bin 0 and days 7 to 13 fill bin 1.
    const int32_t k = i / binDays;
    const int32_t h = i + offset;
    // The array's last day is never counted, in step with the day reading, which never fills it.
    if (h >= s.NDays - 1 || k > lastBin) continue;
    for (size_t j = 0; j < nSites; ++j) {
      const std::vector<tDayVals>& days = s.SiteArr[j].SourceDayValArr;
      if (h >= static_cast<int32_t>(days.size())) continue;
      // h - kYear is at least 0 here, since h >= i >= kYear.
      const bool counts = matchedOnly ? days[h].Matched || (i >= kYear && days[h - kYear].Matched) : days[h].OriginalData;
      if (!counts) continue;
      bins.Sums[k][j] += days[h].Value;
      ++bins.Days[k][j];
    }
  }
  return bins;
}

platform::Color GraduatedBandColour(int64_t matchedDays, int32_t d, bool whiteBackground) {
  // Example on black: 0 matched days give (95, 0, 0) and d or more give (255, 240, 240); on white
  // the two ends swap. A d of 0 is treated as 1.
  const int32_t shade = matchedDays <= d ? PlotRound(240.0 * matchedDays / std::max(1, d)) : 240;
  const int32_t g = whiteBackground ? 240 - shade : shade;
  const int32_t r = 255 - PlotRound((240 - g) / 1.5);
  return platform::Rgb(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(g));
}

int32_t SiteColourIndex(int32_t rank, int32_t nSitesSelected) {
  // Integer division spaces the indexes: 3 sites give 45, 71 and 97; above 80 sites the step is 0
  // and all sites share 45.
  return 45 + rank * (80 / std::max(1, nSitesSelected));
}

bool NoteLegendOverflow(std::string& state, const std::string& plot, bool overflowed) {
  // Example: plot A overflowing twice tells only the first time; B overflowing next tells; a
  // drawing that fits resets the state to "None", so A's next overflow tells again.
  if (!overflowed) {
    state = "None";
    return false;
  }
  const bool tell = state != plot;
  state = plot;
  return tell;
}

std::string YearlyLegendText(const std::string& siteCode, float fracOfMatchedData) {
  const double pct = static_cast<double>(fracOfMatchedData) * 100;
  // Shares from 0.0001 up are shown with two decimals, smaller positive shares as "< 0.01%", and
  // zero or less as no matched data.
  if (pct >= 0.01) return siteCode + " (" + files::FormatFixed(pct, 3, 2) + "%)";
  if (pct > 0) return siteCode + " (< 0.01%)";
  return siteCode + " (0% No matched data)";
}

std::vector<tSpanMarker> TwoYearSpanMarkers(const tTrendState& s, const std::vector<int32_t>& sites,
                                            int32_t firstStart, int32_t left, double xScale) {
  int32_t minFirst = firstStart;
  int32_t maxLast = 0;
  for (int32_t i : sites) {
    // at throws std::out_of_range for an index beyond the site array.
    const tSiteRec& site = s.SiteArr.at(static_cast<size_t>(i));
    // A first day of 0, or a last day equal to NDays, leaves that bound unchanged.
    if (site.FirstMatchedValidDay != 0) minFirst = std::min(minFirst, site.FirstMatchedValidDay - s.ArrStartDay);
    if (site.LastMatchedValidDay != s.NDays) maxLast = std::max(maxLast, site.LastMatchedValidDay - s.ArrStartDay);
  }
  // The last day at which a trend value still has a full year after it.
  const int32_t lastStart = maxLast - kYear;
  std::vector<tSpanMarker> markers;
  // Example: minFirst 10 and maxLast 500 give lastStart 135 and solid lines at 10 and 135, the
  // first only when above 0 and the second only when 136 < NTrend. With minFirst 100 and lastStart
  // 60 the two cross, and one dashed line falls at day 80.
  if (lastStart > minFirst) {
    if (minFirst > 0) markers.push_back({PlotRound(left + minFirst * xScale), false});
    if (lastStart + 1 < s.NTrend) markers.push_back({left + PlotRound(lastStart * xScale), false});
  } else {
    markers.push_back({left + PlotRound((minFirst - (minFirst - lastStart) / 2.0) * xScale), true});
  }
  return markers;
}

}  // namespace trends
