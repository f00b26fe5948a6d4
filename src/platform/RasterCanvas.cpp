#include "platform/RasterCanvas.h"

#include "platform/RasterCanvasQt.h"
#include "platform/TextCodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace platform {
namespace {

// Text needs the font database of a GUI application; tests and headless runs get an offscreen one.
void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "vorn";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

QRgb ToQRgb(Color c) { return 0xFF000000u | c.rgb; }
QColor ToQColor(Color c) { return QColor(c.R(), c.G(), c.B()); }
QString ToQString(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QFont ToQFont(const Font& f) {
  EnsureGuiApplication();
  QFont q(QString::fromStdString(MapFontFace(f.Name)));
  q.setPixelSize(std::max(1, f.PixelSize));
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  q.setUnderline(f.Underline);
  q.setStyleStrategy(QFont::NoAntialias);
  return q;
}

// On/off run lengths of the desktop's one-pixel dashed pens.
std::vector<int> DashPattern(PenStyle s) {
  switch (s) {
    case PenStyle::Dash: return {18, 6};
    case PenStyle::Dot: return {3, 3};
    case PenStyle::DashDot: return {9, 6, 3, 6};
    default: return {};
  }
}

// The x interval that a wide line with round ends covers on the horizontal line at height cy: the
// line is every point closer than r to the segment from (ax, ay) to (bx, by), a convex shape, so
// its cut is the hull of the cuts of its two end discs and of its middle band. False when empty.
bool WideLineCut(double ax, double ay, double bx, double by, double r, double cy, double& from, double& to) {
  from = std::numeric_limits<double>::infinity(), to = -from;
  auto take = [&](double lo, double hi) {
    if (lo >= hi) return;
    from = std::min(from, lo), to = std::max(to, hi);
  };
  for (const auto& [x, y] : {std::pair{ax, ay}, std::pair{bx, by}}) {
    const double h = r * r - (cy - y) * (cy - y);
    if (h > 0) take(x - std::sqrt(h), x + std::sqrt(h));
  }
  const double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
  if (length2 > 0) {
    // Within the band: closer than r to the line through the ends, and between their normals.
    double lo = -std::numeric_limits<double>::infinity(), hi = -lo;
    const double length = std::sqrt(length2);
    const double nx = -dy / length, ny = dx / length;  // unit normal
    const double c = (cy - ay) * ny;                    // the normal distance is (x - ax) nx + c
    if (nx != 0) {
      const double centre = ax - c / nx, half = r / std::abs(nx);
      lo = centre - half, hi = centre + half;
    } else if (std::abs(c) >= r) {
      return from < to;
    }
    const double s = (cy - ay) * dy;  // the projection is ((x - ax) dx + s) / length2
    if (dx != 0) {
      double t0 = ax - s / dx, t1 = ax + (length2 - s) / dx;
      if (t0 > t1) std::swap(t0, t1);
      lo = std::max(lo, t0), hi = std::min(hi, t1);
    } else if (s < 0 || s > length2) {
      return from < to;
    }
    take(lo, hi);
  }
  return from < to;
}

// A line of a wide pen with round ends: every pixel whose centre lies closer to the line than half
// the width. An odd width is centred on the pixels of the end points, an even one on their corner,
// so that the line is as many pixels wide as the pen. Drawn here rather than by a painter object,
// which costs more than the line (the minute painter draws thousands a screen).
void WideLine(QImage& img, Point a, Point b, int width, QRgb rgb) {
  const double r = width / 2.0;
  const double shift = width % 2 ? 0.5 : 0.0;
  const double ax = a.X + shift, ay = a.Y + shift, bx = b.X + shift, by = b.Y + shift;
  const int reach = width / 2 + 1;
  const int top = std::max(0, std::min(a.Y, b.Y) - reach), bottom = std::min(img.height() - 1, std::max(a.Y, b.Y) + reach);
  uchar* bits = img.bits();
  const qsizetype stride = img.bytesPerLine();
  for (int py = top; py <= bottom; ++py) {
    double from = 0, to = 0;
    if (!WideLineCut(ax, ay, bx, by, r, py + 0.5, from, to)) continue;
    // The pixels whose centres lie inside the cut.
    const int left = std::max(0, static_cast<int>(std::floor(from - 0.5)) + 1);
    const int right = std::min(img.width() - 1, static_cast<int>(std::ceil(to - 0.5)) - 1);
    QRgb* line = reinterpret_cast<QRgb*>(bits + py * stride);
    for (int px = left; px <= right; ++px) line[px] = rgb;
  }
}

}  // namespace

int PixelSizeForCellHeight(const Font& font, int cellHeight) {
  // Painters set heights for every text they draw: the answers are kept per face and style.
  using tKey = std::tuple<std::string, bool, bool, int>;
  static std::map<tKey, int> known;
  const tKey key{MapFontFace(font.Name), font.Bold, font.Italic, cellHeight};
  if (const auto it = known.find(key); it != known.end()) return it->second;
  Font probe = font;
  auto cell = [&](int pixels) {
    probe.PixelSize = pixels;
    return QFontMetrics(ToQFont(probe)).height();
  };
  // The cell grows with the pixel size, though not always by one pixel a step.
  int size = std::max(1, cellHeight);
  while (size > 1 && cell(size) > cellHeight) --size;
  while (cell(size + 1) <= cellHeight) ++size;
  known.emplace(key, size);
  return size;
}

int SmallestLegiblePixelSize(const Font& font) {
  using tKey = std::tuple<std::string, bool, bool>;
  static std::map<tKey, int> known;
  const tKey key{MapFontFace(font.Name), font.Bold, font.Italic};
  if (const auto it = known.find(key); it != known.end()) return it->second;
  constexpr int kFewest = 9, kMost = 40;
  Font probe = font;
  int size = kFewest;
  for (; size < kMost; ++size) {
    probe.PixelSize = size;
    QImage e(2 * size, 2 * size, QImage::Format_RGB32);
    e.fill(Qt::white);
    {
      QPainter p(&e);
      p.setFont(ToQFont(probe));
      p.setPen(Qt::black);
      p.drawText(0, QFontMetrics(p.font()).ascent(), QStringLiteral("e"));
    }
    int rows = 0;
    for (int y = 0; y < e.height(); ++y)
      for (int x = 0; x < e.width(); ++x)
        if (e.pixel(x, y) != QColor(Qt::white).rgb()) {
          ++rows;
          break;
        }
    if (rows >= 5) break;
  }
  known.emplace(key, size);
  return size;
}

RasterCanvas::RasterCanvas(int width, int height, platform::Color fill) : impl_(std::make_unique<Impl>()) {
  impl_->image = QImage(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
  impl_->image.fill(ToQRgb(fill));
}

RasterCanvas::RasterCanvas(const RasterCanvas& other) : Canvas(other), impl_(std::make_unique<Impl>(*other.impl_)) {}

RasterCanvas& RasterCanvas::operator=(const RasterCanvas& other) {
  if (this != &other) {
    Canvas::operator=(other);
    impl_->image = other.impl_->image;
    Changed();
  }
  return *this;
}

RasterCanvas::~RasterCanvas() = default;

int RasterCanvas::Width() const { return impl_->image.width(); }
int RasterCanvas::Height() const { return impl_->image.height(); }

void RasterCanvas::SetSize(int width, int height, platform::Color fill) {
  width = std::max(0, width), height = std::max(0, height);
  if (width == Width() && height == Height()) return;
  QImage resized(width, height, QImage::Format_RGB32);
  resized.fill(ToQRgb(fill));
  {
    QPainter p(&resized);
    p.drawImage(0, 0, impl_->image);
  }
  impl_->image = std::move(resized);
  Changed();
}

void RasterCanvas::LineTo(int x, int y) {
  const Point from = penPos_;
  penPos_ = {x, y};
  const bool broken = patternBroken_;
  patternBroken_ = false;
  const std::vector<int> pattern = Pen.Width > 1 ? std::vector<int>{} : DashPattern(Pen.Style);
  const bool goesOn = phase_.Valid && !broken && phase_.Style == Pen.Style && phase_.Colour == Pen.Color &&
                      phase_.End == from;
  phase_.Valid = false;
  if (Pen.Style == PenStyle::Clear) return;
  QImage& img = impl_->image;
  if (Pen.Width > 1) {
    WideLine(img, from, {x, y}, Pen.Width, ToQRgb(Pen.Color));
    Changed();
    return;
  }
  // One-pixel lines are stepped here so that the end point is left out exactly as the desktop does.
  size_t run = goesOn && !pattern.empty() ? phase_.Run : 0;
  int left = goesOn && !pattern.empty() ? phase_.Left : pattern.empty() ? 0 : pattern[0];
  int dx = std::abs(x - from.X), dy = -std::abs(y - from.Y);
  int sx = from.X < x ? 1 : -1, sy = from.Y < y ? 1 : -1;
  int err = dx + dy;
  int cx = from.X, cy = from.Y;
  const QRgb rgb = ToQRgb(Pen.Color);
  while (cx != x || cy != y) {
    if (pattern.empty() || run % 2 == 0) {
      if (cx >= 0 && cy >= 0 && cx < img.width() && cy < img.height())
        reinterpret_cast<QRgb*>(img.scanLine(cy))[cx] = rgb;
    }
    if (!pattern.empty() && --left == 0) {
      run = (run + 1) % pattern.size();
      left = pattern[run];
    }
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, cx += sx;
    if (e2 <= dx) err += dx, cy += sy;
  }
  if (!pattern.empty()) phase_ = {true, Pen.Style, Pen.Color, {x, y}, run, left};
  Changed();
}

void RasterCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  QImage& img = impl_->image;
  QPainter p(&img);
  if (Pen.Style == PenStyle::Clear) {
    // Without an outline the desktop fills one pixel less to the right and below.
    if (Brush.Style == BrushStyle::Solid) p.fillRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1), ToQColor(Brush.Color));
    Changed();
    return;
  }
  if (Brush.Style == BrushStyle::Solid) p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ToQColor(Brush.Color));
  const QColor pen = ToQColor(Pen.Color);
  const int w = std::max(1, Pen.Width);
  const int lo = (w - 1) / 2;  // the band of a wide pen is centred on the outline
  const int l = x1, t = y1, r = x2 - 1, b = y2 - 1;
  if (w == 1 && Pen.Style != PenStyle::Solid) {
    p.end();
    const Point keep = penPos_;
    MoveTo(l, t), LineTo(r, t), LineTo(r, b), LineTo(l, b), LineTo(l, t);
    penPos_ = keep;
    patternBroken_ = true;
    return;
  }
  p.fillRect(QRect(l - lo, t - lo, r - l + w, w), pen);
  p.fillRect(QRect(l - lo, b - lo, r - l + w, w), pen);
  p.fillRect(QRect(l - lo, t - lo, w, b - t + w), pen);
  p.fillRect(QRect(r - lo, t - lo, w, b - t + w), pen);
  Changed();
}

void RasterCanvas::FillRect(const Rect& r) {
  if (Brush.Style == BrushStyle::Clear) return;
  // Written straight into the pixels: painters fill tens of thousands of small rectangles a screen,
  // and a painter object for each costs more than the fill.
  QImage& img = impl_->image;
  const int left = std::max(0, std::min(r.Left, r.Right)), right = std::min(img.width(), std::max(r.Left, r.Right));
  const int top = std::max(0, std::min(r.Top, r.Bottom)), bottom = std::min(img.height(), std::max(r.Top, r.Bottom));
  if (left < right && top < bottom) {
    const QRgb rgb = ToQRgb(Brush.Color);
    uchar* bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    uchar* row = bits + top * stride + left * static_cast<qsizetype>(sizeof(QRgb));
    const int n = right - left;
    for (int y = top; y < bottom; ++y, row += stride) {
      QRgb* p = reinterpret_cast<QRgb*>(row);
      for (int i = 0; i < n; ++i) p[i] = rgb;
    }
  }
  Changed();
}

void RasterCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  QPainter p(&impl_->image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Pen.Style == PenStyle::Clear ? QPen(Qt::NoPen) : QPen(ToQColor(Pen.Color), Pen.Width > 1 ? Pen.Width : 0));
  p.setBrush(Brush.Style == BrushStyle::Clear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(Brush.Color)));
  p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
  Changed();
}

void RasterCanvas::TextOut(int x, int y, std::string_view text) {
  const QFont font = ToQFont(Font);
  const QFontMetrics fm(font);
  const QString s = ToQString(text);
  const int w = fm.horizontalAdvance(s);
  QPainter p(&impl_->image);
  if (Brush.Style == BrushStyle::Solid) p.fillRect(QRect(x, y, w, fm.height()), ToQColor(Brush.Color));
  p.setFont(font);
  p.setPen(ToQColor(Font.Color));
  p.drawText(x, y + fm.ascent(), s);
  penPos_ = {x + w, y};
  LogText({x, y}, text, 0, nullptr);
  Changed();
}

void RasterCanvas::TextRect(const Rect& r, int x, int y, std::string_view text) {
  const QFont font = ToQFont(Font);
  const QFontMetrics fm(font);
  QPainter p(&impl_->image);
  const QRect clip(r.Left, r.Top, r.Width(), r.Height());
  if (Brush.Style == BrushStyle::Solid) p.fillRect(clip, ToQColor(Brush.Color));
  p.setClipRect(clip);
  p.setFont(font);
  p.setPen(ToQColor(Font.Color));
  p.drawText(x, y + fm.ascent(), ToQString(text));
  p.end();
  LogText({x, y}, text, 0, &r);
  Changed();
}

void RasterCanvas::TextOutRotated(int x, int y, double degrees, std::string_view text) {
  DrawRotated(nullptr, x, y, degrees, text);
}

void RasterCanvas::TextRectRotated(const Rect& r, int x, int y, double degrees, std::string_view text) {
  DrawRotated(&r, x, y, degrees, text);
}

void RasterCanvas::DrawRotated(const Rect* clip, int x, int y, double degrees, std::string_view text) {
  const QFont font = ToQFont(Font);
  const QFontMetrics fm(font);
  const QString s = ToQString(text);
  QPainter p(&impl_->image);
  if (clip) p.setClipRect(QRect(clip->Left, clip->Top, clip->Width(), clip->Height()));
  p.translate(x, y);
  p.rotate(-degrees);
  if (Brush.Style == BrushStyle::Solid) p.fillRect(QRect(0, 0, fm.horizontalAdvance(s), fm.height()), ToQColor(Brush.Color));
  p.setFont(font);
  p.setPen(ToQColor(Font.Color));
  p.drawText(0, fm.ascent(), s);
  p.end();
  LogText({x, y}, text, degrees, clip);
  Changed();
}

int RasterCanvas::TextWidth(std::string_view text) { return QFontMetrics(ToQFont(Font)).horizontalAdvance(ToQString(text)); }
int RasterCanvas::TextHeight(std::string_view) { return QFontMetrics(ToQFont(Font)).height(); }

Color RasterCanvas::Pixel(int x, int y) const {
  const QImage& img = impl_->image;
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return clBlack;
  return RgbHex(reinterpret_cast<const QRgb*>(img.constScanLine(y))[x] & 0xFFFFFFu);
}

void RasterCanvas::SetPixel(int x, int y, platform::Color c) {
  QImage& img = impl_->image;
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
  reinterpret_cast<QRgb*>(img.scanLine(y))[x] = ToQRgb(c);
  Changed();
}

void RasterCanvas::CopyRect(const Rect& dest, const Canvas& source, const Rect& sourceRect) {
  const RasterCanvas* src = source.AsRaster();
  if (!src) return;  // a recording canvas has no pixels to give
  const QRect from(sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height());
  const QImage part = src->impl_->image.copy(from);  // a copy, so that a canvas may copy onto itself
  QPainter p(&impl_->image);
  p.drawImage(QRect(dest.Left, dest.Top, dest.Width(), dest.Height()), part);
  Changed();
}

void RasterCanvas::SaveToPng(const std::string& path) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!impl_->image.save(&buffer, "PNG")) throw FileError("Cannot write picture \"" + path + "\": PNG encoding failed");
  WriteWholeFile(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void RasterCanvas::LoadFromFile(const std::string& path) {
  const std::string data = ReadWholeFile(path);
  QImage img;
  if (!img.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size())))
    throw FileError("Cannot read picture \"" + path + "\": not a PNG, JPEG, BMP or GIF image");
  impl_->image = img.convertToFormat(QImage::Format_RGB32);
  Changed();
}

}  // namespace platform
