// The trend window's steps through its controls: the guards of each step, the reset, STOP, the
// range checks of its number edits, the log's colours and the grouping of data files into sites.

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/Hooks.h"
#include "files/DateSerial.h"
#include "files/SharedState.h"
#include "support/LayoutFits.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"
#include "TrendTestSupport.h"
#include "TrendWindowFixture.h"

namespace trends {
namespace {

using namespace platform;
namespace ts = testsupport;

// Fixture for the window's step tests, adding a ready-made two-site setup and a lookup of a log
// line's colour.
class TrendStepsTest : public test::TrendWindowTest {
 protected:
  // The default frame, 1/1/2021 to 31/12/2021, and a day-values file of two sites with data on
  // every day of the day array.
  void SitesFromDayValues() {
    // The frame 1/1/21 to 31/12/21 is the shortest one accepted; the first test reads it as 366
    // trend values, and ending on 30/12 is refused as 365.
    ConfirmFrame("21", "1", "1", "21", "12", "31");
    // The file spans Trend.ArrStartDay for Trend.NDays days, so every day of the array has a row.
    // (d * 7 + s * 3) % 11 lies in 0..10 and is never negative, so no "#N/A" is written; for
    // example d = 5 and s = 1 give 38 % 11 = 3.
    ChooseDayValuesFile(WriteDayValues("days.txt", {"North", "South"}, Trend.ArrStartDay, Trend.NDays,
                                       [](int s, int32_t d) { return (d * 7 + s * 3) % 11; }));
    // Each value column of the file becomes one site, so "North" and "South" give two.
    ASSERT_EQ(Trend.NSites, 2);
  }
  // Returns the colour of the first log line whose text matches exactly. A missing line records a
  // non-fatal failure and returns white, a colour none of the tests expect, so the caller's
  // comparison fails as well.
  Color LogColourOf(const std::string& text) {
    for (const auto& line : P<RichEdit>("VirtualDataRichEdit").Lines())
      if (line.Text == text) return line.Colour;
    ADD_FAILURE() << "not in the log: " << text;
    return clWhite;
  }
};

// Step buttons stay enabled before step 1; they refuse with a message rather than being greyed
// out.
TEST_F(TrendStepsTest, EachStepWaitsForTheOneBefore) {
  Click("RunTrendAnalysisBtn");
  Click("SelectMultipleFileSetsBtn");
  // Both buttons give the same step 1 message, in click order.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Confirm time frame first = step 1", "Confirm time frame first = step 1"}));

  ConfirmFrame("21", "1", "1", "21", "12", "31");
  // The label counts the trend values the confirmed frame allows.
  EXPECT_EQ(P<Label>("NofPyraValuesInTimeFrameLbl").Caption(), "No. of trend values the time frame allows: 366");
  // Confirming locks step 1's controls and enables RESTART.
  EXPECT_FALSE(P<Button>("ConfirmTimeFrameBtn").Enabled());
  EXPECT_FALSE(P<Edit>("TrendStartYrEdit").Enabled());
  EXPECT_TRUE(P<Button>("TrendResetBtn").Enabled());

  // Clears earlier dialogs so the next comparison sees only the messages that follow.
  program.env.dialogs.ClearRecords();
  // With the frame confirmed but no data, Run gives "No data selected", and Select gives "Please
  // select a file type" while the type group has no item chosen.
  Click("RunTrendAnalysisBtn");
  Click("SelectMultipleFileSetsBtn");
  P<RadioGroup>("DataImportFileTypeRadioGp").SetItemIndex(1);
  EXPECT_TRUE(P<RadioGroup>("SiteByFileNameRadioGp").Enabled());
  EXPECT_EQ(P<RadioGroup>("SiteByFileNameRadioGp").ItemIndex(), 0);
  // Unit index 6 enables the user data name edit. With file type index 1 it makes Select refuse
  // with the predefined-metric message.
  P<RadioGroup>("TrendDataUnitRadioGp").SetItemIndex(6);
  EXPECT_TRUE(P<Edit>("UserDataNameEdit").Enabled());
  Click("SelectMultipleFileSetsBtn");
  // With unit index 3 the metric check passes, so Select stops at the unconfirmed filters.
  P<RadioGroup>("TrendDataUnitRadioGp").SetItemIndex(3);
  Click("SelectMultipleFileSetsBtn");
  P<RadioGroup>("SiteByFileNameRadioGp").SetItemIndex(1);
  // Grouping by file name asks about the character count first; answering No ends the step with no
  // sites read.
  program.env.dialogs.Answer(mrNo);  // the number of characters is not set yet
  Click("SelectMultipleFileSetsBtn");
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "No data selected", "Please select a file type",
                            "Only predefined data metrics can be used for YEB files. Please choose a different metric in step 2",
                            "Please confirm filters",
                            "Have you set the required number of characters to group files into sites?"}));

  // Confirming with unit index 3 gives DPM/day, minimum 365, and the metric as the third filter
  // text, and the filters are also written to the log.
  Click("ConfirmFiltersBtn");
  EXPECT_TRUE(Trend.FiltersConfirmed);
  EXPECT_EQ(Trend.MetricName, "DPM/day");
  EXPECT_EQ(Trend.MetricMinimum, 365);
  EXPECT_EQ(Trend.FilterTexts[2], "Metric: DPM/day");
  EXPECT_TRUE(Logged("Filters confirmed!"));
  EXPECT_TRUE(Logged("\tMetric: DPM/day"));
  // A change of the main window's filters asks for the filters to be confirmed again.
  program.C<Edit>("MinKHzEdit").SetText("100");
  EXPECT_FALSE(Trend.FiltersConfirmed);
}

// Sets the edits by hand because ConfirmFrame would assert a confirmation that is meant to fail
// here.
TEST_F(TrendStepsTest, AFrameOfFewerThan366DaysIsRefusedAndStepOneStaysOpen) {
  SetText("TrendStartYrEdit", "21");
  SetText("TrendStartMonthEdit", "1");
  SetText("TrendStartDayEdit", "1");
  SetText("TrendEndYrEdit", "21");
  SetText("TrendEndMonthEdit", "12");
  SetText("TrendEndDayEdit", "30");
  Click("ConfirmTimeFrameBtn");
  // 30/12 gives 365 values, one short of the minimum, so a count message and then an abort message
  // are shown.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Too few days specified (365) 366 days is the minimum.", "Process aborted"}));
  EXPECT_FALSE(Trend.TimeFrameConfirmed);
  // No sites are made by a refused frame: NSites keeps its starting value of -1.
  EXPECT_EQ(Trend.NSites, -1);
  EXPECT_TRUE(P<Button>("ConfirmTimeFrameBtn").Enabled());
  EXPECT_TRUE(P<Edit>("TrendEndDayEdit").Enabled());
}

// Each edit is checked only when it loses the focus; a refused text is replaced by the range's
// lower end.
TEST_F(TrendStepsTest, LeavingANumberEditChecksItsRange) {
  const struct {
    const char* Edit;
    const char* Text;
    const char* Message;  // nullptr: accepted as it is
    // The text the edit holds after the focus has left it.
    const char* After;
  } cases[] = {
      {"ResampleRunsEdit", "0", "The value must be a whole number between 1 and 100000", "1"},
      {"ResampleRunsEdit", "200000", "The value must be a whole number between 1 and 100000", "1"},
      {"ResampleRunsEdit", "100000", nullptr, "100000"},
      {"BallastIntensityEdit", "101", "The value must be a whole number between 0 and 100", "0"},
      {"BallastIntensityEdit", "0", nullptr, "0"},
      {"SummedDetectionsIntervalEdit", "366", "The value must be a whole number between 1 and 365", "1"},
      {"SummedDetectionsIntervalEdit", "", "The value must be a whole number between 1 and 365", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Edit) + " " + c.Text);
    // Clears dialogs so each case sees only its own message.
    program.env.dialogs.ClearRecords();
    auto& edit = P<Edit>(c.Edit);
    // Focus has to be in the edit first so that moving it away below fires the exit check.
    edit.SetFocus();
    edit.SetText(c.Text);
    P<Button>("RunTrendAnalysisBtn").SetFocus();
    // Refused values give exactly one message; accepted ones give none, including boundary values
    // such as 100000 and 0.
    EXPECT_EQ(Messages(), c.Message ? std::vector<std::string>{c.Message} : std::vector<std::string>{});
    EXPECT_EQ(edit.Text(), c.After);
    // A refused edit takes the focus back, so the user stays on the field to be corrected.
    EXPECT_EQ(edit.Focused(), c.Message != nullptr) << "the focus stays in a refused edit";
  }
}

// RESTART asks for confirmation first: No changes nothing, and Yes returns the window to step 1
// without clearing the log.
TEST_F(TrendStepsTest, RestartAnsweredYesReturnsToStepOneAndKeepsTheLog) {
  SitesFromDayValues();
  EXPECT_EQ(P<CheckListBox>("SitesToAnalyseCheckBoxList").Count(), 2);
  // Once sites are listed, step 3 is locked until RESTART.
  EXPECT_FALSE(P<Button>("SelectMultipleFileSetsBtn").Enabled());
  // Log snapshot taken before the reset, to show that neither answer adds to or clears it.
  const std::vector<std::string> log = LogTexts();

  program.env.dialogs.Answer(mrNo);
  Click("TrendResetBtn");
  EXPECT_EQ(Trend.NSites, 2);
  EXPECT_TRUE(Trend.TimeFrameConfirmed);

  program.env.dialogs.Answer(mrYes);
  Click("TrendResetBtn");
  EXPECT_EQ(Trend.NSites, -1);
  EXPECT_FALSE(Trend.TimeFrameConfirmed);
  EXPECT_TRUE(Trend.SiteArr.empty());
  EXPECT_EQ(P<CheckListBox>("SitesToAnalyseCheckBoxList").Count(), 0);
  EXPECT_FALSE(P<CheckListBox>("SitesToAnalyseCheckBoxList").Enabled());
  EXPECT_TRUE(P<Button>("ConfirmTimeFrameBtn").Enabled());
  EXPECT_TRUE(P<Button>("SelectMultipleFileSetsBtn").Enabled());
  EXPECT_FALSE(P<Button>("TrendResetBtn").Enabled());
  // The file type group is left with no choice, as at start, so step 3 must be chosen again.
  EXPECT_EQ(P<RadioGroup>("DataImportFileTypeRadioGp").ItemIndex(), -1);
  EXPECT_EQ(P<Label>("SitesFoundLbl").Caption(), "....");
  EXPECT_EQ(LogTexts(), log);
}

// Starts in black, the low-runs warning in a dark olive, completion in green and a data failure in
// red.
TEST_F(TrendStepsTest, TheLogColoursStartsCompletionsWarningsAndErrors) {
  SitesFromDayValues();
  SetText("ResampleRunsEdit", "101");
  // 101 runs is below 1000, so the run asks whether to go on; Yes lets it proceed and the warning
  // is logged.
  program.env.dialogs.Answer(mrYes);  // fewer than 1000 runs
  Click("RunTrendAnalysisBtn");
  ASSERT_TRUE(Logged("\tTrend analysis completed at 1/2/2024 10:30."));
  EXPECT_EQ(LogColourOf("Started trend analysis at 1/2/2024 10:30"), clBlack);
  EXPECT_EQ(LogColourOf("\tWARNING: Number of resampling runs is low (N = 101). Warning code: WAD0001"), Rgb(110, 120, 0));
  EXPECT_EQ(LogColourOf("\tTrend analysis completed at 1/2/2024 10:30."), clGreen);
  EXPECT_TRUE(Said("View graphs and more results via buttons on trend analysis page."));

  program.env.dialogs.Answer(mrYes);
  Click("TrendResetBtn");
  ConfirmFrame("21", "1", "1", "21", "12", "31");
  // 100 day rows plus the header and the four trailing filter lines make the 105 lines in the
  // error message.
  ChooseDayValuesFile(WriteDayValues("short.txt", {"North"}, Trend.ArrStartDay, 100, [](int, int32_t) { return 1; }));
  EXPECT_EQ(LogColourOf("\tData reading failed. Trend analysis stopped at 1/2/2024 10:30. Please restart."), clRed);
  EXPECT_TRUE(Said("Too few data lines 105. Error code: ERPD0003"));
  // The failed read leaves the file's one site in place rather than resetting the window.
  EXPECT_EQ(Trend.NSites, 1) << "the sites of the file stay until RESTART";
}

// 500 runs asks the low-runs question; No returns before the start line is logged or the batch
// flag is set.
TEST_F(TrendStepsTest, AnAnswerOfNoToFewRunsEndsTheRunBeforeAnythingHappens) {
  SitesFromDayValues();
  const std::vector<std::string> log = LogTexts();
  SetText("ResampleRunsEdit", "500");
  program.env.dialogs.Answer(mrNo);
  Click("RunTrendAnalysisBtn");
  EXPECT_EQ(LogTexts(), log);
  EXPECT_FALSE(P<Button>("StopBtn").Enabled());
  EXPECT_TRUE(P<Button>("RunTrendAnalysisBtn").Enabled());
  EXPECT_FALSE(files::BatchRunning);
}

// Presses STOP as the run asks for its n-th draw, as a user's click arrives during a message pump.
class tStopAtDraw : public test::tSplitMixRandom {
 public:
  // Always seeds splitmix64 with 7, so the draws up to the STOP are the same on every run.
  explicit tStopAtDraw(int64_t n) : tSplitMixRandom(7), StopAt(n) {}
  int32_t Uniform(int32_t lo, int32_t hi) override {
    // Draws counts the finished draws, so Draws + 1 is the draw being asked for now. The click
    // lands before that draw is made, as a click would arrive during a message pump.
    if (Draws + 1 == StopAt) Pyra<Button>("StopBtn").Click();
    // Delegates so the draw and the Draws count continue as in the base class.
    return tSplitMixRandom::Uniform(lo, hi);
  }
  int64_t StopAt;
};

TEST_F(TrendStepsTest, StopDuringTheRunsResetsTheWindowAndKeepsTheLog) {
  SitesFromDayValues();
  SetText("ResampleRunsEdit", "1000");
  // STOP is pressed at the 5000th draw of a 1000-run analysis.
  auto random = std::make_unique<tStopAtDraw>(5000);
  // The reference is taken before ownership moves into SetTrendRandom, so the test can still read
  // Draws afterwards.
  const tStopAtDraw& stopper = *random;
  SetTrendRandom(std::move(random));
  Click("RunTrendAnalysisBtn");
  // At least 5000 draws because the click comes on that draw. The 20000 bound checks that the run
  // does not carry on through the remaining runs.
  EXPECT_GE(stopper.Draws, 5000);
  EXPECT_LT(stopper.Draws, 20000) << "the run ends after the run in which STOP was pressed";
  // Two messages in this order: the stop notice, then the read error with code WAD0002.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Trend analysis stopped. Please restart.",
                                                  "Data reading stopped by user. Error code: WAD0002"}));
  EXPECT_EQ(LogColourOf("\tTrend analysis stopped at 1/2/2024 10:30. Please restart."), clRed);
  EXPECT_TRUE(Logged("Started trend analysis at 1/2/2024 10:30"));
  // STOP resets the window: no sites, the stop flag cleared for the next run and the batch flag
  // dropped.
  EXPECT_EQ(Trend.NSites, -1);
  EXPECT_FALSE(Trend.PyraStop);
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_TRUE(P<Button>("ConfirmTimeFrameBtn").Enabled());
  EXPECT_FALSE(P<Button>("StopBtn").Enabled());
  // No summary button after a stopped run.
  EXPECT_FALSE(P<Button>("PyraSummaryBtn").Enabled());
}

// An unticked site stays listed for plotting, disabled and unticked, after "Overall".
TEST_F(TrendStepsTest, AnUntickedSiteIsLeftOutOfTheRunAndListedDisabledForPlots) {
  SitesFromDayValues();
  // Index 1 is "South", the second column of the file.
  P<CheckListBox>("SitesToAnalyseCheckBoxList").UserClickCheck(1);
  SetText("ResampleRunsEdit", "1000");
  Click("RunTrendAnalysisBtn");
  ASSERT_TRUE(Logged("\tTrend analysis completed at 1/2/2024 10:30."));
  EXPECT_FALSE(Trend.SiteArr[1].UserSelectedForAnalysis);
  EXPECT_EQ(Trend.NSitesSelected, 1);
  const auto& plots = P<CheckListBox>("SitesToPlotCheckBoxList");
  // "Overall" plus the two sites make three items.
  ASSERT_EQ(plots.Count(), 3);
  EXPECT_EQ(plots.Item(0), "Overall");
  EXPECT_TRUE(plots.Checked(0));
  EXPECT_TRUE(plots.ItemEnabled(1) && plots.Checked(1)) << "a site with trend values that reach the minimum";
  EXPECT_FALSE(plots.ItemEnabled(2) || plots.Checked(2));
  // The plot list's selection buttons appear only after a completed run.
  for (const char* name : {"CheckAllSitesToPlotBtn", "UncheckAllSitesToPlotBtn", "SelectSitesWithDataToPlotBtn"})
    EXPECT_TRUE(P<Button>(name).Visible()) << name;
  // Run stays locked after a completed analysis.
  EXPECT_FALSE(P<Button>("RunTrendAnalysisBtn").Enabled()) << "a new analysis needs RESTART";
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_TRUE(ts::LayoutFits(*PyraF));
}

// One row with a non-numeric day makes the run fail while reading and end in a reset.
TEST_F(TrendStepsTest, AnUnreadableDayLineEndsTheRunInAReset) {
  ConfirmFrame("21", "1", "1", "21", "12", "31");
  const int32_t bad = Trend.ArrStartDay + 10;
  const std::string path = WriteDayValues("days.txt", {"North"}, Trend.ArrStartDay, 400, [](int, int32_t) { return 2; });
  std::string text;
  {
    std::ifstream f(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(f), {});
  }
  // The row is located by its day number and tab, then its day number is replaced by "x" with the
  // value and line end kept.
  const std::string line = std::to_string(bad) + "\t2\r\n";
  text.replace(text.find(line), line.size(), "x\t2\r\n");
  std::ofstream(path, std::ios::binary) << text;
  // Choosing the file only lists its site; the bad row is met when Run reads the days.
  ChooseDayValuesFile(path);
  SetText("ResampleRunsEdit", "1000");
  Click("RunTrendAnalysisBtn");
  // The line-level error comes first, followed by the general read failure.
  EXPECT_TRUE(Said("Data reading failed. Invalid day number on line 11. Error code: ERVD0003"));
  EXPECT_TRUE(Said("Data reading failed. Error code: ERVD0002"));
  EXPECT_EQ(Trend.NSites, -1);
  EXPECT_FALSE(files::BatchRunning);
}

// Lookup ignores letter case; an unknown name is skipped without stopping the others.
TEST_F(TrendStepsTest, NamedControlsAreFoundWithoutRegardToCaseAndUnknownNamesPassedOver) {
  ASSERT_TRUE(P<Button>("RunTrendAnalysisBtn").Enabled());
  SetNamedControlsEnabled(false, {"runtrendanalysisbtn", "NoSuchControl", "ExcludeFromM2Lbl"});
  EXPECT_FALSE(P<Button>("RunTrendAnalysisBtn").Enabled());
  // Looked up with a different case from the name passed above, so both lookups find the same
  // label.
  EXPECT_FALSE(P<Label>("ExcludeFromM2lbl").Enabled());
}

// The show command restores the controls' layout of a window that plots had left resized, bordered
// and hidden, with the steps taken so far kept.
TEST_F(TrendStepsTest, TheMainWindowsShowCommandReturnsToTheControlsAndKeepsTheSteps) {
  ConfirmFrame("21", "1", "1", "21", "12", "31");
  // As the plots leave it.
  P<Button>("ShowTrendPanelBtn").Show();
  // A sizeable border and a small client area, as a plot leaves the window.
  PyraF->SetBorderStyle(BorderStyle::Sizeable);
  PyraF->SetClientSize(400, 300);
  PyraF->Hide();
  ASSERT_TRUE(display::Hooks.ShowTrendAnalyzer);
  display::Hooks.ShowTrendAnalyzer();
  EXPECT_TRUE(PyraF->Visible());
  EXPECT_EQ(PyraF->Caption(), "Trend analysis V1.0");
  EXPECT_EQ(PyraF->GetBorderStyle(), BorderStyle::Single);
  EXPECT_FALSE(P<Button>("ShowTrendPanelBtn").Visible());
  const Form& main = *platform::app().MainForm();
  const Control& backBar = main.Get<Shape>("BackBar");
  // Placed with its left at the main window's fit-to-screen button and its top 5 pixels below the
  // back bar.
  EXPECT_EQ(PyraF->Left(), main.Left() + main.Get<Button>("FitToScreenBtn").Left());
  EXPECT_EQ(PyraF->Top(), main.Top() + backBar.Top() + backBar.Height() + 5);
  EXPECT_TRUE(Trend.TimeFrameConfirmed);
  EXPECT_FALSE(P<Button>("ConfirmTimeFrameBtn").Enabled());
  EXPECT_TRUE(ts::LayoutFits(*PyraF));
}

// The calls of the plot strip and of the sites-to-plot column into the plots' routines.
struct tPlotCalls {
  // Plot kinds passed to each hook, in call order.
  std::vector<int> Started, Redrawn;
  tPlotCalls() {
    // Installs the hooks on construction so every call during the test is recorded.
    PlotHooks.StartPlot = [this](int kind) { Started.push_back(kind); };
    PlotHooks.RedrawPlot = [this](int kind) { Redrawn.push_back(kind); };
  }
  // Clearing the hooks stops later tests calling into this object after it is gone.
  ~tPlotCalls() { PlotHooks = {}; }
};

// Three sites: North with data, South unticked for analysis, and a long-coded site whose every day
// is "#N/A".
TEST_F(TrendStepsTest, ThePlotControlsCallThePlotsAndTheListButtonsTickOnlyEnabledSites) {
  tPlotCalls calls;
  ConfirmFrame("21", "1", "1", "21", "12", "31");
  const std::string longCode = "AnEmptySiteWithALongCode";
  ChooseDayValuesFile(WriteDayValues("days.txt", {"North", "South", longCode}, Trend.ArrStartDay, Trend.NDays,
                                     [](int s, int32_t d) { return s == 2 ? -1 : (d * 7 + s * 3) % 11; }));
  P<CheckListBox>("SitesToAnalyseCheckBoxList").UserClickCheck(1);
  SetText("ResampleRunsEdit", "1000");
  Click("RunTrendAnalysisBtn");
  ASSERT_TRUE(Logged("\tTrend analysis completed at 1/2/2024 10:30."));
  auto& plots = P<CheckListBox>("SitesToPlotCheckBoxList");
  ASSERT_EQ(plots.Count(), 4);
  const auto ticks = [&] {
    std::vector<bool> t;
    for (int i = 0; i < plots.Count(); ++i) t.push_back(plots.Checked(i));
    return t;
  };
  // Overall, North with trend values, South left out of the analysis, a site without data.
  EXPECT_EQ(ticks(), (std::vector<bool>{true, true, false, false}));
  // The empty site stays enabled for plotting although it starts unticked.
  EXPECT_TRUE(plots.ItemEnabled(3));
  // The column as wide as the longest code with its tick, at the window's right edge.
  Canvas& canvas = PyraF->GetCanvas();
  canvas.Font = plots.GetFont();
  // The column is wider than the longest code plus 20 pixels for its tick box.
  EXPECT_GT(plots.Width(), canvas.TextWidth(longCode) + 20);
  EXPECT_EQ(P<Button>("CheckAllSitesToPlotBtn").Width(), plots.Width());
  // The column's right edge meets the window's client edge, and it starts right of the trend
  // panel.
  EXPECT_EQ(plots.Left() + plots.Width(), PyraF->ClientWidth());
  EXPECT_GE(plots.Left(), P<Panel>("TrendPanel").Width());

  Click("UncheckAllSitesToPlotBtn");
  EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false, false}));
  plots.SetChecked(2, true);
  // "Uncheck all" changes only enabled items, so a tick on the disabled South survives.
  Click("UncheckAllSitesToPlotBtn");
  EXPECT_TRUE(plots.Checked(2)) << "a disabled item keeps its tick";
  plots.SetChecked(2, false);
  // "Check all" ticks every enabled item, the empty site included, but not South.
  Click("CheckAllSitesToPlotBtn");
  EXPECT_EQ(ticks(), (std::vector<bool>{true, true, false, true}));
  plots.SetChecked(0, false);
  // "Select sites with data" ticks Overall and North and clears the empty site.
  Click("SelectSitesWithDataToPlotBtn");
  EXPECT_EQ(ticks(), (std::vector<bool>{true, true, false, false}));
  plots.UserClickCheck(1);
  // Five redraws of kind 0: two unchecks, check all, select with data and the user's click.
  // SetChecked calls made by the test redraw nothing.
  EXPECT_EQ(calls.Redrawn, (std::vector<int>{0, 0, 0, 0, 0}));

  calls.Redrawn.clear();
  for (const char* name : {"GraphResampledGlobalTrendsBtn", "GraphTrendsBtn", "GraphPYRADetectionsBtn",
                           "GraphDataDistributionBtn"})
    Click(name);
  // The four graph buttons start plot kinds 1 to 4, in button order.
  EXPECT_EQ(calls.Started, (std::vector<int>{1, 2, 3, 4}));
  P<CheckBox>("PyraWhiteScreen").Click();
  P<CheckBox>("GraphMatchedDetectionsCheckBox").Click();
  P<ToggleSwitch>("GraduatedCIsTgl").Click();
  // White screen redraws kind 0, matched detections kind 4 and graduated CIs kind 2.
  EXPECT_EQ(calls.Redrawn, (std::vector<int>{0, 4, 2}));

  // "show trend controls" from a plot.
  Trend.PlotKind = 2;
  Trend.LegendOverflowPlot = "TrendLines";
  P<Button>("SavePlotBtn").SetEnabled(true);
  P<Button>("ShowTrendPanelBtn").Show();
  Click("ShowTrendPanelBtn");
  // Returning to the controls sets the plot kind to 0 and the legend plot to "None", disables
  // saving and hides the button.
  EXPECT_EQ(Trend.PlotKind, 0);
  EXPECT_EQ(Trend.LegendOverflowPlot, "None");
  EXPECT_FALSE(P<Button>("SavePlotBtn").Enabled());
  EXPECT_FALSE(P<Button>("ShowTrendPanelBtn").Visible());
}

// The first call pumps at once; later calls pump only once 20 ms have passed since the last pump.
TEST(TrendWindowPump, RunsTheEventLoopAtMostOnceIn20Ms) {
  int64_t now = 1000;
  int pumped = 0;
  tThrottledPump pump([&] { return now; }, [&] { ++pumped; });
  pump();
  pump();
  EXPECT_EQ(pumped, 1);
  // 1019 is 19 ms after the pump at 1000, so nothing happens.
  now += 19;
  pump();
  EXPECT_EQ(pumped, 1);
  now += 1;
  // 1020 is exactly 20 ms after, so this call pumps; the next call at the same time does not.
  pump();
  pump();
  EXPECT_EQ(pumped, 2);
}

// A 1280 by 720 screen, smaller than the fixture's default of 1920 by 1080.
class TrendWindowOnASmallScreen : public test::TrendWindowTest {
 protected:
  TrendWindowOnASmallScreen() : TrendWindowTest(1280, 720) {}
};

TEST_F(TrendWindowOnASmallScreen, EveryShowScalesFromTheDesignedSize) {
  ShowTrendWindow();
  const int width = PyraF->ClientWidth();
  const int height = PyraF->ClientHeight();
  // Scale expected for this screen size.
  EXPECT_NEAR(PlotScale, 437.0 / 690.0, 1e-3);
  // The window's height leaves more than 30 pixels of the 720.
  EXPECT_LT(height, 720 - 30);
  PyraF->Hide();
  // A second show gives the same size, so each show scales from the designed size and does not
  // shrink the window further.
  ShowTrendWindow();
  EXPECT_EQ(PyraF->ClientWidth(), width);
  EXPECT_EQ(PyraF->ClientHeight(), height);
  EXPECT_TRUE(ts::LayoutFits(*PyraF));
}

// ---- Sites from data files

struct tDataFile {
  // File name in the dialog; its extension picks the writer.
  const char* Name;
  // Code written into the file's header.
  const char* SiteCode;
};

// Writes small data files and checks how step 3 groups them into sites.
class GroupingTest : public test::TrendWindowTest {
 protected:
  // Short files inside the day array of the default frame.
  std::string Write(const tDataFile& file) {
    const std::filesystem::path path = dir / file.Name;
    // 1 March 2021 lies inside the default frame's day array.
    const int32_t start = ts::MinuteOf(2021, 3, 1);
    const std::string ext = path.extension().string();
    // Only the exact ".LK3" extension takes the LK3 writer; any other, lower-case ".vn3" included,
    // makes a VN3 file.
    if (ext == ".LK3") {
      ts::LkFile f{.Type = ts::LkType::LK3, .Start = start};
      f.Header.SiteCodeText = file.SiteCode;
      // Three minutes of records are enough for the file to open and show its header.
      f.Minutes.resize(3);
      ts::WriteLkFile(path, f);
    } else {
      ts::VnFile f{.Type = ts::VnType::VN3, .Start = start};
      f.Header.SiteCodeText = file.SiteCode;
      f.Minutes.resize(3);
      ts::WriteVnFile(path, f);
    }
    return path.string();
  }
};

TEST_F(GroupingTest, FilesMakeSitesByTheirSiteCodeOrTheStartOfTheirName) {
  using tSites = std::vector<std::pair<std::string, int>>;  // site code, number of files
  const struct {
    const char* Case;
    int Input;  // 0 LK3, 1 VN3
    // Item of the site grouping group: 0 by site code, 1 by the start of the file name.
    int ByName;
    // Text for the number of name characters.
    const char* Chars;
    std::vector<tDataFile> Files;  // a file named "missing..." is not written
    tSites Sites;
    const char* Logged;  // the first coded line of the log, if any
  } cases[] = {
      {"site code, in the order met", 1, 0, "7", {{"a.VN3", "South"}, {"b.VN3", "North"}, {"c.vn3", "South"}},
       {{"South", 2}, {"North", 1}}, nullptr},
      {"first 3 characters", 1, 1, "3", {{"abcX.VN3", "S"}, {"abcY.VN3", "S"}, {"xyzZ.VN3", "S"}},
       {{"abc", 2}, {"xyz", 1}}, nullptr},
      {"more characters than the name", 1, 1, "20", {{"p.VN3", "S"}, {"q.VN3", "S"}}, {{"p.VN3", 1}, {"q.VN3", 1}},
       nullptr},
      {"N = 0: one site", 1, 1, "0", {{"longfilename1.VN3", "S"}, {"other.VN3", "T"}}, {{"longfilena", 2}}, nullptr},
      {"LK3 sites sorted by code", 0, 0, "7", {{"a.LK3", "Zeta"}, {"b.LK3", "alpha"}, {"c.LK3", "Beta"}},
       {{"alpha", 1}, {"Beta", 1}, {"Zeta", 1}}, nullptr},
      {"a file that does not open", 1, 0, "7", {{"a.VN3", "North"}, {"missing.VN3", ""}}, {{"North", 2}},
       "\tWarning: Could not open "},
      {"different types", 1, 0, "7", {{"a.VN3", "North"}, {"b.LK3", "South"}}, {},
       "\tData reading failed. Trend analysis stopped at 1/2/2024 10:30. Please restart."},
      {"none opens", 1, 0, "7", {{"missing1.VN3", ""}, {"missing2.VN3", ""}}, {},
       "\tWarning: Could not open "},
  };
  // Each case resets the window and clears the log, so a log search finds only that case's lines.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    ResetTrendWindow(nullptr);
    P<RichEdit>("VirtualDataRichEdit").Clear();
    ConfirmFrame("21", "1", "1", "21", "12", "31");
    P<RadioGroup>("DataImportFileTypeRadioGp").SetItemIndex(c.Input);
    P<RadioGroup>("SiteByFileNameRadioGp").SetItemIndex(c.ByName);
    SetText("NofNameCharsEdit", c.Chars);
    Click("ConfirmFiltersBtn");
    std::vector<std::string> paths;
    for (const tDataFile& f : c.Files)
      paths.push_back(std::string(f.Name).starts_with("missing") ? (dir / f.Name).string() : Write(f));
    program.env.dialogs.ChooseFiles(paths);
    Click("SelectMultipleFileSetsBtn");
    tSites sites;
    for (const tSiteRec& site : Trend.SiteArr) sites.emplace_back(site.SiteCode, site.NofFiles);
    EXPECT_EQ(sites, c.Sites);
    const std::vector<std::string> log = LogTexts();
    // A case with no expected line passes the log check whatever was logged.
    bool found = c.Logged == nullptr;
    for (const std::string& line : log)
      if (c.Logged && line.starts_with(c.Logged)) found = true;
    EXPECT_TRUE(found) << ::testing::PrintToString(log);
    // Cases with no sites end with the window reset.
    if (c.Sites.empty()) {
      EXPECT_EQ(Trend.NSites, -1) << "the window is reset";
    } else {
      const auto& list = P<CheckListBox>("SitesToAnalyseCheckBoxList");
      ASSERT_EQ(list.Count(), static_cast<int>(c.Sites.size()));
      EXPECT_EQ(list.Item(0), c.Sites[0].first);
      // Every listed site starts ticked for analysis.
      EXPECT_EQ(list.CheckedCount(), list.Count());
      EXPECT_FALSE(P<Button>("SelectMultipleFileSetsBtn").Enabled());
    }
  }
}

// LK3 files with the TrainMs/day metric are read as DPM/day, with a warning and the unit switched
// to item 3.
TEST_F(GroupingTest, TimePresentOfLK3FilesBecomesDetectionPositiveMinutesEverywhere) {
  ConfirmFrame("21", "1", "1", "21", "12", "31");
  P<RadioGroup>("DataImportFileTypeRadioGp").SetItemIndex(0);
  // Unit index 1 is TrainMs/day, as the assertion below confirms.
  P<RadioGroup>("TrendDataUnitRadioGp").SetItemIndex(1);
  Click("ConfirmFiltersBtn");
  ASSERT_EQ(Trend.MetricName, "TrainMs/day");
  program.env.dialogs.ChooseFiles({Write({"a.LK3", "North"})});
  Click("SelectMultipleFileSetsBtn");
  EXPECT_TRUE(Logged("\tWarning: Time Present/day is only available from Vorn data files. Warning code: WRPD0002"));
  EXPECT_EQ(P<RadioGroup>("TrendDataUnitRadioGp").ItemIndex(), 3);
  EXPECT_EQ(Trend.MetricCode, 3);
  EXPECT_EQ(Trend.MetricName, "DPM/day");
  EXPECT_EQ(Trend.MetricMinimum, 365);
  EXPECT_EQ(Trend.FilterTexts[2], "Metric: DPM/day");
}

}  // namespace
}  // namespace trends
