// Tests of the geomagnetic model: the day numbers, the published WMM2015 and
// WMM2025 test values (WMM2015 is loaded from the test data, not shipped),
// the built-in sets' leading coefficients and agreement, and the poles.
#include "navigation/ZQMagneticModel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "platform/Log.hpp"
#include "platform/Resources.hpp"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

std::string readTestData(const std::string& name) {
  std::ifstream in(std::string(KH_NAVIGATION_TESTDATA) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(MagneticModel, JulianDays) {
  EXPECT_EQ(ZQJulianDay(2000, 1, 1), 2451545);
  EXPECT_EQ(ZQJulianDay(1985, 1, 1), 2446067);
  EXPECT_EQ(ZQJulianDay(2005, 1, 1), 2453372);
  EXPECT_EQ(ZQJulianDay(1990, 1, 1), 2447893);
  EXPECT_EQ(ZQJulianDay(1995, 1, 1), 2449719);
}

TEST(MagneticModel, CallersUseWMM2025From2025) {
  EXPECT_EQ(ZQGeomagneticSetForJulianDay(ZQJulianDay(2024, 12, 31)), 9);
  EXPECT_EQ(ZQGeomagneticSetForJulianDay(ZQJulianDay(2025, 1, 1)), 10);
}

TEST(MagneticModel, ReproducesPublishedWMM2015TestValues) {
  std::string error;
  auto set = kh::readGeomagneticCoefficientSet(readTestData("WMM2015.txt"), &error);
  ASSERT_TRUE(set) << error;
  struct Case {
    int year, month, day;  // 2015.0 and 2017.5 (2 July 2017)
    double lat, lon, declination;
  };
  const Case cases[] = {{2015, 1, 1, 80, 0, -3.85},    {2015, 1, 1, 0, 120, 0.57},
                        {2015, 1, 1, -80, 240, 69.81}, {2017, 7, 2, 80, 0, -2.75},
                        {2017, 7, 2, 0, 120, 0.32},    {2017, 7, 2, -80, 240, 69.58}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + " " + std::to_string(c.lat) + " " +
                 std::to_string(c.lon));
    double field[6];
    const double d = kh::geomagneticVariation(*set, c.lat * kDeg, c.lon * kDeg, 0.0,
                                              ZQJulianDay(c.year, c.month, c.day), field);
    EXPECT_NEAR(d / kDeg, c.declination, 0.01);
  }
  // The field components at 80N 0E, 2015.0 (X 6627.1, Y -445.9, Z 54432.3 nT).
  double field[6];
  kh::geomagneticVariation(*set, 80 * kDeg, 0, 0, ZQJulianDay(2015, 1, 1), field);
  EXPECT_NEAR(field[3], 6627.1, 5);
  EXPECT_NEAR(field[4], -445.9, 5);
  EXPECT_NEAR(field[5], 54432.3, 5);
}

// Set 10 against the 100 test values published with WMM2025 (heights 0 to
// 100 km, every latitude, 2025.0 to 2029.5): one coefficient off by tens of
// nanotesla fails. Our geodetic conversion uses the program's ellipsoid
// (a = 6378.16 km, 1/298.25) where WMM uses WGS84; that moves the field by
// under a nanotesla, within the tolerances.
TEST(MagneticModel, WMM2025ReproducesItsPublishedTestValues) {
  const kh::GeomagneticCoefficientSet* set = ZQGeomagneticCoefficients(10);
  ASSERT_NE(set, nullptr);
  std::istringstream lines(readTestData("WMM2025TestValues.txt"));
  std::string line;
  int count = 0;
  double worstDeclination = 0.0, worstField = 0.0;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    double year = 0, height = 0, lat = 0, lon = 0, x = 0, y = 0, z = 0, declination = 0;
    row >> year >> height >> lat >> lon >> x >> y >> z >> declination;
    ASSERT_FALSE(row.fail()) << line;
    ++count;
    SCOPED_TRACE(line);
    // Decimal years count 365.25 days from the epoch, as the model does.
    const int day = set->epochJulianDay + static_cast<int>(std::lround((year - 2025.0) * 365.25));
    double field[6];
    const double d = kh::geomagneticVariation(*set, lat * kDeg, lon * kDeg, height, day, field);
    // Declination is published to hundredths of a degree.
    EXPECT_NEAR(d / kDeg, declination, 0.006);
    EXPECT_NEAR(field[3], x, 1.0);
    EXPECT_NEAR(field[4], y, 1.0);
    EXPECT_NEAR(field[5], z, 1.0);
    worstDeclination = std::max(worstDeclination, std::fabs(d / kDeg - declination));
    worstField = std::max(
        {worstField, std::fabs(field[3] - x), std::fabs(field[4] - y), std::fabs(field[5] - z)});
  }
  EXPECT_EQ(count, 100);
  RecordProperty("worstDeclinationDegrees", std::to_string(worstDeclination));
  RecordProperty("worstFieldNanotesla", std::to_string(worstField));
}

// The sets are part of the library: no resources folder is needed.
TEST(MagneticModel, WMM2025InTheEnglishChannel) {
  kh::setResourcesRoot(std::filesystem::temp_directory_path() / "no-resources-here");
  const int day = ZQJulianDay(2026, 1, 1);
  const double east =
      ZQGeomagneticVariation(50 * kDeg, -1 * kDeg, 0, day, ZQGeomagneticSetForJulianDay(day));
  EXPECT_NEAR(east / kDeg, 0.90, 0.05);
  kh::setResourcesRoot(std::nullopt);
}

TEST(MagneticModel, ShippedSetsMatchTheirPublishedLeadingValues) {
  struct Leading {
    int set, epochDay, degree;
    double g10, g11, h11, gdot10, gdot11, hdot11;
  };
  const Leading sets[] = {
      {1, 2447893, 10, -29775.4, -1851.0, 5410.9, 18.0, 10.6, -16.1},
      {2, 2446067, 12, -29879.8, -1903.3, 5490.5, 21.9, 10.6, -31.5},
      {3, 2447893, 12, -29780.5, -1851.7, 5407.2, 16.0, 9.3, -13.8},
      {4, 2449719, 12, -29682.1, -1782.2, 5315.6, 17.6, 13.2, -18.0},
      {5, 2449719, 10, -29682.0, -1789.0, 5318.0, 17.6, 13.0, -18.3},
      {6, 2451545, 12, -29616.0, -1722.7, 5194.5, 14.7, 11.1, -20.4},
      {7, 2451545, 10, -29615.0, -1728.0, 5186.0, 14.6, 10.7, -22.5},
      {8, 2453372, 12, -29556.8, -1671.7, 5079.8, 8.0, 10.6, -20.9},
      {9, 2453372, 13, -29556.8, -1671.8, 5080.0, 8.8, 10.8, -21.3},
      {10, ZQJulianDay(2025, 1, 1), 12, -29351.8, -1410.8, 4545.4, 12.0, 9.7, -21.5},
  };
  for (const Leading& l : sets) {
    SCOPED_TRACE(l.set);
    const kh::GeomagneticCoefficientSet* s = ZQGeomagneticCoefficients(l.set);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->epochJulianDay, l.epochDay);
    EXPECT_EQ(s->degree, l.degree);
    EXPECT_DOUBLE_EQ(s->g[1][0], l.g10);
    EXPECT_DOUBLE_EQ(s->g[1][1], l.g11);
    EXPECT_DOUBLE_EQ(s->h[1][1], l.h11);
    EXPECT_NEAR(s->gdot[1][0], l.gdot10, 1e-9);
    EXPECT_NEAR(s->gdot[1][1], l.gdot11, 1e-9);
    EXPECT_NEAR(s->hdot[1][1], l.hdot11, 1e-9);
  }
  // Models of one epoch from different makers agree with each other, and
  // WMM-85 with WMM-90 taken back five years along its yearly changes: a
  // coefficient lost or misplaced in a set would show here.
  const int pairs[][2] = {{1, 3}, {4, 5}, {6, 7}, {8, 9}, {2, 3}};
  const double places[][2] = {{50, -1}, {0, 120}, {-40, -60}, {60, 20}, {-30, 20}, {35, -75}};
  for (const auto& pair : pairs) {
    const kh::GeomagneticCoefficientSet* a = ZQGeomagneticCoefficients(pair[0]);
    const kh::GeomagneticCoefficientSet* b = ZQGeomagneticCoefficients(pair[1]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (const auto& place : places) {
      SCOPED_TRACE(std::to_string(pair[0]) + "/" + std::to_string(pair[1]) + " at " +
                   std::to_string(place[0]) + " " + std::to_string(place[1]));
      const double da =
          kh::geomagneticVariation(*a, place[0] * kDeg, place[1] * kDeg, 0, a->epochJulianDay);
      const double db =
          kh::geomagneticVariation(*b, place[0] * kDeg, place[1] * kDeg, 0, a->epochJulianDay);
      EXPECT_NEAR(da / kDeg, db / kDeg, 0.5);
    }
  }
  // IGRF sets carry no yearly change above degree 8.
  const kh::GeomagneticCoefficientSet* igrf = ZQGeomagneticCoefficients(9);
  ASSERT_NE(igrf, nullptr);
  for (int n = 9; n <= 13; ++n)
    for (int m = 0; m <= n; ++m) EXPECT_EQ(igrf->gdot[n][m], 0.0);
}

// IGRF 2005 (set 9) and WMM2005 (set 8), made by different groups from the
// same data, differ by at most 37 nT anywhere on the surface at their epoch.
// A coefficient of either that is off by 50 nT moves the field apart by over
// 110 nT somewhere on this grid (by up to 2 degrees of variation).
TEST(MagneticModel, IGRF2005AndWMM2005AgreeInTheirField) {
  const kh::GeomagneticCoefficientSet* wmm = ZQGeomagneticCoefficients(8);
  const kh::GeomagneticCoefficientSet* igrf = ZQGeomagneticCoefficients(9);
  ASSERT_NE(wmm, nullptr);
  ASSERT_NE(igrf, nullptr);
  double worst = 0.0;
  for (double lat = -85; lat <= 85; lat += 5) {
    for (double lon = -180; lon < 180; lon += 10) {
      double a[6], b[6];
      kh::geomagneticVariation(*wmm, lat * kDeg, lon * kDeg, 0, wmm->epochJulianDay, a);
      kh::geomagneticVariation(*igrf, lat * kDeg, lon * kDeg, 0, wmm->epochJulianDay, b);
      for (int i = 3; i < 6; ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
    }
  }
  EXPECT_LT(worst, 60.0) << "nanotesla";
}

TEST(MagneticModel, DatesBeforeTheEpochExtrapolateBackwards) {
  const kh::GeomagneticCoefficientSet* igrf = ZQGeomagneticCoefficients(9);
  ASSERT_NE(igrf, nullptr);
  kh::GeomagneticCoefficientSet frozen = *igrf;
  for (auto* table : {&frozen.gdot, &frozen.hdot})
    for (auto& row : *table) row.fill(0.0);
  const int before = ZQJulianDay(2000, 1, 1);
  const double moving = kh::geomagneticVariation(*igrf, 50 * kDeg, -1 * kDeg, 0, before);
  const double still = kh::geomagneticVariation(frozen, 50 * kDeg, -1 * kDeg, 0, before);
  EXPECT_GT(std::fabs(moving - still),
            0.1 * kDeg);  // the variation changed by tenths of a degree a year then
  // In 2000 the variation near 50N 1W was about 3 degrees West.
  EXPECT_NEAR(moving / kDeg, -3.0, 0.6);
}

TEST(MagneticModel, PolesGiveFiniteValues) {
  for (int set : {9, 10}) {
    for (double lat : {90.0, -90.0}) {
      double field[6];
      const double d =
          ZQGeomagneticVariation(lat * kDeg, 0.3, 0, ZQJulianDay(2026, 6, 1), set, field);
      EXPECT_TRUE(std::isfinite(d));
      for (double f : field) EXPECT_TRUE(std::isfinite(f));
    }
  }
  // A set whose field has no horizontal part gives 0.
  kh::GeomagneticCoefficientSet axial;
  axial.degree = 1;
  axial.g[1][0] = -30000;
  EXPECT_EQ(kh::geomagneticVariation(axial, 90 * kDeg, 0, 0, 2451545), 0.0);
}

TEST(MagneticModel, RefusesDamagedSetsAndMissingOnes) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"no header", "1 0 -29000 0 0 0\n"},
      {"degree too high", "set 1\nname x\nepoch 2000-01-01\ndegree 14\n"},
      {"row past the degree", "set 1\nname x\nepoch 2000-01-01\ndegree 2\n3 0 1 0 0 0\n"},
      {"m above n", "set 1\nname x\nepoch 2000-01-01\ndegree 2\n1 2 1 0 0 0\n"},
      {"bad number", "set 1\nname x\nepoch 2000-01-01\ndegree 2\n1 0 1,5 0 0 0\n"},
      {"repeated row", "set 1\nname x\nepoch 2000-01-01\ndegree 2\n1 0 1 0 0 0\n1 0 1 0 0 0\n"},
      {"short row", "set 1\nname x\nepoch 2000-01-01\ndegree 2\n1 0 1 0\n"},
      {"bad epoch", "set 1\nname x\nepoch 2000/01/01\ndegree 2\n"},
      {"a row left out",
       "set 1\nname x\nepoch 2000-01-01\ndegree 2\n1 0 1 0 0 0\n1 1 1 1 0 0\n2 0 1 0 0 0\n"
       "2 2 1 1 0 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(kh::readGeomagneticCoefficientSet(c.text, &error));
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_FALSE(kh::readGeomagneticCoefficientSet(cases[std::size(cases) - 1].text, &error));
  EXPECT_NE(error.find("no row for n 2 m 1"), std::string::npos) << error;
  EXPECT_TRUE(kh::readGeomagneticCoefficientSet(
      "set 1\nname x\nepoch 2000-01-01\ndegree 2\n1 0 1 0 0 0\n1 1 1 1 0 0\n2 0 1 0 0 0\n"
      "2 1 1 1 0 0\n2 2 1 1 0 0\n"))
      << "the same set complete";
  kh::LogCapture capture;
  capture.setEcho(false);
  double field[6] = {1, 1, 1, 1, 1, 1};
  EXPECT_EQ(ZQGeomagneticVariation(0.5, 0.5, 0, 2451545, 77, field), 0.0);
  EXPECT_EQ(field[3], 0.0);
  EXPECT_TRUE(capture.contains("set 77"));
}

}  // namespace
