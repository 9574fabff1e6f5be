// ZQARCSPanel.cpp: conversions, outlines and circles of a panel.
#include "charts/model/ZQARCSPanel.hpp"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "platform/Numbers.hpp"
#include "platform/Observable.hpp"

namespace {

// double -> float without the undefined behaviour of an out-of-range cast
// (hostile coefficients can give any double): clamps to the float range,
// keeps infinities and NaN.
float narrow(double value) {
  // Infinity has to be caught before the comparisons, which would otherwise clamp it to FLT_MAX. A
  // finite 1e39 does get clamped.
  if (std::isnan(value) || std::isinf(value)) return static_cast<float>(value);
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

}  // namespace

// Leaves the parsed coefficients alone, but the new text can change shiftKnown and with it the
// conversion set that bezierForRadius uses.
void ZQARCSPanel::setShiftToLocalMinsN(std::string value) {
  kh::setAndNotify(*this, ZQKshiftToLocalMinsN, shiftToLocalMinsN_, std::move(value));
}

void ZQARCSPanel::setShiftToLocalMinsE(std::string value) {
  kh::setAndNotify(*this, ZQKshiftToLocalMinsE, shiftToLocalMinsE_, std::move(value));
}

void ZQARCSPanel::setPositionConversionCoefficients(std::vector<std::vector<std::string>> value) {
  positionConversionCoefficients_ = std::move(value);
  // Clears the old numbers first, so a set that the new value lacks becomes incomplete instead of
  // keeping its former coefficients.
  parsed_ = {};
  for (std::size_t t = 0; t < parsed_.size() && t < positionConversionCoefficients_.size(); ++t) {
    const std::vector<std::string>& texts = positionConversionCoefficients_[t];
    ParsedSet_& set = parsed_[t];
    // Worked out for every set, although convertPoint consults it only for WGS84 to pixel.
    set.noWGS84 = !texts.empty() && !texts[0].empty() && texts[0][0] == '9';
    set.complete = texts.size() >= kh::kConversionCoefficientCount;
    // A short set still has its available numbers parsed, but complete stays false and
    // convertPoint will not use them. Texts beyond the 26th are ignored.
    for (std::size_t i = 0; i < set.c.size() && i < texts.size(); ++i)
      set.c[i] = kh::lenientDouble(texts[i]);
  }
}

kh::Point ZQARCSPanel::convertPoint(kh::Point point, int conversionType, int resolution) const {
  // Also keeps the index into the four parsed sets within bounds.
  if (conversionType < 0 || conversionType > 3) return {};
  if (resolution != kh::kResolutionLow && resolution != kh::kResolutionHigh) return {};
  const ParsedSet_& set = parsed_[std::size_t(conversionType)];
  // Tested before completeness, so a set holding nothing but the "9" text still gives the marker
  // point and not the zero point.
  if (conversionType == kh::kConvertWGS84ToPixel && set.noWGS84)
    return {kh::kPanelNoWGS84Coordinate, kh::kPanelNoWGS84Coordinate};
  if (!set.complete) return {};
  const auto& c = set.c;
  const double h = hiLoScaleFactor_;
  double X = point.x;
  double Y = point.y;
  const bool fromPixels =
      conversionType == kh::kConvertPixelToLocal || conversionType == kh::kConvertPixelToWGS84;
  // The polynomials work in HR pixels with y downwards, so pixel input is turned over and, at low
  // resolution, scaled up first. With a factor of 4 and 1000 LR rows, (10, 900) becomes X = 40, Y
  // = (1000 - 900) * 4 = 400.
  if (fromPixels) {
    if (resolution == kh::kResolutionLow) {
      X = X * h;
      Y = (yPixelsLR_ - Y) * h;
    } else {
      Y = yPixelsHR_ - Y;
    }
  }
  const double dx = X - c[0];
  const double dy = Y - c[1];
  const double dx2 = dx * dx, dy2 = dy * dy, dxdy = dx * dy;
  const double P1 = c[4] + c[5] * dx + c[6] * dy + c[7] * dx2 + c[8] * dxdy + c[9] * dy2 +
                    c[10] * dx2 * dx + c[11] * dx2 * dy + c[12] * dx * dy2 + c[13] * dy2 * dy;
  const double P2 = c[14] + c[15] * dx + c[16] * dy + c[17] * dx2 + c[18] * dxdy + c[19] * dy2 +
                    c[20] * dx2 * dx + c[21] * dx2 * dy + c[22] * dx * dy2 + c[23] * dy2 * dy +
                    c[24] * dy2 * dy2 + c[25] * dy2 * dy2 * dy;
  // Positions need neither the turn nor the scaling, at either resolution.
  if (fromPixels) return {narrow(c[2] + P1), narrow(c[3] + P2)};
  if (resolution == kh::kResolutionHigh)
    return {narrow(c[2] + P1), narrow(yPixelsHR_ - (c[3] + P2))};
  // The division comes before the turn because yPixelsLR_ counts LR rows: a file y of 400 with
  // factor 4 gives 1000 - 100 = 900, undoing the example above.
  return {narrow((c[2] + P1) / h), narrow(yPixelsLR_ - (c[3] + P2) / h)};
}

std::optional<kh::BezierPath> ZQARCSPanel::bezierForRadius(double radiusNM, kh::Point lonLat,
                                                           int resolution) const {
  // Written as a negation so that NaN is refused too; radiusNM <= 0.0 would let it through.
  if (!(radiusNM > 0.0)) return std::nullopt;
  const int type = shiftKnown() ? kh::kConvertWGS84ToPixel : kh::kConvertLocalToPixel;
  const double lon = lonLat.x;
  const double lat = lonLat.y;
  // One minute of arc of latitude is one nautical mile: r NM is r x 60 seconds.
  const kh::Point c = convertPoint(lonLat, type, resolution);
  // A second of longitude shrinks with the cosine of the latitude, so the eastward step is
  // widened. At 60 degrees north (216000 seconds) the cosine is 0.5, and 1 NM takes 120 seconds
  // instead of 60.
  const kh::Point e = convertPoint(
      {narrow(lon + radiusNM * 60.0 / std::cos(lat / 3600.0 * std::numbers::pi / 180.0)), lonLat.y},
      type, resolution);
  const kh::Point n = convertPoint({lonLat.x, narrow(lat + radiusNM * 60.0)}, type, resolution);
  // Only the x distance to the east point and the y distance to the north point count, so the
  // oval's axes stay parallel to the raster. If the conversion returns a fixed point, as for an
  // incomplete set, both distances are 0 and the oval has no size.
  const double dx = double(e.x) - c.x;
  const double dy = double(n.y) - c.y;
  kh::BezierPath path;
  path.appendOvalInRect(
      kh::Rect{{narrow(c.x - dx), narrow(c.y - dy)}, {narrow(2 * dx), narrow(2 * dy)}});
  return path;
}

double ZQARCSPanel::metresPerLatitudePixelForResolution(int resolution) const {
  // 39.37 inches to the metre; a chart pixel is 1/128 inch at the chart's scale.
  const double metres = double(sscale_) / 39.37 / 128.0;
  // At a scale of 1:50000 this is about 9.92 m per HR pixel, or 39.7 m per LR pixel with a factor
  // of 4. Any resolution other than low gets the HR value.
  return resolution == kh::kResolutionLow ? metres * hiLoScaleFactor_ : metres;
}

bool ZQARCSPanel::shiftKnown() const {
  // An exact text comparison of the north shift; the east shift is not consulted.
  return shiftToLocalMinsN_ != ZQD9999999;
}

bool ZQARCSPanel::createBordersForPanels(const std::vector<std::shared_ptr<ZQARCSPanel>>* panels,
                                         int resolution) {
  if (panels == nullptr) return false;
  if (resolution != kh::kResolutionLow && resolution != kh::kResolutionHigh) return false;
  for (const auto& panel : *panels) {
    // Skipped panels keep whatever border they already had.
    if (!panel || panel->vertices_.empty()) continue;
    auto path = std::make_shared<kh::BezierPath>();
    bool first = true;
    for (const kh::Point& vertex : panel->vertices_) {
      // Vertices are in the local datum, so the local set is used whether or not the shift is
      // known.
      const kh::Point q = panel->convertPoint(vertex, kh::kConvertLocalToPixel, resolution);
      if (first)
        path->moveTo(q);
      else
        path->lineTo(q);
      first = false;
    }
    path->closePath();
    if (resolution == kh::kResolutionLow)
      panel->setPanelBorderLR(std::move(path));
    else
      panel->setPanelBorderHR(std::move(path));
  }
  // True means the arguments were valid, even if no panel had an outline to draw.
  return true;
}

kh::Value ZQARCSPanel::valueForKey(std::string_view key) const {
  if (key == ZQKshiftToLocalMinsN) return shiftToLocalMinsN_;
  if (key == ZQKshiftToLocalMinsE) return shiftToLocalMinsE_;
  return Object::valueForKey(key);
}

bool ZQARCSPanel::setValueForKey(std::string_view key, const kh::Value& value) {
  // Must come before the key checks, since both branches dereference the string.
  if (!value.isString()) return Object::setValueForKey(key, value);
  if (key == ZQKshiftToLocalMinsN) {
    // Goes through the setter so that a change by key takes the same notifying path as a direct
    // call.
    setShiftToLocalMinsN(*value.string());
    return true;
  }
  if (key == ZQKshiftToLocalMinsE) {
    setShiftToLocalMinsE(*value.string());
    return true;
  }
  return Object::setValueForKey(key, value);
}
