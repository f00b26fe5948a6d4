/*
 * Lays out and paints a bar chart on a canvas. LayOutBarChart works out a frame: the axis range in
 * use, the tallest bar inside it, the plot rectangle left after margins, tick and label room, and
 * the pixels per whole number of x. DrawBarChart builds that frame and then paints the background,
 * the axes, the ticks and labels, and the bars. It places each bar through the frame's BarSpan and
 * BarHeight, so callers that point at bars get the same geometry. ShowBarChart sizes the image's
 * picture and gives it a smaller font before drawing.
 */
#include "analysis/BarChart.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace analysis {

using platform::Canvas;
using platform::Color;
using platform::Rect;

namespace {

// Blank pixels kept around the plot on every side.
constexpr int kMargin = 4;
// Length of a tick below the bottom axis, in pixels.
constexpr int kTick = 3;

// Weighted luminance from 0 to 255, using weights 299, 587 and 114 per thousand. Navy (0,0,128)
// gives 14, so the labels are white; white gives 255, so they are black.
Color LabelColour(Color background) {
  const int luminance = (299 * background.R() + 587 * background.G() + 114 * background.B()) / 1000;
  return luminance < 128 ? platform::clWhite : platform::clBlack;
}

// First label: the first multiple of the step inside the range.
int32_t FirstLabel(int32_t axisMin, int32_t step) {
  // Division truncates toward zero. For 7 with step 5 this gives 5, below the range, so the result
  // is 10. For -7 it gives -5, already inside, so that is kept.
  const int32_t down = axisMin / step * step;
  return down < axisMin ? down + step : down;
}

}  // namespace

// The slot of x starts (x - AxisMin) * SlotWidth pixels from Plot.Left. Both edges are floored, so
// neighbouring slots share an edge without overlap. With SlotWidth 10 and x = AxisMin + 2 the slot
// spans Plot.Left+20 to Plot.Left+30.
std::pair<int, int> tBarChartFrame::BarSpan(int32_t x) const {
  if (x < AxisMin || x > AxisMax) return {0, 0};
  const double from = (static_cast<double>(x) - AxisMin) * SlotWidth;
  int left = Plot.Left + static_cast<int>(std::floor(from));
  int right = Plot.Left + static_cast<int>(std::floor(from + SlotWidth));
  // A gap between neighbours where there is room for one.
  if (right - left >= 4) {
    // The gap is about a fifth of the slot, with the odd pixel taken on the left. A 10-pixel slot
    // loses 1 pixel each side (21..29); a gap of 3 moves the left edge in by 2 and the right edge
    // by 1.
    const int gap = std::max(1, (right - left) / 5);
    left += gap / 2 + gap % 2;
    right -= gap / 2;
  }
  // A bar is at least one pixel wide, even when slots are narrower than a pixel.
  return {left, std::max(right, left + 1)};
}

// With TallestBar 200 and a 150-pixel plot, y = 1 gives 0.75, which rounds to 1, and y = 200 gives
// the full 150.
int tBarChartFrame::BarHeight(int64_t y) const {
  if (y <= 0 || TallestBar <= 0) return 0;
  const double h = static_cast<double>(y) / static_cast<double>(TallestBar) * Plot.Height();
  return std::max(1, static_cast<int>(std::lround(h)));
}

tBarChartFrame LayOutBarChart(Canvas& canvas, const Rect& area, const tBarChart& chart) {
  tBarChartFrame frame;
  frame.AxisMin = chart.AxisMin;
  frame.AxisMax = chart.AxisMax;
  // The range starts empty (1 > 0) and the first bar sets both ends. With no bars it stays empty
  // and SlotWidth stays 0.
  if (chart.AutomaticAxis) {
    frame.AxisMin = 1;
    frame.AxisMax = 0;
    for (const tBar& bar : chart.Bars) {
      if (frame.AxisMax < frame.AxisMin) frame.AxisMin = frame.AxisMax = bar.X;
      frame.AxisMin = std::min(frame.AxisMin, bar.X);
      frame.AxisMax = std::max(frame.AxisMax, bar.X);
    }
  }
  // Only bars inside the range set the scale, because bars outside it are never drawn.
  for (const tBar& bar : chart.Bars)
    if (bar.X >= frame.AxisMin && bar.X <= frame.AxisMax) frame.TallestBar = std::max(frame.TallestBar, bar.Y);
  // Room under the plot for ticks and one row of labels; beside it for half of the widest label.
  const int labelHeight = canvas.TextHeight("0");
  // The widest label belongs to the end with the larger magnitude; for a range of 3..120 that is
  // "120". Half of it is reserved because the end labels are centred on the end slots.
  const int halfLabel = (canvas.TextWidth(std::to_string(std::max(std::abs(frame.AxisMin), std::abs(frame.AxisMax)))) + 1) / 2;
  frame.Plot = {area.Left + kMargin + halfLabel, area.Top + kMargin, area.Right - kMargin - halfLabel,
                area.Bottom - kMargin - kTick - labelHeight};
  // On a tiny area the plot still keeps at least one pixel each way.
  frame.Plot.Right = std::max(frame.Plot.Right, frame.Plot.Left + 1);
  frame.Plot.Bottom = std::max(frame.Plot.Bottom, frame.Plot.Top + 1);
  // A plot 320 pixels wide over 0..31 has 32 slots, so SlotWidth is 10.
  if (frame.AxisMax >= frame.AxisMin)
    frame.SlotWidth = frame.Plot.Width() / (static_cast<double>(frame.AxisMax) - frame.AxisMin + 1);
  return frame;
}

void DrawBarChart(Canvas& canvas, const Rect& area, const tBarChart& chart) {
  const tBarChartFrame frame = LayOutBarChart(canvas, area, chart);
  canvas.Brush.Style = platform::BrushStyle::Solid;
  canvas.Brush.Color = chart.Background;
  canvas.FillRect(area);

  const Color ink = LabelColour(chart.Background);
  canvas.Pen = {.Color = ink, .Width = 1, .Style = platform::PenStyle::Solid};
  const Rect& p = frame.Plot;
  // The left axis sits one pixel left of the plot, where no bar reaches, since BarSpan starts at
  // Plot.Left.
  canvas.MoveTo(p.Left - 1, p.Top);
  canvas.LineTo(p.Left - 1, p.Bottom + 1);
  canvas.LineTo(p.Right, p.Bottom);

  if (frame.AxisMax >= frame.AxisMin && chart.LabelStep > 0) {
    canvas.Font.Color = ink;
    // A clear brush keeps the label text from painting a background box.
    canvas.Brush.Style = platform::BrushStyle::Clear;
    // Every label step has its tick; labels keep to a multiple of the step that leaves them room.
    const int widest = canvas.TextWidth(std::to_string(std::max(std::abs(frame.AxisMin), std::abs(frame.AxisMax))));
    const double stepPixels = chart.LabelStep * frame.SlotWidth;
    // Counts how many steps one label needs. With a widest label of 18 px, step 5 and SlotWidth 2,
    // a step is 10 px; 22/10 rounds up to 3, so labels go every 15 while ticks stay every 5.
    const int64_t every = stepPixels > 0 ? std::max<int64_t>(1, static_cast<int64_t>(std::ceil((widest + 4) / stepPixels))) : 1;
    for (int64_t v = FirstLabel(frame.AxisMin, chart.LabelStep); v <= frame.AxisMax; v += chart.LabelStep) {
      const auto [left, right] = frame.BarSpan(static_cast<int32_t>(v));
      const int centre = (left + right) / 2;
      canvas.MoveTo(centre, p.Bottom + 1);
      canvas.LineTo(centre, p.Bottom + 1 + kTick);
      // The test uses absolute multiples of step * every, not counts from the first label. For the
      // range 7..40 with an effective step of 15, ticks fall at 10..40 and labels only at 15 and
      // 30.
      if (v % (chart.LabelStep * every) != 0) continue;
      const std::string text = std::to_string(v);
      canvas.TextOut(centre - canvas.TextWidth(text) / 2, p.Bottom + 1 + kTick, text);
    }
  }

  // Puts the solid brush back after the labels cleared it.
  canvas.Brush.Style = platform::BrushStyle::Solid;
  for (const tBar& bar : chart.Bars) {
    const int h = frame.BarHeight(bar.Y);
    const auto [left, right] = frame.BarSpan(bar.X);
    // Bars outside the range get the span {0,0}, and Y of 0 or less gets height 0; both are
    // skipped.
    if (h == 0 || right <= left) continue;
    canvas.Brush.Color = bar.Colour;
    canvas.FillRect({left, p.Bottom - h, right, p.Bottom});
  }
}

void ShowBarChart(platform::Image& image, const tBarChart& chart) {
  platform::RasterCanvas& picture = image.Picture();
  // Sizes of at least 1 give a zero-sized image a picture to draw on.
  picture.SetSize(std::max(1, image.Width()), std::max(1, image.Height()), chart.Background);
  // Labels a little smaller than the page's texts.
  picture.Font = image.GetFont();
  // Uses four fifths of the page font, with a floor of 8: 15 becomes 12, and 9 becomes 8.
  picture.Font.PixelSize = std::max(8, picture.Font.PixelSize * 4 / 5);
  DrawBarChart(picture, {0, 0, picture.Width(), picture.Height()}, chart);
}

}  // namespace analysis
