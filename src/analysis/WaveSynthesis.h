#pragma once
// A click's waveform rebuilt from its logged cycles, and its spectrum at 1-kHz steps.
//
// The logger keeps, for some clicks, the amplitude code and period of up to 21 successive cycles
// (the cycles ahead of the click at the top of the array, the click's own last). Each cycle becomes
// one period of a sine from a 2000-entry table, stepped by 4000 / IPI entries per sample, so that
// samples lie 0.5 us apart; the phase runs on from cycle to cycle.

#include "files/SlotTypes.h"

#include <cstdint>
#include <vector>

namespace analysis {

inline constexpr int kSineTableLength = 2000;
inline constexpr int kWaveSampleSlots = 1400;  // samples kept; the last place holds the closing 0

// sin(2 pi i / 2000), i = 0..1999: one table period is one wave cycle.
inline std::vector<float> SineArray;
void TF_BuildSineArray();

// A cycle period below this cannot be stepped through the table (IPI 0 divides by zero, IPI 1
// steps past its end); from 255 up the entry holds no cycle.
inline constexpr int32_t kMinCycleIPI = 2;
inline constexpr int32_t kNoCycleIPI = 255;

struct tWaveBuild {
  std::vector<int32_t> WaveSamples = std::vector<int32_t>(kWaveSampleSlots, 0);
  int32_t Count = 0;
  // Index of the first sample of the click's own cycles; 0 when no logged cycle lies before them.
  int32_t ClickStart = 0;
  int32_t MaxAbs = 0;
  int64_t SumIPI = 0;  // of the cycles built whole
  // Pixels per sample of the drawing: 2 up to 420 samples, else 1.
  int32_t Px = 2;
  // The valid cycles, entries q..21 of the array, with linear amplitudes; the first Listed of
  // them were built (a wave cut at the last place stops the list there).
  std::vector<files::tWavePoint> Cycles;
  int32_t Listed = 0;
};

// The samples of a click's cycles (`ncyc` of them its own). Amplitude codes are read through
// AmpCodeTable into the build's own copy; the click record is not changed. Needs SineArray.
tWaveBuild BuildWaveSamples(const files::tWaveArray& wav, int32_t ncyc);

// Width in pixels of the drawn wave: px x (sum of the periods) div 2, at most the box width.
int32_t WaveWidth(const tWaveBuild& b, int32_t boxWidth);

// The frequency of each valid cycle at the middle of the cycle on the time axis of the drawing.
struct tCyclePoint {
  int32_t X;
  int32_t KHz;
};
std::vector<tCyclePoint> CycleFrequencyPoints(const tWaveBuild& b);

struct tWaveSpectrum {
  int32_t FFTsampleN = 0;
  std::vector<float> WavSpectrumMag;   // |Y[k]|, one per kHz
  std::vector<int32_t> WavSpectrum;    // scaled to at most 150; all 0 when the largest is 10 or less
  int32_t PeakKHz = 0;
  int32_t Width3dB = 0;
};

// The transform length for d samples of a click: 512 up to 420, 1024 up to 900, else 2048.
int32_t SpectrumLength(int32_t d);

// Spectrum of samples clickStart .. count - 1, centred in zeros, at 0, 1, 2 ... kHz.
tWaveSpectrum ComputeWaveSpectrum(const std::vector<int32_t>& samples, int32_t count, int32_t clickStart);

}  // namespace analysis
