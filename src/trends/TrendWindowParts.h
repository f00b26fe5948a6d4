#pragma once
// What the parts of the trend window share inside the trends folder: its message sink, the size
// of its log lines and its reach into the main window's controls.

#include <string>
#include <string_view>

#include "display/SettingsLoad.h"
#include "platform/Platform.h"
#include "trends/TimeFrame.h"
#include "trends/TrendServices.h"

namespace trends {

// What the edits of step 4 take, on leaving them and from a settings file.
inline constexpr display::tWholeNumbers kResampleRuns{1, 100000};
inline constexpr display::tWholeNumbers kBallastIntensity{0, 100};

// The light 3-D face of disabled site definition controls.
inline constexpr platform::Color kLight3DFace = platform::Rgb(227, 227, 227);

tTrendMessageSink& TrendWindowSink();
// The point size of the log's lines: its font's, which follows the window's scale.
int LogPoints();

// Controls of the main window by name; nullptr when there is no main window or no such control.
template <class T>
T* MainControl(std::string_view name) {
  platform::Form* f = platform::app().MainForm();
  return f ? f->Find<T>(name) : nullptr;
}
bool MainBoxChecked(std::string_view name);

// The texts of the step-1 edits and the ticks of the two "Exclude:" boxes.
tTimeFrameEdits TimeFrameEditTexts();

// Sets the day metric of TrendDataUnitRadioGp's item `code` (0..5) everywhere at once: the radio
// item, MetricCode, MetricName, MetricMinimum and the metric's line of the filter texts.
void SetMetric(int code);

}  // namespace trends
