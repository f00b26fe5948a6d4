// Time units, spans, the x-to-time mapping, zooms, fit-to-screen, the bands of the open slots and
// the display range.

#include "MainWindowFixture.h"

#include "display/Bands.h"
#include "display/DisplayRange.h"
#include "display/Navigation.h"
#include "display/TimeUnits.h"
#include "display/YScales.h"
#include "files/DisplayCallbacks.h"
#include "files/FileOpen.h"

using namespace platform;
using namespace display;
using files::tRecTime;

namespace displaytest {
namespace {

// Geometry and open slots set by hand, without a window.
class GeometryTest : public ::testing::Test {
 protected:
  // The display is 1800 px wide from x 296, split into 600 columns of 3 px, and 900 px high from y
  // 74 to 974. Shared state and all six slots start reset.
  GeometryTest() {
    files::ResetSharedState();
    for (int FN = 1; FN <= 6; ++FN) files::ResetFileSlot(FN);
    DisplayLeft = 296;
    DisplayWidth = 1800;
    DisplayRight = DisplayLeft + DisplayWidth;
    ColumnCount = 600;
    DisplayTop = 74;
    DisplayBottom = 974;
  }
  // Restores the slots and the 30-minute unit for later tests.
  ~GeometryTest() override {
    for (int FN = 1; FN <= 6; ++FN) files::ResetFileSlot(FN);
    DisplayTimeUnit = td30Mins;
  }
  // This only marks the slots open; no file lies behind them.
  static void OpenSlots(std::initializer_list<int> slots) {
    for (int FN : slots) files::Fs[FN].Open = true;
  }
};

TEST_F(GeometryTest, SpansOfEachKindOfUnit) {
  // A minute holds 12,000,000 ticks, so td100Ms's 3-minute span is 36,000,000 ticks and its half
  // {1, 6,000,000} is 1.5 minutes. With 601 columns at td1Min, the half is 300.5 minutes, written
  // {300, 6,000,000}.
  struct Case {
    TDisplayTimeUnit unit;
    int columns;
    tRecTime span, half;
    int spacing;
  } const cases[] = {
      {td10us, 600, {0, 3600}, {0, 1800}, 100},             // 18 ms
      {td100Ms, 600, {3, 0}, {1, 6'000'000}, 100},          // 36,000,000 ticks
      {td1Min, 601, {601, 0}, {300, 6'000'000}, 90},        // an odd column count
      {td5mins, 601, {3005, 0}, {1502, 6'000'000}, 108},    // the exact half
      {td5mins, 605, {3025, 0}, {1512, 6'000'000}, 108},
      {td30Mins, 600, {18'000, 0}, {9'000, 0}, 144},
      {tdTides, 600, {111'600, 0}, {55'800, 0}, 48},
      {td10days, 600, {8'640'000, 0}, {4'320'000, 0}, 90},
  };
  for (const Case& c : cases) {
    DisplayTimeUnit = c.unit;
    ColumnCount = c.columns;
    EXPECT_EQ(SetTimeScale(), c.spacing) << c.unit;
    EXPECT_EQ(ScreenSpan, c.span) << c.unit;
    EXPECT_EQ(HalfScreenSpan, c.half) << c.unit;
    // Click units take their ticks per pixel from kTimeUnits, while minute units use 20000. Click
    // units count one minute per bin.
    EXPECT_EQ(TicksPerPixel, IsClickUnit(c.unit) ? kTimeUnits[c.unit].TicksPerPixel : 20000) << c.unit;
    EXPECT_EQ(BinMinutes, IsClickUnit(c.unit) ? 1 : kTimeUnits[c.unit].BinMinutes) << c.unit;
  }
  DisplayTimeUnit = td10us;
  SetTimeScale();
  // An eighth of the 3600-tick screen at td10us is 450 ticks.
  EXPECT_EQ(EighthScreenSpan, (tRecTime{0, 450}));
}

TEST_F(GeometryTest, XposnToRecTimeFromTheScreenStart) {
  files::ScreenEndTime = {1000, 11'000'000};
  // At td1Ms each px is 200 ticks, so the 1800 px screen spans 360,000 ticks and starts at
  // 11,000,000 - 360,000 = 10,640,000. An x left of 296 clamps to the start, and one right of 2096
  // clamps to the end.
  struct Case {
    TDisplayTimeUnit unit;
    int x;
    tRecTime expected;
  } const cases[] = {
      // td1Ms: the screen is 1800 x 200 ticks and starts at (1000, 10,640,000).
      {td1Ms, 0, {1000, 10'640'000}},
      {td1Ms, 296, {1000, 10'640'000}},
      {td1Ms, 297, {1000, 10'640'200}},
      {td1Ms, 296 + 1800, {1000, 11'000'000}},
      {td1Ms, 5000, {1000, 11'000'000}},  // clamped to the right edge
      // td1Min: 600 minutes, starting at (400, 11,000,000); the ticks stay.
      {td1Min, 296, {400, 11'000'000}},
      {td1Min, 299, {401, 11'000'000}},
      {td1Min, 300, {401, 11'000'000}},
      {td1Min, 301, {401, 11'000'000}},
      {td1Min, 296 + 1800, {1000, 11'000'000}},
      {tdDays, 296 + 30, {1000 - 600 * 1440 + 10 * 1440, 11'000'000}},
  };
  // At td1Min each 3 px column is one minute, so x 299 to 301 are all (299 - 296) / 3 = 1 column
  // in, at minute 401. At tdDays, x 326 is 10 columns, or 10 x 1440 minutes, after the start.
  for (const Case& c : cases) {
    DisplayTimeUnit = c.unit;
    SetTimeScale();
    EXPECT_EQ(XposnToRecTime(c.x), c.expected) << c.unit << " x " << c.x;
  }
}

TEST_F(GeometryTest, BandsAreStackedFromTheBottomFourPixelsApart) {
  OpenSlots({4});
  // With one open slot, its band is 900 - 4 = 896 high, from 2 px above the bottom to 1 px below
  // the top. Yangles lies 13 px below FileYTop: 75 + 13 = 88, and later 77 + 13 = 90 for slot 5.
  TF_SetYheightForOneFile();
  EXPECT_EQ(BandHeight, 896);
  EXPECT_EQ(files::Fs[4].FileYbottom, 972);
  EXPECT_EQ(files::Fs[4].FileYTop, 75);
  EXPECT_EQ(files::Fs[4].Yangles, 88);

  files::ScalesNeedRedraw = false;
  OpenSlots({2, 5});
  files::Fs[4].Open = false;
  TF_SetYheightForOneFile();
  // The change in band height makes this call flag the scales for redrawing.
  EXPECT_TRUE(files::ScalesNeedRedraw);
  EXPECT_EQ(BandHeight, 446);  // 900 / 2 - 4
  // The lower slot number takes the lower band. Slot 2 spans 527 to 973, and slot 5 spans 77 to
  // 523, 4 px above it.
  EXPECT_EQ(files::Fs[2].FileYbottom, 973);
  EXPECT_EQ(files::Fs[2].FileYTop, 527);
  EXPECT_EQ(files::Fs[5].FileYbottom, 523);
  EXPECT_EQ(files::Fs[5].FileYTop, 77);
  EXPECT_EQ(files::Fs[5].Yangles, 90);
  EXPECT_EQ(files::Fs[4].FileYbottom, 972);  // closed slots keep their band

  // Six files in a window too low for them: every band keeps one pixel.
  OpenSlots({1, 2, 3, 4, 5, 6});
  // 20 px cannot hold six bands with their gaps, and BandHeight comes out as 1.
  DisplayBottom = DisplayTop + 20;
  TF_SetYheightForOneFile();
  EXPECT_EQ(BandHeight, 1);
  EXPECT_EQ(files::Fs[6].FileYTop, files::Fs[6].FileYbottom - 1);
}

TEST_F(GeometryTest, TheBandUnderAPoint) {
  OpenSlots({2, 5});
  TF_SetYheightForOneFile();
  struct Case {
    int x, y, slot;
  } const cases[] = {
      {400, 700, 2}, {400, 300, 5}, {400, 525, 0},  // between the bands
      {400, 527, 0},                                 // the top edge itself is outside
      {295, 700, 0}, {296, 700, 2}, {2096, 700, 2}, {2097, 700, 0},
  };
  // A point belongs to a band only inside its rows and inside x 296 to 2096. Y 525 lies in the
  // gap, and 527, slot 2's top edge, counts as outside.
  for (const Case& c : cases) EXPECT_EQ(FileAtPoint(c.x, c.y), c.slot) << c.x << "," << c.y;
  // The right-click slot is taken from the stored RightClickY. Y 10 lies above every band.
  RightClickY = 300;
  EXPECT_EQ(GetFNofRightClickMousePosn(), 5);
  RightClickY = 10;
  EXPECT_EQ(GetFNofRightClickMousePosn(), 0);
}

TEST_F(GeometryTest, ScalesFollowTheBandHeight) {
  KHZScale = 2;
  CountScale = 0.5;
  BandHeight = 300;
  OldBandHeight = 100;
  // Each scale is multiplied by BandHeight / OldBandHeight, here 300 / 100 = 3, and the new height
  // is then kept as the old one.
  RescaleYScales();
  EXPECT_DOUBLE_EQ(KHZScale, 6);
  EXPECT_DOUBLE_EQ(CountScale, 1.5);
  EXPECT_EQ(OldBandHeight, 300);
}

TEST_F(GeometryTest, TheFullRangeIsTheUnionOfTheOpenFiles) {
  // With nothing open, the start and end keep their marker values, and the length is still end -
  // start + 1, that is -12,345,678 - 1,234,567,890 + 1.
  TF_SetFullRange();  // none open
  EXPECT_EQ(files::RangeStartMin, 1'234'567'890);
  EXPECT_EQ(files::RangeEndMin, -12'345'678);
  EXPECT_EQ(files::RangeLengthMins, -1'246'913'567);

  OpenSlots({1, 3});
  files::Fs[1].FirstLoggedMin = 1000;
  files::Fs[1].LastLoggedMin = 2000;
  files::Fs[3].FirstLoggedMin = 500;
  files::Fs[3].LastLoggedMin = 1500;
  files::Fs[3].FirstProcessMin = 900;
  files::SelectionActive = true;
  StoredScreenTime = {3000, 5};
  // Clearing the selection recomputes the range as the union of slots 1 and 3: 500 to 2000, length
  // 2000 - 500 + 1 = 1501. It also moves slot 3's FirstProcessMin and the stored screen minute to
  // the range start, keeping the 5 ticks.
  TF_ClearSelection();
  EXPECT_FALSE(files::SelectionActive);
  EXPECT_EQ(files::RangeStartMin, 500);
  EXPECT_EQ(files::RangeEndMin, 2000);
  EXPECT_EQ(files::RangeLengthMins, 1501);
  EXPECT_EQ(files::Fs[3].FirstProcessMin, 500);
  EXPECT_EQ(StoredScreenTime, (tRecTime{500, 5}));
}

// ---- Unit changes in the window

using TimeUnitTest = DisplayWindowTest;

TEST_F(TimeUnitTest, StartUpMarksTheThirtyMinuteUnit) {
  EXPECT_EQ(DisplayTimeUnit, td30Mins);
  EXPECT_EQ(C<Label>("Lbl30min").GetFont().Color, clRed);
  EXPECT_EQ(C<Label>("Lbl1h").GetFont().Color, Rgb(40, 90, 0));
  // At the 30-minute unit, each column is 30 minutes.
  EXPECT_EQ(ScreenSpan.Mn, ColumnCount * 30);
  // The MinNToShow edit is disabled while a minute unit is shown.
  EXPECT_FALSE(C<Edit>("MinNToShowEdit").Enabled());
}

TEST_F(TimeUnitTest, AnOpenedFileTakesItsBandTypeItsBandAndTheRange) {
  // Item 7 in slot 2's box gives the ICI type once the file opens.
  C<ComboBox>("File2DisplayOptionsCombo").SetItemIndex(7);
  OpenVn1(2);
  const files::TFileRec& f = files::Fs[2];
  EXPECT_EQ(f.FileYaxisType, files::tyICIs);
  // The only open slot takes the whole height, 2 px above the bottom and 1 px below the top.
  EXPECT_EQ(f.FileYbottom, DisplayBottom - 2);
  EXPECT_EQ(f.FileYTop, DisplayTop + 1);
  EXPECT_EQ(files::RangeStartMin, f.FirstLoggedMin);
  EXPECT_EQ(files::RangeEndMin, f.LastLoggedMin);
  EXPECT_EQ(tf->Hint(), files::FKeyHelpText);
  RightClickY = (f.FileYTop + f.FileYbottom) / 2;
  EXPECT_EQ(files::Display().GetFNofRightClickMousePosn(), 2);
  files::CloseFileSlot(2);
}

TEST_F(TimeUnitTest, ZoomingStopsAtBothEnds) {
  // Zooming in at td10us, and out at td10days, leaves the unit unchanged and only shows a notice,
  // each lasting 2000 ms.
  DisplayTimeUnit = td10us;
  ZoomInOneUnit();
  DisplayTimeUnit = td10days;
  ZoomOutOneUnit();
  EXPECT_EQ(DisplayTimeUnit, td10days);
  EXPECT_EQ(env.dialogs.Messages(), (std::vector<std::string>{"Display is already at maximum time resolution",
                                                              "Display is already at minimum time resolution"}));
  EXPECT_EQ(env.dialogs.Records()[0].Ms, 2000);
}

TEST_F(TimeUnitTest, CrossingIntoMinuteUnitsEndsACompareRunAndTheSeekThreshold) {
  DisplayTimeUnit = td100Ms;
  C<Edit>("MinNToShowEdit").SetEnabled(true);
  files::CompareRunActive = true;
  // Going out from td100Ms to td1Min ends the compare run and disables MinNToShow; coming back in
  // enables it again.
  ZoomOutOneUnit();
  EXPECT_EQ(DisplayTimeUnit, td1Min);
  EXPECT_FALSE(files::CompareRunActive);
  EXPECT_FALSE(C<Edit>("MinNToShowEdit").Enabled());
  ZoomInOneUnit();
  EXPECT_TRUE(C<Edit>("MinNToShowEdit").Enabled());
  // Back at td100Ms, the 3-minute span over 1800 px gives 36,000,000 / 1800 = 20,000 ticks per
  // pixel.
  EXPECT_EQ(TicksPerPixel, 20000);
}

TEST_F(TimeUnitTest, ALabelZoomsThroughEveryUnitAndCentresTheScreen) {
  OpenVn1(1);
  DisplayTimeUnit = td1Ms;
  SetTimeScale();
  files::CompareRunActive = true;
  C<Label>("Lbl1h").Click();  // through td1Min, where the compare run ends
  EXPECT_EQ(DisplayTimeUnit, tdHours);
  EXPECT_FALSE(files::CompareRunActive);
  EXPECT_EQ(C<Label>("Lbl1h").GetFont().Color, clRed);
  EXPECT_EQ(C<Label>("Lbl30min").GetFont().Color, Rgb(40, 90, 0));
  EXPECT_EQ(ClickScreensDrawn(), 0);  // minute units are drawn by the next show command

  // A click unit is drawn at once, starting half a screen before the centre.
  ZoomToTimeUnit({5000, 600'000}, &C<Label>("Lbl10Ms"));
  EXPECT_EQ(DisplayTimeUnit, td10Ms);
  EXPECT_EQ(ClickScreensDrawn(), 1);
  EXPECT_EQ(files::ScreenStartTime, files::RecTimeSub({5000, 600'000}, HalfScreenSpan));
  EXPECT_EQ(files::ScreenEndTime, files::RecTimeAdd({5000, 600'000}, HalfScreenSpan));

  // A sender that is no unit label gives 10 ms; busy jobs block the change.
  ZoomToTimeUnit({5000, 0}, &C<Button>("StartBtn"));
  EXPECT_EQ(DisplayTimeUnit, td10Ms);
  EXPECT_EQ(C<Button>("StartBtn").GetFont().Color, clBlack);
  EXPECT_EQ(C<Label>("Lbl10Ms").GetFont().Color, clRed);
  // While a file is being mapped, a click on a unit label changes nothing.
  files::FileMappingInProgress = true;
  C<Label>("Lbl1min").Click();
  EXPECT_EQ(DisplayTimeUnit, td10Ms);
}

TEST_F(TimeUnitTest, FitToScreenTakesTheFinestMinuteUnitThatHoldsTheRange) {
  // With no file open, fitting to the screen only shows a notice.
  C<Button>("FitToScreenBtn").Click();
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"No files Open"});

  const int cols = ColumnCount;
  // The chosen unit is the first whose screen, columns x BinMinutes, is longer than the range.
  // cols - 1 minutes fit td1Min, but cols minutes do not, so that range goes to td5mins.
  struct Case {
    int minutes;
    TDisplayTimeUnit unit;
  } const cases[] = {
      {cols - 1, td1Min},       {cols, td5mins},  // R < C fails at exactly C
      {5 * cols, td30Mins},     {30 * cols - 1, td30Mins}, {30 * cols, tdHours},
      {60 * cols, td6h},        {720 * cols - 1, tdDiurnal}, {1440 * cols - 1, tdDays},
      {10080 * cols - 1, tdWk}, {10080 * cols, td10days},
  };
  files::Fs[2].Open = true;
  files::NofOpenFiles = 1;
  for (const Case& c : cases) {
    files::Fs[2].FirstLoggedMin = 60'000'123;
    // LastLoggedMin is set so that the range spans exactly c.minutes minutes, counting both ends.
    files::Fs[2].LastLoggedMin = 60'000'123 + c.minutes - 1;
    DisplayTimeUnit = td2Ms;
    C<Button>("FitToScreenBtn").Click();
    EXPECT_EQ(DisplayTimeUnit, c.unit) << c.minutes;
    // The next show command draws the fitted screen, which the other commands take as the screen on
    // display until then.
    const tRecTime start{MinuteScreenFirstMin(60'000'123 - 60'000'123 % cols), 0};
    EXPECT_EQ(NextShowStart(), start) << c.minutes;
    EXPECT_EQ(ShownScreenEnd(), files::RecTimeAdd(start, ScreenSpan)) << c.minutes;
    EXPECT_EQ(ScreenSpan, (tRecTime{cols * UnitRow(c.unit).BinMinutes, 0})) << c.minutes;
    EXPECT_FALSE(PointerTimesShown());
    EXPECT_EQ(UnitLabels[c.unit]->GetFont().Color, clRed);
    EXPECT_EQ(UnitLabels[td2Ms]->GetFont().Color, Rgb(40, 90, 0));
  }
  files::Fs[2].Open = false;
  files::NofOpenFiles = 0;
}

}  // namespace
}  // namespace displaytest
