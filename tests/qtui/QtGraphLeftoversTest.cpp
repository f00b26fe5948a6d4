// What a graph leaves behind, on the real widgets: the graph clears the whole display area, past
// the parts that a screen paints (under and below the control panel where that panel ends above
// the status panel, the two rows beside the plot's top). The screens after it give the window
// back as it was before the graph there, and a minute screen clears the row under its band.

#include "display/BandTitle.h"
#include "display/State.h"
#include "support/HeadlessProgram.h"
#include "support/LkFileBuilder.h"
#include "QtDisplayTest.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
namespace ts = testsupport;

namespace {

// A day and a half of minutes, each with a few clicks, more as the hours pass: the graph draws bars.
std::string WriteLk1(const ts::ScratchDir& dir) {
  ts::LkFile lk1;
  for (int m = 0; m < 2160; ++m) {
    ts::LkMinute minute;
    for (int i = 0, n = 1 + m / 120 % 6; i < n; ++i) minute.Items.push_back(ts::LkClick{.Tick = 1'000'000 + 500'000 * i});
    lk1.Minutes.push_back(std::move(minute));
  }
  return ts::WriteLkFile(dir / "graphed.LK1", lk1).DataPath.string();
}

struct tPart {
  const char* Name;
  QRect Box;
};

// The parts of the window that the screens leave alone but a graph paints: the row under the band
// is painted only by a cleared plot.
std::vector<tPart> PartsLeftAlone(const Control& controls, const Control& status) {
  using namespace display;
  const int strip = DisplayLeft - kTitleStrip;
  return {
      {"the foot of the control panel",
       QRect(QPoint(0, controls.Top() + controls.Height()), QPoint(strip - 1, status.Top() - 1))},
      {"the rows above the Y-axis titles", QRect(QPoint(strip, DisplayTop - 3), QPoint(DisplayLeft - 1, DisplayTop - 2))},
      {"the rows right of the plot's top", QRect(QPoint(DisplayRight, DisplayTop - 3), QPoint(F->ClientWidth() - 1, DisplayTop - 2))},
      {"the row under the band", QRect(QPoint(DisplayLeft, DisplayBottom - 1), QPoint(DisplayRight - 1, DisplayBottom - 1))},
  };
}

// The parts whose pixels differ between two pictures of the window, with the number of pixels.
std::string Differences(const QImage& was, const QImage& now, const std::vector<tPart>& parts) {
  std::string d;
  for (const tPart& part : parts) {
    int differing = 0;
    for (int y = part.Box.top(); y <= part.Box.bottom(); ++y)
      for (int x = part.Box.left(); x <= part.Box.right(); ++x) differing += was.pixel(x, y) != now.pixel(x, y);
    if (differing > 0) d += std::string(part.Name) + ": " + std::to_string(differing) + " pixels; ";
  }
  return d;
}

class QtGraphLeftoversTest : public ts::tQtDisplayTest, public ::testing::WithParamInterface<ts::tScreenSize> {
 protected:
  QtGraphLeftoversTest() : tQtDisplayTest(GetParam().Width, GetParam().Height) {}
  QImage Grab() { return Window()->grab().toImage(); }
};

TEST_P(QtGraphLeftoversTest, TheScreensAfterAGraphLeaveNothingOfItWhereTheyDoNotPaint) {
  Open("OpenUnrelatedFilesBtn", WriteLk1(dir));
  Click(F().Get<Button>("MenuBtn"));  // the Files page goes, the display is in view
  Press("FitToScreenBtn");
  Press("GoOnBtn");
  ASSERT_FALSE(display::IsClickUnit(display::DisplayTimeUnit));
  const std::vector<tPart> parts = PartsLeftAlone(F().Get<Panel>("ControlPanel"), F().Get<Panel>("StatusPanel"));
  const QImage before = Grab();

  Press("GraphCurrentWindowBtn");
  ASSERT_TRUE(display::GraphShown);
  ASSERT_NE(Differences(before, Grab(), parts), "") << "the graph painted over none of the parts";

  Press("RefreshBtn");
  const QImage refreshed = Grab();
  EXPECT_EQ(Differences(before, refreshed, parts), "") << "after refresh";
  EXPECT_TRUE(refreshed == before) << "refresh shows the window as it was before the graph";
  Press("GoOnBtn");
  EXPECT_EQ(Differences(before, Grab(), parts), "") << "after the next screen";
}

INSTANTIATE_TEST_SUITE_P(Screens, QtGraphLeftoversTest, ::testing::ValuesIn(ts::kCheckedScreens),
                         [](const ::testing::TestParamInfo<ts::tScreenSize>& info) { return ts::ScreenText(info.param); });

}  // namespace
