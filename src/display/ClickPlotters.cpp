/*
 * Draws the current click of a file slot as one mark in that slot's band, in the form the band's
 * y-axis type asks for. PlotClick is the single entry point and picks one plotter per band type.
 * Each plotter reads the slot's current click, scales a value with the shared scales, clamps it to
 * the band and draws upward from FileYbottom. The plotters share the canvas pen and brush,
 * PlotOptions (filled by ReadClickPlotOptions before a screen is painted) and TrainLastPoints. The
 * frequency, interval and rate plotters keep each train's last point in TrainLastPoints, so clicks
 * must arrive in time order within a slot.
 */
#include "display/ClickPlotters.h"

#include "display/Colours.h"
#include "display/DisplayOptions.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "display/YScales.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"

#include <algorithm>
#include <string>

namespace display {

using namespace files;
using platform::Canvas;
using platform::Color;
using platform::PenStyle;
using platform::Rgb;

namespace {

Canvas& Cv() { return F->GetCanvas(); }

// Giving a brush a colour makes it solid, as on the desktop.
void SetBrush(Canvas& c, Color colour) {
  c.Brush.Color = colour;
  c.Brush.Style = platform::BrushStyle::Solid;
}

// The three file types whose clicks carry train numbers and quality classes; only these get train
// lines, train colours and quality colours.
bool IsTrainType(TFileType t) { return t == ftVN2 || t == ftLK3 || t == ftVN3; }

// Takes a 64-bit value so that a rounded scaled product beyond the int32 range is limited before
// narrowing; callers that only need an upper bound pass INT32_MIN as lo. Example:
// Clamp(5'000'000'000, 1, 40) gives 40.
int32_t Clamp(int64_t v, int32_t lo, int32_t hi) { return static_cast<int32_t>(std::max<int64_t>(lo, std::min<int64_t>(hi, v))); }

// Every rounding of a scaled value in the plotters goes through this one function.
int64_t Round(double v) { return RoundHalfEven(v); }

// Height of v kHz, at least one pixel.
int64_t KhzHeight(int32_t v) { return std::max<int64_t>(1, Round(v * KHZScale)); }

// The colour table is indexed by the kHz value itself.
Color KhzColour(int32_t khz) { return KhzColours[khz]; }

Color TrainColour(int32_t n) {
  // Train numbers 0..255 match the inner range of TrainLastPoints; any other number raises a range
  // error.
  if (n < 0 || n > 255) RaiseRangeError("train number");
  return TrainColours[static_cast<size_t>(n)];
}

Color QualityColour(int32_t q) {
  if (q < 0 || q > 3) RaiseRangeError("quality class");
  return QualityColours[q];
}

// White on the black screen, black on the white one.
Color Foreground() { return PlotOptions.WhiteScreen ? platform::clBlack : platform::clWhite; }

// The width of the plotters' lines.
void SetLineWidth(Canvas& c) { c.Pen.Width = 1 + LineWidthExtra; }

// The height of the click's amplitude in its band, 1 .. band height.
int32_t AmpHeight(const TFileRec& f) {
  const int32_t pk = f.NrClk.DisplayMaxPk;
  int64_t a;
  // In pascals the peak is scaled ten times higher, and Vorn peaks are halved before scaling.
  // Example with SPLScale 0.2 and a peak of 100: Lisk 20 px, Vorn 10 px, pascals 200 px (then
  // limited to BandHeight).
  if (AmpDisplayType == taPascals) a = Round(pk * SPLScale * 10);
  else if (f.VORN) a = Round((pk >> 1) * SPLScale);
  else a = Round(pk * SPLScale);
  return Clamp(a, 1, BandHeight);
}

// The click's length in pixels at the current time scale, widened by the extra line width.
int32_t DurationWidth(const tClk& k) {
  // The divisor is at least 1, so a zero kHz or zero TicksPerPixel cannot divide by zero.
  const int64_t perPixel = std::max<int64_t>(1, static_cast<int64_t>(k.ClkKHZinUse) * TicksPerPixel);
  // Ncyc cycles at the click's kHz last Ncyc*200/kHz ticks. Example: 10 cycles at 130 kHz with 2
  // ticks per pixel gives 2000/260 = 7 px plus LineWidthExtra, and never less than 1 px before the
  // extra width is added.
  return static_cast<int32_t>(std::max<int64_t>(1, static_cast<int64_t>(k.Ncyc) * 200 / perPixel)) + LineWidthExtra;
}

// The end kHz as a vertical line down (or up) from the click's level.
void DrawEndFreq(Canvas& c, const TFileRec& f, int X, int32_t y) {
  const int32_t end = f.NrClk.EndKHZ;
  if (!PlotOptions.ShowEndFreq || end >= 170) return;
  // The end mark is always 1 px wide, and the pen keeps this width and the kHz colour for whatever
  // draws next.
  c.Pen.Width = 1;
  c.Pen.Color = KhzColour(end);
  // The end level is capped at the band height so the mark stays inside the slot's band.
  const int32_t e = static_cast<int32_t>(std::min<int64_t>(BandHeight, KhzHeight(end)));
  c.MoveTo(X, y);
  c.LineTo(X, f.FileYbottom - e);
  // Leaves the pen solid for the next plotter.
  c.Pen.Style = PenStyle::Solid;
}

Color TrainLineColour(int32_t q) {
  // Only quality classes 0..3 have a train-line colour; any other value raises a range error.
  switch (q) {
    case 0: return platform::clGray;
    case 1: return Rgb(70, 130, 0);
    case 2: return PlotOptions.WhiteScreen ? Rgb(225, 140, 0) : platform::clYellow;
    case 3: return platform::clRed;
  }
  RaiseRangeError("quality class");
}

// A filled bar of height h (the plotters that skip a bar reaching the right edge test first).
void Bar(Canvas& c, int X, int W, int32_t bottom, int32_t h) { c.FillRect({X, bottom - h, X + W, bottom}); }

Color SweepColour(int32_t s) {
  // ClickIPIsweep's -1 (a missing interval), any other negative sweep and any sweep above 4 fall
  // to gray.
  switch (s) {
    case 0: return Rgb(200, 220, 255);
    case 1: return platform::clGreen;
    case 2: return Rgb(225, 140, 0);
    case 3: case 4: return platform::clRed;
    default: return platform::clGray;
  }
}

// The index bars of the NBHF index and the WUTS risk.
void PlotIndexBar(int FN, int X, int32_t value) {
  const TFileRec& f = Fs[FN];
  Canvas& c = Cv();
  SetBrush(c, PlotOptions.BlackLines ? platform::clBlack : KhzColour(f.NrClk.ClkKHZinUse));
  // Height is value*2*NcycScale, capped at BandHeight and never under 2 px.
  const int32_t h = std::max(2, Clamp(Round(value * 2 * NcycScale), INT32_MIN, BandHeight));
  const int W = DurationWidth(f.NrClk);
  // A bar that would reach the right edge is skipped whole, not cut; PlotMaxPk and PlotQClass cut
  // theirs instead.
  if (X + W >= DisplayRight) return;
  Bar(c, X, W, f.FileYbottom, h);
}

// The pen of a train click that follows a gap, when gaps are marked.
void GapPen(Canvas& c, const tClk& k) {
  // The dotted silver pen needs both the click's gap flag and the admin-mode marking. Otherwise
  // only the style is reset, and the colour the caller chose stays.
  if (k.PrecedingGap && MarkPrecedingGaps) {
    c.Pen.Style = PenStyle::Dot;
    c.Pen.Color = platform::clSilver;
    SetBrush(c, platform::clBlack);
  } else {
    c.Pen.Style = PenStyle::Solid;
  }
}

Color PrfPenColour(const TFileRec& f) {
  const tClk& k = f.NrClk;
  // Black lines, and the LK1 and VN1 types, draw in the foreground colour. VN3 is coloured by its
  // rate score: 0 or less gives silver, 1..4 gives yellow-olive, above 4 gives red. Every other
  // type is coloured by its RateGood flag.
  if (PlotOptions.BlackLines) return Foreground();
  switch (f.FileType) {
    case ftLK1: case ftVN1: return Foreground();
    case ftVN3:
      if (k.tRateGoodScore <= 0) return platform::clSilver;
      return k.tRateGoodScore <= 4 ? Rgb(200, 200, 15) : platform::clRed;
    default: return k.RateGood ? platform::clRed : platform::clSilver;
  }
}

Color SpClassColour(tSpClass s, Color unchanged) {
  switch (s) {
    case spHP: return Rgb(93, 30, 255);
    case spDOL: return Rgb(225, 140, 0);
    case spUNX: return platform::clGray;
    case spSON: return platform::clMaroon;
    // spPossSON, and any class not listed here, keeps the colour passed in; PlotSpClass passes the
    // pen's current colour.
    case spPossSON: return unchanged;
  }
  return unchanged;
}

}  // namespace

void ReadClickPlotOptions() {
  // Read once, so every click of one screen sees the same settings; a box ticked later takes
  // effect on the next screen.
  tClickPlotOptions& o = PlotOptions;
  o.WhiteScreen = Ticked("WhiteScreen");
  o.BlackLines = Ticked("BlackLines");
  o.ShowEndFreq = Ticked("ShowEndFreq");
  o.ShowRealTimeSonarFilterBands = Ticked("ShowRealTimeSonarFilterBands");
  o.IPIbefore = Ticked("IPIbeforeChk");
  o.DottedMarks = Ticked("DottedMarks");
  o.ShowClicksWithRawDataAsDottedLines = Ticked("ShowClicksWithRawDataAsDottedLines");
  o.ColorByTrN = Ticked("ColorByTrN");
  o.UseSmoothedICIs = Ticked("UseSmoothedICIs");
  o.ShowOneTenthOfClickRate = Ticked("ShowOneTenthOfClickRate");
}

int64_t ScreenXOf(int32_t Mn, int32_t FiveMuSec) {
  const tRecTime& s = ScreenStartTime;
  // The minute difference is taken in 64 bits before it is multiplied, so screens many minutes
  // long do not overflow. Example: a time one minute after the start, with a FiveMuSec 500 below
  // the start's, gives TicksPerMinute - 500 ticks, which are then divided by TicksPerPixel.
  const int64_t ticks = static_cast<int64_t>(Mn - static_cast<int64_t>(s.Mn)) * TicksPerMinute + FiveMuSec - s.FiveMuSec;
  // TicksPerPixel is taken as at least 1. The integer division truncates toward zero, which for
  // times before the start means toward the start.
  return DisplayLeft + ticks / std::max(1, TicksPerPixel);
}

void PlotAvFreq(int FN, int X) {
  TFileRec& f = Fs[FN];
  const tClk& k = f.NrClk;
  Canvas& c = Cv();
  const int32_t B = f.FileYbottom;
  if (!IsTrainType(f.FileType)) {
    c.Pen.Color = Foreground();
    SetLineWidth(c);
    const bool pascals = AmpDisplayType == taPascals;
    int64_t L;
    // Dash length grows with amplitude. Lisk uses peak/16+1 and Vorn uses peak/64+1. In pascals
    // the length is Round(peak*0.5)+1 for Lisk and Round(peak*0.125)+1 for Vorn, at most 8 px.
    // Example: a Lisk peak of 100 gives 7 px.
    if (f.VORN) L = pascals ? std::min<int64_t>(8, Round(k.DisplayMaxPk * 0.125) + 1) : k.DisplayMaxPk / 64 + 1;
    else L = pascals ? std::min<int64_t>(8, Round(k.DisplayMaxPk * 0.5) + 1) : k.DisplayMaxPk / 16 + 1;
    // The dash is cut at the right edge, and it is drawn from its right end back to X.
    if (X + L > DisplayRight) L = DisplayRight - X;
    const int32_t y = B - static_cast<int32_t>(std::min<int64_t>(BandHeight - 2, KhzHeight(k.ClkKHZinUse)));
    c.MoveTo(static_cast<int>(X + L), y);
    c.LineTo(X, y);
    DrawEndFreq(c, f, X, y);
  } else {
    SetLineWidth(c);
    const int32_t y = B - Clamp(std::max<int64_t>(2, Round(k.ClkKHZinUse * KHZScale)), INT32_MIN, BandHeight - 2);
    // A train's first click finds p.X still 0 and only records its point; every later click is
    // joined to the one before by a line in its quality colour.
    tTrainPoint& p = TrainLastPoints[FN][k.TrnIDn];
    if (p.X > 0) {
      c.Pen.Color = PlotOptions.BlackLines ? platform::clBlack : TrainLineColour(k.Qn);
      c.MoveTo(p.X, p.Y);
      c.LineTo(X, y);
    }
    p.X = X;
    p.Y = y;
    DrawEndFreq(c, f, X, y);
  }
  // Each sonar band is drawn once per minute record, because DrawSeaSonarBand sets the drawn flag
  // that is tested here.
  if (!PlotOptions.ShowRealTimeSonarFilterBands) return;
  const tMinuteFeatureRec& m = f.MinuteRec;
  if (m.SeaSonar1FoundKHZ > 0 && !m.SeaSonar1BandDrawn) DrawSeaSonarBand(FN, X, m.SeaSonar1FoundKHZ, 1);
  if (m.SeaSonar2FoundKHZ > 0 && !m.SeaSonar2BandDrawn) DrawSeaSonarBand(FN, X, m.SeaSonar2FoundKHZ, 2);
}

void DrawSeaSonarBand(int FN, int X, int32_t K, int N) {
  TFileRec& f = Fs[FN];
  tMinuteFeatureRec& m = f.MinuteRec;
  Canvas& c = Cv();
  const tRecTime& found = N == 1 ? m.SeaSonar1FoundTime : m.SeaSonar2FoundTime;
  // A sonar found at the current record's time starts at the click; an earlier find starts at its
  // own x, kept within the display.
  const int32_t S = found == f.NrTime ? std::max(DisplayLeft, X)
                                      : Clamp(std::min<int64_t>(DisplayRight, ScreenXOf(found.Mn, found.FiveMuSec)),
                                              DisplayLeft, INT32_MAX);
  const int32_t B = f.FileYbottom;
  // The band spans K±(K/16+1) kHz. Example: K = 50 gives 46..54 kHz. Its top is not above the
  // slot's top, and it is at least 4 px tall.
  const int32_t T = std::max(f.FileYTop, Clamp(B - Round((K + K / 16 + 1) * KHZScale), INT32_MIN, INT32_MAX));
  const int32_t bottom = std::max(T + 4, Clamp(B - Round((K - K / 16 - 1) * KHZScale), INT32_MIN, INT32_MAX));
  // The band runs to the end of the current record's minute, capped at the right edge.
  const int32_t E = Clamp(std::min<int64_t>(DisplayRight, ScreenXOf(f.NrTime.Mn, TicksPerMinute)), INT32_MIN, INT32_MAX);
  SetBrush(c, PlotOptions.WhiteScreen ? platform::clSilver : Rgb(4, 4, 4));
  c.FillRect({std::max(DisplayLeft, S + 1), T, E - 1, bottom});
  // The label is written only when the band starts more than 20 px from the right edge; its text
  // is clipped to its own width and to the band's bottom.
  if (S < DisplayRight - 20) {
    constexpr int kFontHeight = 24;
    c.Font.SetHeight(kFontHeight);
    c.Font.Color = PlotOptions.WhiteScreen ? Rgb(0, 0, 60) : Rgb(70, 130, 0);
    const std::string text = std::to_string(K) + " kHz sonar filter" + std::to_string(N);
    const int width = c.TextWidth(text);
    c.TextRect({std::max(DisplayLeft, S + 2), T, std::min(DisplayRight, S + 4 + width), std::min(B, T + kFontHeight)},
               std::max(DisplayLeft, S + 4), T + 2, text);
  }
  // Restores the black brush before marking this sonar's band drawn for the minute.
  SetBrush(c, platform::clBlack);
  (N == 1 ? m.SeaSonar1BandDrawn : m.SeaSonar2BandDrawn) = true;
}

void PlotFreqProfile(int FN, int X) {
  const TFileRec& f = Fs[FN];
  const tClk& k = f.NrClk;
  Canvas& c = Cv();
  // Classes 1..3 take their quality colour, and class 0 takes the foreground colour.
  const Color colour = k.Qn != 0 ? QualityColour(k.Qn) : Foreground();
  auto level = [&](int32_t v) {
    return f.FileYbottom - static_cast<int32_t>(std::min<int64_t>(BandHeight - 2, KhzHeight(v)));
  };
  c.Pen.Color = colour;
  c.MoveTo(std::max(DisplayLeft, X - 4), level(k.ClkKHZinUse));
  // The profile runs leftward from X-4 at the kHz in use to X-8 at the kHz before the peak. Every
  // x on this side is kept at DisplayLeft or beyond.
  c.LineTo(std::max(DisplayLeft, X - 8), level(k.KHZminus1));
  if (PlotOptions.IPIbefore) {
    c.Pen.Color = platform::clGray;
    // When IPIpreMax is 256 the gray step stays level; otherwise it goes to the kHz that
    // KHZfromIPI gives for IPIbefore.
    const int32_t y = k.IPIpreMax == 256 ? level(k.ClkKHZinUse) : level(KHZfromIPI[k.IPIbefore]);
    c.LineTo(std::max(DisplayLeft, X - 12), y);
  }
  c.MoveTo(X - 4, level(k.ClkKHZinUse));
  c.Pen.Color = colour;
  // The rightward steps stop at the first neighbour kHz outside 17..254, so a later usable value
  // is not drawn after an unusable one.
  auto usable = [](int32_t khz) { return khz > 16 && khz <= 254; };
  if (!usable(k.KHZplus1)) return;
  c.LineTo(X, level(k.KHZplus1));
  if (!usable(k.KHZplus2)) return;
  c.LineTo(X + 4, level(k.KHZplus2));
}

void PlotNcyc(int FN, int X) {
  const TFileRec& f = Fs[FN];
  const tClk& k = f.NrClk;
  Canvas& c = Cv();
  const int W = DurationWidth(k);
  // The test allows one pixel more than the bar, because the Vorn peak mark below is one pixel
  // wider.
  if (X + W + 1 >= DisplayRight) return;
  SetBrush(c, PlotOptions.BlackLines ? platform::clBlack : KhzColour(k.ClkKHZinUse));
  const int32_t B = f.FileYbottom;
  Bar(c, X, W, B, std::max(2, Clamp(Round(k.Ncyc * NcycScale), INT32_MIN, BandHeight - 2)));
  if (!f.VORN) return;
  const int32_t d = std::max(1, Clamp(Round(k.PkAt * NcycScale), INT32_MIN, BandHeight));
  SetBrush(c, PlotOptions.WhiteScreen ? platform::clGray : SweepColour(ClickIPIsweep(FN)));
  // A 5-px mark at the height of PkAt, coloured by the interval sweep (gray on a white screen),
  // never below the band's bottom line.
  c.FillRect({X, B - d - 3, X + W + 1, std::min(B, B - d + 2)});
}

int32_t ClickIPIsweep(int FN) {
  const tClk& k = Fs[FN].NrClk;
  if (k.IPIplus1 == 0 || k.IPIplus2 == 0 || k.IPIpreMax == 0) return -1;
  // Example: intervals of 30 and 32 after the peak, and 28 and 29 before and at it, give 62 - 57 =
  // 5, which SweepColour draws gray.
  return (k.IPIplus1 + k.IPIplus2) - k.IPIpreMax - k.IPIatMax;
}

void PlotBW(int FN, int X) {
  const TFileRec& f = Fs[FN];
  const tClk& k = f.NrClk;
  Canvas& c = Cv();
  // e is the bar's top, taken as the larger of amplitude height and BW. t is its thickness, BW, at
  // least 1. Example: amplitude 30 and BW 8 fill B-30..B-22. When BW is larger than the amplitude,
  // the bar stands on the bottom.
  const int32_t e = std::min(BandHeight, std::max(AmpHeight(f), k.BW));
  int W = DurationWidth(k);
  // A zero bandwidth still gets a mark at least 3 px wide.
  if (k.BW == 0) W = std::max(W, 3);
  if (X + W >= DisplayRight) return;
  SetBrush(c, PlotOptions.BlackLines ? platform::clBlack : platform::clFuchsia);
  const int32_t t = std::max(1, std::min(e, k.BW));
  const int32_t B = f.FileYbottom;
  c.FillRect({X, B - e, X + W, std::min(DisplayBottom, B - e + t)});
}

void PlotMaxPk(int FN, int X) {
  const TFileRec& f = Fs[FN];
  const tClk& k = f.NrClk;
  const tClickPlotOptions& o = PlotOptions;
  Canvas& c = Cv();
  PenStyle style = PenStyle::Solid;
  if (k.Marked && o.DottedMarks) style = PenStyle::Dot;
  // Tested after the marked case, so a click with a waveform is dashed even when it is also
  // marked.
  if (k.HasWave && o.ShowClicksWithRawDataAsDottedLines) style = PenStyle::Dash;
  const int32_t B = f.FileYbottom;
  const int32_t A = AmpHeight(f);
  if (style != PenStyle::Solid) {
    c.Pen.Style = style;
    c.Pen.Width = 1;
    // The line colours by train number for any file type, while the solid bar below does so only
    // for train types.
    c.Pen.Color = o.BlackLines ? platform::clBlack : o.ColorByTrN ? TrainColour(k.TrnIDn) : KhzColour(k.ClkKHZinUse);
    c.MoveTo(X, B);
    c.LineTo(X, B - A);
    c.Pen.Style = PenStyle::Solid;
    return;
  }
  Color brush = KhzColour(k.ClkKHZinUse);
  if (o.BlackLines) brush = platform::clBlack;
  else if (o.ColorByTrN && IsTrainType(f.FileType)) brush = TrainColour(k.TrnIDn);
  SetBrush(c, brush);
  int W = DurationWidth(k);
  // The bar is cut at the right edge rather than skipped.
  if (X + W > DisplayRight) W = DisplayRight - X;
  Bar(c, X, W, B, A);
}

void PlotAmpProfile(int FN, int X) {
  const TFileRec& f = Fs[FN];
  const tClk& k = f.NrClk;
  Canvas& c = Cv();
  const int32_t B = f.FileYbottom;
  if (f.VORN) {
    // Clicks within 8 px of the left edge or 15 px of the right edge get no Vorn profile.
    if (X >= DisplayRight - 15 || X <= DisplayLeft + 8) return;
    const int32_t g = std::max(1, Clamp(Round(SPLScale * (k.MaxPkExtrapolated >> 1)), INT32_MIN, BandHeight));
    const double m = SPLScale / 8;
    // A side peak above the loudest one would rise above it: it is drawn level with the peak.
    auto levelOf = [&](int32_t side) {
      // The drop from the peak is halved and scaled by SPLScale/8, and the level is at least 1 px.
      // Example: SPLScale 0.4, peak 200 and side 120 give g = 40, drop 40, and a level of 40 - 2 =
      // 38.
      const int32_t drop = std::max(0, (k.MaxPkExtrapolated - side) >> 1);
      return std::max(1, Clamp(g - Round(drop * m), INT32_MIN, INT32_MAX));
    };
    c.Pen.Color = Foreground();
    if (k.Pkminus1Extnd <= 0) {
      c.MoveTo(std::max(DisplayLeft, X - 2), B - g);
    } else {
      c.MoveTo(std::max(DisplayLeft, X - 8), B - levelOf(k.Pkminus1Extnd));
      SetLineWidth(c);
      // A neighbour kHz of 255 falls back to the peak's kHz for the colour.
      c.Pen.Color = KhzColour(k.KHZminus1 == 255 ? k.ClkKHZpk : k.KHZminus1);
      c.LineTo(std::max(DisplayLeft, X - 2), B - g);
    }
    // Without a side before the peak, this segment starts at X-2 with the foreground colour and
    // the width inherited from the previous plotter.
    if (k.Pkplus1Extnd > 0) {
      c.Pen.Color = KhzColour(k.KHZplus1 == 255 ? k.ClkKHZpk : k.KHZplus1);
      c.LineTo(X + 6, B - levelOf(k.Pkplus1Extnd));
    }
    return;
  }
  // Lisk clicks carry two amplitude steps after the peak, one in each nibble of Envelope.
  const int32_t lo = k.Envelope & 15;
  const int32_t hi = (k.Envelope >> 4) & 15;
  c.Pen.Color = AmpStepColours[lo > 6 ? lo + 16 : 2 * lo];
  const int32_t g = std::max(2, Clamp(Round(k.DisplayMaxPk * NcycScale), INT32_MIN, BandHeight));
  c.MoveTo(X, B - g);
  // Steps below 7 lower the line and steps above 7 raise it. Example: g 20 with lo 3 gives 16; hi
  // 5 then gives 11. Each step stops the profile once it reaches the bottom, and both ends are cut
  // at the right edge.
  const int32_t m = std::min(g + lo - 7, BandHeight);
  if (m <= 0) return;
  c.LineTo(std::min(X + 12, DisplayRight), B - m);
  c.Pen.Color = AmpStepColours[hi + 16];
  const int32_t w = std::max(0, m - hi);
  if (w <= 0) return;
  c.LineTo(std::min(X + 24, DisplayRight), B - w);
}

void PlotNBHFi(int FN, int X) { PlotIndexBar(FN, X, Fs[FN].NrClk.NBHFindex); }

// The WUTS risk uses the same bar as the NBHF index.
void PlotWUTSrisk(int FN, int X) { PlotIndexBar(FN, X, Fs[FN].NrClk.tWUTSrisk); }

void PlotClstrN(int FN, int X) {
  const TFileRec& f = Fs[FN];
  const tClk& k = f.NrClk;
  Canvas& c = Cv();
  constexpr Color kByTrain[4] = {platform::clWhite, platform::clBlue, Rgb(70, 130, 0), platform::clRed};
  // The double modulo keeps a negative train number within the four colours.
  SetBrush(c, kByTrain[((k.TrnIDn % 4) + 4) % 4]);
  // Vorn files count the cluster's cNall, and Lisk files count NinClstr.
  const int32_t n = f.VORN ? k.Clstr.cNall : k.NinClstr;
  const int32_t h = std::max(2, Clamp(Round(NcycScale * n), INT32_MIN, BandHeight));
  const int W = DurationWidth(k);
  if (X + W >= DisplayRight) return;
  Bar(c, X, W, f.FileYbottom, h);
}

void PlotICIs(int FN, int X) {
  const TFileRec& f = Fs[FN];
  const tClk& k = f.NrClk;
  Canvas& c = Cv();
  tTrainPoint& p = TrainLastPoints[FN][k.TrnIDn];
  c.Pen.Color = k.Qn != 0 ? QualityColour(k.Qn) : PlotOptions.WhiteScreen ? platform::clGray : platform::clWhite;
  SetLineWidth(c);
  if (PlotOptions.BlackLines) c.Pen.Color = platform::clBlack;
  GapPen(c, k);
  const int32_t B = f.FileYbottom;
  const int32_t tick = f.NrTime.FiveMuSec;
  int32_t h;
  if (PlotOptions.UseSmoothedICIs && f.VN3Version > 0) {
    // The smoothed interval, in ticks, is turned into ms by /200 before ICIScale is applied. It is
    // used only for files with a VN3 version.
    h = std::max(0, Clamp(Round(std::max(1, k.SmoothedICI5musecs) * ICIScale / 200), INT32_MIN, BandHeight - 2));
  } else if (tick <= 0 || p.LastTick < 1) {
    h = BandHeight;  // a train's first click stands at the band top
  } else {
    int64_t i = std::max<int64_t>(1, static_cast<int64_t>(tick) - p.LastTick);
    // A click after a gap has its interval halved.
    if (k.PrecedingGap) i /= 2;
    // Example: 8000 ticks (40 ms) at ICIScale 0.5 gives 20 px, kept within 2..BandHeight-2.
    h = std::max(2, Clamp(Round(ICIScale * static_cast<double>(i) / 200), INT32_MIN, BandHeight - 2));
  }
  // A line needs at least two earlier clicks of the train drawn, so the first click, whose height
  // has no interval, is never joined. The last point must also lie above the bottom, inside the
  // display and not right of X.
  if (p.Count > 1 && p.Y < B - 1 && p.X > DisplayLeft && X >= p.X) {
    c.MoveTo(p.X, p.Y);
    c.LineTo(X, B - h);
  }
  c.Pen.Style = PenStyle::Solid;
  // Records this click as the train's last point, with its tick, for the next interval.
  p = {X, B - h, tick, p.Count + 1};
}

void PlotPRFs(int FN, int X) {
  const TFileRec& f = Fs[FN];
  const tClk& k = f.NrClk;
  const tClickPlotOptions& o = PlotOptions;
  Canvas& c = Cv();
  tTrainPoint& p = TrainLastPoints[FN][k.TrnIDn];
  c.Pen.Color = PrfPenColour(f);
  SetLineWidth(c);
  GapPen(c, k);
  const int32_t B = f.FileYbottom;
  const int32_t tick = f.NrTime.FiveMuSec;
  constexpr int64_t kRateUnit = 5'000'000;  // 25 x clicks per second of an interval in ticks
  int64_t r;
  if (f.VN3Version > 0 && o.UseSmoothedICIs) {
    r = kRateUnit / std::max(1, k.SmoothedICI5musecs);
  } else {
    // r is 25 times the click rate. Example: 1000 ticks (5 ms) give 5000, that is 200 clicks/s. A
    // click after a gap counts double.
    r = kRateUnit / std::max<int64_t>(1, static_cast<int64_t>(tick) - p.LastTick);
    if (k.PrecedingGap) r *= 2;
  }
  // Dividing by 25 makes the height the click rate times PRFScale.
  const int32_t m = std::max(2, Clamp(Round(static_cast<double>(r) * PRFScale / 25), INT32_MIN, BandHeight - 2));
  const bool train = IsTrainType(f.FileType);
  // r < kRateUnit excludes intervals of a single tick.
  if (p.Count > 1 && r < kRateUnit && p.Y < B - 1 && p.X > DisplayLeft && X >= p.X) {
    if (train) {
      // When a click lies at the same x as the last one and its rate is at the band top, the line
      // starts 2 px to the right.
      if (X == p.X && m + 2 == BandHeight) c.MoveTo(std::min(DisplayRight, p.X + 2), p.Y);
      else c.MoveTo(p.X, p.Y);
    } else {
      const int64_t perPixel = std::max<int64_t>(1, static_cast<int64_t>(k.ClkKHZinUse) * TicksPerPixel);
      const int64_t length = std::max<int64_t>(2, static_cast<int64_t>(k.Ncyc) * 200 / perPixel);
      // Non-train files draw a level dash at the rate, from X plus the click's length (at least 2
      // px) back to X.
      c.MoveTo(static_cast<int>(std::min<int64_t>(DisplayRight, X + length)), B - m);
    }
    c.LineTo(X, B - m);
  }
  // For train clicks whose average rate exceeds 150, a 3-px blue tick is drawn at a tenth of the
  // rate height, at the previous point's x.
  if (o.ShowOneTenthOfClickRate && train && k.tAvPRF > 150 && r < kRateUnit && !o.BlackLines && p.Count > 0) {
    const int32_t v = std::max(2, Clamp(Round(static_cast<double>(r) * PRFScale / 250), INT32_MIN, BandHeight - 2));
    c.Pen.Color = platform::clBlue;
    c.MoveTo(p.X, B - v);
    c.LineTo(std::min(DisplayRight, p.X + 3), B - v);
  }
  c.Pen.Style = PenStyle::Solid;
  p = {X, B - m, tick, p.Count + 1};
}

void PlotQClass(int FN, int X) {
  const TFileRec& f = Fs[FN];
  const tClk& k = f.NrClk;
  Canvas& c = Cv();
  // Train types colour by quality class, which raises a range error outside 0..3; other types
  // colour by kHz.
  Color brush = IsTrainType(f.FileType) ? QualityColour(k.Qn) : KhzColour(k.ClkKHZinUse);
  if (PlotOptions.BlackLines) brush = platform::clBlack;
  SetBrush(c, brush);
  int W = DurationWidth(k);
  if (X + W > DisplayRight) W = DisplayRight - X;
  const int32_t B = f.FileYbottom;
  const int32_t A = AmpHeight(f);
  // A marked click becomes a dotted line in its quality colour, and this holds for non-train files
  // too.
  if (k.Marked && PlotOptions.DottedMarks) {
    c.Pen.Style = PenStyle::Dot;
    c.Pen.Color = QualityColour(k.Qn);
    SetBrush(c, platform::clBlack);
    c.MoveTo(X, B);
    c.LineTo(X, B - A);
    c.Pen.Style = PenStyle::Solid;
    return;
  }
  Bar(c, X, W, B, A);
}

void PlotSpClass(int FN, int X) {
  const TFileRec& f = Fs[FN];
  const tClk& k = f.NrClk;
  Canvas& c = Cv();
  // Starts from the pen's current colour, so a class or species that matches nothing keeps it.
  Color colour = c.Pen.Color;
  if (PlotOptions.BlackLines) {
    colour = platform::clBlack;
  } else if (!IsTrainType(f.FileType)) {
    colour = KhzColour(k.ClkKHZinUse);
  } else if (Filters.EncSpInUse) {
    // Codes up to 180 index the species colours directly. Higher codes are looked up among local
    // species 1..6, which map to colours 23..28.
    if (k.EncSpN <= 180) {
      colour = SpeciesColours[k.EncSpN];
    } else {
      for (int s = 1; s <= 6; ++s)
        if (LocalSp[s].EncSpByte == k.EncSpN) {
          colour = SpeciesColours[22 + s];
          break;
        }
    }
  } else {
    colour = SpClassColour(k.SpClass, colour);
  }
  c.Pen.Color = colour;
  if (k.Marked && PlotOptions.DottedMarks) {
    c.Pen.Style = PenStyle::Dot;
  } else {
    c.Pen.Style = PenStyle::Solid;
    SetLineWidth(c);
  }
  const int32_t B = f.FileYbottom;
  c.MoveTo(X, B);
  // The line's height is Ncyc scaled, from 1 px up to BandHeight.
  c.LineTo(X, B - std::max(1, Clamp(Round(k.Ncyc * NcycScale), INT32_MIN, BandHeight)));
  c.Pen.Style = PenStyle::Solid;
  if (!f.VORN) return;
  c.Pen.Color = PlotOptions.WhiteScreen ? platform::clGray : platform::clWhite;
  SetLineWidth(c);
  // Vorn clicks get a 4-px tick at the height of PkAt. The pen width is then set back to 1.
  const int32_t d = std::max(1, Clamp(Round(k.PkAt * NcycScale), INT32_MIN, BandHeight));
  c.MoveTo(X, B - d - 2);
  c.LineTo(X, std::min(B, B - d + 2));
  c.Pen.Width = 1;
}

void PlotClick(int FN, int X) {
  const TFileRec& f = Fs[FN];
  switch (f.FileYaxisType) {
    case tyAvFreq: PlotAvFreq(FN, X); break;
    case tyFreqProfile:
      // The profile is drawn only for Vorn clicks with a peak interval, and only where X lies 8 or
      // more px from the left edge and 10 or more px from the right edge.
      if (f.VORN && f.NrClk.IPIatMax > 0 && DisplayLeft + 7 < X && X < DisplayRight - 9) PlotFreqProfile(FN, X);
      break;
    case tyNcyc: PlotNcyc(FN, X); break;
    case tyBW: PlotBW(FN, X); break;
    case tyMaxPk: PlotMaxPk(FN, X); break;
    case tyAmpProfile: PlotAmpProfile(FN, X); break;
    case tyNBHFi: PlotNBHFi(FN, X); break;
    case tyWUTSrisk: PlotWUTSrisk(FN, X); break;
    case tyClstrN:
      if (IsTrainType(f.FileType)) PlotClstrN(FN, X);
      break;
    case tyICIs:
      // Interval lines are drawn only for LK3 and VN3, not for VN2.
      if (f.FileType == ftLK3 || f.FileType == ftVN3) PlotICIs(FN, X);
      break;
    case tyPRFs: PlotPRFs(FN, X); break;
    case tyQClass: PlotQClass(FN, X); break;
    case tySpClass: PlotSpClass(FN, X); break;
    case tyBatteryVoltage: break;
  }
}

}  // namespace display
