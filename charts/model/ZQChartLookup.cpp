// ZQChartLookup.cpp: outlines, squares and the coverage index.
#include "charts/model/ZQChartLookup.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSPlanCatalogueEntry.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/UserDefaults.hpp"

namespace {

constexpr double kHalfTurnSeconds = 648000.0;    // 180 degrees
constexpr double kWholeTurnSeconds = 1296000.0;  // 360 degrees
constexpr double kSecondsPerDegree = 3600.0;
/// The world chart, whose outline spans every longitude: never taken across
/// the antimeridian.
constexpr std::string_view kWorldChartNumber = "4000";

const std::string& emptyString() {
  static const std::string empty;
  return empty;
}
const std::vector<kh::Point>& noVertices() {
  static const std::vector<kh::Point> none;
  return none;
}

// > 0 when p lies left of the directed line a -> b.
double isLeft(double ax, double ay, double bx, double by, double px, double py) {
  return (bx - ax) * (py - ay) - (px - ax) * (by - ay);
}

}  // namespace

kh::ObjectPtr ZQCoverageRecord::object() const {
  if (chart) return chart;
  return plan;
}

const std::string& ZQCoverageRecord::chartNumber() const {
  if (chart) return chart->chartNumber();
  if (plan) return plan->chartNumber();
  return emptyString();
}

std::int32_t ZQCoverageRecord::sscale() const {
  if (chart) return chart->sscale();
  if (plan) return plan->sscale();
  return 0;
}

const std::vector<kh::Point>& ZQCoverageRecord::vertices() const {
  if (chart) return chart->vertices();
  if (plan) return plan->vertices();
  return noVertices();
}

bool ZQLonLatIsOnPanel(float lon, float lat, const ZQARCSCatalogueEntry& entry) {
  return kh::CoverageOutline(entry.vertices(), entry.chartNumber()).contains(lon, lat);
}

bool ZQLonLatIsOnPanel(float lon, float lat, const ZQARCSPlanCatalogueEntry& entry) {
  return kh::CoverageOutline(entry.vertices(), entry.chartNumber()).contains(lon, lat);
}

bool ZQLonLatIsOnPanel(float lon, float lat, const ZQCoverageRecord& record) {
  return kh::CoverageOutline(record.vertices(), record.chartNumber()).contains(lon, lat);
}

int ZQSortByScale(const ZQCoverageRecord& a, const ZQCoverageRecord& b, void* /*context*/) {
  const std::int32_t sa = a.sscale();
  const std::int32_t sb = b.sscale();
  return sa < sb ? -1 : sa > sb ? 1 : 0;
}

namespace kh {

CoverageOutline::CoverageOutline(const std::vector<Point>& vertices, std::string_view chartNumber) {
  if (vertices.empty()) return;
  // Only the edges between consecutive vertices are looked at; the closing
  // edge back to the first vertex is not.
  if (chartNumber != kWorldChartNumber) {
    for (std::size_t i = 1; i < vertices.size(); ++i) {
      const double a = vertices[i - 1].x;
      const double b = vertices[i].x;
      if (((a > 0 && b < 0) || (a < 0 && b > 0)) && std::fabs(a - b) > kHalfTurnSeconds) {
        crossesAntimeridian_ = true;
        break;
      }
    }
  }
  polygon_.reserve(vertices.size());
  minX_ = minY_ = std::numeric_limits<double>::infinity();
  maxX_ = maxY_ = -std::numeric_limits<double>::infinity();
  for (const Point& v : vertices) {
    double x = v.x;
    const double y = v.y;
    if (crossesAntimeridian_ && x < 0) x += kWholeTurnSeconds;
    polygon_.push_back({x, y});
    minX_ = std::min(minX_, x);
    maxX_ = std::max(maxX_, x);
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
  }
}

bool CoverageOutline::contains(float lonIn, float latIn) const {
  if (polygon_.empty()) return false;
  double px = lonIn;
  const double py = latIn;
  if (crossesAntimeridian_ && px < 0) px += kWholeTurnSeconds;
  // NaN fails every comparison, so a NaN position is inside nothing.
  if (!(px >= minX_ && px <= maxX_ && py >= minY_ && py <= maxY_)) return false;
  int winding = 0;
  const std::size_t n = polygon_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vertex& a = polygon_[i];
    const Vertex& b = polygon_[(i + 1) % n];
    if (a.y <= py) {
      if (b.y > py && isLeft(a.x, a.y, b.x, b.y, px, py) > 0) ++winding;
    } else if (b.y <= py && isLeft(a.x, a.y, b.x, b.y, px, py) < 0) {
      --winding;
    }
  }
  return winding != 0;
}

SquareNames squareNamesAtLonLat(Point lonLat) {
  const double lonDeg = double(lonLat.x) / kSecondsPerDegree;
  const double latDeg = double(lonLat.y) / kSecondsPerDegree;
  const double l10 = 10.0 * std::floor(std::fabs(lonDeg) / 10.0);
  const double a10 = 10.0 * std::floor(std::fabs(latDeg) / 10.0);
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
  info.squareVertices = {
      Point{float(signL * cornerL * s), float(signA * cornerA * s)},
      Point{float(signL * cornerL * s), float(signA * (cornerA + size) * s)},
      Point{float((cornerL + size) * signL * s), float(signA * cornerA * s)},
  };
  return info;
}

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
  // A record read without plan records has an empty list: that is the
  // chart "without plan records" of the related-charts warning.
  entry.hasPlans = !plans.empty();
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

void CoverageIndex::scan_(Point lonLat, std::vector<Hit>& hits) const {
  const double x = lonLat.x, y = lonLat.y;
  for (std::size_t i = 0; i < bounds_.size(); ++i) {
    const Bounds& b = bounds_[i];
    if (!b.openable) continue;
    if (b.useBounds && !(x >= b.minX && x <= b.maxX && y >= b.minY && y <= b.maxY)) continue;
    const Entry& entry = entries_[i];
    for (std::size_t k = 0; k < entry.prepared.size(); ++k) {
      // Without plan records only the chart's own record is looked at.
      if (k > 0 && !entry.hasPlans) break;
      if (entry.prepared[k].outline.contains(lonLat.x, lonLat.y))
        hits.push_back({&entry.prepared[k].record, i, k});
    }
  }
}

std::vector<ZQCoverageRecord> CoverageIndex::sorted_(std::vector<Hit>& hits) {
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    const int order = ZQSortByScale(*a.record, *b.record, nullptr);
    if (order != 0) return order < 0;
    return a.chart != b.chart ? a.chart < b.chart : a.slot < b.slot;
  });
  std::vector<ZQCoverageRecord> result;
  result.reserve(hits.size());
  for (const Hit& hit : hits) result.push_back(*hit.record);
  return result;
}

std::vector<ZQCoverageRecord> CoverageIndex::panelsCoveringLonLat(const Charts& installed,
                                                                  Point lonLat, bool* warning) {
  const bool warn = refresh_(installed);
  if (warning) *warning = warn;
  std::vector<Hit> hits;
  scan_(lonLat, hits);
  return sorted_(hits);
}

std::vector<ZQCoverageRecord> CoverageIndex::panelsCoveringLonLats(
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

void storeRelatedChartsWarning(UserDefaults& defaults, bool warning) {
  const Value stored = defaults.persistentObjectForKey(ZQDshowRelatedChartsWarning);
  if (stored.isBool() && stored.boolValue() == warning) return;
  defaults.setBool(warning, ZQDshowRelatedChartsWarning);
}

}  // namespace kh
