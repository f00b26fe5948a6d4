#pragma once
// A canvas on a 24-bit pixel image: the display's backing image, bitmaps, pictures and PNG files.
// Antialiasing is off, so every pixel is one of the colours drawn. Text needs a GUI application
// object; when none exists the first text call makes one on the offscreen platform.

#include "platform/Canvas.h"

#include <functional>
#include <memory>

namespace platform {

class RasterCanvas : public Canvas {
 public:
  RasterCanvas(int width = 0, int height = 0, platform::Color fill = clWhite);
  RasterCanvas(const RasterCanvas& other);  // copies pixels and state, not the change hook
  RasterCanvas& operator=(const RasterCanvas& other);
  ~RasterCanvas() override;

  int Width() const override;
  int Height() const override;
  // Keeps the pixels that still fit; new area takes `fill`.
  void SetSize(int width, int height, platform::Color fill = clWhite);

  void LineTo(int x, int y) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  using Canvas::Rectangle;
  void FillRect(const Rect& r) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void TextOut(int x, int y, std::string_view text) override;
  void TextRect(const Rect& r, int x, int y, std::string_view text) override;
  void TextOutRotated(int x, int y, double degrees, std::string_view text) override;
  void TextRectRotated(const Rect& r, int x, int y, double degrees, std::string_view text) override;
  int TextWidth(std::string_view text) override;
  int TextHeight(std::string_view text) override;
  platform::Color Pixel(int x, int y) const override;
  void SetPixel(int x, int y, platform::Color c) override;
  void CopyRect(const Rect& dest, const Canvas& source, const Rect& sourceRect) override;
  const RasterCanvas* AsRaster() const override { return this; }

  // Written beside the file and renamed over it; throws FileError.
  void SaveToPng(const std::string& path) const;
  // PNG, JPEG, BMP or GIF; throws FileError for a file that cannot be read or decoded.
  void LoadFromFile(const std::string& path);

  // Called after every drawing operation (the backend repaints the widget that shows this image).
  void SetChangeHook(std::function<void()> hook) { hook_ = std::move(hook); }

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  void DrawRotated(const Rect* clip, int x, int y, double degrees, std::string_view text);
  void Changed() {
    if (hook_) hook_();
  }
  // Where the pattern of the last one-pixel styled line stopped.
  struct tPatternPhase {
    bool Valid = false;
    PenStyle Style = PenStyle::Solid;
    platform::Color Colour;
    Point End;
    size_t Run = 0;   // index into the on/off runs
    int Left = 0;     // pixels left in that run
  };
  tPatternPhase phase_;
  std::unique_ptr<Impl> impl_;
  std::function<void()> hook_;
};

}  // namespace platform
