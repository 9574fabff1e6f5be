// ZQScreenPoint.hpp: a position's pixel point on one panel of the open chart,
// at high and low resolution (y upwards). The open chart fills only the
// high-resolution point.
#pragma once

#include "platform/Geometry.hpp"

class ZQScreenPoint {
 public:
  kh::Point xyPointHR() const { return xyPointHR_; }
  void setXyPointHR(kh::Point point) { xyPointHR_ = point; }
  kh::Point xyPointLR() const { return xyPointLR_; }
  void setXyPointLR(kh::Point point) { xyPointLR_ = point; }
  friend bool operator==(const ZQScreenPoint&, const ZQScreenPoint&) = default;

 private:
  kh::Point xyPointHR_;
  kh::Point xyPointLR_;
};
