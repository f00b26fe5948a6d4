#pragma once
// The file statistics of the Analysis page: the chosen open file is read once over the display
// range with the filters in force, and its counts, rates, class bars, nine bar charts and, on
// request, a summary table on the clipboard are shown.

#include "analysis/FileSummary.h"
#include "platform/Platform.h"

#include <vector>

namespace analysis {

// Adds the page's controls to the main window's registry (before the window is made).
void RegisterFileStatisticsPage();

// "Analyze" and the file choice: the slot of the chosen item, or the nearest open slot below it,
// which the choice then shows. A click while a run is going on starts none.
void TF_ReCalcBtnClick(platform::Object* Sender);
// Empties the result texts, the file name, the filter texts and the class bars.
void ClearAnalysisLabels();
// Analyse slot FN (nothing when no slot is open or FN lies outside 1..6).
void RecalcLKFileSummary(int FN);
void RecalcVNFileSummary(int FN);

// The charts as the page shows them now, in the page's order.
const std::vector<tNamedChart>& ShownCharts();

}  // namespace analysis
