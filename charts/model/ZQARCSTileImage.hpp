// ZQARCSTileImage.hpp: the decoded image of one chart tile (ZQARCSTile).
//
// The image holds 128 rows of 128 pixels, rows from the top, each pixel one
// 32-bit word 0xFFRRGGBB in host order: what QImage::Format_RGB32 wraps
// without copying (QImage(image.bytes(), 128, 128, image.bytesPerLine(),
// QImage::Format_RGB32)). The HCRF bitmap it stands for is 3 bytes per pixel,
// 384 bytes per row; pixel() gives its colours back.
#pragma once

#include <cstdint>
#include <memory>

#include "charts/model/PortolanConstants.hpp"

class ZQARCSTileImage {
 public:
  /// A tile image whose pixels are not yet written (the decoder writes every
  /// one); filled() gives one of a single colour.
  ZQARCSTileImage();
  static std::shared_ptr<ZQARCSTileImage> filled(std::uint32_t rgb32);

  ZQARCSTileImage(const ZQARCSTileImage&) = delete;
  ZQARCSTileImage& operator=(const ZQARCSTileImage&) = delete;

  static constexpr int width() { return kh::kTileSide; }
  static constexpr int height() { return kh::kTileSide; }
  static constexpr int bytesPerLine() { return kh::kTileSide * 4; }

  std::uint32_t* pixels() { return pixels_.get(); }
  const std::uint32_t* pixels() const { return pixels_.get(); }
  const unsigned char* bytes() const {
    return reinterpret_cast<const unsigned char*>(pixels_.get());
  }

  /// Pixel (x, y), y counted from the top, as 0xFFRRGGBB; 0 outside the tile.
  std::uint32_t pixel(int x, int y) const;
  /// The red, green and blue bytes of a pixel.
  static std::uint8_t red(std::uint32_t pixel) { return std::uint8_t(pixel >> 16); }
  static std::uint8_t green(std::uint32_t pixel) { return std::uint8_t(pixel >> 8); }
  static std::uint8_t blue(std::uint32_t pixel) { return std::uint8_t(pixel); }
  static std::uint32_t rgb32(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
  }

 private:
  std::unique_ptr<std::uint32_t[]> pixels_;
};
