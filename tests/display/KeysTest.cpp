// The keys of the main window: which row of the key table a release runs (the commands replaced
// by recorders), and what the commands that are the keys' own do.

#include "NavigationFixture.h"

#include "display/KeyCommands.h"
#include "display/MenuPage.h"
#include "display/Navigation.h"
#include "support/LkFileBuilder.h"

using namespace platform;
using namespace display;
using files::Fs;
namespace ts = testsupport;

namespace displaytest {
namespace {

// Ctrl and Shift together, used by several rows of the key table.
constexpr ShiftState ssCtrlShift = ssCtrl | ssShift;

class KeysTest : public NavigationTest {
 protected:
  void TearDown() override {
    // The commands replaced by recorders and the admin and painting modes are restored, so the
    // next test starts with the real commands.
    ResetKeyCommands();
    files::AdminMode = false;
    files::MinuteScreenPainting = false;
    NavigationTest::TearDown();
  }
  // Every command records its name and argument, and the pointer it was given.
  void RecordCommands() {
    // Every entry in KeyCommands() is replaced. The name is captured by value, so `ran` reads like
    // "BandChoice:2", and `at` takes the pointer from the key press.
    for (auto& [name, command] : KeyCommands())
      command = [this, n = name](const tKeyPress& p, int arg) {
        ran = n + ":" + std::to_string(arg);
        at = {p.X, p.Y};
      };
  }
  // A release with the pointer at client (X, Y).
  void Release(int key, ShiftState shift, Point pointer) {
    // The pointer is placed at the screen point for the client point, so the key handler reads it
    // as given. KeyUp must report each release as handled.
    env.desktop.pointer = tf->ClientToScreen(pointer);
    EXPECT_TRUE(tf->KeyUp(key, shift));
  }
  void OpenLk(int FN, ts::LkType type, const std::string& name) {
    ts::LkFile file;
    file.Type = type;
    file.Minutes.resize(4);
    // The extension follows the type: LK3 for LK3 files, otherwise LK1. The file has four minutes.
    const auto path = ts::WriteLkFile(Folder() / (name + (type == ts::LkType::LK3 ? ".LK3" : ".LK1")), file).DataPath;
    ASSERT_TRUE(files::OpenFileInSlot(path.string(), FN, false));
    ASSERT_TRUE(Fs[FN].Open);
  }

  std::string ran;
  Point at;
};

TEST_F(KeysTest, EachReleaseRunsTheRowOfItsKeyModifiersAndState) {
  RecordCommands();
  const Point over{DisplayLeft + 100, DisplayTop + 50};
  const Point above{DisplayLeft + 100, DisplayTop - 5};
  // Bit flags combined in a row's state; Plain sets none.
  enum { Plain = 0, Menu = 1, Painting = 2, Admin = 4, FastForward = 8 };
  // Notable rows: nothing runs for Ctrl+Alt+F1, for any key while the menu is shown, for F3 while
  // minute screens paint, for arrows above the display, for numpad 5, for plus outside fast
  // forward, or with a mouse button held. Ctrl+S runs Spike only in admin mode at millisecond
  // units, and Ctrl+X runs only at 100 ms.
  struct Case {
    int key;
    ShiftState shift;
    bool overDisplay;
    TDisplayTimeUnit unit;
    int state;
    const char* ran;  // "" nothing
  } const cases[] = {
      {vkF1, ssCtrl | ssAlt, true, td1Ms, Plain, ""},
      {vkF1, ssNone, true, td1Ms, Plain, "ShowNextScreen:0"},
      {vkF1, ssShift, true, td1Ms, Plain, "ShowStoredTime:0"},
      {vkF1, ssCtrl, true, td1Ms, Plain, ""},
      {vkF1, ssShift | ssLeft, true, td1Ms, Plain, ""},  // a held button is another set
      {vkF1, ssNone, true, td1Ms, Menu, ""},
      {vkF3, ssNone, true, td1Min, Painting, ""},
      {vkF2, ssNone, true, td1Ms, Plain, "ShowMenu:0"},
      {vkF2, ssAlt, true, td1Ms, Plain, "SaveFilterSettings:0"},
      {vkF3, ssNone, true, td1Ms, Plain, "Refresh:0"},
      {vkF3, ssShift, true, td1Ms, Plain, "RefreshWithoutRawFiles:0"},
      {vkF3, ssCtrl, true, td1Ms, Plain, ""},
      {vkF4, ssShift, true, td1Ms, Plain, "ToggleUnclassed:0"},
      {vkF4, ssNone, true, td1Ms, Plain, "ToggleIgnoreFilters:0"},
      {vkF4, ssCtrl, true, td1Ms, Plain, "ToggleIgnoreFilters:0"},
      {vkF5, ssCtrlShift, true, td1Ms, Plain, "HalveYScale:0"},
      {vkF7, ssCtrl, true, td1Ms, Plain, "Graph:0"},
      {vkF7, ssShift, true, td1Ms, Plain, "GraphWithOmitToggled:0"},
      {vkF8, ssShift, true, td1Ms, Plain, "ToggleWaveform:0"},
      {vkF8, ssNone, true, td1Ms, Plain, "BandChoice:2"},
      {vkF9, ssShift, true, td1Ms, Plain, "BandChoice:0"},
      {vkF10, ssCtrl, true, td1Ms, Plain, "BandChoice:1"},
      {vkF11, ssNone, true, td1Ms, Plain, "ToggleDoNotRedraw:0"},
      {vkF11, ssShift, true, td1Ms, Plain, "ToggleOmitFromGraphs:0"},
      {vkF12, ssShift, true, td1Ms, Plain, "ControlPanel:0"},
      {vkF12, ssAlt, true, td1Ms, Plain, "StatusPanel:0"},
      {vkLeft, ssNone, false, td1Ms, Plain, ""},
      {vkLeft, ssNone, true, td1Ms, Plain, "ShowScreenAtPointer:1"},
      {vkRight, ssAlt, true, td1Min, Plain, "ShowScreenAtPointer:2"},
      {vkDown, ssNone, true, td1Ms, Plain, "ShowScreenAtPointer:3"},
      {vkUp, ssCtrl, true, td1Ms, Plain, "ShowScreenAtPointer:4"},
      {vkHome, ssCtrl, true, td1Ms, Plain, "ShowFromStart:0"},
      {vkEnd, ssNone, true, td1Ms, Plain, "ShowRangeEnd:0"},
      {vkEscape, ssAlt, true, td1Ms, Plain, "Esc:0"},
      {'5', ssNone, true, td1Ms, Plain, "NumberKey:5"},
      {vkNumpad0 + 5, ssNone, true, td1Ms, Plain, ""},
      {vkAdd, ssNone, true, td1Ms, Plain, ""},
      {vkAdd, ssNone, true, td1Ms, FastForward, "FastForwardFaster:0"},
      {vkSubtract, ssShift, true, td1Ms, FastForward, "FastForwardSlower:0"},
      {'C', ssNone, true, td1Ms, Plain, "CompareRun:0"},
      {'F', ssCtrl, true, td1Ms, Plain, "SaveFilterSettings:0"},
      {'F', ssCtrl | ssRight, true, td1Ms, Plain, ""},
      {'G', ssCtrl, true, td1Ms, Plain, "ScreenGrab:0"},
      {'P', ssCtrl, true, td1Ms, Plain, "FillFreeSlots:0"},
      {'P', ssCtrl, true, td1Ms, Menu, ""},
      {'Q', ssCtrl, true, td1Ms, Plain, "AssessClustering:0"},
      {'R', ssCtrl, true, td1Ms, Plain, ""},
      {'R', ssCtrl, true, td1Ms, Admin, "ShowNextScreenStart:0"},
      {'S', ssCtrl, true, td1Ms, Admin, "Spike:0"},
      {'S', ssCtrl, true, td1Min, Admin, "NextValidationSample:0"},
      {'S', ssCtrl, true, td1Ms, Plain, "NextValidationSample:0"},
      {'T', ssCtrl, true, td1Ms, Plain, "PutTimeIntoJotter:0"},
      {'T', ssCtrlShift | ssAlt, true, td1Ms, Plain, "PutTimeIntoJotter:1"},
      {'T', ssShift, true, td1Ms, Plain, ""},
      {'X', ssCtrl, true, td1Min, Plain, ""},
      {'X', ssCtrl, true, td100Ms, Plain, "ExpandDisplay:0"},
      {'Z', ssCtrl, true, td1Ms, Plain, "GoBackInHistory:0"},
      {'Z', ssNone, true, td1Ms, Plain, ""},
  };
  auto& pp = C<PageControl>("pp");
  for (const Case& c : cases) {
    ran.clear();
    // Each row sets the unit, flags and menu visibility from its own values, so no row depends on
    // the one before it.
    Unit(c.unit);
    files::AdminMode = c.state & Admin;
    files::FastForwardOn = c.state & FastForward;
    files::MinuteScreenPainting = c.state & Painting;
    pp.SetVisible(c.state & Menu);
    const Point pointer = c.overDisplay ? over : above;
    Release(c.key, c.shift, pointer);
    EXPECT_EQ(ran, c.ran) << "key " << c.key << " shift " << c.shift;
    // The command was given the same client point the release was made at.
    if (!ran.empty()) { EXPECT_EQ(at, pointer) << ran; }
  }
  // pp and fast forward are restored here, since TearDown resets only the admin and painting
  // flags.
  pp.Hide();
  files::FastForwardOn = false;
}

TEST_F(KeysTest, TheCompareRunNeedsTwoTrainFilesOfOneKindInTheFirstThreeSlots) {
  // Three minutes, each with the same three click times.
  const std::vector<std::vector<int32_t>> pairs(3, {1'000'000, 1'050'000, 1'100'000});
  const char* const kHighRes = "Works only in high res when there are two VN3 or LK3 files open in f1..f3";
  const char* const kTwoOfAKind = "Works only when there are two VN3 or two LK3 files open in f1..f3";
  OpenFile(1, TrainFile(pairs));
  Unit(td1Ms);
  // With one train file at millisecond units, the first refusal message appears.
  Release('C', ssNone, {});
  OpenLk(2, ts::LkType::LK3, "lk");
  Unit(td1Min);
  // At minute units, the high-res message appears even with two files open.
  Release('C', ssNone, {});
  Unit(td1Ms);
  // At millisecond units, the train file and the LK3 file are not of one kind.
  Release('C', ssNone, {});
  EXPECT_EQ(env.dialogs.Messages(), (std::vector<std::string>{kHighRes, kHighRes, kTwoOfAKind}));
  EXPECT_FALSE(files::CompareRunActive);

  // VN3 in slots 1 and 3 beside an LK1 in slot 2: the run goes screen by screen to the end.
  files::CloseFileSlot(2);
  OpenLk(2, ts::LkType::LK1, "lk1");
  OpenFile(3, TrainFile(pairs), "g3");
  Unit(td1Ms);
  env.dialogs.ClearRecords();
  const int drawn = ClickScreensDrawn();
  Release('C', ssNone, {});
  EXPECT_GE(ClickScreensDrawn(), drawn + 3);  // a screen for each minute's pair
  // Slot 1 is not left in play once the run ends.
  EXPECT_FALSE(Fs[1].InPlay);
  for (const std::string& m : env.dialogs.Messages()) {
    EXPECT_NE(m, kTwoOfAKind);
    EXPECT_NE(m, kHighRes);
  }
}

TEST_F(KeysTest, CtrlPFillsOnlyTheVacantSlotsWithTheOpenDialogsFile) {
  OpenFile(1, TrainFile({{1'000'000}, {}}));
  OpenFile(4, TrainFile({{1'000'000}, {}}), "g4");
  const std::string first = Fs[1].Name, fourth = Fs[4].Name;
  OpenFile(5, TrainFile({{1'000'000}, {}}), "fill");
  const std::string fill = Fs[5].Name;
  // The file is opened only to learn its name; closing it leaves slot 5 vacant for the fill.
  files::CloseFileSlot(5);
  C<OpenDialog>("OpenDialog").FileName = fill;
  // The graph types as the graphs list them.
  for (int n = 1; n <= 6; ++n)
    for (int i = GraphCombos[n]->Items().Count(); i < 30; ++i) GraphCombos[n]->Items().Add("type " + std::to_string(i));

  Release('P', ssCtrl, {});
  EXPECT_EQ(Fs[1].Name, first);
  EXPECT_EQ(Fs[4].Name, fourth);
  // Every vacant slot, 2, 3, 5 and 6, gets the dialog's file, bringing the count to six.
  for (int FN : {2, 3, 5, 6}) {
    EXPECT_TRUE(Fs[FN].Open) << FN;
    EXPECT_EQ(Fs[FN].Name, fill) << FN;
  }
  EXPECT_EQ(files::NofOpenFiles, 6);
  // Expected type index for graphs 1 to 6; index 0 is unused.
  const int graphItems[7] = {0, 22, 22, 22, 22, 1, 0};
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(GraphCombos[n]->ItemIndex(), graphItems[n]) << n;
}

TEST_F(KeysTest, F8ToF10ChooseWhatTheBandUnderThePointerShows) {
  OpenFile(1, TrainFile({{1'000'000}, {}}));
  OpenFile(2, TrainFile({{1'000'000}, {}}), "g2");
  // Ten pixels above slot 2's band bottom puts the pointer over band 2.
  const int y2 = Fs[2].FileYbottom - 10;
  const files::TYaxisType first = Fs[1].FileYaxisType;
  // F8, F9 and F10 set band 2's option combo to 2, 0 and 1.
  for (const auto& [key, item] : {std::pair{vkF8, 2}, {vkF9, 0}, {vkF10, 1}}) {
    Release(key, ssNone, {DisplayLeft + 100, y2});
    EXPECT_EQ(DisplayOptionCombos[2]->ItemIndex(), item) << key;
  }
  const files::TYaxisType amplitude = Fs[2].FileYaxisType;
  // F8 changes slot 2's y-axis type and leaves slot 1's alone.
  Release(vkF8, ssNone, {DisplayLeft + 100, y2});
  EXPECT_NE(Fs[2].FileYaxisType, amplitude);
  EXPECT_EQ(Fs[1].FileYaxisType, first);
  // Over no band: nothing.
  Release(vkF9, ssNone, {DisplayLeft + 100, DisplayTop - 5});
  // The combo keeps the 2 from the F8 just before.
  EXPECT_EQ(DisplayOptionCombos[2]->ItemIndex(), 2);
}

TEST_F(KeysTest, F4TogglesIgnoreAllFiltersAndShiftF4TheUnclassedTrainsRedrawingOnlyAtClickUnits) {
  OpenFile(1, TrainFile({{1'000'000}, {}}));
  auto& ignore = C<CheckBox>("IgnoreFilters");
  auto& unclassed = C<CheckBox>("UnclassedSpBox");
  const bool ignoreBefore = ignore.Checked(), unclassedBefore = unclassed.Checked();
  // At minute units, the toggles redraw nothing.
  Unit(td1Min);
  const int drawn = ClickScreensDrawn();
  Release(vkF4, ssCtrl, {});
  EXPECT_NE(ignore.Checked(), ignoreBefore);
  Release(vkF4, ssShift, {});
  EXPECT_NE(unclassed.Checked(), unclassedBefore);
  EXPECT_EQ(ClickScreensDrawn(), drawn);
  Unit(td1Ms);
  files::ScreenEndTime = {kFirstMinute, 900'000};
  // At millisecond units, plain F4 toggles back and draws one click screen.
  Release(vkF4, ssNone, {});
  EXPECT_EQ(ignore.Checked(), ignoreBefore);
  EXPECT_EQ(ClickScreensDrawn(), drawn + 1);
}

TEST_F(KeysTest, CtrlSShowsTheNextValidationSampleOfTheSlotForAction) {
  // The first minute has one click and the fourth has two; the others are empty.
  OpenFile(1, TrainFile({{1'000'000}, {}, {}, {2'000'000, 2'100'000}, {}, {}}));
  Unit(td1Ms);
  files::TFileRec& f = Fs[1];
  // The sample minute, two after the first, has no clicks.
  f.SampleMins = {kFirstMinute + 2};
  Release('S', ssCtrl, {});  // no slot for action: nothing
  files::FileForAction = 1;
  Release('S', ssCtrl, {});  // its samples not listed: nothing
  // While the samples are not listed, the pointer stays 0.
  EXPECT_EQ(f.SampleListPtr, 0);
  f.ValidationSampleMinsListed = true;
  Release('S', ssCtrl, {});
  // The screen ending at the sampling minute is empty: on to the next clicks.
  EXPECT_EQ(files::ScreenStartTime.Mn, kFirstMinute + 3);
  EXPECT_EQ(f.ClicksInThisScreen, 2);
  EXPECT_EQ(f.SampleListPtr, 1);
  EXPECT_EQ(C<Label>("CurrentActivityLbl").Caption(), "Sample 1 of 1");
  EXPECT_TRUE(env.dialogs.Messages().empty());
  // A release past the last sample gives a message instead.
  Release('S', ssCtrl, {});
  EXPECT_EQ(env.dialogs.Messages(),
            std::vector<std::string>{"Last sampling minute already shown. Set new sampling points if required."});
  // Reset here, since TearDown does not restore FileForAction.
  files::FileForAction = 0;
}

}  // namespace
}  // namespace displaytest
