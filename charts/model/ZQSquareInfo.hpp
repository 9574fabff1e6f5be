// ZQSquareInfo.hpp: what the publishers' square pointer files list for one
// square of the chart world (ChartSquares.hpp reads them).
#pragma once

#include <memory>
#include <vector>

#include "platform/Geometry.hpp"

class ZQARCSCatalogueEntry;

/// The square information of a one- or ten-degree square.
struct ZQSquareInfo {
  /// The square's corner nearest to latitude 0 and longitude 0, the corner
  /// one square farther from the equator, the corner one square farther from
  /// longitude 0; seconds of arc.
  std::vector<kh::Point> squareVertices;
  /// The catalogue records of the charts listed for the square, publisher
  /// after publisher.
  std::vector<std::shared_ptr<ZQARCSCatalogueEntry>> squareChartList;
};
