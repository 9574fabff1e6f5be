// ZQGeoLocalFormatter.cpp: positions shown and read in the active panel's datum.
#include "navigation/ZQGeoLocalFormatter.hpp"

#include <algorithm>

#include "navigation/ZQChart.hpp"

namespace {
constexpr double kSecondsPerDegree = 3600.0;
constexpr double kMaxLatitude = 90.0;
}  // namespace

double ZQGeoLocalFormatter::shiftDegrees() const {
  const ZQChart& chart = *ZQChart::sharedChart();
  if (!chart.shiftKnownForCurrentPanel()) return 0.0;
  return (longitude() ? chart.shiftToLocalSecsE() : chart.shiftToLocalSecsN()) / kSecondsPerDegree;
}

std::string ZQGeoLocalFormatter::stringForObjectValue(const kh::Value& value) const {
  if (!value.isNumber()) return ZQGraticule::stringForObjectValue(value);
  return ZQGraticule::stringForObjectValue(value.doubleValue() + shiftDegrees());
}

bool ZQGeoLocalFormatter::getObjectValue(double* value, std::string_view text,
                                         std::string* errorDescription) const {
  double local = 0.0;
  if (!ZQGraticule::getObjectValue(&local, text, errorDescription)) return false;
  double wgs84 = local - shiftDegrees();
  // A shift can carry a typed edge value past the pole or the antimeridian.
  wgs84 = longitude() ? foldedLongitude(wgs84) : std::clamp(wgs84, -kMaxLatitude, kMaxLatitude);
  if (value != nullptr) *value = wgs84;
  return true;
}
