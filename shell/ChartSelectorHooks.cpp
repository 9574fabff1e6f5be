/*
 * Moves the open chart's title to the front of the recent charts and answers the toolbar's chart
 * actions. The list is read from the user defaults, merged and written back whole on each update,
 * with nothing cached between calls. Both toolbar actions take the same path: hide the navigation
 * panel if a function was given, log, then beep.
 */
#include "shell/ChartSelectorHooks.hpp"

#include <algorithm>
#include <string>

#include "charts/model/ZQARCSController.hpp"
#include "navigation/ZQChart.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Log.hpp"
#include "platform/UserDefaults.hpp"
#include "shell/DefaultsKeys.hpp"

namespace kh {

DefaultChartSelectorHooks::DefaultChartSelectorHooks(UserDefaults& defaults, AlertPresenter& alerts,
                                                     std::function<void()> hideNavPanel)
    : defaults_(defaults), alerts_(alerts), hideNavPanel_(std::move(hideNavPanel)) {}

void DefaultChartSelectorHooks::updateRecentChartsWithNewChart(const ZQARCSChart* chart) {
  // Only a null argument goes on, and only with a chart open; a given chart leaves the list
  // untouched.
  if (chart != nullptr || !ZQChart::aChartIsOpen()) return;
  const std::string title = ZQChart::sharedChart()->numberAndTitle();
  if (title.empty()) return;
  Array list{Value(title)};
  if (auto stored = defaults_.arrayForKey(keys::recentChartsList))
    for (const Value& entry : *stored)
      if (entry.string() && *entry.string() != title) list.push_back(entry);
  // The menu keeps the limit, the pop-up one more (its title item).
  const auto limit =
      std::max<std::int64_t>(0, defaults_.integerForKey(keys::recentChartsListLimit));
  // A negative stored limit has become 0 before the cast, which would otherwise turn it into a
  // huge size. A limit of 5 keeps 6 titles.
  if (list.size() > static_cast<std::size_t>(limit) + 1)
    list.resize(static_cast<std::size_t>(limit) + 1);
  defaults_.setObject(Value(std::move(list)), keys::recentChartsList);
}

void DefaultChartSelectorHooks::openOpenPanel() {
  if (hideNavPanel_) hideNavPanel_();
  log("The chart-opening panel is not part of this build yet.");
  alerts_.beep();
}

void DefaultChartSelectorHooks::showChartPortfolio() {
  if (hideNavPanel_) hideNavPanel_();
  log("The chart manager is not part of this build yet.");
  alerts_.beep();
}

bool DefaultChartSelectorHooks::validateOpenOpenPanel() const {
  return ZQARCSController::sharedARCSController().existOpenableCharts();
}

}  // namespace kh
