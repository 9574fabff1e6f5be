// ZQARCSTile.hpp: one 128 x 128-pixel tile of a chart's raster, and the
// decoded image it owns.
//
// A tile is first an entry of a tile index (CHI for the HR raster, LOI for the
// LR raster): its column, its row (counted from the top as in the index, until
// the tile decoder turns it to count from the bottom), and where its packed
// data lies in the raster file. The decoder then gives it its image.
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
#include "platform/Object.hpp"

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

class ZQARCSTile : public kh::Object {
 public:
  ZQARCSTile() = default;
  ZQARCSTile(std::int32_t xCoord, std::int32_t yCoord, std::int32_t length, std::int32_t offset)
      : xCoord_(xCoord), yCoord_(yCoord), length_(length), offset_(offset) {}

  std::string className() const override { return "ZQARCSTile"; }

  /// The decoded image, or null before decoding. Shared so that a view can
  /// keep drawing it while a new chart is opened.
  const std::shared_ptr<const ZQARCSTileImage>& image() const { return image_; }
  void setImage(std::shared_ptr<const ZQARCSTileImage> image) { image_ = std::move(image); }
  /// Column, from the left.
  std::int32_t xCoord() const { return xCoord_; }
  void setXCoord(std::int32_t value) { xCoord_ = value; }
  /// Row: from the top in a tile index, from the bottom once decoded.
  std::int32_t yCoord() const { return yCoord_; }
  void setYCoord(std::int32_t value) { yCoord_ = value; }
  /// Length of the packed data in bytes, as the index states (not used).
  std::int32_t length() const { return length_; }
  void setLength(std::int32_t value) { length_ = value; }
  /// Offset of the packed data from the start of the raster file.
  std::int32_t offset() const { return offset_; }
  void setOffset(std::int32_t value) { offset_ = value; }

 private:
  std::shared_ptr<const ZQARCSTileImage> image_;
  std::int32_t xCoord_ = 0;
  std::int32_t yCoord_ = 0;
  std::int32_t length_ = 0;
  std::int32_t offset_ = 0;
};
