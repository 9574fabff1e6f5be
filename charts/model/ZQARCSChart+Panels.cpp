// ZQARCSChart+Panels.cpp: the chart's panel and note files read with the
// shared controller's code tables (the readers are ZQARCSPanelReader.hpp).
#include "charts/model/ZQARCSChart.hpp"

#include "charts/model/ValueChartCodeLookup.hpp"
#include "charts/model/ZQARCSChartCodes.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQARCSPanelReader.hpp"

namespace {
// The shared controller's code tables as the readers look them up.
kh::Value sharedChartCodes() {
  const auto codes = ZQARCSController::sharedARCSController().chartCodes();
  return codes ? kh::Value(codes->dictionary()) : kh::Value();
}
}  // namespace

std::optional<std::vector<std::shared_ptr<ZQARCSPanel>>> ZQARCSChart::panelsForChart(
    ZQARCSChart& chart, const std::vector<kh::Bytes>* panelData,
    const std::vector<kh::Bytes>* noteData) {
  const kh::Value codes = sharedChartCodes();
  return kh::panelsForChart(chart, panelData, noteData, kh::ValueChartCodeLookup(codes));
}

std::optional<std::vector<std::shared_ptr<ZQARCSChartNote>>> ZQARCSChart::notesForPanel(
    const ZQARCSPanel& panel, ZQARCSChart& chart, const kh::Bytes* data) {
  const kh::Value codes = sharedChartCodes();
  return kh::notesForPanel(panel, chart, data, kh::ValueChartCodeLookup(codes));
}
