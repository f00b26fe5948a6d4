// The trend window's four plots on the real widgets at both checked screen sizes: each graph
// button clicked, the window grabbed, and the plot area of the grab equal to the canvas image,
// so that no control covers it. The grabs are kept in trend-plot-shots/ beside the test.

#include "files/SharedState.h"
#include "platform/RasterCanvas.h"
#include "support/HeadlessProgram.h"
#include "support/QtLayoutCheck.h"
#include "trends/TrendPlots.h"
#include "trends/TrendState.h"
#include "trends/TrendWindow.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
using testsupport::tScreenSize;

namespace {

// A small result: two sites, four trend values, a run histogram and 60 days of data.
void SmallResult() {
  using trends::Trend;
  Trend = trends::tTrendState{};
  Trend.MetricName = "DPM/day";
  Trend.MetricMinimum = 365;
  Trend.NTrend = 4;
  Trend.NDays = 734;
  Trend.ArrStartDay = 44000;
  Trend.ArrStartMinute = 44000 * 1440;
  Trend.FirstMinute = 44365 * 1440;
  Trend.FirstDataDay = 44000;
  Trend.FirstDataMinute = Trend.ArrStartMinute;
  Trend.DataDaySpan = 60;
  Trend.NSitesSelected = 2;
  Trend.NSites = 2;
  Trend.NRuns = 200;
  for (const char* code : {"North", "South"}) {
    trends::tSiteRec s;
    s.SiteCode = code;
    s.SourceDayValArr.resize(734);
    for (size_t i = 0; i < 60; ++i) s.SourceDayValArr[i] = {static_cast<int64_t>(5 + i % 4), true, false, false};
    s.ResampledDayValArr.resize(734);
    s.PYRACount = 3;
    s.PyraCountWithMinDetections = 3;
    s.NofYrsWithMinDetetions = 3;
    s.NValidYrs = 3;
    s.MeanResampledTrend = 1.1f;
    s.FracOfMatchedData = 0.5f;
    s.RawYr1Sum = {400, 500, 600, 700};
    s.RawYr2Sum = {450, 520, 610, 690};
    s.SitePYRAarr = {1, 1.2f, 0.9f, 1.1f};
    s.NofMatchedDaysInPyraYear = {30, 30, 30, 30};
    s.YrContainsMinDetections = {true, true, true, true};
    Trend.SiteArr.push_back(s);
  }
  trends::tGlobalRec& g = Trend.GlobalResults;
  g.RawTrend = 1.05f;
  g.MedianTrend = 1.04f;
  g.Mean5thCentile = 0.9f;
  g.Mean95thCentile = 1.2f;
  g.MeanResampledTrend = 1.05f;
  g.PYRACount = 3;
  g.YearVals.resize(4);
  for (size_t j = 0; j < 4; ++j)
    g.YearVals[j] = {2, 300, 5000, 5000, 800 + 100 * static_cast<int64_t>(j), 900, 1.1f, 1.1f, 0, 0, 0, 0.9f, 1.3f};
  Trend.HistOverall.assign(trends::kHistBins, 0);
  for (int i = 80; i < 130; ++i) Trend.HistOverall[static_cast<size_t>(i)] = 50 - std::abs(i - 105);
}

class QtTrendPlotsTest : public ::testing::TestWithParam<tScreenSize> {
 protected:
  ~QtTrendPlotsTest() override {
    trends::Trend = trends::tTrendState{};
    testsupport::ForgetProgramState();
  }
};

TEST_P(QtTrendPlotsTest, EachPlotShowsWholeInTheWindow) {
  const qtui::Backend* backend = qtui::Backend::Instance();
  ASSERT_NE(backend, nullptr);
  auto windows = testsupport::StartOnScreen(GetParam().Width, GetParam().Height);
  trends::ShowTrendWindow();
  testsupport::Settle();
  SmallResult();
  trends::FillSitesToPlotList();
  trends::SetGroupEnabled(trends::tControlGroup::Results, true);
  testsupport::Settle();
  Form& pyra = *trends::PyraF;
  const std::filesystem::path shots = std::filesystem::current_path() / "trend-plot-shots";
  std::filesystem::create_directories(shots);
  for (const char* button :
       {"GraphResampledGlobalTrendsBtn", "GraphTrendsBtn", "GraphPYRADetectionsBtn", "GraphDataDistributionBtn"}) {
    SCOPED_TRACE(button);
    QWidget* w = backend->WidgetOf(pyra.Get<Button>(button));
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, w->height() / 2));
    testsupport::Settle();
    ASSERT_GT(trends::Trend.PlotKind, 0);
    const QImage grab = backend->WidgetOf(pyra)->grab().toImage();
    grab.save(QString::fromStdString((shots / (std::string(button) + "-" + testsupport::ScreenText(GetParam()) +
                                               ".png")).string()));
    const RasterCanvas* image = pyra.BackingImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(grab.width(), pyra.ClientWidth());
    ASSERT_EQ(grab.height(), pyra.ClientHeight());
    // The plot area: below the strip, left of the list column, above the description.
    const int top = pyra.Get<Panel>("TrendPanel").Height();
    const int right = pyra.Get<CheckListBox>("SitesToPlotCheckBoxList").Left() - 5;
    const int bottom = pyra.Get<Memo>("PlotDescriptionMemo").Top();
    ASSERT_LT(trends::PlotRight, right);
    ASSERT_GT(trends::PlotBottom, top);
    int differing = 0, red = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < right; ++x) {
        const Color c = image->Pixel(x, y);
        const QColor q = grab.pixelColor(x, y);
        differing += q.red() != c.R() || q.green() != c.G() || q.blue() != c.B();
        red += c == clRed;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(red, 50);
    EXPECT_TRUE(pyra.Get<Button>("ShowTrendPanelBtn").Visible());
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, QtTrendPlotsTest, ::testing::ValuesIn(testsupport::kCheckedScreens),
                         [](const ::testing::TestParamInfo<tScreenSize>& info) {
                           return testsupport::ScreenText(info.param);
                         });

}  // namespace
