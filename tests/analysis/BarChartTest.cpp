// The bar chart on the recording canvas: where its bars stand, how tall they are, their colours,
// and the labels of the bottom axis.

#include "analysis/BarChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace platform;

namespace analysis {
namespace {

struct tDrawn {
  std::vector<Primitive> Fills;  // after the background
  std::map<std::string, Point> Labels;
  std::vector<Primitive> Lines;
};

tDrawn Draw(const tBarChart& chart, int width = 400, int height = 200) {
  RecordingCanvas canvas(width, height);
  DrawBarChart(canvas, {0, 0, width, height}, chart);
  tDrawn d;
  const auto& all = canvas.Primitives();
  EXPECT_FALSE(all.empty());
  EXPECT_EQ(all.front().Kind, Primitive::Op::FillRect);
  EXPECT_EQ(all.front().Box, (Rect{0, 0, width, height}));
  EXPECT_EQ(all.front().Brush.Color, chart.Background);
  for (size_t i = 1; i < all.size(); ++i) {
    const Primitive& p = all[i];
    if (p.Kind == Primitive::Op::FillRect) d.Fills.push_back(p);
    if (p.Kind == Primitive::Op::Text) d.Labels[p.Text] = p.From;
    if (p.Kind == Primitive::Op::Line) d.Lines.push_back(p);
  }
  return d;
}

tBarChart Axis(int32_t from, int32_t to, int32_t step, Color background = clWhite) {
  tBarChart chart;
  chart.AxisMin = from, chart.AxisMax = to, chart.LabelStep = step, chart.Background = background;
  return chart;
}

int Centre(const Primitive& bar) { return (bar.Box.Left + bar.Box.Right) / 2; }

TEST(BarChart, OneBarPerXInTheAxisRangeInProportionAndInItsColour) {
  tBarChart chart = Axis(1, 10, 5, clBlack);
  const Color colours[] = {clRed, clLime, clBlue, clYellow};
  // x 0 and 11 lie outside the axis; 7 has no height.
  const std::pair<int, int64_t> bars[] = {{0, 99}, {2, 10}, {3, 40}, {5, 20}, {7, 0}, {10, 30}, {11, 99}};
  for (size_t i = 0; i < std::size(bars); ++i) chart.Bars.push_back({bars[i].first, bars[i].second, colours[i % 4]});
  const tDrawn d = Draw(chart);

  ASSERT_EQ(d.Fills.size(), 4u);
  const int expectedX[] = {2, 3, 5, 10};
  const int64_t expectedY[] = {10, 40, 20, 30};
  const Color expectedColour[] = {colours[1], colours[2], colours[3], colours[1]};
  const int baseline = d.Fills[0].Box.Bottom;
  const int tallest = d.Fills[1].Box.Height();
  const double slot = (Centre(d.Fills[1]) - Centre(d.Fills[0])) / 1.0;  // x 2 to 3
  for (size_t i = 0; i < 4; ++i) {
    const Primitive& bar = d.Fills[i];
    SCOPED_TRACE(expectedX[i]);
    EXPECT_EQ(bar.Brush.Color, expectedColour[i]);
    EXPECT_EQ(bar.Box.Bottom, baseline);
    EXPECT_NEAR(bar.Box.Height(), tallest * expectedY[i] / 40.0, 1.0);
    EXPECT_NEAR(Centre(bar) - Centre(d.Fills[0]), slot * (expectedX[i] - 2), 1.0);
    EXPECT_GE(bar.Box.Width(), 1);
    EXPECT_LT(bar.Box.Width(), slot);  // a gap between neighbours
  }
  // Ten slots share the width; the tallest bar takes the height the labels leave.
  EXPECT_NEAR(slot, 400 / 10.0, 5);
  EXPECT_GT(tallest, 150);
  EXPECT_LE(baseline, 200 - 12);

  // Labels "5" and "10" under the bars of x 5 and 10, in white on the black background.
  ASSERT_EQ(d.Labels.size(), 2u);
  for (const auto& [text, fill] : {std::pair{"5", d.Fills[2]}, std::pair{"10", d.Fills[3]}}) {
    ASSERT_TRUE(d.Labels.count(text)) << text;
    EXPECT_NEAR(d.Labels.at(text).X + RecordingCanvas().TextWidth(text) / 2.0, Centre(fill), 2.0) << text;
    EXPECT_GT(d.Labels.at(text).Y, baseline);
  }
  for (const Primitive& line : d.Lines) EXPECT_EQ(line.Pen.Color, clWhite);
}

TEST(BarChart, LabelsThatWouldMeetKeepToAMultipleOfTheStep) {
  const tBarChart chart = Axis(200, 1200, 200);
  std::vector<std::string> wide, narrow;
  for (const auto& [text, at] : Draw(chart, 600).Labels) wide.push_back(text);
  for (const auto& [text, at] : Draw(chart, 90).Labels) narrow.push_back(text);
  std::sort(wide.begin(), wide.end());
  std::sort(narrow.begin(), narrow.end());
  EXPECT_EQ(wide, (std::vector<std::string>{"1000", "1200", "200", "400", "600", "800"}));
  // Fewer labels, at even steps of a multiple of 200.
  ASSERT_GE(narrow.size(), 2u);
  EXPECT_LT(narrow.size(), wide.size());
  std::vector<int> values;
  for (const std::string& t : narrow) values.push_back(std::stoi(t));
  std::sort(values.begin(), values.end());
  const int every = values[1] - values[0];
  EXPECT_EQ(every % 200, 0);
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i] % every, 0) << values[i];
  // Labels in black on white, none running into the next.
  const tDrawn d = Draw(chart, 90);
  std::vector<int> xs;
  for (const auto& [text, at] : d.Labels) xs.push_back(at.X);
  std::sort(xs.begin(), xs.end());
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i] - xs[i - 1], RecordingCanvas().TextWidth("1200"));
}

TEST(BarChart, AnAutomaticAxisSpansTheBars) {
  tBarChart chart = Axis(0, 0, 1);
  chart.AutomaticAxis = true;
  for (int x = 0; x <= 8; ++x) chart.Bars.push_back({x, x == 4 ? 8 : 1, clRed});
  const tDrawn d = Draw(chart);
  ASSERT_EQ(d.Fills.size(), 9u);
  EXPECT_EQ(d.Labels.size(), 9u);
  EXPECT_TRUE(d.Labels.count("0") && d.Labels.count("8"));
  EXPECT_GT(d.Fills[4].Box.Height(), 7 * d.Fills[3].Box.Height());

  // Without bars: the axes alone.
  chart.Bars.clear();
  const tDrawn empty = Draw(chart);
  EXPECT_TRUE(empty.Fills.empty());
  EXPECT_TRUE(empty.Labels.empty());
}

}  // namespace
}  // namespace analysis
