#pragma once
// The four plots of the trend window, drawn straight on its canvas below the plot strip, and the
// plot image saved as a PNG file. A plot stays until the next one: the window does not redraw
// it when uncovered; the graph buttons and the redraw triggers draw it anew at the current size.

#include <string>

namespace trends {

// The plot rectangle in client pixels (SetPlotLayout), the room right of it for the legend, and
// the step between the kHz colours of the sites.
inline int PlotLeft = 0, PlotRight = 0, PlotWidth = 0;
inline int PlotTop = 0, PlotBottom = 0, PlotHeight = 0;
inline int LegendWidth = 10;
inline int SiteColourStep = 80;

// Fills the window's plot hooks (called when the window's routines are registered).
void RegisterTrendPlots();

void SetPlotLayout(int kind);
void SetPlotDescription(int kind);
// The plot layout: the panel cut to the strip above the red line, a sizeable frame, the plot
// area cleared and the description below it.
void ShowPlotArea();

// A graph button: plot kind 1 .. 4 started. A redraw trigger: the plot in view drawn again (any
// kind for onlyKind 0, else only that kind); with no plot in view only the description is reset.
void StartTrendPlot(int kind);
void RedrawTrendPlot(int onlyKind);

void DrawResampledGlobalTrendsGraph();
void DrawTrendLinesGraph();
void DrawYearlyDetectionsGraph();
void DrawDetectionHistoryGraph();

// Asks for a file name and writes the plot area as a PNG file; an existing file is replaced only
// when the user agrees.
void SavePlotAsPng();

inline constexpr const char* kLegendOverflowText =
    "Increase plot window or select fewer sites to view all sites in legend";

}  // namespace trends
