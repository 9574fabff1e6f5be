// ZQRelatedChartsArranger.hpp: what the chart's context menu asks of the
// chart selector: the related charts at a position ("Show Related Charts At
// This Position"). The chart selector answers it through ZQRelatedChartsCall;
// until one is connected the layer's default arranges nothing (logged), as
// there are no related charts to show.
//
// Example:
//   context.relatedChartsArranger().arrangeRelatedChartsForPosition(position);
#pragma once

#include <functional>
#include <memory>

class ZQPosition;

class ZQRelatedChartsArranger {
 public:
  virtual ~ZQRelatedChartsArranger();
  /// Fills the related-charts window with the other charts covering the
  /// position (WGS84 when its panel's shift is known); nothing while the
  /// related charts are held (interaction mode 1024).
  virtual void arrangeRelatedChartsForPosition(const std::shared_ptr<ZQPosition>& position) = 0;
};

/// The default: logs the position and arranges nothing.
class ZQNoRelatedCharts : public ZQRelatedChartsArranger {
 public:
  void arrangeRelatedChartsForPosition(const std::shared_ptr<ZQPosition>& position) override;
};

/// Hands the position to a function (the program's chart selector).
class ZQRelatedChartsCall : public ZQRelatedChartsArranger {
 public:
  using Arrange = std::function<void(const std::shared_ptr<ZQPosition>&)>;
  explicit ZQRelatedChartsCall(Arrange arrange) : arrange_(std::move(arrange)) {}
  void arrangeRelatedChartsForPosition(const std::shared_ptr<ZQPosition>& position) override {
    if (arrange_) arrange_(position);
  }

 private:
  Arrange arrange_;
};
