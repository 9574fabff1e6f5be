#include "charts/model/CoverageIndex.hpp"

#include <algorithm>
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

}  // namespace kh
