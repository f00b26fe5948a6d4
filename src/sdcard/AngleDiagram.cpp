/*
 * Paints the switch-angle diagram as fans of spokes from a centre point to rim points and their
 * mirror images. Red spokes cover every tilt from an origin below the centre, and blue spokes then
 * cover the ON range from the centre. Labelled boxes are drawn last. AngleRimPoint gives x from
 * the sine and y from the cosine, each rounded half-even.
 */
#include "sdcard/AngleDiagram.h"

#include <cmath>

#include "files/Rounding.h"

namespace sdcard {

namespace {

using platform::Canvas;
using platform::Point;

constexpr int kCentre = 30;
constexpr int kRadius = 30;
constexpr double kDegreesPerRadian = 57.3;
// The OFF lines start a little below the centre, so that the lid shows above them.
constexpr Point kOffOrigin{kCentre, kCentre + 10};

Point Mirrored(Point p) { return {2 * kCentre - p.X, p.Y}; }

void Spoke(Canvas& c, Point from, int32_t degrees) {
  const Point rim = AngleRimPoint(degrees);
  c.MoveTo(from.X, from.Y);
  c.LineTo(rim.X, rim.Y);
  c.MoveTo(from.X, from.Y);
  c.LineTo(Mirrored(rim).X, Mirrored(rim).Y);
}

}  // namespace

Point AngleRimPoint(int32_t degrees) {
  // For 90 degrees, sin is about 1 and cos about 0, so the point is (60, 30).
  const double theta = degrees / kDegreesPerRadian;
  return {kCentre + static_cast<int>(files::RoundHalfEven(kRadius * std::sin(theta))),
          kCentre + static_cast<int>(files::RoundHalfEven(kRadius * std::cos(theta)))};
}

void PaintAngleSwitchDiagram(Canvas& c, int32_t fromDeg, int32_t toDeg) {
  c.Pen.Width = 2;
  c.Pen.Color = platform::clRed;
  // Every m from 180 down to 0, on both sides, so the whole half-disc starts red.
  for (int32_t m = 180; m >= 0; --m) Spoke(c, kOffOrigin, m);

  c.Pen.Color = platform::clBlue;
  c.Font.Color = platform::clBlue;
  // A tilt t is drawn at m = 180 - t, and m = 180 gives y = 0, so tilt 0 is at the top. The loop
  // is empty when fromDeg is above toDeg.
  for (int32_t m = 180 - fromDeg; m >= 180 - toDeg; --m) Spoke(c, {kCentre, kCentre}, m);

  c.Font.SetHeight(18);
  c.Font.Color = platform::clWhite;
  c.Brush.Style = platform::BrushStyle::Solid;
  c.Brush.Color = platform::clBlack;
  c.TextOut(20, 21, " lid ");
  c.Font.SetHeight(22);
  c.Brush.Color = platform::clBlue;
  c.TextOut(1, 65, " ON ");
  c.Brush.Color = platform::clRed;
  c.TextOut(38, 65, " OFF ");
  c.Brush.Color = platform::clBlue;
}

}  // namespace sdcard
