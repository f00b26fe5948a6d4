#pragma once
// The frequency content of an encounter: a kHz histogram smoothed until it shows at most six
// peaks, then once more; the peaks above a 32nd of the histogram's maximum and the valleys
// between them. The computation is pure; the drawing replays its steps on a canvas.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Canvas.h"

namespace exports {

using tKhzHistogram = std::array<int64_t, 256>;

enum class TEncounterRunKind : uint8_t { Vorn, Lisk };
enum class TEncounterGraphKind : uint8_t { TrainClicks, AllClicks };

struct tSpectrumPeak {
  int32_t Khz = 0;
  int64_t Height = 0;  // the final curve at the peak
  friend bool operator==(const tSpectrumPeak&, const tSpectrumPeak&) = default;
};

struct tEncounterSpectrum {
  std::vector<tKhzHistogram> Passes;   // the curve of each smoothing pass before the final one
  std::vector<int32_t> PassPeakCounts;  // the peaks each of those passes counted
  tKhzHistogram Final{};                // the final curve, the one peaks and valleys come from
  std::vector<tSpectrumPeak> Peaks;     // ascending kHz, at most five
  std::array<int32_t, 5> Valleys{};     // [1..4] kHz; 0 = none
  int32_t PassCount() const { return static_cast<int32_t>(Passes.size()); }
};

// The passes before the final one stop at 1,000: the loop converges long before, the cap only
// guards against a fault.
inline constexpr int kMaxSpectrumPasses = 1000;

// One smoothing pass with weights 1 1 1 2 1 1 1 over 20..160 kHz; every other bin is 0.
tKhzHistogram SmoothKhzHistogram(const tKhzHistogram& h);
// The peaks of a curve over 20..160 kHz: a flat top counts once, at its highest kHz.
int32_t CountSpectrumPeaks(const tKhzHistogram& s);

// The analysis of `h` whose largest bin is `maxBin` (taken as at least 1).
tEncounterSpectrum AnalyseEncounterSpectrumCore(tKhzHistogram h, int64_t maxBin);

// Where and how the graph is drawn: the display area of the main window and the boxes read at
// every drawing step.
struct tSpectrumGraph {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // the display area; bottom is its last row + 1
  std::function<bool()> ShowGraphs{};                 // the Export page's "graph" box
  std::function<bool()> WhiteScreen{};                // the display page's white screen box
  std::function<void(int64_t)> Wait{};                // the pause after a graph
};

// Draws the analysis as it was found, step by step, while ShowGraphs() holds.
void DrawEncounterSpectrum(platform::Canvas& c, const tSpectrumGraph& g, const tEncounterSpectrum& a,
                           int64_t maxBin, TEncounterRunKind run, TEncounterGraphKind graph);

// The analysis and, while the "graph" box is ticked, its drawing on the main window's display.
tEncounterSpectrum AnalyseEncounterSpectrum(const tKhzHistogram& h, int64_t maxBin, TEncounterRunKind run,
                                            TEncounterGraphKind graph);

}  // namespace exports
