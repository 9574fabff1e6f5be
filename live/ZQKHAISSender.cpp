// ZQKHAISSender.cpp: the vessel wrapper: its geometry, questions and texts.
#include "live/ZQKHAISSender.hpp"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "ais/LookoutConstants.hpp"
#include "ais/ZQAISAidToNavigation.hpp"
#include "ais/ZQAISBaseStation.hpp"
#include "ais/ZQAISSearchAndRescueAircraft.hpp"
#include "ais/ZQAISSender.hpp"
#include "ais/ZQAISShip.hpp"
#include "live/LiveConstants.hpp"
#include "live/ZQLog.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQBlackBox.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQDistNBear.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPassagePlan.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "navigation/ZQVessel.hpp"
#include "platform/Dates.hpp"
#include "platform/Numbers.hpp"
#include "platform/Observable.hpp"
#include "platform/RunLoop.hpp"
#include "platform/StringTable.hpp"
#include "platform/UserDefaults.hpp"

namespace {

constexpr double kMetresPerNM = 1852.0;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kDegreesToRadians = M_PI / 180.0;
// A variation above this means: take it from the magnetic model.
constexpr double kLargestGivenVariation = 180.0;
// Ship and aid-to-navigation icons grow with their length from this many metres.
constexpr double kIconReferenceLengthMetres = 100.0;

// Shared by all vessels: while it is on, distanceAndBearingToObject gives null, so newly
// calculated ranges and closest approaches are null too.
bool gArtificialTimeOn = false;

std::string aisText(std::string_view key) {
  return kh::localizedString(key, kh::kAisStringTable);
}

// A text put into a date format: its own "%" must stay a percent sign.
std::string escapedForFormat(std::string_view text) {
  // Doubles each percent sign, so "5% off" becomes "5%% off" and the formatter prints it as it
  // was.
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// Folds an angle into (-180, 180] by one step of 360.
double intoHalfTurn(double degrees) {
  // One step is enough for inputs above -540 and up to 540. The callers stay within that: a
  // bearing of 270 becomes -90, and the difference of two folded angles is less than a full turn
  // beyond the range.
  if (degrees > 180.0) return degrees - 360.0;
  if (degrees <= -180.0) return degrees + 360.0;
  return degrees;
}

// The upper bound is excluded, since that value itself means "not available". NaN fails both
// comparisons and so counts as not available.
bool courseAvailable(double course) {
  return course >= 0.0 && course < kh::kAisCourseNotAvailableDegrees;
}

// Turned only strictly between 0 and 360 degrees.
double turnFor(double course) {
  return course > 0.0 && course < 360.0 ? course : 0.0;
}

}  // namespace

// --- Creation ----------------------------------------------------------------------------

ZQKHAISSender::ZQKHAISSender() : blackBox_(&ZQBlackBox::sharedBlackBox()) {}

// Delegates first so that the black box is set. The own boat gets its legs at once, because
// updateWithLat drops positions while there is no current leg. The MMSI is read from the current
// vessel here and is empty when that vessel has no DSC number.
ZQKHAISSender::ZQKHAISSender(OwnBoat) : ZQKHAISSender() {
  ownBoat_ = true;
  createCurrentAndProjectedLegs();
  if (const std::shared_ptr<ZQVessel> vessel = ZQVessel::currentVessel())
    mmsi_ = vessel->dscNumber().value_or("");
}

ZQKHAISSender::~ZQKHAISSender() = default;

// Makes no legs: until a current leg is set, updateWithLat ignores this target and no range can be
// worked out for it.
std::shared_ptr<ZQKHAISSender> ZQKHAISSender::initWithAISSender(
    std::shared_ptr<ZQAISSender> target) {
  auto wrapper = std::make_shared<ZQKHAISSender>();
  wrapper->aisSender_ = std::move(target);
  wrapper->navigationMethod_ = kZQNavigationAIS;
  return wrapper;
}

// Made on the first call and kept until the program ends. The boat is registered with the passage
// plans while the static is still being initialised, so nothing called from there may call
// ourBoat() again: re-entering the initialisation is undefined behaviour.
const std::shared_ptr<ZQKHAISSender>& ZQKHAISSender::ourBoat() {
  static const std::shared_ptr<ZQKHAISSender> boat = [] {
    auto made = std::make_shared<ZQKHAISSender>(OwnBoat{});
    ZQPassagePlanBoat::setOurBoat(made);
    return made;
  }();
  return boat;
}

// Each leg is a new object, but all their ends point at the one shared null position. Code that
// wants to move an end must first give the leg a position of its own, as updateWithLat does.
void ZQKHAISSender::createCurrentAndProjectedLegs() {
  for (std::shared_ptr<ZQLeg>* leg : {&currentLeg_, &projectedLeg_}) {
    auto fresh = std::make_shared<ZQLeg>();
    fresh->setStartPosition(ZQPosition::nullPosition());
    fresh->setEndPosition(ZQPosition::nullPosition());
    *leg = std::move(fresh);
  }
}

bool ZQKHAISSender::artificialTimeOn() {
  return gArtificialTimeOn;
}

void ZQKHAISSender::setArtificialTimeOn(bool on) {
  gArtificialTimeOn = on;
}

// Takes the time from the main run loop, so ages, closest approaches and countdown texts are all
// counted from the same clock.
kh::Date ZQKHAISSender::now() {
  return kh::RunLoop::main().now();
}

// --- Updating ----------------------------------------------------------------------------

void ZQKHAISSender::updateWithLat(double lat, double lon, kh::Date date, double courseOverGround,
                                  double speedOverGround, double magVariation, double hdop) {
  if (!currentLeg_) return;
  std::shared_ptr<ZQPosition> end = currentLeg_->endPosition();
  // A new leg ends at the shared null position, which must never move: the
  // first position gets a track point of its own.
  if (!end || end == ZQPosition::nullPosition()) {
    end = std::make_shared<ZQPosition>(kZQGraphicTrackPoint, kZQPanelForLocalWGS84, true);
    end->setOnChart(false);
    currentLeg_->setEndPosition(end);
  }
  // The end point is changed in place rather than replaced, so whoever shares this position object
  // sees it move.
  end->setLat(lat);
  end->setLon(lon);
  end->setDateCreated(date);
  currentLeg_->setCourseOverGround(courseOverGround);
  currentLeg_->setSpeedOverGround(speedOverGround);
  // Targets stop here: the last-seen time, variation and HDOP are filled in for the own boat only.
  if (!ownBoat_) return;
  // This also updates the active passage plan, by which time the leg already holds the new
  // position, course and speed.
  setLastSeen(date);
  // The model is asked about the end point, so its latitude and longitude must be set before this.
  // A given variation of exactly 180 is still taken as it is; 181 is not.
  currentLeg_->setMagVariation(magVariation > kLargestGivenVariation
                                   ? ZQLeg::computedMagVariationForPosition(end.get())
                                   : magVariation);
  end->setHdop(hdop);
}

void ZQKHAISSender::calculateRangeAndCPAAtDate(kh::Date date) {
  calculateRangeAndCPAAtDate(date, *ourBoat());
}

void ZQKHAISSender::calculateRangeAndCPAAtDate(kh::Date date, const ZQKHAISSender& ownBoat) {
  // The range is for the given date, while the closest approach is counted from now(). Either
  // result may be null and is stored all the same, which replaces an outdated value and makes the
  // texts say "unknown".
  setDistNBearFromOurBoat(ownBoat.distanceAndBearingToObject(*this, date));
  setCpaToOurBoat(ownBoat.closestApproachToObject(*this));
}

// Does nothing unless the last segment has at least two positions. The cutoff is held back to the
// newest point's date: with a cutoff of 12:00 and a newest point of 11:50, the track is trimmed at
// 11:50, so the newest point is never older than the cutoff passed on.
void ZQKHAISSender::trimPointsOlderThanDate(kh::Date cutoff) {
  if (!track_) return;
  const std::shared_ptr<ZQPath> last = track_->lastSegment();
  if (!last || last->countOfPositions() < 2) return;
  const kh::Date latest = last->lastPosition()->dateCreated();
  track_->trimPointsOlderThanDate(latest > cutoff ? cutoff : latest);
}

void ZQKHAISSender::trimAllButTheLatestPoint() {
  // The newest point's own date is the cutoff, so every earlier point counts as older. The limits
  // of trimPointsOlderThanDate apply here too.
  if (const std::shared_ptr<ZQPosition> latest = lastRecordedPosition())
    trimPointsOlderThanDate(latest->dateCreated());
}

// --- Geometry ----------------------------------------------------------------------------

bool ZQKHAISSender::velocity(double& course, double& speed) const {
  // On false the outputs are left untouched. relativeSpeedOfObject relies on this: it starts them
  // at zero, so a vessel that can't be projected counts as lying still.
  if (!currentLeg_ || !isProjected()) return false;
  course = currentLeg_->courseOverGround();
  speed = currentLeg_->speedOverGround();
  return true;
}

// The current leg must exist, which distanceAndBearingToObject checks for both vessels before it
// calls this. A moving vessel is carried along its leg to the date.
kh::Point ZQKHAISSender::pointAtDate(kh::Date date) const {
  if (isProjected()) return currentLeg_->lonLatAtDate(date);
  const std::shared_ptr<ZQPosition>& start = currentLeg_->startPosition();
  return start ? start->lonLat() : kh::Point{};
}

std::shared_ptr<ZQDistNBear> ZQKHAISSender::distanceAndBearingToObject(const ZQKHAISSender& other,
                                                                       kh::Date date) const {
  // Both vessels need a recorded track point as well as a leg, although the points measured come
  // from the legs.
  if (artificialTimeOn() || !currentLeg_ || !other.currentLeg_) return nullptr;
  if (!lastRecordedPosition() || !other.lastRecordedPosition()) return nullptr;
  const kh::Point a = pointAtDate(date);
  const kh::Point b = other.pointAtDate(date);
  auto result = std::make_shared<ZQDistNBear>();
  // In these points x is the longitude and y the latitude. The bearing runs from this vessel to
  // the other, so swapping the two vessels changes it.
  result->setDistance(ZQDistanceBetweenLonLats(a.x, a.y, b.x, b.y));
  result->setBearing(ZQBearingBetweenLonLats(a.x, a.y, b.x, b.y));
  result->setDate(date);
  return result;
}

double ZQKHAISSender::relativeSpeedOfObject(const ZQKHAISSender& other,
                                            double* relativeCourse) const {
  double courseA = 0.0, speedA = 0.0, courseB = 0.0, speedB = 0.0;
  velocity(courseA, speedA);
  other.velocity(courseB, speedB);
  // Subtracts this vessel's velocity from the other's, split into north (cosine) and east (sine)
  // parts because courses count clockwise from north. With this vessel at 5 knots on 0 degrees and
  // the other at 5 knots on 180, north is -5 - 5 = -10 and east is about 0: a relative speed of 10
  // on a course of 180.
  const double north = speedB * std::cos(courseB * kDegreesToRadians) -
                       speedA * std::cos(courseA * kDegreesToRadians);
  const double east = speedB * std::sin(courseB * kDegreesToRadians) -
                      speedA * std::sin(courseA * kDegreesToRadians);
  // East comes before north here, which makes the angle a compass course; it lies between -180 and
  // 180, not 0 and 360.
  if (relativeCourse != nullptr) *relativeCourse = std::atan2(east, north) / kDegreesToRadians;
  return std::hypot(north, east);
}

std::shared_ptr<ZQDistNBear> ZQKHAISSender::closestApproachToObject(
    const ZQKHAISSender& other) const {
  // An unknown motion must not pass for lying still, which is how relativeSpeedOfObject would
  // treat it, so no closest approach is given at all.
  if (motionNotAvailable() || other.motionNotAvailable()) return nullptr;
  const kh::Date from = now();
  std::shared_ptr<ZQDistNBear> range = distanceAndBearingToObject(other, from);
  if (!range) return nullptr;
  double relativeCourse = 0.0;
  const double speed = relativeSpeedOfObject(other, &relativeCourse);
  // With hardly any relative motion the present range stands as the answer, and such speeds never
  // reach the division further down.
  if (speed < kZQRangeSteadySpeedKnots) {
    range->setConvergenceStatus(kZQConvergenceNoRelativeMotion);
    return range;
  }
  // The angle between the relative course and the line from the target back
  // to the own boat.
  const double bearing = intoHalfTurn(range->bearing());
  // Example: a target bearing 0 with a relative course of 150 gives a difference of 150 and an
  // angle of 30, so it is closing. A relative course of 20 gives an angle of 160, so it is drawing
  // away.
  const double difference = intoHalfTurn(relativeCourse - bearing);
  const double angle = std::fabs(180.0 - std::fabs(difference));
  // At exactly 90 degrees the target is at its nearest now, so this too counts as diverging. The
  // result keeps the present range and date.
  if (angle >= 90.0) {
    range->setConvergenceStatus(kZQConvergenceDiverging);
    return range;
  }
  // Range times cosine is the distance to run along the relative course to the nearest point;
  // miles divided by knots gives hours, hence the 3600. At 2 miles, 10 knots and an angle of 30
  // this is 2 x 3600 x 0.866 / 10, about 624 seconds.
  const double seconds =
      range->distance() * kSecondsPerHour * std::cos(angle * kDegreesToRadians) / speed;
  // Distance and bearing are measured afresh with both vessels carried forward to that moment, so
  // the result's date is the time of closest approach.
  std::shared_ptr<ZQDistNBear> cpa = distanceAndBearingToObject(other, from.addingSeconds(seconds));
  if (cpa) cpa->setConvergenceStatus(kZQConvergenceConverging);
  return cpa;
}

// --- Questions ---------------------------------------------------------------------------

int ZQKHAISSender::senderType() const {
  // The own boat is tested first, so its type doesn't depend on whether it has an AIS sender.
  if (ownBoat_) return kZQSenderOurBoat;
  if (!aisSender_) return kZQSenderOther;
  // Compares exact classes: an object of a class derived from ZQAISShip would be "other". The
  // static_casts elsewhere in this class rely on these answers, so a new sender class needs its
  // own test here and a look at each switch on the type.
  const std::type_info& exact = typeid(*aisSender_);
  if (exact == typeid(ZQAISShip)) return kZQSenderShip;
  if (exact == typeid(ZQAISAidToNavigation)) return kZQSenderAidToNavigation;
  if (exact == typeid(ZQAISBaseStation)) return kZQSenderBaseStation;
  if (exact == typeid(ZQAISSearchAndRescueAircraft)) return kZQSenderSearchAndRescueAircraft;
  return kZQSenderOther;
}

bool ZQKHAISSender::targetCourseAndSpeed(double& course, double& speed) const {
  // False, with the outputs untouched, for types that report no motion and for the own boat, whose
  // course and speed are held in its leg instead.
  switch (senderType()) {
    case kZQSenderShip: {
      const auto& ship = static_cast<const ZQAISShip&>(*aisSender_);
      course = ship.courseOverGround();
      speed = ship.speedOverGround();
      return true;
    }
    case kZQSenderSearchAndRescueAircraft: {
      const auto& aircraft = static_cast<const ZQAISSearchAndRescueAircraft&>(*aisSender_);
      course = aircraft.courseOverGround();
      speed = aircraft.speedOverGround();
      return true;
    }
    default:
      return false;
  }
}

bool ZQKHAISSender::stationary() const {
  double course = 0.0, speed = 0.0;
  // Ships and the own boat also count as stationary when their navigation method is none, whatever
  // speed they last had; an aircraft is judged by speed alone. Types without motion, such as base
  // stations, are stationary.
  switch (senderType()) {
    case kZQSenderShip:
      targetCourseAndSpeed(course, speed);
      return navigationMethod_ == kZQNavigationNone || speed < kZQStationarySpeedKnots;
    case kZQSenderSearchAndRescueAircraft:
      targetCourseAndSpeed(course, speed);
      return speed < kZQStationarySpeedKnots;
    case kZQSenderOurBoat:
      return navigationMethod_ == kZQNavigationNone || !currentLeg_ ||
             currentLeg_->speedOverGround() < kZQStationarySpeedKnots;
    default:
      return true;
  }
}

bool ZQKHAISSender::motionNotAvailable() const {
  double course = 0.0, speed = 0.0;
  // Types without a reported motion are not "unknown": a buoy or base station lies still, so a
  // closest approach to it can be worked out.
  if (!targetCourseAndSpeed(course, speed)) return false;
  // A speed of kAisSpeedNotAvailableKnots (-1), or any below 0, is none.
  if (!(speed >= 0.0)) return true;
  // A missing course matters only when the vessel moves. A ship at anchor without a course is
  // simply treated as still.
  return !courseAvailable(course) && speed >= kZQStationarySpeedKnots;
}

bool ZQKHAISSender::isProjected() const {
  return !stationary() && !motionNotAvailable();
}

bool ZQKHAISSender::positionNeedsUpdating() const {
  // A vessel that was never updated needs it at once. The monotonic clock keeps the throttle
  // working when the system time is changed.
  return !positionLastUpdated_ || kh::RunLoop::main().monotonicNow().secondsSince(
                                      *positionLastUpdated_) > kZQPositionUpdateThrottleSeconds;
}

bool ZQKHAISSender::navigating() const {
  // Declined AIS counts as not navigating, just like no method at all.
  return navigationMethod_ != kZQNavigationNone && navigationMethod_ != kZQNavigationAISDeclined;
}

std::shared_ptr<ZQPosition> ZQKHAISSender::lastRecordedPosition() const {
  // Looks at the last segment only; null without a track, a segment or a position in it.
  if (!track_) return nullptr;
  const std::shared_ptr<ZQPath> last = track_->lastSegment();
  return last ? last->lastPosition() : nullptr;
}

void ZQKHAISSender::putAtLastRecordedPosition() {
  std::shared_ptr<ZQPosition> start;
  if (const auto last = lastRecordedPosition()) {
    // Works on a copy, so that the screen points and the on-chart state belong to the marker and
    // the recorded track point stays as it was.
    start = last->copyPosition();
    if (const auto& chart = ZQChart::sharedChart()) chart->createScreenPointsForPosition(start.get());
    start->setWhetherOnCurrentChart();
  }
  // With nothing recorded this clears the marker's position, and the vessel then has no points and
  // is not on the chart.
  setPosition(std::move(start));
}

bool ZQKHAISSender::isCloseShave() const {
  if (!cpaToOurBoat_ || cpaToOurBoat_->convergenceStatus() != kZQConvergenceConverging)
    return false;
  // Only a lower limit on urgency: an approach further off than the horizon is no close shave yet.
  // The negated form also refuses a time that is NaN.
  if (!(cpaToOurBoat_->date().secondsSince(now()) < kZQCloseShaveHorizonSeconds)) return false;
  // The setting is in metres and distances are in nautical miles: 926 becomes 0.5.
  double threshold =
      kh::UserDefaults::standard().floatForKey(kZQDAISCloseShaveThreshold) / kMetresPerNM;
  if (senderType() == kZQSenderShip && !stationary()) {
    // A long ship under way widens the limit to its own length: with a setting of 200 m and a ship
    // of 300 m, 300 m counts. A stationary ship does not.
    const double length = static_cast<const ZQAISShip&>(*aisSender_).length() / kMetresPerNM;
    threshold = std::max(threshold, length);
  }
  return threshold > cpaToOurBoat_->distance();
}

float ZQKHAISSender::imageSizeMultiple() const {
  const kh::UserDefaults& defaults = kh::UserDefaults::standard();
  const double radius = defaults.doubleForKey(kZQDRadiusOfMarkers);
  // The radius is a divisor below, so a zero, negative or non-finite setting falls back to the
  // plain size.
  if (!(radius > 0.0) || !std::isfinite(radius)) return 1.0f;
  // Sizes are multiples of the marker's diameter: a radius of 5 and a smallest icon of 20 give 20
  // / 10 = 2.
  const double smallest = defaults.doubleForKey(kZQDAISMinimumIconSize) / (2.0 * radius);
  const double largest = defaults.doubleForKey(kZQDAISMaximumIconSize) / (2.0 * radius);
  switch (senderType()) {
    case kZQSenderShip:
    case kZQSenderAidToNavigation: {
      const int length = static_cast<const ZQAISCollider&>(*aisSender_).length();
      // At 100 m, or with no length given, the icon is twice the smallest. If the smallest is 1,
      // then 150 m gives 3, while 40 m gives 0.8 and is raised to 1. The upper limit is applied
      // last, so it wins if the two settings cross.
      double size = 2.0 * smallest;
      if (length != 0) size *= length / kIconReferenceLengthMetres;
      return static_cast<float>(std::min(std::max(size, smallest), largest));
    }
    case kZQSenderOurBoat:
      return static_cast<float>(defaults.doubleForKey(kZQDAISOurBoatIconSize) / (2.0 * radius));
    default:
      return static_cast<float>(smallest);
  }
}

// --- ZQKHGraphic -------------------------------------------------------------------------

int ZQKHAISSender::graphicType() const {
  return ownBoat_ ? kZQGraphicOwnVessel : kZQGraphicAISTarget;
}

std::vector<kh::Point> ZQKHAISSender::lonLatValues() const {
  return position_ ? position_->lonLatValues() : std::vector<kh::Point>{};
}

bool ZQKHAISSender::onChart() const {
  return position_ && position_->onChart();
}

void ZQKHAISSender::setVisible(bool value) {
  kh::setAndNotify(*this, "visible", visible_, value);
}

// --- Images and colours ------------------------------------------------------------------

ZQVesselImage ZQKHAISSender::imageIn(std::string_view colour) const {
  // The image name is the colour followed by the kind, as in "PurpleShip". The own boat's name
  // ignores the colour, so it looks the same in history.
  const std::string c(colour);
  double course = 0.0, speed = 0.0;
  switch (senderType()) {
    case kZQSenderShip:
      targetCourseAndSpeed(course, speed);
      // A course that is not available draws the ship unturned when it is 360 or more.
      return {c + "Ship", turnFor(course)};
    case kZQSenderAidToNavigation:
      return {c + "Buoy", 0.0};
    case kZQSenderBaseStation:
      return {c + "Base", 0.0};
    case kZQSenderSearchAndRescueAircraft:
      return {c + "Aircraft", 0.0};
    case kZQSenderOurBoat:
      return {"MyBoat", turnFor(currentLeg_ ? currentLeg_->courseOverGround() : 0.0)};
    default:
      return {};
  }
}

ZQVesselImage ZQKHAISSender::image() const {
  return imageIn("Purple");
}

ZQVesselImage ZQKHAISSender::imageForHistory() const {
  return imageIn("Grey");
}

kh::Color ZQKHAISSender::aisTableTextColour() const {
  // Tested in order of what is known: no closest approach is grey, a close shave red, anything
  // else black.
  if (!cpaToOurBoat_) return kh::Color::grey(0.5);  // as disabled controls' text
  if (isCloseShave()) return kh::Color::rgb(1.0, 0.0, 0.0);
  return kh::Color::grey(0.0);
}

// --- Texts -------------------------------------------------------------------------------

std::string ZQKHAISSender::localizedName() const {
  const int type = senderType();
  // The range test needs the four AIS type constants to lie together, with the own boat and
  // "other" outside them. senderType() gives such a type only when there is an AIS sender, so the
  // pointer needs no check of its own.
  if (type >= kZQSenderShip && type <= kZQSenderSearchAndRescueAircraft)
    return aisSender_->localizedName();
  if (type == kZQSenderOurBoat) return aisText("Our boat");
  return aisText("Unknown AIS sender");
}

std::string ZQKHAISSender::localizedDescription() const {
  const int type = senderType();
  if (type >= kZQSenderShip && type <= kZQSenderSearchAndRescueAircraft)
    return aisSender_->localizedType();
  if (type == kZQSenderOurBoat) return aisText("Our boat");
  return aisText("Unknown AIS type");
}

std::string ZQKHAISSender::positionString() const {
  // Falls back on the track while the marker has no position; with neither, the black box is asked
  // to format null.
  const std::shared_ptr<ZQPosition> shown = position_ ? position_ : lastRecordedPosition();
  return blackBox_->positionAsString(shown.get());
}

// Adds the own boat to targetCourseAndSpeed, which refuses it. Without a leg the own boat shows
// zeros.
bool ZQKHAISSender::shownCourseAndSpeed(double& course, double& speed) const {
  if (senderType() == kZQSenderOurBoat) {
    course = currentLeg_ ? currentLeg_->courseOverGround() : 0.0;
    speed = currentLeg_ ? currentLeg_->speedOverGround() : 0.0;
    return true;
  }
  return targetCourseAndSpeed(course, speed);
}

std::string ZQKHAISSender::cogSogText(bool withCompass) const {
  double course = 0.0, speed = 0.0;
  if (!shownCourseAndSpeed(course, speed)) return "";
  // "Not available" shows as "?", never as 360 degrees or -1 knots.
  const std::string courseText =
      !courseAvailable(course) && senderType() != kZQSenderOurBoat ? "?"
      : withCompass ? blackBox_->trueMagStringForTrueBearing(course, position_.get())
                    : blackBox_->trueBearingAsString(course);
  // One decimal, so 6.24 shows as "6.2kn"; a negative or NaN speed shows as "?kn".
  const std::string speedText = speed >= 0.0 ? kh::formatDouble(speed, 1) : "?";
  return courseText + "  " + speedText + "kn";
}

std::string ZQKHAISSender::trueCogSogString() const {
  return cogSogText(false);
}

std::string ZQKHAISSender::trueMagCogSogString() const {
  return cogSogText(true);
}

std::string ZQKHAISSender::country() const {
  return aisSender_ ? aisSender_->localizedCountry() : "";
}

std::string ZQKHAISSender::destinationString() const {
  if (senderType() != kZQSenderShip) return "";
  // The AIS text is trimmed before the test, so a field of nothing but padding reads "Unknown".
  std::string destination =
      ZQAISSender::trimmedAISText(static_cast<const ZQAISShip&>(*aisSender_).destination());
  return "Destination: " + (destination.empty() ? std::string("Unknown") : destination);
}

std::string ZQKHAISSender::dimensionsString() const {
  const int type = senderType();
  if (type != kZQSenderShip && type != kZQSenderAidToNavigation) return "";
  const auto& hull = static_cast<const ZQAISCollider&>(*aisSender_);
  // The length alone decides whether the size is known; the beam is printed as it comes.
  if (hull.length() < 1) return aisText("Unknown size");
  return std::to_string(hull.length()) + "m x " + std::to_string(hull.beam()) + "m";
}

std::string ZQKHAISSender::navigationStatusString() const {
  const int type = senderType();
  if (type == kZQSenderSearchAndRescueAircraft) return trueCogSogString();
  if (type != kZQSenderShip) return "";
  const auto& ship = static_cast<const ZQAISShip&>(*aisSender_);
  // A moving ship shows course and speed above its status. A stationary one shows the status
  // alone, where "not reported" gets a wording of its own.
  if (!stationary()) return trueCogSogString() + "\n" + ship.localizedNavigationStatus();
  if (ship.navigationStatus() == kh::kAisNavigationStatusNotReported)
    return "Navigation status not yet known";
  return ship.localizedNavigationStatus();
}

std::string ZQKHAISSender::rangeFromOurBoatString() const {
  if (!distNBearFromOurBoat_) return aisText("Range unknown");
  std::string text = aisText("Range") + " " + ZQDistanceString(distNBearFromOurBoat_->distance()) +
                     "  " + blackBox_->trueBearingAsString(distNBearFromOurBoat_->bearing());
  // Without a navigation method the range is no longer kept fresh, so the last one is still shown
  // but marked as old.
  if (navigationMethod_ == kZQNavigationNone) text += " " + aisText("Old!");
  return text;
}

std::string ZQKHAISSender::cpaToOurBoatString() const {
  if (!cpaToOurBoat_) return aisText("CPA unknown");
  // Tested before the convergence status, so that a stored approach isn't presented as current
  // once AIS is off.
  if (navigationMethod_ == kZQNavigationNone) return aisText("AIS switched off!");
  switch (cpaToOurBoat_->convergenceStatus()) {
    case kZQConvergenceConverging:
      return aisText("CPA") + " " + ZQDistanceString(cpaToOurBoat_->distance()) + " " +
             fromNowStringForDate(cpaToOurBoat_->date());
    case kZQConvergenceDiverging:
      return aisText("Diverging");
    case kZQConvergenceNoRelativeMotion:
      return aisText("Range steady");
    default:
      return aisText("CPA unknown");
  }
}

std::string ZQKHAISSender::closeShaveWarningString() const {
  // Checks only that the vessels converge; whether the approach is near enough to warn about is
  // for isCloseShave.
  if (!cpaToOurBoat_ || cpaToOurBoat_->convergenceStatus() != kZQConvergenceConverging) return "";
  return localizedName() + ": " + localizedDescription() + " (" + dimensionsString() + ")\n" +
         aisText("Closest approach") + ": " + ZQDistanceString(cpaToOurBoat_->distance()) + " " +
         fromNowStringForDate(cpaToOurBoat_->date());
}

std::string ZQKHAISSender::fromNowStringForDate(std::optional<kh::Date> date) const {
  if (!date) return "";
  // The seconds are positive for a date ahead. An empty duration is read as a moment already gone.
  const std::string duration = blackBox_->durationAsString(date->secondsSince(now()));
  if (duration.empty()) return aisText("Past");
  return aisText("in") + " " + duration;
}

std::string ZQKHAISSender::lastSeenAgoString() const {
  if (!lastSeen_) return aisText("Never seen");
  const std::string prefix = aisText("Last seen");
  const double since = lastSeen_->secondsSince(now());
  // Negative for the past: 75 seconds ago gives -75. The finite check comes first because
  // converting infinity or NaN to an integer is undefined.
  const long long t = std::isfinite(since) ? static_cast<long long>(std::trunc(since)) : 0;
  // From an hour on, the local clock time replaces the age.
  if (t <= -3600)
    return kh::formatDate(*lastSeen_, escapedForFormat(prefix) + " %H%M", kh::TimeZone::local());
  if (t >= -59 && t <= 59) return prefix + " " + std::to_string(-t) + "s ago";
  // Works on the negated value: for -75 that is 75 / 60 = 1 minute and 75 - 60 = 15 seconds, shown
  // as "1m 15s ago".
  const long long minutes = -t / 60;
  return prefix + " " + std::to_string(minutes) + "m " + std::to_string(-t - 60 * minutes) +
         "s ago";
}

std::string ZQKHAISSender::lastSeenHistoricalString() const {
  // Reads the AIS sender's own last-seen date, not this wrapper's, and shows it in the time zone
  // offset kept with that sender. A date can only come from a sender, so the pointer is valid
  // below.
  const std::optional<kh::Date> seen = aisSender_ ? aisSender_->lastSeen() : std::nullopt;
  if (!seen) return aisText("Never seen");
  return kh::formatDate(*seen, escapedForFormat(aisText("As at")) + " %-e %b %Y %H%M (%z)",
                        kh::TimeZone::fixedOffset(aisSender_->timeZoneOffsetSeconds()));
}

std::string ZQKHAISSender::labelString() const {
  // Read before the type is known, hence the check for a missing sender.
  const std::string mmsi = aisSender_ ? aisSender_->mmsiSender() : "";
  switch (senderType()) {
    case kZQSenderShip:
      return localizedName() + " (" + country() + ")\n" + localizedDescription() + " (" +
             dimensionsString() + ")\n" + destinationString() + "\nMMSI " + mmsi + "\n" +
             navigationStatusString() + "\n" + rangeFromOurBoatString() + "\n" +
             cpaToOurBoatString() + "\n" + lastSeenAgoString();
    case kZQSenderAidToNavigation:
      return localizedName() + " (" + country() + ")\n" + localizedDescription() + " (" +
             dimensionsString() + ")\nMMSI " + mmsi + "\n" + rangeFromOurBoatString() + "\n" +
             cpaToOurBoatString() + "\n" + lastSeenAgoString();
    // A base station has no closest approach line, unlike the other labelled types. The own boat
    // and unknown senders get an empty label.
    case kZQSenderBaseStation:
      return localizedDescription() + " (" + country() + ")\nMMSI " + mmsi + "\n" +
             rangeFromOurBoatString() + "\n" + lastSeenAgoString();
    case kZQSenderSearchAndRescueAircraft:
      return localizedDescription() + " (" + country() + ")\nMMSI " + mmsi + "\n" +
             navigationStatusString() + "\n" + rangeFromOurBoatString() + "\n" +
             cpaToOurBoatString() + "\n" + lastSeenAgoString();
    default:
      return "";
  }
}

std::string ZQKHAISSender::labelStringHistorical() const {
  // Range, closest approach and age are left out of history labels, since they describe the
  // present.
  const std::string prefix = aisText("History: ");
  switch (senderType()) {
    case kZQSenderShip:
      return prefix + localizedName() + "\n" + lastSeenHistoricalString() + "\n" +
             destinationString() + "\n" + navigationStatusString();
    case kZQSenderAidToNavigation:
      return prefix + localizedName() + "\n" + lastSeenHistoricalString();
    case kZQSenderBaseStation:
      return prefix + localizedDescription() + "\n" + lastSeenHistoricalString();
    case kZQSenderSearchAndRescueAircraft:
      return prefix + localizedDescription() + "\n" + lastSeenHistoricalString() + "\n" +
             navigationStatusString();
    default:
      return "";
  }
}

// --- Fields ------------------------------------------------------------------------------

void ZQKHAISSender::setAISSender(std::shared_ptr<ZQAISSender> value) {
  // Sends no notification, though senderType() and the texts may change with it. Observers of the
  // name and the course texts hear of it through the next change of "lastSeen".
  aisSender_ = std::move(value);
}

void ZQKHAISSender::setLastSeen(std::optional<kh::Date> value) {
  // Stored before the plan is updated, so the plan can already read the new date. Several texts
  // depend on this key, which makes it the signal that a vessel has news.
  kh::setAndNotify(*this, "lastSeen", lastSeen_, value);
  if (activePassagePlan_) activePassagePlan_->update();
}

void ZQKHAISSender::setPositionLastUpdated(std::optional<kh::MonotonicTime> value) {
  positionLastUpdated_ = value;
}

void ZQKHAISSender::setPosition(std::shared_ptr<ZQPosition> value) {
  position_ = std::move(value);
}

void ZQKHAISSender::setTrack(std::shared_ptr<ZQTrack> value) {
  track_ = std::move(value);
  // Gives the own boat a last-seen time from a track it is handed, but only while it has none: a
  // time from a live update is never overwritten by an older track.
  if (!ownBoat_ || lastSeen_ || !track_) return;
  if (const std::shared_ptr<ZQPosition> latest = track_->lastPosition())
    setLastSeen(latest->dateCreated());
}

void ZQKHAISSender::setLog(std::shared_ptr<ZQLog> value) {
  log_ = std::move(value);
}

void ZQKHAISSender::setCurrentLeg(std::shared_ptr<ZQLeg> value) {
  currentLeg_ = std::move(value);
}

void ZQKHAISSender::setProjectedLeg(std::shared_ptr<ZQLeg> value) {
  projectedLeg_ = std::move(value);
}

void ZQKHAISSender::setDistNBearFromOurBoat(std::shared_ptr<ZQDistNBear> value) {
  kh::setAndNotify(*this, "distNBearFromOurBoat", distNBearFromOurBoat_, std::move(value));
}

void ZQKHAISSender::setCpaToOurBoat(std::shared_ptr<ZQDistNBear> value) {
  kh::setAndNotify(*this, "cpaToOurBoat", cpaToOurBoat_, std::move(value));
}

void ZQKHAISSender::setPassagePlans(std::vector<std::shared_ptr<ZQPassagePlan>> value) {
  // Nulls are dropped here and in addPassagePlan, because passagePlanForRoute uses each plan
  // without a check.
  std::erase(value, nullptr);
  passagePlans_ = std::move(value);
}

void ZQKHAISSender::addPassagePlan(std::shared_ptr<ZQPassagePlan> plan) {
  if (plan) passagePlans_.push_back(std::move(plan));
}

// Compares the route objects themselves, not their contents, and the first match wins. A null
// route finds the first plan that has no planned route.
std::shared_ptr<ZQPassagePlan> ZQKHAISSender::passagePlanForRoute(const ZQPath* route) const {
  for (const std::shared_ptr<ZQPassagePlan>& plan : passagePlans_)
    if (plan->plannedRoute().get() == route) return plan;
  return nullptr;
}

void ZQKHAISSender::setActivePassagePlan(std::shared_ptr<ZQPassagePlan> value) {
  // The active plan is kept apart from the list: setting it does not add it there. From then on
  // setLastSeen updates it.
  activePassagePlan_ = std::move(value);
}

void ZQKHAISSender::setNavigationMethod(int value) {
  kh::setAndNotify(*this, "navigationMethod", navigationMethod_, value);
}

kh::Value ZQKHAISSender::valueForKey(std::string_view key) const {
  if (key == "navigationMethod") return navigationMethod_;
  if (key == "navigating") return navigating();
  if (key == "visible") return visible_;
  // Values that are not set yet become an empty value rather than a zero, so an unknown date or
  // range can be told from a real one.
  if (key == "lastSeen") return lastSeen_ ? kh::Value(*lastSeen_) : kh::Value();
  // The two result objects are reduced to a single number each: the range gives its distance, the
  // closest approach its convergence status.
  if (key == "distNBearFromOurBoat")
    return distNBearFromOurBoat_ ? kh::Value(distNBearFromOurBoat_->distance()) : kh::Value();
  if (key == "cpaToOurBoat")
    return cpaToOurBoat_ ? kh::Value(cpaToOurBoat_->convergenceStatus()) : kh::Value();
  // The whole dotted text is matched as one key, so it has to be answered here before the base
  // class sees it.
  if (key == "cpaToOurBoat.distance")  // the AIS table's order
    return cpaToOurBoat_ ? kh::Value(cpaToOurBoat_->distance()) : kh::Value();
  if (key == "isCloseShave") return isCloseShave();
  if (key == "senderType") return senderType();
  if (key == "localizedName") return localizedName();
  if (key == "localizedDescription") return localizedDescription();
  if (key == "positionString") return positionString();
  if (key == "trueCogSogString") return trueCogSogString();
  if (key == "trueMagCogSogString") return trueMagCogSogString();
  if (key == "lastSeenAgoString") return lastSeenAgoString();
  if (key == "rangeFromOurBoatString") return rangeFromOurBoatString();
  if (key == "cpaToOurBoatString") return cpaToOurBoatString();
  if (key == "labelString") return labelString();
  return kh::Object::valueForKey(key);
}

std::vector<std::string> ZQKHAISSender::keyPathsForValuesAffectingValueForKey(
    std::string_view key) const {
  // Computed keys have no setter of their own; each is told when the stored key it is listed under
  // changes. A new computed key that is to be observed needs an entry here as well as in
  // valueForKey.
  if (key == "navigating") return {"navigationMethod"};
  if (key == "localizedName" || key == "positionString" || key == "trueCogSogString" ||
      key == "trueMagCogSogString" || key == "lastSeenAgoString")
    return {"lastSeen"};
  if (key == "rangeFromOurBoatString") return {"distNBearFromOurBoat"};
  if (key == "cpaToOurBoatString" || key == "isCloseShave" || key == "cpaToOurBoat.distance")
    return {"cpaToOurBoat"};
  return {};
}
