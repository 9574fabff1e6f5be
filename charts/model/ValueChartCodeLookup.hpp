// ValueChartCodeLookup.hpp: the chart code tables looked up in the chart
// database controller's chartCodes dictionary.
//
// Example:
//   kh::ValueChartCodeLookup codes(controller.chartCodes());
//   auto panels = kh::panelsForChart(chart, &data->pArray, &data->nArray, codes);
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "charts/model/ZQChartCodeLookup.hpp"
#include "platform/Value.hpp"

namespace kh {

/// The lookup over the controller's chartCodes dictionary (a null Value
/// gives nothing for every code).
class ValueChartCodeLookup : public ZQChartCodeLookup {
 public:
  explicit ValueChartCodeLookup(const Value& chartCodes) : codes_(chartCodes) {}
  std::optional<std::string> textForCode(std::string_view table,
                                         std::string_view code) const override;
  std::optional<std::string> noteTypeText(std::string_view type) const override;
  std::optional<std::string> noteCategoryText(std::string_view letter) const override;

 private:
  const Value& codes_;
};

}  // namespace kh
