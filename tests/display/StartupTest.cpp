// Start-up of the main window: scaling to the screen, the order of its steps and handlers, the
// state it leaves; and the close question.

#include "MainWindowFixture.h"

#include "display/DisplayOptions.h"
#include "display/FilterTexts.h"
#include "display/Layout.h"
#include "display/YScales.h"
#include "display/LongJob.h"
#include "files/FileWarnings.h"
#include "files/FileSlot.h"
#include "files/SpeciesTable.h"

#include <string>
#include <vector>

using namespace platform;
using namespace display;

namespace displaytest {
namespace {

// Each case pairs a client height with whether it is rescaled and the height aimed at. Up to 1075
// the target is H x H / 1090; from 1076 to 1400 the height is kept; above 1400 it is H x H / 1400,
// so 2100 gives 2100 x 2100 / 1400 = 3150.
TEST(ScreenScalingTest, ThreeHeightBands) {
  struct Case {
    int H;
    bool rescaled;
    int target;
  } const cases[] = {
      {1075, true, 1060},  // 1075 / (1090 / 1075) = 1060.2
      {1000, true, 917},   // 917.4
      {1076, false, 1076}, {1400, false, 1400},
      {1401, true, 1402},  // 1401 x 1401 / 1400 = 1402.0
      {2100, true, 3150},
  };
  for (const Case& c : cases) {
    const tScreenScaling s = ScalingForClientHeight(c.H);
    EXPECT_EQ(s.Rescaled, c.rescaled) << c.H;
    EXPECT_EQ(s.TargetClientHeight, c.target) << c.H;
  }
}

TEST_F(MainWindowTest, ASmallScreenIsWarnedAboutAndTheWindowShrinksToIt) {
  Create(1280, 1024);  // client height 994
  EXPECT_EQ(env.dialogs.Messages(),
            std::vector<std::string>{"This app needs a screen with 1080 pixels vertically to display correctly"});
  EXPECT_TRUE(ScreenRescaled);
  EXPECT_EQ(TargetClientHeight, 906);  // 994 / (1090 / 994) = 906.46
  EXPECT_EQ(C<Panel>("ControlPanel").Height(), 911);  // 1000 x 906 / 994
  EXPECT_EQ(C<Panel>("ControlPanel").GetFont().PixelSize, 14);
  EXPECT_EQ(tf->ClientHeight(), 994);  // maximised, the window keeps the screen's height
  // The factor handed to the file side is the target over the real client height, 906 / 994 here.
  // It is the same ratio that shrank the control panel.
  EXPECT_DOUBLE_EQ(files::DisplayScaleFactor, 906.0 / 994.0);
}

TEST_F(MainWindowTest, AScreenOfTheDesignedHeightIsLeftAlone) {
  Create(2560, 1440);  // client height 1410 grows by 1410 / 1400
  EXPECT_TRUE(env.dialogs.Messages().empty());
  EXPECT_TRUE(ScreenRescaled);
  // 1410 x 1410 / 1400 = 1420.07 gives 1420, and the panel grows with it to 1000 x 1420 / 1410 =
  // 1007.
  EXPECT_EQ(TargetClientHeight, 1420);
  EXPECT_EQ(C<Panel>("ControlPanel").Height(), 1007);

  // The window is destroyed before the second Create, so the second screen size starts from a
  // fresh window.
  tf.reset();
  Create(1920, 1200);  // client height 1170
  // 1170 lies between 1076 and 1400, so nothing is rescaled and the panel keeps its design height
  // of 1000.
  EXPECT_FALSE(ScreenRescaled);
  EXPECT_EQ(TargetClientHeight, 1170);
  EXPECT_EQ(C<Panel>("ControlPanel").Height(), 1000);
}

TEST_F(MainWindowTest, StateAfterStartUp) {
  files::BatchRunning = true;  // left over: start-up clears the busy flags
  files::ScreenDrawn = true;
  files::Filters.MinPRF = 77;  // start-up sets each filter from its edit
  files::Filters.MaxMinuteAngle = 5;
  files::SkipClickFilters = true;
  // Create uses the fixture's default screen size, and every expectation below reads the state it
  // leaves behind.
  Create();
  EXPECT_FALSE(files::AdminMode);
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_FALSE(files::ScreenDrawn);
  EXPECT_TRUE(files::ScalesNeedRedraw);
  EXPECT_EQ(DisplayTimeUnit, td30Mins);
  EXPECT_EQ(MinNToShow, 1);
  EXPECT_EQ(BandHeight, 80);
  EXPECT_EQ(files::RangeEndMin, 999'999'999);
  EXPECT_EQ(LastFormWidth, 100);
  EXPECT_EQ(files::NofOpenFiles, 0);
  // Every one of the six slots starts closed, with its MinStarts already sized to 1024 entries.
  for (int FN = 1; FN <= 6; ++FN) {
    EXPECT_FALSE(files::Fs[FN].Open);
    EXPECT_EQ(files::Fs[FN].MinStarts.size(), 1024u);
  }

  EXPECT_EQ(tf->Caption(), "Vorn.exe");
  EXPECT_EQ(app().Title(), "Vorn.exe");
  EXPECT_EQ(tf->GetWindowState(), WindowState::Maximized);
  EXPECT_TRUE(tf->KeyPreview());
  EXPECT_EQ(C<Label>("BigLbl").Caption(), "Click here to show or hide the menu");
  EXPECT_EQ(C<Label>("DataPosnLbl").Caption(), "Time @ pointer is shown here");
  EXPECT_EQ(C<Label>("ClickCountLbl").Caption(), "N of clicks displayed is shown here");
  EXPECT_EQ(C<Label>("DisplayVersionLbl").Caption(), "2.13");
  EXPECT_EQ(C<Label>("VersionDateLbl").Caption(), "3 Mar 2025");
  EXPECT_EQ(StartYearText, "2000");
  EXPECT_EQ(StartMonthText, "1");
  EXPECT_EQ(app().HintPause, 1000);
  EXPECT_EQ(app().HintHidePause, 5000);

  // The menu page is hidden, opens on "Files" and lies under the slider at the first button.
  const auto& pp = C<PageControl>("pp");
  EXPECT_FALSE(pp.Visible());
  EXPECT_EQ(pp.ActivePage()->Name(), "FilesAndDisplay");
  const auto& backBar = C<Shape>("BackBar");
  EXPECT_EQ(pp.Top(), backBar.Top() + backBar.Height());
  EXPECT_EQ(pp.Left(), C<Button>("FitToScreenBtn").Left());
  EXPECT_EQ(DisplayTop, pp.Top());
  ASSERT_NE(MenuBackBitmap, nullptr);
  EXPECT_EQ(MenuBackBitmap->Width(), pp.Width());

  // The display-option boxes, in slot order, after the presets.
  const int expected[] = {0, 1, 3, 4, 2, 5};
  // Slots 1 to 6 hold item indexes 0, 1, 3, 4, 2 and 5, so slots 3 to 5 are not in item order.
  for (int FN = 1; FN <= 6; ++FN) EXPECT_EQ(DisplayOptionCombos[FN]->ItemIndex(), expected[FN - 1]) << FN;
  EXPECT_EQ(UnitLabels[td30Mins]->Caption(), "30min");
  // The chosen unit's label is red, and the other unit labels keep Rgb(40, 90, 0), as td1Min
  // shows.
  EXPECT_EQ(UnitLabels[td30Mins]->GetFont().Color, clRed);
  EXPECT_EQ(UnitLabels[td1Min]->GetFont().Color, Rgb(40, 90, 0));
  // Each slot takes the type of its box, and each scale the number in its edit.
  const files::TYaxisType types[] = {files::tyAvFreq,  files::tyMaxPk, files::tyQClass,
                                     files::tySpClass, files::tyPRFs,  files::tyNBHFi};
  // Item 0 gives tyAvFreq, 1 tyMaxPk, 3 tyQClass, 4 tySpClass, 2 tyPRFs and 5 tyNBHFi, matching
  // the item indexes checked above.
  for (int FN = 1; FN <= 6; ++FN) EXPECT_EQ(files::Fs[FN].FileYaxisType, types[FN - 1]) << FN;
  EXPECT_EQ(C<ComboBox>("File1DisplayOptionsCombo").Items().Count(), 14);
  EXPECT_EQ(C<ComboBox>("File1DisplayOptionsCombo").Items()[0], "Frequency          F9");
  EXPECT_EQ(C<ComboBox>("File6DisplayOptionsCombo").Items()[5], "NBHF index           F11");
  const double h = BandHeight;
  // Each scale is the band height over a fixed divisor. With BandHeight 80, CountScale is 80 / 200
  // = 0.4 and NcycScale is 80 / 32 = 2.5.
  EXPECT_DOUBLE_EQ(CountScale, h / 200);
  EXPECT_DOUBLE_EQ(PRFScale, h / 100);
  EXPECT_DOUBLE_EQ(ICIScale, h / 2148);
  EXPECT_DOUBLE_EQ(SPLScale, h / 256);
  EXPECT_DOUBLE_EQ(KHZScale, h / 150);
  EXPECT_DOUBLE_EQ(NcycScale, h / 32);
  EXPECT_EQ(CalibTargetAmp, 25);
  EXPECT_EQ(MinCycForWavDisplay, 3);
  EXPECT_EQ(LineWidthExtra, 0);
  EXPECT_EQ(files::AmpDisplayType, files::taExtrapolated);

  EXPECT_EQ(EncSpBoxes[0]->Name(), "EncSpUnclassedBox");
  EXPECT_FALSE(EncSpBoxes[3]->Enabled());
  EXPECT_EQ(files::LocalSp[0].LocalSpStr, "unclassed");

  // The filters take their edits' design texts; the texts they describe them with are kept.
  EXPECT_EQ(files::Filters, files::tFilterState{});
  EXPECT_FALSE(files::SkipClickFilters);
  EXPECT_FALSE(ClickFiltersBlockAll);
  EXPECT_FALSE(TrainFiltersBlockAll);
  EXPECT_EQ(C<Label>("ClickFiltersLbl").Caption(), "No click filters");
  EXPECT_EQ(C<Label>("TrainFiltersLbl").Caption(),
            "Train filters: Q: Hi,Mod,Species: NBHF,'Dolphins',sonar, Good Sp ID only");
  EXPECT_EQ(ClickFilterText, "No click filters");
  EXPECT_EQ(TrainFilterText, "Train filters: Q: Hi,Mod,Species: NBHF,'Dolphins',sonar, Good Sp ID only");
  EXPECT_EQ(C<Label>("MarkedTrainLbl").Caption(), "marked trains included");
  EXPECT_EQ(C<Label>("ExcludeIncludeLbl").Caption(), "exclude minutes with:");
  EXPECT_EQ(files::WarningRiskTexts[11], "YEB often far from vertical");
  // Entry 11 has text while entry 13 is empty.
  EXPECT_EQ(files::WarningRiskTexts[13], "");
  EXPECT_EQ(tf->Get<OpenDialog>("OpenDialog").FileName, "");

  // The drawing area starts 2 px right of the control panel and 1 px below BackBar. It ends 2 px
  // inside the right edge and 2 px above the status panel.
  const Rect expectedRect{C<Panel>("ControlPanel").Width() + 2, backBar.Top() + backBar.Height() + 1,
                          tf->ClientWidth() - 2, tf->ClientHeight() - C<Panel>("StatusPanel").Height() - 2};
  EXPECT_EQ(DisplayRect, expectedRect);
}

TEST_F(MainWindowTest, CommandLineArgumentsPresetTheOpenDialogJoinedByBlanks) {
  // The three arguments become a single file name, with one blank between each pair.
  Create(1920, 1080, {"/data/site", "one.VN1", "x"});
  EXPECT_EQ(tf->Get<OpenDialog>("OpenDialog").FileName, "/data/site one.VN1 x");
}

// Records the handlers start-up runs, with their sender, in order.
struct Recorder {
  // Each handler call adds one entry. A sender other than display::F adds " (not F)", so a plain
  // entry shows that the window was the sender.
  std::vector<std::string> log;
  NotifyEvent Note(std::string what) {
    return [this, what](Object* Sender) { log.push_back(what + (Sender == display::F ? "" : " (not F)")); };
  }
};

TEST_F(MainWindowTest, DefaultEditHandlersRunOnceInTableOrderWithTheWindowAsSender) {
  Recorder r;
  // Handlers are bound as each control set is added, before Create, so that the calls made during
  // start-up are caught.
  AddControls(ControlSet::Classifier, [&](Form& f) {
    f.Get<Edit>("MinDOLkHzEdit").OnChange = r.Note("MinDOLkHz");
    f.Get<Edit>("NBHFpkAtEdit").OnChange = r.Note("NBHFpkAt");
  });
  AddControls(ControlSet::Display, [&](Form& f) {
    f.Get<Edit>("MinNcycEdit").OnChange = r.Note("MinNcyc");
    f.Get<Edit>("MinKHzEdit").OnChange = r.Note("MinKHz");
  });
  AddControls(ControlSet::Exports, [&](Form& f) {
    f.Get<CheckBox>("TABchk").OnClick = r.Note("TABchk");
    f.Get<RadioGroup>("ExpPeriodRadioGp").OnClick = r.Note("Period");
  });
  // Replacing the named start-up step logs its turn in the sequence as well.
  DefaultEditSteps().Set("TF_SetNBHFranges", [&] { r.log.push_back("SetNBHFranges"); });
  Create();
  // The log interleaves the three control sets in table order. MinNcyc's handler is listed twice
  // and runs at both places, and the NBHF range step comes last.
  EXPECT_EQ(r.log, (std::vector<std::string>{"MinDOLkHz", "MinNcyc", "MinKHz", "TABchk", "MinNcyc", "Period",
                                             "NBHFpkAt", "SetNBHFranges"}));
  // A handler bound afterwards runs on the user's changes, not again from start-up.
  EXPECT_TRUE(C<CheckBox>("TABchk").Checked());
  EXPECT_EQ(C<RadioGroup>("ExpPeriodRadioGp").ItemIndex(), 3);
}

TEST_F(MainWindowTest, StartUpStepsOfOtherPartsRunAtTheirPlaces) {
  std::vector<std::string> log;
  // Each replaced step logs what was already set at the moment it ran.
  FormCreateSteps().Set("TF_DefineColours", [&] {
    // UnitLabels is cleared before Create, so a filled entry here proves the arrays were built
    // before the colours step ran.
    log.push_back(std::string("colours") + (UnitLabels[0] ? " after arrays" : " before arrays"));
  });
  FormCreateSteps().Set("TF_SetFileYaxisTypeToItsComboValue", [&] {
    // Slot 3's box already shows item 3, its preset, which proves the presets are applied before
    // the types are read from the boxes.
    log.push_back("types: File 3 item " + std::to_string(DisplayOptionCombos[3]->ItemIndex()));
  });
  FormCreateSteps().Set("ReadLineWidthSetting", [&] { log.push_back("line width"); });
  UnitLabels = {};
  Create();
  EXPECT_EQ(log, (std::vector<std::string>{"colours after arrays", "types: File 3 item 3", "line width"}));
}

TEST_F(MainWindowTest, WideScreensStartWithOneExtraLineWidth) {
  // A width of 1921 clicks LineWidthLbl once during start-up, and a width of 1920 does not click
  // it at all.
  for (const auto& [width, clicks] : {std::pair{1921, 1}, std::pair{1920, 0}}) {
    int n = 0;
    AddControls(ControlSet::Display, [&](Form& f) { f.Get<Label>("LineWidthLbl").OnClick = [&](Object*) { ++n; }; });
    Create(width, 1200);  // a screen height that leaves the design unscaled
    EXPECT_EQ(n, clicks) << width;
    tf.reset();
    // The window and its registry are reset so the next pass binds its handler and counts afresh.
    ResetMainWindowRegistry();
  }
}

TEST_F(MainWindowTest, TrainColoursTakeContrastingKhzColoursOnceTheyAreDefined) {
  FormCreateSteps().Set("TF_DefineColours", [] {
    // The red channel carries the index k, so the red part of each train colour shows which kHz
    // entry it took.
    for (int k = 0; k <= 255; ++k) files::KhzColours[k] = Rgb(k, 0, 7);
  });
  Create();
  // Entry 0 is grey and takes no kHz colour. Entry 1 took kHz entry 128, entry 2 took entry 50,
  // and entry 255 took entry 77.
  EXPECT_EQ(TrainColours[0], Rgb(128, 128, 128));
  EXPECT_EQ(TrainColours[1], Rgb(128, 0, 7));
  EXPECT_EQ(TrainColours[2], Rgb(50, 0, 7));
  EXPECT_EQ(TrainColours[12], Rgb(56, 0, 7));  // neighbours 12 and 13 share 56 kHz
  EXPECT_EQ(TrainColours[13], Rgb(56, 0, 7));
  EXPECT_EQ(TrainColours[255], Rgb(77, 0, 7));
}

// ---- Closing

class CloseTest : public MainWindowTest {
 protected:
  // Each close test starts from a window that is created and shown.
  void SetUp() override {
    Create();
    tf->Show();
  }
  // Adding a line marks the Results memo as changed.
  void ChangeResults() { C<Memo>("DataMemo").Lines().Add("a result"); }
};

TEST_F(CloseTest, AnUnchangedResultsMemoClosesWithoutAQuestion) {
  // Slot 2 holds a file so that closing can be seen to close it.
  OpenVn1(2);
  tf->Close();
  EXPECT_TRUE(env.dialogs.Records().empty());
  EXPECT_TRUE(app().Terminated());
  // Closing leaves the app terminated and the window minimised, with every slot's MinStarts and
  // FBuf emptied.
  EXPECT_EQ(tf->GetWindowState(), WindowState::Minimized);
  EXPECT_FALSE(files::Fs[2].Open);
  EXPECT_FALSE(files::Fs[2].Infile.is_open());
  for (int FN = 1; FN <= 6; ++FN) {
    EXPECT_TRUE(files::Fs[FN].MinStarts.empty());
    EXPECT_TRUE(files::Fs[FN].FBuf.empty());
  }
}

TEST_F(CloseTest, TheAnswersToTheSaveQuestion) {
  ChangeResults();
  EXPECT_TRUE(ResultsMemoChanged);

  // The queued answer is the reply to the next question shown.
  env.dialogs.Answer(mrCancel);
  tf->Close();
  ASSERT_EQ(env.dialogs.Records().size(), 1u);
  EXPECT_EQ(env.dialogs.Records()[0].Text, "Do you wish to save the text in the Results memo?");
  EXPECT_EQ(env.dialogs.Records()[0].Buttons, mbYesNoCancel);
  // Cancel keeps the app running and leaves the menu page hidden.
  EXPECT_FALSE(app().Terminated());
  EXPECT_FALSE(C<PageControl>("pp").Visible());

  // A file is opened so that a Yes can be seen to leave it open.
  OpenVn1(1);
  env.dialogs.Answer(mrYes);  // stays open on the Results page, to save the memo
  tf->Close();
  EXPECT_FALSE(app().Terminated());
  EXPECT_TRUE(files::Fs[1].Open);
  EXPECT_TRUE(tf->Visible());
  EXPECT_TRUE(C<PageControl>("pp").Visible());
  EXPECT_EQ(C<PageControl>("pp").ActivePage()->Name(), "Results");

  // No ends the app. The count of 3 shows that each of the three closes asked exactly once.
  env.dialogs.Answer(mrNo);
  tf->Close();
  EXPECT_TRUE(app().Terminated());
  EXPECT_EQ(env.dialogs.Records().size(), 3u);
}

TEST_F(CloseTest, AChangeUndoneByTypingStillAsks) {
  Memo& memo = C<Memo>("DataMemo");
  // The text is set and then emptied again; the memo still counts as changed even though it is
  // back to empty.
  memo.SetText("x");
  memo.SetText("");
  env.dialogs.Answer(mrCancel);
  tf->Close();
  EXPECT_EQ(env.dialogs.Records().size(), 1u);
}

TEST_F(CloseTest, ClosingDuringALongJobStopsTheJobInstead) {
  {
    // While the job exists, Close does not end the app but asks the job to stop, which Poll then
    // reports.
    TLongJob job;
    tf->Close();
    EXPECT_FALSE(app().Terminated());
    EXPECT_TRUE(job.Poll());
  }
  // Once the job has gone out of scope, closing ends the app.
  tf->Close();
  EXPECT_TRUE(app().Terminated());
}

}  // namespace
}  // namespace displaytest
