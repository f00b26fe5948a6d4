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

}  // namespace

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
  if (Pen.Style == PenStyle::Clear) return;
  QImage& img = impl_->image;
  if (Pen.Width > 1) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ToQColor(Pen.Color), Pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from.X, from.Y, x, y);
    Changed();
    return;
  }
  // One-pixel lines are stepped here so that the end point is left out exactly as the desktop does.
  const std::vector<int> pattern = DashPattern(Pen.Style);
  size_t run = 0;
  int left = pattern.empty() ? 0 : pattern[0];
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
  QPainter p(&impl_->image);
  p.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(Brush.Color));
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
  Changed();
}

void RasterCanvas::TextOutRotated(int x, int y, double degrees, std::string_view text) {
  const QFont font = ToQFont(Font);
  const QFontMetrics fm(font);
  const QString s = ToQString(text);
  QPainter p(&impl_->image);
  p.translate(x, y);
  p.rotate(-degrees);
  if (Brush.Style == BrushStyle::Solid) p.fillRect(QRect(0, 0, fm.horizontalAdvance(s), fm.height()), ToQColor(Brush.Color));
  p.setFont(font);
  p.setPen(ToQColor(Font.Color));
  p.drawText(0, fm.ascent(), s);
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
