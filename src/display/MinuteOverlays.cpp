/*
 * Draws one minute-screen column's overlays from what CollectColumn left in MinuteColumn: an angle
 * glyph, temperature, threshold and count lines, battery lines, and marks along the band's top.
 * Lines join each column to the one before through per-slot positions, so a slot's columns are
 * drawn in turn. GlyphStroke turns an angle into a short stroke through a table of ranges.
 */
#include "display/MinuteOverlays.h"

#include "display/MinuteColumns.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "display/YScales.h"
#include "files/FileSlot.h"
#include "files/Rounding.h"

#include <algorithm>

namespace display {

using namespace files;
using platform::Canvas;
using platform::Color;

namespace {

Canvas& PenFor(Color colour, int width) {
  Canvas& canvas = F->GetCanvas();
  canvas.Pen = {colour, width, platform::PenStyle::Solid};
  return canvas;
}

void Line(Canvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

void Mark(int32_t x0, int32_t top, int32_t bottom, Color colour) {
  Canvas& canvas = F->GetCanvas();
  canvas.Brush.Style = platform::BrushStyle::Solid;
  canvas.Brush.Color = colour;
  canvas.FillRect({x0, top, x0 + 3, bottom});
}

bool IsRawFile(const TFileRec& f) { return f.FileType == ftLK1 || f.FileType == ftVN1; }

void DrawTemperature(TFileRec& f, const tMinuteColumn& c, int32_t x0) {
  const double mean = static_cast<double>(c.TempSum) / std::max(1, c.MinutesCounted);
  // The mean rises 3 pixels per degree from 150 below the band's top and is held between 30 below
  // the top and 3 above the bottom. A mean of 12 gives FileYTop + 114.
  const int64_t y = std::min<int64_t>(f.FileYbottom - 3, std::max<int64_t>(f.FileYTop + 30, f.FileYTop + 150 - RoundHalfEven(mean * 3)));
  const int32_t y32 = static_cast<int32_t>(y);
  // A previous position outside the band draws nothing and only records the new one.
  if (f.lastDegcYposn > f.FileYTop && f.lastDegcYposn < f.FileYbottom) {
    Line(PenFor(platform::clWhite, 4), x0 - 2, f.lastDegcYposn, x0 + 2, y32);
    Line(PenFor(platform::clBlack, 4), x0 - 2, f.lastDegcYposn + 1, x0 + 2, y32 + 1);
  }
  f.lastDegcYposn = y32;
}

void DrawThreshold(int FN, const TFileRec& f, const tMinuteColumn& c, int32_t x0) {
  // Integer division by BinMinutes, taken as at least 1. Steeper stepping draws five times higher,
  // and the line is never under 5 pixels.
  const int64_t mean = c.ThresholdSum / std::max(1, BinMinutes);
  const int64_t shown = f.YEBset.SteeperStepping ? mean * 5 : mean;
  const int32_t h = static_cast<int32_t>(std::max<int64_t>(5, std::min<int64_t>(c.UsableBandHeight, shown)));
  Line(PenFor(platform::Rgb(0, 128, 0), 2), std::max(DisplayLeft, x0 - 1), f.FileYbottom - PrevThresholdHeight[FN], x0 + 2,
       f.FileYbottom - h);
  PrevThresholdHeight[FN] = h;
}

struct tGlyphRange {
  int32_t To;  // the last angle of the range; each range starts after the one before
  int32_t Dx, Dy;
};
// The first range holding the angle gives the stroke: 0 draws (0, -9) upward, 90 draws (7, 0), and
// 180 draws (0, 9). An angle of 48 falls in the range ending at 50, giving (7, -8).
constexpr tGlyphRange kGlyphRanges[] = {
    {3, 0, -9},   {10, 1, -9},  {16, 2, -9},  {21, 3, -9},  {27, 4, -9},  {32, 5, -9},  {36, 6, -9},
    {46, 7, -9},  {50, 7, -8},  {55, 7, -7},  {60, 7, -6},  {65, 7, -5},  {70, 7, -4},  {75, 7, -3},
    {81, 7, -2},  {87, 7, -1},  {93, 7, 0},   {99, 7, 1},   {105, 7, 2},  {111, 7, 3},  {114, 7, 4},
    {119, 7, 5},  {124, 7, 6},  {129, 7, 7},  {134, 7, 8},  {146, 7, 9},  {150, 6, 9},  {155, 5, 9},
    {160, 4, 9},  {165, 3, 9},  {171, 2, 9},  {177, 1, 9},  {180, 0, 9},
};

}  // namespace

tGlyphStroke GlyphStroke(int32_t Angle) {
  // 255 is drawn as 0, and negative angles and angles above 180 are not drawn at all.
  if (Angle == 255) Angle = 0;
  if (Angle < 0) return {};
  for (const tGlyphRange& r : kGlyphRanges)
    if (Angle <= r.To) return {r.Dx, r.Dy, true};
  return {};
}

void DrawMarkerGlyph(int32_t Angle, int32_t X, int FN, bool Logged) {
  if (X + 5 > DisplayRight - 8) return;
  const tGlyphStroke s = GlyphStroke(Angle);
  if (!s.Drawn) return;
  const Color colour = !Logged ? platform::clRed : MinuteOptions.WhiteScreen ? platform::clBlack : platform::clWhite;
  const int32_t y = Fs[FN].Yangles;
  Line(PenFor(colour, 1), X + 5, y, X + 5 + s.Dx, y + s.Dy);
}

void DrawColumnCountLine(int FN, int32_t ColumnIndex, int64_t Count) {
  const tMinuteColumn& c = MinuteColumn;
  if (c.MinutesOn <= 0) return;
  const TFileRec& f = Fs[FN];
  const int32_t x0 = DisplayLeft + 3 * ColumnIndex;
  // The line is at least 2 pixels high and stays one pixel under the band height.
  const double perMinute = static_cast<double>(Count) / RawFileCountDivisor * CountScale / c.MinutesOn;
  const int64_t h = std::max<int64_t>(2, std::min<int64_t>(c.UsableBandHeight - 1, RoundHalfEven(perMinute)));
  Line(PenFor(platform::clBlack, 2), std::max(DisplayLeft, x0 - 1), f.FileYbottom - PrevCountHeight[FN], x0 + 2,
       f.FileYbottom - static_cast<int32_t>(h));
  PrevCountHeight[FN] = static_cast<int32_t>(h);
}

void DrawColumnBatteryLines(int FN) {
  TFileRec& f = Fs[FN];
  const tMinuteColumn& c = MinuteColumn;
  const int32_t x0 = DisplayLeft + 3 * c.ColumnIndex;
  struct tBattery {
    int32_t Number;
    Color Colour;
    int32_t Level;
    int32_t& Last;
  } const batteries[] = {{1, platform::clRed, c.Bat1Min, f.lastBat1Yposn},
                         {2, platform::Rgb(0, 128, 0), c.Bat2Min, f.lastBat2Yposn}};
  for (const tBattery& b : batteries) {
    // The battery in use is drawn as a continuous line, the other as short dashes.
    const int32_t step = f.MinuteRec.BatInUse == b.Number ? 2 : 0;
    Canvas& canvas = PenFor(b.Colour, 2);
    canvas.MoveTo(x0 - 1, std::max(f.FileYTop + 30, b.Last));
    // Last refers into the file record, so this keeps the position for the next column.
    b.Last = std::min(f.FileYbottom, std::max(f.FileYTop + 30, f.FileYbottom - b.Level));
    // Columns 0 and 1 only set the starting positions.
    if (c.ColumnIndex > 1) canvas.LineTo(x0 + step, b.Last);
  }
}

void DrawColumnOverlays(int FN) {
  TFileRec& f = Fs[FN];
  const tMinuteColumn& c = MinuteColumn;
  const tMinuteOptions& o = MinuteOptions;
  const int32_t x0 = DisplayLeft + 3 * c.ColumnIndex;
  if (o.ShowAngles && IsRawFile(f)) DrawMarkerGlyph(f.MinuteRec.AngleDeg, x0, FN, c.MinutesOn > 0);
  if (o.ShowTemps) DrawTemperature(f, c, x0);
  if (f.FileYaxisType != tyBatteryVoltage) {
    if (IsRawFile(f)) DrawColumnCountLine(FN, c.ColumnIndex, c.TotalClicks);
    if (o.ShowDeadband) DrawThreshold(FN, f, c, x0);
  } else {
    DrawColumnBatteryLines(FN);
  }
  if (o.ShowSightings && c.AnnotationSeen) Mark(x0, f.FileYTop + 2, f.FileYTop + 10, platform::clWhite);
  if (o.ShowSedNoise && c.SedNoiseSeen) Mark(x0, f.FileYTop + 2, f.FileYTop + 6, platform::Rgb(255, 0, 255));
  // This mark shares its place with the noise mark and is drawn after it, so it covers that mark
  // when both are seen.
  if (o.ShowSonarRisk && c.SonarRiskSeen) Mark(x0, f.FileYTop + 2, f.FileYTop + 6, platform::Rgb(128, 0, 0));
}

}  // namespace display
