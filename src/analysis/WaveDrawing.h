#pragma once
// Drawing of the waveform window's two pictures: the rebuilt wave with its time and frequency
// scales and the kHz of each cycle, and the spectrum at 2 pixels per kHz from 0 to 250 kHz.

#include "analysis/WaveSynthesis.h"
#include "files/SlotTypes.h"
#include "platform/Canvas.h"

namespace analysis {

// Dotted lines at 50, 100, 150 and 200 kHz (1 px per kHz above the bottom edge) up to the wave's end.
void DrawFrequencyGrid(platform::Canvas& c, int32_t waveW);
// A mark every 20 samples (10 us) and its legend.
void DrawTimeScale(platform::Canvas& c, const tWaveBuild& b, int32_t waveW);
// The centre line and the samples, white before the click's own cycles and yellow from them on.
void DrawWaveform(platform::Canvas& c, const tWaveBuild& b);
// The click's peak amplitude, kHz and number of cycles beside the wave.
void DrawWaveLegends(platform::Canvas& c, const files::tClk& k, int32_t waveW);
// The kHz of each cycle at the middle of the cycle.
void DrawCycleFrequencies(platform::Canvas& c, const tWaveBuild& b);
void DrawSpectrumAxes(platform::Canvas& c);
void DrawSpectrumCurve(platform::Canvas& c, const tWaveSpectrum& s);

}  // namespace analysis
