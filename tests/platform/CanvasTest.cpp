/*
 * Checks the two canvases of the platform layer. RecordingCanvas turns each drawing call into a
 * text line that carries the pen, brush and font state in force at the time. RasterCanvas draws
 * real pixels with fixed rules: line end points and the right and bottom edges of rectangles are
 * left out, dot patterns carry on across short steps, wide pens follow a distance rule and text
 * has no antialiasing. The text log (DrawnText) records where each text went, so that the
 * DrawnTextCheck helpers can name texts that run out of their area, overlap or are hidden by later
 * drawing. PNG saving and loading and font sizing are checked as well.
 */
#include "platform/Platform.h"
#include "support/DrawnTextCheck.h"
#include "support/PngRead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <unistd.h>

using namespace platform;

namespace {

// Assigning Pen{} resets the colour, width and style together, as the Rectangle line shows.
// SetSize(14) is recorded as a 19px font while Size() still returns 14, so the size asked for is
// kept apart from the pixel size.
TEST(RecordingCanvasTest, RecordsEachPrimitiveWithItsState) {
  RecordingCanvas c(800, 600);
  c.Pen.Color = clRed;
  c.MoveTo(10, 20);
  c.LineTo(30, 20);
  c.Pen.Style = PenStyle::Dot;
  c.LineTo(30, 40);  // from where the last line ended
  c.Brush.Color = clBlack;
  c.Pen = Pen{};
  c.Rectangle(1, 2, 3, 4);
  c.FillRect({5, 6, 7, 8});
  c.Font.Name = "Arial";
  c.Font.SetSize(14);
  c.Font.Color = clGray;
  c.Brush.Style = BrushStyle::Clear;
  c.TextOut(60, 70, "TIC value = 1.234");
  c.TextOutRotated(5, 300, 90, "kHz");
  c.SetPixel(2, 3, clLime);
  EXPECT_EQ(c.Descriptions(), (std::vector<std::string>{
                                  "Line 10,20-30,20 pen #FF0000 1 Solid",
                                  "Line 30,20-30,40 pen #FF0000 1 Dot",
                                  "Rectangle 1,2-3,4 pen #000000 1 Solid brush #000000",
                                  "FillRect 5,6-7,8 brush #000000",
                                  "Text 60,70 \"TIC value = 1.234\" font \"Arial\" 19px #808080 brush clear",
                                  "RotatedText 5,300 90deg \"kHz\" font \"Arial\" 19px #808080 brush clear",
                                  "Pixel 2,3 #00FF00",
                              }));
  EXPECT_EQ(c.Pixel(2, 3), clLime);
  EXPECT_EQ(c.Font.Size(), 14);
}

// The line from x 2 to 6 covers 2..5, and the pen then rests on 6.
TEST(RasterCanvasTest, LinesLeaveOutTheirEndPointAndDotsFollowTheDesktopPattern) {
  RasterCanvas c(20, 10, clWhite);
  c.Pen.Color = clBlue;
  c.MoveTo(2, 1);
  c.LineTo(6, 1);
  EXPECT_EQ(c.Pixel(2, 1), clBlue);
  EXPECT_EQ(c.Pixel(5, 1), clBlue);
  EXPECT_EQ(c.Pixel(6, 1), clWhite) << "the end point is not drawn";
  EXPECT_EQ(c.PenPos(), (Point{6, 1}));

  // From 0 to 12: pixels 0-2 and 6-8 are on, 3-5 and 9-11 are off, and 12 is the undrawn end
  // point.
  c.Pen.Style = PenStyle::Dot;  // three on, three off
  c.MoveTo(0, 5);
  c.LineTo(12, 5);
  std::string dots;
  for (int x = 0; x < 13; ++x) dots += c.Pixel(x, 5) == clBlue ? '#' : '.';
  EXPECT_EQ(dots, "###...###....");

  // A clear pen moves the pen position but draws nothing.
  c.Pen.Style = PenStyle::Clear;
  c.MoveTo(0, 8);
  c.LineTo(10, 8);
  EXPECT_EQ(c.Pixel(0, 8), clWhite);
}

// A curve drawn in steps of a pixel or two keeps the pattern of its pen across the steps, also when
// each step sets the pen again; a move, another colour or another style starts the pattern afresh.
TEST(LinePatternTest, GoesOnAcrossShortStepsAndRestartsAfterAMoveOrAnotherPen) {
  // Each case draws 24 pixels along y=2 in steps of step, setting a fresh Pen before every step.
  // The -1 defaults switch off the move, the colour change and the solid stretch.
  struct Case {
    const char* name;
    PenStyle style;
    int step;
    int moveAt = -1;    // MoveTo the pen's own position before this x
    int redFrom = -1;   // the colour turns red from this x
    int solidFrom = -1, solidTo = -1;  // solid over [from, to)
    const char* expected;
  } cases[] = {
      {"dots in steps of 1", PenStyle::Dot, 1, -1, -1, -1, -1, "###...###...###...###..."},
      {"dots in steps of 2", PenStyle::Dot, 2, -1, -1, -1, -1, "###...###...###...###..."},
      {"dashes in steps of 2", PenStyle::Dash, 2, -1, -1, -1, -1, "##################......"},
      {"a move restarts", PenStyle::Dot, 1, 4, -1, -1, -1, "###.###...###...###...##"},
      {"another colour restarts", PenStyle::Dot, 1, -1, 4, -1, -1, "###.+++...+++...+++...++"},
      {"a solid stretch between", PenStyle::Dot, 1, -1, -1, 6, 12, "###...#########...###..."},
      {"a solid pen stays solid", PenStyle::Solid, 1, -1, -1, -1, -1, "########################"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RasterCanvas c(30, 5, clWhite);
    c.MoveTo(0, 2);
    // In the "a solid stretch between" case, x 6..11 are solid and the dots restart at 12 with
    // three on, because the style changed back.
    for (int x = 0; x < 24; x += k.step) {
      if (x == k.moveAt) c.MoveTo(x, 2);
      // With the -1 defaults, x >= -1 && x < -1 is never true, so no stretch is solid.
      const bool solid = x >= k.solidFrom && x < k.solidTo;
      // Pen{colour, width, style}; the colour turns red only when a red start is given.
      c.Pen = Pen{k.redFrom >= 0 && x >= k.redFrom ? clRed : clBlue, 1, solid ? PenStyle::Solid : k.style};
      c.LineTo(x + k.step, 2);
    }
    std::string drawn;
    for (int x = 0; x < 24; ++x) {
      const Color p = c.Pixel(x, 2);
      drawn += p == clBlue ? '#' : p == clRed ? '+' : '.';
    }
    EXPECT_EQ(drawn, k.expected);
  }
}

// Wide pens: every pixel whose centre lies closer to the segment than half the width, the segment
// running through the end pixels' centres for odd widths and their top left corners for even ones.
// Checked pixel by pixel against that rule on seeded random segments.
TEST(RasterCanvasTest, WideLinesCoverThePixelsWithinHalfTheirWidth) {
  // The fixed seed makes every run draw the same 300 segments.
  std::mt19937 r(7);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); };
  for (int n = 0; n < 300; ++n) {
    RasterCanvas c(60, 60, clWhite);
    const int width = in(2, 6);
    const Point a{in(5, 55), in(5, 55)};
    // Every fifth segment has b == a, giving length2 == 0, so t stays 0 and the distance is taken
    // to the single point.
    const Point b = n % 5 == 0 ? a : Point{in(5, 55), in(5, 55)};  // now and then a dot
    c.Pen = {clBlack, width, PenStyle::Solid};
    c.MoveTo(a.X, a.Y);
    c.LineTo(b.X, b.Y);
    // For odd widths the shift of 0.5 puts the segment through the pixel centres; for even widths
    // it runs through their top left corners. For example, width 3 gives half 1.5 and covers three
    // pixel rows of a horizontal line.
    const double shift = width % 2 ? 0.5 : 0.0, half = width / 2.0;
    const double ax = a.X + shift, ay = a.Y + shift, dx = b.X - a.X, dy = b.Y - a.Y;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        const double cx = x + 0.5, cy = y + 0.5, length2 = dx * dx + dy * dy;
        // Clamping t to 0..1 measures the distance to the nearest end beyond the segment, which
        // rounds the ends of the line.
        const double t = length2 > 0 ? std::clamp(((cx - ax) * dx + (cy - ay) * dy) / length2, 0.0, 1.0) : 0.0;
        const double d = std::hypot(cx - ax - t * dx, cy - ay - t * dy);
        if (std::abs(d - half) < 1e-9) continue;  // on the edge: either way
        ASSERT_EQ(c.Pixel(x, y) == clBlack, d < half)
            << "width " << width << " from " << a.X << "," << a.Y << " to " << b.X << "," << b.Y << " at " << x << "," << y;
      }
  }
}

// Rectangle(1,1,5,5) puts its outline on 1 and 4, fills inside it and leaves 5 untouched.
TEST(RasterCanvasTest, RectanglesExcludeTheirRightAndBottomEdges) {
  RasterCanvas c(12, 12, clWhite);
  c.Pen.Color = clRed;
  c.Brush.Color = clYellow;
  c.Rectangle(1, 1, 5, 5);
  EXPECT_EQ(c.Pixel(1, 1), clRed);
  EXPECT_EQ(c.Pixel(4, 4), clRed);
  EXPECT_EQ(c.Pixel(2, 2), clYellow);
  EXPECT_EQ(c.Pixel(5, 5), clWhite);

  // With a clear pen the fill of Rectangle(6,6,10,10) covers only 6..8.
  c.Pen.Style = PenStyle::Clear;  // without an outline one pixel less is filled
  c.Rectangle(6, 6, 10, 10);
  EXPECT_EQ(c.Pixel(8, 8), clYellow);
  EXPECT_EQ(c.Pixel(9, 9), clWhite);

  c.Brush.Color = clNavy;
  c.FillRect({0, 10, 3, 12});
  EXPECT_EQ(c.Pixel(2, 11), clNavy);
  EXPECT_EQ(c.Pixel(3, 11), clWhite);
  // Past the edges: what lies on the image; corners given the wrong way round: the same rectangle.
  c.Brush.Color = clGreen;
  // The first rectangle is cut at the image edge, the second covers x 0 only, and the third, given
  // as {3,9,1,7}, fills x 1..2 and y 7..8.
  c.FillRect({10, 10, 20, 20});
  c.FillRect({-5, 5, 1, 6});
  c.FillRect({3, 9, 1, 7});
  EXPECT_EQ(c.Pixel(11, 11), clGreen);
  EXPECT_EQ(c.Pixel(9, 11), clWhite);
  EXPECT_EQ(c.Pixel(0, 5), clGreen);
  EXPECT_EQ(c.Pixel(1, 5), clWhite);
  EXPECT_EQ(c.Pixel(1, 7), clGreen);
  EXPECT_EQ(c.Pixel(2, 8), clGreen);
  EXPECT_EQ(c.Pixel(3, 8), clWhite);
  // With a clear brush, FillRect paints nothing.
  c.Brush.Style = BrushStyle::Clear;
  c.FillRect({0, 0, 12, 12});
  EXPECT_EQ(c.Pixel(11, 0), clWhite);
}

TEST(RasterCanvasTest, TextIsDrawnInTheFontColourOnTheBrush) {
  RasterCanvas c(200, 40, clWhite);
  c.Font.SetSize(14);
  c.Font.Color = clGray;
  c.Brush.Color = clBlack;
  // w and h are the text cell. Inside it only the grey ink or the black brush may appear, and
  // everything outside must stay white.
  const int w = c.TextWidth("TIC value");
  const int h = c.TextHeight("TIC value");
  EXPECT_GT(w, c.TextWidth("TIC"));
  EXPECT_GT(h, 10);
  c.TextOut(5, 5, "TIC value");
  int grey = 0, other = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) {
      const Color p = c.Pixel(x, y);
      const bool inside = x >= 5 && x < 5 + w && y >= 5 && y < 5 + h;
      if (p == clGray) ++grey;
      if (inside ? (p != clGray && p != clBlack) : p != clWhite) ++other;
    }
  }
  EXPECT_GT(grey, 20);
  EXPECT_EQ(other, 0) << "no antialiased pixels, nothing outside the text cell";
}

// Every ink pixel of a logged text lies inside its logged box, and the box is no wider than the text.
TEST(RasterCanvasTest, TheTextLogHoldsTheBoxOfEveryInkPixel) {
  struct Case {
    const char* text;
    double degrees;
    bool clipped;
  } cases[] = {{"in 1hr bins", 0, false}, {"140kHz   ", 0, false}, {"Clicks per min", 90, false},
               {"clipped here", 0, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    RasterCanvas c(300, 300, clWhite);
    c.Font.SetHeight(-12);
    c.Font.Color = clBlack;
    c.Brush.Style = BrushStyle::Clear;
    // Only texts drawn while a log is set are recorded, so "not logged" must leave log with a
    // single entry.
    std::vector<DrawnText> log;
    c.SetTextLog(&log);
    const Rect clip{100, 100, 150, 130};
    if (k.clipped) c.TextRect(clip, 100, 105, k.text);
    else if (k.degrees != 0) c.TextOutRotated(100, 250, k.degrees, k.text);
    else c.TextOut(100, 100, k.text);
    c.SetTextLog(nullptr);
    c.TextOut(0, 0, "not logged");
    ASSERT_EQ(log.size(), 1u);
    const DrawnText& t = log[0];
    EXPECT_EQ(t.Text, k.text);
    EXPECT_EQ(t.Clipped, k.clipped);
    const Rect box = testsupport::VisibleBox(t);
    Rect ink{1000, 1000, -1, -1};
    // The scan starts at y 20, which skips the unlogged text drawn at 0,0.
    for (int y = 20; y < 300; ++y)
      for (int x = 0; x < 300; ++x)
        if (c.Pixel(x, y) == clBlack)
          ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1), std::max(ink.Bottom, y + 1)};
    ASSERT_LT(ink.Left, ink.Right) << "the text drew nothing";
    EXPECT_TRUE(ink.Left >= box.Left && ink.Top >= box.Top && ink.Right <= box.Right && ink.Bottom <= box.Bottom)
        << "ink " << testsupport::RectText(ink) << " box " << testsupport::RectText(box);
    // "140kHz   " has trailing blanks; a box no more than 4 pixels wider than the ink shows the
    // blanks were not measured.
    if (k.degrees == 0 && !k.clipped) { EXPECT_LE(box.Width(), ink.Width() + 4) << "trailing blanks are not measured"; }
    if (k.degrees == 90) { EXPECT_GT(box.Height(), box.Width()) << "a turned text stands upright"; }
  }
}

// A text belongs to the area it starts in. "nowhere" at y 200 lies in none, "runs past" leaves the
// ruler, and "one" and "two" overlap in the scale. "fits" and the all-blank text raise nothing,
// which leaves exactly three faults.
TEST(DrawnTextCheckTest, NamesATextOutOfItsAreaAndTextsOverEachOther) {
  RecordingCanvas c(400, 300);
  c.Font.SetHeight(-10);
  std::vector<DrawnText> log;
  c.SetTextLog(&log);
  c.TextOut(10, 10, "fits");
  c.TextOut(90, 10, "runs past its area");
  c.TextOut(10, 60, "one");
  c.TextOut(12, 62, "two");
  c.TextOut(10, 200, "nowhere");
  c.TextOut(300, 60, "       ");
  const std::vector<testsupport::TextArea> areas{{"ruler", {0, 0, 100, 40}}, {"scale", {0, 50, 400, 100}}};
  const auto faults = testsupport::DrawnTextFaults(log, areas, {0, 0, 400, 300});
  const std::string all = testsupport::JoinFaults(faults);
  ASSERT_EQ(faults.size(), 3u) << all;
  EXPECT_NE(faults[1].find("\"nowhere\""), std::string::npos) << all;
  EXPECT_NE(faults[0].find("\"runs past its area\" at 90,10 .. 198,22 runs out of ruler 0,0 .. 100,40"), std::string::npos)
      << all;
  EXPECT_NE(faults[2].find("\"one\" at 10,60 .. 28,72 in scale overlaps \"two\""), std::string::npos) << all;
}

// A text under a later bar is hidden, one crossed by a line is not; a tick mark may lie over its
// label, though it must lie in its area.
TEST(DrawnTextCheckTest, NamesTextsThatLaterDrawingHidesAndLetsMarksOverlap) {
  // The texts are logged first; the bar and the line are drawn after logging stops, so
  // HiddenTextFaults compares the finished pixels with each logged box.
  RasterCanvas c(300, 200, clBlack);
  c.Font.SetHeight(-14);
  c.Font.Color = clWhite;
  c.Brush.Color = clBlack;
  std::vector<DrawnText> log;
  c.SetTextLog(&log);
  c.TextOut(10, 10, "under a bar");
  c.TextOut(10, 60, "crossed by a line");
  c.TextOut(10, 110, "|100/s");
  c.TextOut(10, 108, "|");
  c.SetTextLog(nullptr);
  c.Brush.Color = clYellow;
  c.FillRect({30, 0, 60, 40});
  c.Pen.Color = clRed;
  c.MoveTo(0, 66);
  c.LineTo(300, 66);
  const auto hidden = testsupport::HiddenTextFaults(c, log);
  ASSERT_EQ(hidden.size(), 1u) << testsupport::JoinFaults(hidden);
  EXPECT_NE(hidden[0].find("\"under a bar\""), std::string::npos) << hidden[0];

  const std::vector<testsupport::TextArea> areas{{"axis", {0, 100, 300, 130}}, {"top", {0, 0, 300, 100}}};
  // The last argument lists texts treated as marks: the "|" over "|100/s" is then allowed. Without
  // it, the overlap is the one fault; with the axis cut to 40 pixels wide, the label runs out of
  // its area instead.
  EXPECT_TRUE(testsupport::DrawnTextFaults(log, areas, {0, 0, 300, 200}, {"|"}).empty());
  EXPECT_EQ(testsupport::DrawnTextFaults(log, areas, {0, 0, 300, 200}).size(), 1u) << "the mark over its label";
  EXPECT_EQ(testsupport::DrawnTextFaults(log, {{"axis", {0, 100, 40, 130}}, {"top", {0, 0, 300, 100}}},
                                         {0, 0, 300, 200}, {"|"})
                .size(),
            1u)
      << "the label out of its area";
}

// CopyRect(destination, source canvas, source rectangle) copies a 10x10 block each way; the
// destination's right and bottom edges (40,40) stay black.
TEST(RasterCanvasTest, RectanglesCopyToAndFromABitmap) {
  RasterCanvas display(50, 50, clBlack);
  display.Brush.Color = clLime;
  display.FillRect({10, 10, 20, 20});
  RasterCanvas saved(10, 10, clWhite);
  saved.CopyRect({0, 0, 10, 10}, display, {10, 10, 20, 20});
  EXPECT_EQ(saved.Pixel(0, 0), clLime);
  display.Brush.Color = clBlack;
  display.FillRect({0, 0, 50, 50});
  display.CopyRect({30, 30, 40, 40}, saved, {0, 0, 10, 10});
  EXPECT_EQ(display.Pixel(30, 30), clLime);
  EXPECT_EQ(display.Pixel(39, 39), clLime);
  EXPECT_EQ(display.Pixel(40, 40), clBlack);
}

using testsupport::ReadPngRgb;

TEST(RasterCanvasTest, APictureSavedAsPngReadsBackWithTheSamePixels) {
  RasterCanvas c(64, 32, Rgb(220, 240, 255));
  c.Brush.Color = Rgb(93, 30, 255);
  c.FillRect({8, 4, 24, 12});
  c.Pen.Color = Rgb(225, 140, 0);
  c.MoveTo(0, 31);
  // The end point 64 lies beyond the image anyway, so the line covers x 0..63.
  c.LineTo(64, 31);
  c.SetPixel(63, 0, Rgb(1, 2, 3));
  // The process id keeps parallel test runs from sharing the file. It is removed before the
  // asserts, so a failed check leaves nothing behind.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vorn-canvas-" + std::to_string(::getpid()) + ".png")).string();
  c.SaveToPng(path);

  unsigned w = 0, h = 0;
  const auto rgb = ReadPngRgb(path, w, h);
  std::filesystem::remove(path);
  ASSERT_EQ(w, 64u);
  ASSERT_EQ(h, 32u);
  const auto at = [&](unsigned x, unsigned y) {
    const size_t i = (y * w + x) * 3;
    return Rgb(rgb[i], rgb[i + 1], rgb[i + 2]);
  };
  EXPECT_EQ(at(0, 0), Rgb(220, 240, 255));
  EXPECT_EQ(at(8, 4), Rgb(93, 30, 255));
  EXPECT_EQ(at(23, 11), Rgb(93, 30, 255));
  EXPECT_EQ(at(24, 11), Rgb(220, 240, 255));
  EXPECT_EQ(at(0, 31), Rgb(225, 140, 0));
  EXPECT_EQ(at(63, 31), Rgb(225, 140, 0));
  EXPECT_EQ(at(63, 0), Rgb(1, 2, 3));
}

// Neither a file that is not a PNG nor a missing file changes the canvas's size or pixels.
TEST(RasterCanvasTest, AFileThatIsNotAPictureIsRefusedAndThePictureKept) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vorn-notpng-" + std::to_string(::getpid()) + ".png")).string();
  WriteWholeFile(path, "not a picture");
  RasterCanvas c(3, 3, clRed);
  EXPECT_THROW(c.LoadFromFile(path), FileError);
  EXPECT_THROW(c.LoadFromFile(path + ".missing"), FileError);
  EXPECT_EQ(c.Width(), 3);
  EXPECT_EQ(c.Pixel(1, 1), clRed);
  std::filesystem::remove(path);
}

// A positive height, and a negative size, ask for the cell (ascent + descent, what TextHeight
// measures) and get the largest font whose cell is no higher; a negative height and a positive
// size ask for the character height, the pixel size itself.
TEST(FontTest, HeightsAndSizesChooseTheCellOrTheCharacterHeight) {
  struct tCase {
    const char* What;
    std::function<void(Font&)> Set;
    int Cell;       // the cell asked for, 0 for none
    int PixelSize;  // the character height asked for, 0 for none
  };
  const tCase cases[] = {
      {"height 18", [](Font& f) { f.SetHeight(18); }, 18, 0},
      {"height 12", [](Font& f) { f.SetHeight(12); }, 12, 0},
      {"height 24, bold", [](Font& f) { f.Bold = true, f.SetHeight(24); }, 24, 0},
      {"height 20, fixed pitch", [](Font& f) { f.Name = "Courier New", f.SetHeight(20); }, 20, 0},
      {"size -9", [](Font& f) { f.SetSize(-9); }, 12, 0},
      {"height -18", [](Font& f) { f.SetHeight(-18); }, 0, 18},
      {"size 9", [](Font& f) { f.SetSize(9); }, 0, 12},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.What);
    RasterCanvas canvas(10, 10);
    c.Set(canvas.Font);
    if (c.PixelSize) {
      EXPECT_EQ(canvas.Font.PixelSize, c.PixelSize);
      continue;
    }
    EXPECT_LE(canvas.TextHeight("Xg"), c.Cell);
    const int chosen = canvas.Font.PixelSize;
    ++canvas.Font.PixelSize;
    EXPECT_GT(canvas.TextHeight("Xg"), c.Cell) << "pixel size " << chosen << " is not the largest that fits";
  }
  RasterCanvas canvas(10, 10);
  canvas.Font.SetHeight(18);
  // For the frame's font, the cell is not merely within 18 but exactly 18.
  EXPECT_EQ(canvas.TextHeight("Xg"), 18) << "the frame's font has a cell of exactly its height";
}

// The leading blank in " Courier New" still maps to the fixed-pitch face.
TEST(FontTest, WindowsFacesMapToDejaVu) {
  EXPECT_EQ(MapFontFace("Microsoft Sans Serif"), "DejaVu Sans");
  EXPECT_EQ(MapFontFace("Arial Unicode MS"), "DejaVu Sans");
  EXPECT_EQ(MapFontFace(" Courier New"), "DejaVu Sans Mono");
}

}  // namespace
