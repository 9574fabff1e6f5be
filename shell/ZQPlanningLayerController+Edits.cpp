// ZQPlanningLayerController+Edits.cpp: the planning edits and their undo
// steps: the list tabs, the indexed operations of the three lists, the
// points of routes and regions (clicks, rectangles, the paths' own insert and
// remove notifications), waypoint moves, and point drags.
//
// Every undo step is registered with the controller as its target, so reading
// the lists whole removes them all, and holds what it puts back by shared
// ownership.
#include <algorithm>

#include "display/ZQLayerViewInterface.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "display/ZQTrackingRect.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Dates.hpp"
#include "platform/Log.hpp"
#include "platform/RunLoop.hpp"
#include "platform/UndoManager.hpp"
#include "shell/ZQPlanningLayerController.hpp"

namespace {

/// The chart view's mouse action while a planning point is dragged.
constexpr int kPointDragAction = 21;
/// The drag's step, seconds.
constexpr double kDragStepSeconds = 0.1;
/// A copy of the own boat's position keeps this name (the emergency's).
constexpr std::string_view kEmergencyName = " Emergency";

// Turns the raw pointer carried by a notification into an owning one, so that undo steps and
// deferred calls can keep the object. The result is null for a null pointer, for an object that no
// shared_ptr owns or whose last owner is gone, and for one that is not a T; callers have to test
// it.
template <typename T>
std::shared_ptr<T> shared(const kh::Object* object) {
  if (!object) return nullptr;
  return std::dynamic_pointer_cast<T>(const_cast<kh::Object*>(object)->weak_from_this().lock());
}

// Searches by identity, so two waypoints with the same name and place remain distinct. The index
// belongs to the list passed in: a row of the arranged objects is not an index into waypoints_,
// and the two must not be exchanged.
template <typename List, typename T>
std::optional<std::size_t> indexIn(const List& list, const T* object) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == object) return i;
  return std::nullopt;
}

}  // namespace

// --- List tabs
// -------------------------------------------------------------------------------------

void ZQPlanningLayerController::showWaypointsTab() {
  // The connections in c_ may be null, so they are tested before use here and in the methods
  // below. The list is rearranged with or without a main window.
  if (c_.mainWindow) {
    c_.mainWindow->showNavPanelTab(kZQWaypointsTab);
    c_.mainWindow->turnOnMode(kZQModeWaypoints);
  }
  waypointAC_.rearrangeObjects();
}

void ZQPlanningLayerController::showRoutesTab() {
  if (c_.mainWindow) {
    c_.mainWindow->showNavPanelTab(kZQRoutesTab);
    c_.mainWindow->turnOnMode(kZQModeRoutePoints);
  }
  routeAC_.rearrangeObjects();
}

void ZQPlanningLayerController::showRegionsTab() {
  if (c_.mainWindow) {
    c_.mainWindow->showNavPanelTab(kZQRegionsTab);
    c_.mainWindow->turnOnMode(kZQModeRegionPoints);
  }
  regionAC_.rearrangeObjects();
}

namespace {
void findSelected(kh::ObjectFinder* finder, const kh::ArrayController& list) {
  // The first selected object is the one looked up when several are selected; with an empty
  // selection nothing happens.
  const std::vector<kh::ObjectPtr> selected = list.selectedObjects();
  if (finder && !selected.empty()) finder->findObject(selected.front());
}
}  // namespace

void ZQPlanningLayerController::findWaypoint() {
  findSelected(c_.finder, waypointAC_);
}
void ZQPlanningLayerController::findRoute() {
  findSelected(c_.finder, routeAC_);
}
void ZQPlanningLayerController::findRegion() {
  findSelected(c_.finder, regionAC_);
}

void ZQPlanningLayerController::windowWillClose() {
  if (c_.mainWindow) c_.mainWindow->setMode(0);
}

void ZQPlanningLayerController::tableViewSelectionDidChange(int type) {
  // Moves the focus from the path that had it to the one now selected, redrawing both. The loop
  // stops at the first focused path because this method focuses one at a time. Focus is cleared
  // before the selection is tested, so an empty selection leaves no path focused.
  const PathList* list = pathListForType(type);
  ZQWptRteTrkAC* controller = arrayControllerForType(type);
  if (!list || !controller) return;
  for (const auto& path : *list) {
    if (!path->isFocused()) continue;
    path->setIsFocused(false);
    redraw(path);
    break;
  }
  const std::vector<kh::ObjectPtr> selected = controller->selectedObjects();
  if (selected.empty()) return;
  if (auto path = std::dynamic_pointer_cast<ZQPath>(selected.front())) {
    path->setIsFocused(true);
    redraw(path);
  }
}

void ZQPlanningLayerController::editWaypoint(const std::shared_ptr<ZQPosition>& waypoint) {
  const auto& arranged = waypointAC_.arrangedObjects();
  // The row is looked up among the arranged objects, since that is what the table shows. A
  // waypoint filtered out by a search has no row and is not edited. The cast makes both sides of
  // the comparison kh::Object pointers.
  const auto row = indexIn(arranged, static_cast<const kh::Object*>(waypoint.get()));
  if (!row) return;
  waypointAC_.setSelectedObjects({waypoint});
  if (tables_.waypoints) tables_.waypoints->editCell(*row, 0);
}

void ZQPlanningLayerController::editRoute() {
  // Unlike editWaypoint, this is not told which object to edit but takes the selected row, so a
  // newly added route must be selected by the time the deferred call runs. editRegion works the
  // same way.
  if (c_.mainWindow) c_.mainWindow->makeNavPanelKey();
  if (auto row = routeAC_.selectionIndex(); row && tables_.routes)
    tables_.routes->editCell(*row, 1);
}

void ZQPlanningLayerController::editRegion() {
  if (c_.mainWindow) c_.mainWindow->makeNavPanelKey();
  if (auto row = regionAC_.selectionIndex(); row && tables_.regions)
    tables_.regions->editCell(*row, 1);
}

void ZQPlanningLayerController::itemAddedToTable(const kh::Notification& note) {
  kh::ObjectPtr item = shared<kh::Object>(note.object);
  if (!item) return;
  // Kept so that objectNameChanged can select the item again once its new name has moved it in the
  // sorted list.
  objectAddedToTable_ = item;
  const auto* graphic = dynamic_cast<const ZQKHGraphic*>(item.get());
  const int type = graphic ? graphic->graphicType() : 0;
  // The closures below may outlive the controller. They hold this weak pointer and do nothing once
  // it has expired, so they never use a dangling this.
  std::weak_ptr<bool> alive = alive_;
  if (type == kZQGraphicWaypoint) {
    if (c_.mainWindow) {
      c_.mainWindow->showNavPanelTab(kZQWaypointsTab);
      c_.mainWindow->makeNavPanelKey();
    }
    if (tables_.waypoints) tables_.waypoints->clearSearchField();
    // The search must be cleared before the edit: a new waypoint that does not match the search
    // would have no row, and editWaypoint would return without opening a cell.
    waypointAC_.search("");
    auto waypoint = std::dynamic_pointer_cast<ZQPosition>(item);
    // The notification is posted from inside insertObjectInWaypointsAtIndex, and for paths from
    // insertPath. Waiting a turn lets the insertion return before a cell is opened for editing.
    kh::RunLoop::main().performOnNextTurn([this, alive, waypoint] {
      if (alive.lock()) editWaypoint(waypoint);
    });
  } else if (type == kZQGraphicRoute) {
    kh::RunLoop::main().performOnNextTurn([this, alive] {
      if (alive.lock()) editRoute();
    });
  } else if (type == kZQGraphicRegion) {
    kh::RunLoop::main().performOnNextTurn([this, alive] {
      if (alive.lock()) editRegion();
    });
  }
}

void ZQPlanningLayerController::objectNameChanged(const kh::Notification& note) {
  const kh::Object* object = note.object;
  int type = 0;
  // Membership in observed_ identifies a listed waypoint. An object that is not a ZQPosition gives
  // a null key, which startObservingPosition never stores, so the test falls through to the paths.
  // If neither matches, type stays 0 and no list is touched.
  if (observed_.count(static_cast<const ZQPosition*>(dynamic_cast<const ZQPosition*>(object))))
    type = kZQGraphicWaypoint;
  else
    isListedPath(object, &type);
  if (ZQWptRteTrkAC* list = type ? arrayControllerForType(type) : nullptr) {
    // The list stays sorted by name; a freshly added item stays selected.
    list->rearrangeObjects();
    if (objectAddedToTable_ && objectAddedToTable_.get() == object)
      list->setSelectedObjects({objectAddedToTable_});
    if (c_.labels) c_.labels->dismissPermaLabelsForGraphic(object);
  }
  // Cleared after any name change, even that of another object, so an added item is selected again
  // for the first rename at most.
  objectAddedToTable_.reset();
}

// --- Indexed operations of the lists
// ------------------------------------------------------------------

void ZQPlanningLayerController::insertPath(int type, std::shared_ptr<ZQPath> path,
                                           std::size_t index) {
  // insertPath and removePath are each other's undo step. Undoing an insertion calls removePath,
  // which registers the insertion again, and that becomes the redo. A change made to one of them,
  // such as a new side effect, usually needs its counterpart in the other.
  if (!path) return;
  std::optional<PathList>& list = type == kZQGraphicRoute ? routes_ : regions_;
  if (!list) list.emplace();
  // Limited before the undo step captures it. With two paths and index 9, the path goes in at 2
  // and the undo removes it from 2.
  index = std::min(index, list->size());
  if (kh::UndoManager* undo = undoer()) {
    undo->registerUndoWithTarget(this, [this, type, index] { removePath(type, index); });
    setUndoName(*undo, type == kZQGraphicRoute ? "Add Route" : "Add Region");
  }
  // A path that comes in as another type becomes a region, with the region's default colour,
  // before the list's observers see it.
  if (type == kZQGraphicRegion && path->graphicType() != kZQGraphicRegion) {
    path->setGraphicType(kZQGraphicRegion);
    path->setColour(ZQKHFinder::defaultColourForType(kZQGraphicRegion));
  }
  // The list may change only between the will and did calls; observers of the key rely on the pair
  // to follow the change.
  kh::willChangeValueForKey(*this, listKey(type));
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), path);
  kh::didChangeValueForKey(*this, listKey(type));
  updateOnChartArray(type);
  invalidateCursorRectsOnNextTurn();
  // Posted after the insertion, because the receiver looks for the item in the lists. The
  // notification carries a raw pointer, while the list keeps the path alive.
  center().postNotificationName(kZQNItemAddedToTable, path.get());
  redraw(path);
}

void ZQPlanningLayerController::removePath(int type, std::size_t index) {
  std::optional<PathList>& list = type == kZQGraphicRoute ? routes_ : regions_;
  if (!list || index >= list->size()) return;
  // A copy of the shared pointer: the path is still used after it is erased, and the undo step
  // keeps it for putting back. A reference into the list would dangle after the erase.
  std::shared_ptr<ZQPath> path = (*list)[index];
  redraw(path);  // erases it
  if (c_.labels && c_.labels->foundParentGraphic().get() == path.get())
    c_.labels->dismissFoundPositionLabel();
  if (kh::UndoManager* undo = undoer()) {
    undo->registerUndoWithTarget(this,
                                 [this, type, path, index] { insertPath(type, path, index); });
    setUndoName(*undo, type == kZQGraphicRoute ? "Delete Route" : "Delete Region");
  }
  // Labels are dismissed by raw pointer, so this happens while the path is certain to exist.
  if (c_.labels) c_.labels->dismissPermaLabelsForGraphic(path.get());
  kh::willChangeValueForKey(*this, listKey(type));
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
  kh::didChangeValueForKey(*this, listKey(type));
  // A removed path's points no longer raise range-circle alarms.
  if (c_.liveLayer)
    for (const auto& point : path->positions())
      if (point->rangeCircle()) c_.liveLayer->removeRangeCircle(point->rangeCircle());
  updateOnChartArray(type);
  invalidateCursorRectsOnNextTurn();
}

void ZQPlanningLayerController::insertObjectInRoutesAtIndex(std::shared_ptr<ZQPath> route,
                                                            std::size_t index) {
  insertPath(kZQGraphicRoute, std::move(route), index);
}

void ZQPlanningLayerController::removeObjectFromRoutesAtIndex(std::size_t index) {
  removePath(kZQGraphicRoute, index);
}

void ZQPlanningLayerController::insertObjectInRegionsAtIndex(std::shared_ptr<ZQPath> region,
                                                             std::size_t index) {
  insertPath(kZQGraphicRegion, std::move(region), index);
}

void ZQPlanningLayerController::removeObjectFromRegionsAtIndex(std::size_t index) {
  removePath(kZQGraphicRegion, index);
}

void ZQPlanningLayerController::insertObjectInWaypointsAtIndex(std::shared_ptr<ZQPosition> waypoint,
                                                               std::size_t index) {
  if (!waypoint) return;
  // An unset list means the waypoints have not been read. This makes an empty one, and the save
  // below then writes just what it holds, so callers that want to keep the stored waypoints must
  // read them first, as createWaypointAtLonLat does.
  if (!waypoints_) waypoints_.emplace();
  index = std::min(index, waypoints_->size());
  if (kh::UndoManager* undo = undoer()) {
    undo->registerUndoWithTarget(this, [this, index] { removeObjectFromWaypointsAtIndex(index); });
    setUndoName(*undo, "Add Waypoint");
  }
  waypoint->setGraphicType(kZQGraphicWaypoint);
  if (chart_) {
    // The screen points are made and the on-chart mark set before the list announces the waypoint,
    // so observers find it ready to draw.
    chart_->createScreenPointsForPosition(waypoint.get());
    waypoint->setWhetherOnCurrentChart();
  }
  kh::willChangeValueForKey(*this, "waypoints");
  waypoints_->insert(waypoints_->begin() + static_cast<std::ptrdiff_t>(index), waypoint);
  kh::didChangeValueForKey(*this, "waypoints");
  updateOnChartArray(kZQGraphicWaypoint);
  saveWaypoints();  // a new waypoint is written at once
  // Observation starts after the waypoint has its place, so placing it is not recorded as a
  // "Waypoint Move". A waypoint brought back by undo is observed again here.
  startObservingPosition(waypoint);
  invalidateCursorRectsOnNextTurn();
  // The receiver makes the navigation panel key and opens a cell for editing. With another window
  // key the notification is left out, so that window keeps the keyboard.
  if (!c_.mainWindow || !c_.mainWindow->otherWindowIsKey())
    center().postNotificationName(kZQNItemAddedToTable, waypoint.get());
  redraw(waypoint);
}

void ZQPlanningLayerController::removeObjectFromWaypointsAtIndex(std::size_t index) {
  if (!waypoints_ || index >= waypoints_->size()) return;
  std::shared_ptr<ZQPosition> waypoint = (*waypoints_)[index];
  redraw(waypoint);
  if (c_.labels && c_.labels->foundPosition().get() == waypoint.get())
    c_.labels->dismissFoundPositionLabel();
  if (kh::UndoManager* undo = undoer()) {
    undo->registerUndoWithTarget(
        this, [this, waypoint, index] { insertObjectInWaypointsAtIndex(waypoint, index); });
    setUndoName(*undo, "Delete Waypoint");
  }
  // Ends observation while the waypoint still exists. observed_ is keyed by address, and a
  // leftover entry could make a later waypoint at the same address look as if it were already
  // observed.
  stopObservingPosition(waypoint.get());
  if (c_.labels) c_.labels->dismissPermaLabelsForGraphic(waypoint.get());
  kh::willChangeValueForKey(*this, "waypoints");
  waypoints_->erase(waypoints_->begin() + static_cast<std::ptrdiff_t>(index));
  kh::didChangeValueForKey(*this, "waypoints");
  if (c_.liveLayer && waypoint->rangeCircle())
    c_.liveLayer->removeRangeCircle(waypoint->rangeCircle());
  updateOnChartArray(kZQGraphicWaypoint);
  invalidateCursorRectsOnNextTurn();
}

// --- Adding and deleting
// -----------------------------------------------------------------------------------

void ZQPlanningLayerController::appendToCurrentPathOfType(int type, kh::Point lonLatLocalDatum) {
  ZQWptRteTrkAC* list = arrayControllerForType(type);
  const std::vector<kh::ObjectPtr> selected =
      list ? list->selectedObjects() : std::vector<kh::ObjectPtr>{};
  auto path = selected.empty() ? nullptr : std::dynamic_pointer_cast<ZQPath>(selected.front());
  if (path) {
    // Index -1 appends the point at the end of the path.
    insertPositionWithLonLatLocalDatum(lonLatLocalDatum, path, -1);
    return;
  }
  const std::string kind = ZQKHFinder::descriptionForType(type);
  alerts().beep();
  alerts().runModal(kh::Alert{.style = kh::AlertStyle::warning,
                              .messageText = "No " + kind + " selected",
                              .informativeText = "No " + kind +
                                                 " is selected. Select the desired " + kind +
                                                 " (or add a new one) in the " + kind + "s panel",
                              .buttons = {"OK"}});
}

// Adds a point for a click or a dragged midpoint. It returns null without a path or chart, and
// beeps and returns null if the rectangle is full or a path with points cannot be plotted on the
// active panel; an empty path may start on any panel. The result is the last point made, so the
// click that completes a rectangle returns the closing corner, not the clicked one.
std::shared_ptr<ZQPosition> ZQPlanningLayerController::insertPositionWithLonLatLocalDatum(
    kh::Point lonLat, const std::shared_ptr<ZQPath>& path, int index) {
  if (!path || !chart_) return nullptr;
  if ((path->rectangular() && path->countOfPositions() >= 4) ||
      (!path->isEmpty() && !chart_->canPlotOnActivePanelObject(path.get()))) {
    alerts().beep();
    return nullptr;
  }
  // The chart sets the coordinates from a lon/lat in the panel's local datum; the place step below
  // then works out the pixels. A point needs both before it goes into a path.
  auto make = [this](kh::Point at) {
    auto point = std::make_shared<ZQPosition>(kZQGraphicRoutePoint, kZQPanelForLocalWGS84, true);
    chart_->setLonLatForPosition(point.get(), at);
    return point;
  };
  auto place = [this](const std::shared_ptr<ZQPosition>& point) {
    chart_->createScreenPointsForPosition(point.get());
    point->setOnChart(true);
  };
  std::shared_ptr<ZQPosition> point;
  const auto rollover = c_.layerView ? c_.layerView->rolloverTrackingRect() : nullptr;
  if (rollover && rollover->ultimateParentGraphicType() == kZQGraphicWaypoint) {
    // It snaps to the waypoint under the pointer.
    const int at = rollover->positionIndex();
    // The index is checked against the on-chart array, and the tracking rectangle's own position
    // is used when it does not fit.
    std::shared_ptr<ZQPosition> waypoint =
        at >= 0 && static_cast<std::size_t>(at) < waypointsOnChart_.size()
            ? waypointsOnChart_[static_cast<std::size_t>(at)]
            : rollover->position();
    point = std::make_shared<ZQPosition>(kZQGraphicRoutePoint, kZQPanelForLocalWGS84, true);
    if (waypoint) {
      // The coordinates are copied together with the panel that gives their datum, not passed
      // through the chart, so the point lies exactly on the waypoint.
      point->setLon(waypoint->lon());
      point->setLat(waypoint->lat());
      point->setPanelForLocal(waypoint->panelForLocal());
      point->setName(waypoint->name());
    }
  } else {
    point = make(lonLat);
  }
  place(point);
  // The path announces the insertion, and pathWillInsertPosition registers its undo step and the
  // redraw. This holds for the two extra corners below as well.
  path->insertPosition(point, index);
  if (!path->rectangular() || path->countOfPositions() != 2) return point;

  // The second corner of a rectangle: the two others close it, p0 A p1 B.
  const std::shared_ptr<ZQPosition> p0 = path->firstPosition();
  // The first corner's stored coordinates lack the local shift, while make expects a local
  // lon/lat, so the shift is added. It stays zero where the panel's shift is not known.
  double north = 0, east = 0;
  if (chart_->shiftKnownForCurrentPanel()) {
    north = chart_->shiftToLocalSecsN();
    east = chart_->shiftToLocalSecsE();
  }
  // A has the clicked longitude and the first corner's latitude; B has the reverse. Without a
  // shift, a first corner at lon 0, lat 100 and a click at lon 50, lat 200 give A (50, 100) and B
  // (0, 200). Inserting A at 1 pushes the clicked corner to 2, and B at 3 closes the outline in
  // order.
  std::shared_ptr<ZQPosition> cornerA = make({lonLat.x, static_cast<float>(p0->lat() + north)});
  place(cornerA);
  path->insertPosition(cornerA, 1);
  double lon = p0->lon() + east;
  // Longitudes are in arc seconds: 648000 is 180 degrees and 1296000 a full turn. A shift that
  // carries the corner to 648100 wraps it to -647900.
  if (lon > 648000) lon -= 1296000;
  if (lon < -648000) lon += 1296000;
  std::shared_ptr<ZQPosition> cornerB = make({static_cast<float>(lon), lonLat.y});
  place(cornerB);
  path->insertPosition(cornerB, 3);
  return cornerB;
}

void ZQPlanningLayerController::deletePath(const std::shared_ptr<ZQPath>& path) {
  if (!path) return;
  // The path's own type picks the list and identity finds the index; a path in neither list is
  // ignored. Going through removePath makes the deletion undoable.
  const int type = path->graphicType();
  const PathList* list = pathListForType(type);
  if (!list) return;
  if (auto index = indexIn(*list, path.get())) removePath(type, *index);
}

std::shared_ptr<ZQPosition> ZQPlanningLayerController::createWaypointAtLonLat(kh::Point lonLat) {
  if (!chart_) return nullptr;
  // Must come before the insertion, which saves at once: an unread list would be saved with the
  // new waypoint alone, over those in the file.
  if (!waypoints_) readRoutesRegionsAndWaypoints();
  auto waypoint = std::make_shared<ZQPosition>(kZQGraphicWaypoint, kZQPanelForLocalWGS84, true);
  const auto rollover = c_.layerView ? c_.layerView->rolloverTrackingRect() : nullptr;
  const int owner = rollover ? rollover->ultimateParentGraphicType() : 0;
  if ((owner == kZQGraphicRoute || owner == kZQGraphicRegion) && rollover->position()) {
    // It snaps to the route or region point under the pointer.
    const ZQPosition& point = *rollover->position();
    waypoint->setLon(point.lon());
    waypoint->setLat(point.lat());
    waypoint->setPanelForLocal(point.panelForLocal());
  } else {
    chart_->setLonLatForPosition(waypoint.get(), lonLat);
  }
  if (c_.mainWindow) c_.mainWindow->makeNavPanelKey();
  insertObjectInWaypointsAtIndex(waypoint, waypoints().size());
  return waypoint;
}

std::shared_ptr<ZQPosition> ZQPlanningLayerController::createWaypointAtLatestPosition() {
  const std::shared_ptr<ZQKHAISSender> boat = ourBoat();
  std::shared_ptr<ZQPosition> from = boat ? boat->position() : nullptr;
  if (!from && boat) from = boat->lastRecordedPosition();
  if (!from) return nullptr;
  // A copy, so the waypoint stays where it is when the boat's position changes. The last recorded
  // position serves when there is no current one, and with neither the result is null.
  std::shared_ptr<ZQPosition> waypoint = from->copyPosition();
  waypoint->setGraphicType(kZQGraphicWaypoint);
  waypoint->setComments(std::string());
  // The name becomes the creation time in the local time zone, except for an emergency position,
  // which keeps its name. The comparison is exact, including the leading space.
  if (waypoint->name() != std::optional<std::string>(std::string(kEmergencyName)))
    waypoint->setName(
        kh::formatDate(waypoint->dateCreated(), "%Y-%m-%d %H:%M:%S", kh::TimeZone::local()));
  if (!waypoints_) readRoutesRegionsAndWaypoints();
  insertObjectInWaypointsAtIndex(waypoint, waypoints().size());
  return waypoint;
}

void ZQPlanningLayerController::deleteWaypoint(const std::shared_ptr<ZQPosition>& waypoint) {
  if (!waypoint) return;
  if (auto index = indexIn(waypoints(), waypoint.get())) removeObjectFromWaypointsAtIndex(*index);
}

void ZQPlanningLayerController::addRectangularPath() {
  auto region = std::make_shared<ZQPath>(kZQGraphicRegion, kZQPanelForLocalWGS84, true);
  // The region is added empty. Two clicks then define it: appendToCurrentPathOfType finds it as
  // the selected region, and the second corner makes insertPositionWithLonLatLocalDatum add the
  // other two.
  region->setRectangular(true);
  regionAC_.addObject(region);  // appended through the list, and selected
}

void ZQPlanningLayerController::addWaypoint() {
  const std::optional<kh::Point> centre =
      c_.chartView ? c_.chartView->visibleCentre() : std::nullopt;
  // The panel is -1 without a chart view, a visible centre or a chart, so passing the test below
  // also proves that chart_ and centre can be used.
  const int panel = centre && chart_ ? chart_->panelForXYHighRes(*centre) : -1;
  if (panel < 0) {
    alerts().beep();
    return;
  }
  // The centre may lie on a panel other than the active one. The switch comes first because the
  // waypoint's lon/lat is worked out for that panel.
  if (panel != chart_->activePanelIndex()) chart_->switchToPanelIndex(panel);
  createWaypointAtLonLat(chart_->lonLatForXYHighRes(*centre, panel));
}

// --- The paths' points
// -------------------------------------------------------------------------------

void ZQPlanningLayerController::pathWillInsertPosition(const kh::Notification& note) {
  int type = 0;
  // Paths outside the two lists, such as one still being put together, change their points without
  // undo steps or redraws.
  if (!isListedPath(note.object, &type)) return;
  std::shared_ptr<ZQPath> path = shared<ZQPath>(note.object);
  if (!path) return;
  const std::size_t index =
      static_cast<std::size_t>(note.userInfo[kZQKPositionIndex].integerValue());
  if (kh::UndoManager* undo = undoer()) {
    // The step holds the path itself, not its place in the list, so it still finds the right path
    // after other paths have been added or removed.
    undo->registerUndoWithTarget(this,
                                 [path, index] { path->removeObjectFromPositionsAtIndex(index); });
    setUndoName(*undo, type == kZQGraphicRoute ? "Add Point" : "Add Vertex");
  }
  std::weak_ptr<bool> alive = alive_;
  // The point is not in the path yet when this notification arrives, so the redraw waits a turn to
  // include it.
  kh::RunLoop::main().performOnNextTurn([this, alive, path] {
    if (alive.lock()) redrawPath(path);
  });
}

void ZQPlanningLayerController::pathWillRemovePosition(const kh::Notification& note) {
  int type = 0;
  if (!isListedPath(note.object, &type)) return;
  std::shared_ptr<ZQPath> path = shared<ZQPath>(note.object);
  if (!path) return;
  const std::size_t index =
      static_cast<std::size_t>(note.userInfo[kZQKPositionIndex].integerValue());
  // The point is fetched now, before the path drops it. The undo step puts this same object back,
  // with its name and range circle.
  std::shared_ptr<ZQPosition> point = path->objectInPositionsAtIndex(index);
  if (!point) return;
  if (kh::UndoManager* undo = undoer()) {
    undo->registerUndoWithTarget(this, [path, point, index] { path->insertObject(point, index); });
    setUndoName(*undo, type == kZQGraphicRoute ? "Delete Point" : "Delete Vertex");
  }
  // A removed point no longer raises its range circle's alarms.
  if (c_.liveLayer && point->rangeCircle()) c_.liveLayer->removeRangeCircle(point->rangeCircle());
  std::weak_ptr<bool> alive = alive_;
  // The point is held until the next turn so that it can still be compared with the found position
  // after it has left the path.
  kh::RunLoop::main().performOnNextTurn([this, alive, path, point] {
    if (!alive.lock()) return;
    redrawPath(path);
    if (c_.labels && c_.labels->foundPosition() == point) c_.labels->dismissFoundPositionLabel();
  });
  if (c_.labels) c_.labels->dismissPermaLabelsForGraphic(point.get());
}

void ZQPlanningLayerController::redrawPath(const std::shared_ptr<ZQPath>& path) {
  // The path's on-chart mark is renewed before the on-chart array that depends on the path's
  // state. Points and legs are renamed because an insertion or removal changes their order.
  path->setWhetherOnCurrentChart();
  updateOnChartArray(path->graphicType());
  path->calculateDimensions();
  path->renamePositionsAndLegs();
  redraw(path);
  const int action = c_.chartView ? c_.chartView->chartMouseAction() : 0;
  // During a point drag the transient label stays up; after other changes it is dismissed.
  if (action != kPointDragAction && c_.layerView) c_.layerView->dismissTransientLabel();
  invalidateCursorRectsOnNextTurn();
}

// --- Waypoint observation
// ------------------------------------------------------------------------------

void ZQPlanningLayerController::startObservingPosition(
    const std::shared_ptr<ZQPosition>& waypoint) {
  // Observing a waypoint twice would register two undo steps for one change, so a repeated call
  // does nothing.
  if (!waypoint || observed_.count(waypoint.get())) return;
  // Weak, because an observer that owned its waypoint would keep it alive for as long as the
  // observation lasts.
  std::weak_ptr<ZQPosition> weak = waypoint;
  std::array<kh::ObservationToken, 2> tokens{};
  int i = 0;
  for (const char* key : {"lat", "lon"}) {
    tokens[i++] = kh::addObserver(*waypoint, key, this, [this, weak](const kh::Change& change) {
      if (auto observed = weak.lock())
        observeValueForKeyPath(change.key, observed, change.oldValue);
    });
  }
  observed_.emplace(waypoint.get(), tokens);
}

void ZQPlanningLayerController::stopObservingPosition(const ZQPosition* waypoint) {
  // A waypoint that is not observed is ignored, so callers need not check, for example when
  // deleting one in the middle of a drag.
  auto it = observed_.find(waypoint);
  if (it == observed_.end()) return;
  for (kh::ObservationToken token : it->second) kh::removeObserver(token);
  observed_.erase(it);
}

void ZQPlanningLayerController::observeValueForKeyPath(const std::string& keyPath,
                                                       const std::shared_ptr<ZQPosition>& waypoint,
                                                       const kh::Value& oldValue) {
  if (!ZQChart::aChartIsOpen()) return;
  kh::UndoManager* undo = undoer();
  if (undo) {
    // Stores the old value of the one key that changed. If lat goes from 100 to 200, undo sets 100
    // through changeKeyPath; that is observed in turn and registers 200 for the redo.
    undo->registerUndoWithTarget(
        this, [this, keyPath, waypoint, oldValue] { changeKeyPath(keyPath, waypoint, oldValue); });
    undo->setActionName("Waypoint Move");
  }
  const std::shared_ptr<ZQChart>& chart = ZQChart::sharedChart();
  chart->createScreenPointsForPosition(waypoint.get());
  waypoint->setWhetherOnCurrentChart();
  updateOnChartArray(kZQGraphicWaypoint);
  redraw(waypoint);
  if (undo && undo->isUndoing() && c_.layerView) c_.layerView->dismissTransientLabel();
  if (c_.chartView) c_.chartView->invalidateCursorRects();
}

void ZQPlanningLayerController::changeKeyPath(const std::string& keyPath,
                                              const std::shared_ptr<ZQPosition>& waypoint,
                                              const kh::Value& value) {
  waypoint->setValueForKey(keyPath, value);  // observed again: the redo is registered
}

// --- Dragging a point
// ------------------------------------------------------------------------------------

void ZQPlanningLayerController::dragPositionAtLonLat(kh::Point lonLat) {
  if (drag_) endDragForQuit();  // a drag whose end never came
  const auto rect = c_.layerView ? c_.layerView->rolloverTrackingRect() : nullptr;
  if (!rect || !chart_) return;
  // The drag is built aside and moved into drag_ after the checks have passed, so an early return
  // leaves no half-prepared drag for the timer or the release to find.
  auto drag = std::make_unique<Drag>();
  drag->rect = rect;
  drag->parent = rect->ultimateParentGraphic();
  drag->type = rect->ultimateParentGraphicType();
  drag->position = rect->position();
  if (drag->type == kZQGraphicRoute || drag->type == kZQGraphicRegion) {
    auto path = std::dynamic_pointer_cast<ZQPath>(drag->parent);
    if (!path) return;
    if (ZQWptRteTrkAC* list = arrayControllerForType(drag->type)) list->setSelectedObjects({path});
    if (rect->isMidpoint()) {
      // The midpoint of a leg becomes a point there first (undoable).
      auto point = insertPositionWithLonLatLocalDatum(lonLat, path, rect->positionIndex());
      if (!point) return;
      // From here on the tracking rectangle stands for the new point. Left as a midpoint, it would
      // insert a further point if it were dragged again.
      rect->setPosition(point);
      rect->setIsMidpoint(false);
      drag->position = point;
    }
  } else if (drag->type == kZQGraphicWaypoint) {
    stopObservingPosition(drag->position.get());  // the drag is one move, not one per step
  } else {
    kh::log("DragPosition: Unexpected graphic type: " + std::to_string(drag->type) +
            ", class: " + (drag->parent ? drag->parent->className() : std::string("(none)")) +
            " (not route, region or waypoint)");
    return;
  }
  if (!drag->position) return;
  // finishDrag needs this to put a waypoint back at its start for a moment, so that the undo step
  // records the right old place.
  dragStartLonLat_ = lonLat;
  drag_ = std::move(drag);
  std::weak_ptr<bool> alive = alive_;
  // The pointer's place is polled ten times a second until finishDrag invalidates the timer.
  dragTimer_ = kh::RunLoop::main().scheduleTimer(kDragStepSeconds, true, [this, alive](kh::Timer&) {
    if (alive.lock()) continueDraggingPosition();
  });
}

namespace {

// The corners that follow a rectangle's dragged corner: corner 2 carries
// corner 1 sideways and corner 3 up or down; corner 0 carries all three.
void moveLinkedCorners(const ZQPath& path, std::size_t dragged, int panel, kh::Point delta) {
  auto shift = [&](std::size_t corner, float dx, float dy) {
    auto point = path.objectInPositionsAtIndex(corner);
    // A panel of -1 turns into a very large unsigned number and fails this test like any other
    // index out of range.
    if (!point || static_cast<std::size_t>(panel) >= point->screenPoints().size()) return;
    ZQScreenPoint& screen = point->screenPoints()[static_cast<std::size_t>(panel)];
    const kh::Point xy = screen.xyPointHR();
    screen.setXyPointHR({xy.x + dx, xy.y + dy});
  };
  // Pixels alone move here; finishDrag derives the lon/lat. With corners (0,0), (10,0), (10,10),
  // (0,10), dragging corner 2 by (5,3) puts corner 1 at (15,0) and corner 3 at (0,13), which keeps
  // the sides square. Dragging corner 0 moves the whole rectangle, and corners 1 and 3 carry
  // nothing.
  if (dragged == 2) {
    shift(1, delta.x, 0);
    shift(3, 0, delta.y);
  } else if (dragged == 0) {
    for (std::size_t corner : {1, 2, 3}) shift(corner, delta.x, delta.y);
  }
}

}  // namespace

void ZQPlanningLayerController::continueDraggingPosition() {
  // A step that cannot be taken is skipped, and the timer tries again at the next one.
  if (!drag_ || !chart_ || !c_.chartView) return;
  const std::optional<kh::Point> pointer = c_.chartView->pointerLocation();
  if (!pointer) return;
  const int panel = drag_->rect->panelIndex();
  if (chart_->panelForXYHighRes(*pointer) != panel) {
    alerts().beep();  // not over the point's panel: nothing moves
    return;
  }
  ZQPosition& position = *drag_->position;
  chart_->setLonLatForPosition(&position, chart_->lonLatForXYHighRes(*pointer, panel));
  if (static_cast<std::size_t>(panel) < position.screenPoints().size()) {
    ZQScreenPoint& screen = position.screenPoints()[static_cast<std::size_t>(panel)];
    // Read before it is overwritten: the linked corners move by the difference between this step
    // and the one before, so the steps add up to the whole drag.
    const kh::Point before = screen.xyPointHR();
    screen.setXyPointHR(*pointer);
    auto path = std::dynamic_pointer_cast<ZQPath>(drag_->parent);
    if (path && path->rectangular() && path->countOfPositions() == 4)
      if (auto corner = indexIn(path->positions(), &position))
        moveLinkedCorners(*path, *corner, panel, {pointer->x - before.x, pointer->y - before.y});
  }
  redraw(drag_->parent);
  drag_->rect->setTrackingPoint(*pointer);
  c_.chartView->autoscroll(*pointer);
}

void ZQPlanningLayerController::finishDraggingAtLonLat(kh::Point lonLat) {
  if (!drag_) return;  // none runs (a quit ended it already)
  const int panel = drag_->rect->panelIndex();
  // Over the point's panel: the release's lon/lat is in that panel's datum
  // and its pixel lies on the panel.
  std::optional<kh::Point> dropPixel;
  // Without a drop pixel, finishDrag ignores the release's lon/lat and keeps the last step's
  // place. That happens when another panel is active or the pixel lies off the point's panel.
  if (chart_ && chart_->activePanelIndex() == panel) {
    const kh::Point pixel =
        chart_->xyPointForLonLat(lonLat, chart_->panelAtIndex(panel).get(), panel, panel, 2);
    if (chart_->panelForXYHighRes(pixel) == panel) dropPixel = pixel;
  }
  if (!dropPixel) alerts().beep();  // it stays where the last step put it
  finishDrag(lonLat, dropPixel);
}

void ZQPlanningLayerController::finishDrag(kh::Point lonLat, std::optional<kh::Point> dropPixel) {
  // The timer stops before anything moves, and drag_ is emptied by the move, so no further step
  // and no second finish can act on this drag.
  if (dragTimer_) dragTimer_->invalidate();
  dragTimer_.reset();
  std::unique_ptr<Drag> drag = std::move(drag_);
  ZQPosition& position = *drag->position;
  const int panel = drag->rect->panelIndex();

  if (drag->type == kZQGraphicWaypoint) {
    auto waypoint = std::dynamic_pointer_cast<ZQPosition>(drag->position);
    // The waypoint goes back to its start while unobserved, observation resumes, and then it moves
    // to its final place. A drag from lat 100 by way of 150 to 200 therefore records 100 as the
    // old value, not 150. Observing before the return to the start would record that as a move
    // too.
    const double lat = position.lat(), lon = position.lon();
    const int datum = position.panelForLocal();
    if (chart_) chart_->setLonLatForPosition(&position, dragStartLonLat_);
    startObservingPosition(waypoint);
    // The one observed change of the drag: one undoable "Waypoint Move".
    if (dropPixel && chart_) {
      chart_->setLonLatForPosition(&position, lonLat);
    } else {
      // The datum is restored before the coordinates, because setting lat or lon calls the
      // observer, which works out screen points from all three.
      position.setPanelForLocal(datum);
      position.setLat(lat);
      position.setLon(lon);
    }
  } else if (drag->type == kZQGraphicRoute || drag->type == kZQGraphicRegion) {
    auto path = std::dynamic_pointer_cast<ZQPath>(drag->parent);
    kh::Point delta{0, 0};
    if (dropPixel && static_cast<std::size_t>(panel) < position.screenPoints().size()) {
      // The pixel of the last step, read before the screen points are made anew below. The linked
      // corners have already followed up to that step, so they need just the rest: from x 100 to a
      // drop at 104, that is 4.
      const kh::Point last = position.screenPoints()[static_cast<std::size_t>(panel)].xyPointHR();
      delta = {dropPixel->x - last.x, dropPixel->y - last.y};
    }
    if (dropPixel && chart_) chart_->setLonLatForPosition(&position, lonLat);
    if (chart_) chart_->createScreenPointsForPosition(&position);
    if (path && chart_ && path->rectangular() && path->countOfPositions() == 4) {
      if (auto corner = indexIn(path->positions(), &position)) {
        // Without a drop pixel the delta is zero and the corners stay put, but the loop below is
        // still needed, since the steps moved their pixels without their lon/lat.
        moveLinkedCorners(*path, *corner, panel, delta);
        // The corners that followed take the lon/lat of their new pixels.
        for (std::size_t i = 0; i < 4; ++i) {
          if (i == *corner) continue;
          auto point = path->objectInPositionsAtIndex(i);
          // A corner without a screen point for this panel has no pixel to convert and keeps its
          // lon/lat.
          if (static_cast<std::size_t>(panel) >= point->screenPoints().size()) continue;
          const kh::Point xy = point->screenPoints()[static_cast<std::size_t>(panel)].xyPointHR();
          chart_->setLonLatForPosition(point.get(), chart_->lonLatForXYHighRes(xy, panel));
          chart_->createScreenPointsForPosition(point.get());
        }
      }
    }
    // The path's dimensions follow from its points, so they are worked out after the corners have
    // their final places and before the redraw.
    if (path) path->calculateDimensions();
  } else {
    kh::log("FinishDragPosition: Unexpected graphic type: " + std::to_string(drag->type) +
            ", class: " + (drag->parent ? drag->parent->className() : std::string("(none)")) +
            " (not route, region or waypoint)");
  }
  redraw(drag->parent);
  if (dropPixel) drag->rect->setTrackingPoint(*dropPixel);
}

void ZQPlanningLayerController::endDragForQuit() {
  if (!drag_) return;
  // The point stays where the last step put it, as a release off its panel
  // would leave it, and the chart view's drag ends with it.
  finishDrag({}, std::nullopt);
  if (c_.chartView) c_.chartView->endPointDrag();
}

// --- The dragged bearing
// ------------------------------------------------------------------------------

void ZQPlanningLayerController::clearDraggedBearing() {
  kh::log("clearDraggedBearing: no bearing is being dragged. Ignoring.");
}

void ZQPlanningLayerController::showCourseToSteerTab() {
  kh::log("showCourseToSteerTab: no bearing is being dragged. Ignoring.");
}
