// ZQARCSTile.hpp: one 128 x 128-pixel tile of a chart's raster, and the
// decoded image (ZQARCSTileImage.hpp) it owns.
//
// A tile is first an entry of a tile index (CHI for the HR raster, LOI for the
// LR raster): its column, its row (counted from the top as in the index, until
// the tile decoder turns it to count from the bottom), and where its packed
// data lies in the raster file. The decoder then gives it its image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSTileImage.hpp"
#include "platform/Object.hpp"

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
