// The ring of the last 20 click screens and Ctrl+Z going back through it, with each screen's time
// unit, Y scales, band types and filters put back through their controls.

#include "NavigationFixture.h"

#include "display/BandTypes.h"
#include "display/Navigation.h"
#include "display/ScreenHistory.h"
#include "files/FileSlot.h"

using namespace platform;
using namespace display;
using files::tRecTime;

namespace displaytest::screen_history_test {
namespace {

constexpr int32_t S = kFirstMinute;

class ScreenHistoryTest : public NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    std::vector<std::vector<int32_t>> minutes(30);
    for (int m = 0; m < 30; ++m) minutes[m] = {1'000'000, 1'050'000, 6'000'000, 6'050'000};
    OpenFile(1, TrainFile(minutes));
  }
  Edit& E(const char* name) { return C<Edit>(name); }
  CheckBox& Box(const char* name) { return C<CheckBox>(name); }
  void ShowAt(const tRecTime& start) {
    PendingScreenStart = start;
    DrawClickScreen();
  }
  void CtrlZ() { TF_GoBackToPrevHiResScreen(F); }
};

TEST_F(ScreenHistoryTest, TwentyOneScreensWrapTheRing) {
  Unit(td1Ms);
  for (int k = 0; k < 21; ++k) ShowAt({S + k, 1'000'000});
  EXPECT_EQ(HistoryIndex, 1);
  EXPECT_EQ(ScreenHistory[0].NextScreenStart, files::ScreenEndTime);  // the 21st over the 1st
  EXPECT_EQ(ScreenHistory[1].NextScreenStart.Mn, S + 1);
  EXPECT_EQ(ScreenHistory[19].NextScreenStart.Mn, S + 19);
  // Back through the ring: the newest screen first, and on past entry 0 to entry 19.
  CtrlZ();
  EXPECT_EQ(RestoreIndex, 0);
  EXPECT_EQ(files::ScreenStartTime.Mn, S + 20);
  CtrlZ();
  EXPECT_EQ(RestoreIndex, 19);
  EXPECT_EQ(files::ScreenStartTime.Mn, S + 19);
}

TEST_F(ScreenHistoryTest, CtrlZRedrawsTheLastScreenThenGoesBackWithItsSettings) {
  // Screen A at 1 ms, with a kHz scale, File 1 as amplitudes and low quality excluded. (The
  // settings change at a minute unit, where a filter box redraws nothing.)
  E("KHZYscaleMaxEdit").SetText("140");
  DisplayOptionCombos[1]->UserSelect(1);
  Box("QLoBox").SetChecked(false);
  E("MinKHzEdit").SetText("100");
  Unit(td1Ms);
  ShowAt({S + 2, 1'000'000});
  const tRecTime a = files::ScreenStartTime;
  // Screen B at 5 ms with other settings.
  Unit(td30Mins);
  E("KHZYscaleMaxEdit").SetText("160");
  DisplayOptionCombos[1]->UserSelect(0);
  Box("QLoBox").SetChecked(true);
  E("MinKHzEdit").SetText("20");
  Unit(td5Ms);
  ShowAt({S + 5, 6'000'000});
  const tRecTime b = files::ScreenStartTime;

  CtrlZ();  // right after a screen: that screen again
  EXPECT_TRUE(HistoryBrowsing);
  EXPECT_EQ(DisplayTimeUnit, td5Ms);
  EXPECT_EQ(files::ScreenStartTime, b);

  CtrlZ();
  EXPECT_EQ(DisplayTimeUnit, td1Ms);
  EXPECT_EQ(TicksPerPixel, 200);
  EXPECT_EQ(files::ScreenStartTime, a);
  EXPECT_EQ(E("KHZYscaleMaxEdit").Text(), "140");
  EXPECT_EQ(DisplayOptionCombos[1]->ItemIndex(), 1);
  EXPECT_EQ(files::Fs[1].FileYaxisType, files::tyMaxPk);
  EXPECT_FALSE(Box("QLoBox").Checked());
  EXPECT_FALSE(files::Filters.QLoBox);
  EXPECT_EQ(E("MinKHzEdit").Text(), "100");
  EXPECT_EQ(files::Filters.MinKHz, 100);
  EXPECT_EQ(C<Label>("Lbl1Ms").GetFont().Color, clRed);
  // Each screen drawn again was kept again: A, B, B, A.
  EXPECT_EQ(HistoryIndex, 4);
}

TEST_F(ScreenHistoryTest, TheNextShowEndsBrowsingAndPutsTheSeekFileBack) {
  Unit(td1Ms);
  ShowAt({S + 1, 1'000'000});
  ShowAt({S + 4, 1'000'000});
  CtrlZ();
  CtrlZ();
  EXPECT_EQ(SavedSeekFN, 1);
  Box("SkipOn1").SetChecked(false);
  EXPECT_EQ(files::SeekFN, 0);
  Btn("GoOnBtn").Click();
  EXPECT_FALSE(HistoryBrowsing);
  EXPECT_EQ(files::SeekFN, 1);
  EXPECT_TRUE(Box("SkipOn1").Checked());
  // The seek went on from the screen Ctrl+Z showed.
  EXPECT_EQ(files::ScreenStartTime, SeekScreenStart({S + 1, 6'000'000}));
}

TEST_F(ScreenHistoryTest, AFilterEditWithoutANumberGetsBackTheValueInForce) {
  Unit(td1Ms);
  E("MinKHzEdit").SetText("1x0");
  const int32_t inForce = files::Filters.MinKHz;
  ShowAt({S + 1, 1'000'000});
  EXPECT_EQ(HistoryIndex, 1);  // the screen was drawn and kept
  EXPECT_TRUE(files::ScreenDrawn);
  E("MinKHzEdit").SetText("50");
  ShowAt({S + 3, 1'000'000});
  CtrlZ();
  CtrlZ();
  EXPECT_EQ(files::ScreenStartTime.Mn, S + 1);
  EXPECT_EQ(E("MinKHzEdit").Text(), std::to_string(inForce));
  EXPECT_EQ(files::Filters.MinKHz, inForce);
}

TEST_F(ScreenHistoryTest, BeforeTheOldestScreenKeptCtrlZDoesNothing) {
  Unit(td1Ms);
  CtrlZ();  // nothing drawn yet
  EXPECT_FALSE(HistoryBrowsing);
  EXPECT_EQ(HistoryIndex, 0);
  ShowAt({S + 1, 1'000'000});
  ShowAt({S + 3, 1'000'000});
  const std::string khz = E("KHZYscaleMaxEdit").Text();
  CtrlZ();
  CtrlZ();
  CtrlZ();  // past the first screen
  EXPECT_EQ(files::ScreenStartTime.Mn, S + 1);
  EXPECT_EQ(DisplayTimeUnit, td1Ms);
  EXPECT_EQ(E("KHZYscaleMaxEdit").Text(), khz);
}

}  // namespace
}  // namespace displaytest::screen_history_test
