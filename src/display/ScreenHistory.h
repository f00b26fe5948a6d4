#pragma once
// The screen history: the last 20 click screens with the time unit, Y scales, band types and
// filters they were drawn with, in a ring; Ctrl+Z steps back through it and draws each again.

#include "display/FilterSnapshot.h"
#include "display/State.h"
#include "files/RecTime.h"

#include <array>
#include <cstdint>
#include <string>

namespace display {

struct tScreenShown {
  files::tRecTime NextScreenStart;           // the end of the screen, where the next one starts
  std::array<int32_t, 7> FileComboIndexArr{};  // [1..6]: the item of each slot's display-option box
  TDisplayTimeUnit TimeDisplayUnit = td30Mins;
  std::string ICIYscalerText, PRFYscalerText, SPLYscalerText, KHZYscalerText, ClickCountYscalerText, NcycYscalerText;
  tFilterSet ScreenFilters;
  bool Populated = false;  // the entry holds a screen
};

inline constexpr int kScreenHistoryLength = 20;
inline std::array<tScreenShown, kScreenHistoryLength> ScreenHistory{};
// The entry restored last by Ctrl+Z; the next entry to write is HistoryIndex (State.h).
inline int32_t RestoreIndex = 0;
// Ctrl+Z is putting an entry's settings back; the screen is drawn once they all are.
inline bool HistoryRestoring = false;

// Called by the click painter once per screen, when the screen's end is known.
void SaveScreenToHistory();
// Ctrl+Z: the screen before the one restored last (the first press: the screen on display), with
// its settings put back through their controls, so that their handlers run.
void TF_GoBackToPrevHiResScreen(platform::Object* Sender);

}  // namespace display
