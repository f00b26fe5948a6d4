#pragma once
// For the Qt backend only: the image behind a RasterCanvas. Subsystem code never includes this.

#include "platform/RasterCanvas.h"

#include <QImage>

namespace platform {

struct RasterCanvas::Impl {
  QImage image;
};

inline QImage& ImageOf(RasterCanvas& canvas) { return canvas.impl().image; }
inline const QImage& ImageOf(const RasterCanvas& canvas) { return canvas.impl().image; }

}  // namespace platform
