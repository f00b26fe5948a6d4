// The numbers behind the trend plots: axis tops and labels, grids, bins, colours, the legend
// overflow state and the two-year span markers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trends/PlotScales.h"
#include "TrendTestSupport.h"

namespace trends {
namespace {

using namespace platform;
using tTexts = std::vector<std::string>;

TEST(PlotScales, AxisTopsAndTheirLabels) {
  const struct {
    int64_t Largest, Top;
    const char* Suffix;
    const char* TopText;
    tTexts Yearly;
  } cases[] = {
      {0, 10, "", "10", {"2", "4", "6", "8", "10"}},
      {9, 10, "", "10", {"2", "4", "6", "8", "10"}},
      {49, 49, "", "49", {"9.8", "19.6", "29.4", "39.2", "49"}},
      {50, 50, "", "50", {"10", "20", "30", "40", "50"}},
      {1234, 1250, "", "1250", {"250", "500", "750", "1000", "1250"}},
      {2600, 5000, "", "5000", {"1000", "2000", "3000", "4000", "5000"}},
      {121000, 122500, " (thousands)", "122.5", {"24.5", "49", "73.5", "98", "122.5"}},
      {120000000, 125000000, " (millions)", "125", {"25", "50", "75", "100", "125"}},
      // Beyond any real sum: no overflow on the way up.
      {INT64_MAX / 2, 4687500000000000000, " (millions)", "4687500000000", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Largest);
    const int64_t top = AxisTop(c.Largest);
    EXPECT_EQ(top, c.Top);
    EXPECT_STREQ(SumAxisUnit(top).Suffix, c.Suffix);
    EXPECT_EQ(AxisTopText(top), c.TopText);
    if (!c.Yearly.empty()) {
      EXPECT_EQ(YearlyTickLabels(top), c.Yearly);
    }
  }
  EXPECT_EQ(HistoryTickLabels(125000000), (tTexts{"0", "25", "50", "75", "100", "125"}));
  EXPECT_EQ(HistoryTickLabels(1250), (tTexts{"0", "250", "500", "750", "1000", "1250"}));
  // The yellow day counts: N x sites / 5 x t, only where whole.
  EXPECT_EQ(DayCountLabels(30, 3), (tTexts{"0", "18", "36", "54", "72", "90"}));
  EXPECT_EQ(DayCountLabels(7, 1), (tTexts{"0", "", "", "", "", "7"}));
}

TEST(PlotScales, TrendLinesGridFollowsTheToYEdit) {
  const auto labels = [](const std::string& text) {
    tTexts l;
    for (const tGridLine& g : TrendLinesGrid(TrendLinesTop(text))) l.push_back(g.Label);
    return l;
  };
  EXPECT_EQ(TrendLinesTop("200"), 3.0);
  EXPECT_EQ(labels("200"), (tTexts{"-100%", "-50%", "0%", "50%", "100%", "150%", "200%"}));
  EXPECT_EQ(labels("100"),
            (tTexts{"-100%", "-75%", "-50%", "-25%", "0%", "25%", "50%", "75%", "100%"}));
  EXPECT_EQ(TrendLinesTop("1500"), 11.0);
  EXPECT_EQ(labels("1500").back(), "1000%");
  EXPECT_EQ(labels("1500").size(), 23u);
  // No whole number of the Integer range: the default 200 % instead of a failed drawing.
  for (const char* text : {"", "99999999999"}) EXPECT_EQ(TrendLinesTop(text), 3.0) << text;
  const auto grid = TrendLinesGrid(3.0);
  EXPECT_EQ(grid[2].Ratio, 1.0);
}

TEST(PlotScales, SpreadLabelsFollowTheToXEdit) {
  EXPECT_EQ(SpreadRight("200"), 3.0);
  EXPECT_EQ(SpreadRight(""), 1.0) << "no number counts as 0";
  const std::vector<tBinLabel> labels = SpreadXLabels(3.0);
  ASSERT_EQ(labels.size(), 16u);
  EXPECT_EQ(labels.front().Bin, 0);
  EXPECT_EQ(labels.front().Label, "-100%");
  EXPECT_EQ(labels[5].Bin, 100);
  EXPECT_EQ(labels[5].Label, "0%");
  EXPECT_EQ(labels.back().Bin, 300);
  EXPECT_EQ(labels.back().Label, "200%");
  EXPECT_EQ(SpreadXLabels(1.0).back().Label, "0%");
  // Labels too wide for 20 bins step by 50, which still labels -100 %; a step of 1000 is the last.
  std::vector<std::string> texts;
  for (const tBinLabel& l : SpreadXLabels(3.0, [](int32_t step) { return step >= 30; })) texts.push_back(l.Label);
  EXPECT_EQ(texts, (std::vector<std::string>{"-100%", "-50%", "0%", "50%", "100%", "150%", "200%"}));
  EXPECT_EQ(SpreadXLabels(10.0, [](int32_t) { return false; }).size(), 1u) << "0% alone";
}

TEST(PlotScales, DateLabelsStepSoThatTheyFit) {
  // 100 days over 300 pixels with labels 60 wide: 5 labels fit, every 20th day.
  EXPECT_EQ(DateLabelPositions(100, 100, 300, 60), (std::vector<int32_t>{0, 20, 40, 60, 80, 100}));
  // Narrower than one label: one label a plot width, no division by zero.
  EXPECT_EQ(DateLabelPositions(10, 10, 30, 60), (std::vector<int32_t>{0, 10}));
  EXPECT_EQ(DateLabelPositions(3, 3, 0, 60), (std::vector<int32_t>{0, 3}));
}

TEST(PlotScales, GraduatedBandColoursRunFromDarkToLightOnBlackAndBackOnWhite) {
  const struct {
    int64_t Days;
    bool White;
    Color Expected;
  } cases[] = {
      {0, false, Rgb(95, 0, 0)},       {600, false, Rgb(255, 240, 240)}, {900, false, Rgb(255, 240, 240)},
      {0, true, Rgb(255, 240, 240)},   {900, true, Rgb(95, 0, 0)},      {300, false, Rgb(175, 120, 120)},
  };
  for (const auto& c : cases) EXPECT_EQ(GraduatedBandColour(c.Days, 600, c.White), c.Expected) << c.Days << c.White;
}

TEST(PlotScales, SiteColoursAndLegendTexts) {
  EXPECT_EQ(SiteColourIndex(0, 3), 45);
  EXPECT_EQ(SiteColourIndex(2, 3), 45 + 2 * 26);
  EXPECT_EQ(SiteColourIndex(0, 0), 45);
  EXPECT_EQ(YearlyLegendText("North", 0.45678f), "North (45.70%)");
  EXPECT_EQ(YearlyLegendText("North", 0.055f), "North (5.50%)");
  EXPECT_EQ(YearlyLegendText("North", 0.00005f), "North (< 0.01%)");
  EXPECT_EQ(YearlyLegendText("North", 0), "North (0% No matched data)");
}

TEST(PlotScales, TheOverflowMessageShowsOncePerPlot) {
  std::string state = "None";
  const struct {
    const char* Plot;
    bool Overflowed;
    bool Tell;
    const char* State;
  } steps[] = {
      {"TrendLines", true, true, "TrendLines"},   {"TrendLines", true, false, "TrendLines"},
      {"DetectionHist", true, true, "DetectionHist"}, {"TrendLines", true, true, "TrendLines"},
      {"TrendLines", false, false, "None"},       {"TrendLines", true, true, "TrendLines"},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(NoteLegendOverflow(state, s.Plot, s.Overflowed), s.Tell) << s.Plot;
    EXPECT_EQ(state, s.State);
  }
}

class DetectionBinsTest : public ::testing::Test {
 protected:
  // Three sites over a 400-day array whose data starts at index 10.
  void SetUp() override {
    s.NDays = 400;
    s.ArrStartDay = 1000;
    s.FirstDataDay = 1010;
    for (int k = 0; k < 3; ++k) {
      tSiteRec site;
      site.SourceDayValArr.resize(400);
      s.SiteArr.push_back(site);
    }
  }
  tTrendState s;
};

TEST_F(DetectionBinsTest, ThirtyDayBinsOverAHundredDays) {
  s.DataDaySpan = 100;
  for (int32_t h = 10; h <= 110; ++h) test::SetDay(s, 0, h, 2);
  test::SetDay(s, 2, 12, 5);
  const tDetectionBins bins = SumDetectionBins(s, 30, false, 100 / 30);
  ASSERT_EQ(bins.Sums.size(), 4u);
  EXPECT_EQ(bins.Sums[0], (std::vector<int64_t>{60, 0, 5}));
  EXPECT_EQ(bins.Days[0], (std::vector<int32_t>{30, 0, 1}));
  EXPECT_EQ(bins.Sums[2][0], 60);
  EXPECT_EQ(bins.Days[3][0], 11) << "the days after the last whole bin";
}

TEST_F(DetectionBinsTest, MatchedOnlyCountsYearTwoPartners) {
  s.DataDaySpan = 389;
  s.FirstDataDay = 1000;
  tDayVals& day0 = s.SiteArr[0].SourceDayValArr[0];
  day0 = {7, true, false, true};
  s.SiteArr[0].SourceDayValArr[365] = {3, true, false, false};  // its partner, not matched itself
  s.SiteArr[0].SourceDayValArr[5] = {4, true, false, false};    // data, not matched
  const tDetectionBins matched = SumDetectionBins(s, 30, true, 12);
  EXPECT_EQ(matched.Sums[0][0], 7);
  EXPECT_EQ(matched.Sums[365 / 30][0], 3);
  EXPECT_EQ(matched.Days[365 / 30][0], 1);
  const tDetectionBins all = SumDetectionBins(s, 30, false, 12);
  EXPECT_EQ(all.Sums[0][0], 11);
}

TEST_F(DetectionBinsTest, LargeSumsDoNotOverflow) {
  // A million a day for a year at every site: beyond 32 bits in one bin.
  s.DataDaySpan = 365;
  s.FirstDataDay = 1000;
  for (int k = 0; k < 3; ++k)
    for (int32_t h = 0; h < 365; ++h) test::SetDay(s, k, h, 10000000);
  const tDetectionBins bins = SumDetectionBins(s, 365, false, 1);
  EXPECT_EQ(bins.Sums[0][0], 3650000000LL);
}

TEST(PlotScales, TwoYearSpanMarkers) {
  tTrendState s;
  s.ArrStartDay = 100;
  s.NDays = 1100;
  s.NTrend = 400;
  s.SiteArr.resize(2);
  s.SiteArr[0].FirstMatchedValidDay = 150;  // index 50
  s.SiteArr[0].LastMatchedValidDay = 900;   // index 800: last start 435
  s.SiteArr[1].FirstMatchedValidDay = 0;    // no first day: passed over
  s.SiteArr[1].LastMatchedValidDay = 1100;  // equal to NDays: passed over
  const auto at = [&](std::vector<int32_t> sites) {
    std::vector<std::pair<int32_t, bool>> m;
    for (const tSpanMarker& x : TwoYearSpanMarkers(s, sites, s.NTrend, 10, 2.0)) m.emplace_back(x.X, x.Dashed);
    return m;
  };
  // Last start 435 beyond NTrend - 1: the first line only.
  EXPECT_EQ(at({0, 1}), (std::vector<std::pair<int32_t, bool>>{{110, false}}));
  s.SiteArr[0].LastMatchedValidDay = 700;  // last start 235
  EXPECT_EQ(at({0}), (std::vector<std::pair<int32_t, bool>>{{110, false}, {480, false}}));
  s.SiteArr[0].LastMatchedValidDay = 450;  // last start -15, before the first: one dashed line midway
  EXPECT_EQ(at({0}), (std::vector<std::pair<int32_t, bool>>{{10 + 35, true}}));
}

}  // namespace
}  // namespace trends
