/*
 * Follows a boat along a planned route leg by leg and reports progress to observers and the
 * autopilot. update() queues a cycle on the main run loop; the cycle compares the boat with the
 * active leg, sets the comment, moves on to the next leg when due, adds to the speed history and
 * posts NMEA text. The active leg is built on demand from the two positions of the rolling
 * single-leg route and cached until the leg index is set. Times to go rest on the speed history,
 * so there are none until a cycle has recorded a speed.
 */
#include "navigation/ZQPassagePlan.hpp"

#include <cmath>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQBlackBox.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQVessel.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Numbers.hpp"
#include "platform/Observable.hpp"
#include "platform/RunLoop.hpp"
#include "platform/UserDefaults.hpp"

namespace {

constexpr double kRecentSpeedsSeconds = 10.0;
constexpr double kMetresPerNauticalMile = 1852.0;
constexpr double kSecondsPerHour = 3600.0;

// A missing position and a missing name both give "", which as an NMEA identifier is an empty
// field.
std::string nameOf(const std::shared_ptr<ZQPosition>& position) {
  return position ? position->name().value_or("") : "";
}

}  // namespace

ZQPassagePlan::ZQPassagePlan() : ZQPassagePlan(ZQPassagePlanBoat::ourBoat(), nullptr) {}

ZQPassagePlan::ZQPassagePlan(const std::shared_ptr<ZQPassagePlanBoat>& boat)
    : ZQPassagePlan(boat, nullptr) {}

ZQPassagePlan::ZQPassagePlan(const std::shared_ptr<ZQPassagePlanBoat>& boat,
                             std::shared_ptr<ZQPath> plannedRoute)
    : boat_(boat), plannedRoute_(std::move(plannedRoute)) {}

ZQPassagePlan::~ZQPassagePlan() = default;

kh::Date ZQPassagePlan::now() const {
  // Cycle times, ETAs and the time in the sentences share this one clock, so they can be
  // subtracted from each other.
  return kh::RunLoop::main().now();
}

// --- The cycle ---------------------------------------------------------------------

void ZQPassagePlan::update() {
  // The queued call holds only a weak reference, so a plan destroyed before the next turn is
  // skipped and not kept alive. This needs the plan to be owned by a shared_ptr; otherwise the
  // reference is empty and no cycle runs.
  std::weak_ptr<kh::Object> self = weak_from_this();
  kh::RunLoop::main().performOnNextTurn([self] {
    if (auto plan = std::static_pointer_cast<ZQPassagePlan>(self.lock())) plan->runUpdateCycle();
  });
}

void ZQPassagePlan::runUpdateCycle() {
  if (!active()) return;
  // Taken once, so that the time of the update and the ages and key in the speed history agree.
  const kh::Date time = now();
  // The bearing, ETA, end of route and cross-track texts are declared to depend on lastUpdated, so
  // this change is what tells their observers to read them again.
  setLastUpdated(time);
  if (nearGotoPosition()) {
    // Remembered between cycles, so that a later cycle that is no longer near can tell a boat that
    // came close from one still on its way.
    didGetClose_ = true;
    // The perpendicular is looked at only while near. A boat that passes it without ever having
    // been near stays on its leg.
    if (reachedGotoPosition()) {
      setComment(arrivedString());  // names the position just reached
      flipToNextLeg();
    } else {
      setComment(approachingString());
    }
  } else {
    setComment(std::nullopt);
    // Got close and drawing away without passing the perpendicular.
    if (didGetClose_) flipToNextLeg();
  }
  // Pruned before the new speed goes in; an entry exactly ten seconds old still counts. The near
  // test above has therefore worked with the history left by earlier cycles.
  std::erase_if(recentSpeeds_, [&](const auto& entry) {
    return time.secondsSince(entry.first) > kRecentSpeedsSeconds;
  });
  // Keyed by time, so a second cycle at the same instant replaces the entry and doesn't count
  // twice in the average. When the boat has no speed nothing is added, and the history runs empty
  // as its entries age.
  if (const std::optional<double> speed = currentSpeedOverGround()) recentSpeeds_[time] = *speed;
  // Asked again because flipToNextLeg may just have finished the passage.
  if (active()) sendNMEASentencesOfTypes(kZQNMEASentencesAll);
}

void ZQPassagePlan::flipToNextLeg() {
  // The next leg is worked out while the index is still the old one. On a route of four positions,
  // with legs 0 to 2, leaving leg 1 puts positions 2 and 3 into the rolling route; leaving leg 2
  // finds no next leg and finishes.
  if (const std::shared_ptr<ZQPlannedLeg> next = nextLegOnRoute();
      next && rollingSingleLegRoute_ && rollingSingleLegRoute_->countOfPositions() == 2) {
    // The two positions are replaced in the existing path before the index changes, because
    // setting the index drops the cached leg and whoever asks next builds it from these positions.
    rollingSingleLegRoute_->replaceObjectInPositionsAtIndex(0, next->startPosition());
    rollingSingleLegRoute_->replaceObjectInPositionsAtIndex(1, next->endPosition());
    setActiveLegIndex(nextLegIndex());
  } else {
    setPassageStatus(kStatusFinished);
    // Has to go before the index is set: with the route still there, an observer of the index
    // would make activeLeg() build the old leg again.
    rollingSingleLegRoute_.reset();
    setActiveLegIndex(kNoActiveLeg);
  }
  didGetClose_ = false;
}

// --- NMEA ----------------------------------------------------------------------------

ZQNMEASentenceData ZQPassagePlan::sentenceData() {
  // Gathers all the values for one batch of sentences. What can't be worked out stays empty, and
  // the sentences turn it into empty fields.
  ZQNMEASentenceData d;
  const std::shared_ptr<ZQPosition> position = currentPosition();
  const std::shared_ptr<ZQPlannedLeg> leg = activeLeg();
  d.valid = position && leg;
  d.crossTrackErrorNM = crossTrackError();
  d.arrivalCircleEntered = nearGotoPosition();
  d.perpendicularPassed = reachedGotoPosition();
  d.time = now();
  if (leg) {
    // The conversion to magnetic uses the boat's position, so this course waits for one, while the
    // identifiers and the destination need only the leg.
    if (position) d.legCourseMagnetic = ZQMagneticForTrue(leg->courseOverGround(), position.get());
    d.originIdentifier = NMEAASCIIName(nameOf(leg->startPosition()));
    d.destinationIdentifier = NMEAASCIIName(nameOf(leg->endPosition()));
    if (leg->endPosition()) {
      d.destinationLatitude = leg->endPosition()->latNMEAString();
      d.destinationLongitude = leg->endPosition()->lonNMEAString();
    }
  }
  if (const std::shared_ptr<ZQPlannedLeg> direct = directLeg()) {
    d.directCourseTrue = direct->courseOverGround();
    d.directCourseMagnetic = ZQMagneticForTrue(direct->courseOverGround(), position.get());
    d.directDistanceNM = direct->distanceOverGround();
    const std::optional<double> seconds = secondsToGo();
    if (seconds && *seconds > 0.0) {
      // Distance over time to go, so it is the speed towards the go-to position, with the
      // off-course angle and tacking taken in, and not the boat's speed over ground. 3 NM in 1800
      // s gives 3 / 1800 * 3600 = 6 knots. The test above keeps zero out of the division.
      d.closingSpeedKnots = direct->distanceOverGround() / *seconds * kSecondsPerHour;
    }
  }
  return d;
}

void ZQPassagePlan::sendNMEASentencesOfTypes(int mask) {
  // Tested first, so that no sentence is built when posting is switched off.
  if (!postsNMEA_) return;
  const std::string text = ZQNMEASentencesOfTypes(mask, sentenceData());
  if (text.empty()) return;
  // All the sentences of a cycle travel as one text in one notification.
  kh::NotificationCenter::defaultCenter().postNotificationName(
      kZQNSendNMEA, this, kh::Dictionary{{std::string(kZQKNMEAText), kh::Value(text)}});
}

// This and the three methods after it each gather the data afresh, so sentences fetched one by one
// can carry different times and positions. sendNMEASentencesOfTypes uses a single snapshot for
// all.
std::string ZQPassagePlan::sentenceGPAPB() {
  return ZQSentenceGPAPB(sentenceData());
}
std::string ZQPassagePlan::sentenceGPRMB() {
  return ZQSentenceGPRMB(sentenceData());
}
std::string ZQPassagePlan::sentenceGPBWC() {
  return ZQSentenceGPBWC(sentenceData());
}
std::string ZQPassagePlan::sentenceGPXTE() {
  return ZQSentenceGPXTE(sentenceData());
}

// --- Legs ------------------------------------------------------------------------------

int ZQPassagePlan::numberOfPlannedLegs() const {
  // Legs lie between positions: four positions make three legs, one makes none. No route and an
  // empty route both give -1, which the range checks of the callers turn away.
  return plannedRoute_ ? static_cast<int>(plannedRoute_->countOfPositions()) - 1 : -1;
}

int ZQPassagePlan::nextLegIndex() const {
  // An ad hoc leg is not part of the route, so the plan joins the route at a stored index instead
  // of counting on from the active one.
  return activeLegIndex_ == kAdHocLeg ? firstPlannedLegIndex_ : activeLegIndex_ + 1;
}

std::shared_ptr<ZQPlannedLeg> ZQPassagePlan::plannedLegAtIndex(int index) {
  // Builds every leg from the first up to this one, because a leg's start date is the end date of
  // the leg before it; the last one built is the one asked for.
  const auto legs = legsFromIndex(0, index, startDate());
  return legs && !legs->empty() ? legs->back() : nullptr;
}

std::shared_ptr<ZQPlannedLeg> ZQPassagePlan::nextLegOnRoute() const {
  const int index = nextLegIndex();
  // Leg n needs positions n and n + 1, so the last valid index is one less than the number of
  // legs.
  if (!plannedRoute_ || index < 0 || index > numberOfPlannedLegs() - 1) return nullptr;
  const auto start = plannedRoute_->objectInPositionsAtIndex(static_cast<std::size_t>(index));
  const auto end = plannedRoute_->objectInPositionsAtIndex(static_cast<std::size_t>(index) + 1);
  if (!start || !end) return nullptr;
  // Made without date or speed: the methods here that use it take only its positions, course and
  // distance.
  return ZQPlannedLeg::plannedLegWithStartPosition(start, end, std::nullopt, std::nullopt);
}

std::shared_ptr<ZQPlannedLeg> ZQPassagePlan::activeLeg() {
  // The start date and speed are those of the moment the leg was built; later changes of speed
  // don't reach it until setActiveLegIndex drops it.
  if (activeLeg_) return activeLeg_;
  if (!rollingSingleLegRoute_) return nullptr;  // finished, or not set up yet
  const std::size_t count = rollingSingleLegRoute_->countOfPositions();
  if (count != 2) {
    kh::log("-[ZQPassagePlan activeLeg] activeSingleLegRoute has " + std::to_string(count) +
            " positions. Should be 2. Looks like a coding error. Returning nil activeLeg.");
    return nullptr;
  }
  const auto start = rollingSingleLegRoute_->objectInPositionsAtIndex(0);
  const auto end = rollingSingleLegRoute_->objectInPositionsAtIndex(1);
  activeLeg_ = ZQPlannedLeg::plannedLegWithStartPosition(start, end, start->dateCreated(),
                                                         currentSpeedOverGround());
  return activeLeg_;
}

std::shared_ptr<ZQPosition> ZQPassagePlan::gotoPosition() {
  const std::shared_ptr<ZQPlannedLeg> leg = activeLeg();
  return leg ? leg->endPosition() : nullptr;
}

std::shared_ptr<ZQPosition> ZQPassagePlan::currentPosition() const {
  const std::shared_ptr<ZQPassagePlanBoat> b = boat();
  return b ? b->position() : nullptr;
}

std::optional<double> ZQPassagePlan::currentCourseOverGround() const {
  const std::shared_ptr<ZQPassagePlanBoat> b = boat();
  // The boat's own current leg, its actual movement, not the planned leg it is meant to follow.
  const std::shared_ptr<ZQLeg> leg = b ? b->currentLeg() : nullptr;
  if (!leg) return std::nullopt;
  return leg->courseOverGround();
}

std::optional<double> ZQPassagePlan::currentSpeedOverGround() const {
  const std::shared_ptr<ZQPassagePlanBoat> b = boat();
  const std::shared_ptr<ZQLeg> leg = b ? b->currentLeg() : nullptr;
  if (!leg) return std::nullopt;
  return leg->speedOverGround();
}

std::shared_ptr<ZQPlannedLeg> ZQPassagePlan::directLeg() {
  const std::shared_ptr<ZQPlannedLeg> leg = activeLeg();
  if (!leg) return nullptr;
  // Built anew on each call, since it starts at the boat and the boat moves.
  return leg->directLegToEndPositionFromPosition(currentPosition(), now(),
                                                 currentSpeedOverGround());
}

std::optional<double> ZQPassagePlan::recentAverageSpeedOverGround() const {
  if (recentSpeeds_.empty()) return std::nullopt;
  double sum = 0.0;
  for (const auto& [date, speed] : recentSpeeds_) sum += speed;
  // A plain mean over the entries, however unevenly they are spaced: 5.0, 5.4 and 5.8 knots give
  // 5.4.
  return sum / static_cast<double>(recentSpeeds_.size());
}

// --- Measures ----------------------------------------------------------------------------

std::optional<double> ZQPassagePlan::crossTrackError() {
  const std::shared_ptr<ZQPlannedLeg> leg = activeLeg();
  return leg ? leg->crossTrackErrorOfPosition(currentPosition()) : std::nullopt;
}

std::optional<double> ZQPassagePlan::secondsToGo() {
  const std::shared_ptr<ZQPlannedLeg> direct = directLeg();
  // The average evens out single readings that would make the ETA jump. The negated test below
  // also turns away a speed that is not a number.
  const std::optional<double> speed = recentAverageSpeedOverGround();
  // Without a speed history, or not moving, there is no time to go.
  if (!direct || !speed || !(*speed > 0.0)) return std::nullopt;
  // Without a course of the boat the direct course stands in for it, and the angle off course is
  // then zero.
  const double offCourse = ZQAngleDifference(
      currentCourseOverGround().value_or(direct->courseOverGround()), direct->courseOverGround());
  const std::shared_ptr<ZQVessel> vessel = ZQVessel::currentVessel();
  // Close-hauled on either side of the wind, so the angle between the tacks is twice the vessel's:
  // 45 degrees gives 90. Without a vessel it is zero.
  const double tackingAngle = 2.0 * (vessel ? vessel->closeHauledAngle() : 0.0);
  const double seconds =
      ZQTackingSecondsToGo(direct->distanceOverGround(), *speed, offCourse, tackingAngle);
  // Keeps infinity and NaN out of the ETA, the closing speed and the near test.
  if (!std::isfinite(seconds)) return std::nullopt;
  return seconds;
}

std::optional<kh::Date> ZQPassagePlan::etaAtGotoPosition() {
  const std::optional<double> seconds = secondsToGo();
  if (!seconds) return std::nullopt;
  return now().addingSeconds(*seconds);
}

std::optional<kh::Date> ZQPassagePlan::revisedEndDateOfRoute() {
  const std::optional<kh::Date> eta = etaAtGotoPosition();
  if (!eta) return std::nullopt;
  const int last = numberOfPlannedLegs() - 1;
  // On the last leg the ETA is already the end of the route, and legsFromIndex would refuse a
  // range that starts after its end.
  if (activeLegIndex_ == last) return eta;
  // The remaining legs are strung on from the ETA: with leg 1 of legs 0 to 3 active, leg 2 starts
  // at the ETA and the end of leg 3 is the answer.
  const auto legs = legsFromIndex(nextLegIndex(), last, eta);
  if (!legs || legs->empty()) return std::nullopt;
  return legs->back()->endDate();
}

std::optional<double> ZQPassagePlan::upcomingTurn() {
  const std::shared_ptr<ZQPlannedLeg> next = nextLegOnRoute();
  const std::optional<double> course = currentCourseOverGround();
  if (!next || !course) return std::nullopt;
  // Measured from the boat's actual course. The difference is brought into -180 to 180, negative
  // to port: from 350 to 10 degrees is -340, which becomes 20 to starboard.
  double turn = next->courseOverGround() - *course;
  if (turn < -180.0) turn += 360.0;
  if (turn > 180.0) turn -= 360.0;
  return turn;
}

std::optional<kh::Date> ZQPassagePlan::plannedEndDateOfActiveLeg() {
  const std::shared_ptr<ZQPlannedLeg> leg = activeLeg();
  return leg ? leg->endDate() : std::nullopt;
}

std::optional<kh::Date> ZQPassagePlan::plannedEndDateOfRoute() {
  const std::shared_ptr<ZQPlannedLeg> leg = finalPlannedLeg();
  return leg ? leg->endDate() : std::nullopt;
}

bool ZQPassagePlan::canSequenceDates() {
  // Asking for the start date also fixes it, if there is a route and none was set.
  if (!plannedRoute_ || !startDate()) return false;
  const std::vector<double> speeds = legSpeeds();
  return speeds.empty() || static_cast<int>(speeds.size()) == numberOfPlannedLegs();
}

std::optional<std::vector<std::shared_ptr<ZQPlannedLeg>>> ZQPassagePlan::legsFromIndex(
    int i, int j, std::optional<kh::Date> date) {
  // Also refuses a negative range, so callers may pass an index worked out from an empty or
  // missing route.
  if (i < 0 || i > j || j > numberOfPlannedLegs() - 1 || !canSequenceDates()) return std::nullopt;
  const std::vector<double> speeds = legSpeeds();
  const std::optional<double> average = recentAverageSpeedOverGround();
  // Planned speeds come first and the recent average stands in for them; with neither, no leg can
  // be given an end date.
  if (speeds.empty() && !average) return std::nullopt;
  std::vector<std::shared_ptr<ZQPlannedLeg>> legs;
  for (int k = i; k <= j; ++k) {
    const auto start = plannedRoute_->objectInPositionsAtIndex(static_cast<std::size_t>(k));
    const auto end = plannedRoute_->objectInPositionsAtIndex(static_cast<std::size_t>(k) + 1);
    if (!start || !end) {
      kh::log("-[ZQPassagePlan legsFromIndex:toIndex:sequencedFromStartDate:] From index " +
              std::to_string(i) + " to index " + std::to_string(j) +
              ". Unexpectedly created a nil leg at index " + std::to_string(k) +
              ". Looks like a coding error. Returning nil array.");
      return std::nullopt;
    }
    // Speeds are indexed by the leg's place in the whole route, not by its place in the range
    // asked for.
    const double speed = speeds.empty() ? *average : speeds[static_cast<std::size_t>(k)];
    legs.push_back(ZQPlannedLeg::plannedLegWithStartPosition(start, end, date, speed));
    // The end of this leg starts the next: 10 NM at 5 knots from 12:00 ends at 14:00, and the
    // following leg begins then.
    date = legs.back()->endDate();
  }
  return legs;
}

bool ZQPassagePlan::nearGotoPosition() {
  if (!active()) return false;
  const std::optional<kh::Date> eta = etaAtGotoPosition();
  if (!eta) return false;
  // Near is a matter of time, not distance: with a threshold of 120 s, a boat closing at 6 knots
  // is near from 0.2 NM. Without an ETA it is never near.
  return eta->secondsSince(now()) <=
         kh::UserDefaults::standard().doubleForKey(kZQDMarkApproachSecondsThreshold);
}

bool ZQPassagePlan::reachedGotoPosition() {
  if (!active()) return false;
  const std::shared_ptr<ZQPlannedLeg> leg = activeLeg();
  if (!leg) return false;
  const std::optional<double> madeGood = leg->distanceMadeGoodAtPosition(currentPosition());
  // Progress is measured along the leg, so the position counts as reached once the boat crosses
  // the perpendicular at its end, however far to the side: 2.01 NM made good on a 2 NM leg is
  // enough.
  return madeGood && *madeGood >= leg->distanceOverGround();
}

// --- Texts ----------------------------------------------------------------------------------

std::string ZQPassagePlan::compassTrueText(double trueBearing) {
  return ZQBlackBox::sharedBlackBox().magTrueStringForTrueBearing(trueBearing,
                                                                  currentPosition().get());
}

std::string ZQPassagePlan::gotoPositionString() {
  const std::shared_ptr<ZQPosition> position = gotoPosition();
  if (!position) return "";
  const std::string routeName = plannedRoute_ ? plannedRoute_->name().value_or("") : "";
  if (!routeName.empty()) return "'" + nameOf(position) + "' on route '" + routeName + "'";
  return "'" + nameOf(position) + "'";
}

std::string ZQPassagePlan::gotoBearingString() {
  const std::shared_ptr<ZQPlannedLeg> direct = directLeg();
  if (!direct) return "";
  return compassTrueText(direct->courseOverGround()) + "  " +
         ZQDistanceString(direct->distanceOverGround());
}

std::string ZQPassagePlan::dateAndTimeToGoText(std::optional<kh::Date> date) const {
  if (!date) return "";
  const ZQBlackBox& box = ZQBlackBox::sharedBlackBox();
  return box.upcomingDateAsString(*date) + " (" + box.durationAsString(date->secondsSince(now())) +
         ")";
}

std::string ZQPassagePlan::gotoETAString() {
  return dateAndTimeToGoText(etaAtGotoPosition());
}

std::string ZQPassagePlan::endOfRouteString() {
  return dateAndTimeToGoText(revisedEndDateOfRoute());
}

std::string ZQPassagePlan::crossTrackErrorString() {
  const std::optional<double> xte = crossTrackError();
  if (!xte) return "";
  // Says where the boat lies, while the letter in the sentences says which way to steer: 0.0135 NM
  // is "25m to starboard" here and "L" there.
  return kh::formatDouble(std::fabs(*xte * kMetresPerNauticalMile), 0) + "m to " +
         (*xte >= 0.0 ? "starboard" : "port");
}

std::string ZQPassagePlan::approachingString() {
  const std::string name = nameOf(gotoPosition());
  const std::shared_ptr<ZQPlannedLeg> next = nextLegOnRoute();
  const std::optional<double> turn = upcomingTurn();
  // On the last leg, or when the boat has no course, there is no turn to announce.
  if (!next || !turn) return "Approaching '" + name + "'";
  return "Approaching '" + name + "'. Turn " + (*turn < 0.0 ? "port" : "starboard") + " " +
         kh::formatDouble(std::fabs(*turn), 0) + "\u00B0 towards '" + nameOf(next->endPosition()) +
         "' bearing " + compassTrueText(next->courseOverGround()) + "  " +
         ZQDistanceString(next->distanceOverGround()) + ".";
}

std::string ZQPassagePlan::arrivedString() {
  return "Arrived at '" + nameOf(gotoPosition()) + "'";
}

// --- Fields ------------------------------------------------------------------------------------

void ZQPassagePlan::setPlannedRoute(std::shared_ptr<ZQPath> route) {
  plannedRoute_ = std::move(route);
}

void ZQPassagePlan::setRollingSingleLegRoute(std::shared_ptr<ZQPath> route) {
  // The cached leg stays until setActiveLegIndex drops it, so the index has to be set after a new
  // rolling route.
  rollingSingleLegRoute_ = std::move(route);
  if (rollingSingleLegRoute_) rollingSingleLegRoute_->setIsFocused(true);
}

std::optional<kh::Date> ZQPassagePlan::startDate() {
  // The first request after a route is set takes the current time, and later requests get that
  // same date, so planned dates don't drift.
  if (!startDate_ && plannedRoute_) startDate_ = now();
  return startDate_;
}

std::vector<double> ZQPassagePlan::legSpeeds() {
  const int legs = numberOfPlannedLegs();
  if (legSpeeds_.empty() || static_cast<int>(legSpeeds_.size()) == legs) return legSpeeds_;
  const std::size_t points = plannedRoute_ ? plannedRoute_->countOfPositions() : 0;
  // The plan asks for the speeds many times, so the alert is shown once for each new number of
  // points. The number is stored before the alert opens, so a call made while it is up doesn't
  // open another.
  if (legSpeedsAlertedForPoints_ != points) {
    legSpeedsAlertedForPoints_ = points;
    kh::AlertPresenter& presenter =
        alertPresenter_ != nullptr ? *alertPresenter_ : kh::defaultAlertPresenter();
    presenter.runModal(kh::Alert{
        .style = kh::AlertStyle::warning,
        .messageText = "Passage plan needs updating",
        .informativeText =
            "You have added or removed one or more points on the planned route. This has made "
            "the planned speed data invalid. You should update the planned speeds in the Passage "
            "Planning tab of the Library.",
        .buttons = {}});
  }
  // Speeds that no longer match the legs are withheld, and legsFromIndex then goes by the recent
  // average.
  return {};
}

void ZQPassagePlan::setActiveLegIndex(int index) {
  // Cleared before the notification, so that an observer reading the plan gets the leg of the new
  // index.
  activeLeg_.reset();
  didGetClose_ = false;
  kh::setAndNotify(*this, "activeLegIndex", activeLegIndex_, index);
}

void ZQPassagePlan::setPassageStatus(int status) {
  kh::setAndNotify(*this, "passageStatus", passageStatus_, status);
}

void ZQPassagePlan::setComment(std::optional<std::string> comment) {
  kh::setAndNotify(*this, "comment", comment_, std::move(comment));
}

void ZQPassagePlan::setLastUpdated(std::optional<kh::Date> date) {
  kh::setAndNotify(*this, "lastUpdated", lastUpdated_, date);
}

kh::Value ZQPassagePlan::valueForKey(std::string_view key) const {
  auto* self = const_cast<ZQPassagePlan*>(this);  // the texts build the active leg on demand
  if (key == "activeLegIndex") return kh::Value(static_cast<std::int64_t>(activeLegIndex_));
  if (key == "passageStatus") return kh::Value(static_cast<std::int64_t>(passageStatus_));
  if (key == "comment") return comment_ ? kh::Value(*comment_) : kh::Value();
  if (key == "lastUpdated") return lastUpdated_ ? kh::Value(*lastUpdated_) : kh::Value();
  if (key == "gotoPositionString") return kh::Value(self->gotoPositionString());
  if (key == "gotoBearingString") return kh::Value(self->gotoBearingString());
  if (key == "gotoETAString") return kh::Value(self->gotoETAString());
  if (key == "endOfRouteString") return kh::Value(self->endOfRouteString());
  if (key == "crossTrackErrorString") return kh::Value(self->crossTrackErrorString());
  return kh::Object::valueForKey(key);
}

std::vector<std::string> ZQPassagePlan::keyPathsForValuesAffectingValueForKey(
    std::string_view key) const {
  // The name of the go-to position changes with the leg, while the texts below also change as the
  // boat moves and so follow each cycle.
  if (key == "gotoPositionString") return {"activeLegIndex"};
  if (key == "gotoBearingString" || key == "gotoETAString" || key == "endOfRouteString" ||
      key == "crossTrackErrorString") {
    return {"lastUpdated"};
  }
  return {};
}
