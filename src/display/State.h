#pragma once
// Globals of the main window: screen scaling, layout, control arrays and the state of the display
// that start-up sets. The state that the data-file layer reads as well (busy flags, stop request,
// display range, filters) lives in files/SharedState.h.

#include "platform/Platform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace display {

// The main window; set while it exists.
inline platform::Form* F = nullptr;

// The welcome window and the pointer read-out, once they exist; the menu page hides them.
inline platform::Control* IntroForm = nullptr;
inline platform::Control* MIF = nullptr;

// A control of the main window by name (throws when there is none of that kind).
template <class T>
T& Ctl(std::string_view name) {
  return F->Get<T>(name);
}

// Scaling to the screen at start-up (the factor it leaves is files::DisplayScaleFactor).
inline bool ScreenRescaled = false;
inline int32_t TargetClientHeight = 0;

// Layout, in client pixels.
inline int32_t DisplayLeft = 0;
inline int32_t DisplayWidth = 0;
inline int32_t DisplayRight = 0;
inline int32_t ColumnCount = 0;
inline int32_t DisplayTop = 0;
inline int32_t DisplayBottom = 0;
inline int32_t RulerBottom = 0;
inline int32_t DisplayAreaLeft = 0;  // left edge of the display including the strip of Y-axis titles
inline platform::Rect DisplayRect;
inline int32_t LastFormWidth = 0;  // the form size at the last layout
inline int32_t LastFormHeight = 0;

// The part of the display hidden under the menu page while it is shown.
inline std::unique_ptr<platform::RasterCanvas> MenuBackBitmap;

// The 21 time units: 0..10 show single clicks, 11..20 minute columns.
enum TDisplayTimeUnit : uint8_t {
  td10us, td20us, td100us, td500us, td1Ms, td2Ms, td5Ms, td10Ms, td20ms, td50Ms, td100Ms,
  td1Min, td5mins, td30Mins, tdHours, tdTides, td6h, tdDiurnal, tdDays, tdWk, td10days
};
inline TDisplayTimeUnit DisplayTimeUnit = td30Mins;
constexpr bool IsClickUnit(TDisplayTimeUnit u) { return u <= td100Ms; }

// Control arrays built at start-up.
inline std::array<platform::Label*, 21> UnitLabels{};             // in TDisplayTimeUnit order
inline std::array<platform::ComboBox*, 7> DisplayOptionCombos{};  // [1..6]
inline std::array<platform::ComboBox*, 7> GraphCombos{};          // [1..6]
inline std::array<platform::CheckBox*, 7> ExportFileBoxes{};      // [1..6]
inline std::array<platform::CheckBox*, 7> EncSpBoxes{};           // [0] unclassed, [1..6] the species slots

// The colour of each train number: the kHz colour (files::KhzColours) of a kHz that contrasts
// with that of its neighbours.
inline std::array<platform::Color, 256> TrainColours{};

inline std::vector<std::string> CommandLineArgs;
inline std::string StartYearText;   // design texts of FileYearEdit and FileMonthEdit
inline std::string StartMonthText;

// State of the display and the main window that start-up sets (start values in StartValues.cpp).
inline bool HistoryBrowsing = false;
inline bool GraphBeingDrawn = false;
inline bool GraphShown = false;
inline bool FrontBarDragging = false;
inline bool ScreenGrabActive = false;
inline bool ResultsMemoChanged = false;  // the Results memo changed since it was last saved, cut, copied or cleared
inline bool EditLogHeaderWritten = false;
inline bool TrainFiltersBlockAll = false;
inline bool ClickFiltersBlockAll = false;
inline bool UsePresetFileList = false;
inline bool IntroPending = false;  // the welcome window waits to be shown
inline bool EscPressed = false;    // Esc ends fast forward and the compare run
inline int32_t MinNToShow = 1;
inline int32_t SavedSeekFN = 0;
inline int32_t HistoryIndex = 0;
inline int32_t MouseDownX = 0;  // x where a left drag on the display began; 0 none
// A wheel step may be taken: cleared by each step, set again by ScrollTimer 400 ms later.
inline bool ScrollReady = false;
// The last number key released at the top of the keyboard (1..9): the type number that "Give train
// a type number" gives.
inline int32_t LastNumberKey = 0;
inline int32_t LineWidthExtra = 0;
inline int32_t RawFileCountDivisor = 200;
inline int32_t BandHeight = 80;
inline int32_t OldBandHeight = 82;

// Every global above that start-up sets, back to its start value.
void SetStartValues();

}  // namespace display
