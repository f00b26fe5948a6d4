#pragma once
// The click screen: one high-resolution screen (time units up to 100 ms per pixel) of every
// playing slot, read on from the slots' positions up to the screen's end, each click drawn in its
// slot's band by the plotter of the band's type. While it reads, the painter counts the clicks,
// adds listing rows for slots that asked for them, hands clicks with waveforms to the waveform
// window, keeps the closest pair of train clicks and File 1's tilt per screen minute, and draws
// minute annotations. The slots are left at the first record at or after the screen's end.

#include "files/RecTime.h"
#include "platform/Platform.h"

#include <climits>
#include <cstdint>

namespace display {

// A start handed over by the seek and go-to commands; Mn below 1 means none. The next click
// screen takes it and sets its Mn to 0.
inline files::tRecTime PendingScreenStart;

// The closest pair of successive clicks of one train on the screen, for the zoom command.
inline int32_t ClosestTrainClickGap = INT32_MAX;
inline files::tRecTime ClosestTrainClickTime;  // Mn 0: none

// The mean-amplitude read-out of File 1 ("av SPL").
struct tMeanSplSums {
  int32_t Sum = 0;
  int32_t Count = 0;
  int32_t Max = 0;
  int32_t Min = 256;
};
inline tMeanSplSums MeanSplSums;

void DrawClickScreen();
// The start of the click screen drawn from a start handed over: one pixel's time earlier, or the
// whole minute of the start when that lies within the pixel.
files::tRecTime ClickScreenStartFrom(const files::tRecTime& handed);
// Hands `start` over to the next click screen and positions every slot where that screen will
// start, so that it reads the clicks of its first pixel too.
void HandOverClickScreenStart(const files::tRecTime& start);
// The annotation of the current minute record of slot FN at x position X.
void DrawMinuteAnnotation(int FN, int X);
// Adds File 1's current click to the mean-amplitude sums; PrevTick is the tick of the record before.
void AccumulateMeanSPL(int32_t PrevTick, int FN);
// Shows the current click of slot FN in the waveform window and waits, pumping messages, until
// the window asks for the next wave (clears the stop request), is hidden, or the program closes.
// False when the screen cannot go on: a command given meanwhile moved the slots or changed the
// display (files::DisplayChanges).
bool ShowClickWaveform(int FN);

// The check boxes the click screen and its plotters read, on the "Display" page.
void AddClickScreenControls(platform::Form& f);

}  // namespace display
