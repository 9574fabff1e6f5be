// ZQGeodesy.cpp: spherical great-circle geodesy in nautical miles.
#include "navigation/ZQGeodesy.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/Numbers.hpp"

namespace {

constexpr double kDegreesToRadians = std::numbers::pi / 180.0;
constexpr double kSecondsOfArcPerDegree = 3600.0;
constexpr double kMinutesPerDegree = 60.0;  // one minute of a great circle is one NM
constexpr double kMetresPerNauticalMile = 1852.0;

double radiansFromSeconds(float seconds) {
  // Widened to double before dividing, so the only single-precision rounding is that already in
  // the argument.
  return static_cast<double>(seconds) / kSecondsOfArcPerDegree * kDegreesToRadians;
}

}  // namespace

double ZQDistanceBetweenLonLats(float lon1, float lat1, float lon2, float lat2) {
  const double phi1 = radiansFromSeconds(lat1);
  const double phi2 = radiansFromSeconds(lat2);
  const double dLambda = radiansFromSeconds(lon2) - radiansFromSeconds(lon1);
  const double dPhi = phi2 - phi1;
  const double sinHalfPhi = std::sin(dPhi / 2.0);
  const double sinHalfLambda = std::sin(dLambda / 2.0);
  double h =
      sinHalfPhi * sinHalfPhi + std::cos(phi1) * std::cos(phi2) * sinHalfLambda * sinHalfLambda;
  // Rounding can lift h slightly above 1 for nearly opposite points, and asin would then return
  // NaN.
  h = std::min(h, 1.0);
  const double centralAngle = 2.0 * std::asin(std::sqrt(h));
  // The central angle in degrees times 60 is the distance: 3600 s of latitude is 1 degree, hence
  // 60 NM.
  return centralAngle / kDegreesToRadians * kMinutesPerDegree;
}

double ZQDistanceBetweenPositions(const ZQPosition* a, const ZQPosition* b) {
  if (a == nullptr || b == nullptr) return 0.0;
  const kh::Point p = a->lonLat();
  const kh::Point q = b->lonLat();
  return ZQDistanceBetweenLonLats(p.x, p.y, q.x, q.y);
}

double ZQBearingBetweenLonLats(float lon1, float lat1, float lon2, float lat2) {
  const double phi1 = radiansFromSeconds(lat1);
  const double phi2 = radiansFromSeconds(lat2);
  const double dLambda = radiansFromSeconds(lon2) - radiansFromSeconds(lon1);
  // These are the usual bearing terms divided by cos(phi2) and both negated, which turns the angle
  // by half a circle; the 180 added below turns it back and moves the range from [-180, 180] to
  // [0, 360]. From (0, 0) to a point due east, atan2 gets a negative value and 0, giving -90 and
  // so 90.
  const double bearing = std::atan2(
      std::sin(-dLambda), std::sin(phi1) * std::cos(dLambda) - std::cos(phi1) * std::tan(phi2));
  return bearing / kDegreesToRadians + 180.0;
}

double ZQBearingBetweenPositions(const ZQPosition* a, const ZQPosition* b) {
  if (a == nullptr || b == nullptr) return 0.0;
  const kh::Point p = a->lonLat();
  const kh::Point q = b->lonLat();
  return ZQBearingBetweenLonLats(p.x, p.y, q.x, q.y);
}

double ZQSpeedBetweenPositions(const ZQPosition* a, const ZQPosition* b, double* secondsOut) {
  if (a == nullptr || b == nullptr) return 0.0;
  const double dt = std::fabs(b->dateCreated().secondsSince(a->dateCreated()));
  // Written before the zero test, so a caller that gets infinity also learns that the time
  // difference was 0.
  if (secondsOut != nullptr) *secondsOut = dt;
  const double distance = ZQDistanceBetweenPositions(a, b);
  // Tested separately because two equal positions at equal times would otherwise give 0 / 0, which
  // is NaN.
  if (dt == 0.0) return std::numeric_limits<double>::infinity();
  return distance / dt;
}

double ZQNormalisedAngle(double angle) {
  if (angle >= 360.0) angle -= 360.0;
  if (angle < 0.0) angle += 360.0;
  return angle;
}

double ZQMagneticForTrue(double trueBearing, const ZQPosition* position) {
  const double variation = position != nullptr ? position->computedMagVariation() : 0.0;
  // A bearing of 5 with 10 degrees of easterly variation gives -5, folded to 355.
  return ZQNormalisedAngle(trueBearing - variation);
}

double ZQAngleDifference(double a, double b) {
  const double d = std::fabs(b - a);
  // For 350 and 10, d is 340 and the result 20. The result lies in [0, 180] as long as the angles
  // are at most 360 apart.
  return d >= 180.0 ? 360.0 - d : d;
}

double ZQTackingSecondsToGo(double distanceNM, double speedKnots, double angleOffCourse,
                            double tackingAngle) {
  const double plain = distanceNM * 3600.0 / speedKnots;
  // The sine of the tacking angle is a divisor below and vanishes at 0 and 180. Written as a
  // negated range test, the condition also sends a NaN tacking angle to the plain time.
  if (!(tackingAngle > 0.0 && tackingAngle < 180.0) || speedKnots == 0.0) return plain;
  const double c = tackingAngle * kDegreesToRadians;
  const double alpha = std::min(tackingAngle, angleOffCourse) * kDegreesToRadians;
  // Ratio of the two legs' total length to the direct distance, from the sine rule. It is 1 when
  // alpha is 0 or equals the tacking angle, since one leg then covers the whole way; with a
  // tacking angle of 90 and alpha 45 it is about 1.414.
  const double factor = (1.0 - std::cos(c)) * std::sin(alpha) / std::sin(c) + std::cos(alpha);
  return factor * plain;
}

std::string ZQDistanceString(double distanceNM) {
  // The limits apply to the unrounded distance, so 9.996 still takes the two-decimal form and
  // reads "10.00M".
  if (distanceNM >= 10.0) return kh::formatDouble(distanceNM, 1) + "M";
  if (distanceNM >= 0.5) return kh::formatDouble(distanceNM, 2) + "M";
  return kh::formatDouble(distanceNM, 2) + "M (" +
         kh::formatDouble(distanceNM * kMetresPerNauticalMile, 0) + "m)";
}

void ZQComputeAccelerations(const std::vector<std::shared_ptr<ZQPosition>>& list, double* maxOut) {
  std::vector<ZQPosition*> positions;
  positions.reserve(list.size());
  for (const auto& p : list) {
    // Plain pointers are enough, as the caller's list keeps the positions alive throughout.
    if (p) positions.push_back(p.get());
  }
  double largest = 0.0;
  if (positions.size() >= 3) {
    // A position timed like the one before it (a repeated fix) has no speed
    // from it: it gets no acceleration and the next one is measured from the
    // last position with a time of its own.
    ZQPosition* previous = positions[0];
    previous->setAcceleration(0.0);
    // Empty until one leg has been measured. An acceleration needs two legs, so the first position
    // with a new time keeps the 0 set below.
    std::optional<double> previousSpeed;
    double previousDt = 0.0;
    for (std::size_t i = 1; i < positions.size(); ++i) {
      ZQPosition* current = positions[i];
      current->setAcceleration(0.0);
      // Skipping leaves previous, previousSpeed and previousDt untouched, so the next leg starts
      // from the last position with a time of its own.
      if (current->dateCreated() == previous->dateCreated()) continue;
      double dt = 0.0;
      const double speed = ZQSpeedBetweenPositions(previous, current, &dt);
      if (previousSpeed) {
        // Each speed is taken to hold at the middle of its leg, and those middles lie (previousDt
        // + dt) / 2 apart. Speeds of 0.001 and 0.003 over two legs of 10 s give 2 * 0.002 / 20 =
        // 0.0002.
        const double acceleration = 2.0 * (speed - *previousSpeed) / (previousDt + dt);
        current->setAcceleration(acceleration);
        // Starting from 0, the maximum ignores slowing down, though the negative value is still
        // stored in the position.
        largest = std::max(largest, acceleration);
      }
      previousSpeed = speed;
      previousDt = dt;
      previous = current;
    }
  }
  if (maxOut != nullptr) *maxOut = largest;
}

namespace kh {

double foldLongitudeSeconds(double lon) {
  // Strict comparisons leave both limits alone. Only one turn is taken off or added, so a
  // longitude further out stays out of range.
  if (lon > kZQMaxLongitudeSeconds) return lon - kZQFullCircleSeconds;
  if (lon < -kZQMaxLongitudeSeconds) return lon + kZQFullCircleSeconds;
  return lon;
}

}  // namespace kh
