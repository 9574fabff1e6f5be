// ZQPlanningLayerInterface.cpp: the planning layer's default: waypoints made
// by Command-clicks, dragged points put down where they are released.
#include "display/ZQPlanningLayerInterface.hpp"

#include "display/ZQChartView.hpp"
#include "display/ZQLayerViewInterface.hpp"
#include "display/ZQTrackingRect.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQKHFinder.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/Log.hpp"

// Keeps waypoints, routes and regions in memory and changes them on behalf of the chart view. A
// drag takes two calls: the start stores the point and its panel, and the finish uses them up.
// Waypoint edits go through the open chart first, which sets the lon/lat and makes the screen
// points, and then ask the layer view to redraw. Deletions take the object off its list before
// that redraw. Routes and regions enter only through their setters.
ZQPlanningLayerInterface::~ZQPlanningLayerInterface() = default;

ZQDefaultPlanningLayer::ZQDefaultPlanningLayer(ZQChartView& chartView) : chartView_(chartView) {}

ZQDefaultPlanningLayer::~ZQDefaultPlanningLayer() = default;

// The lon/lat is not used: the point comes from the layer view's rollover. With no rollover the
// stored point becomes null, and the finishing call then does nothing.
void ZQDefaultPlanningLayer::dragPositionAtLonLat(kh::Point) {
  const auto rollover = chartView_.layerView().rolloverTrackingRect();
  dragged_ = rollover ? rollover->position() : nullptr;
  // Kept for the comparison at release; -2 records that no chart was open at the press.
  draggedPanel_ = chartView_.chart() ? chartView_.chart()->activePanelIndex() : -2;
}

void ZQDefaultPlanningLayer::finishDraggingAtLonLat(kh::Point lonLat) {
  // Emptying dragged_ before the checks ends the drag on every return below, so a second finish
  // without a new start moves nothing.
  const std::shared_ptr<ZQPosition> position = std::exchange(dragged_, nullptr);
  const auto& chart = chartView_.chart();
  if (!position || !chart) return;
  // The lon/lat is in the active panel's datum, so it fits the point only on the panel of the
  // press. Pressed on panel 2 and released on panel 3, the point keeps its coordinates.
  if (chart->activePanelIndex() != draggedPanel_) {
    chartView_.alerts().beep();  // not over the point's panel: it stays where it was
    return;
  }
  chart->setLonLatForPosition(position.get(), lonLat);
  chart->createScreenPointsForPosition(position.get());
  chartView_.layerView().redrawGraphic(position);
}

void ZQDefaultPlanningLayer::dragBearingFromPoint(kh::Point) {}
void ZQDefaultPlanningLayer::finishDraggingBearing() {}

void ZQDefaultPlanningLayer::appendToCurrentPathOfType(int type, kh::Point) {
  // There are no routes or regions here, so none is selected.
  const std::string kind = ZQKHFinder::descriptionForType(type);
  chartView_.alerts().beep();
  chartView_.alerts().runModal(
      kh::Alert{.style = kh::AlertStyle::warning,
                .messageText = "No " + kind + " selected",
                .informativeText = "No " + kind + " is selected. Select the desired " + kind +
                                   " (or add a new one) in the " + kind + "s panel"});
}

void ZQDefaultPlanningLayer::readRoutesRegionsAndWaypoints() {
  const auto& chart = ZQChart::sharedChart();
  // Only waypoints are refreshed; routes_ and regions_ stay as they were set.
  for (const auto& waypoint : waypoints_) {
    chart->createScreenPointsForPosition(waypoint.get());
    waypoint->setWhetherOnCurrentChart();
  }
}

std::shared_ptr<ZQPosition> ZQDefaultPlanningLayer::createWaypointAtLonLat(kh::Point lonLat) {
  const auto& chart = chartView_.chart();
  if (!chart) return nullptr;
  auto waypoint = std::make_shared<ZQPosition>(kZQGraphicWaypoint, kZQPanelForLocalWGS84, true);
  chart->setLonLatForPosition(waypoint.get(), lonLat);
  chart->createScreenPointsForPosition(waypoint.get());
  waypoint->setWhetherOnCurrentChart();
  // The list and the caller share ownership of the same object, so later changes to it show in
  // both.
  waypoints_.push_back(waypoint);
  chartView_.layerView().redrawGraphic(waypoint);
  return waypoint;
}

bool ZQDefaultPlanningLayer::artificialTimeOn() const { return ZQKHAISSender::artificialTimeOn(); }
void ZQDefaultPlanningLayer::deleteWaypoint(const std::shared_ptr<ZQPosition>& waypoint) {
  if (!waypoint) return;
  // Matches by pointer, not by coordinates: another waypoint at the same place stays. An unlisted
  // one causes no redraw.
  if (std::erase(waypoints_, waypoint) == 0) return;
  chartView_.layerView().dismissPermaLabelsForGraphic(waypoint.get());
  chartView_.layerView().redrawGraphic(waypoint);  // its old area, now without it
}

void ZQDefaultPlanningLayer::deletePath(const std::shared_ptr<ZQPath>& path) {
  if (!path) return;
  // Stays null for a type that is neither route nor region, which the check below turns into an
  // early return.
  std::vector<std::shared_ptr<ZQPath>>* list = nullptr;
  if (path->graphicType() == kZQGraphicRoute) list = &routes_;
  if (path->graphicType() == kZQGraphicRegion) list = &regions_;
  if (!list || std::erase(*list, path) == 0) return;  // another type, or not listed
  chartView_.layerView().dismissPermaLabelsForGraphic(path.get());
  chartView_.layerView().redrawGraphic(path);
}

void ZQDefaultPlanningLayer::clearDraggedBearing() {
  kh::log("clearDraggedBearing: no bearing is dragged without the planning layer. Ignoring.");
}

void ZQDefaultPlanningLayer::showCourseToSteerTab() {
  kh::log("showCourseToSteerTab: no course to steer without the planning layer. Ignoring.");
}
