// The raster surface's picture as a QImage over the same pixels, no copy.
#pragma once

#include <QImage>

#include "platform/pixelimage.h"

namespace layer {

// Read-only: drawing into the view would detach a copy, never touch the
// picture. Valid while the picture lives unchanged, that is inside
// IWindowPicture::withImage.
inline QImage imageView(const PixelImage& picture) {
  if (picture.isNull()) return QImage();
  return QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                static_cast<qsizetype>(picture.stride()), QImage::Format_RGB32);
}

}  // namespace layer
