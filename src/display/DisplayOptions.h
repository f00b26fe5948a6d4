#pragma once
// The display options of the "Display" page and their handlers: amplitude units, line width,
// white screen, the ruler of the finest units, overlays, waveforms, and the naming boxes of the
// exports.

#include "platform/Platform.h"

#include <cstdint>

namespace display {

inline bool SkipRawFileRedraw = false;     // LK1 and VN1 slots are not redrawn at minute units
inline int32_t CalibTargetAmp = 0;         // amplitudes below it stay out of the mean-amplitude read-out
inline int32_t MinCycForWavDisplay = 0;    // clicks with fewer cycles are not passed to the waveform window

// A box of the main window is ticked (false when there is no such box).
bool Ticked(const char* name);
// The whole number in an edit of the main window; `fallback` when it holds none or is missing.
int32_t EditNumberOr(const char* name, int32_t fallback);

void TF_AmplitudeDisplayRadioGpClick(platform::Object* Sender);
// Cycles the caption "Display line width + 0" .. "+ 3", then ReadLineWidthSetting.
void TF_LineWidthLblClick(platform::Object* Sender);
void ReadLineWidthSetting();
void TF_WhiteScreenClick(platform::Object* Sender);
void TF_AsTimesClick(platform::Object* Sender);
void TF_AsDistancesClick(platform::Object* Sender);
void TF_ReduceTempsClick(platform::Object* Sender);
void TF_ShowSonarRiskClick(platform::Object* Sender);
void TF_ShowSedNoiseClick(platform::Object* Sender);
void TF_ShowSightingsClick(platform::Object* Sender);
void TF_ShowTopLineMeanClick(platform::Object* Sender);
void TF_ShowWaveformClick(platform::Object* Sender);
void TF_DoNotRedrawLK1VN1filesChkClick(platform::Object* Sender);
void TF_TargetCalibAmpEditChange(platform::Object* Sender);
void TF_MinCycForWavDisplayEditChange(platform::Object* Sender);
void TF_UseClippedFileNamesClick(platform::Object* Sender);
void TF_UseSiteCodeOnlyClick(platform::Object* Sender);

// The controls of the "Display" page, and the few that the display writes on other pages when
// their own builders have not made them.
void BuildDisplayPage(platform::Form& f);

}  // namespace display
