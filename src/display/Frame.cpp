#include "display/Frame.h"

#include "display/BandTitle.h"
#include "display/DisplayOptions.h"
#include "display/PlotArea.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "display/YScales.h"
#include "files/FileSlot.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace display {

using namespace files;
using platform::Canvas;

namespace {

constexpr int kScaleInset = 6;          // the scale numbers' distance from the display's right edge
constexpr int kSmallestScalePixels = 8;  // a scale number is never drawn smaller

bool IsTrainFile(const TFileRec& f) { return f.FileType == ftLK3 || f.FileType == ftVN3; }

bool IsAmplitudeType(TYaxisType t) { return t == tyBW || t == tyMaxPk || t == tyAmpProfile || t == tyQClass; }

// The scale a band's numbers are drawn by.
double ScaleOf(const TFileRec& f) {
  if (!IsClickUnit(DisplayTimeUnit)) return CountScale;
  switch (f.FileYaxisType) {
    case tyBW: case tyMaxPk: case tyAmpProfile: case tyQClass: return SPLScale;
    case tyICIs: return ICIScale;
    case tyPRFs: return PRFScale;
    case tyAvFreq: case tyFreqProfile: return KHZScale;
    case tyNcyc: case tyNBHFi: case tyWUTSrisk: case tyClstrN: case tySpClass: return NcycScale;
    case tyBatteryVoltage: return f.FileType == ftLK1 || f.FileType == ftVN1 ? CountScale / 10 : CountScale;
  }
  return CountScale;
}

// A click unit's number v of a band of type t; empty for battery bands.
std::string ClickScaleText(TYaxisType t, bool vorn, bool pascals, int64_t v) {
  if (IsAmplitudeType(t)) {
    const int64_t divisor = pascals ? 10 : 1;
    return std::to_string((vorn ? 2 * v : v) / divisor) + (pascals ? " Pa" : "SPL");
  }
  switch (t) {
    case tyAvFreq: case tyFreqProfile: return std::to_string(v) + "kHz";
    case tyNcyc: case tySpClass: return std::to_string(v) + "cyc";
    case tyNBHFi: return std::to_string(RoundHalfEven(v * 0.5)) + "NBHFi";
    case tyWUTSrisk: return std::to_string(RoundHalfEven(v * 0.5)) + "WUTSx";
    case tyClstrN: return std::to_string(v) + " in Clstr";
    case tyICIs: return std::to_string(v) + "ms";
    case tyPRFs: return std::to_string(v) + "Clx/s";
    default: return "";
  }
}

// The number at height h (label i) of a band; empty when the band shows none.
std::string ScaleLabel(const TFileRec& f, int i, int h) {
  const int64_t step = YScaleLabelStep;
  if (!IsClickUnit(DisplayTimeUnit)) {
    if (IsTrainFile(f) && f.FileYaxisType != tyQClass && f.FileYaxisType != tySpClass) return "";
    if (CountScale <= 0) return "";
    const int64_t v = (RoundHalfEven(h / CountScale + step / 2) / step) * step;
    return std::to_string(v);
  }
  return ClickScaleText(f.FileYaxisType, f.VORN, AmpDisplayType == taPascals, i * step);
}

// The font of the ruler and the scale column.
void UseFrameFont(Canvas& canvas) { canvas.Font.SetHeight(18); }

// Steps the font down until `text` fits `room`, but never below the scale numbers' smallest size.
void ShrinkToFit(Canvas& canvas, const std::string& text, int room) {
  while (canvas.Font.PixelSize > kSmallestScalePixels && canvas.TextWidth(text) > room) --canvas.Font.PixelSize;
}

// Draws texts left to right from the ruler's top edge, each clipped where the next one begins
// (the last at the window's edge), so that a label wider than the mark spacing cannot run into the
// next; `tick` also marks each x.
void DrawRulerLabels(Canvas& canvas, const std::vector<std::pair<int, std::string>>& labels, bool tick) {
  for (size_t k = 0; k < labels.size(); ++k) {
    const auto& [x, text] = labels[k];
    const int right = k + 1 < labels.size() ? labels[k + 1].first - 1 : F->ClientWidth();
    canvas.TextRect({x - 1, DisplayBottom, right, RulerBottom}, x - 1, DisplayBottom, text);
    if (!tick) continue;
    canvas.MoveTo(x, DisplayBottom);
    canvas.LineTo(x, DisplayBottom + 4);
  }
}

// The finest units' labels stand closer than their texts are wide: a label that would start on
// the text of the one before it is left out, so that every label drawn reads whole.
void DropCoveredLabels(Canvas& canvas, std::vector<std::pair<int, std::string>>& labels) {
  std::vector<std::pair<int, std::string>> kept;
  int freeFrom = std::numeric_limits<int>::min();
  for (auto& label : labels) {
    if (label.first - 1 < freeFrom) continue;
    freeFrom = label.first - 1 + canvas.TextWidth(label.second);
    kept.push_back(std::move(label));
  }
  labels = std::move(kept);
}

// The widest of the numbers that a band of type t writes while its scale edit holds its design text.
int WidestClickScaleText(Canvas& canvas, TYaxisType t) {
  const int32_t n = DesignYScaleMax(t);
  if (n < 1) return 0;
  const int32_t step = LabelStepFor(n, 1);
  const int64_t top = (n - 1) / step * step;  // labels stay below the band's top
  int widest = 0;
  for (const bool vorn : {false, true})
    for (const bool pascals : {false, true}) widest = std::max(widest, canvas.TextWidth(ClickScaleText(t, vorn, pascals, top)));
  return widest;
}

// The column is as wide as its numbers at the design scales; a number of a scale typed far beyond
// them takes a smaller font rather than losing its last digits at the window's edge, where it would
// read as another number.
void DrawScaleLabel(Canvas& canvas, int x, int y, const std::string& text) {
  ShrinkToFit(canvas, text, F->ClientWidth() - x);
  canvas.TextOut(x, y, text);
  UseFrameFont(canvas);
}

void DrawScaleColumn(Canvas& canvas) {
  const int x = DisplayRight + kScaleInset;
  canvas.Pen.Width = 1;
  canvas.Font.Color = platform::clBlack;
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    const TFileRec& f = Fs[FN];
    if (!f.Open) continue;
    const double scale = ScaleOf(f);
    const int64_t n = scale > 0 ? RoundHalfEven(BandHeight / scale) : BandHeight;
    YScaleLabelStep = LabelStepFor(n, YScaleLabelStep);
    int i = 0, h = 0, last = 0;
    while (h < BandHeight - 12 && i < 60) {
      if (i >= 1 && h - 19 > last) {
        const std::string text = ScaleLabel(f, i, h);
        if (!text.empty()) DrawScaleLabel(canvas, x, f.FileYbottom - h - 5, text);
        last = h;
      }
      ++i;
      h = static_cast<int>(std::min<int64_t>(INT32_MAX, RoundHalfEven(i * YScaleLabelStep * scale)));
    }
  }
}

// Text of a minute unit's bin width, for titles and legends.
std::string BinText() {
  if (IsClickUnit(DisplayTimeUnit)) return "";
  const int b = BinMinutes;
  if (b >= 1 && b <= 59) return "  in " + std::to_string(b) + "Min bins";
  if (b == 60) return "  in 1hr bins";
  if (b == 186) return "  in 1/4 tide bins";
  if (b >= 360 && b <= 1440) return "  in " + std::to_string(b / 60) + "hr bins";
  if (b == 10080) return "  in 1week bins";
  return "";
}

std::string AxisTitle(const TFileRec& f) {
  const bool train = IsTrainFile(f);
  switch (f.FileYaxisType) {
    case tyAvFreq: return "Frequency - kHz";
    case tyFreqProfile: return "Freq Profile / kHz";
    case tyNcyc: return "Duration (Ncycles)";
    case tyBW: return "Bandwidth";
    case tyMaxPk:
      switch (AmpDisplayType) {
        case taExtrapolated: return "Amplitude full scale";
        case taPascals: return "Amplitude Pascals";
        case taLinearValue: return "Amplitude raw scale";
        case taRawSPL: return "";
      }
      return "";
    case tyAmpProfile: return "Amplitude Profile";
    case tyNBHFi: return "NBHF index";
    case tyWUTSrisk: return "Train WUTS risk";
    case tyClstrN: return train ? "N in multipath cluster" : "Cluster n/a";
    case tyICIs: return train ? "Inter-click interval" : "ICI n/a";
    case tyPRFs: return train ? "Clicks/s" : "Clicks/s n/a";
    case tyQClass: return train ? "Qclass colours / Amp" : "Qclass n/a";
    case tySpClass: return train ? "SpClass / Ncycles / Pk posn" : "Species class n/a";
    case tyBatteryVoltage: return "";
  }
  return "";
}

// The text of the one legend of a band (rule 5); empty for none.
std::string SingleLegend(const TFileRec& f) {
  const bool minutes = !IsClickUnit(DisplayTimeUnit);
  switch (f.FileYaxisType) {
    case tyNcyc: return minutes ? "Duration as Ncycles" : "Duration as Ncycles, Pk posn marked";
    case tyClstrN: return minutes ? "n/a in low resolution" : "N in multipath cluster";
    case tyQClass: return minutes ? "Qclass" : "Qclass colours / Amp";
    case tySpClass: return minutes ? "SpClass" : "SpClass / Ncycles / Pk posn";
    default: {
      const std::string title = AxisTitle(f);
      return title.empty() ? "" : title + BinText();
    }
  }
}

// A text of the legends written across the band, every 200 pixels.
void RepeatTextAcrossBand(Canvas& canvas, const TFileRec& f, const std::string& text) {
  for (int x = DisplayLeft + 30; x + 200 < DisplayRight; x += 200) canvas.TextOut(x, f.FileYTop + 20, text);
}

}  // namespace

int32_t LabelStepFor(int64_t n, int32_t previous) {
  struct tBand {
    int64_t UpTo;
    int32_t Step;
  };
  constexpr tBand kSteps[] = {{9, 1},        {19, 2},        {49, 5},         {256, 10},       {499, 50},
                              {1000, 100},   {2000, 200},    {5000, 500},     {10000, 1000},   {20000, 2000},
                              {50000, 5000}, {100000, 10000}, {200000, 20000}, {500000, 50000}};
  if (n < 1) return previous;
  for (const tBand& b : kSteps)
    if (n <= b.UpTo) return b.Step;
  return previous;
}

int ScaleColumnWidth() {
  Canvas& canvas = F->GetCanvas();
  const platform::Font font = canvas.Font;
  UseFrameFont(canvas);
  int widest = canvas.TextWidth(std::to_string(DesignYScaleMax("CountYscaleMaxEdit")));  // the minute units' counts
  for (int t = tyAvFreq; t <= tyBatteryVoltage; ++t) widest = std::max(widest, WidestClickScaleText(canvas, TYaxisType(t)));
  canvas.Font = font;
  return kScaleInset + widest;
}

void RedrawScales() {
  RecomputeYScales();
  DrawYAxisTitles();
  RedrawDisplayFrame();
  ScalesNeedRedraw = false;
}

void RedrawDisplayFrame() {
  if (GraphBeingDrawn || BatchRunning) return;
  Ctl<platform::Label>("DataPosnLbl").SetCaption("");
  Canvas& canvas = F->GetCanvas();
  canvas.Font.Color = platform::clBlack;
  const int32_t spacing = SetTimeScale();
  GiveBackUnpaintedMargins();
  canvas.Brush.Style = platform::BrushStyle::Solid;
  canvas.Brush.Color = platform::clWhite;
  canvas.FillRect({DisplayRight, DisplayTop - 1, F->ClientWidth(), F->ClientHeight()});
  canvas.FillRect({DisplayLeft - 36, DisplayBottom, F->ClientWidth(), RulerBottom});
  Ctl<platform::Shape>("BackBar").Invalidate();
  DrawTimeRuler(spacing);
  DrawScaleColumn(canvas);
  MarkCurrentUnitLabel();
}

void DrawTimeRuler(int32_t a) {
  Canvas& canvas = F->GetCanvas();
  canvas.Pen = {platform::clBlack, 1, platform::PenStyle::Solid};
  UseFrameFont(canvas);
  const TDisplayTimeUnit u = DisplayTimeUnit;
  a = std::max(1, a);
  std::vector<std::pair<int, std::string>> labels;
  if (u <= td500us) {
    // Times or distances along the finest units; labels only where the display reaches.
    const int64_t tpp = TicksPerPixel;
    const auto* distances = F->Find<platform::RadioButton>("AsDistances");
    if (distances && distances->Checked()) {
      labels.emplace_back(DisplayLeft, "I   0 metres");
      for (int64_t k = 1; k <= DisplayWidth * 3 / a / 2; ++k)
        labels.emplace_back(static_cast<int>(DisplayLeft + 2 * a * k / 3), "I   " + std::to_string(k * tpp / 2) + "m");
    } else {
      labels.emplace_back(DisplayLeft, "I   0 msecs");
      for (int64_t k = 1; k <= DisplayWidth / a; ++k)
        labels.emplace_back(static_cast<int>(DisplayLeft + a * k), "I   " + std::to_string(a * k * tpp / 200) + "ms");
    }
    DropCoveredLabels(canvas, labels);
  } else {
    for (int i = 0; i <= DisplayWidth / a; ++i) {
      const int x = DisplayLeft + a * i;
      const int64_t v = static_cast<int64_t>(a) * i * TicksPerPixel;
      if (u <= td5Ms) labels.emplace_back(x, "I " + FormatFixed(v / 200'000.0, 1) + "s");
      else if (u <= td100Ms) labels.emplace_back(x, "I " + FormatFixed(v / 200'000.0, 0) + "s");
      else labels.emplace_back(x, "I " + std::to_string(static_cast<int64_t>(UnitRow(u).RulerStep) * i) + UnitRow(u).RulerSuffix);
    }
  }
  DrawRulerLabels(canvas, labels, u > td500us);
  if (!ScreenGrabActive) {
    const int x = (DisplayLeft + DisplayRight - 1) / 2;
    canvas.Pen = {platform::Rgb(0, 128, 0), 3, platform::PenStyle::Solid};
    canvas.MoveTo(x, DisplayBottom + 2);
    canvas.LineTo(x, DisplayBottom + 20);
  }
}

void DrawYAxisTitles() {
  Canvas& canvas = F->GetCanvas();
  canvas.Brush.Style = platform::BrushStyle::Solid;
  canvas.Brush.Color = platform::clWhite;
  // Titles stay inside their bands, which lie inside the display's height.
  canvas.FillRect({DisplayLeft - kTitleStrip, DisplayTop - 1, DisplayLeft, DisplayBottom});
  canvas.Font.Name = "Microsoft Sans Serif";
  canvas.Font.Color = platform::clBlack;
  canvas.Font.SetSize(-9);
  const std::string bins = BinText();
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    const TFileRec& f = Fs[FN];
    const std::string name = AxisTitle(f);
    if (!f.Open || name.empty()) continue;
    const platform::Rect strip{DisplayLeft - kTitleStrip, f.FileYTop, DisplayLeft, f.FileYbottom};
    DrawBandTitle(canvas, strip, f.FileYbottom - 2, name, bins);
  }
}

void DrawBandLegends() {
  Canvas& canvas = F->GetCanvas();
  canvas.Brush.Style = platform::BrushStyle::Solid;
  canvas.Brush.Color = Ticked("WhiteScreen") ? platform::clWhite : platform::clBlack;
  canvas.Font.Color = platform::clGray;
  canvas.Font.SetHeight(18);
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    const TFileRec& f = Fs[FN];
    if (!f.Open) continue;
    const std::string prefix = "(f" + std::to_string(FN) + ") ";
    const TYaxisType t = f.FileYaxisType;
    const TFileType ft = f.FileType;
    if ((ft == ftLK1 || ft == ftLK2 || ft == ftLK3) && t == tyWUTSrisk) {
      RepeatTextAcrossBand(canvas, f, prefix + "N/A from Lisk");
    } else if (ft <= ftLK2 && (t == tyWUTSrisk || t == tyQClass || t == tySpClass)) {
      RepeatTextAcrossBand(canvas, f, prefix + "(VN3 or LK3 only)");
    } else if (ft != ftVN2 && ft != ftVN3 && t == tyClstrN) {
      RepeatTextAcrossBand(canvas, f, prefix + "(VN3 or LK3 only)");
    } else if (ft < ftVN3 && t == tyWUTSrisk) {
      RepeatTextAcrossBand(canvas, f, prefix + "VN3 files only");
    } else if (const std::string legend = SingleLegend(f); !legend.empty()) {
      canvas.TextOut(DisplayLeft + 30, f.FileYTop + 40, prefix + legend);
    }
  }
}

void DrawBandSeparators() {
  Canvas& canvas = F->GetCanvas();
  const bool white = Ticked("WhiteScreen");
  canvas.Pen = {white ? platform::clBlack : platform::clSilver, 1, platform::PenStyle::Solid};
  int open = 0;
  for (int FN = 1; FN <= MaxFileSlots; ++FN) open += Fs[FN].Open ? 1 : 0;
  if (open > 1)
    for (int FN = 2; FN <= MaxFileSlots; ++FN)
      if (Fs[FN].Open) {
        canvas.MoveTo(DisplayLeft, Fs[FN].FileYbottom);
        canvas.LineTo(DisplayRight + 1, Fs[FN].FileYbottom);
      }
  if (white) {
    canvas.Pen.Color = platform::clBlack;
    canvas.Polyline({{DisplayLeft, DisplayTop + 1}, {DisplayRight, DisplayTop + 1}, {DisplayRight, DisplayBottom - 1},
                     {DisplayLeft, DisplayBottom - 1}, {DisplayLeft, DisplayTop + 1}});
  }
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    const TFileRec& f = Fs[FN];
    if (!f.Open || f.FileYaxisType != tyBatteryVoltage || !f.ThisFileNotaRepeat) continue;
    canvas.Font.SetSize(11);
    canvas.Brush.Style = platform::BrushStyle::Solid;
    canvas.Brush.Color = platform::clRed;
    canvas.TextOut(DisplayLeft + 20, f.FileYbottom - 40, "Battery stack 1");
    canvas.Brush.Color = platform::Rgb(0, 128, 0);
    canvas.TextOut(DisplayLeft + 20, f.FileYbottom - 20, "Battery stack 2");
    canvas.Brush.Color = platform::clBlack;
  }
}

void TF_RotatedTextOut(int Angle, int X, int Y, int Size, const std::string& Text) {
  Canvas& canvas = F->GetCanvas();
  canvas.Font.SetSize(Size);
  canvas.TextOutRotated(X, Y, Angle, Text);
}

}  // namespace display
