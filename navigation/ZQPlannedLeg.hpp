// ZQPlannedLeg.hpp: one leg of a passage plan, from a start to an end
// position, with the date it starts and the speed it is sailed at (either
// may be unknown). Distances NM, courses degrees true, speeds knots,
// durations seconds; the geodesy is ZQGeodesy's great circle.
#pragma once

#include <memory>
#include <optional>

#include "platform/Date.hpp"

class ZQPosition;

class ZQPlannedLeg {
 public:
  ZQPlannedLeg(std::shared_ptr<ZQPosition> startPosition, std::shared_ptr<ZQPosition> endPosition,
               std::optional<kh::Date> startDate, std::optional<double> speedOverGround);
  static std::shared_ptr<ZQPlannedLeg> plannedLegWithStartPosition(
      std::shared_ptr<ZQPosition> startPosition, std::shared_ptr<ZQPosition> endPosition,
      std::optional<kh::Date> startDate, std::optional<double> speedOverGround);
  /// A leg needs its positions: logs "... Cannot initialise with -init. ..." and gives null.
  static std::shared_ptr<ZQPlannedLeg> init();

  /// Great-circle distance from start to end, NM.
  double distanceOverGround() const;
  /// Initial great-circle bearing from start to end, degrees true.
  double courseOverGround() const;
  /// distance x 3600 / speed seconds; none without a speed (or at speed 0).
  std::optional<double> duration() const;
  /// startDate + duration; none without either.
  std::optional<kh::Date> endDate() const;
  /// A new leg from the position to this leg's end; null for a null position.
  std::shared_ptr<ZQPlannedLeg> directLegToEndPositionFromPosition(
      std::shared_ptr<ZQPosition> position, std::optional<kh::Date> startDate,
      std::optional<double> speedOverGround) const;
  /// NM, positive when the position lies to starboard of the leg (steer left);
  /// none for a null position.
  std::optional<double> crossTrackErrorOfPosition(std::shared_ptr<ZQPosition> position) const;
  /// How far along the leg the position has come, NM (this distance less
  /// the direct leg's distance x cos of the course difference); none for null.
  std::optional<double> distanceMadeGoodAtPosition(std::shared_ptr<ZQPosition> position) const;

  const std::shared_ptr<ZQPosition>& startPosition() const { return startPosition_; }
  const std::shared_ptr<ZQPosition>& endPosition() const { return endPosition_; }
  const std::optional<kh::Date>& startDate() const { return startDate_; }
  const std::optional<double>& speedOverGround() const { return speedOverGround_; }

 private:
  std::shared_ptr<ZQPosition> startPosition_;
  std::shared_ptr<ZQPosition> endPosition_;
  std::optional<kh::Date> startDate_;
  std::optional<double> speedOverGround_;
};
