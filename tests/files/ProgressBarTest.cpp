#include "files/ProgressBar.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "files/SharedState.h"
#include "platform/Headless.h"
#include "platform/Platform.h"

namespace files {
namespace {

using platform::Primitive;

// The font is the largest whose cell (ascent + descent) fits `cell` pixels.
::testing::AssertionResult LargestFontInCell(platform::Font font, int cell) {
  platform::RasterCanvas measure(1, 1);
  measure.Font = font;
  const int fits = measure.TextHeight("141");
  ++measure.Font.PixelSize;
  const int next = measure.TextHeight("141");
  if (fits <= cell && next > cell) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel size " << font.PixelSize << " has a cell of " << fits
                                       << ", one more of " << next << ", for " << cell;
}

// A main window with the bar's shape and labels, painting into a recording canvas.
class ProgressBarTest : public testing::Test {
 protected:
  void SetUp() override {
    main.SetName("F");
    main.SetColor(platform::clBtnFace);
    platform::app().SetMainForm(&main);
    auto canvas = std::make_unique<platform::RecordingCanvas>(1600, 1000);
    rec = canvas.get();
    main.SetCanvas(std::move(canvas));
    shape = main.Add<platform::Shape>("PbarShape");
    shape->SetBounds(100, 900, 240, 20);
    shape->Hide();
    value = main.Add<platform::Label>("PbarValueLbl");
    big = main.Add<platform::Label>("BigLbl");
    DisplayScaleFactor = 1.0;
    for (int k = 0; k <= 255; ++k) KhzColours[k] = platform::Rgb(k, 0, 255 - k);
    EndProgressBar("");
    StartProgressBar("");  // no bar of an earlier test remains
    rec->Clear();
  }

  const Primitive& LastFill() const {
    for (auto it = rec->Primitives().rbegin(); it != rec->Primitives().rend(); ++it)
      if (it->Kind == Primitive::Op::FillRect) return *it;
    throw std::logic_error("nothing filled");
  }

  platform::HeadlessEnvironment env;
  platform::Form main;
  platform::RecordingCanvas* rec = nullptr;
  platform::Shape* shape = nullptr;
  platform::Label* value = nullptr;
  platform::Label* big = nullptr;
};

TEST_F(ProgressBarTest, ABarOf120StepsFillsTheShapeInTheColourOfEachStep) {
  StartProgressBar("Reading 3 files");
  EXPECT_TRUE(shape->Visible());
  EXPECT_EQ(big->Caption(), "Reading 3 files");
  EXPECT_EQ(value->Left(), 102);
  EXPECT_EQ(value->Top(), 902);
  EXPECT_TRUE(LargestFontInCell(value->GetFont(), 16));  // the shape's height less twice the inset
  EXPECT_EQ(value->GetFont().Color, platform::clBtnFace);

  int pumped = 0;
  for (int k = 1; k <= 120; ++k) {
    platform::Post([&] { ++pumped; });
    StepProgressBar();
    EXPECT_EQ(pumped, k) << "each step pumps messages";
    const Primitive& fill = LastFill();
    // The bar reaches round(k x 240 / 120) pixels into the shape, inset by 2 on every side.
    EXPECT_EQ(fill.Box, (platform::Rect{102, 902, std::max(102, 100 + 2 * k - 2), 918})) << k;
    EXPECT_EQ(fill.Brush.Color, platform::Rgb(k + 20, 0, 235 - k)) << k;
    EXPECT_EQ(value->Caption(), std::to_string(k + 20));
    EXPECT_EQ(value->GetColor(), fill.Brush.Color);
    EXPECT_EQ(value->GetFont().Color, k >= 40 && k <= 85 ? platform::clBlack : platform::clWhite) << k;
  }
  EXPECT_TRUE(shape->Visible());

  StepProgressBar();  // step 121 still paints, within the shape
  EXPECT_EQ(LastFill().Box, (platform::Rect{102, 902, 338, 918}));
  EXPECT_EQ(value->Caption(), "141");
  EXPECT_TRUE(shape->Visible());

  StepProgressBar();  // the 122nd call ends the bar
  EXPECT_FALSE(shape->Visible());
  EXPECT_EQ(value->Caption(), "");
  EXPECT_EQ(big->Caption(), "");
}

TEST_F(ProgressBarTest, EndErasesTheBarAndShowsTheClosingTextAndTheNextStartErasesTheOldBar) {
  StartProgressBar("");
  for (int k = 0; k < 30; ++k) StepProgressBar();
  rec->Clear();
  EndProgressBar("completed          ");
  // The bar is painted on the window, so hiding its shape alone would leave it standing.
  EXPECT_EQ(LastFill().Box, (platform::Rect{102, 902, 158, 918}));
  EXPECT_EQ(LastFill().Brush.Color, platform::clBtnFace);
  EXPECT_FALSE(shape->Visible());
  EXPECT_EQ(big->Caption(), "completed          ");
  EXPECT_EQ(value->GetColor(), platform::clBtnFace);
  EXPECT_EQ(value->GetFont().Color, platform::clBtnFace);

  rec->Clear();
  StartProgressBar("");
  EXPECT_EQ(big->Caption(), "completed          ");  // an empty caption leaves it
  const Primitive& erase = LastFill();
  EXPECT_EQ(erase.Box, (platform::Rect{102, 902, 158, 918}));
  EXPECT_EQ(erase.Brush.Color, platform::clBtnFace);
}

TEST_F(ProgressBarTest, InsetsFollowTheDisplayScale) {
  DisplayScaleFactor = 1.5;  // insets round(3) and round(6)
  StartProgressBar("");
  StepProgressBar();
  EXPECT_EQ(LastFill().Box, (platform::Rect{103, 903, 103, 917}));  // not yet past the inset
  for (int k = 2; k <= 4; ++k) StepProgressBar();
  EXPECT_EQ(LastFill().Box, (platform::Rect{103, 903, 100 + 8 - 3, 917}));
  EXPECT_TRUE(LargestFontInCell(value->GetFont(), 14));
}

// On the window's pixels: a short run of steps and its end leave nothing of the bar, its first
// steps included, at any scale.
TEST_F(ProgressBarTest, AnEndedBarLeavesNoPixelBehind) {
  for (const double scale : {1.0, 1.5, 0.667}) {
    SCOPED_TRACE(scale);
    auto canvas = std::make_unique<platform::RasterCanvas>(400, 1000);
    platform::RasterCanvas& raster = *canvas;
    main.SetCanvas(std::move(canvas));
    raster.Brush.Color = platform::clBtnFace;
    raster.FillRect({0, 0, 400, 1000});
    DisplayScaleFactor = scale;
    for (int steps : {1, 2, 5}) {
      StartProgressBar("");
      for (int k = 0; k < steps; ++k) StepProgressBar();
      EndProgressBar("");
      for (int x = 90; x < 350; ++x)
        for (int y = 895; y < 925; ++y)
          ASSERT_EQ(raster.Pixel(x, y), platform::clBtnFace) << steps << " steps, at " << x << "," << y;
    }
  }
}

TEST(ProgressBarWithoutMainWindow, StepsStillCountAndPump) {
  platform::HeadlessEnvironment env;
  StartProgressBar("x");
  int pumped = 0;
  platform::Post([&] { ++pumped; });
  StepProgressBar();
  EXPECT_EQ(pumped, 1);
  EndProgressBar("done");
}

}  // namespace
}  // namespace files
