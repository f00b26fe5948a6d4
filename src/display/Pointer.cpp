#include "display/Pointer.h"

#include "display/Bands.h"
#include "display/ClickScreen.h"
#include "display/Hooks.h"
#include "display/MenuPage.h"
#include "display/Navigation.h"
#include "display/TimeUnits.h"
#include "display/YScales.h"
#include "files/FileSets.h"
#include "files/FileSlot.h"
#include "files/Rounding.h"
#include "files/SharedState.h"

#include <algorithm>
#include <climits>
#include <string>

namespace display {

using files::tRecTime;
using platform::MouseButton;

namespace {

struct tUnitStep {
  int64_t UpTo;  // the last value of the row
  TDisplayTimeUnit Unit;
};

// Minutes per column of three pixels -> minute unit.
constexpr tUnitStep kColumnMinutes[] = {{4, td1Min},     {29, td5mins},   {59, td30Mins},  {185, tdHours},
                                        {359, tdTides},  {719, td6h},     {1439, tdDiurnal}, {INT64_MAX, tdDays}};
// Ticks per pixel -> click unit.
constexpr tUnitStep kPixelTicks[] = {{1, td10us},     {4, td20us},     {19, td100us},   {99, td500us},
                                     {199, td1Ms},    {399, td2Ms},    {999, td5Ms},    {1999, td10Ms},
                                     {3999, td20ms},  {9999, td50Ms},  {INT64_MAX, td100Ms}};
// Ticks between the two clicks of a pair -> the unit that shows them apart.
constexpr tUnitStep kGapTicks[] = {{8, td10us},     {16, td20us},    {80, td100us},   {400, td500us},
                                   {800, td1Ms},    {1600, td2Ms},   {4000, td5Ms},   {8000, td10Ms},
                                   {16000, td20ms}, {40000, td50Ms}};

template <size_t N>
TDisplayTimeUnit Lookup(const tUnitStep (&table)[N], int64_t v) {
  for (const tUnitStep& row : table)
    if (v <= row.UpTo) return row.Unit;
  return table[N - 1].Unit;
}

// The largest span of one screen the click units are chosen for: 160 minutes of ticks.
constexpr int64_t kMaxDragTicks = 1'920'000'000;
constexpr int32_t kMaxExpandGap = 40'000;

bool InsideDisplay(int X, int Y) { return DisplayLeft < X && X < DisplayRight && DisplayTop < Y && Y < DisplayBottom; }

void OpenFileSet() { files::TF_OpenFileSetBtnClick(F); }

void PopUpZoomMenu(int X, int Y) {
  RightClickX = X;
  RightClickY = Y;
  const int menuTop = static_cast<int>(files::RoundHalfEven(kZoomMenuTopDesign * files::DisplayScaleFactor));
  if (X < DisplayLeft - 1 || X > DisplayRight || Y < menuTop || Y > DisplayBottom) return;
  // The window's Left and Top are those of its client area: the menu opens at the pointer.
  const platform::Point at = F->ClientToScreen({X, Y});
  Ctl<platform::PopupMenu>("ZoomMenu").Popup(at.X, at.Y);
}

// A click on the display beside the shown menu page hides the page.
bool HidPageBesideClick(int X, int Y) {
  auto& pp = Ctl<platform::PageControl>("pp");
  if (!pp.Visible()) return false;
  const platform::Rect page = pp.BoundsRect();
  if (X >= DisplayRight || Y >= DisplayBottom || (X < page.Right && Y < page.Bottom)) return false;
  TF_MenuBtnClick(F);
  return true;
}

bool WheelStepAllowed() {
  return !Ctl<platform::PageControl>("pp").Visible() && ScrollReady && IsClickUnit(DisplayTimeUnit) &&
         files::NofOpenFiles > 0 && PointerInDisplay();
}

// Half a screen: mode 2 shows the screen that starts at the middle, mode 1 the one that ends there.
// Never a seek: empty screens are stepped through too.
void WheelStep(int Mode) {
  auto& goOn = Ctl<platform::Button>("GoOnBtn");
  if (goOn.Enabled() && goOn.Visible()) goOn.SetFocus();
  ScrollReady = false;
  Ctl<platform::Timer>("ScrollTimer").SetEnabled(true);
  ShowScreenAt(DisplayLeft + DisplayWidth / 2, Mode);
}

}  // namespace

TDisplayTimeUnit DragZoomUnit(TDisplayTimeUnit From, int32_t Width, int32_t Minutes, int32_t Ticks) {
  const int64_t width = std::max(1, Width);
  if (From > td1Min && width / 10 < Minutes) return Lookup(kColumnMinutes, int64_t{Minutes} * 3 / width);
  // The span in ticks as a 32-bit count held it: a product beyond that takes the largest span.
  const int64_t minuteTicks = int64_t{Minutes} * files::TicksPerMinute;
  const int64_t T = minuteTicks > INT32_MAX ? kMaxDragTicks : minuteTicks + Ticks;
  return Lookup(kPixelTicks, files::RoundHalfEven(static_cast<double>(T) / static_cast<double>(width)));
}

TDisplayTimeUnit ExpandUnitForGap(int32_t Gap) { return Lookup(kGapTicks, Gap); }

void TF_FormMouseDown(platform::Object*, MouseButton Button, platform::ShiftState, int X, int Y) {
  MouseDownX = 0;
  if (files::ArrayViewActive) {
    if (Hooks.CountArrayEdgeCells) Hooks.CountArrayEdgeCells();
    return;
  }
  if (Button != MouseButton::Left) {
    if (files::NofOpenFiles == 0) OpenFileSet();
    PopUpZoomMenu(X, Y);
    return;
  }
  if (files::NofOpenFiles == 0) {
    OpenFileSet();
    return;
  }
  if (HidPageBesideClick(X, Y)) return;
  if (X > 15 && X < DisplayRight && Y > DisplayTop && Y < DisplayBottom) MouseDownX = X;
}

void TF_FormMouseUp(platform::Object*, MouseButton Button, platform::ShiftState, int, int Y) {
  const int down = MouseDownX;
  MouseDownX = 0;
  if (Button != MouseButton::Left) return;
  // Where the pointer is now: the button may come up after the pointer left the window.
  const int x = F->ScreenToClient(platform::desktop().PointerPos()).X;
  if (!InsideDisplay(x, Y) || down <= DisplayLeft || x - down <= 10 || DisplayTimeUnit == td10us) return;
  files::ScalesNeedRedraw = true;
  const tRecTime A = XposnToRecTime(down);
  const tRecTime span = files::RecTimeSub(XposnToRecTime(x), A);
  SetTimeUnit(DragZoomUnit(DisplayTimeUnit, DisplayWidth, span.Mn, span.FiveMuSec));
  // The screen at the new unit starts where the drag started.
  files::ScreenEndTime = A;
  ShowScreenAt(0, 5);
}

void TF_FormMouseWheel(platform::Object*, platform::ShiftState, int WheelDelta, platform::Point, bool& Handled) {
  if (WheelDelta < 0) TF_FormMouseWheelDown();
  else if (WheelDelta > 0) TF_FormMouseWheelUp();
  Handled = true;
}

void TF_FormMouseWheelDown() {
  if (WheelStepAllowed()) WheelStep(2);
}

void TF_FormMouseWheelUp() {
  if (!files::BatchRunning && WheelStepAllowed()) WheelStep(1);
}

void TF_ScrollTimerTimer(platform::Object*) {
  ScrollReady = true;
  Ctl<platform::Timer>("ScrollTimer").SetEnabled(false);
}

void TF_ExpandDisplay(platform::Object*) {
  if (files::NofOpenFiles == 0 || DisplayTimeUnit == td10us) return;
  const int32_t g = ClosestTrainClickGap;
  // Two clicks at one tick have no rate to fit.
  if (g < 1 || g > kMaxExpandGap) return;
  const int32_t q = 200'000 / g;
  auto& prf = Ctl<platform::Edit>("PRFYscaleMaxEdit");
  if (YScaleMax(prf) >= q) return;
  prf.SetText(std::to_string(q));
  ZoomToTimeUnit(ClosestTrainClickTime, UnitLabels[ExpandUnitForGap(g)]);
}

void TF_ShowMidScreenMinNClick(platform::Object*) {
  const tRecTime middle = XposnToRecTime(DisplayLeft + (DisplayRight - DisplayLeft) / 2);
  Ctl<platform::Edit>("ScreenTimeMinNumberEdit").SetText(std::to_string(middle.Mn));
}

}  // namespace display
