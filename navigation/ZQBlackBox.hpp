// ZQBlackBox.hpp: the one shared formatter of navigation values for display:
// positions in the datum the user chose (two ZQGeoBothFormatter, latitude and
// longitude), true, magnetic and compass bearings, durations and upcoming
// times. Labels, the passage plan's status texts and the live side use it.
//
// It keeps the shared chart, taken again on every "NewMainChart"; "now" for
// upcoming times is the run loop's clock, so tests move it with the virtual
// clock.
//
// Example:
//   const ZQBlackBox& box = ZQBlackBox::sharedBlackBox();
//   box.trueBearingAsString(45.4);   // "045°T"
//   box.durationAsString(90061);     // "1d 1h 1m"
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "navigation/ZQGeoBothFormatter.hpp"
#include "platform/Date.hpp"
#include "platform/Geometry.hpp"
#include "platform/NotificationCenter.hpp"

namespace kh {
class RunLoop;
class UserDefaults;
}  // namespace kh

class ZQChart;
class ZQPosition;

class ZQBlackBox {
 public:
  /// The one instance, made on first use with the program's defaults,
  /// notification centre and main run loop.
  static ZQBlackBox& sharedBlackBox();

  /// A formatter of its own (tests): wakes its two position formatters and
  /// observes "NewMainChart" on the centre.
  ZQBlackBox(kh::UserDefaults& defaults, kh::NotificationCenter& center, kh::RunLoop& runLoop);
  ~ZQBlackBox();
  ZQBlackBox(const ZQBlackBox&) = delete;
  ZQBlackBox& operator=(const ZQBlackBox&) = delete;

  /// "lat  lon" (two blanks) of the position's lat and lon; "" without one.
  std::string positionAsString(const ZQPosition* position) const;
  /// The same text for a lon/lat pair in seconds of arc (x the longitude).
  std::string lonLatAsString(kh::Point lonLat) const;
  /// "045°T": three digits, whole degrees; "" when not finite.
  std::string trueBearingAsString(double degrees) const;
  /// "045°M" likewise.
  std::string magBearingAsString(double degrees) const;
  /// "045°T (047°M)": the true bearing, then the compass bearing for it at the
  /// position (variation there, the current vessel's deviation); "" without a
  /// position or for a bearing that is not finite.
  std::string trueMagStringForTrueBearing(double trueBearing, const ZQPosition* position) const;
  /// "047°M (045°T)": the same two texts, compass first.
  std::string magTrueStringForTrueBearing(double trueBearing, const ZQPosition* position) const;
  /// "%dd %dh %dm", "%dh %dm", "%dm %ds" or "%ds" of whole seconds (the
  /// value truncated); "" below 0 or when not finite.
  std::string durationAsString(double seconds) const;
  /// "%d %b %Y %H%M" (local time) for a date at least a day ahead of now,
  /// else "%H%M"; "" without a date.
  std::string upcomingDateAsString(std::optional<kh::Date> date) const;

  /// The chart taken at the last "NewMainChart" (the shared one at start).
  std::shared_ptr<ZQChart> chart() const { return chart_.lock(); }
  const ZQGeoBothFormatter& geoFormatterLat() const { return geoFormatterLat_; }
  const ZQGeoBothFormatter& geoFormatterLon() const { return geoFormatterLon_; }

 private:
  std::string compassText(double trueBearing, const ZQPosition* position) const;

  std::weak_ptr<ZQChart> chart_;
  ZQGeoBothFormatter geoFormatterLat_;
  ZQGeoBothFormatter geoFormatterLon_;
  kh::NotificationCenter& center_;
  kh::RunLoop& runLoop_;
  kh::NotificationCenter::Token token_ = 0;
};
