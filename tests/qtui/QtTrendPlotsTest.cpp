// The trend window's four plots on the real widgets at both checked screen sizes: each graph
// button clicked, the window grabbed, and the plot area of the grab equal to the canvas image,
// so that no control covers it. The grabs are kept in trend-plot-shots/ beside the test.

#include "files/SharedState.h"
#include "platform/RasterCanvas.h"
#include "support/HeadlessProgram.h"
#include "support/QtLayoutCheck.h"
#include "support/TrendResults.h"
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

// The plot tests' small result, with 60 days of data from the first day of the array for the
// detection history.
void SmallResult() {
  using trends::Trend;
  Trend = trends::tTrendState{};
  testsupport::FillSmallTrendResult(Trend);
  Trend.FirstDataDay = Trend.ArrStartDay;
  Trend.FirstDataMinute = Trend.ArrStartMinute;
  Trend.DataDaySpan = 60;
  for (trends::tSiteRec& site : Trend.SiteArr)
    for (size_t i = 0; i < 60; ++i) site.SourceDayValArr[i] = {static_cast<int64_t>(5 + i % 4), true, false, false};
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
    int differing = 0, drawn = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < right; ++x) {
        const Color c = image->Pixel(x, y);
        const QColor q = grab.pixelColor(x, y);
        differing += q.red() != c.R() || q.green() != c.G() || q.blue() != c.B();
        drawn += c != trends::PlotBrushColour;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 2000) << "axes, labels and lines";
    EXPECT_TRUE(pyra.Get<Button>("ShowTrendPanelBtn").Visible());
  }
  // The buttons of the sites-to-plot column show their captions whole.
  for (const char* name : {"CheckAllSitesToPlotBtn", "UncheckAllSitesToPlotBtn", "SelectSitesWithDataToPlotBtn"}) {
    const std::vector<std::string> faults = testsupport::QtLayoutFaults(*backend, pyra.Get<Button>(name));
    EXPECT_TRUE(faults.empty()) << faults.front();
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, QtTrendPlotsTest, ::testing::ValuesIn(testsupport::kCheckedScreens),
                         [](const ::testing::TestParamInfo<tScreenSize>& info) {
                           return testsupport::ScreenText(info.param);
                         });

}  // namespace
