// ZQGeoBothFormatter.hpp: the position formatter that shows a WGS84 value in
// the datum the user chose (the user default datumDisplay): 0 the open
// chart's active panel's local datum (the value unchanged while that panel's
// shift is unknown), 1 WGS84 ("WGS84 Unknown" while the shift is unknown, as
// WGS84 positions can't then be placed on the chart), anything else
// "Unknown datum". Reading is the WGS84 formatter's.
#pragma once

#include "navigation/ZQGeoWGS84Formatter.hpp"

class ZQGeoBothFormatter : public ZQGeoWGS84Formatter {
 public:
  using ZQGeoWGS84Formatter::ZQGeoWGS84Formatter;

  std::string stringForObjectValue(const kh::Value& value) const override;
};
