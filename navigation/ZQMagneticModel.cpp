// ZQMagneticModel.cpp: evaluation of a spherical-harmonic geomagnetic model
// (Schmidt semi-normalised Legendre functions, geodetic to geocentric
// conversion on the reference ellipsoid) and the reading of its coefficient
// sets. Checked against the published WMM2015 test values.
#include "navigation/ZQMagneticModel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <set>

#include "navigation/NavigationConstants.hpp"
#include "platform/Log.hpp"
#include "platform/Numbers.hpp"

namespace kh {
// The texts of resources/magnetic/ZQGeomagneticSet<N>.txt, built into the
// library (cmake/EmbedTexts.cmake).
extern const std::string_view kGeomagneticSetTexts[];
extern const std::size_t kGeomagneticSetTextsCount;
}  // namespace kh

namespace {

// Sizes each table and loop here. Arrays have kN + 1 entries so that n and m index them directly.
constexpr int kN = kh::kGeomagneticMaxDegree;
using Table = kh::GeomagneticCoefficientSet::Table;

// The reference ellipsoid of the model's geodetic conversion.
constexpr double kA = 6378.16;                    // semi-major axis, km
constexpr double kB = kA * (1.0 - 1.0 / 298.25);  // semi-minor axis, km
constexpr double kA2 = kA * kA;
constexpr double kB2 = kB * kB;
constexpr double kA4 = kA2 * kA2;
constexpr double kB4 = kB2 * kB2;
constexpr double kFieldReferenceRadiusKm = 6371.2;
constexpr double kDaysPerYear = 365.25;
constexpr double kPoleEpsilon = 1e-8;  // keeps 1/sin(colatitude) finite at the poles

// The square-root factors of the Legendre recursion depend on n and m only.
struct RecursionFactors {
  double diagonal[kN + 1]{};          // sqrt((2n - 1) / (2n))
  double previous[kN + 1][kN + 1]{};  // sqrt((n - 1)^2 - m^2)
  double inverse[kN + 1][kN + 1]{};   // 1 / sqrt(n^2 - m^2)
  RecursionFactors() {
    // Starts at 2 because P[1][1] is set directly. For n = 2 the factor is sqrt(3 / 4), about
    // 0.866.
    for (int n = 2; n <= kN; ++n) diagonal[n] = std::sqrt((2.0 * n - 1.0) / (2.0 * n));
    for (int m = 0; m <= kN; ++m) {
      // Keeping n above m makes n^2 - m^2 positive, so the inverse is finite. At n = m + 1 the
      // previous factor is 0, which drops the term two degrees down.
      for (int n = std::max(m + 1, 2); n <= kN; ++n) {
        previous[n][m] = std::sqrt(static_cast<double>((n - 1) * (n - 1) - m * m));
        inverse[n][m] = 1.0 / std::sqrt(static_cast<double>(n * n - m * m));
      }
    }
  }
};

const RecursionFactors& recursionFactors() {
  static const RecursionFactors factors;
  return factors;
}

// The mutex guards all the other members, so take it before touching any of them.
struct SetStore {
  std::mutex mutex;
  std::map<int, std::shared_ptr<const kh::GeomagneticCoefficientSet>> sets;
  std::set<int> reported;  // sets whose absence was logged
  bool builtInRead = false;
};

SetStore& setStore() {
  static SetStore store;
  return store;
}

// A coefficient table's field: one whole finite number.
std::optional<double> finiteNumber(std::string_view text) {
  const std::optional<double> value = kh::strictDouble(text);
  // Infinities and NaN are refused here, since a single one would spread through the whole
  // synthesis.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// The fields are views into line, not copies, so they are valid only as long as its text is.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of a line leave i equal to start. No empty field is ever stored, so
    // callers may use front() on any field.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

bool fail(std::string* error, std::string reason) {
  if (error != nullptr) *error = std::move(reason);
  return false;
}

}  // namespace

int ZQJulianDay(int year, int month, int day) {
  // Division truncates towards zero, so q is -1 for January and February and 0 from March on.
  // Those two months thus count as months 11 and 12 of the year before, which puts the leap day at
  // the end of the counted year.
  const int q = (month - 14) / 12;
  // The integer divisions must stay in this order, as each one drops its fraction. For 2000-01-01
  // the terms are 1 - 32075 + 2483334 + 336 - 51 = 2451545.
  return day - 32075 + 1461 * (year + 4800 + q) / 4 + 367 * (month - 2 - 12 * q) / 12 -
         3 * ((year + 4900 + q) / 100) / 4;
}

int ZQGeomagneticSetForJulianDay(int julianDay) {
  static const int wmm2025Start = ZQJulianDay(2025, 1, 1);
  return julianDay >= wmm2025Start ? kZQGeomagneticSetWMM2025 : kZQGeomagneticSetIGRF2005;
}

namespace kh {

std::optional<GeomagneticCoefficientSet> readGeomagneticCoefficientSet(std::string_view text,
                                                                       std::string* error) {
  GeomagneticCoefficientSet set;
  bool haveNumber = false, haveName = false, haveEpoch = false, haveDegree = false;
  bool seen[kN + 1][kN + 1] = {};
  int lineNumber = 0;
  // Captures lineNumber by reference, so the message names the line being read at the time of the
  // call.
  auto bad = [&](const std::string& why) {
    fail(error, "line " + std::to_string(lineNumber) + ": " + why);
    return std::nullopt;
  };
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    // Without a final newline, find gives npos and substr takes all that is left, so the last line
    // is still read.
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    ++lineNumber;
    // splitFields does not count a carriage return as a blank; left in place it would stick to the
    // last field or to the name.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> fields = splitFields(line);
    if (fields.empty() || fields[0].front() == '#') continue;
    const std::string_view key = fields[0];
    if (key == "set" || key == "degree") {
      const auto value = fields.size() == 2 ? finiteNumber(fields[1]) : std::nullopt;
      if (!value || *value != std::floor(*value)) return bad("bad " + std::string(key));
      if (key == "set") {
        set.number = static_cast<int>(*value);
        haveNumber = true;
      } else {
        // Checked before the value is stored, because set.degree later bounds the row indexes into
        // tables of kN + 1 entries.
        if (*value < 1 || *value > kN) return bad("degree out of range");
        // Rows already read were checked against the first degree, so a second one is refused.
        if (haveDegree) return bad("repeated degree");
        set.degree = static_cast<int>(*value);
        haveDegree = true;
      }
    } else if (key == "name") {
      // Only blanks can stand before the key, so the first match is the key itself. The name is
      // cut from the line, not from the fields, to keep its inner spaces.
      const std::size_t start = line.find("name") + 4;
      std::string_view name = line.substr(start);
      while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
      set.name = std::string(name);
      haveName = true;
    } else if (key == "epoch") {
      // YYYY-MM-DD
      if (fields.size() != 2 || fields[1].size() != 10 || fields[1][4] != '-' ||
          fields[1][7] != '-')
        return bad("bad epoch");
      const auto y = finiteNumber(fields[1].substr(0, 4));
      const auto m = finiteNumber(fields[1].substr(5, 2));
      const auto d = finiteNumber(fields[1].substr(8, 2));
      if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > 31) return bad("bad epoch");
      set.epochJulianDay =
          ZQJulianDay(static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d));
      haveEpoch = true;
    } else {
      // Any line with an unknown keyword also lands here and is judged as a coefficient row.
      if (!haveDegree) return bad("coefficient row before the degree");
      if (fields.size() != 6) return bad("a row needs n m g h gdot hdot");
      std::optional<double> v[6];
      for (int i = 0; i < 6; ++i) {
        v[i] = finiteNumber(fields[static_cast<std::size_t>(i)]);
        if (!v[i]) return bad("bad number");
      }
      const double n = *v[0], m = *v[1];
      if (n != std::floor(n) || m != std::floor(m) || n < 1 || n > set.degree || m < 0 || m > n)
        return bad("n or m out of range");
      // The range check above must come first: it makes both casts exact and both indexes valid.
      const auto ni = static_cast<std::size_t>(n), mi = static_cast<std::size_t>(m);
      if (seen[ni][mi]) return bad("repeated row");
      seen[ni][mi] = true;
      set.g[ni][mi] = *v[2];
      // h for m = 0 would be multiplied by sin(0), so it is stored as 0 whatever the row says. The
      // field must still hold a valid number.
      set.h[ni][mi] = mi == 0 ? 0.0 : *v[3];
      set.gdot[ni][mi] = *v[4];
      set.hdot[ni][mi] = mi == 0 ? 0.0 : *v[5];
    }
  }
  if (!haveNumber || !haveName || !haveEpoch || !haveDegree) {
    fail(error, "missing set, name, epoch or degree line");
    return std::nullopt;
  }
  // A row left out would silently count as 0 and move the variation.
  for (std::size_t n = 1; n <= static_cast<std::size_t>(set.degree); ++n) {
    // Degree n has n + 1 rows, so a set of degree 2 needs 5 rows and one of degree 13 needs 104.
    for (std::size_t m = 0; m <= n; ++m) {
      if (!seen[n][m]) {
        fail(error, "no row for n " + std::to_string(n) + " m " + std::to_string(m));
        return std::nullopt;
      }
    }
  }
  return set;
}

void installGeomagneticCoefficientSet(GeomagneticCoefficientSet set) {
  SetStore& store = setStore();
  std::lock_guard lock(store.mutex);
  const int number = set.number;
  store.sets[number] = std::make_shared<const GeomagneticCoefficientSet>(std::move(set));
  store.reported.erase(number);
}

// Works only from its arguments and the constant recursion factors, so it needs no lock.
double geomagneticVariation(const GeomagneticCoefficientSet& set, double latitude, double longitude,
                            double heightKm, int julianDay, double field[6]) {
  const RecursionFactors& f = recursionFactors();
  const double h = heightKm;

  // 1. Geodetic to geocentric.
  const double sinPhi = std::sin(latitude);
  const double cosPhi = std::cos(latitude);
  const double sin2 = sinPhi * sinPhi;
  // Equals kA at the equator and kB at the poles.
  const double sr = std::sqrt(kA2 * cosPhi * cosPhi + kB2 * sin2);
  // theta is the geocentric colatitude, 0 at the north pole. At latitude 45 degrees and height 0
  // it is about 45.19 degrees, because the ellipsoid is flattened.
  const double theta = std::atan2(cosPhi * (h * sr + kA2), sinPhi * (h * sr + kB2));
  const double r =
      std::sqrt(h * h + 2.0 * h * sr + (kA4 - (kA4 - kB4) * sin2) / (kA2 - (kA2 - kB2) * sin2));
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  // For m of 1 or more, P carries a factor s that offsets this division. When s is exactly 0 all
  // terms of c3 are 0, so bp comes out as 0.
  const double inverseS = 1.0 / (s == 0.0 ? s + kPoleEpsilon : s);

  // 2. Schmidt semi-normalised Legendre functions and their theta derivatives.
  double P[kN + 1][kN + 1] = {};
  double dP[kN + 1][kN + 1] = {};
  P[0][0] = 1.0;
  P[1][1] = s;
  P[1][0] = c;
  dP[0][0] = 0.0;
  dP[1][1] = c;
  dP[1][0] = -s;
  // The diagonal must be filled first, because the next loop starts each column m from P[m][m].
  for (int n = 2; n <= kN; ++n) {
    P[n][n] = P[n - 1][n - 1] * s * f.diagonal[n];
    dP[n][n] = (dP[n - 1][n - 1] * s + P[n - 1][n - 1] * c) * f.diagonal[n];
  }
  for (int m = 0; m <= kN; ++m) {
    for (int n = std::max(m + 1, 2); n <= kN; ++n) {
      // For n = 2 and m = 0 this gives (3c^2 - 1) / 2.
      P[n][m] =
          (P[n - 1][m] * c * (2.0 * n - 1.0) - P[n - 2][m] * f.previous[n][m]) * f.inverse[n][m];
      // The line above differentiated by theta, so it needs P[n - 1][m] as well as the two earlier
      // derivatives.
      dP[n][m] = ((dP[n - 1][m] * c - P[n - 1][m] * s) * (2.0 * n - 1.0) -
                  dP[n - 2][m] * f.previous[n][m]) *
                 f.inverse[n][m];
    }
  }

  // 3. Coefficients at the date (t may be negative: extrapolated backwards).
  const int N = std::clamp(set.degree, 1, kN);
  // From 2015-01-01 to 2017-07-02 is 913 days, so t is about 2.4997 years.
  const double t = (julianDay - set.epochJulianDay) / kDaysPerYear;
  double g[kN + 1][kN + 1] = {};
  double hh[kN + 1][kN + 1] = {};
  for (int n = 1; n <= N; ++n) {
    for (int m = 0; m <= N; ++m) {
      const auto ni = static_cast<std::size_t>(n), mi = static_cast<std::size_t>(m);
      g[n][m] = set.g[ni][mi] + t * set.gdot[ni][mi];
      hh[n][m] = set.h[ni][mi] + t * set.hdot[ni][mi];
    }
  }

  // 4. sin and cos of m * longitude.
  double sinM[kN + 1], cosM[kN + 1];
  for (int m = 0; m <= N; ++m) {
    sinM[m] = std::sin(m * longitude);
    cosM[m] = std::cos(m * longitude);
  }

  // 5. Synthesis.
  const double q = kFieldReferenceRadiusKm / r;
  // Starts at q^2 and is multiplied by q before each use, so degree n is weighted by q^(n + 2),
  // the first degree by q^3.
  double ratio = q * q;
  double br = 0.0, bt = 0.0, bp = 0.0;
  for (int n = 1; n <= N; ++n) {
    double c1 = 0.0, c2 = 0.0, c3 = 0.0;
    for (int m = 0; m <= n; ++m) {
      const double a = g[n][m] * cosM[m] + hh[n][m] * sinM[m];
      c1 += a * P[n][m];
      c2 += a * dP[n][m];
      // This is minus the derivative of a by longitude, times P; the m = 0 term vanishes.
      c3 += m * (g[n][m] * sinM[m] - hh[n][m] * cosM[m]) * P[n][m];
    }
    ratio *= q;
    br += (n + 1) * c1 * ratio;
    bt -= c2 * ratio;
    bp += c3 * ratio * inverseS;
  }

  // 6. Geodetic components.
  const double psi = theta - (std::numbers::pi / 2.0 - latitude);
  const double x = -bt * std::cos(psi) - br * std::sin(psi);
  const double y = bp;
  const double z = bt * std::sin(psi) - br * std::cos(psi);
  if (field != nullptr) {
    field[0] = br;
    field[1] = bt;
    field[2] = bp;
    field[3] = x;
    field[4] = y;
    field[5] = z;
  }
  // 7. No horizontal field (a magnetic pole): no direction, 0.
  if (x == 0.0 && y == 0.0) return 0.0;
  // With y = -445.9 and x = 6627.1 nT this gives about -3.85 degrees, which is West.
  return std::atan2(y, x);
}

}  // namespace kh

// The store keeps ownership of the returned set. The lock is held through the first reading, so
// other threads wait until the built-in sets are in place.
const kh::GeomagneticCoefficientSet* ZQGeomagneticCoefficients(int setNumber) {
  SetStore& store = setStore();
  std::lock_guard lock(store.mutex);
  if (!store.builtInRead) {
    // Set before the loop, so a damaged text is logged once and not read again on later calls.
    store.builtInRead = true;
    for (std::size_t i = 0; i < kh::kGeomagneticSetTextsCount; ++i) {
      std::string error;
      auto set = kh::readGeomagneticCoefficientSet(kh::kGeomagneticSetTexts[i], &error);
      if (!set) {
        // The tests read every built-in set: this is not reached in a build that passed them.
        kh::log("Built-in geomagnetic coefficient set " + std::to_string(i + 1) + " is damaged (" +
                error + ").");
        // One damaged text leaves the other sets usable. The number logged above is the text's
        // place in the array, counted from 1.
        continue;
      }
      const int number = set->number;
      // try_emplace leaves an existing entry alone, so a set installed before the first lookup
      // wins over the built-in one of the same number.
      store.sets.try_emplace(
          number, std::make_shared<const kh::GeomagneticCoefficientSet>(std::move(*set)));
    }
  }
  if (auto it = store.sets.find(setNumber); it != store.sets.end()) return it->second.get();
  // insert reports true only the first time a number is added, which limits the log to one line
  // per missing set.
  if (store.reported.insert(setNumber).second) {
    kh::log("Geomagnetic coefficient set " + std::to_string(setNumber) +
            " does not exist. Variation taken as 0.");
  }
  return nullptr;
}

double ZQGeomagneticVariation(double latitude, double longitude, double heightKm, int julianDay,
                              int setNumber, double field[6]) {
  const kh::GeomagneticCoefficientSet* set = ZQGeomagneticCoefficients(setNumber);
  if (set == nullptr) {
    if (field != nullptr) {
      for (int i = 0; i < 6; ++i) field[i] = 0.0;
    }
    return 0.0;
  }
  return kh::geomagneticVariation(*set, latitude, longitude, heightKm, julianDay, field);
}
