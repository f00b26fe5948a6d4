// The trend plots as pixels, at both checked screen sizes, from five years of three sites made by
// hand: dotted lines that show as dots on the window and in the saved picture, and texts that lie
// whole in the plot area, apart, and in view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/Rounding.h"
#include "platform/RasterCanvas.h"
#include "support/DrawnTextCheck.h"
#include "support/PngRead.h"
#include "support/TrendResults.h"
#include "trends/PlotScales.h"
#include "trends/TrendPlots.h"
#include "TrendWindowFixture.h"

namespace trends {
namespace {

using namespace platform;
using testsupport::tScreenSize;

// The trend window shown on a screen of the test's size, with the five-year result plotted.
class TrendPicturesTest : public ::testing::TestWithParam<tScreenSize> {
 protected:
  TrendPicturesTest() : program(GetParam().Width, GetParam().Height) {
    ShowTrendWindow();
    testsupport::FillFiveYearTrendResult(Trend);
    FillSitesToPlotList();
    SetGroupEnabled(tControlGroup::Results, true);
  }
  ~TrendPicturesTest() override { PlotScale = 1.0f; }

  const RasterCanvas& Image() const {
    const RasterCanvas* image = PyraF->BackingImage();
    EXPECT_NE(image, nullptr);
    return *image;
  }
  // What one row of pixels shows from x0 to x1: '#' the colour, '.' the background, '?' other.
  static std::string Row(const std::function<Color(int, int)>& pixel, int y, int x0, int x1, Color colour) {
    std::string row;
    for (int x = x0; x < x1; ++x) {
      const Color c = pixel(x, y);
      row += c == colour ? '#' : c == PlotBrushColour ? '.' : '?';
    }
    return row;
  }
  // The plot area as the saved picture holds it: x as on the window, y from the plot strip down.
  std::function<Color(int, int)> SavedPicture(const std::string& name) {
    const std::string path = (dir / name).string();
    program.env.dialogs.ChooseFiles({path});
    Pyra<Button>("SavePlotBtn").Click();
    unsigned w = 0, h = 0;
    rgb = testsupport::ReadPngRgb(path, w, h);
    EXPECT_FALSE(rgb.empty()) << path;
    const int top = Pyra<Panel>("TrendPanel").Height();
    return [this, w, h, top](int x, int y) {
      y -= top;
      if (x < 0 || y < 0 || x >= static_cast<int>(w) || y >= static_cast<int>(h)) return clBlack;
      const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 3];
      return Rgb(p[0], p[1], p[2]);
    };
  }

  test::tFreshTrendState fresh;
  testsupport::tHeadlessProgram program;
  testsupport::ScratchDir dir;
  std::vector<unsigned char> rgb;
};

int YOf(double value, double top) {
  return PlotBottom - static_cast<int>(files::RoundHalfEven(value * PlotHeight / top));
}

// Year 2 of the overall detections is dotted, Year 1 solid, though each step of the lines is a
// pixel or two long: on the window and in the saved picture.
TEST_P(TrendPicturesTest, LinePatternOfYear2ShowsDotsOnTheWindowAndInThePng) {
  StartTrendPlot(3);
  const std::function<Color(int, int)> window = [this](int x, int y) { return Image().Pixel(x, y); };
  const std::function<Color(int, int)> saved = SavedPicture("yearly.png");
  const int x0 = PlotLeft + PlotWidth / 10, x1 = PlotRight - PlotWidth / 10;
  ASSERT_LT(static_cast<double>(PlotWidth) / Trend.NTrend, 2.0) << "steps of at most two pixels";
  const int year2 = YOf(20000, static_cast<double>(AxisTop(30000)));
  for (const auto& [where, pixel] : {std::pair{"window", window}, std::pair{"png", saved}}) {
    SCOPED_TRACE(where);
    const std::string dotted = Row(pixel, year2, x0, x1, clRed);
    EXPECT_GT(std::count(dotted.begin(), dotted.end(), '#'), (x1 - x0) / 3) << dotted;
    EXPECT_GT(std::count(dotted.begin(), dotted.end(), '.'), (x1 - x0) / 3) << dotted;
    EXPECT_EQ(dotted.find("#######"), std::string::npos) << "no solid run: " << dotted;
    // Year 1, solid and two pixels wide, at the top of the axis.
    const std::string solid = Row(pixel, PlotTop, x0, x1, clRed);
    EXPECT_EQ(solid.find('.'), std::string::npos) << solid;
  }
}

// The overall trend value line is dotted over the first site's excluded days and solid, three
// pixels wide, elsewhere.
TEST_P(TrendPicturesTest, LinePatternOfAnExcludedStretchShowsDots) {
  StartTrendPlot(2);
  const std::function<Color(int, int)> window = [this](int x, int y) { return Image().Pixel(x, y); };
  const std::function<Color(int, int)> saved = SavedPicture("lines.png");
  const double xScale = static_cast<double>(PlotWidth) / Trend.NTrend;
  const auto xOf = [&](int j) { return PlotLeft + static_cast<int>(files::RoundHalfEven((j + 1) * xScale)); };
  const int y = YOf(1.3, 3.0);
  for (const auto& [where, pixel] : {std::pair{"window", window}, std::pair{"png", saved}}) {
    SCOPED_TRACE(where);
    // Days 150..249 of the second year are excluded; 260..360 are not.
    const std::string excluded = Row(pixel, y, xOf(365 + 152), xOf(365 + 247), clRed);
    EXPECT_GT(std::count(excluded.begin(), excluded.end(), '.'), static_cast<long>(excluded.size()) / 3) << excluded;
    EXPECT_GT(std::count(excluded.begin(), excluded.end(), '#'), static_cast<long>(excluded.size()) / 3) << excluded;
    for (int dy : {-1, 0, 1}) {
      const std::string solid = Row(pixel, y + dy, xOf(365 + 262), xOf(365 + 358), clRed);
      EXPECT_EQ(solid, std::string(solid.size(), '#')) << "row " << dy;
    }
  }
}

// Every text of each plot lies whole in the plot area (below the strip, left of the list column,
// above the description), inside the window, apart from the others and not hidden by the bars and
// lines drawn after it.
TEST_P(TrendPicturesTest, DrawnTextOfEachPlotLiesWholeInItsAreaAndInView) {
  for (int kind : {1, 2, 3, 4}) {
    SCOPED_TRACE("plot kind " + std::to_string(kind));
    const std::vector<DrawnText> texts = testsupport::TextsDrawnBy(PyraF->GetCanvas(), [&] { StartTrendPlot(kind); });
    ASSERT_GT(texts.size(), 10u);
    const Rect area{0, Pyra<Panel>("TrendPanel").Height(), Pyra<CheckListBox>("SitesToPlotCheckBoxList").Left() - 5,
                    Pyra<Memo>("PlotDescriptionMemo").Top()};
    const Rect window{0, 0, PyraF->ClientWidth(), PyraF->ClientHeight()};
    const std::vector<std::string> faults = testsupport::TextFaultsInImage(Image(), texts, {{"plot area", area}}, window);
    EXPECT_TRUE(faults.empty()) << testsupport::JoinFaults(faults);
  }
}

// The column of the sites to plot is wide enough for each of its buttons' captions with the
// button's frame, and for each site code with its tick.
TEST_P(TrendPicturesTest, DrawnTextOfTheListColumnFitsItsButtons) {
  Canvas& canvas = PyraF->GetCanvas();
  for (const char* name : {"CheckAllSitesToPlotBtn", "UncheckAllSitesToPlotBtn", "SelectSitesWithDataToPlotBtn"}) {
    const Button& button = Pyra<Button>(name);
    canvas.Font = button.GetFont();
    EXPECT_GE(button.Width(), canvas.TextWidth(button.Caption()) + 10) << name << " \"" << button.Caption() << "\"";
  }
  const CheckListBox& list = Pyra<CheckListBox>("SitesToPlotCheckBoxList");
  canvas.Font = list.GetFont();
  for (int i = 0; i < list.Count(); ++i) EXPECT_GE(list.Width(), canvas.TextWidth(list.Item(i)) + 32) << list.Item(i);
  EXPECT_EQ(list.Left() + list.Width(), PyraF->ClientWidth());
}

INSTANTIATE_TEST_SUITE_P(Screens, TrendPicturesTest, ::testing::ValuesIn(testsupport::kCheckedScreens),
                         [](const ::testing::TestParamInfo<tScreenSize>& info) {
                           return testsupport::ScreenText(info.param);
                         });

}  // namespace
}  // namespace trends
