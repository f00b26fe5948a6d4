#pragma once
// The trend window `TPyraF` ("Trend analysis "): five numbered steps (time frame and exclusions,
// day metric, data import with filters and sites, resampling runs and ballast, outputs), the
// coloured message log, the strip of plot controls above them and the sites-to-plot column beside.
// The window lives for the whole run; hidden, it keeps its state.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "trends/TrendServices.h"

namespace trends {

// The trend window while it exists.
inline platform::Form* PyraF = nullptr;

// The window's scale factor, set each time it is shown: 1.0 at its designed size.
inline float PlotScale = 1.0f;

// The colours of the plots (SetPlotColours): background, text, and axes, ticks and markers.
inline platform::Color PlotBrushColour = platform::clBlack;
inline platform::Color PlotFontColour = platform::clWhite;
inline platform::Color PlotPenColour = platform::clWhite;
inline int PlotFontSize = 12;

// Makes the window with its controls at their designed places and states (the program's window
// table calls it at start-up).
std::unique_ptr<platform::Component> CreatePyraF(const char* name);
// Fills the main window's hooks that the trend window serves; runs before the windows are made.
void RegisterTrendWindow();

// The window's part of the main window's "show trend analysis tool" (display::Hooks'
// ShowTrendAnalyzer): placed under the main window's slider, the control layout, then the window
// shown (which scales it to the screen and renews the site definition controls).
void ShowTrendWindow();

// The services the window's long jobs run with: its log and messages, the main window's progress
// bar and busy flag, a message pump that runs at most every 20 ms, and the generator of the
// resampling runs.
tTrendServices TrendWindowServices();
// Replaces that generator (tests script their draws); nullptr puts back the clock-seeded one.
void SetTrendRandom(std::unique_ptr<tTrendRandom> random);

// A control of the trend window by name (throws when there is none of that kind).
template <class T>
T& Pyra(std::string_view name) {
  return PyraF->Get<T>(name);
}

// ---- The message log and the control states

// Appends the text to the log in the colour, one log line per line of the text.
void AddTrendLogLine(tLogColour colour, const std::string& text);
// The coded message of the log (its line and, for some codes, a message box).
void LogTrendMessage(const std::string& code, const std::string& argument);

// The named groups of the window's controls, each enabled or disabled as a whole.
enum class tControlGroup {
  RunLocked,       // locked while an analysis runs
  Results,         // the plots and outputs of a finished analysis
  ResetDisabled,   // disabled by a reset
  ResetEnabled,    // enabled by a reset
  TimeFrameDates,  // the six date edits of step 1 and their labels
  ExclusionDates,  // the eight exclusion edits and their labels
  Exclusion1,
  Exclusion2,
  Step3Locked,  // locked once the sites are chosen
};
const std::vector<std::string_view>& GroupMembers(tControlGroup group);
// Sets Enabled of each named control of the window (names compared without regard to case;
// a name that names no control is passed over), then pumps the messages once.
void SetNamedControlsEnabled(bool enabled, const std::vector<std::string_view>& names);
void SetGroupEnabled(tControlGroup group, bool enabled);

// Returns the window and all trend state to step 1; the log stays.
void ResetTrendWindow(platform::Object* Sender);
void UnlockTimeFrameControls();
void LockTimeFrameControls();
// The site definition controls for the input type chosen; clears the "filters confirmed" flag.
void UpdateSiteDefinitionControls();

// ---- Steps 1 to 3

void TPyraF_ConfirmTimeFrameBtnClick(platform::Object* Sender);
void TPyraF_ApplyExclude1Click(platform::Object* Sender);
void TPyraF_ApplyExclude2Click(platform::Object* Sender);
void TPyraF_TrendDataUnitRadioGpClick(platform::Object* Sender);
void TPyraF_DataImportFileTypeRadioGpClick(platform::Object* Sender);
void TPyraF_SiteByFileNameRadioGp1Select(platform::Object* Sender);
void TPyraF_ConfirmFiltersBtnClick(platform::Object* Sender);
// Fixes the day metric, the filter texts and the metric's yearly minimum.
void ConfirmTrendFilters();
// The ticked quality boxes ("Hi, Mod") and species boxes ("NBHF, Sonar") of the main window.
void GetFilterSelectionTexts(std::string& quality, std::string& species);
void TPyraF_SelectMultipleFileSetsBtnClick(platform::Object* Sender);
void SelectTrendFiles();
void FillSitesToAnalyseList();
void TPyraF_ClearSitesToAnalyseBtnClick(platform::Object* Sender);
void TPyraF_SelectAllSitesToAnalyseBtnClick(platform::Object* Sender);
// Ticks the sites with a trend value that reaches the metric's minimum (after an analysis).
void SelectSitesWithDataToAnalyse();

// ---- Step 4: the analysis run

// Reads the day values of every site; false on failure or stop.
bool ReadAllTrendSites();
void TPyraF_RunTrendAnalysisBtnClick(platform::Object* Sender);
void RunTrendAnalysis();
void TPyraF_StopBtnClick(platform::Object* Sender);
void TPyraF_TrendResetBtnClick(platform::Object* Sender);
void TPyraF_ClearVirtualDataMemoBtnClick(platform::Object* Sender);
// A whole number lo..hi in the edit, or the message, the edit set to lo and the focus kept there.
void CheckEditRange(platform::Edit& edit, int lo, int hi);
void TPyraF_BallastIntensityEditExit(platform::Object* Sender);
void TPyraF_ResampleRunsEditExit(platform::Object* Sender);
void TPyraF_SummedDetectionsIntervalEditExit(platform::Object* Sender);
void TPyraF_FormShow(platform::Object* Sender);

// ---- The settings file (.pyr)

void TPyraF_SavePYRAsettingsBtnClick(platform::Object* Sender);
void TPyraF_LoadPYRAsettingsBtnClick(platform::Object* Sender);
// Writes the window's settings and the main window's filters under `path`; throws FileError.
void SavePyraSettings(const std::string& path);
// Reads them back into the controls, so that each control's own handler runs.
void LoadPyraSettings(const std::string& path);
void ReportMissingPyraKey(const std::string& section, const std::string& key);

// ---- Step 5: result texts

void TPyraF_PutSiteListOnClipBtnClick(platform::Object* Sender);
void TPyraF_PutTrendOnClipBtnClick(platform::Object* Sender);
void TPyraF_PutSiteTrendsOnClipBtnClick(platform::Object* Sender);
void TPyraF_PyraSummaryBtnClick(platform::Object* Sender);
void TPyraF_PutOriginalDataOnClipBtnClick(platform::Object* Sender);

// ---- The plot frame: layouts and the sites-to-plot list

// The routines of the plots, filled by them when the program starts; each does nothing while
// empty. The graph buttons start plot kind 1 .. 4 (1 spread of trend values, 2 trend value lines,
// 3 yearly detections, 4 detection history). The redraw triggers ("white background", a tick in
// the sites-to-plot list, its three buttons, "Only Matched Data", the confidence interval toggle)
// redraw the plot in view: any kind for `onlyKind` 0, else only that kind. "Save Plot" saves it.
struct tTrendPlotHooks {
  std::function<void(int kind)> StartPlot;
  std::function<void(int onlyKind)> RedrawPlot;
  std::function<void()> SavePlot;
};
inline tTrendPlotHooks PlotHooks;

// "show trend controls": back from the plot layout to the control layout, no plot in view.
void TPyraF_ShowTrendPanelBtnClick(platform::Object* Sender);
// The three buttons of the sites-to-plot list; each redraws the plot in view.
void TPyraF_CheckAllSitesToPlotBtnClick(platform::Object* Sender);
void TPyraF_UncheckAllSitesToPlotBtnClick(platform::Object* Sender);
void TPyraF_SelectSitesWithDataToPlotBtnClick(platform::Object* Sender);

void SetPlotColours();
// The sites-to-plot column at the right edge, and the plot area cleared.
void ArrangePlotArea();
// The control layout: the whole panel, the plot description behind it, a fixed frame.
void ShowTrendControls();
// The sites-to-plot list after a run: "Overall", then every site.
void FillSitesToPlotList();

}  // namespace trends
