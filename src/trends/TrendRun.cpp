// Step 4 of the trend window: the analysis run, its STOP and RESTART, and the range checks of the
// window's number edits.

#include <cstdio>
#include <stdexcept>

#include "display/MenuPage.h"
#include "display/State.h"
#include "files/FileOpen.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "trends/DayValuesText.h"
#include "trends/SiteDays.h"
#include "trends/TrendEngine.h"
#include "trends/TrendState.h"
#include "trends/TrendText.h"
#include "trends/TrendWindow.h"
#include "trends/TrendWindowParts.h"

namespace trends {

using namespace platform;

namespace {

constexpr const char* kMenuHint = "Click here to show or hide the menu";

// Set from the start of a run to its end: RESTART then asks the run to stop, which resets the
// window once the run has let go of the sites.
bool AnalysisRunning = false;

class tRunning {
 public:
  tRunning() { AnalysisRunning = true; }
  ~tRunning() { AnalysisRunning = false; }
  tRunning(const tRunning&) = delete;
  tRunning& operator=(const tRunning&) = delete;
};

// The main window's menu page on its files page, where reading the files shows its progress.
void ShowFilesPage() {
  if (!display::F) return;
  auto* pp = display::F->Find<PageControl>("pp");
  if (!pp) return;
  if (!pp->Visible()) display::TF_MenuBtnClick(nullptr);
  if (auto* files = display::F->Find<TabSheet>("FilesAndDisplay")) pp->SetActivePage(files);
}

void EndRunLocks() {
  files::BatchRunning = false;
  Pyra<Button>("StopBtn").SetEnabled(false);
  files::EndProgressBar(kMenuHint);
}

// Step 13: the results shown.
void ShowResults() {
  LogTrendMessage("Completed", "");
  for (const char* name : {"CheckAllSitesToPlotBtn", "UncheckAllSitesToPlotBtn", "SelectSitesWithDataToPlotBtn"})
    Pyra<Button>(name).Show();
  SetGroupEnabled(tControlGroup::Results, true);
  FillSitesToPlotList();
  EndRunLocks();
  Trend.PlotKind = 0;
}

}  // namespace

bool ReadAllTrendSites() {
  tTrendState& s = Trend;
  if (s.NSites == 0) return false;
  const tTrendServices sv = TrendWindowServices();
  s.FilesRead = 0;
  s.TotalFiles = 0;
  for (const tSiteRec& site : s.SiteArr) s.TotalFiles += site.NofFiles;
  for (int32_t j = 0; j < s.NSites && !s.PyraStop;) {
    if (s.SiteArr[static_cast<size_t>(j)].VirtualSite) {
      if (!ReadTrendTextData(s, sv)) return false;
      j = s.LastTextSite + 1;
    } else {
      ShowFilesPage();
      if (!ReadTrendSiteFiles(s, sv, j)) return false;
      ++j;
    }
  }
  if (s.PyraStop) return false;
  Pyra<Label>("SitesFoundLbl").SetCaption(std::to_string(s.NSites) + " sites found.");
  return true;
}

void TPyraF_RunTrendAnalysisBtnClick(Object*) {
  files::ScreenDrawn = false;
  if (!Trend.TimeFrameConfirmed) {
    files::ShowMsg("Confirm time frame first = step 1");
  } else if (Trend.NSites < 1) {
    files::ShowMsg("No data selected");
  } else if (Trend.InputIsVN3 && !Trend.FiltersConfirmed && Pyra<Button>("ConfirmFiltersBtn").Enabled()) {
    files::ShowMsg("Please select and confirm train quailty and species filters");
  } else {
    RunTrendAnalysis();
  }
}

void RunTrendAnalysis() {
  const std::string ballast = Pyra<Edit>("BallastIntensityEdit").Text();
  EditNumber(ballast);  // a ballast that is not a number ends the run before anything changes
  const std::string runsText = Pyra<Edit>("ResampleRunsEdit").Text();
  const int32_t runs = files::StrToIntDef(runsText, 1);
  if (runs < 1000) {
    const int answer = files::MsgDlgAt(
        "Warning! Runnning resampling runs less than 1000 is not advised. Would you like to continue?",
        MsgDlgType::Warning, mbYesNo);
    if (answer == mrNo) return;
    if (answer == mrYes) LogTrendMessage("WAD0001", runsText);
  }
  tRunning running;
  Pyra<Button>("StopBtn").SetEnabled(true);
  LogTrendMessage("StartAnalysis", "");
  SetGroupEnabled(tControlGroup::RunLocked, false);
  if (Trend.MetricCode == 1 && !Trend.InputIsVN3 && !Trend.InputIsText) {
    files::ShowMsg("Time Present is only available from Vorns. DPM per day selected instead.");
    SetMetric(3);
  }
  const tTrendServices sv = TrendWindowServices();
  Trend.NRuns = runs;
  tRunOutcome outcome = tRunOutcome::Stopped;
  try {
    InitTrendRun(Trend, sv, ballast);
    SetNamedControlsEnabled(false, {"RunTrendAnalysisBtn", "SelectMultipleFileSetsBtn"});
    if (!ReadAllTrendSites()) {
      if (!Trend.PyraStop) LogTrendMessage("ERVD0002", "");
      ResetTrendWindow(nullptr);
      return;
    }
    const auto& list = Pyra<CheckListBox>("SitesToAnalyseCheckBoxList");
    for (int32_t i = 0; i < Trend.NSites; ++i)
      Trend.SiteArr[static_cast<size_t>(i)].UserSelectedForAnalysis = i < list.Count() && list.Checked(i);
    outcome = AnalyseTrendData(Trend, sv);
  } catch (...) {
    // An error (an overflowing sum, a damaged file) ends the analysis: its message is shown, the
    // window goes back to step 1 and the log stays.
    ResetTrendWindow(nullptr);
    throw;
  }
  if (outcome != tRunOutcome::Completed) {
    ResetTrendWindow(nullptr);
    return;
  }
  ShowResults();
}

void TPyraF_StopBtnClick(Object*) {
  Trend.PyraStop = true;
  files::ShowMsg("Trend analysis stopped. Please restart.");
  AddTrendLogLine(tLogColour::Red, "\tTrend analysis stopped at " + TrendWindowSink().NowText() + ". Please restart.");
  files::EndProgressBar(kMenuHint);
  Pyra<Button>("StopBtn").SetEnabled(false);
}

void TPyraF_TrendResetBtnClick(Object*) {
  if (files::MsgDlgAt("Warning! You are about to clear the resampling results and will need to restart the "
                      "analysis. Would you like to continue?",
                      MsgDlgType::Warning, mbYesNo) != mrYes)
    return;
  if (AnalysisRunning) {
    Trend.PyraStop = true;  // the run resets the window when it sees the stop
    return;
  }
  ResetTrendWindow(nullptr);
  Trend.PlotKind = 0;
}

void TPyraF_ClearVirtualDataMemoBtnClick(Object*) { Pyra<RichEdit>("VirtualDataRichEdit").Clear(); }

void CheckEditRange(Edit& edit, int lo, int hi) {
  // The focus put back below leaves another edit, whose own check must not answer it.
  static bool checking = false;
  if (checking) return;
  const int32_t v = files::StrToIntDef(edit.Text(), 0);
  if (v >= lo && v <= hi) return;
  checking = true;
  char text[96];
  std::snprintf(text, sizeof text, "The value must be a whole number between %d and %d", lo, hi);
  files::ShowMsg(text);
  edit.SetText(std::to_string(lo));
  edit.SetFocus();
  checking = false;
}

void TPyraF_BallastIntensityEditExit(Object*) {
  CheckEditRange(Pyra<Edit>("BallastIntensityEdit"), kBallastIntensity.Min, kBallastIntensity.Max);
}
void TPyraF_ResampleRunsEditExit(Object*) {
  CheckEditRange(Pyra<Edit>("ResampleRunsEdit"), kResampleRuns.Min, kResampleRuns.Max);
}
void TPyraF_SummedDetectionsIntervalEditExit(Object*) {
  CheckEditRange(Pyra<Edit>("SummedDetectionsIntervalEdit"), 1, 365);
}

}  // namespace trends
