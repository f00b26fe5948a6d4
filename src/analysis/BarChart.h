#pragma once
// A plain bar chart painted on any canvas: one bar per whole-number x, each in its own colour,
// on a background colour; a bottom axis over a fixed range (or the bars' own range) labelled in
// whole numbers every label step; a left axis scaled to the tallest bar, without labels. No
// legend, title or grid. The analyses show it in an Image control:
//
//   analysis::tBarChart chart{.AxisMin = 0, .AxisMax = 31, .LabelStep = 5};
//   for (int bin = 0; bin <= 31; ++bin) chart.Bars.push_back({bin, counts[bin], platform::clBlue});
//   analysis::ShowBarChart(image, chart);

#include "platform/Platform.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace analysis {

struct tBar {
  int32_t X = 0;
  int64_t Y = 0;  // a bar of 0 or less shows nothing
  platform::Color Colour = platform::clBlack;
};

struct tBarChart {
  // With an automatic axis the range is that of the bars' x.
  bool AutomaticAxis = false;
  int32_t AxisMin = 0;
  int32_t AxisMax = 100;
  int32_t LabelStep = 10;
  platform::Color Background = platform::clWhite;
  std::vector<tBar> Bars;
};

// The geometry a chart is drawn with, for callers that point at bars.
struct tBarChartFrame {
  platform::Rect Plot;       // bars stand on Plot.Bottom; the tallest reaches Plot.Top
  int32_t AxisMin = 0;       // the bottom axis range in use (empty when AxisMax < AxisMin)
  int32_t AxisMax = -1;
  double SlotWidth = 0;      // pixels per whole number of x
  int64_t TallestBar = 0;

  // The bar of x over the axis: its left and right edges (right excluded), or an empty span when
  // x lies outside the axis range.
  std::pair<int, int> BarSpan(int32_t x) const;
  // The height in pixels of a bar of y: in proportion to the tallest, at least 1 when y > 0.
  int BarHeight(int64_t y) const;
};

// Fits the chart into `area` of `canvas` (the labels' height comes from the canvas font).
tBarChartFrame LayOutBarChart(platform::Canvas& canvas, const platform::Rect& area, const tBarChart& chart);

// Background, axes, labels and bars, inside `area`. Bars outside the axis range are left out. Axes
// and labels take black or white, whichever stands out on the background; where the labels of
// every step would run into each other, only those of a multiple of the step are written.
void DrawBarChart(platform::Canvas& canvas, const platform::Rect& area, const tBarChart& chart);

// The chart into the image's picture, sized to the image.
void ShowBarChart(platform::Image& image, const tBarChart& chart);

}  // namespace analysis
