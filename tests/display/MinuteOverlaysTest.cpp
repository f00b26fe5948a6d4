// The overlays of a minute column (tilt glyphs, temperature, click count, threshold, battery lines
// and minute marks) on a recording canvas, from column accumulators set by hand.

#include "MainWindowFixture.h"

#include "display/MinuteColumns.h"
#include "display/MinuteOverlays.h"
#include "display/YScales.h"

using namespace platform;
using namespace display;

namespace displaytest::minute_overlays_test {
namespace {

struct tLine {
  Point From, To;
  Color Colour;
  int Width;
  bool operator==(const tLine&) const = default;
  friend void PrintTo(const tLine& l, std::ostream* os) {
    *os << l.From.X << "," << l.From.Y << "-" << l.To.X << "," << l.To.Y << " #" << std::hex << l.Colour.rgb << std::dec
        << " w" << l.Width;
  }
};

struct tFill {
  Rect Box;
  Color Colour;
  bool operator==(const tFill&) const = default;
  friend void PrintTo(const tFill& f, std::ostream* os) {
    *os << f.Box.Left << "," << f.Box.Top << "-" << f.Box.Right << "," << f.Box.Bottom << " #" << std::hex << f.Colour.rgb;
  }
};

class MinuteOverlaysTest : public DisplayWindowTest {
 protected:
  void SetUp() override {
    DisplayWindowTest::SetUp();
    rec = &Record();
    MinuteOptions = {};
    MinuteColumn = {};
    MinuteColumn.UsableBandHeight = 80;
    PrevCountHeight.fill(0);
    PrevThresholdHeight.fill(0);
    Unit(td1Min);
  }
  std::vector<tLine> Lines() const {
    std::vector<tLine> lines;
    for (const Primitive& p : rec->Primitives())
      if (p.Kind == Primitive::Op::Line) lines.push_back({p.From, p.To, p.Pen.Color, p.Pen.Width});
    return lines;
  }
  std::vector<tFill> Fills() const {
    std::vector<tFill> fills;
    for (const Primitive& p : rec->Primitives())
      if (p.Kind == Primitive::Op::FillRect) fills.push_back({p.Box, p.Brush.Color});
    return fills;
  }
  files::TFileRec& Slot(int FN = 1) { return files::Fs[FN]; }
  int X0() const { return DisplayLeft + 3 * MinuteColumn.ColumnIndex; }

  RecordingCanvas* rec = nullptr;
};

TEST_F(MinuteOverlaysTest, TiltGlyphsPointByTheirAngleRange) {
  Open(1, files::ftVN1, files::tyAvFreq, true);
  const int X = DisplayLeft + 30, y = Slot().Yangles;
  struct Case {
    int angle, dx, dy;
  } const cases[] = {{0, 0, -9},   {3, 0, -9},    {4, 1, -9},   {46, 7, -9},  {47, 7, -8},  {87, 7, -1},
                     {88, 7, 0},   {90, 7, 0},    {93, 7, 0},   {94, 7, 1},   {146, 7, 9},  {147, 6, 9},
                     {177, 1, 9},  {178, 0, 9},   {180, 0, 9},  {255, 0, -9}};  // 255: no value, drawn as 0
  for (const Case& c : cases) {
    rec->Clear();
    DrawMarkerGlyph(c.angle, X, 1, true);
    EXPECT_EQ(Lines(), (std::vector<tLine>{{{X + 5, y}, {X + 5 + c.dx, y + c.dy}, clWhite, 1}})) << c.angle;
  }
  rec->Clear();
  for (int angle = 181; angle <= 254; ++angle) DrawMarkerGlyph(angle, X, 1, true);
  DrawMarkerGlyph(90, DisplayRight - 12, 1, true);  // too near the right edge
  EXPECT_TRUE(rec->Primitives().empty());

  // Red for a column without logging; on a white screen a logged column's glyph is black.
  DrawMarkerGlyph(90, X, 1, false);
  MinuteOptions.WhiteScreen = true;
  DrawMarkerGlyph(90, X, 1, true);
  EXPECT_EQ(Lines(), (std::vector<tLine>{{{X + 5, y}, {X + 12, y}, clRed, 1}, {{X + 5, y}, {X + 12, y}, clBlack, 1}}));
}

TEST_F(MinuteOverlaysTest, TheGlyphOfARawFileTakesTheTiltOfTheMinuteThatEndedTheColumn) {
  Open(1, files::ftLK1, files::tyAvFreq);
  Open(2, files::ftVN3, files::tyAvFreq, true);
  MinuteOptions.ShowAngles = true;
  MinuteColumn.ColumnIndex = 4;
  for (int FN : {1, 2}) Slot(FN).MinuteRec.AngleDeg = 90;
  DrawColumnOverlays(1);
  DrawColumnOverlays(2);  // train files have no glyphs
  const int y = Slot(1).Yangles;
  EXPECT_EQ(Lines(), (std::vector<tLine>{{{X0() + 5, y}, {X0() + 12, y}, clRed, 1}}));
}

TEST_F(MinuteOverlaysTest, ThresholdLineStepsFiveTimesHigherOnSteeperStepping) {
  Open(1, files::ftVN3, files::tyAvFreq, true);
  MinuteOptions.ShowDeadband = true;
  const int bottom = Slot().FileYbottom;
  const Color green = Rgb(0, 128, 0);
  // A mean threshold of 4 over the column's minutes.
  MinuteColumn.ThresholdSum = 4 * BinMinutes;
  Slot().YEBset.SteeperStepping = true;
  DrawColumnOverlays(1);
  MinuteColumn.ColumnIndex = 1;
  Slot().YEBset.SteeperStepping = false;
  DrawColumnOverlays(1);
  // Never above the usable height.
  MinuteColumn.ColumnIndex = 2;
  MinuteColumn.ThresholdSum = 500;
  DrawColumnOverlays(1);
  EXPECT_EQ(Lines(), (std::vector<tLine>{{{DisplayLeft, bottom}, {DisplayLeft + 2, bottom - 20}, green, 2},
                                         {{DisplayLeft + 2, bottom - 20}, {DisplayLeft + 5, bottom - 5}, green, 2},
                                         {{DisplayLeft + 5, bottom - 5}, {DisplayLeft + 8, bottom - 80}, green, 2}}));
}

TEST_F(MinuteOverlaysTest, BatteryInUseIsContinuousTheOtherDashed) {
  Open(1, files::ftVN1, files::tyBatteryVoltage, true);
  MinuteOptions.ShowDeadband = true;  // no threshold or count line on a battery band
  files::TFileRec& f = Slot();
  const int top = f.FileYTop, bottom = f.FileYbottom;
  f.MinuteRec.BatInUse = 1;
  f.lastBat1Yposn = bottom - 40;
  f.lastBat2Yposn = 0;  // above the band: from its top line + 30
  MinuteColumn.Bat1Min = 50;
  MinuteColumn.Bat2Min = 60;
  MinuteColumn.MinutesOn = 1;
  MinuteColumn.ColumnIndex = 1;  // the first two columns only place the lines
  DrawColumnOverlays(1);
  EXPECT_TRUE(rec->Primitives().empty());
  EXPECT_EQ(f.lastBat1Yposn, bottom - 50);
  EXPECT_EQ(f.lastBat2Yposn, bottom - 60);

  MinuteColumn.ColumnIndex = 2;
  MinuteColumn.Bat1Min = 55;
  MinuteColumn.Bat2Min = 5000;  // not above the top line + 30
  DrawColumnOverlays(1);
  const int x0 = X0();
  EXPECT_EQ(Lines(), (std::vector<tLine>{{{x0 - 1, bottom - 50}, {x0 + 2, bottom - 55}, clRed, 2},
                                         {{x0 - 1, bottom - 60}, {x0, top + 30}, Rgb(0, 128, 0), 2}}));
}

TEST_F(MinuteOverlaysTest, MinuteMarksAndTheirOrder) {
  Open(1, files::ftVN3, files::tyAvFreq, true);
  MinuteColumn.ColumnIndex = 7;
  MinuteColumn.SedNoiseSeen = MinuteColumn.SonarRiskSeen = MinuteColumn.AnnotationSeen = true;
  DrawColumnOverlays(1);  // no box ticked
  MinuteOptions.ShowSedNoise = MinuteOptions.ShowSonarRisk = MinuteOptions.ShowSightings = true;
  DrawColumnOverlays(1);
  const int top = Slot().FileYTop, x0 = X0();
  // The maroon sonar mark covers the magenta noise mark.
  EXPECT_EQ(Fills(), (std::vector<tFill>{{{x0, top + 2, x0 + 3, top + 10}, clWhite},
                                         {{x0, top + 2, x0 + 3, top + 6}, Rgb(255, 0, 255)},
                                         {{x0, top + 2, x0 + 3, top + 6}, Rgb(128, 0, 0)}}));
}

TEST_F(MinuteOverlaysTest, TemperatureLineFromTheColumnMean) {
  Open(1, files::ftVN3, files::tyAvFreq, true);
  MinuteOptions.ShowTemps = true;
  files::TFileRec& f = Slot();
  const int top = f.FileYTop;
  struct Case {
    int64_t sum;
    int32_t minutes;
    int y;
  } const cases[] = {
      {30, 3, top + 120},  // 10 degrees: 3 pixels a degree below the top + 150
      {25, 0, top + 75},   // no minute counted: the sum itself
      {50, 1, top + 30},   // never above the top + 30
      {7, 2, top + 140},   // 3.5 x 3 = 10.5 rounds to 10
  };
  for (const Case& c : cases) {
    rec->Clear();
    f.lastDegcYposn = top + 100;
    MinuteColumn.TempSum = c.sum;
    MinuteColumn.MinutesCounted = c.minutes;
    DrawColumnOverlays(1);
    const int x0 = X0();
    EXPECT_EQ(Lines(), (std::vector<tLine>{{{x0 - 2, top + 100}, {x0 + 2, c.y}, clWhite, 4},
                                           {{x0 - 2, top + 101}, {x0 + 2, c.y + 1}, clBlack, 4}}))
        << c.sum << "/" << c.minutes;
    EXPECT_EQ(f.lastDegcYposn, c.y);
  }
  // A last position outside the band draws nothing but is replaced.
  rec->Clear();
  f.lastDegcYposn = 0;
  DrawColumnOverlays(1);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(f.lastDegcYposn, top + 140);
}

TEST_F(MinuteOverlaysTest, CountLineOfRawFilesIsDrawnFromTheTotalThePainterLeaves) {
  Open(1, files::ftVN1, files::tyAvFreq, true);
  Open(2, files::ftVN3, files::tyAvFreq, true);
  RawFileCountDivisor = 1;
  CountScale = 1;
  MinuteColumn.UsableBandHeight = 150;
  struct Case {
    int64_t clicks;
    int32_t minutesOn;
    int h;
  } const cases[] = {
      {100, 1, 99},  // a value bar was painted: one click less
      {100, 2, 50},  // 49.5 rounds to even
      {5, 1, 5},     // too few for a bar: the count as it was
      {1, 1, 2},     // at least 2
      {500, 1, 149},  // at most the usable height - 1
  };
  for (const Case& c : cases) {
    rec->Clear();
    PrevCountHeight.fill(0);
    MinuteColumn.Histogram.fill(0);
    MinuteColumn.Histogram[130] = c.clicks;
    MinuteColumn.TotalClicks = c.clicks;
    MinuteColumn.MinutesOn = c.minutesOn;
    for (int FN : {1, 2}) {
      PaintColumn(FN);
      DrawColumnOverlays(FN);
    }
    const int bottom = Slot(1).FileYbottom;
    EXPECT_EQ(Lines(), (std::vector<tLine>{{{DisplayLeft, bottom}, {DisplayLeft + 2, bottom - c.h}, clBlack, 2}})) << c.clicks;
    EXPECT_EQ(PrevCountHeight[1], c.h);
  }
  // No line for a column without logging minutes.
  rec->Clear();
  MinuteColumn.MinutesOn = 0;
  DrawColumnOverlays(1);
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace displaytest::minute_overlays_test
