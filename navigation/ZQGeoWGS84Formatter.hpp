// ZQGeoWGS84Formatter.hpp: the position formatter of text fields and labels:
// a ZQGraticule that takes its display pattern and sign conventions from the
// user defaults when it wakes and again on every "GeoFormatChanged". It shows
// and reads values as they are (WGS84); ZQGeoBothFormatter and
// ZQGeoLocalFormatter add the datum of the open chart.
//
// Example:
//   ZQGeoWGS84Formatter lon;
//   lon.setLongitude(true);
//   lon.awakeFromNib();                      // reads the settings, starts observing
//   lon.stringForObjectValue(-1.5);          // "1° 30.00' W" with format 0
#pragma once

#include <string>
#include <string_view>

#include "graticule/ZQGraticule.hpp"
#include "platform/NotificationCenter.hpp"

namespace kh {
class UserDefaults;
}

class ZQGeoWGS84Formatter : public ZQGraticule {
 public:
  /// The program's defaults and notification centre.
  ZQGeoWGS84Formatter();
  ZQGeoWGS84Formatter(kh::UserDefaults& defaults, kh::NotificationCenter& center);
  ~ZQGeoWGS84Formatter() override;
  ZQGeoWGS84Formatter(const ZQGeoWGS84Formatter&) = delete;
  ZQGeoWGS84Formatter& operator=(const ZQGeoWGS84Formatter&) = delete;

  /// Reads every setting, then observes "GeoFormatChanged" (once, however
  /// often it is called).
  void awakeFromNib();
  /// Reads the setting the notification names (its user info's "defaultName"):
  /// positionDisplayFormat gives the pattern, southPositive and westPositive
  /// the conventions; other names change nothing. No notification, or one
  /// naming nothing, reads all three.
  void changeGeoFormat(const kh::Notification* notification);

  /// Posts "GeoFormatChanged" naming the changed setting.
  static void postGeoFormatChanged(
      std::string_view defaultName,
      kh::NotificationCenter& center = kh::NotificationCenter::defaultCenter());
  /// The pattern for a positionDisplayFormat value (any other value: format 0).
  static std::string patternForDisplayFormat(long long displayFormat);

 protected:
  kh::UserDefaults& defaults() const { return defaults_; }

 private:
  kh::UserDefaults& defaults_;
  kh::NotificationCenter& center_;
  kh::NotificationCenter::Token token_ = 0;
};
