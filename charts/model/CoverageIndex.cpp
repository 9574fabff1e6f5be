#include "charts/model/CoverageIndex.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSPlanCatalogueEntry.hpp"
#include "charts/model/ZQChartLookup.hpp"

namespace kh {

const CoverageIndex::Entry& CoverageIndex::entryFor_(std::size_t index, const ZQARCSChart& chart) {
  if (entries_.size() <= index) entries_.resize(index + 1);
  Entry& entry = entries_[index];
  const auto& record = chart.catEntryCurrent();
  bool current = entry.source == record && !entry.prepared.empty() == bool(record);
  if (current && record) {
    const auto& plans = record->planCatalogueEntries();
    current =
        entry.revision == record->coverageRevision() && entry.planRevisions.size() == plans.size();
    for (std::size_t i = 0; current && i < plans.size(); ++i)
      current = entry.planRevisions[i] == (plans[i] ? plans[i]->coverageRevision() : 0);
  }
  if (current) return entry;

  // Build (or rebuild) the outlines of this entry's records.
  entry = Entry{};
  entry.source = record;
  if (!record) return entry;
  const auto& plans = record->planCatalogueEntries();
  entry.revision = record->coverageRevision();
  // A record without plan information (not one with an empty list) is the
  // chart "without plan records" of the related-charts warning.
  entry.hasPlans = record->hasPlanCatalogueEntries();
  ZQCoverageRecord chartRecord{record, nullptr};
  entry.prepared.push_back(
      {chartRecord, CoverageOutline(record->vertices(), record->chartNumber())});
  for (const auto& plan : plans) {
    entry.planRevisions.push_back(plan ? plan->coverageRevision() : 0);
    if (!plan) continue;
    entry.prepared.push_back(
        {ZQCoverageRecord{nullptr, plan}, CoverageOutline(plan->vertices(), plan->chartNumber())});
  }
  entry.useBounds = true;
  entry.minX = entry.minY = std::numeric_limits<double>::infinity();
  entry.maxX = entry.maxY = -std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < entry.prepared.size(); ++k) {
    if (k > 0 && !entry.hasPlans) break;
    const CoverageOutline& outline = entry.prepared[k].outline;
    if (outline.empty()) continue;
    if (outline.crossesAntimeridian()) {
      entry.useBounds = false;
      break;
    }
    entry.minX = std::min(entry.minX, outline.minX());
    entry.maxX = std::max(entry.maxX, outline.maxX());
    entry.minY = std::min(entry.minY, outline.minY());
    entry.maxY = std::max(entry.maxY, outline.maxY());
  }
  return entry;
}

bool CoverageIndex::refresh_(const Charts& installed) {
  gridCurrent_ = false;
  bool warn = false;
  if (entries_.size() > installed.size()) entries_.resize(installed.size());
  bounds_.assign(installed.size(), Bounds{});
  for (std::size_t i = 0; i < installed.size(); ++i) {
    const ZQARCSChart* chart = installed[i].get();
    if (chart == nullptr || chart->status() < kChartStatusOpenable) continue;
    const Entry& entry = entryFor_(i, *chart);
    if (!entry.hasPlans) warn = true;
    bounds_[i] = {entry.minX, entry.maxX, entry.minY, entry.maxY, true, entry.useBounds};
  }
  return warn;
}

void CoverageIndex::test_(std::size_t i, float x, float y, std::vector<Hit>& hits) const {
  const Entry& entry = entries_[i];
  for (std::size_t k = 0; k < entry.prepared.size(); ++k) {
    // Without plan records only the chart's own record is looked at.
    if (k > 0 && !entry.hasPlans) break;
    const Prepared& prepared = entry.prepared[k];
    if (prepared.outline.contains(x, y))
      hits.push_back({&prepared.record, prepared.record.sscale(), i, k});
  }
}

void CoverageIndex::scan_(Point lonLat, std::vector<Hit>& hits) const {
  const double x = lonLat.x, y = lonLat.y;
  for (std::size_t i = 0; i < bounds_.size(); ++i) {
    const Bounds& b = bounds_[i];
    if (!b.openable) continue;
    if (b.useBounds && !(x >= b.minX && x <= b.maxX && y >= b.minY && y <= b.maxY)) continue;
    test_(i, lonLat.x, lonLat.y, hits);
  }
}

// --- The grid ------------------------------------------------------------------

namespace {

constexpr double kWestEdgeSeconds = -648000.0;   // 180 W
constexpr double kSouthEdgeSeconds = -324000.0;  // 90 S
constexpr double kWorldWidthSeconds = 1296000.0;
constexpr double kWorldHeightSeconds = 648000.0;
constexpr double kSecondsPerDegree = 3600.0;
// Cell sides; a box goes to the smallest cells of which at most four fit
// across its larger side, so it is filed in at most 5 x 5 cells and a cell
// holds few boxes much larger than itself.
constexpr std::array<double, 8> kCellDegrees = {1, 2, 4, 8, 16, 32, 64, 360};
constexpr double kCellsAcrossABox = 4.0;

int cellOf(double offset, double cellsPerSecond, int count) {
  // In double before the conversion: a position far outside the world (a
  // damaged record) lands in the edge cell instead of overflowing. Boxes and
  // positions are placed by this one function, so its rounding is the same
  // for both.
  const double index = std::floor(offset * cellsPerSecond);
  return int(std::clamp(index, 0.0, double(count - 1)));
}

bool isFinite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

}  // namespace

int CoverageIndex::GridLevel::column(double x) const {
  return cellOf(x - kWestEdgeSeconds, cellsPerSecond, columns);
}

int CoverageIndex::GridLevel::row(double y) const {
  return cellOf(y - kSouthEdgeSeconds, cellsPerSecond, rows);
}

void CoverageIndex::clear() {
  entries_.clear();
  bounds_.clear();
  gridCurrent_ = false;
}

void CoverageIndex::update_(const Charts& installed) {
  // Read before anything is looked at: a change made meanwhile takes a later
  // revision, and the next lookup brings the index up to date again.
  const std::uint64_t revision = lastCoverageRevision();
  if (gridCurrent_ && revision == builtAtRevision_ && installed.data() == builtFromCharts_ &&
      installed.size() == builtFromCount_)
    return;
  warning_ = refresh_(installed);
  builtFromCharts_ = installed.data();
  builtFromCount_ = installed.size();
  builtAtRevision_ = revision;
  buildGrid_();
  gridCurrent_ = true;
}

namespace {

// A box that can only grow; empty until something is added.
struct Box {
  double minX = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();
  void add(double x0, double x1, double y0, double y1) {
    minX = std::min(minX, x0);
    maxX = std::max(maxX, x1);
    minY = std::min(minY, y0);
    maxY = std::max(maxY, y1);
  }
  bool empty() const { return !(minX <= maxX && minY <= maxY); }
};

// The float at or below (down) or at or above the value, so that a box of
// floats holds every position its box of doubles holds.
float outward(double value, bool down) {
  float f = float(value);
  if (down && double(f) > value) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  if (!down && double(f) < value) f = std::nextafter(f, std::numeric_limits<float>::infinity());
  return f;
}

}  // namespace

void CoverageIndex::buildGrid_() {
  unbounded_.clear();
  slotBase_.assign(entries_.size() + 1, 0);
  for (std::size_t i = 0; i < entries_.size(); ++i)
    slotBase_[i + 1] = slotBase_[i] + std::uint32_t(entries_[i].prepared.size());
  coverCounts_.assign(slotBase_.back(), 0);

  // The boxes to file, with the level of each and the cells it spans there.
  struct Span {
    Member member;
    std::size_t level;
    int column0, column1, row0, row1;
  };
  std::vector<Span> spans;
  auto file = [&](std::uint32_t entry, const Box& box) {
    if (box.empty()) return;
    const double extent = std::max(box.maxX - box.minX, box.maxY - box.minY);
    std::size_t level = 0;
    while (level + 1 < kCellDegrees.size() &&
           kCellsAcrossABox * kCellDegrees[level] * kSecondsPerDegree < extent)
      ++level;
    const Member member{outward(box.minX, true), outward(box.maxX, false), outward(box.minY, true),
                        outward(box.maxY, false), entry};
    spans.push_back({member, level, 0, 0, 0, 0});
  };
  for (std::size_t i = 0; i < bounds_.size(); ++i) {
    const Bounds& b = bounds_[i];
    if (!b.openable) continue;
    const auto entry = std::uint32_t(i);
    if (b.useBounds) {
      if (isFinite(b.minX, b.maxX, b.minY, b.maxY))
        file(entry, Box{b.minX, b.maxX, b.minY, b.maxY});
      else
        unbounded_.push_back(entry);
      continue;
    }
    // Outlines across the antimeridian test a western position 360 degrees
    // east: one box for the positions from 0 eastwards, one for those west
    // of 0, each the union of what its positions are tested against.
    const Entry& e = entries_[i];
    Box east, west;
    bool finite = true;
    for (std::size_t k = 0; k < e.prepared.size(); ++k) {
      if (k > 0 && !e.hasPlans) break;
      const CoverageOutline& o = e.prepared[k].outline;
      if (o.empty()) continue;
      finite = finite && isFinite(o.minX(), o.maxX(), o.minY(), o.maxY());
      const double moved = o.crossesAntimeridian() ? kWorldWidthSeconds : 0.0;
      east.add(o.minX(), o.maxX(), o.minY(), o.maxY());
      west.add(o.minX() - moved, o.maxX() - moved, o.minY(), o.maxY());
    }
    if (!finite) {
      unbounded_.push_back(entry);
      continue;
    }
    east.minX = std::max(east.minX, 0.0);
    west.maxX = std::min(west.maxX, -std::numeric_limits<double>::denorm_min());
    file(entry, east);
    file(entry, west);
  }
  levels_.resize(kCellDegrees.size());
  for (std::size_t l = 0; l < levels_.size(); ++l) {
    GridLevel& grid = levels_[l];
    const double cellSeconds = kCellDegrees[l] * kSecondsPerDegree;
    grid.cellsPerSecond = 1.0 / cellSeconds;
    grid.columns = int(std::ceil(kWorldWidthSeconds / cellSeconds));
    grid.rows = int(std::ceil(kWorldHeightSeconds / cellSeconds));
    grid.starts.assign(std::size_t(grid.columns) * std::size_t(grid.rows) + 1, 0);
  }
  // Count, then fill: each level's members cell by cell, in database order.
  for (Span& span : spans) {
    GridLevel& grid = levels_[span.level];
    span.column0 = grid.column(span.member.minX);
    span.column1 = grid.column(span.member.maxX);
    span.row0 = grid.row(span.member.minY);
    span.row1 = grid.row(span.member.maxY);
    for (int r = span.row0; r <= span.row1; ++r)
      for (int c = span.column0; c <= span.column1; ++c)
        ++grid.starts[std::size_t(r) * std::size_t(grid.columns) + std::size_t(c) + 1];
  }
  for (GridLevel& grid : levels_) {
    for (std::size_t k = 1; k < grid.starts.size(); ++k) grid.starts[k] += grid.starts[k - 1];
    grid.members.resize(grid.starts.back());
  }
  std::vector<std::vector<std::uint32_t>> next(levels_.size());
  for (std::size_t l = 0; l < levels_.size(); ++l)
    next[l].assign(levels_[l].starts.begin(), levels_[l].starts.end() - 1);
  for (const Span& span : spans) {
    GridLevel& grid = levels_[span.level];
    for (int r = span.row0; r <= span.row1; ++r)
      for (int c = span.column0; c <= span.column1; ++c)
        grid.members[next[span.level][std::size_t(r) * std::size_t(grid.columns) +
                                      std::size_t(c)]++] = span.member;
  }
}

void CoverageIndex::lookUp_(Point lonLat, std::vector<Hit>& hits) const {
  const float x = lonLat.x, y = lonLat.y;
  if (std::isfinite(x) && std::isfinite(y)) {
    for (const GridLevel& grid : levels_) {
      if (grid.members.empty()) continue;
      const std::size_t cell =
          std::size_t(grid.row(y)) * std::size_t(grid.columns) + std::size_t(grid.column(x));
      for (std::uint32_t k = grid.starts[cell]; k < grid.starts[cell + 1]; ++k) {
        const Member& m = grid.members[k];
        if (x >= m.minX && x <= m.maxX && y >= m.minY && y <= m.maxY) test_(m.entry, x, y, hits);
      }
    }
  }
  for (std::uint32_t i : unbounded_) test_(i, x, y, hits);
}

std::vector<ZQCoverageRecord> CoverageIndex::panelsCoveringLonLat(const Charts& installed,
                                                                  Point lonLat, bool* warning) {
  update_(installed);
  if (warning) *warning = warning_;
  std::vector<Hit> hits;
  lookUp_(lonLat, hits);
  return sorted_(hits);
}

std::vector<ZQCoverageRecord> CoverageIndex::panelsCoveringLonLats(
    const Charts& installed, const std::vector<Point>& lonLats, bool* warning) {
  update_(installed);
  if (warning) *warning = warning_;
  // Positions covered per record: counted in place, then the records with
  // the most gathered; the sort puts them in database order between equal
  // scales.
  std::vector<Hit> hits, counted;
  for (const Point& lonLat : lonLats) {
    hits.clear();
    lookUp_(lonLat, hits);
    for (const Hit& hit : hits)
      if (coverCounts_[slotBase_[hit.chart] + hit.slot]++ == 0) counted.push_back(hit);
  }
  std::uint32_t best = 0;
  for (const Hit& hit : counted)
    best = std::max(best, coverCounts_[slotBase_[hit.chart] + hit.slot]);
  hits.clear();
  for (const Hit& hit : counted) {
    std::uint32_t& count = coverCounts_[slotBase_[hit.chart] + hit.slot];
    if (count == best) hits.push_back(hit);
    count = 0;
  }
  return sorted_(hits);
}

std::vector<ZQCoverageRecord> CoverageIndex::sorted_(std::vector<Hit>& hits) {
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    // ZQSortByScale's order, on the scale read once per hit.
    if (a.sscale != b.sscale) return a.sscale < b.sscale;
    return a.chart != b.chart ? a.chart < b.chart : a.slot < b.slot;
  });
  std::vector<ZQCoverageRecord> result;
  result.reserve(hits.size());
  for (const Hit& hit : hits) result.push_back(*hit.record);
  return result;
}

std::vector<ZQCoverageRecord> CoverageIndex::panelsCoveringLonLatByScan_(const Charts& installed,
                                                                         Point lonLat,
                                                                         bool* warning) {
  const bool warn = refresh_(installed);
  if (warning) *warning = warn;
  std::vector<Hit> hits;
  scan_(lonLat, hits);
  return sorted_(hits);
}

std::vector<ZQCoverageRecord> CoverageIndex::panelsCoveringLonLatsByScan_(
    const Charts& installed, const std::vector<Point>& lonLats, bool* warning) {
  // Count, for each record, the positions it covers; the key is the record's
  // place in the database, so equal scales keep database order.
  std::map<std::pair<std::size_t, std::size_t>, std::pair<Hit, std::size_t>> counts;
  // The installed charts do not change during the call: their outlines are
  // brought up to date once for all the positions.
  const bool warn = refresh_(installed);
  if (warning) *warning = warn;
  std::vector<Hit> hits;
  for (const Point& lonLat : lonLats) {
    hits.clear();
    scan_(lonLat, hits);
    for (const Hit& hit : hits) {
      auto [it, inserted] = counts.try_emplace({hit.chart, hit.slot}, hit, 0);
      ++it->second.second;
    }
  }
  std::size_t best = 0;
  for (const auto& [key, value] : counts) best = std::max(best, value.second);
  hits.clear();
  if (best >= 1)
    for (const auto& [key, value] : counts)
      if (value.second == best) hits.push_back(value.first);
  return sorted_(hits);
}

}  // namespace kh
