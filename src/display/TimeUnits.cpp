#include "display/TimeUnits.h"

#include "display/DisplayRange.h"
#include "display/MinuteScreen.h"
#include "display/Navigation.h"
#include "display/Slider.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/RangeError.h"
#include "files/SharedState.h"

#include <algorithm>

namespace display {

using files::tRecTime;

namespace {

constexpr platform::Color kUnitLabelGreen = platform::Rgb(40, 90, 0);

tRecTime SplitTicks(int64_t ticks) {
  return {static_cast<int32_t>(ticks / files::TicksPerMinute), static_cast<int32_t>(ticks % files::TicksPerMinute)};
}

bool UnitChangeBlocked() { return files::FileMappingInProgress || files::TrainFinderBusy; }

void EnableMinNToShow(bool on) {
  if (auto* edit = F ? F->Find<platform::Edit>("MinNToShowEdit") : nullptr) edit->SetEnabled(on);
}

void SetUnitLabelColours(platform::Object* current) {
  for (platform::Label* label : UnitLabels)
    if (label) label->SetFontColor(kUnitLabelGreen);
  if (auto* c = dynamic_cast<platform::Control*>(current)) c->SetFontColor(platform::clRed);
}

}  // namespace

int32_t SetTimeScale() {
  TicksPerPixel = 20000;
  BinMinutes = 1;
  ScreenSpan.FiveMuSec = 0;
  HalfScreenSpan.FiveMuSec = 0;
  const tTimeUnitRow& row = UnitRow(DisplayTimeUnit);
  if (IsClickUnit(DisplayTimeUnit)) {
    TicksPerPixel = row.TicksPerPixel;
    const int64_t c = static_cast<int64_t>(DisplayWidth) * TicksPerPixel;
    ScreenSpan = SplitTicks(c);
    HalfScreenSpan = SplitTicks(c / 2);
    EighthScreenSpan = SplitTicks(c / 2 / 4);
  } else {
    BinMinutes = row.BinMinutes;
    // The exact half: an odd number of minutes leaves half a minute of ticks.
    const int64_t minutes = static_cast<int64_t>(ColumnCount) * BinMinutes;
    ScreenSpan = {files::CheckedInt32(minutes, "screen span"), 0};
    HalfScreenSpan = {static_cast<int32_t>(minutes / 2), minutes % 2 ? files::TicksPerMinute / 2 : 0};
  }
  return row.RulerSpacing;
}

int32_t MinuteScreenFirstMin(int32_t mn) { return mn - mn % std::max(1, BinMinutes); }

tRecTime ShownScreenEnd() {
  if (files::ScreenOnShow != files::tScreenOnShow::FilesOpened) return files::ScreenEndTime;
  // The screen "show from start" draws: at a minute unit, from the first minute of its column.
  const int32_t first = IsClickUnit(DisplayTimeUnit) ? files::RangeStartMin : MinuteScreenFirstMin(files::RangeStartMin);
  return files::RecTimeAdd({first, 0}, ScreenSpan);
}

bool PointerTimesShown() {
  return files::ScreenOnShow == files::tScreenOnShow::Drawn || files::ScreenOnShow == files::tScreenOnShow::Stopped;
}

bool ScreenTimesKnown() { return files::ScreenOnShow != files::tScreenOnShow::FilesOpened; }

tRecTime ShownScreenStart() {
  if (PointerTimesShown())
    return IsClickUnit(DisplayTimeUnit) ? files::ScreenStartTime : MinuteScreenStart;
  // As the screen would be drawn: a minute screen from the first minute of its column.
  const tRecTime start = files::RecTimeSub(ShownScreenEnd(), ScreenSpan);
  return IsClickUnit(DisplayTimeUnit) ? start : tRecTime{MinuteScreenFirstMin(start.Mn), 0};
}

tRecTime XposnToRecTime(int32_t X) {
  tRecTime t = files::RecTimeSub(ShownScreenEnd(), ScreenSpan);
  const int64_t d = std::clamp(X, DisplayLeft, DisplayRight) - DisplayLeft;
  if (IsClickUnit(DisplayTimeUnit)) {
    const int64_t ticks = t.FiveMuSec + d * UnitRow(DisplayTimeUnit).TicksPerPixel;
    t.Mn = files::CheckedInt32(t.Mn + ticks / files::TicksPerMinute, "pointer time");
    t.FiveMuSec = static_cast<int32_t>(ticks % files::TicksPerMinute);
  } else {
    t.Mn = files::CheckedInt32(t.Mn + d / 3 * UnitRow(DisplayTimeUnit).BinMinutes, "pointer time");
  }
  return t;
}

void ZoomInOneUnit() {
  if (DisplayTimeUnit == td10us) {
    files::ShowTimedMessage(2000, "Display is already at maximum time resolution");
    return;
  }
  DisplayTimeUnit = static_cast<TDisplayTimeUnit>(DisplayTimeUnit - 1);
  SetTimeScale();
  if (IsClickUnit(DisplayTimeUnit)) EnableMinNToShow(true);
  files::ScalesNeedRedraw = true;
}

void ZoomOutOneUnit() {
  if (DisplayTimeUnit == td10days) {
    files::ShowTimedMessage(2000, "Display is already at minimum time resolution");
    return;
  }
  DisplayTimeUnit = static_cast<TDisplayTimeUnit>(DisplayTimeUnit + 1);
  SetTimeScale();
  if (!IsClickUnit(DisplayTimeUnit)) {
    files::CompareRunActive = false;
    EnableMinNToShow(false);
  }
  files::ScalesNeedRedraw = true;
}

void SetTimeUnit(TDisplayTimeUnit u) {
  DisplayTimeUnit = u;
  SetTimeScale();
  const bool clickUnit = IsClickUnit(u);
  if (!clickUnit) files::CompareRunActive = false;
  EnableMinNToShow(clickUnit);
  files::ScalesNeedRedraw = true;
}

void MarkCurrentUnitLabel() { SetUnitLabelColours(UnitLabels[DisplayTimeUnit]); }

void ZoomToTimeUnit(tRecTime Centre, platform::Object* UnitLabel) {
  if (UnitChangeBlocked()) return;
  const auto it = std::find(UnitLabels.begin(), UnitLabels.end(), UnitLabel);
  const auto target = it == UnitLabels.end() ? td10Ms : static_cast<TDisplayTimeUnit>(it - UnitLabels.begin());
  // The label of the unit chosen is marked, also when the caller passed no unit label.
  SetUnitLabelColours(UnitLabels[target]);
  const bool centreGiven = Centre.Mn != 0;
  if (!centreGiven) Centre = XposnToRecTime(DisplayLeft + DisplayWidth / 2);
  const TDisplayTimeUnit before = DisplayTimeUnit;
  while (DisplayTimeUnit < target) ZoomOutOneUnit();
  while (DisplayTimeUnit > target) ZoomInOneUnit();
  // Also when no step was taken (the unit was already current): the spans and the seek threshold
  // follow the unit.
  SetTimeUnit(DisplayTimeUnit);
  const tRecTime end = files::RecTimeAdd(Centre, HalfScreenSpan);
  // Files just opened show no screen to zoom into: the unit changes, and the next show command
  // draws the range's first screen at it, as after a change to a minute unit.
  const bool filesOpened = files::ScreenOnShow == files::tScreenOnShow::FilesOpened;
  if (IsClickUnit(target) && (centreGiven || !filesOpened)) {
    ChooseScreenEndingAt(end);
    ShowScreenAt(DisplayLeft, 2);
  } else {
    // Refresh draws it, "show next screen" the one after it; the picture until then is not of it,
    // unless the label chose the screen on display again.
    const bool another = target != before || end != files::ScreenEndTime;
    files::ScreenEndTime = end;
    if (!filesOpened && another && files::NofOpenFiles > 0) files::ScreenOnShow = files::tScreenOnShow::Chosen;
  }
}

void TF_SelectDisplayTimeUnit(platform::Object* Sender) {
  if (UnitChangeBlocked()) return;
  ZoomToTimeUnit({0, 0}, Sender);
}

namespace {

// The finest minute unit whose screen holds R minutes in C columns; tides are never chosen.
TDisplayTimeUnit UnitToFit(int64_t R, int64_t C) {
  constexpr TDisplayTimeUnit kChoices[] = {td1Min, td5mins, td30Mins, tdHours, td6h, tdDiurnal, tdDays, tdWk};
  for (TDisplayTimeUnit u : kChoices)
    if (R / UnitRow(u).BinMinutes < C) return u;
  return td10days;
}

}  // namespace

void TF_FitToScreenBtnClick(platform::Object*) {
  if (UnitChangeBlocked()) return;
  if (files::NofOpenFiles == 0) {
    files::ShowTimedMessage(5000, "No files Open");
    return;
  }
  TF_SetFullRange();
  const int32_t C = std::max(1, ColumnCount);  // no display at all still fits somewhere
  if (UnitLabels[DisplayTimeUnit]) UnitLabels[DisplayTimeUnit]->SetFontColor(kUnitLabelGreen);
  // The fitted unit's spans at once: until its screen is drawn, the commands over the display act
  // on that screen. A minute unit has no seek threshold and no compare run.
  SetTimeUnit(UnitToFit(files::RangeLengthMins, C));
  if (UnitLabels[DisplayTimeUnit]) UnitLabels[DisplayTimeUnit]->SetFontColor(platform::clRed);
  // The screen that the next show command draws from the range's first minute rounded down to a
  // multiple of the column count, from the first minute of that minute's column.
  const int32_t first = MinuteScreenFirstMin(files::RangeStartMin - files::RangeStartMin % C);
  files::ScreenEndTime = files::RecTimeAdd({first, 0}, ScreenSpan);
  files::ScreenOnShow = files::tScreenOnShow::Fitted;
  PositionFrontBar();
}

void ShowScreenAtStoredTime() {
  ShowScreenAt(DisplayLeft, 0);
}

}  // namespace display
