// ZQCoverageRecord.hpp: a chart's catalogue record or an inset plan's
// record, as the lookups by position (ZQChartLookup.hpp) return them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.hpp"
#include "platform/Object.hpp"

class ZQARCSCatalogueEntry;
class ZQARCSPlanCatalogueEntry;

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
