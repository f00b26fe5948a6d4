#pragma once
// The colour tables of the painters, filled once at start-up, and the frequency colour key.
// The kHz colours themselves (files::KhzColours) live with the file layer, whose progress bar uses
// them too.

#include "files/CheckedArray.h"
#include "platform/Platform.h"

namespace display {

// An index into files::KhzColours for an amplitude 0..500: amplitudes take the colours of kHz.
inline files::CheckedArray<int32_t, 0, 500> AmpColourIndex{};
// 35 steps of amplitude or cycle count.
inline files::CheckedArray<platform::Color, 0, 34> AmpStepColours{};
// By species code; 22..28 are the encounter-species entries 0..6.
inline files::CheckedArray<platform::Color, 0, 256> SpeciesColours{};

void TF_DefineColours(platform::Object* Sender);
// The frequency colour key, 20 to 220 kHz, on the main window: 0 for Xposn or Yposn takes the
// default place; widths scale by WidthMultiplier and the screen scale factor.
void TF_ShowColours(int Xposn, int Yposn, int Height, double WidthMultiplier);

}  // namespace display
