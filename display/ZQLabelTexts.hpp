// ZQLabelTexts.hpp: the texts of the chart's callout labels: the full
// description of a position and its owner (rollover and found-position
// labels), the short name flag, a leg's midpoint, the Shift read-out, a
// dragged bearing and a range circle's radius. Lines are separated by "\n";
// the labels show several lines, always as plain text.
//
// Numbers go through the shared formatter (ZQBlackBox) and the distance text
// ZQDistanceString. The bearing line of a description is measured from the
// own boat once its track has a segment, with the time to sail there on the
// present course and tack when the boat is under way. Dates are local time
// with English month names: "9 Mar 2009 14:05 (+0100)".
//
// Plain C++ and stateless apart from its seams (the formatter, the own boat,
// the close-hauled angle), so tests give their own.
//
// Example:
//   ZQLabelTexts texts;                                  // the shared formatter and own boat
//   texts.stringForPosition(waypoint.get(), waypoint.get());   // "Keel Point\n50 ... W"
//   texts.shortStringForPosition(point.get(), route.get());    // "Passage\nKeel Point"
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Date.hpp"
#include "platform/Geometry.hpp"
#include "platform/Object.hpp"

class ZQBlackBox;
class ZQChart;
class ZQKHAISSender;
class ZQLeg;
class ZQPath;
class ZQPosition;

class ZQLabelTexts {
 public:
  /// Null formatter: the shared one (ZQBlackBox::sharedBlackBox).
  explicit ZQLabelTexts(const ZQBlackBox* blackBox = nullptr);

  /// The own boat the bearing lines are measured from; null: the process's
  /// own boat (ZQKHAISSender::ourBoat). The source is asked at each text.
  void setOurBoat(std::shared_ptr<ZQKHAISSender> boat);
  void setOurBoatSource(std::function<std::shared_ptr<ZQKHAISSender>()> source) {
    ourBoat_ = std::move(source);
  }
  /// The close-hauled angle in degrees; unset: the current vessel's.
  void setCloseHauledAngleSource(std::function<double()> source) {
    closeHauledAngle_ = std::move(source);
  }

  /// The rollover and found-position labels' text for the position q of the
  /// owner g (route, region, go-to route, track, waypoint, fix, own boat or
  /// AIS target): " " without a position, nullopt for an owner of another kind.
  std::optional<std::string> stringForPosition(const ZQPosition* q, const kh::Object* g) const;
  /// A name flag's text: the names only; " " without a position, nullopt for
  /// owners that have no flag.
  std::optional<std::string> shortStringForPosition(const ZQPosition* q, const kh::Object* g) const;
  /// The leg that ends at point i of the path: "bearing  distance" from point
  /// i - 1 to point i; "" when the path has no such leg.
  std::string stringForMidpointIndex(int i, const ZQPath* path) const;
  /// The Shift read-out: the lon/lat (seconds of arc) in the display format.
  std::string stringForCursorLabel(kh::Point lonLat) const;
  /// The lon/lat the read-out shows at a view point: the panel under the
  /// point is made the active one, and a known datum shift of it is taken
  /// off (the read-out is in WGS84 then).
  static kh::Point readOutLonLatAtPoint(ZQChart& chart, kh::Point viewPoint);
  /// The dragged bearing: its end, bearing and length, and the course to
  /// steer once one is set on the leg; "" without a leg or its ends.
  std::string stringForDraggedBearing(const ZQLeg* leg) const;
  /// The radius of the circle round the position being sized, while above 0.
  std::optional<std::string> stringForRangeCircleLabel(const ZQPosition* rolloverPosition) const;

  /// "\n9 Mar 2009 14:05 (+0100)": a line break, then the date in local time.
  static std::string dateLine(kh::Date date);
  /// The time in seconds to sail a distance d (NM) at v knots to a mark a
  /// degrees off the course (0 to 180) when tacking through c degrees: along
  /// the course, then on the other tack. nullopt when the mark lies outside
  /// c, when v is not above 0.1 kn, when sin c is about 0 (a tacking angle of
  /// 0 or 180 degrees) or when the time is not finite.
  static std::optional<double> sailingSeconds(double a, double c, double d, double v);

 private:
  const ZQBlackBox& box() const;
  std::shared_ptr<ZQKHAISSender> ourBoat() const;
  double closeHauledAngle() const;
  std::string bearingLine(const ZQPosition* q) const;

  const ZQBlackBox* blackBox_;
  std::function<std::shared_ptr<ZQKHAISSender>()> ourBoat_;
  std::function<double()> closeHauledAngle_;
};
