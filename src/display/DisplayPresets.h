#pragma once
// Two display presets, A and B, held for the run: the six per-file display choices, fourteen
// filter edits, the marked-train state, two boxes and the time unit, saved and restored by the
// four labels on the "Display" page.

#include "display/State.h"
#include "files/SharedState.h"
#include "platform/Platform.h"

#include <array>
#include <string>

namespace display {

struct tDisplayParamSet {
  bool Populated = false;
  std::array<int, 7> ItemIndex{};  // [1..6]: File1DisplayOptionsCombo .. File6DisplayOptionsCombo
  std::string MinTrKHZ, MaxTrKHZ, MinPRF, MaxPRF, MinTrNcyc, MaxTrNcyc, MinTrPkAt, MaxTrPkat;
  std::string MinClkKHZ, MaxClkKHZ, MinClkAmp, MaxClkAmp, MinClkNcyc, MaxClkNcyc;
  std::string MinClkPkAt, MaxClkPkat;  // no control fills them
  files::tMarkFilterState MarkState = files::tAll;
  bool DoubtfulChk = false;
  bool UnclassedChk = false;
  TDisplayTimeUnit oldDisplayTimeUnit = td30Mins;
};

inline tDisplayParamSet DisplayParamsA;
inline tDisplayParamSet DisplayParamsB;

void TF_SaveDisplayParamsALblClick(platform::Object* Sender);
void TF_SaveDisplayParamsBLblClick(platform::Object* Sender);
void TF_RestoreDisplayParamsALblClick(platform::Object* Sender);
void TF_RestoreDisplayParamsBLblClick(platform::Object* Sender);

// The four labels, on the "Display" page.
void AddPresetLabels(platform::Form& f);

}  // namespace display
