// ZQTileImages.hpp: a decoded chart tile as a QImage for drawing. The tile's
// pixels are 0xFFRRGGBB words, which Format_RGB32 wraps as they are: nothing
// is copied, so the image lives only as long as the tile's pixels.
#pragma once

#include <QImage>

#include "charts/model/ZQARCSTile.hpp"

/// The tile's image wrapped, or a null image for a tile without one.
inline QImage ZQWrappedTileImage(const ZQARCSTile* tile) {
  const ZQARCSTileImage* image = tile ? tile->image().get() : nullptr;
  if (!image) return {};
  return QImage(image->bytes(), ZQARCSTileImage::width(), ZQARCSTileImage::height(),
                ZQARCSTileImage::bytesPerLine(), QImage::Format_RGB32);
}
