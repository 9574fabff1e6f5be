// ZQPosition.hpp: a timed point (waypoint, route or region point, track point,
// fix, tidal-diamond position): latitude and longitude in seconds of arc, its
// pixel point on every panel of the open chart, an optional range circle and,
// for track points, the GPS HDOP and the acceleration the track filters use.
//
// Property-list form (Waypoints.plist and the paths' files), sparse:
//   graphicType, dateCreated, name, comments, panelForLocal, locked (only when
//   YES), lat, lon, rangeCircle (only with a radius above 0), hdop (only above 0.1).
// Keyed-archive form (inside tidal data): the finder's keys plus lat and lon.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/model/BezierPath.hpp"
#include "navigation/ZQKHFinder.hpp"
#include "navigation/ZQScreenPoint.hpp"

class ZQRangeCircle;

class ZQPosition : public ZQKHFinder {
 public:
  /// A waypoint (101) in WGS84, visible.
  ZQPosition();
  /// initWithType:onPanel:visible:, largeness 1.0.
  ZQPosition(int type, int panelForLocal, bool visible);
  ~ZQPosition() override;

  std::string className() const override { return "ZQPosition"; }
  std::string archiveClassName() const override { return "ZQPosition"; }

  /// The one shared "no position": named "Null Position", dated in the distant
  /// past, not on the chart.
  static const std::shared_ptr<ZQPosition>& nullPosition();

  /// A position from its property-list dictionary (legacy key positionName
  /// accepted); nullptr when the value is not a dictionary. Its screen points
  /// are made on the shared chart.
  static std::shared_ptr<ZQPosition> initWithPlist(const kh::Value& plist);
  std::optional<kh::Dictionary> convertToPlist() const override;
  void encodeWithCoder(kh::KeyedArchiver& coder) const override;
  static kh::ObjectPtr initWithCoder(kh::KeyedUnarchiver& coder);
  /// Registers ZQPosition with the archive registry (idempotent).
  static void registerArchiveClass_();
  std::shared_ptr<ZQKHFinder> copy() const override;
  std::shared_ptr<ZQPosition> copyPosition() const;

  /// Degrees East at the position and its date (WMM2025 from 2025 on, IGRF
  /// 2005 before), height 0.
  double computedMagVariation() const;
  /// Latitude + north clamped to +-324000, longitude + east folded into
  /// +-648000, and the new datum.
  void shiftBySecondsNorth(double north, double east, int newPanelForLocal) override;
  void resetScreenPointsAndOnChartStatusAfterShift() override;
  kh::Point lonLat() const;
  std::vector<kh::Point> lonLatValues() const override { return {lonLat()}; }
  /// The base test, then YES when a screen point lies inside a panel's outline.
  bool isOnChart(const ZQChart* chart) const override;
  /// "DDMM.mmm,N" / "DDDMM.mmm,E", rounded to thousandths of a minute first.
  std::string latNMEAString() const;
  std::string lonNMEAString() const;
  /// Sets the circle's radius to 0 when there is one, else makes one (radius
  /// 0, alarms off) bound to this position. Returns it.
  std::shared_ptr<ZQRangeCircle> attachRangeCircle();

  double lat() const { return lat_; }
  void setLat(double value);
  double lon() const { return lon_; }
  void setLon(double value);
  const std::shared_ptr<ZQRangeCircle>& rangeCircle() const { return rangeCircle_; }
  /// Binds the new circle to this position and unbinds the old one.
  void setRangeCircle(std::shared_ptr<ZQRangeCircle> circle);
  const std::vector<ZQScreenPoint>& screenPoints() const { return screenPoints_; }
  std::vector<ZQScreenPoint>& screenPoints() { return screenPoints_; }
  void setScreenPoints(std::vector<ZQScreenPoint> points) { screenPoints_ = std::move(points); }
  const std::vector<std::shared_ptr<kh::BezierPath>>& beziersHR() const { return beziersHR_; }
  void setBeziersHR(std::vector<std::shared_ptr<kh::BezierPath>> v) { beziersHR_ = std::move(v); }
  const std::vector<std::shared_ptr<kh::BezierPath>>& rangeCircleBeziersHR() const {
    return rangeCircleBeziersHR_;
  }
  void setRangeCircleBeziersHR(std::vector<std::shared_ptr<kh::BezierPath>> v) {
    rangeCircleBeziersHR_ = std::move(v);
  }
  float largeness() const { return largeness_; }
  void setLargeness(float value) { largeness_ = value; }
  double hdop() const { return hdop_; }
  void setHdop(double value) { hdop_ = value; }
  double acceleration() const { return acceleration_; }
  void setAcceleration(double value) { acceleration_ = value; }

  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

 private:
  struct Bare {};
  explicit ZQPosition(Bare) {}

  double lat_ = 0.0;
  double lon_ = 0.0;
  std::shared_ptr<ZQRangeCircle> rangeCircle_;
  std::vector<ZQScreenPoint> screenPoints_;
  std::vector<std::shared_ptr<kh::BezierPath>> beziersHR_;
  std::vector<std::shared_ptr<kh::BezierPath>> rangeCircleBeziersHR_;
  float largeness_ = 0.0f;
  double hdop_ = 0.0;
  double acceleration_ = 0.0;
};
