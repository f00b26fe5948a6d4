// The four trend plots on a recording canvas, from a small analysis result made by hand: axes,
// ticks, labels, bars and lines against positions worked out from the layout rule and the
// recording canvas's text metrics (a character 0.6 and a line 1.2 of the pixel size).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "files/Rounding.h"
#include "files/SharedState.h"
#include "platform/RecordingCanvas.h"
#include "trends/PlotScales.h"
#include "trends/TrendPlots.h"
#include "support/TrendResults.h"
#include "TrendWindowFixture.h"

namespace trends {
namespace {

using namespace platform;

class TrendPlotsTest : public test::TrendWindowTest {
 protected:
  void SetUp() override {
    testsupport::FillSmallTrendResult(Trend);
    FillSitesToPlotList();
    // The layouts below are worked out for a list column of 112 pixels.
    P<CheckListBox>("SitesToPlotCheckBoxList").SetWidth(112);
    PyraF->SetClientSize(1000, 700);
    auto canvas = std::make_unique<RecordingCanvas>(1000, 700);
    rec = canvas.get();
    PyraF->SetCanvas(std::move(canvas));
  }
  void TearDown() override { PlotScale = 1.0f; }

  void Plot(int kind) {
    rec->Clear();
    StartTrendPlot(kind);
  }
  std::vector<const Primitive*> Lines(Color colour) const {
    std::vector<const Primitive*> found;
    for (const Primitive& p : rec->Primitives())
      if (p.Kind == Primitive::Op::Line && p.Pen.Color == colour && p.From.Y >= PlotTop - 20) found.push_back(&p);
    return found;
  }
  bool HasLine(Point from, Point to, Color colour, int width, PenStyle style) const {
    for (const Primitive& p : rec->Primitives())
      if (p.Kind == Primitive::Op::Line && p.From == from && p.To == to && p.Pen == Pen{colour, width, style})
        return true;
    return false;
  }
  const Primitive* FindText(const std::string& text) const {
    for (const Primitive& p : rec->Primitives())
      if ((p.Kind == Primitive::Op::Text || p.Kind == Primitive::Op::RotatedText) && p.Text == text) return &p;
    return nullptr;
  }
  void ExpectText(const std::string& text, Point at, Color colour) const {
    for (const Primitive& p : rec->Primitives())
      if ((p.Kind == Primitive::Op::Text || p.Kind == Primitive::Op::RotatedText) && p.Text == text &&
          p.From == at && p.Font.Color == colour)
        return;
    const Primitive* p = FindText(text);
    ADD_FAILURE() << text << (p ? " is elsewhere: " + p->Describe() : " is not drawn");
  }
  std::vector<Rect> Fills(Color colour) const {
    std::vector<Rect> found;
    for (const Primitive& p : rec->Primitives())
      if (p.Kind == Primitive::Op::FillRect && p.Brush.Color == colour && p.Box.Top >= PlotTop - 20)
        found.push_back(p.Box);
    return found;
  }
  void ExpectLayout(int l, int r, int t, int b) const {
    EXPECT_EQ(PlotLeft, l);
    EXPECT_EQ(PlotRight, r);
    EXPECT_EQ(PlotTop, t);
    EXPECT_EQ(PlotBottom, b);
  }

  RecordingCanvas* rec = nullptr;
};

// Scale 1: 12 points are 16 pixels, characters 10 wide, rows 20 high. L = 60 + 2 x 20 + 40; the
// strip above the red line 5 + 108 + 20 high, so T = 40 + 60 + 133; B = 700 - 130 - 60 - 40.
// The list column is 112 wide.

TEST_F(TrendPlotsTest, SpreadOfTrendValues) {
  Plot(1);
  // R = 1000 - 112 - 10 - 40.
  ExpectLayout(140, 838, 233, 470);
  EXPECT_FALSE(P<CheckListBox>("SitesToPlotCheckBoxList").Enabled());
  EXPECT_TRUE(P<Button>("SavePlotBtn").Enabled());
  EXPECT_EQ(P<Memo>("PlotDescriptionMemo").Lines()[0].substr(0, 30), "This histogram displays the ov");
  // 698 pixels over 300 bins of 1 %; bin 90 is 6 of 12 runs high, 237 x 6 / 12 = 118.5 rounds to 118.
  const std::vector<Rect> bars = Fills(clRed);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[0], (Rect{349, 352, 351, 470}));
  EXPECT_EQ(bars[1], (Rect{373, 233, 374, 470}));
  // No change at bin 100, from below the axis to above the plot.
  EXPECT_TRUE(HasLine({373, 478}, {373, 228}, clWhite, 2, PenStyle::Solid));
  // Median, centiles and the raw-data trend.
  EXPECT_TRUE(HasLine({372, 470}, {372, 233}, Rgb(255, 165, 0), 2, PenStyle::Solid));
  EXPECT_TRUE(HasLine({348, 470}, {348, 233}, Rgb(0, 255, 255), 1, PenStyle::Dash));
  EXPECT_TRUE(HasLine({372, 470}, {372, 233}, Rgb(255, 255, 0), 2, PenStyle::Solid));
  ExpectText("5th centile -10%pa", {348 - 180 - 10, 470 - 118}, Rgb(0, 255, 255));
  ExpectText("95th centile 10%pa", {395 + 10, 470 - 118}, Rgb(0, 255, 255));
  // Heading rows under the strip.
  ExpectText("Overall raw data trend value: 0%", {145, 158}, Rgb(255, 255, 0));
  ExpectText("Median overall yearly trend estimate 0%pa", {145, 178}, Rgb(255, 165, 0));
  // Axis labels: -100 % at the left edge, 0 % at bin 100; counts every 2 runs up to 12.
  ExpectText("-100%", {140 - 25, 480}, clWhite);
  ExpectText("0%", {373 - 10, 480}, clWhite);
  ExpectText("200%", {838 - 20, 480}, clWhite);
  ExpectText("12", {140 - 20 - 20, 470 - 247}, clWhite);
  ExpectText("No. of resampled site trends", {140 - 8 - 20 - 40 - 10, 492}, clWhite);

  // Few runs: no median, no centiles.
  Trend.NRuns = 100;
  Trend.GlobalResults.Mean95thCentile = 0;
  Plot(1);
  EXPECT_NE(FindText("Median overall yearly trend estimate NA"), nullptr);
  EXPECT_TRUE(Lines(Rgb(0, 255, 255)).empty());
  EXPECT_EQ(FindText("5th centile -10%pa"), nullptr);
}

TEST_F(TrendPlotsTest, BarsOfANarrowSpreadPlotStayVisible) {
  // "to x" 900 %: under one pixel per 1 % bin, yet every bar with runs is still a pixel wide.
  P<Edit>("HistogramMaXvalEdit").SetText("900");
  Plot(1);
  const std::vector<Rect> bars = Fills(clRed);
  ASSERT_EQ(bars.size(), 3u);
  for (const Rect& r : bars) EXPECT_EQ(r.Right - r.Left, 1) << r.Left;
}

TEST_F(TrendPlotsTest, TrendValueLines) {
  P<ToggleSwitch>("GraduatedCIsTgl").SetOn(true);
  auto& list = P<CheckListBox>("SitesToPlotCheckBoxList");
  list.SetChecked(1, false);
  Plot(2);
  // R = 1000 - 112 - 360 (the sample legend text) - 40; 87 pixels a trend value.
  ExpectLayout(140, 488, 233, 470);
  // Grid: the ratio-1 line dotted in the text colour, its label left of the axis.
  EXPECT_TRUE(HasLine({140, 391}, {498, 391}, clWhite, 1, PenStyle::Dot));
  EXPECT_TRUE(HasLine({140, 312}, {498, 312}, Rgb(128, 128, 128), 1, PenStyle::Dot));
  ExpectText("0%", {140 - 40, 381}, clWhite);
  ExpectText("200%", {140 - 60, 470 - 237 - 10}, clWhite);
  // The overall line: j = 1 to j = 2 in width 3; j = 3 is broken off (Year 2 below the minimum).
  const auto red = Lines(clRed);
  ASSERT_EQ(red.size(), 1u);
  EXPECT_EQ(red[0]->From, (Point{314, 352}));
  EXPECT_EQ(red[0]->To, (Point{401, 430}));
  EXPECT_EQ(red[0]->Pen.Width, 3);
  // The band of j = 1 and 2 (both years above the minimum), lightest with 600 matched days.
  const auto band = Lines(Rgb(255, 240, 240));
  ASSERT_EQ(band.size(), 2u * 87);
  EXPECT_EQ(band[0]->From, (Point{314, 312}));
  EXPECT_EQ(band[0]->To, (Point{314, 407}));
  ExpectText("Overall: 5.0 %pa (3)", {508, 223 + 3 * 22}, clRed);

  // With a site checked: no band; the site's line and legend row in its colour; a site without
  // trend values struck through.
  list.SetChecked(1, true);
  list.SetChecked(2, true);
  Plot(2);
  EXPECT_TRUE(Lines(Rgb(255, 240, 240)).empty());
  const Color north = files::KhzColours[45];
  ExpectText("North: 25.0 %pa  (3)", {508, 223 + 4 * 22}, north);
  ExpectText("South:  Not enough matched data", {508, 223 + 4 * 22 + 20}, files::KhzColours[85]);
  EXPECT_TRUE(HasLine({508, 223 + 4 * 22 + 20 + 11}, {558, 223 + 4 * 22 + 20 + 11}, files::KhzColours[85], 1,
                      PenStyle::Solid));
  EXPECT_TRUE(HasLine({314, 352}, {401, 312}, north, 1, PenStyle::Solid));
  EXPECT_TRUE(HasLine({401, 312}, {488, 391}, north, 1, PenStyle::Solid));
  EXPECT_FALSE(Said(kLegendOverflowText));
}

TEST_F(TrendPlotsTest, YearlyDetections) {
  Plot(3);
  // R = 1000 - 112 - 300 - 40; 102 pixels a trend value; the largest sum 1234 puts the top at 1250.
  ExpectLayout(140, 548, 233, 470);
  for (int t = 1; t <= 5; ++t) {
    const std::string label = std::to_string(250 * t);
    const int y = 470 - files::RoundHalfEven32(237.0 * t / 5);
    ExpectText(label, {140 - static_cast<int>(label.size()) * 10 - 10, y - 10}, clWhite);
  }
  ExpectText("Sum of DPM/day", {140 - 8 - 40 - 40 - 10, 422}, clWhite);
  // The minimum band from L + 1 to R - 1, up to 365 x 237 / 1250.
  const auto band = Lines(Rgb(64, 121, 133));
  ASSERT_EQ(band.size(), 548u - 140 - 1);
  EXPECT_EQ(band[0]->From, (Point{141, 470 - 69}));
  // Overall Year 1: the first two points are moved to, the fourth broken off (no run's Year 1).
  EXPECT_TRUE(HasLine({344, 236}, {446, 318}, clRed, 2, PenStyle::Solid));
  EXPECT_EQ(Lines(clRed).size(), 2u);
  EXPECT_TRUE(HasLine({344, 280}, {446, 280}, clRed, 1, PenStyle::Dot));
  // North's lines one trend value to the left, without gaps.
  const Color north = files::KhzColours[45];
  EXPECT_TRUE(HasLine({242, 470 - 38}, {344, 470 - 57}, north, 1, PenStyle::Solid));
  EXPECT_TRUE(HasLine({344, 470 - 57}, {446, 470 - 76}, north, 1, PenStyle::Solid));
  ExpectText("North (45.70%)", {568, 223 + 6 * 20}, north);
}

TEST_F(TrendPlotsTest, DetectionHistoryAtScale08) {
  PlotScale = 0.8f;
  Trend.DataDaySpan = 100;
  Trend.FirstDataDay = Trend.ArrStartDay;
  Trend.FirstDataMinute = Trend.ArrStartMinute;
  for (int32_t i = 0; i < 100; ++i) {
    Trend.SiteArr[0].SourceDayValArr[static_cast<size_t>(i)] = {2, true, false, false};
    if (i < 30) Trend.SiteArr[1].SourceDayValArr[static_cast<size_t>(i)] = {1, true, false, false};
  }
  P<CheckListBox>("SitesToPlotCheckBoxList").SetChecked(2, true);
  Plot(4);
  // 9 points are 12 pixels: characters 8 wide, rows 15. L = 48 + 30 + 32; R = 1000 - 112 - 240 - 32;
  // T = 32 + 45 + (4 + 108 + 20); B = 700 - 104 - 45 - 32. Bins of 60 + 30, 60, 60: the top is 100.
  ExpectLayout(110, 616, 209, 519);
  EXPECT_EQ(P<Memo>("PlotDescriptionMemo").Height(), 104);
  const std::vector<Rect> red = Fills(clRed);
  ASSERT_EQ(red.size(), 3u);
  EXPECT_EQ(red[0], (Rect{110, 519 - 279, 277, 519}));
  EXPECT_EQ(red[1], (Rect{279, 519 - 186, 446, 519}));
  EXPECT_EQ(Fills(files::KhzColours[45])[0], (Rect{110, 519 - 186, 277, 519}));
  EXPECT_EQ(Fills(files::KhzColours[85])[0], (Rect{110, 519 - 279, 277, 519 - 186}));
  // The day line: 60 of 60 possible days at the top, then 30.
  EXPECT_TRUE(HasLine({193, 209}, {362, 364}, Rgb(255, 255, 0), 1, PenStyle::Solid));
  // Yellow day counts 12 x t; legend from the bottom up.
  ExpectText("60", {110 + 8, 519 - 310 - 15}, Rgb(255, 255, 0));
  ExpectText("North (100)", {616 + 18, 504}, files::KhzColours[45]);
  ExpectText("South (30)", {616 + 18, 489}, files::KhzColours[85]);
  ExpectText("Overall", {616 + 16, 474}, clRed);
  ExpectText("All logged days:", {616 + 16, 429}, clWhite);
  ExpectText("30 day bins", {110 - 8 - 24 - 15 - 4, 88 / 2 + 155 + 209}, clWhite);

  // Nothing checked: the frame alone with the top at 10.
  P<CheckListBox>("SitesToPlotCheckBoxList").SetAllChecked(false, true);
  Plot(4);
  EXPECT_TRUE(Fills(clRed).empty());
  EXPECT_NE(FindText("10"), nullptr);
  EXPECT_TRUE(Lines(Rgb(255, 255, 0)).empty());

  // Less data than one bin: the empty frame and the reason, no division by zero.
  Trend.DataDaySpan = 20;
  P<CheckListBox>("SitesToPlotCheckBoxList").SetChecked(0, true);
  Plot(4);
  EXPECT_TRUE(Fills(clRed).empty());
  EXPECT_TRUE(Said("The data span fewer days than one bar of 30 days: there is no bar to draw."));
}

TEST_F(TrendPlotsTest, TheLegendOverflowMessageShowsOncePerPlot) {
  for (int k = 0; k < 12; ++k) {
    tSiteRec s = Trend.SiteArr[0];
    s.SiteCode = "Extra" + std::to_string(k);
    Trend.SiteArr.push_back(s);
  }
  Trend.NSites = static_cast<int32_t>(Trend.SiteArr.size());
  Trend.NSitesSelected = Trend.NSites;
  FillSitesToPlotList();
  PyraF->SetClientSize(1000, 700);
  const auto count = [&] {
    const auto m = Messages();
    return std::count(m.begin(), m.end(), std::string(kLegendOverflowText));
  };
  Plot(2);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(Trend.LegendOverflowPlot, "TrendLines");
  P<CheckBox>("PyraWhiteScreen").Click();  // redraws
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(PlotBrushColour, clWhite);
  Plot(3);
  EXPECT_EQ(count(), 2);
  Plot(2);
  EXPECT_EQ(count(), 3);
  // Few enough sites: the legend fits and the state is cleared.
  P<CheckListBox>("SitesToPlotCheckBoxList").SetAllChecked(false, true);
  Plot(2);
  EXPECT_EQ(Trend.LegendOverflowPlot, "None");
}

TEST_F(TrendPlotsTest, RedrawTriggersAndTheDescriptions) {
  // No plot in view: only the description.
  P<CheckBox>("PyraWhiteScreen").Click();
  EXPECT_TRUE(rec->Primitives().empty());
  EXPECT_EQ(P<Memo>("PlotDescriptionMemo").Lines()[0],
            "This window will display a description of each plot when displayed.");
  Plot(2);
  const auto& memo = P<Memo>("PlotDescriptionMemo");
  ASSERT_EQ(memo.Lines().Count(), 3);
  EXPECT_EQ(memo.Lines()[2],
            "Where either year had less than 365 DPM/day the ratio is not plotted. However, all trend values can be "
            "exported using the buttons at the bottom of the trend analysis window.");
  EXPECT_NE(memo.Lines()[0].find("\u2018the overall\u2019"), std::string::npos);
  EXPECT_EQ(PyraF->GetBorderStyle(), BorderStyle::Sizeable);
  EXPECT_TRUE(P<Button>("ShowTrendPanelBtn").Visible());
  EXPECT_EQ(P<Panel>("TrendPanel").Height(), 133);
  // "Only Matched Data" redraws only the detection history.
  rec->Clear();
  P<CheckBox>("GraphMatchedDetectionsCheckBox").Click();
  EXPECT_TRUE(rec->Primitives().empty());
  P<ToggleSwitch>("GraduatedCIsTgl").Click();
  EXPECT_FALSE(rec->Primitives().empty());
  Trend.DataDaySpan = 100;
  Plot(4);
  EXPECT_NE(memo.Lines()[0].find("within 30 day periods (specified above). Try switching \"Only Matched Data\""),
            std::string::npos);
  EXPECT_NE(FindText("Matched days:"), nullptr) << "ticked while another plot was in view";
  rec->Clear();
  P<CheckBox>("GraphMatchedDetectionsCheckBox").Click();
  EXPECT_NE(FindText("All logged days:"), nullptr);
}

}  // namespace
}  // namespace trends
