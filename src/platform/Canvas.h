#pragma once
// Drawing surface with the desktop's pen, brush and font state.
//
//   canvas.Pen.Color = clRed; canvas.Pen.Width = 1; canvas.Pen.Style = PenStyle::Dot;
//   canvas.Brush.Color = clBlack;            // BrushStyle::Clear: shapes unfilled, text transparent
//   canvas.Font.Name = "Arial"; canvas.Font.SetSize(14); canvas.Font.Color = clGray;
//   canvas.MoveTo(10, 10); canvas.LineTo(100, 10);   // the end point is not drawn
//   canvas.TextOut(x, y, "text");            // (x, y) is the top left; background in the brush colour
//
// Rectangles exclude their right and bottom edges. Two implementations: RecordingCanvas (a list of
// primitives with their state, for exact tests) and RasterCanvas (pixels, PNG files, the display image).

#include "platform/Core.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class RasterCanvas;

enum class PenStyle { Solid, Dash, Dot, DashDot, Clear };
enum class BrushStyle { Solid, Clear };

struct Pen {
  platform::Color Color = clBlack;
  int Width = 1;
  PenStyle Style = PenStyle::Solid;
  friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
  platform::Color Color = clWhite;
  BrushStyle Style = BrushStyle::Solid;
  friend bool operator==(const Brush&, const Brush&) = default;
};

// Face names are the program's own (Windows) names; drawing maps them with MapFontFace.
// Size is in points at 96 pixels per inch; PixelSize is the character height in pixels. A negative
// size, like a positive height, asks for a cell height (ascent + descent): the font takes the largest
// pixel size whose cell is no higher, in the face and style it has when the height is set.
struct Font {
  std::string Name = "Microsoft Sans Serif";
  int PixelSize = 11;
  platform::Color Color = clBlack;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;

  int Size() const;
  void SetSize(int points);
  // The desktop's Height: negative is the character height, positive the cell height.
  int Height() const { return -PixelSize; }
  void SetCellHeight(int cellHeight);
  void SetHeight(int height);
  friend bool operator==(const Font&, const Font&) = default;
};

// Where a text went: what checks of drawn texts compare (whole, inside its area, not over another).
struct DrawnText {
  std::string Text;
  Point At;          // the point the text was drawn from
  Rect Box;          // the cells of its characters, trailing blanks left out; rotated: the bounding box
  Rect Clip;         // TextRect's clip rectangle
  bool Clipped = false;
  double Degrees = 0;
  platform::Font Font;  // as it was drawn, so that a check can draw the text again alone
};

// The installed face that stands for a Windows face name: DejaVu Sans Mono for fixed-pitch faces,
// DejaVu Sans for every other.
std::string MapFontFace(std::string_view windowsFace);

// The largest pixel size (at least 1) at which the font's ascent + descent is at most `cellHeight`,
// measured in the installed face.
int PixelSizeForCellHeight(const Font& font, int cellHeight);

// The smallest pixel size, never below 9, at which the installed face still tells its small letters
// apart as drawn (without antialiasing): its "e" is five rows high (stroke, eye, bar, opening,
// stroke); one row less and "e" reads as "a". Face, bold and italic are taken from `font`.
int SmallestLegiblePixelSize(const Font& font);

class Canvas {
 public:
  virtual ~Canvas() = default;

  platform::Pen Pen;
  platform::Brush Brush;
  platform::Font Font;

  virtual int Width() const = 0;
  virtual int Height() const = 0;

  Point PenPos() const { return penPos_; }
  // Also starts a dotted or dashed pen's pattern afresh at the next line.
  void MoveTo(int x, int y) {
    penPos_ = {x, y};
    patternBroken_ = true;
  }
  // Line from the pen position to (x, y), (x, y) itself excluded; the pen position moves there. A
  // one-pixel dotted or dashed line that goes on from where the last one ended, in the same style
  // and colour, goes on with its pattern, so that a curve of short steps still shows its style.
  virtual void LineTo(int x, int y) = 0;
  // Lines through the points, the last point excluded.
  void Polyline(const std::vector<Point>& points);
  // Outline with the pen, inside with the brush.
  virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
  void Rectangle(const Rect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  // The rectangle in the brush colour, no outline.
  virtual void FillRect(const Rect& r) = 0;
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;

  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // Text at (x, y) clipped to r; with a solid brush r is filled first.
  virtual void TextRect(const Rect& r, int x, int y, std::string_view text) = 0;
  // Text turned counter-clockwise by `degrees` about its top left corner (x, y).
  virtual void TextOutRotated(int x, int y, double degrees, std::string_view text) = 0;
  // The same, clipped to r (r is not filled: with a solid brush the text's own cells are).
  virtual void TextRectRotated(const Rect& r, int x, int y, double degrees, std::string_view text) = 0;
  virtual int TextWidth(std::string_view text) = 0;
  virtual int TextHeight(std::string_view text) = 0;

  // Outside the surface: black, and writes are ignored.
  virtual platform::Color Pixel(int x, int y) const = 0;
  virtual void SetPixel(int x, int y, platform::Color c) = 0;

  // Copies sourceRect of `source` into dest (scaled when the sizes differ).
  virtual void CopyRect(const Rect& dest, const Canvas& source, const Rect& sourceRect) = 0;

  virtual const RasterCanvas* AsRaster() const { return nullptr; }

  // While a log is set, every text drawn from then on is added to it; nullptr stops the logging.
  void SetTextLog(std::vector<DrawnText>* log) { textLog_ = log; }

 protected:
  // Adds a text to the log, if one is set: `Box` from the canvas's own measure of the text.
  void LogText(Point at, std::string_view text, double degrees, const Rect* clip);

  Point penPos_;
  bool patternBroken_ = true;  // a MoveTo since the last line
  std::vector<DrawnText>* textLog_ = nullptr;
};

}  // namespace platform
