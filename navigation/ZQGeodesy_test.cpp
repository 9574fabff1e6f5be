// Tests of the spherical geodesy: the documented edge cases, and real city
// pairs against an independent computation on the same sphere (unit vectors
// and the standard forward-azimuth formula).
#include "navigation/ZQGeodesy.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "navigation/ZQPosition.hpp"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

struct Independent {
  double distanceNM;
  double bearing;
};

Independent independent(float lon1, float lat1, float lon2, float lat2) {
  const double p1 = lat1 / 3600.0 * kDeg, l1 = lon1 / 3600.0 * kDeg;
  const double p2 = lat2 / 3600.0 * kDeg, l2 = lon2 / 3600.0 * kDeg;
  const double a[3] = {std::cos(p1) * std::cos(l1), std::cos(p1) * std::sin(l1), std::sin(p1)};
  const double b[3] = {std::cos(p2) * std::cos(l2), std::cos(p2) * std::sin(l2), std::sin(p2)};
  const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                           a[0] * b[1] - a[1] * b[0]};
  const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const double angle = std::atan2(std::hypot(cross[0], cross[1], cross[2]), dot);
  const double dl = l2 - l1;
  double bearing =
      std::atan2(std::sin(dl) * std::cos(p2),
                 std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl)) /
      kDeg;
  if (bearing < 0) bearing += 360.0;
  return {angle / kDeg * 60.0, bearing};
}

float secs(double degrees) {
  return static_cast<float>(degrees * 3600.0);
}

std::shared_ptr<ZQPosition> at(double lonDeg, double latDeg, double secondsSinceReference) {
  auto p = std::make_shared<ZQPosition>(103, -1, true);
  p->setLon(lonDeg * 3600.0);
  p->setLat(latDeg * 3600.0);
  p->setDateCreated(kh::Date{secondsSinceReference});
  return p;
}

TEST(Geodesy, DistanceEdgeCases) {
  EXPECT_DOUBLE_EQ(ZQDistanceBetweenLonLats(3600, 3600, 3600, 3600), 0.0);
  EXPECT_NEAR(ZQDistanceBetweenLonLats(0, 0, secs(180), 0), 10800.0, 1e-6);
  EXPECT_NEAR(ZQDistanceBetweenLonLats(secs(10), secs(45), secs(-170), secs(-45)), 10800.0, 1e-3);
  EXPECT_NEAR(ZQDistanceBetweenLonLats(0, 0, 0, 3600), 60.0, 1e-9);
  EXPECT_DOUBLE_EQ(ZQDistanceBetweenPositions(nullptr, at(0, 0, 0).get()), 0.0);
}

TEST(Geodesy, BearingCardinalDirections) {
  const float lon = secs(-4), lat = secs(50);
  EXPECT_NEAR(ZQBearingBetweenLonLats(lon, lat, lon, lat + 600), 0.0, 1e-9);
  EXPECT_NEAR(ZQBearingBetweenLonLats(lon, lat, lon, lat - 600), 180.0, 1e-9);
  EXPECT_NEAR(ZQBearingBetweenLonLats(0, 0, 600, 0), 90.0, 1e-9);
  EXPECT_NEAR(ZQBearingBetweenLonLats(0, 0, -600, 0), 270.0, 1e-9);
}

TEST(Geodesy, CityPairsAgreeWithIndependentComputation) {
  struct City {
    const char* name;
    double lat, lon;
  };
  const City cities[] = {{"London", 51.5074, -0.1278},     {"New York", 40.7128, -74.0060},
                         {"Sydney", -33.8688, 151.2093},   {"Tokyo", 35.6762, 139.6503},
                         {"Cape Town", -33.9249, 18.4241}, {"Rio de Janeiro", -22.9068, -43.1729},
                         {"Honolulu", 21.3069, -157.8583}, {"Reykjavik", 64.1466, -21.9426},
                         {"Auckland", -36.8485, 174.7633}, {"Los Angeles", 34.0522, -118.2437}};
  for (const City& a : cities) {
    for (const City& b : cities) {
      if (&a == &b) continue;
      SCOPED_TRACE(std::string(a.name) + " to " + b.name);
      const float lon1 = secs(a.lon), lat1 = secs(a.lat), lon2 = secs(b.lon), lat2 = secs(b.lat);
      const Independent expected = independent(lon1, lat1, lon2, lat2);
      EXPECT_NEAR(ZQDistanceBetweenLonLats(lon1, lat1, lon2, lat2), expected.distanceNM, 0.01);
      double bearing = ZQBearingBetweenLonLats(lon1, lat1, lon2, lat2);
      EXPECT_GE(bearing, 0.0);
      EXPECT_LE(bearing, 360.0);
      double diff = std::fabs(bearing - expected.bearing);
      EXPECT_LT(std::min(diff, 360.0 - diff), 0.01);
    }
  }
  // A known figure: London to New York is about 3000 NM.
  EXPECT_NEAR(ZQDistanceBetweenLonLats(secs(-0.1278), secs(51.5074), secs(-74.006), secs(40.7128)),
              3008, 5);
}

TEST(Geodesy, DistanceStrings) {
  struct Case {
    double nm;
    const char* text;
  };
  const Case cases[] = {
      {10, "10.0M"}, {9.999, "10.00M"}, {0.5, "0.50M"}, {0.25, "0.25M (463m)"}, {123.45, "123.5M"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ZQDistanceString(c.nm), c.text);
  }
}

TEST(Geodesy, AnglesFoldOneStep) {
  EXPECT_DOUBLE_EQ(ZQNormalisedAngle(720), 360);
  EXPECT_DOUBLE_EQ(ZQNormalisedAngle(-400), -40);
  EXPECT_DOUBLE_EQ(ZQNormalisedAngle(360), 0);
  EXPECT_DOUBLE_EQ(ZQNormalisedAngle(-10), 350);
  EXPECT_DOUBLE_EQ(ZQAngleDifference(350, 10), 20);
  EXPECT_DOUBLE_EQ(ZQAngleDifference(0, 180), 180);
  EXPECT_DOUBLE_EQ(ZQAngleDifference(10, 350), 20);
}

// Shifts and datum corrections carry a longitude past 180 degrees by at most
// a little; it comes back by one turn.
TEST(Geodesy, LongitudesFoldOneTurn) {
  EXPECT_DOUBLE_EQ(kh::foldLongitudeSeconds(648000 + 30), -648000 + 30);
  EXPECT_DOUBLE_EQ(kh::foldLongitudeSeconds(-648000 - 30), 648000 - 30);
  EXPECT_DOUBLE_EQ(kh::foldLongitudeSeconds(648000), 648000);
  EXPECT_DOUBLE_EQ(kh::foldLongitudeSeconds(-648000), -648000);
  EXPECT_DOUBLE_EQ(kh::foldLongitudeSeconds(-4320), -4320);
}

TEST(Geodesy, TackingSecondsToGo) {
  const double plain = 10.0 * 3600.0 / 5.0;
  EXPECT_NEAR(ZQTackingSecondsToGo(10, 5, 0, 90), plain, 1e-9);
  EXPECT_NEAR(ZQTackingSecondsToGo(10, 5, 90, 90), plain, 1e-6);
  EXPECT_NEAR(ZQTackingSecondsToGo(10, 5, 120, 90), plain, 1e-6);
  const double half = ZQTackingSecondsToGo(10, 5, 45, 90);
  EXPECT_NEAR(half, plain * std::sqrt(2.0), 1e-6);  // two legs at 45 degrees
  EXPECT_GT(half, ZQTackingSecondsToGo(10, 5, 30, 90));
  EXPECT_GT(half, ZQTackingSecondsToGo(10, 5, 60, 90));
  // Outside its domain the plain time is given.
  EXPECT_NEAR(ZQTackingSecondsToGo(10, 5, 45, 0), plain, 1e-9);
  EXPECT_NEAR(ZQTackingSecondsToGo(10, 5, 45, 180), plain, 1e-9);
}

TEST(Geodesy, SpeedBetweenPositions) {
  auto a = at(0, 0, 0), b = at(0, 1.0 / 60.0, 360);  // 1 NM in 6 minutes
  double dt = 0;
  EXPECT_NEAR(ZQSpeedBetweenPositions(b.get(), a.get(), &dt) * 3600.0, 10.0, 1e-3);
  EXPECT_DOUBLE_EQ(dt, 360.0);
  auto c = at(0, 1.0 / 60.0, 0);
  EXPECT_TRUE(std::isinf(ZQSpeedBetweenPositions(a.get(), c.get())));
}

TEST(Geodesy, Accelerations) {
  // 1 NM per 360 s, then 2 NM per 360 s: speed rises by 1/360 NM/s over 360 s.
  std::vector<std::shared_ptr<ZQPosition>> track = {at(0, 0, 0), at(0, 1.0 / 60, 360),
                                                    at(0, 3.0 / 60, 720)};
  track[0]->setAcceleration(7);
  double largest = -1;
  ZQComputeAccelerations(track, &largest);
  EXPECT_EQ(track[0]->acceleration(), 0.0);
  EXPECT_EQ(track[1]->acceleration(), 0.0);
  EXPECT_NEAR(track[2]->acceleration(), 2.0 * (1.0 / 360.0) / 720.0, 1e-9);
  EXPECT_DOUBLE_EQ(largest, track[2]->acceleration());

  // Decelerations never raise the maximum.
  std::vector<std::shared_ptr<ZQPosition>> slowing = {at(0, 0, 0), at(0, 2.0 / 60, 360),
                                                      at(0, 3.0 / 60, 720)};
  ZQComputeAccelerations(slowing, &largest);
  EXPECT_LT(slowing[2]->acceleration(), 0.0);
  EXPECT_EQ(largest, 0.0);

  // Two positions: nothing changes, 0 reported.
  std::vector<std::shared_ptr<ZQPosition>> two = {at(0, 0, 0), at(0, 1, 10)};
  two[1]->setAcceleration(5);
  ZQComputeAccelerations(two, &largest);
  EXPECT_EQ(largest, 0.0);
  EXPECT_EQ(two[1]->acceleration(), 5.0);

  // A fix repeating the time of the one before has no speed from it: it gets
  // 0 and the next fix is measured from the last one with a time of its own.
  // (Before, the infinite speed between them made the largest infinite and
  // defeated the outlier filter.)
  std::vector<std::shared_ptr<ZQPosition>> repeated = {at(0, 0, 0), at(0, 1.0 / 60, 360),
                                                       at(0, 2.0 / 60, 360), at(0, 4.0 / 60, 720)};
  repeated[2]->setAcceleration(5);
  ZQComputeAccelerations(repeated, &largest);
  EXPECT_EQ(repeated[2]->acceleration(), 0.0);
  EXPECT_NEAR(repeated[3]->acceleration(), 2.0 * (2.0 / 360.0) / 720.0, 1e-9);
  EXPECT_DOUBLE_EQ(largest, repeated[3]->acceleration());
  // Every fix at one time: nothing to measure, nothing infinite.
  std::vector<std::shared_ptr<ZQPosition>> still = {at(0, 0, 60), at(0, 1.0 / 60, 60),
                                                    at(0, 2.0 / 60, 60)};
  ZQComputeAccelerations(still, &largest);
  EXPECT_EQ(largest, 0.0);
  EXPECT_EQ(still[2]->acceleration(), 0.0);
}

}  // namespace
