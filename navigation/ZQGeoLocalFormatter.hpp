// ZQGeoLocalFormatter.hpp: the position formatter of fields that show and
// take positions in the local datum of the open chart's active panel. While
// that panel's shift is known, a WGS84 value is shown shifted, and typed
// local coordinates are read back into WGS84; without a known shift both
// directions pass the value through.
#pragma once

#include "navigation/ZQGeoWGS84Formatter.hpp"

class ZQGeoLocalFormatter : public ZQGeoWGS84Formatter {
 public:
  using ZQGeoWGS84Formatter::ZQGeoWGS84Formatter;

  std::string stringForObjectValue(const kh::Value& value) const override;
  bool getObjectValue(double* value, std::string_view text,
                      std::string* errorDescription) const override;

 private:
  /// The active panel's shift in degrees for this formatter's axis; 0 when unknown.
  double shiftDegrees() const;
};
