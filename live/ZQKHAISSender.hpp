// ZQKHAISSender.hpp: a moving vessel as the live layer sees it: one wrapper
// is the own boat (ourBoat), one wraps each AIS target the live layer lists.
// Every vessel has a position on the chart, a track, a current leg ending at
// its latest position (course and speed over ground) and a projected leg
// ahead; a target also has its range and bearing from the own boat and its
// closest point of approach (CPA) to it, and the close-shave test of the AIS
// alarms. The own boat also keeps the log book and its passage plans.
//
// The wrapper stores, computes geometry and builds texts; the live layer
// controller creates targets' wrappers, feeds them positions and keeps their
// legs. Texts of the "AIS" string table are looked up with the English text
// as key. Images are resource names (live/ZQVesselImage.hpp), drawn by
// live/qt/ZQVesselIcon.hpp.
//
// Units: positions in seconds of arc (north and east positive), distances
// NM, speeds knots, courses and bearings degrees true, dates kh::Date. "Now"
// is the main run loop's clock (a virtual clock in tests).
//
// "Not available" from AIS never moves a target: a ship or aircraft without
// a speed, or without a course while it makes 0.25 kn or more, is not
// projected along its leg (isProjected, which the live layer's leg resets
// follow too), its CPA is none ("CPA unknown") and it is no close shave; one
// at rest without a course is stationary.
//
// Example:
//   auto target = ZQKHAISSender::initWithAISSender(ship);
//   target->createCurrentAndProjectedLegs();
//   target->updateWithLat(lat, lon, now, 180.0, 10.0, 999, 0);
//   target->calculateRangeAndCPAAtDate(now);
//   target->cpaToOurBoatString();   // "CPA 0.50M (926m) in 12m 0s"
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "live/ZQVesselImage.hpp"
#include "navigation/ZQKHGraphic.hpp"
#include "navigation/ZQPassagePlanBoat.hpp"
#include "platform/Color.hpp"
#include "platform/Date.hpp"
#include "platform/Geometry.hpp"
#include "platform/MonotonicTime.hpp"
#include "platform/Object.hpp"

class ZQAISSender;
class ZQBlackBox;
class ZQDistNBear;
class ZQLeg;
class ZQLog;
class ZQPassagePlan;
class ZQPath;
class ZQPosition;
class ZQTrack;

class ZQKHAISSender : public kh::Object, public ZQKHGraphic, public ZQPassagePlanBoat {
 public:
  struct OwnBoat {};

  /// A vessel with the shared formatter and nothing else: navigation method
  /// 0, not visible, no legs.
  ZQKHAISSender();
  /// An own boat (sender type 10) that is not the process's ourBoat: tests,
  /// and the singleton itself. With its legs and the current vessel's MMSI.
  explicit ZQKHAISSender(OwnBoat);
  ~ZQKHAISSender() override;
  std::string className() const override { return "ZQKHAISSender"; }

  /// A wrapper of the target, navigation method 3 (its AIS link runs).
  static std::shared_ptr<ZQKHAISSender> initWithAISSender(std::shared_ptr<ZQAISSender> target);
  /// The own boat, made on the first call; the same instance for the whole run.
  /// It is also the passage plans' own boat (ZQPassagePlanBoat::ourBoat).
  static const std::shared_ptr<ZQKHAISSender>& ourBoat();
  /// New empty current and projected legs, each from and to the shared null position.
  void createCurrentAndProjectedLegs();

  /// Artificial time (the planning layer's simulated time): while on, range,
  /// bearing and CPA are none. Process-wide; off until the planning layer sets it.
  static bool artificialTimeOn();
  static void setArtificialTimeOn(bool on);

  // --- Updating ----------------------------------------------------------------------
  /// The latest position, written into the current leg's end position (its
  /// latitude, longitude and date), then the leg's course and speed. For the
  /// own boat also lastSeen, the leg's variation (magVariation, or the
  /// magnetic model's at the end position when above 180) and the end
  /// position's HDOP. Nothing without a current leg.
  void updateWithLat(double lat, double lon, kh::Date date, double courseOverGround,
                     double speedOverGround, double magVariation, double hdop);
  /// Range and bearing from the own boat at the date, and the CPA to it.
  void calculateRangeAndCPAAtDate(kh::Date date);
  void calculateRangeAndCPAAtDate(kh::Date date, const ZQKHAISSender& ownBoat);
  /// Nothing while the last segment holds fewer than 2 points; otherwise the
  /// points older than the cutoff go, but never the latest point.
  void trimPointsOlderThanDate(kh::Date cutoff);
  void trimAllButTheLatestPoint();

  // --- Geometry: sent to the own boat with a target --------------------------------------
  /// None while artificial time is on, or when either vessel has no current
  /// leg or no recorded position.
  std::shared_ptr<ZQDistNBear> distanceAndBearingToObject(const ZQKHAISSender& other,
                                                          kh::Date date) const;
  /// Knots; the relative course (degrees in (-180, 180]) into *relativeCourse when given.
  double relativeSpeedOfObject(const ZQKHAISSender& other, double* relativeCourse = nullptr) const;
  /// The CPA from now: convergence 1 (distance, bearing and date of the CPA),
  /// 2 (range steady, the range now) or 3 (diverging, the range now); none as
  /// for the range, or when either vessel's motion is not available.
  std::shared_ptr<ZQDistNBear> closestApproachToObject(const ZQKHAISSender& other) const;

  // --- Questions ------------------------------------------------------------------------
  /// 10 the own boat; targets by the exact class of the AIS target: 1 ship,
  /// 2 aid to navigation, 3 base station, 4 search-and-rescue aircraft, 0 other.
  int senderType() const;
  bool stationary() const;
  /// A ship or aircraft whose speed, or whose course while it moves, is not available.
  bool motionNotAvailable() const;
  /// Moves along its current leg: neither stationary nor without its motion.
  bool isProjected() const;
  /// The navigation method is neither 0 (none) nor 4 (AIS data declined).
  bool navigating() const;
  /// YES before the first position taken from the AIS target, or when the
  /// last was taken more than 1.0 s ago on the monotonic clock (setting the
  /// computer's clock neither floods nor stops the updates).
  bool positionNeedsUpdating() const;
  /// The last position of the track's last segment, or none.
  std::shared_ptr<ZQPosition> lastRecordedPosition() const;
  /// The position becomes a copy of the last recorded one, placed on the
  /// shared chart (none without a recorded one).
  void putAtLastRecordedPosition();
  bool isCloseShave() const;
  /// The icon's size as a factor of the marker size (user defaults); 1 when
  /// radiusOfMarkers is not above 0.
  float imageSizeMultiple() const;

  // --- ZQKHGraphic ----------------------------------------------------------------------
  int graphicType() const override;
  std::vector<kh::Point> lonLatValues() const override;
  bool onChart() const override;
  std::string localizedName() const override;
  bool rectangular() const override { return false; }
  bool visible() const override { return visible_; }
  void setVisible(bool value) override;

  // --- Images and colours ----------------------------------------------------------------
  ZQVesselImage image() const;
  ZQVesselImage imageForHistory() const;
  /// Grey without a CPA, red for a close shave, black otherwise.
  kh::Color aisTableTextColour() const;

  // --- Texts ----------------------------------------------------------------------------
  std::string localizedDescription() const;
  std::string positionString() const;
  std::string trueCogSogString() const;
  std::string trueMagCogSogString() const;
  std::string country() const;
  std::string destinationString() const;
  std::string dimensionsString() const;
  std::string navigationStatusString() const;
  std::string rangeFromOurBoatString() const;
  std::string cpaToOurBoatString() const;
  std::string closeShaveWarningString() const;
  std::string fromNowStringForDate(std::optional<kh::Date> date) const;
  std::string lastSeenAgoString() const;
  std::string lastSeenHistoricalString() const;
  std::string labelString() const;
  std::string labelStringHistorical() const;

  // --- Fields -----------------------------------------------------------------------------
  const ZQBlackBox& blackBox() const { return *blackBox_; }
  const std::shared_ptr<ZQAISSender>& aisSender() const { return aisSender_; }
  void setAISSender(std::shared_ptr<ZQAISSender> value);
  const std::optional<kh::Date>& lastSeen() const { return lastSeen_; }
  /// Then the active passage plan, if any, updates for the new position.
  void setLastSeen(std::optional<kh::Date> value);
  /// When the wrapper last took a position from its AIS target, on the
  /// run loop's monotonic clock; none before the first.
  const std::optional<kh::MonotonicTime>& positionLastUpdated() const {
    return positionLastUpdated_;
  }
  void setPositionLastUpdated(std::optional<kh::MonotonicTime> value);
  std::shared_ptr<ZQPosition> position() const override { return position_; }
  void setPosition(std::shared_ptr<ZQPosition> value);
  const std::shared_ptr<ZQTrack>& track() const { return track_; }
  /// For the own boat, sets lastSeen from the track's latest point when it has none.
  void setTrack(std::shared_ptr<ZQTrack> value);
  const std::shared_ptr<ZQLog>& log() const { return log_; }
  void setLog(std::shared_ptr<ZQLog> value);
  std::shared_ptr<ZQLeg> currentLeg() const override { return currentLeg_; }
  void setCurrentLeg(std::shared_ptr<ZQLeg> value);
  const std::shared_ptr<ZQLeg>& projectedLeg() const { return projectedLeg_; }
  void setProjectedLeg(std::shared_ptr<ZQLeg> value);
  const std::shared_ptr<ZQDistNBear>& distNBearFromOurBoat() const { return distNBearFromOurBoat_; }
  void setDistNBearFromOurBoat(std::shared_ptr<ZQDistNBear> value);
  const std::shared_ptr<ZQDistNBear>& cpaToOurBoat() const { return cpaToOurBoat_; }
  void setCpaToOurBoat(std::shared_ptr<ZQDistNBear> value);
  int navigationMethod() const { return navigationMethod_; }
  void setNavigationMethod(int value);
  /// Plans made for the routes the own boat has followed, oldest first.
  const std::vector<std::shared_ptr<ZQPassagePlan>>& passagePlans() const { return passagePlans_; }
  void setPassagePlans(std::vector<std::shared_ptr<ZQPassagePlan>> value);
  /// Appends the plan; null is ignored.
  void addPassagePlan(std::shared_ptr<ZQPassagePlan> plan);
  /// The first plan whose planned route is that very route, or null.
  std::shared_ptr<ZQPassagePlan> passagePlanForRoute(const ZQPath* route) const;
  const std::shared_ptr<ZQPassagePlan>& activePassagePlan() const { return activePassagePlan_; }
  void setActivePassagePlan(std::shared_ptr<ZQPassagePlan> value);
  /// The own boat's MMSI: the current vessel's DSC number when the own boat was made.
  const std::string& mmsi() const { return mmsi_; }

  kh::Value valueForKey(std::string_view key) const override;
  std::vector<std::string> keyPathsForValuesAffectingValueForKey(
      std::string_view key) const override;

 private:
  // The velocity (course, speed) the geometry uses: the current leg's while
  // projected, else none.
  bool velocity(double& course, double& speed) const;
  // The point at the date: along the leg while projected, else the leg's start.
  kh::Point pointAtDate(kh::Date date) const;
  // The AIS target's course and speed over ground (ships and aircraft), or false.
  bool targetCourseAndSpeed(double& course, double& speed) const;
  // The course and speed trueCogSogString shows, or false for none.
  bool shownCourseAndSpeed(double& course, double& speed) const;
  std::string cogSogText(bool withCompass) const;
  ZQVesselImage imageIn(std::string_view colour) const;
  static kh::Date now();

  const ZQBlackBox* blackBox_;
  std::shared_ptr<ZQAISSender> aisSender_;
  std::optional<kh::Date> lastSeen_;
  std::optional<kh::MonotonicTime> positionLastUpdated_;
  std::shared_ptr<ZQPosition> position_;
  std::shared_ptr<ZQTrack> track_;
  std::shared_ptr<ZQLog> log_;
  std::shared_ptr<ZQLeg> currentLeg_;
  std::shared_ptr<ZQLeg> projectedLeg_;
  std::shared_ptr<ZQDistNBear> distNBearFromOurBoat_;
  std::shared_ptr<ZQDistNBear> cpaToOurBoat_;
  int navigationMethod_ = 0;
  std::vector<std::shared_ptr<ZQPassagePlan>> passagePlans_;
  std::shared_ptr<ZQPassagePlan> activePassagePlan_;
  bool visible_ = false;
  bool ownBoat_ = false;
  std::string mmsi_;
};
