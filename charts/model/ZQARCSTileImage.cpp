/*
 * Allocates a chart tile's pixel block, fills it with one colour on request and reads single
 * pixels with a bounds check.
 */
#include "charts/model/ZQARCSTileImage.hpp"

#include <algorithm>

ZQARCSTileImage::ZQARCSTileImage()
    : pixels_(std::make_unique_for_overwrite<std::uint32_t[]>(kh::kTilePixelCount)) {}

std::shared_ptr<ZQARCSTileImage> ZQARCSTileImage::filled(std::uint32_t rgb32) {
  auto image = std::make_shared<ZQARCSTileImage>();
  std::fill_n(image->pixels(), kh::kTilePixelCount, rgb32);
  return image;
}

std::uint32_t ZQARCSTileImage::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  // Rows lie end to end: (3, 2) is word 2 * 128 + 3 = 259.
  return pixels_[std::size_t(y) * kh::kTileSide + std::size_t(x)];
}
