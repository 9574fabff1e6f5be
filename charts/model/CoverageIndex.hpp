// CoverageIndex.hpp: the coverage outlines of the installed charts' catalogue
// and plan records, that the chart opener's panelsCoveringLonLat and
// panelsCoveringLonLatsInArray answer from.
//
// Each record's outline (CoverageOutline.hpp) and bounding box is built once
// and kept until the entry's catalogue record (or its vertices or plan
// records) is replaced, so a lookup over thousands of charts is a pass over
// bounding boxes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "charts/model/CoverageOutline.hpp"
#include "charts/model/ZQCoverageRecord.hpp"
#include "platform/Geometry.hpp"

class ZQARCSCatalogueEntry;
class ZQARCSChart;

namespace kh {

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

}  // namespace kh
