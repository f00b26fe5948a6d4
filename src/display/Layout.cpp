#include "display/Layout.h"

#include "display/ActivityLabel.h"
#include "display/Bands.h"
#include "display/Frame.h"
#include "display/MenuPage.h"
#include "display/Navigation.h"
#include "display/State.h"
#include "display/StartTimeLabel.h"
#include "display/StatusLine.h"
#include "files/NeighbourServices.h"
#include "files/Rounding.h"
#include "files/SharedState.h"

#include <algorithm>
#include <vector>

namespace display {

using platform::Control;
using platform::Label;
using platform::Panel;

tScreenScaling ScalingForClientHeight(int32_t H) {
  if (H < 1076) return {true, files::RoundHalfEven32(H / (1090.0 / H))};
  if (H <= 1400) return {false, H};
  return {true, files::RoundHalfEven32(H * (H / 1400.0))};
}

void SetDisplayRect() {
  const Control& controls = Ctl<Panel>("ControlPanel");
  const Control& status = Ctl<Panel>("StatusPanel");
  const Control& backBar = Ctl<platform::Shape>("BackBar");
  DisplayRect.Left = controls.Visible() ? controls.Left() + controls.Width() + 2 : 2;
  DisplayRect.Top = backBar.Top() + backBar.Height() + 1;
  DisplayRect.Right = F->ClientWidth() - 2;
  DisplayRect.Bottom = status.Visible() ? F->ClientHeight() - status.Height() - 2 : F->ClientHeight() - 2;
}

namespace {

// The status labels keep their distances to the display's edges, the count its room; `offset` is
// subtracted from the display's x values (the status panel's left when it starts right of the
// control panel).
void PlaceStatusLabels(int offset) {
  Label& start = Ctl<Label>("ScreenStartTimeLbl");
  Label& pointer = Ctl<Label>("DataPosnLbl");
  Label& end = Ctl<Label>("ScreenEndTimeLbl");
  start.SetLeft(DisplayLeft - offset);
  pointer.SetLeft(start.Left() + StartTimeLabelWidth() + 50);
  end.SetLeft(DisplayRight - offset - end.Width() - 8);
  FitClickCount();
}

void LayOutStatusPanel() {
  Panel& controls = Ctl<Panel>("ControlPanel");
  Panel& status = Ctl<Panel>("StatusPanel");
  const int clientWidth = F->ClientWidth();
  const int clientHeight = F->ClientHeight();
  if (!status.Visible()) {
    DisplayBottom = clientHeight - 20;
    RulerBottom = clientHeight + 2;
    return;
  }
  if (clientHeight - status.Height() != status.Top() + 1) status.SetTop(clientHeight - status.Height() - 1);
  DisplayBottom = clientHeight - status.Height() - 22;
  if (controls.Visible() && controls.Top() + controls.Height() >= status.Top()) {
    status.SetLeft(controls.Width() + 2);
    status.SetWidth(clientWidth - status.Left() - 2);
    PlaceStatusLabels(status.Left());
    DisplayAreaLeft = controls.Width() + 1;
  } else {
    status.SetLeft(2);
    status.SetWidth(clientWidth - 4);
    PlaceStatusLabels(0);
    DisplayAreaLeft = 2;
  }
  RulerBottom = status.Top() + 2;
  // The train-filter text, often the longest, takes the rest of its row.
  Label& trains = Ctl<Label>("TrainFiltersLbl");
  trains.SetWidth(std::max(0, status.Width() - trains.Left() - 8));
  FitClickFiltersLabel();
}

}  // namespace

void TF_OnResizeMainForm(platform::Object*) {
  if (F->Height() == LastFormHeight && F->Width() == LastFormWidth) return;
  LastFormHeight = F->Height();
  LastFormWidth = F->Width();
  const Panel& controls = Ctl<Panel>("ControlPanel");
  DisplayLeft = controls.Visible() ? controls.Width() + 36 : 36;
  // A window narrower than the panels leaves no display rather than a negative one. The column of
  // Y-scale numbers right of the display is as wide as its widest number.
  const int room = F->ClientWidth() - DisplayLeft - ScaleColumnWidth();
  DisplayWidth = std::max(0, room / 9 * 9);
  DisplayRight = DisplayLeft + DisplayWidth;
  ColumnCount = DisplayWidth / 3;
  LayOutStatusPanel();

  auto& backBar = Ctl<platform::Shape>("BackBar");
  if (backBar.Left() != DisplayLeft - 1) backBar.SetLeft(DisplayLeft - 1);
  if (backBar.Width() != DisplayWidth + 1) backBar.SetWidth(DisplayWidth + 1);
  auto& frontBar = Ctl<Panel>("FrontBar");
  if (frontBar.Left() != DisplayLeft + 1) frontBar.SetLeft(DisplayLeft + 1);
  Label& hint = Ctl<Label>("MenuLbl");
  hint.SetWidth(std::max(1, F->ClientWidth() - hint.Left() - 4));

  TF_SetYheightForOneFile(F);
  SetDisplayRect();
  F->Invalidate();
  if (files::ArrayViewActive) files::AnalysisServices().TF_StartGridFileClick(F);
}

namespace {

// Where the display draws on every screen: titles, plot, scale column and ruler.
platform::Rect DrawnDisplayArea() { return {DisplayLeft - 36, DisplayTop - 3, F->ClientWidth(), RulerBottom}; }

// The parts of `was` that `now` does not cover, as at most four rectangles.
std::vector<platform::Rect> GivenUp(const platform::Rect& was, const platform::Rect& now) {
  std::vector<platform::Rect> parts;
  auto add = [&](platform::Rect r) {
    if (r.Left < r.Right && r.Top < r.Bottom) parts.push_back(r);
  };
  const int top = std::max(was.Top, now.Top), bottom = std::min(was.Bottom, now.Bottom);
  add({was.Left, was.Top, was.Right, std::min(was.Bottom, now.Top)});
  add({was.Left, std::max(was.Top, now.Bottom), was.Right, was.Bottom});
  add({was.Left, top, std::min(was.Right, now.Left), bottom});
  add({std::max(was.Left, now.Right), top, was.Right, bottom});
  return parts;
}

// After a panel changed: lay out again although the size did not change, erase what the display
// drew where it no longer lies (under and below a panel shown again), and redraw a click screen
// (minute screens keep their picture until the user asks for one).
void Relayout(int32_t& nudge) {
  const platform::Rect was = DrawnDisplayArea();
  nudge += 1;
  TF_OnResizeMainForm(F);
  platform::Canvas& canvas = F->GetCanvas();
  canvas.Brush = {F->GetColor(), platform::BrushStyle::Solid};
  for (const platform::Rect& r : GivenUp(was, DrawnDisplayArea())) canvas.FillRect(r);
  if (IsClickUnit(DisplayTimeUnit)) TF_RefreshBtnClick(F);
}

}  // namespace

void TF_HideControlPanelBtnClick(platform::Object*) {
  Ctl<Panel>("ControlPanel").Hide();
  Relayout(LastFormWidth);
}

void TF_ShowControlsLblClick(platform::Object*) {
  Panel& controls = Ctl<Panel>("ControlPanel");
  controls.SetVisible(!controls.Visible());
  F->Invalidate();
  Relayout(LastFormWidth);
}

void TF_ShowDisplayStatusPanelLblClick(platform::Object*) {
  Panel& status = Ctl<Panel>("StatusPanel");
  status.SetVisible(!status.Visible());
  Relayout(LastFormHeight);
}

void TF_HideStatusPanelBtnClick(platform::Object* Sender) { TF_ShowDisplayStatusPanelLblClick(Sender); }

void TF_HidePPbtnClick(platform::Object*) {
  if (!IsClickUnit(DisplayTimeUnit)) {
    TF_MenuBtnClick(F);
    return;
  }
  Ctl<platform::PageControl>("pp").Hide();
  TF_RefreshBtnClick(F);
}

void TF_HideReadLiskBtnClick(platform::Object*) { Ctl<Panel>("ReadLiskpanel").Hide(); }

void TF_HidePointerTxtChkClick(platform::Object*) {
  if (!Ctl<platform::CheckBox>("HidePointerTxtChk").Checked()) Ctl<Label>("CurrentActivityLbl").SetCaption("");
}

}  // namespace display
