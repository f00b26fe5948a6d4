/*
 * Keeps the slider above the display in step with the screen. PositionFrontBar turns the screen's
 * place in the display range into the bar's left edge and width. The mouse handlers turn a bar
 * position back into a range minute and redraw the display from it. FrontBarDragging is set on
 * mouse down and cleared on mouse up; while it is set, MouseMove and DragFrontBarTo move the bar
 * and caption it with the minute under it. Mouse up writes the chosen minute into
 * ScreenEndTime.Mn, then either passes it to the array view or seeks and redraws the click or
 * minute screen.
 */
#include "display/Slider.h"

#include "display/Bands.h"
#include "display/ClickScreen.h"
#include "display/Hooks.h"
#include "display/MenuPage.h"
#include "display/MinuteScreen.h"
#include "display/Navigation.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"

#include <algorithm>
#include <climits>

namespace display {

using files::RangeEndMin;
using files::RangeLengthMins;
using files::RangeStartMin;
using platform::Panel;

namespace {

Panel& FrontBar() { return Ctl<Panel>("FrontBar"); }

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The range minute at a bar position.
int32_t RangeMinuteAt(int left) {
  // Scales the offset from DisplayLeft to minutes in 64 bits; max(1, ...) avoids a zero divisor.
  // Example: start 1000, length 600, width 1200, DisplayLeft 100, left 700 gives 1000 +
  // 600*600/1200 = 1300.
  return Clamp32(RangeStartMin + static_cast<int64_t>(left - DisplayLeft) * RangeLengthMins / std::max(1, DisplayWidth));
}

// The minute the bar's right end shows from: the last screen of the range, at a minute unit the
// one whose last column holds the range's last minute, as End shows it.
int32_t LastScreenStartMin() {
  // At a click unit the last screen starts one span before the range end. Otherwise it starts from
  // the end of RangeEndScreenEnd, clamped in case the subtraction leaves 32 bits.
  if (IsClickUnit(DisplayTimeUnit)) return RangeEndMin - ScreenSpan.Mn;
  return Clamp32(int64_t{RangeEndScreenEnd().Mn} - ScreenSpan.Mn);
}

}  // namespace

void PositionFrontBar() {
  // RangeLengthMins below 1 would be a divisor below, so the bar keeps its place.
  if (files::ScreenEndTime.Mn == 100'000'000 || RangeLengthMins < 1) return;
  const files::tRecTime end = files::RecTimeSub(files::ScreenEndTime, {0, 0});  // normalised
  // S is the screen's start, one span before its normalised end.
  const files::tRecTime S = files::RecTimeSub(end, ScreenSpan);
  const int64_t RS = RangeStartMin, RE = RangeEndMin, RN = RangeLengthMins, W = DisplayWidth;
  const auto& back = Ctl<platform::Shape>("BackBar");
  const int64_t backRight = back.Left() + back.Width();
  int64_t left = DisplayLeft;
  int64_t width = W;
  // Whole numbers in 64 bits: a long range at a coarse unit overflows 32.
  if (ScreenSpan.Mn > RN) {
    // A screen wider than the range gives a bar covering the part of the range on screen. Example:
    // RN 100, W 1000, RE 500, end 460 gives width (100-40)*1000/100 = 600 from DisplayLeft. When
    // neither branch applies, the bar spans the whole display.
    if (end.Mn < RE) {
      width = std::max<int64_t>(0, files::RoundHalfEven(static_cast<double>(RN - (RE - end.Mn)) * W / RN));
    } else if (S.Mn > RS) {
      width = std::max<int64_t>(0, files::RoundHalfEven(static_cast<double>(RN - (S.Mn - RS)) * W / RN));
      // A screen that starts inside the range but runs past its end gives a bar pinned to the
      // right end.
      left = DisplayRight - width;
    }
  } else {
    // Left is proportional to the screen start's offset in the range. It is held between
    // DisplayLeft and DisplayRight-8 so the default 8-pixel bar still fits.
    left = std::min<int64_t>(DisplayRight - 8,
                             std::max<int64_t>(DisplayLeft, DisplayLeft + files::RoundHalfEven(
                                                                              static_cast<double>(W) / RN * (S.Mn - RS))));
    width = 8;
    if (IsClickUnit(DisplayTimeUnit)) {
      // Start counts seconds from the range start (60 per minute plus the screen start's own
      // seconds) against rs, the range's seconds. The width is at least 8 pixels and stops at the
      // track's right end.
      if (RN < W / 2) {  // a short range: placed by seconds
        const int64_t secs = static_cast<int64_t>(TicksPerPixel) * W / 200'000;
        const int64_t start = S.FiveMuSec / 200'000 + (S.Mn - RS) * 60;
        const int64_t rs = RN * 60;
        left = std::min<int64_t>(DisplayRight, std::max<int64_t>(DisplayLeft, DisplayLeft + W * start / rs));
        width = std::min(std::max<int64_t>(8, W * secs / rs), backRight - left);
      }
    } else if (S.Mn + ScreenSpan.Mn >= RE) {
      // The last screen of the range runs the bar to the display's right edge.
      width = DisplayLeft + W - left;
    } else {
      width = std::max<int64_t>(8, files::RoundHalfEven(static_cast<double>(ScreenSpan.Mn) / RN * W));
    }
    // The bar never reaches past the track BackBar.
    width = std::min(width, backRight - left);
  }
  Panel& bar = FrontBar();
  // Left and width are clamped to 32 bits and a negative width is taken as 0 before reaching the
  // control.
  bar.SetBounds(Clamp32(left), bar.Top(), Clamp32(std::max<int64_t>(0, width)), bar.Height());
  bar.Invalidate();
}

void TF_FrontBarMouseDown(platform::Object*, platform::MouseButton Button, platform::ShiftState, int X, int) {
  Panel& bar = FrontBar();
  // Only the left button records the grab position in the bar's tag. The caption shows the minute
  // at the bar's left edge, and the width of 160 leaves room for it.
  if (Button == platform::MouseButton::Left) bar.SetTag(X);
  bar.SetCaption(files::MinuteToDateTimeText(XposnToRecTime(bar.Left()).Mn));
  bar.SetWidth(160);
  FrontBarDragging = true;
}

void TF_FrontBarMouseMove(platform::Object*, platform::ShiftState, int X, int) {
  if (!FrontBarDragging) return;
  Panel& bar = FrontBar();
  bar.SetLeft(bar.Left() + X);  // X counts from the bar's left edge, which jumps to the pointer
  bar.SetCaption(files::MinuteToDateTimeText(RangeMinuteAt(bar.Left())));
}

void DragFrontBarTo(int X) {
  Panel& bar = FrontBar();
  // Also updates PointerTime, so the pointer's time follows the bar.
  PointerTime = XposnToRecTime(X);
  bar.SetLeft(X);
  bar.SetCaption(files::MinuteToDateTimeText(PointerTime.Mn));
  bar.Invalidate();
}

void TF_FrontBarMouseUp(platform::Object*, platform::MouseButton, platform::ShiftState, int, int) {
  FrontBarDragging = false;
  HideMenuPageIfShown();
  Panel& bar = FrontBar();
  bar.SetCaption("");
  int32_t m = 0;
  // A bar within 10 pixels of the right end snaps to the last screen; one left of the display
  // snaps to the range start.
  if (bar.Left() > DisplayRight - 10) m = LastScreenStartMin();
  else if (bar.Left() < DisplayLeft) m = RangeStartMin;
  else m = RangeMinuteAt(bar.Left());
  files::ScreenEndTime.Mn = m;
  // The array view only receives the minute: its seconds are kept and nothing is redrawn here.
  if (files::ArrayViewActive) {
    if (Hooks.ArrayViewGoToMinute) Hooks.ArrayViewGoToMinute(m);
    return;
  }
  // Clears the seconds so the new screen starts on minute m itself.
  files::ScreenEndTime.FiveMuSec = 0;
  SeekScreenStart();
  if (IsClickUnit(DisplayTimeUnit)) {
    DrawClickScreen();
  } else if (!files::MinuteScreenPainting) {
    DrawMinuteScreen(&Ctl<platform::Button>("GoOnBtn"));  // the display continues from minute m
  }
}

void TF_BackBarMouseUp(platform::Object*, platform::MouseButton, platform::ShiftState, int X, int) {
  HideMenuPageIfShown();
  // X counts from the track's left edge; the bar and the display count in window pixels.
  const int x = Ctl<platform::Shape>("BackBar").Left() + X;
  const int barLeft = FrontBar().Left();
  // A click exactly at the bar's left edge does nothing; one left of it passes 1, anything else
  // passes 2.
  if (x == barLeft) return;
  ShowScreenAt(x, x < barLeft ? 1 : 2);
}

}  // namespace display
