/*
 * Derives the figures of a planned leg from two shared positions, a start date and a speed.
 * Distance and course are worked out from the positions at each call and nothing is cached, so a
 * position moved after construction changes later answers. Duration builds on distance, and end
 * date on duration, so a missing input travels up as an empty optional. The off-track figures
 * build a temporary leg from the given position to the same end and compare its distance and
 * course with this leg's.
 */
#include "navigation/ZQPlannedLeg.hpp"

#include <cmath>
#include <numbers>

#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/Log.hpp"

namespace {
constexpr double kSecondsPerHour = 3600.0;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
}  // namespace

ZQPlannedLeg::ZQPlannedLeg(std::shared_ptr<ZQPosition> startPosition,
                           std::shared_ptr<ZQPosition> endPosition,
                           std::optional<kh::Date> startDate, std::optional<double> speedOverGround)
    : startPosition_(std::move(startPosition)),
      endPosition_(std::move(endPosition)),
      startDate_(startDate),
      speedOverGround_(speedOverGround) {}

std::shared_ptr<ZQPlannedLeg> ZQPlannedLeg::plannedLegWithStartPosition(
    std::shared_ptr<ZQPosition> startPosition, std::shared_ptr<ZQPosition> endPosition,
    std::optional<kh::Date> startDate, std::optional<double> speedOverGround) {
  return std::make_shared<ZQPlannedLeg>(std::move(startPosition), std::move(endPosition), startDate,
                                        speedOverGround);
}

std::shared_ptr<ZQPlannedLeg> ZQPlannedLeg::init() {
  kh::log(
      "-[ZQPlannedLeg init] failed. Cannot initialise with -init. Use "
      "-initWithStartPosition:endPosition:startDate:speedOverGround:");
  return nullptr;
}

double ZQPlannedLeg::distanceOverGround() const {
  return ZQDistanceBetweenPositions(startPosition_.get(), endPosition_.get());
}

double ZQPlannedLeg::courseOverGround() const {
  return ZQBearingBetweenPositions(startPosition_.get(), endPosition_.get());
}

// The negated comparison also turns away negative speeds and NaN, so the division below has a
// positive divisor.
std::optional<double> ZQPlannedLeg::duration() const {
  // A speed of 0 would give an infinite duration: no duration.
  if (!speedOverGround_ || !(*speedOverGround_ > 0.0)) return std::nullopt;
  // NM over knots gives hours, hence the factor: 12 NM at 6 knots is 12 x 3600 / 6 = 7200 s.
  return distanceOverGround() * kSecondsPerHour / *speedOverGround_;
}

std::optional<kh::Date> ZQPlannedLeg::endDate() const {
  const std::optional<double> seconds = duration();
  if (!startDate_ || !seconds) return std::nullopt;
  return startDate_->addingSeconds(*seconds);
}

std::shared_ptr<ZQPlannedLeg> ZQPlannedLeg::directLegToEndPositionFromPosition(
    std::shared_ptr<ZQPosition> position, std::optional<kh::Date> startDate,
    std::optional<double> speedOverGround) const {
  if (!position) return nullptr;
  // The new leg shares this leg's end position object; it does not get its own copy.
  return plannedLegWithStartPosition(std::move(position), endPosition_, startDate, speedOverGround);
}

std::optional<double> ZQPlannedLeg::crossTrackErrorOfPosition(
    std::shared_ptr<ZQPosition> position) const {
  const auto direct = directLegToEndPositionFromPosition(std::move(position), {}, {});
  if (!direct) return std::nullopt;
  // The sine needs no folding of the difference. With course 0 and a direct course of 350 the
  // difference is -350, whose sine equals that of +10, so 10 NM to go gives about +1.74 NM, to
  // starboard.
  return direct->distanceOverGround() *
         std::sin((courseOverGround() - direct->courseOverGround()) * kRadiansPerDegree);
}

std::optional<double> ZQPlannedLeg::distanceMadeGoodAtPosition(
    std::shared_ptr<ZQPosition> position) const {
  const auto direct = directLegToEndPositionFromPosition(std::move(position), {}, {});
  if (!direct) return std::nullopt;
  // For a 10 NM leg with 4 NM to go at 60 degrees off course, this is 10 - 4 x 0.5 = 8 NM. A
  // position beyond the end has a negative cosine and gives more than the leg's length.
  return distanceOverGround() -
         direct->distanceOverGround() *
             std::cos(ZQAngleDifference(courseOverGround(), direct->courseOverGround()) *
                      kRadiansPerDegree);
}
