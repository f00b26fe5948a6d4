// Band types, Y scales and their keyboard steps, colour tables and the colour key, and the
// display options.

#include "MainWindowFixture.h"

#include "display/Bands.h"
#include "display/BandTypes.h"
#include "display/Colours.h"
#include "display/DisplayOptions.h"
#include "display/YScales.h"

using namespace platform;
using namespace display;

namespace displaytest {
namespace {

// Adds the shorthand E and PointAt; TearDown sets PointerSlot back to 0, which (as the F5/F6 test
// shows) means no band is under the pointer, so a later test's key presses start with nothing to
// act on.
class DisplayOptionsTest : public DisplayWindowTest {
 protected:
  void TearDown() override {
    DisplayWindowTest::TearDown();
    PointerSlot = 0;
  }
  Edit& E(const char* name) { return C<Edit>(name); }
  // A slot under the pointer, of the given file type and band type.
  void PointAt(int FN, files::TFileType type, files::TYaxisType band) {
    // The slot is opened only when it is closed; the type and band are overwritten either way, so
    // one slot can be pointed at again with another type without reopening it.
    if (!files::Fs[FN].Open) OpenVn1(FN);
    files::Fs[FN].FileType = type;
    files::Fs[FN].FileYaxisType = band;
    PointerSlot = FN;
  }
};

TEST_F(DisplayOptionsTest, AnItemSetsItsSlotsTypeAndHintAlsoForClosedSlots) {
  // Item 1 gives tyMaxPk, and the hint names the slot by its number even though slot 3 holds no
  // file.
  C<ComboBox>("File3DisplayOptionsCombo").UserSelect(1);
  EXPECT_EQ(files::Fs[3].FileYaxisType, files::tyMaxPk);
  EXPECT_EQ(C<ComboBox>("File3DisplayOptionsCombo").Hint(), " File3 shows amplitudes of loudest cycle in clicks");

  // While file mapping runs, the choice raises one message but is still applied.
  files::FileMappingInProgress = true;  // told, and changed all the same
  C<ComboBox>("File2DisplayOptionsCombo").UserSelect(13);
  files::FileMappingInProgress = false;
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"file mapping in progress"});
  EXPECT_EQ(files::Fs[2].FileYaxisType, files::tyBatteryVoltage);

  // No item: nothing changes.
  C<ComboBox>("File4DisplayOptionsCombo").SetItemIndex(-1);
  // With no item selected the handler leaves the slot's type as it stood, here tySpClass.
  TF_SetFileYaxisTypeToItsComboValue(4);
  EXPECT_EQ(files::Fs[4].FileYaxisType, files::tySpClass);
}

TEST_F(DisplayOptionsTest, SetAllToMatchFirstRedrawsOnlyAtClickUnits) {
  OpenVn1(1);
  C<ComboBox>("File1DisplayOptionsCombo").UserSelect(7);
  // Clicking copies File 1's item 7 into slots 2 to 6, each becoming tyICIs, yet no click screen
  // is drawn at the default unit; only once the unit is td5Ms does the Label98 click draw one.
  C<Label>("SetAllToMatchFile1Lbl").Click();
  for (int FN = 2; FN <= 6; ++FN) {
    EXPECT_EQ(DisplayOptionCombos[FN]->ItemIndex(), 7) << FN;
    EXPECT_EQ(files::Fs[FN].FileYaxisType, files::tyICIs) << FN;
  }
  EXPECT_EQ(ClickScreensDrawn(), 0);
  DisplayTimeUnit = td5Ms;
  C<Label>("Label98").Click();
  EXPECT_EQ(ClickScreensDrawn(), 1);
}

// Text that does not parse falls back to a default for each edit (20, 2048, 256, 200, 150), while
// 0 or a negative number gives 1, so no scale max is ever 0.
TEST_F(DisplayOptionsTest, ScaleEditsFallBackAndNeverDivideByZero) {
  struct Case {
    const char* edit;
    const char* text;
    int32_t max;
  } const cases[] = {
      {"NcycYscaleMaxEdit", "0", 1},      {"NcycYscaleMaxEdit", "abc", 20},  {"ICIYscaleMaxEdit", "abc", 2048},
      {"ICIYscaleMaxEdit", "0", 1},       {"SPLYscaleMaxEdit", "abc", 256},  {"SPLYscaleMaxEdit", "-5", 1},
      {"CountYscaleMaxEdit", "", 200},    {"KHZYscaleMaxEdit", "x1", 150},   {"PRFYscaleMaxEdit", "40", 40},
  };
  for (const Case& c : cases) {
    E(c.edit).SetText(c.text);
    EXPECT_EQ(YScaleMax(E(c.edit)), c.max) << c.edit << " \"" << c.text << "\"";
  }
  // RecomputeYScales reads "abc" as the SPL default of 256, so SPLScale is BandHeight / 256 rather
  // than a division by zero.
  E("SPLYscaleMaxEdit").SetText("abc");
  RecomputeYScales();  // as every frame redraw does: no exception
  EXPECT_DOUBLE_EQ(SPLScale, BandHeight / 256.0);
}

TEST_F(DisplayOptionsTest, AClickIntoTheAmplitudeEditDoublesIt) {
  Edit& spl = E("SPLYscaleMaxEdit");
  // The first click doubles the default 256 to 512. Unparsable text doubles to 2. 90,000,000 would
  // double to 180,000,000 but stops at 99,999,999.
  spl.Click();
  EXPECT_EQ(spl.Text(), "512");
  EXPECT_DOUBLE_EQ(SPLScale, BandHeight / 512.0);
  spl.SetText("abc");
  spl.Click();
  EXPECT_EQ(spl.Text(), "2");
  spl.SetText("90000000");
  spl.Click();
  EXPECT_EQ(spl.Text(), "99999999");
}

TEST_F(DisplayOptionsTest, F5AndF6AtClickUnitsActOnTheScaleOfTheBandUnderThePointer) {
  DisplayTimeUnit = td1Ms;
  PointAt(3, files::ftVN3, files::tyAvFreq);
  std::vector<std::string> seen;
  // The kHz maximum halves by integer division, 150 to 75, 37, 18 and 9, then stops at 8. All six
  // calls redraw the screen, including the two that leave 8 unchanged.
  for (int i = 0; i < 6; ++i) {
    HalveYScaleMax();
    seen.push_back(E("KHZYscaleMaxEdit").Text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"75", "37", "18", "9", "8", "8"}));
  EXPECT_EQ(ClickScreensDrawn(), 6);
  // Doubling starts from the floor of 8 and gives 16.
  DoubleYScaleMax();
  EXPECT_EQ(E("KHZYscaleMaxEdit").Text(), "16");

  PointAt(3, files::ftVN3, files::tyICIs);
  E("ICIYscaleMaxEdit").SetText("5");
  // The ICI maximum 5 halves to 2 and the second halving leaves it at 2.
  HalveYScaleMax();
  HalveYScaleMax();
  EXPECT_EQ(E("ICIYscaleMaxEdit").Text(), "2");

  // Not a number: nothing changes and nothing is raised.
  PointAt(3, files::ftVN3, files::tyMaxPk);
  E("SPLYscaleMaxEdit").SetText("abc");
  const int drawn = ClickScreensDrawn();
  // With "abc" neither key rewrites the edit or draws a screen.
  HalveYScaleMax();
  DoubleYScaleMax();
  EXPECT_EQ(E("SPLYscaleMaxEdit").Text(), "abc");
  EXPECT_EQ(ClickScreensDrawn(), drawn);

  // Battery bands and no band: nothing.
  PointAt(3, files::ftVN3, files::tyBatteryVoltage);
  // A battery band, and no slot under the pointer, both leave every scale alone; NcycYscaleMaxEdit
  // keeps its default of 32.
  DoubleYScaleMax();
  PointerSlot = 0;
  HalveYScaleMax();
  EXPECT_EQ(ClickScreensDrawn(), drawn);
  EXPECT_EQ(E("NcycYscaleMaxEdit").Text(), "32");
}

TEST_F(DisplayOptionsTest, F5AndF6AtMinuteUnitsActOnTheCountsOrTheRawFileDivisor) {
  DisplayTimeUnit = td30Mins;
  // At minute units the LK1 slot's battery band does not block the key: doubling acts on
  // RawFileCountDivisor, which ends at 400, and the count edit stays at 200.
  PointAt(1, files::ftLK1, files::tyBatteryVoltage);
  DoubleYScaleMax();
  EXPECT_EQ(RawFileCountDivisor, 400);
  EXPECT_EQ(E("CountYscaleMaxEdit").Text(), "200");
  PointAt(2, files::ftVN3, files::tyAvFreq);
  DoubleYScaleMax();
  EXPECT_EQ(E("CountYscaleMaxEdit").Text(), "400");
  // The count maximum 5 halves to 2 and stays at 2.
  E("CountYscaleMaxEdit").SetText("5");
  HalveYScaleMax();
  HalveYScaleMax();
  EXPECT_EQ(E("CountYscaleMaxEdit").Text(), "2");
  EXPECT_EQ(ClickScreensDrawn(), 0);  // nothing is redrawn at minute units
  // Doubling 80,000,000 would pass kMaxYScaleValue, so the divisor is clamped to that limit.
  RawFileCountDivisor = 80'000'000;
  PointAt(1, files::ftVN1, files::tyAvFreq);
  DoubleYScaleMax();
  EXPECT_EQ(RawFileCountDivisor, kMaxYScaleValue);
}

TEST_F(DisplayOptionsTest, ColourTables) {
  EXPECT_EQ(files::KhzColours[0], RgbHex(0x6E0000));
  EXPECT_EQ(files::KhzColours[80], RgbHex(0x81FF3C));
  EXPECT_EQ(files::KhzColours[160], RgbHex(0xD630A0));
  EXPECT_EQ(files::KhzColours[161], RgbHex(0x513D6F));
  EXPECT_EQ(files::KhzColours[255], RgbHex(0xAF9BCD));
  // Entry 256 follows the 256 colour indices and is black.
  EXPECT_EQ(files::KhzColours[256], clBlack);
  const std::pair<int, int> amp[] = {{0, 20}, {4, 20}, {100, 100}, {400, 200}, {499, 223}, {500, 223}};
  // AmpColourIndex clamps its input: 0 and 4 both give 20, and 499 and 500 both give 223.
  for (const auto& [i, index] : amp) EXPECT_EQ(AmpColourIndex[i], index) << i;
  EXPECT_EQ(AmpStepColours[0], RgbHex(0x960000));
  EXPECT_EQ(AmpStepColours[34], RgbHex(0x50008C));
  // Species entries 9 and 10 reuse the kHz colours at 80 and 100.
  EXPECT_EQ(SpeciesColours[9], files::KhzColours[80]);
  EXPECT_EQ(SpeciesColours[10], files::KhzColours[100]);
  EXPECT_EQ(SpeciesColours[27], RgbHex(0x800080));
  EXPECT_EQ(SpeciesColours[28], clBlack);
  EXPECT_EQ(SpeciesColours[31], RgbHex(0x5A0000));
  EXPECT_EQ(SpeciesColours[256], clBlack);
  EXPECT_EQ(TrainColours[1], files::KhzColours[128]);
  EXPECT_EQ(C<Shape>("BackBar").GetBrush().Color, RgbHex(0x7896C8));
}

TEST_F(DisplayOptionsTest, TheColourKeyAtItsDefaultPlace) {
  auto canvas = std::make_unique<RecordingCanvas>(tf->ClientWidth(), tf->ClientHeight());
  RecordingCanvas& rec = *canvas;
  tf->SetCanvas(std::move(canvas));
  files::DisplayScaleFactor = 1;
  // With scale factor 1 the key is placed 530 pixels in from the window's right edge, at y 230 to
  // 250.
  TF_ShowColours(0, 0, 20, 1);
  const int x0 = tf->Width() - 530;
  std::vector<Primitive> fills, texts;
  for (const Primitive& p : rec.Primitives()) (p.Kind == Primitive::Op::FillRect ? fills : texts).push_back(p);
  // There are 201 one-pixel strips for kHz 20 to 220 at x0 to x0 + 200, then one 20-pixel black
  // box starting at x0 + 200. That makes 202 fills.
  ASSERT_EQ(fills.size(), 202u);
  EXPECT_EQ(fills[0].Box, (Rect{x0, 230, x0 + 1, 250}));
  EXPECT_EQ(fills[0].Brush.Color, files::KhzColours[20]);
  EXPECT_EQ(fills[200].Brush.Color, files::KhzColours[220]);
  EXPECT_EQ(fills[201].Box, (Rect{x0 + 200, 230, x0 + 220, 250}));
  EXPECT_EQ(fills[201].Brush.Color, clBlack);
  // The 21 labels run from 20 to 220 in steps of 10 at y 240, and the last one is written in
  // white.
  ASSERT_EQ(texts.size(), 21u);
  EXPECT_EQ(texts[0].Text, "20        ");
  EXPECT_EQ(texts[0].From, (Point{x0 + 1, 240}));
  EXPECT_EQ(texts[20].Text, "220        ");
  EXPECT_EQ(texts[20].Font.Color, clWhite);
}

TEST_F(DisplayOptionsTest, LineWidthCyclesThroughFourCaptions) {
  Label& label = C<Label>("LineWidthLbl");
  std::vector<int> extras;
  for (int i = 0; i < 4; ++i) {
    label.Click();
    extras.push_back(LineWidthExtra);
  }
  // Four clicks cycle LineWidthExtra through 1, 2, 3 and back to 0, matching the caption.
  EXPECT_EQ(extras, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(label.Caption(), "Display line width + 0");
  label.SetCaption("something else");
  // A caption outside the cycle is not recognised, so the click leaves both the caption and
  // LineWidthExtra unchanged.
  label.Click();
  EXPECT_EQ(label.Caption(), "something else");
  EXPECT_EQ(LineWidthExtra, 0);
}

TEST_F(DisplayOptionsTest, ExclusiveBoxes) {
  auto& sightings = C<CheckBox>("ShowSightings");
  auto& sonar = C<CheckBox>("ShowSonarRisk");
  auto& noise = C<CheckBox>("ShowSedNoise");
  sonar.SetChecked(true);
  noise.SetChecked(true);
  // Ticking sightings unticks sonar and noise, and ticking noise then unticks sightings.
  sightings.SetChecked(true);
  EXPECT_FALSE(sonar.Checked());
  EXPECT_FALSE(noise.Checked());
  noise.SetChecked(true);
  EXPECT_FALSE(sightings.Checked());

  auto& clipped = C<CheckBox>("UseClippedFileNames");
  auto& site = C<CheckBox>("UseSiteCodeOnly");
  clipped.SetChecked(true);
  // Ticking site code only unticks clipped file names.
  site.SetChecked(true);
  EXPECT_FALSE(clipped.Checked());

  auto& times = C<RadioButton>("AsTimes");
  auto& distances = C<RadioButton>("AsDistances");
  EXPECT_TRUE(times.Checked());
  distances.Click();
  EXPECT_FALSE(times.Checked());
  times.Click();
  EXPECT_FALSE(distances.Checked());
}

TEST_F(DisplayOptionsTest, OtherOptionHandlers) {
  C<RadioGroup>("AmplitudeDisplayRadioGp").SetItemIndex(1);
  EXPECT_EQ(files::AmpDisplayType, files::taPascals);

  C<CheckBox>("DoNotRedrawLK1VN1filesChk").SetChecked(true);
  EXPECT_TRUE(SkipRawFileRedraw);

  E("TargetCalibAmpEdit").SetText("x");
  EXPECT_EQ(CalibTargetAmp, 0);
  E("MinCycForWavDisplayEdit").SetText("7");
  EXPECT_EQ(MinCycForWavDisplay, 7);

  Label& mean = C<Label>("MeanSplLbl");
  C<CheckBox>("ShowTopLineMean").SetChecked(true);
  EXPECT_FALSE(mean.Visible());  // admin mode only
  files::AdminMode = true;
  // Visibility is set only when the box is ticked, so after AdminMode is set the box must be
  // unticked and ticked again for the label to show.
  C<CheckBox>("ShowTopLineMean").SetChecked(false);
  C<CheckBox>("ShowTopLineMean").SetChecked(true);
  EXPECT_TRUE(mean.Visible());
  files::AdminMode = false;

  int built = 0;
  int length = 10;
  Hooks.SineArrayLength = [&] { return length; };
  Hooks.TF_BuildSineArray = [&] { ++built; };
  C<CheckBox>("ShowWaveform").SetChecked(true);
  length = 2000;
  C<CheckBox>("ShowWaveform").SetChecked(false);
  // The sine array is built once, when the box is ticked while its length is 10; unticking at
  // length 2000 builds nothing.
  EXPECT_EQ(built, 1);

  C<CheckBox>("WhiteScreen").SetChecked(true);
  // The white screen swaps the canvas to a white brush and black font, and unticking it brings
  // back the black brush.
  EXPECT_EQ(tf->GetCanvas().Brush.Color, clWhite);
  EXPECT_EQ(tf->GetCanvas().Font.Color, clBlack);
  EXPECT_EQ(C<Shape>("DolShape").GetBrush().Color, RgbHex(0xE18C00));
  C<CheckBox>("WhiteScreen").SetChecked(false);
  EXPECT_EQ(tf->GetCanvas().Brush.Color, clBlack);

  for (int n = 1; n <= 6; ++n) {
    // Each graph combo needs items before index 1 can be selected; the label then copies combo 1's
    // index to the others, checked here on combo 6.
    GraphCombos[n]->Items().Add("a");
    GraphCombos[n]->Items().Add("b");
  }
  GraphCombos[1]->SetItemIndex(1);
  C<Label>("SetAllGraphsToF1Lbl").Click();
  EXPECT_EQ(GraphCombos[6]->ItemIndex(), 1);
}

}  // namespace
}  // namespace displaytest
