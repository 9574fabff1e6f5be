// ChartSelectorHooks.hpp: what the shell needs of the chart selector (which
// opens charts, keeps the recent charts and answers two toolbar items), built
// by a later part of the program. The default stands in until then:
// - updateRecentChartsWithNewChart(nullptr) puts the open chart's title at the
//   top of recentChartsList (an older copy removed), keeping at most
//   recentChartsListLimit + 1 titles, as the selector does;
// - the two toolbar actions order the navigation panel out and say, with a
//   beep, that the window they open isn't there yet;
// - "Open Chart" is enabled while some installed chart can be opened,
//   "Chart Manager" always.
#pragma once

#include <functional>

class ZQARCSChart;

namespace kh {

class AlertPresenter;
class UserDefaults;

class ChartSelectorHooks {
 public:
  virtual ~ChartSelectorHooks() = default;
  /// With no chart: the open chart goes to the top of the recent charts.
  virtual void updateRecentChartsWithNewChart(const ZQARCSChart* chart) = 0;
  /// The toolbar's "Open Chart": the chart-opening panel.
  virtual void openOpenPanel() = 0;
  /// The toolbar's "Chart Manager": the chart manager window.
  virtual void showChartPortfolio() = 0;
  virtual bool validateOpenOpenPanel() const = 0;
  virtual bool validateShowChartPortfolio() const = 0;
};

class DefaultChartSelectorHooks final : public ChartSelectorHooks {
 public:
  /// hideNavPanel orders the navigation panel out (may be empty).
  DefaultChartSelectorHooks(UserDefaults& defaults, AlertPresenter& alerts,
                            std::function<void()> hideNavPanel);
  void updateRecentChartsWithNewChart(const ZQARCSChart* chart) override;
  void openOpenPanel() override;
  void showChartPortfolio() override;
  bool validateOpenOpenPanel() const override;
  bool validateShowChartPortfolio() const override { return true; }

 private:
  UserDefaults& defaults_;
  AlertPresenter& alerts_;
  std::function<void()> hideNavPanel_;
};

}  // namespace kh
