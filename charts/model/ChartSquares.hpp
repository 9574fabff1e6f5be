// ChartSquares.hpp: the one- and ten-degree squares of the publishers' square
// pointer files (N50W000.PTR and its one-degree squares 0 to 99): a
// position's square names and the charts listed for its square.
//
// Positions are points of two floats in seconds of arc, x the longitude
// (east positive), y the latitude (north positive).
//
// Example:
//   ZQSquareInfo info = kh::squareInfoAtLonLat({-4320.0f, 185400.0f}, 1, publishers);
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "charts/model/ZQSquareInfo.hpp"
#include "platform/Geometry.hpp"

class ZQHCRFPublisher;

namespace kh {

/// The ten-degree square pointer file's name ("N50W000.PTR"), its quadrant
/// ("NW") and the one-degree square number (0 to 99) of a position.
struct SquareNames {
  std::string fileName;
  std::string quadrant;
  int oneDegreeSquare = 0;
};
SquareNames squareNamesAtLonLat(Point lonLat);

/// The square information of the square of `size` degrees (1 or 10; any other
/// size gives no charts and the ten-degree corner) holding the position, with
/// the charts of the publishers' square pointer files in publisher order.
ZQSquareInfo squareInfoAtLonLat(Point lonLat, int squareSize,
                                const std::vector<std::shared_ptr<ZQHCRFPublisher>>& publishers);

}  // namespace kh
