#pragma once
// The check of drawn texts: every text a canvas drew lies whole inside the area it belongs to and
// inside the window, and no two texts overlap. Canvases log their texts (platform::Canvas::SetTextLog);
// a test names the areas of its picture and asks for the faults:
//
//   const auto log = testsupport::TextsDrawnBy(canvas, [&] { ... paint ... });
//   const auto faults = testsupport::DrawnTextFaults(log, {{"ruler", rulerRect}, {"scale 1", scaleRect}}, window);
//   EXPECT_TRUE(faults.empty()) << testsupport::JoinFaults(faults);
//
// A text belongs to the first area that holds the point it was drawn from. A text drawn again from
// the same point (a repaint) counts once. A fault names the text,
// its area and both rectangles (left,top .. right,bottom).

#include "platform/Canvas.h"
#include "platform/RasterCanvas.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// The texts that `draw` draws on `canvas`.
std::vector<platform::DrawnText> TextsDrawnBy(platform::Canvas& canvas, const std::function<void()>& draw);

struct TextArea {
  std::string Name;
  platform::Rect Box;
  bool MayOverlap = false;  // texts laid over others on purpose (overlays on data)
  bool MayClip = false;     // a text clipped to its place is not a fault (a last resort of the layout)
  int SmallestPixels = 0;   // a text drawn at a smaller font does not read
};

// `marks`: texts that stand for strokes (a "|" that lengthens the tick of the label drawn across
// it) and may lie over other texts; they must still lie in their areas.
std::vector<std::string> DrawnTextFaults(const std::vector<platform::DrawnText>& texts,
                                         const std::vector<TextArea>& areas, const platform::Rect& window,
                                         const std::vector<std::string>& marks = {});

// Texts that later drawing covered: a text whose ink shows in the final image less than whole
// (more than `mostHidden` of its pixels gone, a line crossing it is no fault) is named with the
// share that is hidden. Each text is drawn again alone to find its ink.
std::vector<std::string> HiddenTextFaults(const platform::RasterCanvas& image,
                                          const std::vector<platform::DrawnText>& texts, double mostHidden = 0.25);

// DrawnTextFaults, then HiddenTextFaults of the same texts in `image`.
std::vector<std::string> TextFaultsInImage(const platform::RasterCanvas& image,
                                           const std::vector<platform::DrawnText>& texts,
                                           const std::vector<TextArea>& areas, const platform::Rect& window,
                                           const std::vector<std::string>& marks = {});

// The visible part of a drawn text: its box, cut to its clip rectangle when it was clipped.
platform::Rect VisibleBox(const platform::DrawnText& t);

std::string RectText(const platform::Rect& r);
std::string JoinFaults(const std::vector<std::string>& faults);

}  // namespace testsupport
