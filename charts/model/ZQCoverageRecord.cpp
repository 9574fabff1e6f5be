/*
 * Forwards each question to the record that is set, the chart's before the plan's, and answers
 * with empty values when neither is.
 */
#include "charts/model/ZQCoverageRecord.hpp"

#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSPlanCatalogueEntry.hpp"

namespace {

// The accessors return references, so the fallback must outlive the call; a function static does.
const std::string& emptyString() {
  static const std::string empty;
  return empty;
}
const std::vector<kh::Point>& noVertices() {
  static const std::vector<kh::Point> none;
  return none;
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
