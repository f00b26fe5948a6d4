#include "platform/Platform.h"
#include "support/PngRead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace platform;

namespace {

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

TEST(RasterCanvasTest, LinesLeaveOutTheirEndPointAndDotsFollowTheDesktopPattern) {
  RasterCanvas c(20, 10, clWhite);
  c.Pen.Color = clBlue;
  c.MoveTo(2, 1);
  c.LineTo(6, 1);
  EXPECT_EQ(c.Pixel(2, 1), clBlue);
  EXPECT_EQ(c.Pixel(5, 1), clBlue);
  EXPECT_EQ(c.Pixel(6, 1), clWhite) << "the end point is not drawn";
  EXPECT_EQ(c.PenPos(), (Point{6, 1}));

  c.Pen.Style = PenStyle::Dot;  // three on, three off
  c.MoveTo(0, 5);
  c.LineTo(12, 5);
  std::string dots;
  for (int x = 0; x < 13; ++x) dots += c.Pixel(x, 5) == clBlue ? '#' : '.';
  EXPECT_EQ(dots, "###...###....");

  c.Pen.Style = PenStyle::Clear;
  c.MoveTo(0, 8);
  c.LineTo(10, 8);
  EXPECT_EQ(c.Pixel(0, 8), clWhite);
}

TEST(RasterCanvasTest, RectanglesExcludeTheirRightAndBottomEdges) {
  RasterCanvas c(12, 12, clWhite);
  c.Pen.Color = clRed;
  c.Brush.Color = clYellow;
  c.Rectangle(1, 1, 5, 5);
  EXPECT_EQ(c.Pixel(1, 1), clRed);
  EXPECT_EQ(c.Pixel(4, 4), clRed);
  EXPECT_EQ(c.Pixel(2, 2), clYellow);
  EXPECT_EQ(c.Pixel(5, 5), clWhite);

  c.Pen.Style = PenStyle::Clear;  // without an outline one pixel less is filled
  c.Rectangle(6, 6, 10, 10);
  EXPECT_EQ(c.Pixel(8, 8), clYellow);
  EXPECT_EQ(c.Pixel(9, 9), clWhite);

  c.Brush.Color = clNavy;
  c.FillRect({0, 10, 3, 12});
  EXPECT_EQ(c.Pixel(2, 11), clNavy);
  EXPECT_EQ(c.Pixel(3, 11), clWhite);
  c.Brush.Style = BrushStyle::Clear;
  c.FillRect({0, 0, 12, 12});
  EXPECT_EQ(c.Pixel(11, 0), clWhite);
}

TEST(RasterCanvasTest, TextIsDrawnInTheFontColourOnTheBrush) {
  RasterCanvas c(200, 40, clWhite);
  c.Font.SetSize(14);
  c.Font.Color = clGray;
  c.Brush.Color = clBlack;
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
  c.LineTo(64, 31);
  c.SetPixel(63, 0, Rgb(1, 2, 3));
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

TEST(FontTest, WindowsFacesMapToDejaVu) {
  EXPECT_EQ(MapFontFace("Microsoft Sans Serif"), "DejaVu Sans");
  EXPECT_EQ(MapFontFace("Arial Unicode MS"), "DejaVu Sans");
  EXPECT_EQ(MapFontFace(" Courier New"), "DejaVu Sans Mono");
}

}  // namespace
