/*
 * Implements the Font size conversions, the mapping of Windows face names, the Canvas helpers for
 * polylines and the text log, and a RecordingCanvas that draws nothing and instead appends one
 * Primitive per drawing call. Each call goes through Record, which copies the current pen, brush
 * and font into a new entry; the call then fills in its own geometry. Text calls also pass through
 * LogText, which keeps a bounding box for each text when a log is attached. LineTo and TextOut
 * move the pen position that the next Line starts from, and Descriptions turns the entries into
 * comparable lines in drawing order.
 */
#include "platform/RecordingCanvas.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

// Points from pixels at 96 pixels per inch: PixelSize 16 gives lround(16 * 72 / 96) = 12.
int Font::Size() const { return static_cast<int>(std::lround(PixelSize * 72.0 / 96.0)); }
// A negative point size means a cell height: SetSize(-12) computes height -16 and sets a cell
// height of 16 pixels, while SetSize(12) sets PixelSize 16 directly.
void Font::SetSize(int points) {
  const int height = static_cast<int>(std::lround(points * 96.0 / 72.0));
  if (points < 0) SetCellHeight(-height);
  else PixelSize = height;
}
// The sign rule is the reverse of SetSize: a positive height is a cell height, and zero or a
// negative height is a character height whose magnitude becomes PixelSize (SetHeight(-16) gives
// 16, SetHeight(0) gives 0).
void Font::SetHeight(int height) {
  if (height > 0) SetCellHeight(height);
  else PixelSize = -height;
}
// PixelSizeForCellHeight works out the pixel size from the cell height for this font.
void Font::SetCellHeight(int cellHeight) { PixelSize = PixelSizeForCellHeight(*this, cellHeight); }

// The name is compared after trimming spaces and tabs and lowering ASCII letters, so " Courier New
// " matches. Any face in the fixed-pitch list maps to the monospaced family, and every other name,
// an empty one included, maps to the proportional family.
std::string MapFontFace(std::string_view windowsFace) {
  static const char* const kFixedPitch[] = {"courier", "courier new", "consolas", "lucida console", "fixedsys",
                                            "terminal", "lucida sans typewriter"};
  const std::string face = AsciiLower(TrimBlanks(windowsFace));
  for (const char* f : kFixedPitch)
    if (face == f) return "DejaVu Sans Mono";
  return "DejaVu Sans";
}

void Canvas::Polyline(const std::vector<Point>& points) {
  // An empty list draws nothing, and a single point only moves the pen. n points give n - 1 LineTo
  // calls, leaving the pen on the last point.
  if (points.empty()) return;
  MoveTo(points[0].X, points[0].Y);
  for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].X, points[i].Y);
}

void Canvas::LogText(Point at, std::string_view text, double degrees, const Rect* clip) {
  // Nothing is kept when no text log is attached.
  if (!textLog_) return;
  std::string_view shown = text;
  while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
  // Width is measured without trailing spaces, so the box ends at the last visible character.
  // Height comes from the full text, and the stored text keeps its spaces.
  const int w = TextWidth(shown), h = TextHeight(text);
  DrawnText d;
  d.Text = std::string(text);
  d.At = at;
  d.Degrees = degrees;
  d.Font = Font;
  if (degrees == 0) {
    // Unrotated box: text 30 wide and 12 high at 10,20 gives 10,20-40,32.
    d.Box = {at.X, at.Y, at.X + w, at.Y + h};
  } else {
    // The corners of the turned cell box (counter-clockwise on a screen whose y runs down).
    const double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
    // The box starts at the anchor corner and grows to hold the three other corners, each turned
    // about the anchor. At 90 degrees c = 0 and s = 1, so corner (w,0) lands at (X, Y - w) and
    // (0,h) at (X + h, Y). The box is then X..X+h by Y-w..Y, with the text running upward.
    double l = at.X, t = at.Y, r = at.X, b = at.Y;
    for (const auto& [px, py] : {std::pair{w, 0}, std::pair{0, h}, std::pair{w, h}}) {
      const double x = at.X + px * c + py * s, y = at.Y - px * s + py * c;
      l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    }
    // Each edge is rounded to the nearest pixel independently.
    d.Box = {static_cast<int>(std::lround(l)), static_cast<int>(std::lround(t)), static_cast<int>(std::lround(r)),
             static_cast<int>(std::lround(b))};
  }
  // Clip is filled in only when a rectangle was passed, and Clipped marks that it was.
  if (clip) d.Clip = *clip, d.Clipped = true;
  textLog_->push_back(std::move(d));
}

namespace {

// A value outside the listed enumerators prints as "?".
const char* PenStyleName(PenStyle s) {
  switch (s) {
    case PenStyle::Solid: return "Solid";
    case PenStyle::Dash: return "Dash";
    case PenStyle::Dot: return "Dot";
    case PenStyle::DashDot: return "DashDot";
    case PenStyle::Clear: return "Clear";
  }
  return "?";
}

std::string PenText(const Pen& p) {
  return "pen " + ToHex(p.Color) + " " + std::to_string(p.Width) + " " + PenStyleName(p.Style);
}
std::string BrushText(const Brush& b) {
  // A clear brush prints no colour, so colour changes under a clear brush leave descriptions
  // equal.
  return b.Style == BrushStyle::Clear ? "brush clear" : "brush " + ToHex(b.Color);
}
std::string FontText(const Font& f) {
  // The name is put between quotes as it is, with no escaping; " bold" appears only when Bold is
  // set.
  return "font \"" + f.Name + "\" " + std::to_string(f.PixelSize) + "px " + ToHex(f.Color) + (f.Bold ? " bold" : "");
}
std::string PointText(Point p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }
// Prints as "left,top-right,bottom".
std::string RectText(const Rect& r) { return PointText({r.Left, r.Top}) + "-" + PointText({r.Right, r.Bottom}); }

}  // namespace

// Each kind prints only the fields it uses: Line and Pixel print no brush, FillRect and the texts
// print no pen, and CopyRect prints neither.
std::string Primitive::Describe() const {
  switch (Kind) {
    case Op::Line: return "Line " + PointText(From) + "-" + PointText(To) + " " + PenText(Pen);
    case Op::Rectangle: return "Rectangle " + RectText(Box) + " " + PenText(Pen) + " " + BrushText(Brush);
    case Op::FillRect: return "FillRect " + RectText(Box) + " " + BrushText(Brush);
    case Op::Ellipse: return "Ellipse " + RectText(Box) + " " + PenText(Pen) + " " + BrushText(Brush);
    case Op::Text: return "Text " + PointText(From) + " \"" + Text + "\" " + FontText(Font) + " " + BrushText(Brush);
    case Op::TextRect:
      return "TextRect " + RectText(Box) + " " + PointText(From) + " \"" + Text + "\" " + FontText(Font) + " " +
             BrushText(Brush);
    case Op::RotatedText: {
      char deg[32];
      // %g drops trailing zeros, so 90.0 prints "90" and 22.5 prints "22.5".
      std::snprintf(deg, sizeof deg, "%g", Degrees);
      // A Box equal to a default Rect counts as unclipped, so TextRectRotated given such a
      // rectangle describes the same as TextOutRotated.
      const std::string clip = Box == Rect{} ? "" : " clip " + RectText(Box);
      return "RotatedText " + PointText(From) + " " + deg + "deg \"" + Text + "\" " + FontText(Font) + " " +
             BrushText(Brush) + clip;
    }
    case Op::SetPixel: return "Pixel " + PointText(From) + " " + ToHex(PixelColor);
    case Op::CopyRect: return "CopyRect " + RectText(Box) + " from " + RectText(SourceBox);
  }
  return "?";
}

// Every entry carries the pen, brush and font in force at the call, so later changes to them leave
// it unchanged. The returned reference is filled in at once, before the next emplace_back can move
// the vector's storage.
Primitive& RecordingCanvas::Record(Primitive::Op op) {
  Primitive& p = primitives_.emplace_back();
  p.Kind = op;
  p.Pen = Pen;
  p.Brush = Brush;
  p.Font = Font;
  return p;
}

void RecordingCanvas::LineTo(int x, int y) {
  Primitive& p = Record(Primitive::Op::Line);
  // The line starts at the pen position left by the previous line or TextOut.
  p.From = penPos_;
  p.To = {x, y};
  penPos_ = {x, y};
}

void RecordingCanvas::Rectangle(int x1, int y1, int x2, int y2) { Record(Primitive::Op::Rectangle).Box = {x1, y1, x2, y2}; }
void RecordingCanvas::FillRect(const Rect& r) { Record(Primitive::Op::FillRect).Box = r; }
void RecordingCanvas::Ellipse(int x1, int y1, int x2, int y2) { Record(Primitive::Op::Ellipse).Box = {x1, y1, x2, y2}; }

void RecordingCanvas::TextOut(int x, int y, std::string_view text) {
  Primitive& p = Record(Primitive::Op::Text);
  p.From = {x, y};
  p.Text = std::string(text);
  // After the text, the pen sits at its modelled end on the same y, so a following LineTo starts
  // there. TextOut is the only text call that moves the pen.
  penPos_ = {x + TextWidth(text), y};
  LogText({x, y}, text, 0, nullptr);
}

void RecordingCanvas::TextRect(const Rect& r, int x, int y, std::string_view text) {
  Primitive& p = Record(Primitive::Op::TextRect);
  p.Box = r;
  p.From = {x, y};
  p.Text = std::string(text);
  // The rectangle is logged as the text's clip.
  LogText({x, y}, text, 0, &r);
}

void RecordingCanvas::TextOutRotated(int x, int y, double degrees, std::string_view text) {
  Primitive& p = Record(Primitive::Op::RotatedText);
  p.From = {x, y};
  p.Degrees = degrees;
  p.Text = std::string(text);
  LogText({x, y}, text, degrees, nullptr);
}

void RecordingCanvas::TextRectRotated(const Rect& r, int x, int y, double degrees, std::string_view text) {
  // Same kind as the unclipped rotated text; only the Box holds the clip.
  Primitive& p = Record(Primitive::Op::RotatedText);
  p.From = {x, y};
  p.Degrees = degrees;
  p.Text = std::string(text);
  p.Box = r;
  LogText({x, y}, text, degrees, &r);
}

int RecordingCanvas::TextWidth(std::string_view text) {
  int chars = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;  // count UTF-8 characters, not bytes
  // Continuation bytes are not counted, and each character is ceil(0.6 * PixelSize) wide.
  // PixelSize 16 gives (96 + 9) / 10 = 10 per character, so the five characters of "héllo" (six
  // bytes) measure 50.
  return chars * ((Font.PixelSize * 6 + 9) / 10);
}

// ceil(1.2 * PixelSize): 16 gives (192 + 9) / 10 = 20. The text is not looked at, so line breaks
// add no height.
int RecordingCanvas::TextHeight(std::string_view) { return (Font.PixelSize * 12 + 9) / 10; }

Color RecordingCanvas::Pixel(int x, int y) const {
  // Only SetPixel writes to this map, so lines, fills and text never change what Pixel reads.
  auto it = pixels_.find({x, y});
  return it == pixels_.end() ? clWhite : it->second;
}

void RecordingCanvas::SetPixel(int x, int y, platform::Color c) {
  Primitive& p = Record(Primitive::Op::SetPixel);
  p.From = {x, y};
  p.PixelColor = c;
  // A later SetPixel on the same point overwrites the colour, and each call still records its own
  // primitive.
  pixels_[{x, y}] = c;
}

// The source canvas is not read, so no pixels are copied into this canvas's map.
void RecordingCanvas::CopyRect(const Rect& dest, const Canvas&, const Rect& sourceRect) {
  Primitive& p = Record(Primitive::Op::CopyRect);
  p.Box = dest;
  p.SourceBox = sourceRect;
}

std::vector<std::string> RecordingCanvas::Descriptions() const {
  std::vector<std::string> out;
  out.reserve(primitives_.size());
  // One line per primitive, in recording order.
  for (const auto& p : primitives_) out.push_back(p.Describe());
  return out;
}

}  // namespace platform
