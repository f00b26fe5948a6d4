#pragma once
// The click plotters: one per band type, each drawing the current click of a slot at x position X
// in the slot's band on the main window's canvas. Heights rise from the band's bottom line and stay
// inside the band. The plotters keep the pen and brush as they leave them, so a plotter that sets
// no width draws with the width of whatever was drawn before it.

#include "files/CheckedArray.h"
#include "files/SlotTypes.h"
#include "platform/Platform.h"

#include <cstdint>

namespace display {

// The last point drawn for each train of each slot: the train lines of the frequency, interval and
// rate bands join a train's clicks through it.
struct tTrainPoint {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t LastTick = 0;  // FiveMuSec of the train's last click
  int32_t Count = 0;     // clicks of the train drawn
};
using tTrainPoints = files::CheckedArray<files::CheckedArray<tTrainPoint, 0, 255>, 1, 6>;
inline tTrainPoints TrainLastPoints{};
// All blank: copied over TrainLastPoints to reset it, at the start of a screen and at every record
// that is not a displayed click, so that no train line joins clicks across a minute.
inline const tTrainPoints BlankTrainPoints{};
inline void ResetTrainLastPoints() { TrainLastPoints = BlankTrainPoints; }

// Set when admin mode is first switched on and kept for the run: the interval and rate bands then
// draw a click that follows a gap in its train with a dotted silver pen.
inline bool MarkPrecedingGaps = false;

// The display options the plotters read, taken from the boxes of the main window once per screen
// (ReadClickPlotOptions).
struct tClickPlotOptions {
  bool WhiteScreen = false;
  bool BlackLines = false;
  bool ShowEndFreq = false;                    // "end kHz"
  bool ShowRealTimeSonarFilterBands = false;   // "show sonars found at sea"
  bool IPIbefore = false;                      // IPIbeforeChk
  bool DottedMarks = false;                    // "marked clicks dashed"
  bool ShowClicksWithRawDataAsDottedLines = false;  // "clicks + waveform dotted"
  bool ColorByTrN = false;                     // "colour clicks by train N"
  bool UseSmoothedICIs = false;                // "use and show smoothed ICIs"
  bool ShowOneTenthOfClickRate = false;        // "blue line for PRF/10"
};
inline tClickPlotOptions PlotOptions;
void ReadClickPlotOptions();

// Colours of the quality classes 0..3.
inline constexpr platform::Color QualityColours[4] = {platform::clWhite, platform::Rgb(70, 130, 0),
                                                      platform::Rgb(200, 200, 15), platform::clRed};

// x of time (Mn, FiveMuSec) on the screen that starts at files::ScreenStartTime, in whole pixels
// (truncated toward the start); not limited to the display.
int64_t ScreenXOf(int32_t Mn, int32_t FiveMuSec);

void PlotAvFreq(int FN, int X);
void PlotFreqProfile(int FN, int X);
void PlotNcyc(int FN, int X);
void PlotBW(int FN, int X);
void PlotMaxPk(int FN, int X);
void PlotAmpProfile(int FN, int X);
void PlotNBHFi(int FN, int X);
void PlotWUTSrisk(int FN, int X);
void PlotClstrN(int FN, int X);
void PlotICIs(int FN, int X);
void PlotPRFs(int FN, int X);
void PlotQClass(int FN, int X);
void PlotSpClass(int FN, int X);
// The band of sonar N (1 or 2) found at sea at K kHz in the current minute of slot FN, drawn once
// per minute record from the click at X onwards.
void DrawSeaSonarBand(int FN, int X, int32_t K, int N);
// How the inter-peak intervals change round the loudest cycle (positive: they lengthen after it);
// -1 when the click lacks one of them.
int32_t ClickIPIsweep(int FN);

// The plotter of the slot's band type for a click the painter shows; tyFreqProfile, tyClstrN and
// tyICIs only for the files they apply to, tyBatteryVoltage nothing.
void PlotClick(int FN, int X);

}  // namespace display
