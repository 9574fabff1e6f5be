// ZQLeg.cpp: plane sailing, dead reckoning and course to steer, with a fixed
// stream or the open chart's tidal diamonds.
#include "navigation/ZQLeg.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQDiamond.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTidalData.hpp"
#include "navigation/ZQTidalStream.hpp"
#include "navigation/ZQVessel.hpp"
#include "platform/Numbers.hpp"
#include "platform/Observable.hpp"
#include "platform/UserDefaults.hpp"

namespace {

constexpr double kSecondsPerHour = 3600.0;
constexpr double kArcSecondsPerNM = 60.0;  // one minute of latitude is one nautical mile
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Below this speed through the water a boat counts as stationary and no course
// to steer can be worked out.
constexpr double kStationaryKnots = 0.05;
// The diamonds are asked for their stream once a minute of the leg.
constexpr double kDiamondStepHours = 1.0 / 60.0;
// duration / step is a whole number of steps give or take rounding (0.1 h over
// 1/60 h is 6.000000000000001): that hair above is no further step.
constexpr double kStepCountTolerance = 1e-9;
// A speed made good along the course this small is none: a foul stream
// exactly as strong as the boat leaves rounding noise either side of 0.
constexpr double kNoHeadwayKnots = 1e-9;
// A course to steer over this many hours (without diamonds) is refused.
constexpr double kLongestCourseToSteerHours = 6.0;

double radians(double degrees) {
  return degrees * kRadiansPerDegree;
}
double degrees(double radians) {
  return radians / kRadiansPerDegree;
}

// Corrects by one full circle at most. The upper limit is kept while the lower one is moved up a
// circle, so the 180 degree meridian has a single form.
double foldedLongitude(double lon) {
  if (lon > kZQMaxLongitudeSeconds) lon -= kZQFullCircleSeconds;
  if (lon <= -kZQMaxLongitudeSeconds) lon += kZQFullCircleSeconds;
  return lon;
}

// The point northNM and eastNM from the start by plane sailing, longitude
// scaled at the start's latitude and folded, in single precision.
kh::Point offsetLonLat(kh::Point start, double northNM, double eastNM) {
  const double lat = start.y + northNM * kArcSecondsPerNM;
  // start.y is in seconds of arc, hence the division to get degrees. At 60 degrees north the
  // cosine is 0.5, so 1 NM east is 60 / 0.5 = 120 seconds of longitude.
  const double lon = start.x + eastNM * kArcSecondsPerNM / std::cos(radians(start.y / 3600.0));
  return kh::Point{static_cast<float>(foldedLongitude(lon)), static_cast<float>(lat)};
}

// Course runs clockwise from north, so the cosine gives the northing and the sine the easting. A
// negative distance goes backwards along the course, which lonLatAtDate uses for dates before the
// start.
kh::Point planeSailing(kh::Point start, double courseDegrees, double distanceNM) {
  return offsetLonLat(start, distanceNM * std::cos(radians(courseDegrees)),
                      distanceNM * std::sin(radians(courseDegrees)));
}

// Points hold longitude in x and latitude in y, the order the geodesy functions take.
double bearingBetween(kh::Point a, kh::Point b) {
  return ZQBearingBetweenLonLats(a.x, a.y, b.x, b.y);
}
double distanceBetween(kh::Point a, kh::Point b) {
  return ZQDistanceBetweenLonLats(a.x, a.y, b.x, b.y);
}

// A leg's ends are working points and not plotted ones, so onChart, which the base constructor
// turns on, is turned off again.
std::shared_ptr<ZQPosition> newLegPosition() {
  auto position = std::make_shared<ZQPosition>(kZQGraphicTrackPoint, kZQPanelForLocalWGS84, true);
  position->setOnChart(false);
  return position;
}

}  // namespace

// Both ends exist from the start, but they can be set to null later, so the calculations still
// test them.
ZQLeg::ZQLeg()
    : startPosition_(newLegPosition()),
      endPosition_(newLegPosition()),
      useDiamonds_(kh::UserDefaults::standard().boolForKey(kZQDUseDiamondsIfPossible)) {}

ZQLeg::~ZQLeg() = default;

// The positions are copied, so moving the end of the copy leaves this leg alone; the tidal stream
// object is shared. Fields are assigned directly and no observer is told. Bare skips the usual
// constructor, whose positions and user default would be replaced at once.
std::shared_ptr<ZQLeg> ZQLeg::copy() const {
  auto leg = std::shared_ptr<ZQLeg>(new ZQLeg(Bare{}));
  leg->startPosition_ = startPosition_ ? startPosition_->copyPosition() : nullptr;
  leg->endPosition_ = endPosition_ ? endPosition_->copyPosition() : nullptr;
  leg->distance_ = distance_;
  leg->magHeading_ = magHeading_;
  leg->speedThroughWater_ = speedThroughWater_;
  leg->tideDirection_ = tideDirection_;
  leg->tideRate_ = tideRate_;
  leg->leeway_ = leeway_;
  leg->magVariation_ = magVariation_;
  leg->duration_ = duration_;
  leg->speedOverGround_ = speedOverGround_;
  leg->courseOverGround_ = courseOverGround_;
  leg->nearestDiamond_ = nearestDiamond_;
  leg->useDiamonds_ = useDiamonds_;
  leg->tidalStream_ = tidalStream_;
  leg->alertPresenter_ = alertPresenter_;
  return leg;
}

// The order of the arguments doesn't matter, as the dates decide which is the start. Equal dates
// give no leg, since the speed would need a division by zero.
std::shared_ptr<ZQLeg> ZQLeg::legFromPosition(const ZQPosition* a, const ZQPosition* b) {
  if (a == nullptr || b == nullptr) return nullptr;
  const double dt = b->dateCreated().secondsSince(a->dateCreated());
  if (dt == 0.0 || std::isnan(dt)) return nullptr;
  const ZQPosition* earlier = dt > 0.0 ? a : b;
  const ZQPosition* later = dt > 0.0 ? b : a;
  auto leg = std::make_shared<ZQLeg>();
  // Copies, so later calculations on the leg can't move the fixes it was made from.
  leg->setStartPosition(earlier->copyPosition());
  leg->setEndPosition(later->copyPosition());
  leg->setDuration(std::fabs(dt));
  leg->setDistance(ZQDistanceBetweenPositions(earlier, later));
  leg->setCourseOverGround(ZQBearingBetweenPositions(earlier, later));
  // Needs distance and duration set above. 1 NM in 360 seconds gives 1 / 360 * 3600 = 10 knots.
  leg->setSpeedOverGround(leg->distance_ / leg->duration_ * kSecondsPerHour);
  leg->setMagVariation(computedMagVariationForPosition(earlier));
  return leg;
}

double ZQLeg::computedMagVariationForPosition(const ZQPosition* position) {
  return position != nullptr ? position->computedMagVariation() : 0.0;
}

// --- Plane sailing -----------------------------------------------------------------------

void ZQLeg::projectEndPosition() {
  if (!startPosition_ || !endPosition_) return;
  const kh::Point end = planeSailing(startPosition_->lonLat(), courseOverGround_,
                                     speedOverGround_ * duration_ / kSecondsPerHour);
  endPosition_->setLat(end.y);
  endPosition_->setLon(end.x);
  endPosition_->setDateCreated(startPosition_->dateCreated().addingSeconds(duration_));
}

std::shared_ptr<ZQLeg> ZQLeg::subLegWithDuration(double seconds) const {
  // Written this way round so that NaN is refused along with negative times.
  if (!(seconds >= 0.0)) return nullptr;
  // Works on a copy, so this leg keeps its own duration and end.
  std::shared_ptr<ZQLeg> leg = copy();
  leg->setDuration(seconds);
  leg->projectEndPosition();
  return leg;
}

// The date isn't held to the leg's span: one before the start gives a point behind it, one after
// the end a point further along the same course.
kh::Point ZQLeg::lonLatAtDate(kh::Date date) const {
  if (!startPosition_) return kh::Point{};
  const double elapsed = date.secondsSince(startPosition_->dateCreated());
  return planeSailing(startPosition_->lonLat(), courseOverGround_,
                      speedOverGround_ * elapsed / kSecondsPerHour);
}

// --- Dead reckoning ------------------------------------------------------------------------

int ZQLeg::doEstimatedPositionCalculations() {
  if (!startPosition_ || !endPosition_) return 1;
  const kh::Date startDate = startPosition_->dateCreated();
  // The time comes from the dates of the two ends, not from duration_, which is overwritten with
  // it at the end. Callers must date the end position first.
  const double hours = endPosition_->dateCreated().secondsSince(startDate) / kSecondsPerHour;
  // Also catches NaN.
  if (!(hours > 0.0)) return 1;

  // The track through the water. Without a heading only a boat that is not
  // moving through the water has one that doesn't matter.
  double track = 0.0;
  if (magHeading_) {
    // Compass to magnetic, then variation and leeway are added: magnetic 100, variation -4 and
    // leeway 5 give a track of 101. The sum needs no folding, as only its sine and cosine are
    // used.
    track = ZQVessel::currentVessel()->magneticForCompass(*magHeading_) + magVariation_ + leeway_;
  } else if (speedThroughWater_ != 0.0) {
    return 1;
  }
  const double waterNorth = speedThroughWater_ * std::cos(radians(track));
  const double waterEast = speedThroughWater_ * std::sin(radians(track));
  const kh::Point start = startPosition_->lonLat();
  kh::Point end;
  double course = 0.0;
  double speed = 0.0;

  if (!useDiamonds_) {
    const double d = radians(tideDirection_);
    // Adds the boat's and the stream's velocities, both in knots, and multiplies by the time. A
    // boat doing 6 knots north in a stream of 2 knots east ends 3 NM north and 1 NM east after
    // half an hour.
    end = offsetLonLat(start, (tideRate_ * std::cos(d) + waterNorth) * hours,
                       (tideRate_ * std::sin(d) + waterEast) * hours);
    // Course and speed are measured back between the rounded points, so they agree with the end
    // position that is stored.
    course = bearingBetween(start, end);
    speed = distanceBetween(start, end) / hours;
  } else {
    const std::shared_ptr<ZQTidalData>& tides = ZQChart::sharedChart()->tidalData();
    if (!tides) return 2;
    // A leg shorter than a minute becomes one step of its own length.
    const double step = std::min(hours, kDiamondStepHours);
    const double steps = std::max(1.0, std::ceil(hours / step - kStepCountTolerance));
    double north = 0.0;
    double east = 0.0;
    double stepDistance = 0.0;
    kh::Point current = start;
    for (double i = 1.0; i <= steps; i += 1.0) {
      const double elapsed = i * step;
      // The stream is the one where the step begins, at the time the step ends.
      const std::shared_ptr<ZQTidalStream> stream =
          tides->tidalStreamForLonLat(current, startDate.addingSeconds(elapsed * kSecondsPerHour));
      if (!stream) return 2;
      // Observers see the rate at every step, and the last one remains. When a later step finds no
      // stream, the rate already set stays although the end position isn't touched.
      setTideRate(stream->rate());
      const double d = radians(stream->direction());
      north += (waterNorth + stream->rate() * std::cos(d)) * step;
      east += (waterEast + stream->rate() * std::sin(d)) * step;
      // Each point is worked out from the start and the running totals, so the rounding of one
      // point isn't carried into the next.
      const kh::Point next = offsetLonLat(start, north, east);
      // Overwritten at each step, so the course and speed reported are those of the last step, not
      // the mean of the leg.
      course = bearingBetween(current, next);
      stepDistance = distanceBetween(current, next);
      current = next;
    }
    end = current;
    speed = stepDistance / step;
  }
  // Reached on success alone, so a result of 1 or 2 leaves the end position, course, speed and
  // duration as they were.
  endPosition_->setLat(end.y);
  endPosition_->setLon(end.x);
  setCourseOverGround(course);
  setSpeedOverGround(speed);
  setDuration(hours * kSecondsPerHour);
  return 0;
}

// --- Course to steer ------------------------------------------------------------------------

kh::AlertPresenter& ZQLeg::presenter() const {
  return alertPresenter_ != nullptr ? *alertPresenter_ : kh::defaultAlertPresenter();
}

void ZQLeg::showAlert(const char* message, std::string informative) const {
  presenter().runModal(kh::Alert{.style = kh::AlertStyle::warning,
                                 .messageText = message,
                                 .informativeText = std::move(informative),
                                 .buttons = {"OK"}});
}

// Clears results only: the course, distance and speed through the water are inputs and stay, so
// the user can change one and try again.
void ZQLeg::clearCourseToSteer() {
  setMagHeading(std::nullopt);  // no label may read "Steer 000"
  setDuration(0.0);
  setSpeedOverGround(0.0);
  setTideDirection(0.0);
  setTideRate(0.0);
}

// Steps a minute at a time with the mean stream so far until the distance made
// good passes the leg's. 0 with the track through the water, the distance made
// good and the hours; 2 when the table runs out; 4 when no heading works.
int ZQLeg::courseToSteerWithDiamonds(const ZQTidalData* tides, double& heading, double& made,
                                     double& hours) {
  const double course = courseOverGround_;
  const double c = radians(course);
  const kh::Point start = startPosition_->lonLat();
  const kh::Date startDate = startPosition_->dateCreated();
  double north = 0.0;
  double east = 0.0;
  double meanDirection = 0.0;
  double meanRate = 0.0;
  // Empty until one minute has been worked out. This tells a table with nothing for the first
  // minute (2) from one that ends after the boat was held back (4).
  std::optional<double> madeGood;
  kh::Point current = start;
  int minutes = 0;
  // Time advances in whole minutes and at least one is run, even for a distance of 0.
  do {
    ++minutes;
    const double t = minutes * kDiamondStepHours;
    const std::shared_ptr<ZQTidalStream> stream =
        tides != nullptr
            ? tides->tidalStreamForLonLat(current, startDate.addingSeconds(t * kSecondsPerHour))
            : nullptr;
    if (!stream) {
      // A table that ends while the stream has held the boat back entirely
      // says nothing of its length: no heading makes the course good.
      return madeGood && *madeGood <= kNoHeadwayKnots * (t - kDiamondStepHours) ? 4 : 2;
    }
    const double d = radians(stream->direction());
    north += stream->rate() * std::cos(d) * kDiamondStepHours;
    east += stream->rate() * std::sin(d) * kDiamondStepHours;
    meanDirection = std::atan2(east, north);
    // north and east add up the drift in NM, so dividing by the time gives the mean rate. A minute
    // of 2 knots north and one of 2 knots east give 1.41 knots towards 45 degrees, not 2 knots.
    meanRate = std::sqrt(east * east + north * north) / t;
    const double x = std::sin(meanDirection - c) * meanRate / speedThroughWater_;
    // Beyond 1 the stream across the course is stronger than the boat, so no heading can cancel
    // it. NaN ends here too.
    if (!(std::fabs(x) <= 1.0)) return 4;
    const double h = c - std::asin(x);
    // Worked out afresh for the whole time with the mean stream, not added up minute by minute,
    // because one heading has to serve the entire leg.
    madeGood = (speedThroughWater_ * std::cos(h - c) + meanRate * std::cos(meanDirection - c)) * t;
    // The next stream is looked up on the course line, where the boat should be if the heading
    // found so far holds.
    current = planeSailing(start, course, *madeGood);
    heading = degrees(h);
    hours = t;
  } while (*madeGood <= distance_);
  made = *madeGood;
  // Adopted on success only. atan2 gives -180 to 180, so -90 has to be folded to 270.
  setTideDirection(ZQNormalisedAngle(degrees(meanDirection)));
  setTideRate(meanRate);
  return 0;
}

// Returns 0 with heading, speed and duration set; 1 for a boat too slow, 2 for too little tidal
// data, 3 for too long a leg, 4 for no start or no heading that works. 1, 2 and 3 show an alert,
// and 4 leaves telling the user to the caller. 2 and 3 also clear the earlier results, while 1 and
// 4 leave them in place.
int ZQLeg::calculateCourseToSteer() {
  // The limit keeps the divisions by boat speed below away from zero; NaN is refused as well.
  if (!(speedThroughWater_ >= kStationaryKnots)) {
    showAlert("Speed cannot be zero", "Cannot compute a course to steer if boat speed is zero.");
    return 1;
  }
  if (!startPosition_) return 4;
  const double course = courseOverGround_;
  const double c = radians(course);
  double track = 0.0;  // through the water, degrees true
  double speedMade = 0.0;
  double hours = 0.0;
  if (!useDiamonds_) {
    const double d = radians(tideDirection_);
    // The sine of the angle to steer off the course so that the stream's push across it cancels.
    // For course 0, a stream of 3 knots towards 90 and a boat speed of 6, x is 0.5 and the track
    // -30 degrees; the speed made good is 6 * cos(30) = 5.2 knots.
    const double x = std::sin(d - c) * tideRate_ / speedThroughWater_;
    if (!(std::fabs(x) <= 1.0)) return 4;
    const double h = c - std::asin(x);
    speedMade = speedThroughWater_ * std::cos(h - c) + tideRate_ * std::cos(d - c);
    // A foul stream as strong as the boat along the course: no time reaches it.
    if (!(speedMade > kNoHeadwayKnots)) return 4;
    // Uses the leg's stored distance, not its end position.
    hours = distance_ / speedMade;
    // The limit itself is refused: 12 NM at 2 knots made good is exactly 6 hours and too long.
    if (hours >= kLongestCourseToSteerHours) {
      showAlert("Leg too long",
                "The leg is unrealistically long for a course-to-steer calculation (over " +
                    kh::formatDouble(std::trunc(hours), 0) +
                    " hours). Break it into shorter legs.");
      clearCourseToSteer();
      return 3;
    }
    track = degrees(h);
  } else {
    double made = 0.0;
    // The chart may have no tidal data; the null pointer then gives no stream in the first minute
    // and so a result of 2.
    const int result =
        courseToSteerWithDiamonds(ZQChart::sharedChart()->tidalData().get(), track, made, hours);
    if (result == 2) {
      showAlert("Tide table needs extending",
                "The tide table does not extend far enough to complete this leg. Please extend "
                "the tide table.");
      clearCourseToSteer();
      return 2;
    }
    if (result != 0) return result;
    // The distance made good runs past the leg's, so it is divided by its own hours; using
    // distance_ here would give too low a speed.
    speedMade = made / hours;
  }
  // The exact inverse of dead reckoning: the compass heading whose track
  // through the water, leeway added, is the one found.
  setMagHeading(ZQNormalisedAngle(
      ZQCompassForTrue(ZQNormalisedAngle(track - leeway_), startPosition_.get())));
  setSpeedOverGround(speedMade);
  setDuration(hours * kSecondsPerHour);
  return 0;
}

// --- Diamonds --------------------------------------------------------------------------------

void ZQLeg::reflectTidalStreamAtPosition(const ZQPosition* position, bool adopt) {
  const std::shared_ptr<ZQTidalData>& tides = ZQChart::sharedChart()->tidalData();
  // Without tidal data the nearest diamond is cleared, and the stream with it below.
  setNearestDiamond(tides ? tides->diamondForPosition(position) : nullptr);
  // Reads nearestDiamond_, so the diamond has to be set first.
  setTidalStream(nearestDiamond_ && position != nullptr
                     ? nearestDiamond_->tidalStreamAtDate(position->dateCreated())
                     : nullptr);
  if (!tidalStream_) {
    // No stream to use: diamonds are turned off even when adopt is false, and the diamonds' states
    // are left as they were.
    setUseDiamonds(false);
    return;
  }
  // Without adopt, the leg's own direction and rate and its choice of diamonds stay; only the
  // nearest diamond, the stream and the states change.
  if (adopt) {
    setTideDirection(tidalStream_->direction());
    setTideRate(tidalStream_->rate());
    setUseDiamonds(kh::UserDefaults::standard().boolForKey(kZQDUseDiamondsIfPossible));
  }
  // tides can't be null here, since a stream needs a diamond and a diamond needs tides. Clear
  // every state before marking the nearest, or its mark would be lost.
  for (const auto& diamond : tides->diamonds()) diamond->setState(0);
  nearestDiamond_->setState(1);
}

bool ZQLeg::boatStationary() const {
  // The same limit as in calculateCourseToSteer: 0.05 knots itself counts as moving.
  return speedThroughWater_ < kStationaryKnots;
}

// --- Accessors -------------------------------------------------------------------------------

void ZQLeg::setStartPosition(std::shared_ptr<ZQPosition> value) {
  startPosition_ = std::move(value);
}
void ZQLeg::setEndPosition(std::shared_ptr<ZQPosition> value) {
  endPosition_ = std::move(value);
}
void ZQLeg::setDistance(double value) {
  kh::setAndNotify(*this, "distance", distance_, value);
}
// nullopt means no heading, which is not the same as 0, north.
void ZQLeg::setMagHeading(std::optional<double> value) {
  kh::setAndNotify(*this, "magHeading", magHeading_, value);
}
void ZQLeg::setSpeedThroughWater(double value) {
  kh::setAndNotify(*this, "speedThroughWater", speedThroughWater_, value);
}
void ZQLeg::setTideDirection(double value) {
  kh::setAndNotify(*this, "tideDirection", tideDirection_, value);
}
void ZQLeg::setTideRate(double value) {
  kh::setAndNotify(*this, "tideRate", tideRate_, value);
}
void ZQLeg::setLeeway(double value) {
  kh::setAndNotify(*this, "leeway", leeway_, value);
}
void ZQLeg::setMagVariation(double value) {
  kh::setAndNotify(*this, "magVariation", magVariation_, value);
}
void ZQLeg::setDuration(double value) {
  kh::setAndNotify(*this, "duration", duration_, value);
}
void ZQLeg::setSpeedOverGround(double value) {
  kh::setAndNotify(*this, "speedOverGround", speedOverGround_, value);
}
void ZQLeg::setCourseOverGround(double value) {
  kh::setAndNotify(*this, "courseOverGround", courseOverGround_, value);
}
void ZQLeg::setUseDiamonds(bool value) {
  kh::setAndNotify(*this, "useDiamonds", useDiamonds_, value);
}
// canUseDiamonds is declared to depend on this key, so its observers learn of a new stream through
// this notification.
void ZQLeg::setTidalStream(std::shared_ptr<ZQTidalStream> value) {
  kh::setAndNotify(*this, "tidalStream", tidalStream_, std::move(value));
}

kh::Value ZQLeg::valueForKey(std::string_view key) const {
  if (key == "distance") return distance_;
  if (key == "magHeading") return magHeading_ ? kh::Value(*magHeading_) : kh::Value();
  if (key == "speedThroughWater") return speedThroughWater_;
  if (key == "tideDirection") return tideDirection_;
  if (key == "tideRate") return tideRate_;
  if (key == "leeway") return leeway_;
  if (key == "magVariation") return magVariation_;
  if (key == "duration") return duration_;
  if (key == "speedOverGround") return speedOverGround_;
  if (key == "courseOverGround") return courseOverGround_;
  if (key == "useDiamonds") return useDiamonds_;
  // This and boatStationary are worked out on demand, and setValueForKey refuses both.
  if (key == "canUseDiamonds") return canUseDiamonds();
  if (key == "boatStationary") return boatStationary();
  return Object::valueForKey(key);
}

bool ZQLeg::setValueForKey(std::string_view key, const kh::Value& value) {
  // Handled before the number test because it is the one key that takes null, meaning no heading.
  if (key == "magHeading" && (value.isNumber() || value.isNull())) {
    setMagHeading(value.isNull() ? std::nullopt : std::optional<double>(value.doubleValue()));
    return true;
  }
  if (!value.isNumber()) return false;
  const double v = value.doubleValue();
  if (key == "distance")
    setDistance(v);
  else if (key == "speedThroughWater")
    setSpeedThroughWater(v);
  else if (key == "tideDirection")
    setTideDirection(v);
  else if (key == "tideRate")
    setTideRate(v);
  else if (key == "leeway")
    setLeeway(v);
  else if (key == "magVariation")
    setMagVariation(v);
  else if (key == "duration")
    setDuration(v);
  else if (key == "speedOverGround")
    setSpeedOverGround(v);
  else if (key == "courseOverGround")
    setCourseOverGround(v);
  else if (key == "useDiamonds")
    setUseDiamonds(value.boolValue());
  else
    return false;
  return true;
}

// Names the stored key behind each computed one, so setting it also updates observers of the
// computed key.
std::vector<std::string> ZQLeg::keyPathsForValuesAffectingValueForKey(std::string_view key) const {
  if (key == "canUseDiamonds") return {"tidalStream"};
  if (key == "boatStationary") return {"speedThroughWater"};
  return Object::keyPathsForValuesAffectingValueForKey(key);
}
