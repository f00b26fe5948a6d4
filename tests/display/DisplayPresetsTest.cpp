// The display presets A and B: what a save keeps, the label's "done" on the fake clock, and a
// restore through the controls.

#include "MainWindowFixture.h"

#include "display/DisplayPresets.h"
#include "display/FilterControls.h"

using namespace platform;
using namespace display;

namespace displaytest {
namespace {

using DisplayPresetsTest = DisplayWindowTest;

TEST_F(DisplayPresetsTest, ARestoreBeforeASaveSaysSoAndChangesNothing) {
  C<Edit>("MinKHzEdit").SetText("40");
  C<Label>("RestoreBlbl").Click();
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"no screen settings (B) saved yet"});
  EXPECT_EQ(C<Edit>("MinKHzEdit").Text(), "40");
}

TEST_F(DisplayPresetsTest, ASavedPresetComesBackThroughTheControlsAndShowsTheScreen) {
  OpenVn1(1);
  // The label's caption while the save waits, read by a timer every 100 ms of the fake clock.
  std::vector<std::string> captions;
  Timer& watch = *tf->Add<Timer>("WatchTimer");
  watch.SetInterval(100);
  watch.OnTimer = [&](Object*) { captions.push_back(C<Label>("SaveParamAlbl").Caption()); };
  C<ComboBox>("File3DisplayOptionsCombo").SetItemIndex(6);
  C<Edit>("MinTrainKHZedit").SetText("100");
  C<Edit>("MaxNcycEdit").SetText("60");
  C<CheckBox>("DoubtfulBox").SetChecked(true);
  TF_SetMarkedTrainState(2);
  Unit(td5mins);
  const int64_t before = NowMs();
  C<Label>("SaveParamAlbl").Click();
  watch.SetEnabled(false);
  EXPECT_EQ(NowMs() - before, 500);
  EXPECT_EQ(captions, std::vector<std::string>(5, "   done     "));
  EXPECT_EQ(C<Label>("SaveParamAlbl").Caption(), "save current as A");
  EXPECT_TRUE(DisplayParamsA.Populated);
  EXPECT_FALSE(DisplayParamsB.Populated);

  C<ComboBox>("File3DisplayOptionsCombo").SetItemIndex(0);
  C<Edit>("MinTrainKHZedit").SetText("0");
  C<Edit>("MaxNcycEdit").SetText("255");
  C<CheckBox>("DoubtfulBox").SetChecked(false);
  TF_SetMarkedTrainState(0);
  Unit(tdDays);
  files::ScreenDrawn = false;
  C<Label>("RestoreAlbl").Click();
  EXPECT_EQ(C<ComboBox>("File3DisplayOptionsCombo").ItemIndex(), 6);
  EXPECT_EQ(C<Edit>("MinTrainKHZedit").Text(), "100");
  EXPECT_EQ(files::Filters.MinTrainKHZ, 100);
  EXPECT_EQ(files::Filters.MaxNcyc, 60);
  EXPECT_TRUE(C<CheckBox>("DoubtfulBox").Checked());
  EXPECT_EQ(files::Filters.MarkFilterState, files::tOnlyMarked);
  EXPECT_EQ(DisplayTimeUnit, td5mins);
  EXPECT_TRUE(files::ScreenDrawn) << "the screen at the display's left edge is drawn again";

  files::BatchRunning = true;  // no restore while a batch runs
  Unit(tdDays);
  C<Label>("RestoreAlbl").Click();
  EXPECT_EQ(DisplayTimeUnit, tdDays);
  files::BatchRunning = false;
}

}  // namespace
}  // namespace displaytest
