#pragma once
// A canvas that records what is drawn, with the pen, brush and font of each primitive.

#include "platform/Canvas.h"

#include <map>
#include <utility>

namespace platform {

struct Primitive {
  enum class Op { Line, Rectangle, FillRect, Ellipse, Text, TextRect, RotatedText, SetPixel, CopyRect };
  Op Kind = Op::Line;
  Point From;         // Line: start; texts and pixels: position
  Point To;           // Line: end (not drawn)
  Rect Box;           // Rectangle, FillRect, Ellipse, TextRect clip, CopyRect destination,
                      // a clipped RotatedText's clip (else empty)
  Rect SourceBox;     // CopyRect source
  std::string Text;   // texts
  double Degrees = 0; // RotatedText
  platform::Color PixelColor;  // SetPixel
  platform::Pen Pen;
  platform::Brush Brush;
  platform::Font Font;

  // One line, e.g. "Line 10,20-30,20 pen #FF0000 1 Solid": what tests compare.
  std::string Describe() const;
};

class RecordingCanvas : public Canvas {
 public:
  RecordingCanvas(int width = 1000, int height = 1000) : width_(width), height_(height) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetSize(int width, int height) { width_ = width, height_ = height; }

  void LineTo(int x, int y) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  using Canvas::Rectangle;
  void FillRect(const Rect& r) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void TextOut(int x, int y, std::string_view text) override;
  void TextRect(const Rect& r, int x, int y, std::string_view text) override;
  void TextOutRotated(int x, int y, double degrees, std::string_view text) override;
  // Recorded as a RotatedText whose Box is the clip.
  void TextRectRotated(const Rect& r, int x, int y, double degrees, std::string_view text) override;
  // A fixed-pitch model: every character is 0.6 of the pixel size wide, rounded up; lines are
  // 1.2 of the pixel size high.
  int TextWidth(std::string_view text) override;
  int TextHeight(std::string_view text) override;
  // The colour last set at that point, else white.
  platform::Color Pixel(int x, int y) const override;
  void SetPixel(int x, int y, platform::Color c) override;
  void CopyRect(const Rect& dest, const Canvas& source, const Rect& sourceRect) override;

  const std::vector<Primitive>& Primitives() const { return primitives_; }
  std::vector<std::string> Descriptions() const;
  void Clear() { primitives_.clear(), pixels_.clear(); }

 private:
  Primitive& Record(Primitive::Op op);

  int width_;
  int height_;
  std::vector<Primitive> primitives_;
  std::map<std::pair<int, int>, platform::Color> pixels_;
};

}  // namespace platform
