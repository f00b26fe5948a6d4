#pragma once
// The array viewer: while it runs (files::ArrayViewActive) it replaces the display with the grid
// of an array file and the navigation buttons step it from one minute with detections to the
// next. Drawn on the main window's canvas; the exports of the open image go to the Results memo.

#include "analysis/ArrayImage.h"
#include "platform/Platform.h"

#include <cstdint>
#include <optional>
#include <string>

namespace analysis {

// The viewer's state (one viewer).
inline std::optional<tArrayImage> ArrayImage;
inline std::string ArrayFileName;  // without its folder
// Where the next step scans from: after a minute is drawn, the frame after it.
inline int64_t ArrayPos = 0;
// The frame on show; -1 before the first is drawn.
inline int64_t ArrayFrameShown = -1;
// The label's designed text is "show both species classes".
inline int ArraySpSelection = kBothSpecies;
inline tArrayLayout ArrayLayout;

// "Start array viewer": opens an array file and starts the viewer; while it runs, the button
// stops it, and any other Sender (the main window's resize) lays the viewer out again.
void TF_StartGridFileClick(platform::Object* Sender);
// Draws the next minute with detections of the selected classes from ArrayPos.
void ShowNextArrayMinute();
// Clears the legend column and draws the grid's labels, the legend and the colour key.
void DrawArrayViewLegend();
void TF_ArrayDisplaySelectionLblClick(platform::Object* Sender);
void TF_ArrayCCbtnClick(platform::Object* Sender);
// A mouse press on the window: the edge and centre counts of the minute on show into Results.
void CountArrayEdgeCells();

// The controls of the array files and the viewer on the "Analysis" page, the frame's hooks and the
// file layer's service; the program calls it once before its windows are made.
void RegisterArrayViewer();

}  // namespace analysis
