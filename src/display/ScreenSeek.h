#pragma once
// "Show next screen" skips empty screens: it reads one file, the seek file (files::SeekFN), span
// after span of a screen's length from the end of the screen on display, and stops at the first
// span in which more than MinNToShow of its clicks pass the filters. The seek boxes SkipOn1 ..
// SkipOn6 choose the seek file and MinNToShowEdit the threshold.

#include "platform/Platform.h"

namespace display {

// True when a span was found: PendingScreenStart then holds its start, an eighth of a screen before
// the span's first click, and every slot is positioned where the screen drawn from it starts. False at the end of the seek
// file (reported) or when the user stopped the seek; fast forward and a compare run end then, and
// ScreenEndTime and the slider are those of the screen on display again.
bool SeekNextScreenWithClicks();
// After a seek that found nothing, the seek file's slot where the screen on display left it.
void SeekFileBackToScreenEnd();
// Ends the compare run and fast forward and says that the seek file has no more clicks.
void ReportNoMoreClicks();

// Keeps the seek file while its box is ticked and it holds a VN2, LK3 or VN3 file; otherwise the
// first open file of those kinds, else the first open file, becomes the seek file.
void TF_SetSkipFile();
// The seek box of slot N: ticked, it is the only ticked box and N the seek file; unticked, there
// is no seek file.
void TF_SkipOn1Click(platform::Object* Sender);
void TF_SkipOn2Click(platform::Object* Sender);
void TF_SkipOn3Click(platform::Object* Sender);
void TF_SkipOn4Click(platform::Object* Sender);
void TF_SkipOn5Click(platform::Object* Sender);
void TF_SkipOn6Click(platform::Object* Sender);
void TF_MinNToShowEditChange(platform::Object* Sender);
// "up" doubles the threshold (up to the edit's eight digits), "down" halves it.
void TF_SkipSpinBtnUpClick(platform::Object* Sender);
void TF_SkipSpinBtnDownClick(platform::Object* Sender);

// The largest threshold the edit holds.
inline constexpr int32_t kMaxMinNToShow = 99'999'999;

}  // namespace display
