// ZQChartDataHost.hpp: what reading a chart's files (ZQARCSChartData.hpp)
// needs of the chart database controller: its code tables and its alert.
#pragma once

#include <string_view>

/// What readDataForChart needs of the chart database controller.
class ZQChartDataHost {
 public:
  virtual ~ZQChartDataHost() = default;
  /// Whether the chart code tables have been built.
  virtual bool hasChartCodes() const = 0;
  /// Builds the chart code tables; false when they cannot be built.
  virtual bool createChartCodeDictionary() = 0;
  /// Tells the user why the chart could not be opened.
  virtual void displayReason(int reason, std::string_view chartNumber) = 0;
};
