// ZQChartLookup.hpp: finding charts by position. The geometry and ordering
// of the lookups (ZQLonLatIsOnPanel, ZQSortByScale), the square information
// of the publishers' square pointer files, and the coverage index over the
// installed charts' catalogue records that the chart opener's
// panelsCoveringLonLat and panelsCoveringLonLatsInArray answer from.
//
// Positions are points of two floats in seconds of arc, x the longitude
// (east positive), y the latitude (north positive). Outline arithmetic is in
// double. An outline whose consecutive vertices jump across longitude 180
// (one east, one west, more than 180 degrees apart) is taken across the
// antimeridian: its western longitudes, and a western position, are moved
// 360 degrees east before the test. Chart "4000" (the world chart) is never
// taken across it. Containment is by the non-zero winding rule.
//
// The coverage index builds each record's outline and bounding box once and
// keeps them until the entry's catalogue record (or its vertices or plan
// records) is replaced, so a lookup over thousands of charts is a pass over
// bounding boxes.
//
// Example:
//   if (ZQLonLatIsOnPanel(lon, lat, *chart->catEntryCurrent())) ...
//   std::stable_sort(records.begin(), records.end(), [](auto& a, auto& b) {
//     return ZQSortByScale(a, b, nullptr) < 0; });
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "charts/model/PortolanConstants.hpp"
#include "platform/Geometry.hpp"
#include "platform/Object.hpp"

class ZQARCSCatalogueEntry;
class ZQARCSChart;
class ZQARCSPlanCatalogueEntry;
class ZQHCRFPublisher;
namespace kh {
class UserDefaults;
}

/// A catalogue record or a plan record, as the lookups by outline return
/// them: exactly one of the two is set.
struct ZQCoverageRecord {
  std::shared_ptr<ZQARCSCatalogueEntry> chart;     ///< a chart's record (CHART.CAT)
  std::shared_ptr<ZQARCSPlanCatalogueEntry> plan;  ///< an inset plan's record (PLAN.CAT)

  /// The record as an object (null when neither is set).
  kh::ObjectPtr object() const;
  /// Empty, 0 and no vertices when neither is set.
  const std::string& chartNumber() const;
  std::int32_t sscale() const;
  const std::vector<kh::Point>& vertices() const;

  friend bool operator==(const ZQCoverageRecord&, const ZQCoverageRecord&) = default;
};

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

/// Whether the position (seconds of arc) lies inside the record's coverage
/// outline; false for a record without vertices.
bool ZQLonLatIsOnPanel(float lon, float lat, const ZQARCSCatalogueEntry& entry);
bool ZQLonLatIsOnPanel(float lon, float lat, const ZQARCSPlanCatalogueEntry& entry);
bool ZQLonLatIsOnPanel(float lon, float lat, const ZQCoverageRecord& record);

/// The ordering by scale denominator: -1 when a's sscale is smaller (a
/// larger-scale chart, which comes first), 1 when larger, 0 when equal. The
/// context is ignored.
int ZQSortByScale(const ZQCoverageRecord& a, const ZQCoverageRecord& b, void* context);

namespace kh {

/// One record's coverage outline, prepared for repeated tests.
class CoverageOutline {
 public:
  CoverageOutline() = default;
  CoverageOutline(const std::vector<Point>& vertices, std::string_view chartNumber);
  bool contains(float lon, float lat) const;
  bool crossesAntimeridian() const { return crossesAntimeridian_; }
  bool empty() const { return polygon_.empty(); }
  /// The bounding box (longitudes moved east for an outline across the
  /// antimeridian); meaningless while empty.
  double minX() const { return minX_; }
  double maxX() const { return maxX_; }
  double minY() const { return minY_; }
  double maxY() const { return maxY_; }

 private:
  struct Vertex {
    double x, y;
  };
  std::vector<Vertex> polygon_;
  bool crossesAntimeridian_ = false;
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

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

/// The coverage outlines of the installed charts' catalogue and plan
/// records, built on first use and rebuilt for an entry whose record changes.
class CoverageIndex {
 public:
  using Charts = std::vector<std::shared_ptr<ZQARCSChart>>;

  /// The records of the openable charts (status 2241 or more) whose outlines
  /// contain the position, sorted by ZQSortByScale with database order (each
  /// chart's record, then its plan records) between equal scales. *warning
  /// is set when some openable chart's record has no plan records.
  std::vector<ZQCoverageRecord> panelsCoveringLonLat(const Charts& installed, Point lonLat,
                                                     bool* warning);
  /// The records covering the largest number (at least 1) of the positions,
  /// sorted likewise. *warning as above.
  std::vector<ZQCoverageRecord> panelsCoveringLonLats(const Charts& installed,
                                                      const std::vector<Point>& lonLats,
                                                      bool* warning);
  /// Drops every built outline.
  void clear() {
    entries_.clear();
    bounds_.clear();
  }

 private:
  struct Prepared {
    ZQCoverageRecord record;
    CoverageOutline outline;
  };
  struct Entry {
    std::shared_ptr<ZQARCSCatalogueEntry> source;  // what the outlines were built from
    // The coverage revisions the outlines were built at (0: no plan record).
    std::uint64_t revision = 0;
    std::vector<std::uint64_t> planRevisions;
    bool hasPlans = false;
    // The union of the bounding boxes of the outlines looked at (the chart's
    // record, and its plans when it has any), so most charts are passed over
    // without touching their outlines; off for an outline across the
    // antimeridian, whose box lies in moved longitudes.
    bool useBounds = false;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::vector<Prepared> prepared;  // the chart's record first, then its plans
  };
  struct Hit {
    const ZQCoverageRecord* record;
    std::size_t chart;  // database order
    std::size_t slot;   // 0 the chart's record, 1 + i plan i
  };

  // What a scan over positions reads of each entry, kept together so that a
  // route's positions pass over a small array.
  struct Bounds {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool openable = false;
    bool useBounds = false;
  };

  const Entry& entryFor_(std::size_t index, const ZQARCSChart& chart);
  /// Brings every entry's outlines up to date with the installed charts;
  /// returns whether the related-charts warning is due.
  bool refresh_(const Charts& installed);
  /// The records containing the position, in database order (after refresh_).
  void scan_(Point lonLat, std::vector<Hit>& hits) const;
  static std::vector<ZQCoverageRecord> sorted_(std::vector<Hit>& hits);

  std::vector<Entry> entries_;
  std::vector<Bounds> bounds_;  // parallel to entries_
};

/// Writes the related-charts warning flag, only when it differs from what is
/// stored.
void storeRelatedChartsWarning(UserDefaults& defaults, bool warning);

}  // namespace kh
