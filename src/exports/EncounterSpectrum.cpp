#include "exports/EncounterSpectrum.h"

#include <algorithm>
#include <string>

#include "display/DisplayOptions.h"
#include "display/State.h"
#include "files/SharedState.h"
#include "platform/Services.h"

namespace exports {

tKhzHistogram SmoothKhzHistogram(const tKhzHistogram& h) {
  tKhzHistogram s{};
  for (int k = 20; k <= 160; ++k)
    s[k] = (h[k - 3] + h[k - 2] + h[k - 1] + 2 * h[k] + h[k + 1] + h[k + 2] + h[k + 3]) / 8;
  return s;
}

int32_t CountSpectrumPeaks(const tKhzHistogram& s) {
  int32_t n = 0;
  bool rising = true;
  for (int k = 20; k <= 160; ++k) {
    if (rising && s[k + 1] < s[k]) {
      ++n;
      rising = false;
    }
    if (s[k + 1] > s[k]) rising = true;
  }
  return n;
}

tEncounterSpectrum AnalyseEncounterSpectrumCore(tKhzHistogram h, int64_t maxBin) {
  maxBin = std::max<int64_t>(1, maxBin);
  tEncounterSpectrum a;
  // Below 20 kHz the first pass sees the mirror of 21..23; later passes see zeros there.
  h[17] = h[23], h[18] = h[22], h[19] = h[21];
  tKhzHistogram s{};
  int32_t count = 0;
  do {
    if (!a.Passes.empty()) h = s;
    s = SmoothKhzHistogram(h);
    count = CountSpectrumPeaks(s);
    a.Passes.push_back(s);
    a.PassPeakCounts.push_back(count);
  } while (count > 6 && a.PassCount() < kMaxSpectrumPasses);
  a.Final = SmoothKhzHistogram(s);
  const tKhzHistogram& f = a.Final;

  const size_t n = static_cast<size_t>(std::min(5, count));
  const int64_t threshold = maxBin / 32;
  bool rising = true;
  for (int m = 20; m <= 158 && a.Peaks.size() < n; ++m) {
    if (rising && f[m + 1] < f[m]) {
      if (f[m] > threshold) a.Peaks.push_back({m, f[m]});
      rising = false;
    }
    if (f[m + 1] > f[m]) rising = true;
  }

  size_t index = 1;
  for (size_t i = 0; i + 1 < a.Peaks.size() && index <= 4; ++i) {
    const int64_t h1 = a.Peaks[i].Height, h2 = a.Peaks[i + 1].Height;
    int64_t limit = std::max(std::max(h1, h2) / 4, std::min(h1, h2) / 2);
    for (int k = a.Peaks[i].Khz + 1; k < a.Peaks[i + 1].Khz; ++k)
      if (f[k] < limit) {
        limit = f[k];
        a.Valleys[index] = k;
      }
    if (a.Valleys[index] > 0) ++index;
  }
  return a;
}

namespace {

// v x scale div M without overflow, for 0 <= v <= M.
int32_t Scaled(int64_t v, int32_t scale, int64_t maxBin) {
  return static_cast<int32_t>(static_cast<__int128>(v) * scale / maxBin);
}

// The places of one graph kind, worked out from the display area.
struct tGraphPlaces {
  int32_t LabelY, Base, FinalStartY, PassCountY, FinalLabelY, ValleyFrom, ValleyTo;
  int32_t KhzSpan;  // pixels from 20 to 158 kHz
  platform::Font Font;
  platform::Color LabelColour, CurveColour;
};

constexpr int32_t kKhzShown = 158 - 20;
constexpr int32_t kLastLabelKhz = 150;

// 8 pixels a kHz where the display is wide enough; a narrower one takes a smaller step, so that
// the curves end on the frame's last column and the last label ends inside the frame.
int32_t KhzSpanOf(const tSpectrumGraph& g, int32_t lastLabelWidth) {
  const int32_t curves = g.Right - 2 - (g.Left + 2);
  const int32_t labels = (g.Right - 1 - lastLabelWidth - (g.Left + 2)) * kKhzShown / (kLastLabelKhz - 20);
  return std::clamp(std::min(curves, labels), 0, 8 * kKhzShown);
}

tGraphPlaces PlacesOf(platform::Canvas& c, const tSpectrumGraph& g, bool white, TEncounterRunKind run,
                      TEncounterGraphKind graph) {
  const int32_t b = g.Bottom - 50;
  tGraphPlaces p{};
  if (graph == TEncounterGraphKind::AllClicks)
    p.Font.SetHeight(run == TEncounterRunKind::Vorn ? 12 : 20);
  else if (run == TEncounterRunKind::Vorn)
    p.Font.SetHeight(20);
  else
    p.Font.SetSize(9);
  c.Font = p.Font;
  p.KhzSpan = KhzSpanOf(g, c.TextWidth(std::to_string(kLastLabelKhz)));
  // The lowest row at which a text still ends inside the display.
  const int32_t lowest = g.Bottom - c.TextHeight("0");
  if (graph == TEncounterGraphKind::AllClicks) {
    // The rows given in client pixels move up together on a display too short for them: the
    // labels stay under the curves' base, the counts under the labels.
    const int32_t shift = std::max(0, 640 - lowest);
    const auto row = [&](int32_t y) { return std::max(g.Top, y - shift); };
    p.LabelColour = p.CurveColour = platform::clWhite;
    p.LabelY = row(612);
    p.Base = p.FinalStartY = b;
    p.PassCountY = p.FinalLabelY = row(640);
    p.ValleyFrom = b;
    p.ValleyTo = row(550);
    return p;
  }
  p.LabelColour = p.CurveColour = white ? platform::clBlack : platform::clWhite;
  p.LabelY = b;
  p.FinalStartY = b;
  if (run == TEncounterRunKind::Vorn) {
    p.Base = b;
    p.PassCountY = b + 22;
    p.ValleyFrom = b;
    p.ValleyTo = b - 200;
  } else {
    // Measured from the display's top, not its left edge.
    p.Base = std::min(g.Top + 582, b);
    p.PassCountY = std::min(p.Base + 40, lowest);
    p.ValleyFrom = p.Base;
    p.ValleyTo = p.Base - 50;
  }
  // Where the display is too short for its row, the final label replaces the last pass count.
  p.FinalLabelY = 640 <= lowest ? 640 : p.PassCountY;
  return p;
}

int32_t XOfKhz(const tSpectrumGraph& g, const tGraphPlaces& p, int k) {
  return g.Left + 2 + (k - 20) * p.KhzSpan / kKhzShown;
}

void Curve(platform::Canvas& c, const tSpectrumGraph& g, const tGraphPlaces& p, const tKhzHistogram& s,
           int64_t maxBin, int32_t startY) {
  c.MoveTo(g.Left + 2, startY);
  // A display shorter than the curve's 512 pixels cuts its tops at the display's top edge.
  for (int k = 20; k <= 158; ++k) c.LineTo(XOfKhz(g, p, k), std::max(g.Top, p.Base - Scaled(s[k], 512, maxBin)));
}

bool Showing(const tSpectrumGraph& g) { return g.ShowGraphs && g.ShowGraphs(); }
bool White(const tSpectrumGraph& g) { return g.WhiteScreen && g.WhiteScreen(); }
platform::Color FrameColour(const tSpectrumGraph& g) { return White(g) ? platform::clWhite : platform::Rgb(40, 90, 0); }

// A text that replaces the one written at the same place before (a pass's peak count, the final
// label): on the graph's colour, so that no stroke of the old one shows between the new one's.
void WriteOver(platform::Canvas& c, const tSpectrumGraph& g, int32_t y, const std::string& text) {
  c.Brush.Style = platform::BrushStyle::Solid;
  c.Brush.Color = FrameColour(g);
  c.TextOut(g.Left + 2, y, text);
  c.Brush.Style = platform::BrushStyle::Clear;
}

}  // namespace

void DrawEncounterSpectrum(platform::Canvas& c, const tSpectrumGraph& g, const tEncounterSpectrum& a,
                           int64_t maxBin, TEncounterRunKind run, TEncounterGraphKind graph) {
  maxBin = std::max<int64_t>(1, maxBin);
  if (!Showing(g)) return;
  tGraphPlaces p = PlacesOf(c, g, White(g), run, graph);
  c.Brush.Style = platform::BrushStyle::Solid;
  c.Brush.Color = FrameColour(g);
  c.FillRect({g.Left, g.Top, g.Right - 1, g.Bottom});
  c.Font = p.Font;
  c.Font.Color = p.LabelColour;
  c.Brush.Style = platform::BrushStyle::Clear;
  for (int k = 20; k <= 158; k += 10) c.TextOut(XOfKhz(g, p, k), p.LabelY, std::to_string(k));

  for (int32_t i = 0; i < a.PassCount(); ++i) {
    if (!Showing(g)) return;
    c.Pen.Style = platform::PenStyle::Solid;
    c.Pen.Color = files::KhzColours[std::min(120, 16 * (i + 1) + 25)];
    Curve(c, g, p, a.Passes[static_cast<size_t>(i)], maxBin, p.Base);
    WriteOver(c, g, p.PassCountY, std::to_string(a.PassPeakCounts[static_cast<size_t>(i)]) + "  ");
  }

  if (!Showing(g)) return;
  c.Pen.Color = p.CurveColour;
  Curve(c, g, p, a.Final, maxBin, p.FinalStartY);
  WriteOver(c, g, p.FinalLabelY,
            std::string(run == TEncounterRunKind::Vorn ? "VN3  " : "LK3  ") + std::to_string(a.Peaks.size()) + "  ");
  c.Pen.Style = platform::PenStyle::Dot;
  for (const tSpectrumPeak& pk : a.Peaks) {
    const int32_t x = XOfKhz(g, p, pk.Khz);
    c.MoveTo(x, g.Top);
    c.LineTo(x, p.Base - Scaled(a.Final[static_cast<size_t>(pk.Khz)], 256, maxBin));
  }
  c.Pen.Color = platform::Rgb(0, 128, 0);
  for (int v = 1; v <= 4; ++v)
    if (const int32_t k = a.Valleys[static_cast<size_t>(v)]; k > 0) {
      c.MoveTo(XOfKhz(g, p, k), p.ValleyFrom);
      c.LineTo(XOfKhz(g, p, k), p.ValleyTo);
    }
  c.Pen.Style = platform::PenStyle::Solid;
  if (g.Wait) g.Wait(2000);
}

tEncounterSpectrum AnalyseEncounterSpectrum(const tKhzHistogram& h, int64_t maxBin, TEncounterRunKind run,
                                            TEncounterGraphKind graph) {
  tEncounterSpectrum a = AnalyseEncounterSpectrumCore(h, maxBin);
  tSpectrumGraph g;
  g.Left = display::DisplayLeft;
  g.Top = display::DisplayTop;
  g.Right = display::DisplayRight;
  g.Bottom = display::DisplayBottom;
  g.ShowGraphs = [] { return display::Ticked("ShowEncGraphs"); };
  g.WhiteScreen = [] { return display::Ticked("WhiteScreen"); };
  g.Wait = [](int64_t ms) { platform::WaitMs(ms); };
  if (g.ShowGraphs() && display::F) DrawEncounterSpectrum(display::F->GetCanvas(), g, a, maxBin, run, graph);
  return a;
}

}  // namespace exports
