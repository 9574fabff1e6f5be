// ZQMagneticModel.hpp: the magnetic variation (declination) at any position
// and date, from a spherical-harmonic model of the Earth's main field and its
// secular change.
//
// The coefficient sets are built into the library from their texts
// (resources/magnetic/ZQGeomagneticSet<N>.txt, embedded at build time) and
// read on first use, so no missing or damaged file can take the variation
// away. Set 9 is IGRF 2005 (10th generation) and set 10 WMM2025;
// ZQGeomagneticSetForJulianDay picks the one a caller should use for a date.
// Sets up to degree 13 are evaluated. Set 10 reproduces the 100 published
// WMM2025 test values (ZQMagneticModel_test.cpp).
//
// Example:
//   int day = ZQJulianDay(2026, 1, 1);
//   double field[6];
//   double east = ZQGeomagneticVariation(50 * pi / 180, -1 * pi / 180, 0, day,
//                                        ZQGeomagneticSetForJulianDay(day), field);
//   // east is about 0.0157 rad (0.90 degrees East)
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

/// The Julian day number of a Gregorian date (the day that begins at noon of
/// that date), by Fliegel and Van Flandern in integer arithmetic.
/// ZQJulianDay(2000, 1, 1) is 2451545.
int ZQJulianDay(int year, int month, int day);

/// Declination in radians, East positive, at a geodetic latitude and
/// longitude (radians, North and East positive) and height above the
/// ellipsoid (km) on a Julian day, with coefficient set setNumber. field,
/// when given, receives six nanotesla values: the geocentric radial,
/// colatitude and longitude components, then the geodetic north, east and
/// down components. A magnetic pole (no horizontal field) gives 0. A set that
/// is not available gives 0, zeros in field, and a log line once per set.
double ZQGeomagneticVariation(double latitude, double longitude, double heightKm, int julianDay,
                              int setNumber, double field[6] = nullptr);

/// The set a caller uses for a date: WMM2025 (10) from 1 January 2025 on,
/// IGRF 2005 (9) before.
int ZQGeomagneticSetForJulianDay(int julianDay);

namespace kh {

/// The highest degree the model evaluates.
inline constexpr int kGeomagneticMaxDegree = 13;

/// One coefficient set: four (degree + 1)-square arrays by [n][m], nanotesla
/// and nanotesla per year; row 0, entries with m > n and h[n][0] are 0.
struct GeomagneticCoefficientSet {
  using Table =
      std::array<std::array<double, kGeomagneticMaxDegree + 1>, kGeomagneticMaxDegree + 1>;
  int number = 0;
  std::string name;
  int epochJulianDay = 0;
  int degree = 0;  // 1 ... 13
  Table g{}, gdot{}, h{}, hdot{};
};

/// Reads the text form of a set:
///   # comment lines
///   set 9
///   name IGRF, epoch 2005
///   epoch 2005-01-01
///   degree 13
///   1 0 -29556.8 0.0 8.8 0.0       (n m g h gdot hdot, any order of rows)
/// Every row (n, m) with 1 <= n <= degree and 0 <= m <= n must be there: a
/// row left out would count as 0 and move the variation. nullopt with the
/// reason in *error for a missing header line, a degree outside 1 ... 13, a
/// row with n or m out of range, a bad number, a repeated or a missing row.
/// Numbers are read whole and locale-independently (kh::strictDouble).
std::optional<GeomagneticCoefficientSet> readGeomagneticCoefficientSet(
    std::string_view text, std::string* error = nullptr);

/// Makes a set available under its number, replacing any other (tests load
/// WMM2015 this way).
void installGeomagneticCoefficientSet(GeomagneticCoefficientSet set);

/// The evaluation itself, with an explicit set.
double geomagneticVariation(const GeomagneticCoefficientSet& set, double latitude, double longitude,
                            double heightKm, int julianDay, double field[6] = nullptr);

}  // namespace kh

/// The coefficient set of that number: one installed by
/// kh::installGeomagneticCoefficientSet, else the built-in one. nullptr for a
/// number that names no set (logged once).
const kh::GeomagneticCoefficientSet* ZQGeomagneticCoefficients(int setNumber);
