// ZQChartLookup.cpp: containment, ordering and the related-charts warning.
#include "charts/model/ZQChartLookup.hpp"

#include "charts/model/CoverageOutline.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSPlanCatalogueEntry.hpp"
#include "platform/UserDefaults.hpp"

// The outline is built anew on each call. It needs the chart number as well as the vertices
// because chart 4000 is never taken across the antimeridian.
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
  // Comparing instead of subtracting cannot overflow, whatever the two scales are.
  return sa < sb ? -1 : sa > sb ? 1 : 0;
}

namespace kh {

void storeRelatedChartsWarning(UserDefaults& defaults, bool warning) {
  const Value stored = defaults.persistentObjectForKey(ZQDshowRelatedChartsWarning);
  // A missing value or one that is not a boolean is written even when the flag is false; an equal
  // boolean returns early, so observers of the key are not called.
  if (stored.isBool() && stored.boolValue() == warning) return;
  defaults.setBool(warning, ZQDshowRelatedChartsWarning);
}

}  // namespace kh
