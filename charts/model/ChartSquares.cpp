/*
 * Turns a position in seconds of arc into the names under which publishers list charts by square,
 * then gathers those charts and the square's corners. squareInfoAtLonLat takes its names from
 * squareNamesAtLonLat and asks each publisher in turn. Both work on absolute degrees and add the
 * hemisphere afterwards, so squares mirror each other across the equator and Greenwich.
 */
#include "charts/model/ChartSquares.hpp"

#include <cmath>
#include <cstdio>

#include "charts/model/ZQHCRFPublisher.hpp"

namespace {

constexpr double kSecondsPerDegree = 3600.0;

}  // namespace

namespace kh {

// For (-4320, 185400), 1.2 W 51.5 N, the tens are 0 and 50: the file is N50W000.PTR, the quadrant
// NW, and the remaining digits 1 and 1 give square 11.
SquareNames squareNamesAtLonLat(Point lonLat) {
  const double lonDeg = double(lonLat.x) / kSecondsPerDegree;
  const double latDeg = double(lonLat.y) / kSecondsPerDegree;
  const double l10 = 10.0 * std::floor(std::fabs(lonDeg) / 10.0);
  const double a10 = 10.0 * std::floor(std::fabs(latDeg) / 10.0);
  // A coordinate of exactly 0 counts as north or east.
  const char* ns = lonLat.y < 0 ? "S" : "N";
  const char* ew = lonLat.x < 0 ? "W" : "E";
  SquareNames names;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%02.0f%s%03.0f.PTR", ns, a10, ew, l10);
  names.fileName = buffer;
  names.quadrant = std::string(ns) + ew;
  const double a = std::floor(std::fabs(latDeg)) - a10;
  const double l = std::floor(std::fabs(lonDeg)) - l10;
  // a and l are digits for every finite position; anything else is square 0.
  if (a >= 0 && a <= 9 && l >= 0 && l <= 9) names.oneDegreeSquare = int(10 * a + l);
  return names;
}

ZQSquareInfo squareInfoAtLonLat(Point lonLat, int squareSize,
                                const std::vector<std::shared_ptr<ZQHCRFPublisher>>& publishers) {
  const SquareNames names = squareNamesAtLonLat(lonLat);
  const double lonDeg = double(lonLat.x) / kSecondsPerDegree;
  const double latDeg = double(lonLat.y) / kSecondsPerDegree;
  double cornerA = 10.0 * std::floor(std::fabs(latDeg) / 10.0);
  double cornerL = 10.0 * std::floor(std::fabs(lonDeg) / 10.0);
  ZQSquareInfo info;
  if (squareSize == 1) {
    cornerA = std::floor(std::fabs(latDeg));
    cornerL = std::floor(std::fabs(lonDeg));
    for (const auto& publisher : publishers) {
      if (!publisher) continue;
      auto list = publisher->largeScaleChartsInOneDegreeSquare(names.oneDegreeSquare,
                                                               names.fileName, names.quadrant);
      // Lists are joined as they come, so a chart returned by two publishers appears twice.
      info.squareChartList.insert(info.squareChartList.end(), list.begin(), list.end());
    }
  } else if (squareSize == 10) {
    for (const auto& publisher : publishers) {
      if (!publisher) continue;
      auto list = publisher->smallScaleChartsInTenDegreeSquare(names.fileName, names.quadrant);
      info.squareChartList.insert(info.squareChartList.end(), list.begin(), list.end());
    }
  }
  const double signA = lonLat.y < 0 ? -1.0 : 1.0;
  const double signL = lonLat.x < 0 ? -1.0 : 1.0;
  const double size = squareSize;
  const double s = kSecondsPerDegree;
  // The corner nearest (0, 0) comes first, then the one further from the equator, then the one
  // further from Greenwich. For the position above and size 1: (-3600, 183600), (-3600, 187200),
  // (-7200, 183600).
  info.squareVertices = {
      Point{float(signL * cornerL * s), float(signA * cornerA * s)},
      Point{float(signL * cornerL * s), float(signA * (cornerA + size) * s)},
      Point{float((cornerL + size) * signL * s), float(signA * cornerA * s)},
  };
  return info;
}

}  // namespace kh
