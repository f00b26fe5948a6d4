#include "display/Frame.h"

#include "display/DisplayOptions.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "display/YScales.h"
#include "files/FileSlot.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

#include <algorithm>

namespace display {

using namespace files;
using platform::Canvas;

namespace {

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

// The number at height h (label i) of a band; empty when the band shows none.
std::string ScaleLabel(const TFileRec& f, int i, int h) {
  const int64_t step = YScaleLabelStep;
  if (!IsClickUnit(DisplayTimeUnit)) {
    if (IsTrainFile(f) && f.FileYaxisType != tyQClass && f.FileYaxisType != tySpClass) return "";
    if (CountScale <= 0) return "";
    const int64_t v = (RoundHalfEven(h / CountScale + step / 2) / step) * step;
    return std::to_string(v);
  }
  const int64_t v = i * step;
  if (IsAmplitudeType(f.FileYaxisType)) {
    const bool pascals = AmpDisplayType == taPascals;
    const int64_t divisor = pascals ? 10 : 1;
    return std::to_string((f.VORN ? 2 * v : v) / divisor) + (pascals ? " Pa" : "SPL");
  }
  switch (f.FileYaxisType) {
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

void DrawScaleColumn(Canvas& canvas) {
  const int x = DisplayRight + 6;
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
        if (!text.empty()) canvas.TextOut(x, f.FileYbottom - h - 5, text);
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
  canvas.Font.SetHeight(18);
  const TDisplayTimeUnit u = DisplayTimeUnit;
  auto label = [&](int x, const std::string& text, bool tick) {
    canvas.TextOut(x - 1, DisplayBottom, text);
    if (!tick) return;
    canvas.MoveTo(x, DisplayBottom);
    canvas.LineTo(x, DisplayBottom + 4);
  };
  a = std::max(1, a);
  if (u <= td500us) {
    // Times or distances along the finest units; labels only where the display reaches.
    const int64_t tpp = TicksPerPixel;
    const auto* distances = F->Find<platform::RadioButton>("AsDistances");
    if (distances && distances->Checked()) {
      canvas.TextOut(DisplayLeft - 1, DisplayBottom, "I   0 metres");
      for (int64_t k = 1; k <= DisplayWidth * 3 / a / 2; ++k)
        canvas.TextOut(static_cast<int>(DisplayLeft - 1 + 2 * a * k / 3), DisplayBottom,
                       "I   " + std::to_string(k * tpp / 2) + "m");
    } else {
      canvas.TextOut(DisplayLeft - 1, DisplayBottom, "I   0 msecs");
      for (int64_t k = 1; k <= DisplayWidth / a; ++k)
        canvas.TextOut(static_cast<int>(DisplayLeft + a * k - 1), DisplayBottom,
                       "I   " + std::to_string(a * k * tpp / 200) + "ms");
    }
  } else {
    for (int i = 0; i <= DisplayWidth / a; ++i) {
      const int x = DisplayLeft + a * i;
      const int64_t v = static_cast<int64_t>(a) * i * TicksPerPixel;
      if (u <= td5Ms) label(x, "I " + FormatFixed(v / 200'000.0, 1) + "s", true);
      else if (u <= td100Ms) label(x, "I " + FormatFixed(v / 200'000.0, 0) + "s", true);
      else label(x, "I " + std::to_string(static_cast<int64_t>(UnitRow(u).RulerStep) * i) + UnitRow(u).RulerSuffix, true);
    }
  }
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
  canvas.FillRect({DisplayLeft - 36, DisplayTop - 1, DisplayLeft, DisplayBottom});
  canvas.Font.Name = "Microsoft Sans Serif";
  canvas.Font.Color = platform::clBlack;
  const std::string bins = BinText();
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    const TFileRec& f = Fs[FN];
    if (!f.Open) continue;
    const std::string title = AxisTitle(f);
    if (!title.empty()) TF_RotatedTextOut(90, DisplayLeft - 24, f.FileYbottom - 2, -9, title + bins);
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
