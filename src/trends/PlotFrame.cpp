// The frame of the trend plots that the analysis run needs: the window's control layout, the
// sites-to-plot column at its right edge with its list and buttons, and the way back from the
// plots to the controls.

#include <algorithm>
#include <span>

#include "trends/TrendState.h"
#include "trends/TrendWindow.h"

namespace trends {

using namespace platform;

namespace {

constexpr const char* kColumn[] = {"UncheckAllSitesToPlotBtn", "CheckAllSitesToPlotBtn", "SelectSitesWithDataToPlotBtn",
                                   "SitesToPlotCheckBoxList", "SitestoPlotLblBackgroundShape"};

Control& Panel() { return Pyra<platform::Panel>("TrendPanel"); }
CheckListBox& PlotList() { return Pyra<CheckListBox>("SitesToPlotCheckBoxList"); }

// The window at least as wide as the panel and the column beside it.
void WidenForColumn(int columnWidth) {
  const int needed = Panel().Width() + columnWidth;
  if (PyraF->ClientWidth() < needed) PyraF->SetClientSize(needed, PyraF->ClientHeight());
}

int Scaled(int n) { return static_cast<int>(n * PlotScale); }

// A site whose trend can be plotted: analysed, with trend values and a year of the minimum.
bool HasTrendData(const tSiteRec& site) {
  return site.UserSelectedForAnalysis && site.PYRACount > 0 && site.NofYrsWithMinDetetions > 0;
}

void RedrawPlot() {
  if (PlotHooks.RedrawPlot) PlotHooks.RedrawPlot(0);
}

}  // namespace

void SetPlotColours() {
  const bool white = Pyra<CheckBox>("PyraWhiteScreen").Checked();
  PlotBrushColour = white ? clWhite : clBlack;
  PlotFontColour = white ? clBlack : clWhite;
  PlotPenColour = PlotFontColour;
  Canvas& canvas = PyraF->GetCanvas();
  canvas.Brush.Color = PlotBrushColour;
  canvas.Brush.Style = BrushStyle::Solid;
  canvas.Font.Color = PlotFontColour;
  canvas.Pen.Color = PlotPenColour;
  PlotFontSize = 12;
}

void ArrangePlotArea() {
  CheckListBox& list = PlotList();
  WidenForColumn(list.Width());
  const Control& memo = Pyra<Memo>("PlotDescriptionMemo");
  list.SetHeight(std::max(1, memo.Top() - list.Top()));
  const int left = PyraF->ClientWidth() - list.Width();
  for (const char* name : kColumn) Pyra<Control>(name).SetLeft(left);
  Pyra<Label>("SitesToPlotLbl").SetLeft(left + 5);
  // The window's own colour where the plot area is not, as a window that repaints itself shows.
  Canvas& canvas = PyraF->GetCanvas();
  canvas.Brush.Color = PyraF->GetColor();
  canvas.Brush.Style = BrushStyle::Solid;
  canvas.FillRect({0, 0, PyraF->ClientWidth(), PyraF->ClientHeight()});
  SetPlotColours();
  canvas.FillRect({0, 0, left, memo.Top()});
  PyraF->Invalidate();
}

void ShowTrendControls() {
  auto& memo = Pyra<Memo>("PlotDescriptionMemo");
  memo.SendToBack();
  memo.Lines().Clear();
  PyraF->SetWindowState(WindowState::Normal);
  memo.Lines().Add("This window will display a description of each plot when displayed.");
  // Behind the panel the description cannot be seen; hidden, it is not in the way either.
  memo.Hide();
  const Control& summary = Pyra<Button>("PyraSummaryBtn");
  Control& panel = Panel();
  panel.SetHeight(summary.Top() + summary.Height() + Scaled(10));
  PyraF->SetClientSize(panel.Width() + PlotList().Width(), panel.Height());
  ArrangePlotArea();
  PyraF->SetBorderStyle(BorderStyle::Single);
  Pyra<Button>("ShowTrendPanelBtn").Hide();
}

void FillSitesToPlotList() {
  CheckListBox& list = PlotList();
  list.Clear();
  list.AddItem("Overall", true);
  int width = Pyra<Button>("SelectAllSitesToAnalyseBtn").Width();
  list.Show();
  list.SetEnabled(true);
  Canvas& canvas = PyraF->GetCanvas();
  // The buttons above the list show their captions whole, with the frame and margins of a button.
  constexpr int kButtonMargins = 16;
  for (const char* name : std::span(kColumn).first<3>()) {  // the buttons head the column
    const Button& button = Pyra<Button>(name);
    canvas.Font = button.GetFont();
    width = std::max(width, canvas.TextWidth(button.Caption()) + kButtonMargins);
  }
  canvas.Font = list.GetFont();
  for (const tSiteRec& site : Trend.SiteArr) {
    // The code, and the tick in front of it with the list's margins: the tick keeps its size
    // when the window is scaled down, its spacing follows the font.
    width = std::max(width, canvas.TextWidth(site.SiteCode) + 32 + Scaled(8));
    const int i = list.AddItem(site.SiteCode);
    list.SetItemEnabled(i, site.UserSelectedForAnalysis);
    list.SetChecked(i, HasTrendData(site));
  }
  for (const char* name : kColumn) Pyra<Control>(name).SetWidth(width);
  Pyra<Label>("SitesToPlotLbl").SetWidth(width - 10);
  WidenForColumn(width);
  ArrangePlotArea();
}

void TPyraF_ShowTrendPanelBtnClick(Object*) {
  Trend.PlotKind = 0;
  ShowTrendControls();
  Pyra<Button>("SavePlotBtn").SetEnabled(false);
  Trend.LegendOverflowPlot = "None";
}

void TPyraF_CheckAllSitesToPlotBtnClick(Object*) {
  PlotList().SetAllChecked(true, false);
  RedrawPlot();
}

void TPyraF_UncheckAllSitesToPlotBtnClick(Object*) {
  PlotList().SetAllChecked(false, false);
  RedrawPlot();
}

void TPyraF_SelectSitesWithDataToPlotBtnClick(Object*) {
  CheckListBox& list = PlotList();
  if (list.Count() > 0) list.SetChecked(0, true);
  for (size_t i = 0; i < Trend.SiteArr.size() && static_cast<int>(i) + 1 < list.Count(); ++i) {
    list.SetChecked(static_cast<int>(i) + 1, HasTrendData(Trend.SiteArr[i]));
  }
  RedrawPlot();
}

}  // namespace trends
