#pragma once
// The 21 time units of the display: what one pixel or one column of three pixels holds, the time
// one screen spans, the ruler of each unit, and the mapping from a display x to a time.

#include "display/State.h"
#include "files/RecTime.h"
#include "platform/Platform.h"

#include <cstdint>
#include <string>

namespace display {

// One row of the unit table. Click units have TicksPerPixel, minute units BinMinutes (minutes per
// column of 3 pixels); RulerStep and RulerSuffix give a minute unit's ruler text "I " + RulerStep x i
// + RulerSuffix at the i-th mark.
struct tTimeUnitRow {
  const char* LabelName;
  const char* Caption;
  int32_t TicksPerPixel;
  int32_t BinMinutes;
  int32_t RulerSpacing;  // pixels between ruler marks
  int32_t RulerStep;
  const char* RulerSuffix;
};

// In TDisplayTimeUnit order; the unit labels of the control panel are made from it.
inline constexpr tTimeUnitRow kTimeUnits[21] = {
    {"Lbl10us", "10us", 2, 0, 100, 0, ""},          {"Lbl20us", "20us", 4, 0, 100, 0, ""},
    {"Lbl100us", "100us", 20, 0, 100, 0, ""},       {"Lbl500us", "500us", 100, 0, 100, 0, ""},
    {"Lbl1Ms", "1ms", 200, 0, 100, 0, ""},          {"Lbl2Ms", "2ms", 400, 0, 100, 0, ""},
    {"Lbl5Ms", "5ms", 1000, 0, 100, 0, ""},         {"Lbl10Ms", "10ms", 2000, 0, 100, 0, ""},
    {"Lbl20Ms", "20ms", 4000, 0, 100, 0, ""},       {"Lbl50Ms", "50ms", 10000, 0, 100, 0, ""},
    {"Lbl100Ms", "100ms", 20000, 0, 100, 0, ""},    {"Lbl1min", "1min", 0, 1, 90, 30, "m"},
    {"Lbl5min", "5min", 0, 5, 108, 3, "h"},         {"Lbl30min", "30min", 0, 30, 144, 1, "d"},
    {"Lbl1h", "1hr", 0, 60, 72, 1, "d"},            {"Lbltide", "tide", 0, 186, 48, 4, "~"},
    {"Lbl6h", "6hr", 0, 360, 120, 10, "d"},         {"Lbl12h", "12hr", 0, 720, 120, 20, "d"},
    {"Lblday", "day", 0, 1440, 90, 30, "d"},        {"Lblweek", "wk", 0, 10080, 90, 30, "wk"},
    {"Lbl10days", "10d", 0, 14400, 90, 300, "d"},
};

inline const tTimeUnitRow& UnitRow(TDisplayTimeUnit u) { return kTimeUnits[u]; }

// The time scale of the current unit (SetTimeScale).
inline int32_t TicksPerPixel = 20000;  // 20000 while a minute unit is current
inline int32_t BinMinutes = 1;         // 1 while a click unit is current
inline files::tRecTime ScreenSpan;
inline files::tRecTime HalfScreenSpan;
inline files::tRecTime EighthScreenSpan;  // click units only

// The scale of DisplayTimeUnit at the present DisplayWidth; returns the ruler spacing in pixels.
int32_t SetTimeScale();
// The first minute of the minute screen drawn from minute `mn`: the first of its column.
int32_t MinuteScreenFirstMin(int32_t mn);
// The end of the screen on display. While no screen has been shown since files were opened, the
// range's first screen, as "show from start" draws it, counts as the one on display: refresh, move
// back, the graph, the arrow keys, the wheel, a drag zoom and the listings of the screen take it.
// A screen chosen and not drawn ("Fit to screen", a unit label) counts so by its end.
files::tRecTime ShownScreenEnd();
// The time at display x (clamped to the display) on the screen on display; inside a column, the
// column's first minute.
files::tRecTime XposnToRecTime(int32_t X);
// A position on the display has a time to store or show (the read-out, the pop-up's time point,
// selection, time and train commands) only while the picture is of the screen the commands act on:
// not before a screen is drawn after an open, after "Fit to screen" or a unit label's choice.
bool PointerTimesShown();
// The keys that read a time off the screen on display (Ctrl+T) take a chosen screen as drawn; of
// files just opened they take none.
bool ScreenTimesKnown();
// The start of the screen on display, as its painter drew it or, for a screen not drawn, would draw it.
files::tRecTime ShownScreenStart();

// One unit finer or coarser (a timed message at either end); neither draws.
void ZoomInOneUnit();
void ZoomOutOneUnit();
// The unit becomes u at once, without the steps between: its spans are set, the seek threshold's
// edit is enabled at click units and disabled, with the compare run ended, at minute units. Draws
// nothing; the frame follows at the next drawing.
void SetTimeUnit(TDisplayTimeUnit u);
// Steps unit by unit to the unit of `UnitLabel` and centres the screen on Centre (Mn 0: the middle
// of the screen on display); a click unit is drawn at once.
void ZoomToTimeUnit(files::tRecTime Centre, platform::Object* UnitLabel);
void TF_SelectDisplayTimeUnit(platform::Object* Sender);
void TF_FitToScreenBtnClick(platform::Object* Sender);
void ShowScreenAtStoredTime();

// Labels: RGB(40, 90, 0) for all, red for the current unit's.
void MarkCurrentUnitLabel();

}  // namespace display
