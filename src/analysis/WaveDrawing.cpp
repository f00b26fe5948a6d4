/*
 * Drawing helpers for the wave window: a frequency grid, a time scale, the waveform, legends, the
 * per-cycle frequency line, and the spectrum with its axes. Each draws on a Canvas given by the
 * caller. In the wave picture, frequency rises 1 pixel per kHz from the canvas bottom; in the
 * spectrum, frequency runs 2 pixels per kHz across. Each function sets the pen or font colour it
 * draws with before drawing.
 */
#include "analysis/WaveDrawing.h"

#include "files/Rounding.h"

#include <algorithm>
#include <string>

namespace analysis {

using platform::Canvas;
using platform::Color;
using platform::PenStyle;

namespace {

constexpr int32_t kSamplesPerTimeMark = 20;  // 10 us at 0.5 us a sample
constexpr int32_t kSpectrumBase = 180;       // y of 0 on the spectrum picture
constexpr int32_t kSpectrumTopKHz = 250;
constexpr Color kDarkGrid = platform::Rgb(45, 45, 45);

void SetPen(Canvas& c, Color colour, int width, PenStyle style = PenStyle::Solid) {
  c.Pen.Color = colour;
  c.Pen.Width = width;
  c.Pen.Style = style;
}

void Line(Canvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

void Text(Canvas& c, Color colour, int x, int y, const std::string& text) {
  c.Font.Color = colour;
  c.TextOut(x, y, text);
}

}  // namespace

void DrawFrequencyGrid(Canvas& c, int32_t waveW) {
  const int h = c.Height();
  for (const int khz : {50, 100, 150, 200}) {
    SetPen(c, platform::clGray, 1, PenStyle::Dot);
    // The grid line sits 1 pixel per kHz above the bottom, so 100 kHz is 100 pixels up.
    Line(c, 0, h - khz, waveW, h - khz);
    Text(c, platform::clWhite, waveW + 4, h - khz - 5, std::to_string(khz) + "kHz");
  }
}

void DrawTimeScale(Canvas& c, const tWaveBuild& b, int32_t waveW) {
  const int h = c.Height();
  // For example, 2 pixels per sample put a mark every 40 pixels.
  const int step = kSamplesPerTimeMark * b.Px;
  // Marks cover at least 100 pixels, even for a narrow wave.
  const int end = std::max(100, waveW);
  int x = 0;
  for (; x < end; x += step) Text(c, platform::clGray, x - 2, h - 10, "|");
  // The label follows the first x past the last mark.
  Text(c, platform::clGray, x, h - 15, " 10 microseconds");
}

void DrawWaveform(Canvas& c, const tWaveBuild& b) {
  const int mid = c.Height() / 2;
  SetPen(c, platform::clWhite, 1);
  Line(c, 3, mid, c.Width(), mid);
  // Shrinks only when the peak-to-peak height would not fit. For example, height 210 and MaxAbs
  // 150 give 300 ≥ 200, so s = 200/300; with MaxAbs 50, s stays 1.
  const double s = 2 * b.MaxAbs < c.Height() - 10 ? 1.0 : (c.Height() - 10) / (2.0 * b.MaxAbs);
  const auto y = [&](int32_t i) { return files::RoundHalfEven32(mid - b.WaveSamples[static_cast<size_t>(i)] * s); };
  // Starts white and turns yellow at ClickStart; with ClickStart 0 or less the whole trace is
  // yellow.
  SetPen(c, b.ClickStart > 0 ? platform::clWhite : platform::clYellow, 2);
  c.MoveTo(1, y(0));
  // Samples 0..last are read, so WaveSamples must hold at least last + 1 entries.
  const int32_t last = std::min(c.Width(), b.Count);
  for (int32_t i = 1; i <= last; ++i) {
    if (i == b.ClickStart) c.Pen.Color = platform::clYellow;
    c.LineTo(i * b.Px + 1, y(i));
  }
}

void DrawWaveLegends(Canvas& c, const files::tClk& k, int32_t waveW) {
  const int x = waveW + 50;
  Text(c, platform::clWhite, x, 10, std::to_string(k.DisplayMaxPk) + " max wave amplitude ");
  Text(c, platform::clWhite, x, 30, std::to_string(k.ClkKHZinUse) + " kHz (from IPIs or duration)");
  Text(c, platform::clYellow, x, 50, std::to_string(k.Ncyc) + " cycles logged");
}

void DrawCycleFrequencies(Canvas& c, const tWaveBuild& b) {
  const std::vector<tCyclePoint> points = CycleFrequencyPoints(b);
  if (points.empty()) return;
  const int h = c.Height();
  SetPen(c, platform::clFuchsia, 2);
  // Uses the same bottom-up kHz scale as DrawFrequencyGrid, so the line meets the grid labels.
  c.MoveTo(points[0].X, h - points[0].KHz);
  for (size_t j = 1; j < points.size(); ++j) c.LineTo(points[j].X, h - points[j].KHz);
}

void DrawSpectrumAxes(Canvas& c) {
  for (int khz = 0; khz <= kSpectrumTopKHz; khz += 10) {
    // 2 pixels per kHz, so 250 kHz is at x 500.
    const int x = 2 * khz;
    // Every 50 kHz gets a label, a silver tick from 179 to 195 across the baseline, and a grid
    // line from the baseline up; the other 10-kHz lines start at 184.
    if (khz % 50 == 0) {
      if (khz < kSpectrumTopKHz) Text(c, platform::clWhite, x + 4, 185, std::to_string(khz) + " kHz");
      SetPen(c, platform::clSilver, 1);
      Line(c, x, 195, x, 179);
      SetPen(c, kDarkGrid, 1);
      Line(c, x, kSpectrumBase, x, 0);
    } else {
      SetPen(c, kDarkGrid, 1);
      Line(c, x, 184, x, 0);
    }
  }
  SetPen(c, platform::clWhite, 1);
  // The baseline runs just past the 250 kHz line at x 500.
  Line(c, 0, kSpectrumBase, 501, kSpectrumBase);
}

void DrawSpectrumCurve(Canvas& c, const tWaveSpectrum& s) {
  if (s.WavSpectrum.empty()) return;
  SetPen(c, platform::clGreen, 2);
  // Each spectrum value is drawn as pixels above the baseline.
  c.MoveTo(0, kSpectrumBase - s.WavSpectrum[0]);
  // At most points 0..250 are drawn, which keeps x within 500.
  const int32_t last = std::min<int32_t>(static_cast<int32_t>(s.WavSpectrum.size()) - 1, kSpectrumTopKHz);
  for (int32_t k = 1; k <= last; ++k) c.LineTo(2 * k, kSpectrumBase - s.WavSpectrum[static_cast<size_t>(k)]);
}

}  // namespace analysis
