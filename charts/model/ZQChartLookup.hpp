// ZQChartLookup.hpp: finding charts by position: whether a position lies on
// a record's coverage outline (ZQLonLatIsOnPanel, through CoverageOutline),
// the ordering of the results by scale (ZQSortByScale), and the stored
// related-charts warning. The chart opener answers its lookups from a
// CoverageIndex (CoverageIndex.hpp) and the square files (ChartSquares.hpp).
//
// Positions are points of two floats in seconds of arc, x the longitude
// (east positive), y the latitude (north positive).
//
// Example:
//   if (ZQLonLatIsOnPanel(lon, lat, *chart->catEntryCurrent())) ...
//   std::stable_sort(records.begin(), records.end(), [](auto& a, auto& b) {
//     return ZQSortByScale(a, b, nullptr) < 0; });
#pragma once

#include "charts/model/ZQCoverageRecord.hpp"

class ZQARCSCatalogueEntry;
class ZQARCSPlanCatalogueEntry;
namespace kh {
class UserDefaults;
}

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

/// Writes the related-charts warning flag, only when it differs from what is
/// stored.
void storeRelatedChartsWarning(UserDefaults& defaults, bool warning);

}  // namespace kh
