#pragma once
// Calls of the main window's frame into routines that other parts of the program own. Each is
// empty (does nothing) until its code exists: routines of the main window and of the data-file
// layer are then called directly in place of the hook; those of the subsystems built on top of it
// (classifier, SD card, exports, analyses, trends) fill the hook when the program starts.

#include "platform/Core.h"

#include <cstdint>
#include <functional>
#include <string>

namespace display {

struct tFrameHooks {
  // The classifier's rate-class table, built at start-up between the two amplitude tables.
  std::function<void()> InitRateClassTable;
  // The waveform window: shows the current click of slot FN and returns at once; whether the
  // window is on screen (the click painter waits for it to ask for the next wave).
  std::function<void(int FN)> TWaveForm_DrawWave;
  std::function<bool()> WaveFormShowing;
  // The click-rate replay's listing line of the current click of slot FN, after the tick of the
  // train's previous click on the screen (0 for none).
  std::function<void(int FN, int32_t PreviousTick)> AddPRFAudioDataLine;
  // The waveform synthesis's sine table: its length, and filling it.
  std::function<int()> SineArrayLength;
  std::function<void()> TF_BuildSineArray;
  // The axis unit text of graph type g (the graphs' list of unit texts).
  std::function<std::string(int g)> GraphUnitText;
  // The welcome window, when it waits to be shown.
  std::function<void()> ShowIntroForm;
  // The array viewer goes to minute m (its first minute for one before it) and draws it.
  std::function<void(int m)> ArrayViewGoToMinute;
  // While the array viewer runs it takes the show commands: its legend, its next minute and its
  // colour key; its position back to its start, one record back, or back past the minutes
  // without detections (writing how many it skipped).
  std::function<void()> DrawArrayViewLegend;
  std::function<void()> ShowNextArrayMinute;
  std::function<void()> ShowArrayViewColours;
  std::function<void()> ArrayViewRestart;
  std::function<void()> ArrayViewBackOneRecord;
  std::function<void()> ArrayViewStepBack;
  // A mouse press on the window while the array viewer runs: its counts of the minute on show.
  std::function<void()> CountArrayEdgeCells;
  // Releases the work arrays of the other subsystems when the program closes.
  std::function<void()> ReleaseWorkArrays;
  // Clears the trend window's "filters confirmed" flag after a filter change, so that the trend
  // window asks for the filters to be confirmed again.
  std::function<void()> ClearTrendFiltersConfirmed;
  // F7: the graph of the displayed span. Ctrl+Q: the clustering check of the open train files.
  std::function<void(platform::Object* Sender)> TF_GraphCurrentWindowBtnClick;
  std::function<void(platform::Object* Sender)> TF_AssessClusteringBtnClick;
  // Routines of the main window that the keys call and whose code is not written yet: saving the
  // filter and display settings file (Ctrl+F, F2 with modifiers); the spike test file of admin mode
  // (Ctrl+S); the time under the pointer (client position) into the Results memo, asking for a
  // note unless SkipQuestion (Ctrl+T, Ctrl+Shift+T).
  std::function<void(platform::Object* Sender)> TF_SaveFilterSettingsBtnClick;
  std::function<void(platform::Object* Sender)> TF_SpikeBtnClick;
  std::function<void(platform::Point Posn, bool SkipQuestion)> TF_PutTimeIntoJotter;
  // The trend window's part of "show trend analysis tool": restored, placed under the main
  // window's slider, turned back to its control layout and shown.
  std::function<void()> ShowTrendAnalyzer;
};

inline tFrameHooks Hooks;

}  // namespace display
