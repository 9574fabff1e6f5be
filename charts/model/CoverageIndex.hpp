// CoverageIndex.hpp: the coverage outlines of the installed charts' catalogue
// and plan records, that the chart opener's panelsCoveringLonLat and
// panelsCoveringLonLatsInArray answer from.
//
// Each record's outline (CoverageOutline.hpp) and bounding box is built once
// and kept until the entry's catalogue record (or its vertices or plan
// records) is replaced. The openable charts' boxes are filed in a grid of
// cells of 1, 4, 16, 64 and 360 degrees, each box in the smallest cells
// that are at least as large as it (so in at most four), and a position is
// looked up in the one cell of each size that holds it. Outlines across the
// antimeridian, whose boxes lie in moved longitudes, are looked at for every
// position. So a lookup over thousands of charts looks at a few dozen boxes.
//
// The index is brought up to date when something has changed since the last
// lookup: the list of installed charts (another list, or the same vector at
// another address or of another length), or anything that takes a coverage
// revision (kh::nextCoverageRevision): a chart's status or record, a record's
// outline, plans or number, and a new list of installed charts in the
// controller. Whoever rearranges the charts of a list in place takes a
// revision too.
//
// The ...ByScan_ methods answer the same by a pass over every chart's box,
// the way lookups were answered before the grid: tests check that the two
// agree and the benchmarks time them side by side.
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
  /// The same answers from a pass over every openable chart's box, with the
  /// outlines brought up to date at every call (tests and benchmarks).
  std::vector<ZQCoverageRecord> panelsCoveringLonLatByScan_(const Charts& installed, Point lonLat,
                                                            bool* warning);
  std::vector<ZQCoverageRecord> panelsCoveringLonLatsByScan_(const Charts& installed,
                                                             const std::vector<Point>& lonLats,
                                                             bool* warning);
  /// Drops every built outline and the grid.
  void clear();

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
    std::int32_t sscale;  // the record's, for the sort
    std::size_t chart;    // database order
    std::size_t slot;     // 0 the chart's record, 1 + i plan i
  };

  // What a scan over positions reads of each entry, kept together so that a
  // route's positions pass over a small array.
  struct Bounds {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool openable = false;
    bool useBounds = false;
  };

  // A box filed in a cell, with the entry it stands for.
  struct Member {
    float minX, maxX, minY, maxY;
    std::uint32_t entry;
  };
  // One size of grid cell: the boxes that meet each cell, cell by cell
  // (row-major, from 180 W and 90 S), in one array.
  struct GridLevel {
    double cellsPerSecond = 0;  // 1 / the cell's side in seconds of arc
    int columns = 0, rows = 0;
    std::vector<std::uint32_t> starts;  // columns * rows + 1 offsets into members
    std::vector<Member> members;
    int column(double x) const;
    int row(double y) const;
  };

  const Entry& entryFor_(std::size_t index, const ZQARCSChart& chart);
  /// Brings every entry's outlines up to date with the installed charts;
  /// returns whether the related-charts warning is due.
  bool refresh_(const Charts& installed);
  /// refresh_ and a new grid, unless nothing has changed since the last.
  void update_(const Charts& installed);
  void buildGrid_();
  /// The records of entry i whose outlines contain the position, in slot order.
  void test_(std::size_t i, float x, float y, std::vector<Hit>& hits) const;
  /// The records containing the position, in database order (after refresh_).
  void scan_(Point lonLat, std::vector<Hit>& hits) const;
  /// The same from the grid (after update_), in no particular order.
  void lookUp_(Point lonLat, std::vector<Hit>& hits) const;
  static std::vector<ZQCoverageRecord> sorted_(std::vector<Hit>& hits);

  std::vector<Entry> entries_;
  std::vector<Bounds> bounds_;  // parallel to entries_

  // The grid, and what it was built from.
  std::vector<GridLevel> levels_;
  std::vector<std::uint32_t> unbounded_;  // openable entries without a usable box
  std::vector<std::uint32_t> slotBase_;   // entry i's first slot among all records
  const std::shared_ptr<ZQARCSChart>* builtFromCharts_ = nullptr;
  std::size_t builtFromCount_ = 0;
  std::uint64_t builtAtRevision_ = 0;
  bool gridCurrent_ = false;
  bool warning_ = false;
  // Positions covered per record, for the lookups over many positions.
  std::vector<std::uint32_t> coverCounts_;
};

}  // namespace kh
