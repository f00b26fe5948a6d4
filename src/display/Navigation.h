#pragma once
// The commands that choose the screen shown: "show from start", "show next screen" (with the seek
// and the compare run), "refresh", "move back", and the go-to-screen driver that keys, wheel,
// zoom, slider and go-to commands use. Each positions the slots at the screen's start and calls
// the click painter (units up to 100 ms) or the minute painter.

#include "files/RecTime.h"
#include "platform/Platform.h"

namespace display {

// StartBtn ("show from start") and GoOnBtn ("show next screen"), told apart by Sender. During a
// seek or a minute screen a press only asks them to stop.
void TF_StartBtnClick(platform::Object* Sender);
// The screen by display x and Mode: 0 ends at the stored time, 1 ends at X, 2 starts at X, 3 and 4
// one unit finer or coarser centred on X, 5 starts at ScreenEndTime as the caller set it. The
// screen starts one pixel's time later, which the click painter takes back.
void ShowScreenAt(int X, int Mode);
// The next screen starts at the range's start: ScreenEndTime there and every open slot sought to it.
void StartAtRangeStart();
// Every open slot sought to where the next screen starts: ScreenEndTime (at a minute unit its
// first column's whole minute), or the range's start before the first screen of files just opened.
void GoToNextScreen();
// Every open slot sought to where the screen that starts at ScreenEndTime is read from: a click
// screen at that instant, a minute screen at the whole minute that begins its first column.
void SeekScreenStart();
// The end of the last screen of the range: the end of its last minute, at a minute unit of the
// column that holds that minute.
files::tRecTime RangeEndScreenEnd();
// The screen that ends at RangeEndScreenEnd(), drawn as refresh draws it (End).
void ShowLastScreenOfRange();
// ScreenEndTime := ShownScreenEnd(): refresh, move back and the graph draw the screen on display.
void TakeFirstScreenAsShown();
// The screen on display becomes a drawn one, as a graph of it takes it: its end in ScreenEndTime,
// and a minute screen's start where it would be drawn.
void TakeScreenOnShowAsDrawn();
// The screen that ends at `end` is the caller's choice, also before the first screen of files just
// opened: the caller draws it next.
void ChooseScreenEndingAt(const files::tRecTime& end);
// Where the next show command starts: at the end of the screen on display, at the screen that
// "Fit to screen" chose, or at the range's start of files just opened.
files::tRecTime NextShowStart();
// The screen that ends at `end`, drawn as refresh draws it: a screen the caller chose, also before
// the first screen of files just opened.
void ShowScreenEndingAt(const files::tRecTime& end);
// The screen on display again.
void TF_RefreshBtnClick(platform::Object* Sender);
// The screen that ends where the one on display starts.
void TF_GoBackBtnClick(platform::Object* Sender);

// Binds the navigation buttons, the seek boxes and the seek threshold, and adds the threshold's
// "up" and "down" buttons where nothing made them.
void AddNavigationControls(platform::Form& f);
// The Export page's naming box "full file name" (FileDisplayName), beside the other naming boxes,
// where the Export page did not make it.
void AddFullFileNameBox(platform::Form& f);

}  // namespace display
