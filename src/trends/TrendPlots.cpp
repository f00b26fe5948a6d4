/*
 * Draws the four trend-window plots on the form's canvas from the results kept in Trend.
 * StartTrendPlot records the kind, writes its description and lays out the plot area; DrawKind
 * then calls one graph function. Each graph starts with PlotFrame and draws axes, data and legend
 * inside PlotLeft..PlotRight and PlotTop..PlotBottom. RedrawTrendPlot repeats this for the stored
 * kind, and RegisterTrendPlots hands these functions and SavePlotAsPng to PlotHooks. Item 0 of the
 * sites-to-plot check list is the overall series and item i+1 is Trend.SiteArr[i]. Pen, font and
 * brush are shared canvas state, so each step sets what it needs.
 */
#include "trends/TrendPlots.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "files/Messages.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "trends/PlotScales.h"
#include "trends/TrendState.h"
#include "trends/TrendWindow.h"

namespace trends {

using namespace platform;

namespace {

constexpr Color kOverallColour = clRed;
constexpr Color kGridColour = Rgb(128, 128, 128);
constexpr Color kYellow = Rgb(255, 255, 0);
constexpr Color kOrange = Rgb(255, 165, 0);
constexpr Color kAqua = Rgb(0, 255, 255);
constexpr Color kBlue = Rgb(0, 0, 255);
constexpr Color kMinimumBandColour = Rgb(64, 121, 133);
// 365 days of 1440 minutes, used to place the trend-line date labels one year after the array
// start.
constexpr int32_t kMinutesPerYear = 525600;

// Every drawing helper here goes through this one canvas, so a pen or font set by one step stays
// until another step changes it.
Canvas& C() { return PyraF->GetCanvas(); }
CheckListBox& PlotList() { return Pyra<CheckListBox>("SitesToPlotCheckBoxList"); }
Control& Panel() { return Pyra<platform::Panel>("TrendPanel"); }
Memo& DescriptionMemo() { return Pyra<Memo>("PlotDescriptionMemo"); }

// Scaled lengths and the plot font.
int S(int n) { return static_cast<int>(std::floor(n * PlotScale)); }
int FontPoints() { return static_cast<int>(std::floor(12 * PlotScale)); }
int TW(std::string_view t) { return C().TextWidth(t); }
int TH(std::string_view t) { return C().TextHeight(t); }
// "bg" has both a rising and a falling letter, so rows spaced by this height do not overlap.
int RowHeight() { return TH("bg"); }

void PlotFont(Color colour) {
  C().Font.SetSize(FontPoints());
  C().Font.Bold = false;
  C().Font.Color = colour;
}
void UsePen(Color colour, int width = 1, PenStyle style = PenStyle::Solid) { C().Pen = {colour, width, style}; }
void Line(int x1, int y1, int x2, int y2) {
  C().MoveTo(x1, y1);
  C().LineTo(x2, y2);
}
// Texts without a box: the plot area is already in the background colour.
void Text(int x, int y, const std::string& text) {
  // The brush style is restored afterwards, so later FillRect calls keep their filled style.
  const BrushStyle style = C().Brush.Style;
  C().Brush.Style = BrushStyle::Clear;
  C().TextOut(x, y, text);
  C().Brush.Style = style;
}
// A title reading upwards; (x, y) is its lower end.
void VerticalTitle(int x, int y, const std::string& text) {
  const BrushStyle style = C().Brush.Style;
  C().Brush.Style = BrushStyle::Clear;
  C().TextOutRotated(x, y, 90, text);
  C().Brush.Style = style;
}
// Keeps points inside the plot vertically, so out-of-range values draw along the top or bottom
// edge.
int ClampY(int y) { return std::clamp(y, PlotTop, PlotBottom); }

// Item 0 is the overall series; an empty list counts as unchecked.
bool OverallChecked() { return PlotList().Count() > 0 && PlotList().Checked(0); }
// Site i is list item i+1; a site with no item in the list counts as unchecked.
bool SiteChecked(size_t i) {
  const int item = static_cast<int>(i) + 1;
  return item < PlotList().Count() && PlotList().Checked(item);
}
bool WhiteBackground() { return Pyra<CheckBox>("PyraWhiteScreen").Checked(); }
bool MatchedOnly() { return Pyra<CheckBox>("GraphMatchedDetectionsCheckBox").Checked(); }

// The colour of each site: sites selected for analysis take the kHz colours in turn.
std::vector<Color> SiteColours() {
  std::vector<Color> colours;
  int32_t rank = 0;
  for (const tSiteRec& site : Trend.SiteArr) {
    // rank counts only the selected sites before this one, so an unselected site takes the colour
    // of the next selected rank. The index is capped at 256.
    colours.push_back(files::KhzColours[std::min(256, SiteColourIndex(rank, Trend.NSitesSelected))]);
    if (site.UserSelectedForAnalysis) ++rank;
  }
  return colours;
}

// The sites-to-plot list's checked sites in list order, with font and pen in the site's colour.
template <class Fn>
void ForEachCheckedSite(Fn fn) {
  // Worked out once per call and indexed by the site's position in SiteArr.
  const std::vector<Color> colours = SiteColours();
  for (size_t i = 0; i < Trend.SiteArr.size(); ++i) {
    if (!SiteChecked(i)) continue;
    PlotFont(colours[i]);
    UsePen(colours[i]);
    fn(i, Trend.SiteArr[i], colours[i]);
  }
}

// The sites over which the two-year span markers are worked out.
std::vector<int32_t> MarkerSites() {
  std::vector<int32_t> sites;
  for (size_t i = 0; i < Trend.SiteArr.size(); ++i)
    if (OverallChecked() || SiteChecked(i)) sites.push_back(static_cast<int32_t>(i));
  return sites;
}

// TwoYearSpanMarkers gives each marker's x and whether it is dashed. The pen is reset afterwards,
// so later lines are not dashed.
void DrawSpanMarkers(int32_t firstStart, double xScale) {
  for (const tSpanMarker& m : TwoYearSpanMarkers(Trend, MarkerSites(), firstStart, PlotLeft, xScale)) {
    UsePen(PlotPenColour, 1, m.Dashed ? PenStyle::Dash : PenStyle::Solid);
    Line(m.X, PlotBottom, m.X, PlotTop);
  }
  UsePen(PlotPenColour);
}

// The plot's name and Trend.LegendOverflowPlot go to NoteLegendOverflow; the overflow message
// shows only when that call returns true.
void CheckLegend(const char* plot, bool overflowed) {
  if (NoteLegendOverflow(Trend.LegendOverflowPlot, plot, overflowed)) files::ShowMsg(kLegendOverflowText);
}

// Date labels along the x axis: positions 0 .. last of `count` steps over `width` pixels.
template <class XOf, class MinuteOf>
void DateLabels(int32_t last, int32_t count, int width, XOf xOf, MinuteOf minuteOf) {
  // DateLabelPositions picks which of 0..last get a label, given the width of a label such as
  // "YYYY MM DD". Each label is centred on its x above a tick below the axis.
  for (int32_t d : DateLabelPositions(last, count, width, TW("YYYY MM DD"))) {
    const int x = xOf(d);
    const std::string label = files::MinuteToPaddedYMDText(minuteOf(d));
    Text(x - TW(label) / 2, PlotBottom + S(11), label);
    Line(x, PlotBottom + S(10), x, PlotBottom);
  }
}

// Lines through the points, moving over the gaps.
void DrawPoints(const std::vector<tLinePoint>& points, Color colour, int solidWidth) {
  // Dotted points use a one-pixel dotted pen. A point with Draw false only moves the pen, which
  // starts a new segment; callers make their first point a move, or the line would start wherever
  // the pen last was.
  for (const tLinePoint& p : points) {
    UsePen(colour, p.Dotted ? 1 : solidWidth, p.Dotted ? PenStyle::Dot : PenStyle::Solid);
    if (p.Draw) C().LineTo(p.X, p.Y);
    else C().MoveTo(p.X, p.Y);
  }
}

// The frame every plot starts with.
void PlotFrame(int kind, bool listEnabled) {
  CheckListBox& list = PlotList();
  list.Show();
  // The list is disabled for the histogram, which shows only the overall series.
  list.SetEnabled(listEnabled);
  for (const char* b : {"CheckAllSitesToPlotBtn", "UncheckAllSitesToPlotBtn", "SelectSitesWithDataToPlotBtn"})
    Pyra<Button>(b).SetEnabled(listEnabled);
  Pyra<Button>("SavePlotBtn").SetEnabled(true);
  // The layout comes first, because it measures texts with the canvas font, before the colours,
  // pen and font are set.
  SetPlotLayout(kind);
  SetPlotColours();
  UsePen(PlotPenColour);
  PlotFont(PlotFontColour);
}

// Kinds other than 1 to 4 draw nothing, but the form is still invalidated.
void DrawKind(int kind) {
  switch (kind) {
    case 1: DrawResampledGlobalTrendsGraph(); break;
    case 2: DrawTrendLinesGraph(); break;
    case 3: DrawYearlyDetectionsGraph(); break;
    case 4: DrawDetectionHistoryGraph(); break;
    default: break;
  }
  PyraF->Invalidate();
}

// Days per bar from the edit: text that is not a number gives 1, and values below 1 are raised to
// 1.
int32_t BinDays() {
  return std::max(1, files::StrToIntDef(Pyra<Edit>("SummedDetectionsIntervalEdit").Text(), 1));
}

}  // namespace

// ---- The frame

void SetPlotLayout(int kind) {
  // The font is set first, so the legend widths below are measured at the plot's scaled size.
  Canvas& canvas = C();
  canvas.Font.SetSize(FontPoints());
  switch (kind) {
    // The histogram has no legend column.
    case 1: LegendWidth = 10; break;
    // The legend column is as wide as the wider of the metric name and a sample legend row.
    case 2: LegendWidth = std::max(TW(Trend.MetricName), TW("Site Code: Mean %pa (N Trend values)")); break;
    case 3: LegendWidth = std::max(TW(Trend.MetricName), TW("XXXXXXX (100% No Matched Data)")); break;
    case 4: LegendWidth = std::max(TW(Trend.MetricName), TW("Site Code (N days with data)  ")); break;
    default: break;
  }
  const int row = RowHeight();
  // Room left of the plot for tick labels, the rotated title two rows wide, and a margin.
  PlotLeft = TW("XXXXXX") + 2 * row + S(40);
  // The plot stops left of the check list and the legend column.
  PlotRight = PyraF->ClientWidth() - PlotList().Width() - LegendWidth - S(40);
  PlotWidth = PlotRight - PlotLeft;
  // The plot stays above the description memo, with three rows for the date labels and x title.
  PlotBottom = PyraF->ClientHeight() - DescriptionMemo().Height() - 3 * row - S(40);
  PlotTop = S(40) + 3 * row + Panel().Height();
  PlotHeight = PlotBottom - PlotTop;
  // For example, 8 selected sites give a step of 10; with no sites the divisor is 1.
  SiteColourStep = 80 / std::max(1, Trend.NSitesSelected);
  // Leaves the canvas at the configured plot font size for whatever is drawn next.
  canvas.Font.SetSize(static_cast<int>(std::floor(PlotFontSize * PlotScale)));
}

void SetPlotDescription(int kind) {
  // The window is widened if needed, so the panel and the check list fit side by side.
  const int needed = Panel().Width() + PlotList().Width();
  if (PyraF->ClientWidth() < needed) PyraF->SetClientSize(needed, PyraF->ClientHeight());
  Memo& memo = DescriptionMemo();
  // The memo is pinned along the bottom at S(130) high and the full client width.
  memo.SetBounds(0, PyraF->ClientHeight() - S(130), PyraF->ClientWidth(), S(130));
  memo.Lines().Clear();
  switch (kind) {
    case 1:
      memo.Lines().Add(
          "This histogram displays the overall trend values for all the resampling runs. The overall trend value for "
          "each run is placed in 1% bins. You can specify the maximum value of the X axis by changing the \"to x\" "
          "value to a value between 0 and 1000%. ");
      break;
    case 2:
      memo.Lines().Add(
          "This shows the yearly resampled trends for each site and for all sites combined = \u2018the overall\u2019 "
          "data. Each point shows, as a percentage, how far the following year is above or below the preceding year, "
          "using only those days that were logged in both years. Trends that cannot span two full years of data are "
          "outside the vertical solid white lines. Where detections are few these year-on-year ratios can be "
          "extreme, so:");
      memo.Lines().Add(
          "Percentages are damped by adding a small \u2018ballast\u2019 to each year. This has little effect on the "
          "overall trend but pushes percentages based on little data towards \u2018no change\u2019 (0%).");
      // The minimum and metric name come from Trend, so this text follows the current analysis.
      memo.Lines().Add("Where either year had less than " + std::to_string(Trend.MetricMinimum) + " " +
                       Trend.MetricName + " the ratio is not plotted. " +
                       "However, all trend values can be exported using the buttons at the bottom of the trend "
                       "analysis window.");
      break;
    case 3:
      memo.Lines().Add(
          "This plot shows you where, in time, detections are fewer and the trend less reliable. It displays the sum "
          "of matched detections for each pair of years. Solid lines = year before the time point and dashed lines = "
          "year after. Data outside the two vertical solid white lines, or either side of the single dashed white "
          "line, has a time span of less than 2 years.");
      break;
    case 4:
      memo.Lines().Add(
          "This plot displays the total number of detections within " +
          Pyra<Edit>("SummedDetectionsIntervalEdit").Text() + " day periods (specified above). " +
          "Try switching \"Only Matched Data\" on and off to see how much data is lost because it cannot be matched "
          "to the same day in the following year. " +
          "The Yellow line (and yellow values on the y-axis) show the number of days that were recorded/matched "
          "across all sites selected for each period. " +
          "The top of the plot is always the maximum number of possible days given the number of sites in the "
          "study.");
      break;
    default: memo.Lines().Add("This window will display a description of each plot when displayed."); break;
  }
}

void ShowPlotArea() {
  const Control& red = Pyra<Label>("PlotsRedLineLbl");
  // The panel shrinks to just below PlotsRedLineLbl, which frees the space beneath for the plot.
  Panel().SetHeight(S(5) + red.Top() + red.Height());
  Pyra<Button>("ShowTrendPanelBtn").Show();
  Memo& memo = DescriptionMemo();
  memo.Show();
  memo.BringToFront();
  ArrangePlotArea();
  PyraF->SetBorderStyle(BorderStyle::Sizeable);
  PyraF->Invalidate();
}

void StartTrendPlot(int kind) {
  // Stored so RedrawTrendPlot can draw the same kind again later.
  Trend.PlotKind = kind;
  SetPlotDescription(kind);
  ShowPlotArea();
  DrawKind(kind);
}

void RedrawTrendPlot(int onlyKind) {
  // The description is refreshed even when no plot is drawn.
  SetPlotDescription(Trend.PlotKind);
  // Nothing more is drawn when no plot has been started (kind 0 or less), or when onlyKind is
  // non-zero and names another kind. An onlyKind of 0 redraws any kind.
  if (Trend.PlotKind <= 0 || (onlyKind != 0 && Trend.PlotKind != onlyKind)) return;
  ShowPlotArea();
  DrawKind(Trend.PlotKind);
}

void RegisterTrendPlots() {
  PlotHooks.StartPlot = StartTrendPlot;
  PlotHooks.RedrawPlot = RedrawTrendPlot;
  PlotHooks.SavePlot = SavePlotAsPng;
}

// ---- Spread of trend values

void DrawResampledGlobalTrendsGraph() {
  PlotFrame(1, false);
  const int L = PlotLeft, R = PlotRight, T = PlotTop, B = PlotBottom, PW = PlotWidth, PH = PlotHeight;
  // xMax is a ratio (for example 2 means 200%), so xPerPct is pixels per percent: with PW 600 and
  // xMax 2 it is 3.
  const double xMax = SpreadRight(Pyra<Edit>("HistogramMaXvalEdit").Text());
  const int32_t nBins = std::max(1, PlotRound(xMax / Trend.BinWidth));
  const double binPx = static_cast<double>(PW) / nBins;
  const double xPerPct = PW / (xMax * 100);
  const int32_t maxCount =
      Trend.HistOverall.empty() ? 0 : *std::max_element(Trend.HistOverall.begin(), Trend.HistOverall.end());
  // At least 1, so an empty histogram does not divide by zero.
  const double yScale = static_cast<double>(PH) / std::max(1, maxCount);
  const tGlobalRec& g = Trend.GlobalResults;
  const Color rawColour = WhiteBackground() ? kBlue : kYellow;

  // Heading.
  const int row = RowHeight();
  int y = Panel().Height() + 5;
  PlotFont(PlotFontColour);
  Text(L + 5, y, "Distribution of overall yearly trend values in resampled data");
  PlotFont(rawColour);
  // Trend values are ratios, so (ratio − 1) × 100 is the percent change: 1.25 shows as 25.000%.
  Text(L + 5, y += row, "Overall raw data trend value: " + files::FormatFixed((g.RawTrend - 1) * 100.0, 3, 0) + "%");
  PlotFont(kOrange);
  // The median is shown only with more than 100 runs.
  Text(L + 5, y += row,
       Trend.NRuns > 100 ? "Median overall yearly trend estimate " +
                               files::FormatFixed((g.MedianTrend - 1) * 100.0, 3, 0) + "%pa"
                         : std::string("Median overall yearly trend estimate NA"));

  // Y axis, its ticks and title.
  UsePen(PlotPenColour);
  PlotFont(PlotFontColour);
  Line(L - 1, T, L - 1, B);
  // Seven ticks at sixths of the height, labelled in steps of round(max/6). With maxCount 600 the
  // labels are 0..600. Above 100000 they are in thousands with "K".
  const int32_t step = PlotRound(maxCount / 6.0);
  std::string label;
  for (int i = 0; i <= 6; ++i) {
    label = maxCount > 100000 ? std::to_string(PlotRound(i * static_cast<double>(step) / 1000)) + "K"
                              : std::to_string(i * step);
    Text(L - TW(label) - S(20), B - PlotRound(TH(label) / 2.0 + PH / 6.0 * i), label);
    const int yt = B - PlotRound(PH / 6.0 * i);
    Line(L - S(10), yt, L, yt);
  }
  const std::string title = maxCount > 100000 ? "No. of resampled site trends / 1000" : "No. of resampled site trends";
  // The title's x uses the last label's width, which is the top and widest one.
  VerticalTitle(L - S(8) - TW(label) - 2 * TH(title) - S(10), PlotRound(TW(title) / 2.0 + PH / 2.0 + T), title);

  // X axis and its labels.
  Line(L - 1, B, R + 1, B);
  const std::string xTitle = "Trend bins (%)";
  Text(L + PlotRound(PW / 2.0) - PlotRound(TW(xTitle) / 2.0), B + 2 * TW("bg"), xTitle);
  // Labels a blank apart at least: narrow plots and wide "to x" ranges label fewer steps.
  int widest = 0;
  // The first pass measures the widest of all labels. The second asks SpreadXLabels for a step
  // where labels stand at least that width plus a blank apart. With 3 px per % and a widest label
  // of 30 px plus 4 px of blank, a 12% step fits (36 ≥ 34) and 11% does not.
  for (const tBinLabel& l : SpreadXLabels(xMax)) widest = std::max(widest, TW(l.Label));
  const auto fits = [&](int32_t step) { return step * xPerPct >= widest + TW(" "); };
  for (const tBinLabel& l : SpreadXLabels(xMax, fits)) {
    const int x = L + PlotRound(l.Bin * xPerPct);
    Text(x - PlotRound(TW(l.Label) / 2.0), B + S(10), l.Label);
    Line(x - 1, B + S(8), x - 1, B);
  }

  // Bars, right edges excluded, yet at least one pixel wide: with under two pixels a bin the bars
  // would vanish.
  C().Brush.Color = kOverallColour;
  // Bar i spans percent i to i+1, so only round(xMax×100) bars fit the axis, and never more than
  // the histogram holds.
  const int32_t bars = std::min<int32_t>(PlotRound(xMax * 100), static_cast<int32_t>(Trend.HistOverall.size()));
  for (int32_t i = 0; i < bars; ++i) {
    const int x1 = L + PlotRound(i * xPerPct);
    // With 3 px per %, bar 10 runs from L+30 to L+32; the gap before the next bar keeps bars
    // apart.
    const int x2 = std::max(x1 + 1, L + PlotRound((i + 1) * xPerPct) - 1);
    const int top = B - PlotRound(Trend.HistOverall[static_cast<size_t>(i)] * yScale);
    // Empty bins give top == B and draw nothing.
    if (x2 > x1 && top < B) C().FillRect({x1, top, x2, B});
  }
  C().Brush.Color = PlotBrushColour;

  // No change, median, centiles and the raw-data trend.
  UsePen(PlotPenColour, 2);
  // binPx/BinWidth is the pixel distance for a ratio of 1, so this thick line marks no change.
  const int x0 = L + PlotRound(binPx / Trend.BinWidth);
  Line(x0, B + S(8), x0, T - S(5));
  // The median and centile lines are drawn only when Mean95thCentile is non-zero.
  const bool centiles = g.Mean95thCentile != 0;
  int x5 = 0, x95 = 0;
  if (centiles) {
    UsePen(kOrange, 2);
    const int xm = L + PlotRound(binPx * g.MedianTrend / Trend.BinWidth) - 1;
    Line(xm, B, xm, T);
    UsePen(kAqua, 1, PenStyle::Dash);
    C().Brush.Style = BrushStyle::Clear;
    x5 = L + PlotRound(binPx * g.Mean5thCentile / Trend.BinWidth) - 1;
    // A centile line at or past the right edge, and its label, are skipped.
    if (x5 < R - 1) Line(x5, B, x5, T);
    x95 = L + PlotRound(binPx * g.Mean95thCentile / Trend.BinWidth) - 1;
    if (x95 < R) Line(x95, B, x95, T);
  }
  UsePen(rawColour, 2);
  // The raw trend is placed at 100×ratio percent, the same axis as the bars.
  const int xr = L + PlotRound(100 * g.RawTrend * xPerPct) - 1;
  Line(xr, B, xr, T);
  if (centiles) {
    PlotFont(kAqua);
    if (x5 < R - 1) {
      const std::string lab5 = "5th centile " + files::FormatFixed(100.0 * g.Mean5thCentile - 100, 3, 0) + "%pa";
      // The 5th-centile label goes left of its line unless it would cross the left edge; then it
      // goes right and one row higher. The 95th mirrors this at the right edge.
      if (x5 - TW(lab5) - S(10) < L) Text(x5 + S(10), B - PH / 2 - TH(lab5) - S(10), lab5);
      else Text(x5 - TW(lab5) - S(10), B - PH / 2, lab5);
    }
    if (x95 < R) {
      const std::string lab95 = "95th centile " + files::FormatFixed(100.0 * g.Mean95thCentile - 100, 3, 0) + "%pa";
      if (R - (S(10) + x95) < TW(lab95)) Text(x95 - TW(lab95) - S(10), B - PH / 2 - TH(lab95) - S(10), lab95);
      else Text(x95 + S(10), B - PH / 2, lab95);
    }
  }
  // Restores the solid brush after the centile block set it to clear.
  C().Brush.Style = BrushStyle::Solid;
  UsePen(PlotPenColour);
  PlotFont(PlotFontColour);
}

// ---- Trend value lines

void DrawTrendLinesGraph() {
  PlotFrame(2, true);
  const int L = PlotLeft, R = PlotRight, T = PlotTop, B = PlotBottom, PW = PlotWidth, PH = PlotHeight;
  const double yTop = TrendLinesTop(Pyra<Edit>("TrendGraphMaxYvalEdit").Text());
  // yTop is the top ratio, so yScale is pixels per unit of ratio.
  const double yScale = PH / yTop;
  // At least 1, so an empty run does not divide by zero.
  const int32_t nTrend = std::max(1, Trend.NTrend);
  const double xScale = static_cast<double>(PW) / nTrend;
  const tGlobalRec& g = Trend.GlobalResults;
  const auto& years = g.YearVals;
  // Trend value j sits at step j+1.
  const auto xOf = [&](int32_t j) { return L + PlotRound((j + 1) * xScale); };
  // Ratios below 0.1 are lifted to 0.1, then clamped into the plot.
  const auto yOf = [&](double ratio) { return ClampY(B - PlotRound(std::max(0.1, ratio) * yScale)); };

  UsePen(PlotPenColour);
  Line(L, T - S(10), L, B);
  PlotFont(PlotFontColour);
  for (const tGridLine& grid : TrendLinesGrid(yTop)) {
    const int y = B - PlotRound(grid.Ratio * yScale);
    // Ratio 0 gets the axis pen, ratio 1 (no change) a dotted plot pen, and every other ratio a
    // grey dotted grid line.
    if (grid.Ratio == 0) UsePen(PlotPenColour);
    else if (grid.Ratio == 1) UsePen(PlotPenColour, 1, PenStyle::Dot);
    else UsePen(kGridColour, 1, PenStyle::Dot);
    Text(L - (S(20) + TW(grid.Label)), y - PlotRound(TH(grid.Label) / 2.0), grid.Label);
    Line(L, y, R + S(10), y);
    UsePen(PlotPenColour);
    Line(L, y, L - S(8), y);
  }
  const std::string title = "Year-on-year trend value (% change)";
  VerticalTitle(L - S(10) - TW("900% ") - 2 * TH(title) - S(10), PlotRound(TW(title) / 2.0 + PH / 2.0 + T), title);
  UsePen(PlotPenColour);
  PlotFont(PlotFontColour);

  // Label j is the date one year after the array start plus j days, the middle of the two years
  // behind that trend value.
  DateLabels(
      Trend.NTrend, nTrend, PW, [&](int32_t j) { return L + PlotRound(j * xScale); },
      [&](int32_t j) { return Trend.ArrStartMinute + kMinutesPerYear + j * 1440; });
  const std::string xTitle = "Midpoint of trend value data";
  Text(L + PlotRound(PW / 2.0) - PlotRound(TW(xTitle) / 2.0), B + 2 * TW("bg"), xTitle);

  // Only years present both in YearVals and within NTrend are drawn.
  const size_t nYears = std::min(years.size(), static_cast<size_t>(Trend.NTrend));
  bool anySite = false;
  for (size_t i = 0; i < Trend.SiteArr.size(); ++i) anySite = anySite || SiteChecked(i);
  // The confidence band of the overall trend, shaded by its matched days or solid.
  if (OverallChecked() && !anySite) {
    // The band shading is based on 600 with more than one selected site, else 300, and is weighed
    // against each year's matched days.
    const int32_t d = Trend.NSitesSelected > 1 ? 600 : 300;
    const bool graduated = Pyra<ToggleSwitch>("GraduatedCIsTgl").On();
    for (size_t j = 1; j < nYears; ++j) {
      const tGlobalYearVals& v = years[j];
      // No band where either raw year sum is at or below the metric's minimum.
      if (v.RawYr1Sum <= Trend.MetricMinimum || v.RawYr2Sum <= Trend.MetricMinimum) continue;
      UsePen(graduated ? GraduatedBandColour(v.NofMatchedDays, d, WhiteBackground()) : kSolidBandColour);
      const int y1 = yOf(v.RelativeCentile95), y2 = yOf(v.RelativeCentile5);
      // Each pixel column from this year's x up to the next year's x is filled between the 95th
      // and 5th centile ratios.
      for (int x = xOf(static_cast<int32_t>(j)); x < xOf(static_cast<int32_t>(j) + 1); ++x) Line(x, y1, x, y2);
    }
  }
  // The overall line: dotted over excluded days, broken where a year lacks matched days or the
  // metric's minimum.
  const std::vector<tDayVals>* firstDays = Trend.SiteArr.empty() ? nullptr : &Trend.SiteArr[0].ResampledDayValArr;
  if (OverallChecked()) {
    std::vector<tLinePoint> points;
    const auto low = [&](const tGlobalYearVals& v) {
      // The line uses "below the minimum" while the band skips "at or below", so a year exactly at
      // the minimum has a line but no band.
      return v.NofMatchedDays == 0 || v.RawYr1Sum < Trend.MetricMinimum || v.RawYr2Sum < Trend.MetricMinimum;
    };
    for (size_t j = 1; j < nYears; ++j) {
      const bool excluded = firstDays && j < firstDays->size() && (*firstDays)[j].Excluded;
      // A segment into year j is drawn only when neither j nor j−1 is low. If year 3 is low, the
      // segments 2→3 and 3→4 are both left out.
      points.push_back({xOf(static_cast<int32_t>(j)), yOf(years[j].PyraVal),
                        !(j == 1 || low(years[j]) || low(years[j - 1])), excluded});
    }
    DrawPoints(points, kOverallColour, 3);
  }

  // Legend.
  const int row = RowHeight();
  int y = T - S(10);
  PlotFont(PlotFontColour);
  Text(R + S(20), y, "Yearly trend value using:");
  Text(R + S(40), y += S(2) + row, Trend.MetricName);
  Text(R + S(20), y += S(2) + row, "Site Code: Mean %pa (N Trend values)");
  if (OverallChecked()) {
    PlotFont(kOverallColour);
    Text(R + S(20), y += S(2) + row,
         "Overall: " + files::FormatFixed((g.MeanResampledTrend - 1) * 100.0, 3, 1) + " %pa (" +
             std::to_string(g.PYRACount) + ")");
  }
  y += S(2) + row;
  bool overflowed = false;
  ForEachCheckedSite([&](size_t, const tSiteRec& site, Color colour) {
    // Legend rows stop once the next row would pass the plot bottom, but every checked site still
    // gets its line.
    if (!overflowed && y + row > B) overflowed = true;
    if (!overflowed) {
      const int x = R + S(20);
      // The mean is shown only for sites with trend values that met the minimum; other sites get a
      // note with their code struck through.
      if (site.PYRACount > 0 && site.PyraCountWithMinDetections > 0) {
        Text(x, y, site.SiteCode + ": " + files::FormatFixed((site.MeanResampledTrend - 1) * 100.0, 3, 1) +
                       " %pa  (" + std::to_string(site.PyraCountWithMinDetections) + ")");
      } else {
        Text(x, y, site.SiteCode + ":  Not enough matched data");
        // Halfway down the row, so the line crosses the site code.
        const int ys = y + 1 + row / 2;
        Line(x, ys, x + TW(site.SiteCode), ys);
      }
      y += row;
    }
    // The site's line: dotted over its excluded days, broken where a year lacks data.
    const size_t n = std::min({nYears, site.SitePYRAarr.size(), site.NofMatchedDaysInPyraYear.size(),
                               site.YrContainsMinDetections.size()});
    std::vector<tLinePoint> points;
    const auto gap = [&](size_t j) { return site.NofMatchedDaysInPyraYear[j] == 0 || !site.YrContainsMinDetections[j]; };
    for (size_t j = 1; j < n; ++j) {
      const bool excluded = j < site.ResampledDayValArr.size() && site.ResampledDayValArr[j].Excluded;
      points.push_back({xOf(static_cast<int32_t>(j)), yOf(site.SitePYRAarr[j]), !(j == 1 || gap(j) || gap(j - 1)),
                        excluded});
    }
    DrawPoints(points, colour, 1);
  });
  UsePen(PlotPenColour);
  PlotFont(PlotFontColour);
  DrawSpanMarkers(Trend.NDays, xScale);
  CheckLegend("TrendLines", overflowed);
}

// ---- Yearly detections

void DrawYearlyDetectionsGraph() {
  PlotFrame(3, true);
  const int L = PlotLeft, R = PlotRight, T = PlotTop, B = PlotBottom, PW = PlotWidth, PH = PlotHeight;
  const auto& years = Trend.GlobalResults.YearVals;
  // Starts at 10, so the axis has some height with no data. The maximum covers overall sums only
  // when overall is checked, and sums only of checked sites.
  int64_t m = 10;
  if (OverallChecked())
    for (const tGlobalYearVals& v : years) m = std::max({m, v.RawYr1Sum, v.RawYr2Sum});
  for (size_t i = 0; i < Trend.SiteArr.size(); ++i) {
    if (!SiteChecked(i)) continue;
    const tSiteRec& site = Trend.SiteArr[i];
    for (size_t j = 0; j < years.size(); ++j) {
      if (j < site.RawYr1Sum.size()) m = std::max(m, site.RawYr1Sum[j]);
      if (j < site.RawYr2Sum.size()) m = std::max(m, site.RawYr2Sum[j]);
    }
  }
  // AxisTop turns the largest sum into the axis top, on which the ticks and labels are based.
  const int64_t yMax = AxisTop(m);
  const double yScale = static_cast<double>(PH) / static_cast<double>(yMax);
  const int32_t nTrend = std::max(1, Trend.NTrend);
  const double xScale = static_cast<double>(PW) / nTrend;
  const auto yOf = [&](int64_t v) { return ClampY(B - PlotRound(static_cast<double>(v) * yScale)); };

  UsePen(PlotPenColour);
  PlotFont(PlotFontColour);
  Line(L, T - S(10), L, B);
  const std::string t1 = "Sum of " + Trend.MetricName + SumAxisUnit(yMax).Suffix;
  const std::string top = yMax > 100000 ? AxisTopText(yMax) : std::to_string(yMax);
  VerticalTitle(L - S(8) - TW(top) - 2 * TH(t1) - S(10), PlotRound(TW(t1) / 2.0 + PH / 2.0 + T), t1);
  const std::vector<std::string> labels = YearlyTickLabels(yMax);
  // Ticks at fifths of yMax from t=1; label t−1 belongs to tick t.
  for (int t = 1; t <= 5; ++t) {
    const int y = B - PlotRound(static_cast<double>(yMax) / 5 * t * yScale);
    const std::string& label = labels[static_cast<size_t>(t - 1)];
    Text(L - TW(label) - S(10), y - S(10), label);
    UsePen(kGridColour, 1, PenStyle::Dot);
    Line(L - S(8), y, R, y);
    UsePen(PlotPenColour);
    Line(L - S(8), y, L, y);
  }
  Line(L, B, R + S(10), B);
  // Labels run from the first data minute, one day per trend value.
  DateLabels(
      nTrend - 1, nTrend, R - L, [&](int32_t j) { return L + PlotRound(j * xScale); },
      [&](int32_t j) { return j * 1440 + Trend.FirstMinute; });
  const std::string xTitle = "Midpoint of trend value data";
  Text(L + PW / 2 - TW(xTitle) / 2, B + 2 * TW("bg"), xTitle);

  // The area below the metric's yearly minimum.
  UsePen(kMinimumBandColour);
  // The shaded band reaches from the minimum's height down to the axis, and is capped at the top
  // when the minimum exceeds yMax.
  const int yMin = std::max(T, PlotRound(B - Trend.MetricMinimum * yScale));
  for (int x = L + 1; x <= R - 1; ++x) Line(x, yMin, x, B);

  // Overall Year 1 (solid) and Year 2 (dotted), broken where no run had a Year 1 sum.
  if (OverallChecked()) {
    for (int yr = 1; yr <= 2; ++yr) {
      std::vector<tLinePoint> points;
      for (size_t j = 0; j < years.size(); ++j) {
        // Points 0 and 1 are always moves. Year 1 is solid and Year 2 dotted, each point at step
        // j+1.
        const bool move = j <= 1 || years[j].AllRunsYr1Sum == 0 || years[j - 1].AllRunsYr1Sum == 0;
        points.push_back({L + PlotRound((static_cast<double>(j) + 1) * xScale),
                          yOf(yr == 1 ? years[j].RawYr1Sum : years[j].RawYr2Sum), !move, yr == 2});
      }
      DrawPoints(points, kOverallColour, 2);
    }
  }

  // Legend headers.
  const int row = RowHeight();
  int y = T - S(10);
  PlotFont(PlotFontColour);
  Text(R + S(20), y, "Matched detections using:");
  Text(R + S(40), y += row, Trend.MetricName);
  Text(R + S(40), y += row, "Year 1 (solid)");
  Text(R + S(40), y += row, "Year 2 (dashed)");
  Text(R + S(20), y += row, "Site (% of overall detections)");
  PlotFont(kOverallColour);
  Text(R + S(20), y += row, "Overall");
  y += row;

  // Sites: a legend row while it fits, and their lines one trend value left of the overall ones.
  bool overflowed = false;
  ForEachCheckedSite([&](size_t, const tSiteRec& site, Color colour) {
    if (!overflowed && y + row > B) overflowed = true;
    if (!overflowed) Text(R + S(20), y, YearlyLegendText(site.SiteCode, site.FracOfMatchedData));
    // Sites without a valid year draw no lines.
    if (site.NValidYrs > 0) {
      for (int yr = 1; yr <= 2; ++yr) {
        const std::vector<int64_t>& sums = yr == 1 ? site.RawYr1Sum : site.RawYr2Sum;
        std::vector<tLinePoint> points;
        for (size_t j = 0; j < static_cast<size_t>(std::max(0, Trend.NTrend)) && j < sums.size(); ++j)
          points.push_back({L + PlotRound(static_cast<double>(j) * xScale), yOf(sums[j]), j > 1, yr == 2});
        DrawPoints(points, colour, 1);
      }
    }
    y += row;
  });
  UsePen(PlotPenColour);
  PlotFont(PlotFontColour);
  DrawSpanMarkers(Trend.NTrend, xScale);
  CheckLegend("DetectionLine", overflowed);
}

// ---- Detection history

void DrawDetectionHistoryGraph() {
  PlotFrame(4, true);
  const int32_t n = BinDays();
  const bool matchedOnly = MatchedOnly();
  // Only whole bins count: a 100-day span with 7-day bins gives 14 bins, and the last 2 days are
  // dropped.
  const int32_t nbins = std::max(0, Trend.DataDaySpan / n);
  const tDetectionBins bins = SumDetectionBins(Trend, n, matchedOnly, nbins);
  const int L = PlotLeft, R = PlotRight, T = PlotTop, B = PlotBottom, PW = PlotWidth, PH = PlotHeight;
  const size_t nSites = Trend.SiteArr.size();
  const bool overall = OverallChecked();
  // Which sites a bin total and the day line count: the analysed ones under "Overall", else the
  // checked ones.
  std::vector<bool> counted(nSites);
  for (size_t j = 0; j < nSites; ++j)
    counted[j] = overall ? j + 1 < static_cast<size_t>(PlotList().Count()) && PlotList().ItemEnabled(static_cast<int>(j) + 1)
                         : SiteChecked(j);
  // The axis top follows the largest bin total of the counted sites, never less than 10.
  int64_t m = 10;
  for (int32_t k = 0; k < nbins; ++k) {
    int64_t total = 0;
    for (size_t j = 0; j < nSites; ++j)
      if (counted[j]) total += bins.Sums[static_cast<size_t>(k)][j];
    m = std::max(m, total);
  }
  const int64_t yMax = AxisTop(m);
  const double yScale = static_cast<double>(PH) / static_cast<double>(yMax);
  // A data span longer than NDays is shown as NDays from the array start; otherwise the whole data
  // span is shown from the first data minute.
  const bool wholeSpan = Trend.DataDaySpan > Trend.NDays;
  const int32_t shownDays = wholeSpan ? Trend.NDays : Trend.DataDaySpan;
  const int32_t shownBins = shownDays / n;
  const double xScale = shownBins > 0 ? static_cast<double>(PW) / shownBins : 0;
  const int32_t labelOrigin = wholeSpan ? Trend.ArrStartMinute : Trend.FirstDataMinute;

  UsePen(PlotPenColour);
  PlotFont(PlotFontColour);
  Line(L, T - S(10), L, B);
  const std::string nText = std::to_string(n);
  const std::string title2 = nText + " day bins" + SumAxisUnit(yMax).Suffix;
  const std::string top = AxisTopText(yMax);
  const std::string title1 = "Sum of " + Trend.MetricName + " in";
  // The title is split over two rotated lines placed side by side.
  VerticalTitle(L - S(10) - TW(top) - 2 * TH(title2) - S(10), TW(title1) / 2 + PH / 2 + T, title1);
  VerticalTitle(L - S(10) - TW(top) - TH(title2) - S(5), TW(title2) / 2 + PH / 2 + T, title2);
  PlotFont(PlotFontColour);
  const std::vector<std::string> labels = HistoryTickLabels(yMax);
  // One yellow day-count label per tick; the empty ones are skipped below.
  const std::vector<std::string> dayLabels = DayCountLabels(n, Trend.NSitesSelected);
  for (int t = 0; t <= 5; ++t) {
    const int y = B - PlotRound(static_cast<double>(yMax) / 5 * t * yScale);
    const std::string& label = labels[static_cast<size_t>(t)];
    PlotFont(PlotFontColour);
    Text(L - TW(label) - S(10), y - TH(label) / 2, label);
    if (t == 0) UsePen(PlotPenColour);
    else UsePen(kGridColour, 1, PenStyle::Dot);
    Line(L - S(8), y, R, y);
    UsePen(PlotPenColour);
    Line(L - S(8), y, L, y);
  }
  // The day counts go over the bars, which would hide them.
  const auto DayCountLabels = [&] {
    PlotFont(kYellow);
    for (int t = 0; t <= 5; ++t) {
      if (dayLabels[static_cast<size_t>(t)].empty()) continue;
      const int y = B - PlotRound(static_cast<double>(yMax) / 5 * t * yScale);
      Text(L + S(10), y - TH(labels[static_cast<size_t>(t)]), dayLabels[static_cast<size_t>(t)]);
    }
  };
  PlotFont(PlotFontColour);
  Line(L, B, R, B);
  const std::string xTitle = "Date at start of " + nText + " day bin";
  Text(L + PW / 2 - TW(xTitle) / 2, B + 2 * TH("bg"), xTitle);
  // With no whole bin only the frame, day labels and a message appear.
  if (shownDays <= 0 || shownBins <= 0) {
    // Less data than one whole bin: the frame alone, and why.
    DayCountLabels();
    PlotFont(PlotFontColour);
    files::ShowMsg("The data span fewer days than one bar of " + nText + " days: there is no bar to draw.");
    return;
  }
  DateLabels(
      shownDays, shownDays, PW, [&](int32_t d) { return L + PlotRound(static_cast<double>(d) * PW / shownDays); },
      [&](int32_t d) { return d * 1440 + labelOrigin; });

  // Legend, from the bottom up.
  const int row = RowHeight();
  const std::vector<Color> colours = SiteColours();
  int y = B;
  bool overflowed = false;
  // Filled from the bottom upwards. Listing stops, and later sites are left out, once the four
  // header rows would no longer fit below the top. Each site shows its matched or valid day count.
  for (size_t j = 0; j < nSites && !overflowed; ++j) {
    if (!SiteChecked(j)) continue;
    y -= row;
    if (y - 4 * row < T) {
      overflowed = true;
      break;
    }
    PlotFont(colours[j]);
    const tSiteRec& site = Trend.SiteArr[j];
    Text(R + S(23), y, site.SiteCode + " (" + std::to_string(matchedOnly ? site.NmatchedDays : site.NvalidDays) + ")");
  }
  if (overall) {
    PlotFont(kOverallColour);
    Text(R + S(20), y -= row, "Overall");
  }
  PlotFont(PlotFontColour);
  Text(R + S(20), y -= row, "Site Code (N days with data)");
  Text(R + S(20), y -= row, Trend.MetricName);
  Text(R + S(20), y -= row, matchedOnly ? "Matched days:" : "All logged days:");

  // Bars stacked per site, and the yellow line of the days behind each bar.
  const double dayPx = static_cast<double>(PH) / (static_cast<double>(n) * std::max(1, Trend.NSitesSelected));
  int prevY = B;
  for (int32_t k = 0; k < nbins; ++k) {
    const auto& sums = bins.Sums[static_cast<size_t>(k)];
    const auto& days = bins.Days[static_cast<size_t>(k)];
    const int x1 = L + PlotRound(k * xScale);
    const int x2 = std::min(R, static_cast<int>(std::floor(x1 + std::max(1.0, xScale - 1))));
    const int xm = static_cast<int>(std::floor((x2 - x1) / 2.0 + x1));
    double line = 0;
    // The red overall bar is the sum of the counted sites' rounded-up heights; the checked sites'
    // bars are stacked over it from the axis.
    if (overall) {
      int64_t h = 0;
      for (size_t j = 0; j < nSites; ++j)
        if (counted[j]) {
          h += static_cast<int64_t>(std::ceil(static_cast<double>(sums[j]) * yScale));
          line += days[j] * dayPx;
        }
      if (h > 0) {
        C().Brush.Color = kOverallColour;
        C().FillRect({x1, static_cast<int>(B - h), x2, B});
      }
    }
    int base = B;
    for (size_t j = 0; j < nSites; ++j) {
      if (!SiteChecked(j)) continue;
      // Without overall, the day line counts only the checked sites.
      if (!overall) line += days[j] * dayPx;
      if (sums[j] <= 0) continue;
      // At least one pixel, so a small non-zero sum stays visible.
      const int h = std::max(1, static_cast<int>(std::ceil(static_cast<double>(sums[j]) * yScale)));
      C().Brush.Color = colours[j];
      C().FillRect({x1, base - h, x2, base});
      base -= h;
    }
    const int yd = line > 0 ? B - PlotRound(line) : B;
    UsePen(kYellow);
    // Moves instead of drawing at the first bin, and when both this and the previous point lie on
    // the axis, so empty stretches do not trace the axis.
    if (k == 0 || (prevY == B && yd == B)) C().MoveTo(xm, yd);
    else C().LineTo(xm, yd);
    prevY = yd;
  }
  C().Brush.Color = PlotBrushColour;
  DayCountLabels();
  UsePen(PlotPenColour);
  PlotFont(PlotFontColour);
  CheckLegend("DetectionHist", overflowed);
}

// ---- The plot image

void SavePlotAsPng() {
  auto& dialog = PyraF->Get<SaveDialog>("SavePngDialog");
  // Cleared so the dialog does not offer the previous name.
  dialog.FileName.clear();
  if (!dialog.Execute()) return;
  const std::string path = dialog.FileName;
  std::error_code ec;
  // With an error code, exists returns false instead of throwing, so a path that cannot be checked
  // is written without asking.
  if (std::filesystem::exists(path, ec) &&
      files::MsgDlgAt(path + " already exists. Do you want to replace it?", MsgDlgType::Confirmation, mbYesNo) !=
          mrYes)
    return;
  const CheckListBox& list = PlotList();
  const int memoHeight = DescriptionMemo().Height();
  const int top = Panel().Height();
  // At least 1 pixel each way, so the image always has a size.
  const int width = std::max(1, PyraF->ClientWidth() - list.Width() - 10);
  const int height = std::max(1, PyraF->ClientHeight() - top - memoHeight);
  RasterCanvas image(width, height, PlotBrushColour);
  // Copies the area between the panel and the memo, left of the check list.
  image.CopyRect({0, 0, width, height}, C(), {0, top, list.Left() - 5, PyraF->ClientHeight() - memoHeight});
  try {
    image.SaveToPng(path);
  } catch (const FileError& e) {
    // A failed write leaves the plot unsaved and shows the error text.
    files::ShowMsg(std::string("The plot was not saved: ") + e.what());
  }
}

}  // namespace trends
