#pragma once
// The texts of the waveform window: its parameter and cycle lists, and the click, spectrum and wave
// rows it adds to the Results memo. Each row comes with its header line, written before every row,
// so that the user can sort headers from data on the first column.

#include "analysis/WaveSynthesis.h"
#include "files/FileSlot.h"

#include <string>
#include <vector>

namespace analysis {

// "IPI\tSPL", then one line per cycle built, amplitudes linear.
std::vector<std::string> CycleListLines(const tWaveBuild& b);
// The slot's name, the current click's time and parameters.
std::vector<std::string> ClickMemoLines(const files::TFileRec& f);
// An empty line, then the spectrum's 3-dB width, peak, the time-domain kHz and the transform length.
std::vector<std::string> SpectrumMemoLines(const tWaveSpectrum& s, int32_t clkKHZinUse);

std::string ClickRowHeader();
std::string ClickRow(const files::TFileRec& f, const tWaveSpectrum& s);
// The scaled spectrum at 20..220 kHz.
std::string SpectrumRowHeader();
std::string SpectrumRow(const files::TFileRec& f, const tWaveSpectrum& s);
// Samples 0..Count, the last being the closing 0.
std::string WaveRowHeader(const tWaveBuild& b);
std::string WaveRow(const files::TFileRec& f, const tWaveBuild& b);

}  // namespace analysis
