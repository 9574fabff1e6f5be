// ZQChartMenu.cpp: building and validating the menu, and its commands.
#include "display/ZQChartMenu.hpp"

#include <algorithm>
#include <cmath>

#include "display/ZQCalloutLabels.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQLayerContext.hpp"
#include "display/ZQLayerRedraw.hpp"
#include "display/ZQLayerTracking.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "display/ZQRelatedChartsArranger.hpp"
#include "display/ZQTrackingRect.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/RunLoop.hpp"

namespace {

using Action = ZQChartMenuAction;

// How long the held mode set by showRelatedCharts lasts before unblockRelatedCharts turns it off.
constexpr double kRelatedChartsHoldSeconds = 10.0;
constexpr double kRangeCircleFill = 0.9;       // of the view's shorter fitting side
constexpr float kFreeZoomLeastMaximum = 4.0f;  // the free zoom reaches at least this far

// Enabled state and check mark are left at their defaults here; validateMenuItem sets them once
// the whole list is built.
ZQChartMenuItem item(std::string title, Action action) {
  return ZQChartMenuItem{std::move(title), action};
}
ZQChartMenuItem separator() {
  ZQChartMenuItem item;
  item.separator = true;
  return item;
}

// A null pointer, or an object that is not a ZQKHGraphic, gives 0, so callers can pass a missing
// parent without testing it first.
int graphicTypeOf(const kh::Object* g) {
  const auto* graphic = dynamic_cast<const ZQKHGraphic*>(g);
  return graphic ? graphic->graphicType() : 0;
}

// The point's index in its path now, or nullopt when it is no longer there.
std::optional<std::size_t> indexInPath(const ZQPath& path, const ZQPosition* position) {
  // Points are matched by address, not by coordinates, so two points at the same place stay
  // distinct. The index holds only until the path next changes, which is why the commands look it
  // up again instead of keeping the one found while building the menu.
  const auto& points = path.positions();
  const auto it = std::find_if(points.begin(), points.end(),
                               [position](const auto& p) { return p.get() == position; });
  if (it == points.end()) return std::nullopt;
  return std::size_t(it - points.begin());
}

// Searches segment by segment, skipping null segments. The test is whether an index exists, not
// its value, so a point found at index 0 counts as held.
bool trackHolds(const ZQTrack& track, const ZQPosition* position) {
  for (const auto& segment : track.segments())
    if (segment && indexInPath(*segment, position)) return true;
  return false;
}

// Compares addresses against a list of smart pointers. An empty list gives false.
template <class List, class T>
bool listed(const List& list, const T* object) {
  return std::any_of(list.begin(), list.end(),
                     [object](const auto& o) { return o.get() == object; });
}

}  // namespace

// The menu's work is split in two. menuForEvent stores the cursor position and the rollover it was
// opened on; perform later runs the chosen command against those stored values, not against
// wherever the pointer has gone since. Commands look again at whatever they need, because the
// chart's objects may have changed while the menu was open.
ZQChartMenu::ZQChartMenu(ZQLayerContext& context, ZQLayerTracking& tracking,
                         ZQCalloutLabels& labels)
    : context_(context), tracking_(tracking), labels_(labels) {}

// Both delayed calls, the end of the related charts' hold and the dropping of the rollover, are
// registered with this object as their target and capture it, so cancelling by target removes them
// together.
ZQChartMenu::~ZQChartMenu() {
  // The delayed calls must not reach a menu that is gone.
  kh::RunLoop::main().cancelPreviousPerformRequests(this);
}

// While a menu is being validated or a command runs, this is the rollover captured when the menu
// opened; at other times it is the one tracking holds now. Commands must therefore be reached
// through perform, or they would act on whatever lies under the pointer at that moment.
std::shared_ptr<ZQTrackingRect> ZQChartMenu::rollover() const {
  return performing_ ? menuRollover_ : tracking_.rolloverTrackingRect();
}

// Makes the panel under the stored cursor the active one and returns its index, or nullopt when
// there is no chart or the cursor lies on no panel. With panel 0 active and the cursor on panel 1,
// it switches and returns 1; with panel 1 already active it returns 1 without switching.
std::optional<int> ZQChartMenu::activatePanelAtCursor() const {
  const auto& chart = context_.chart();
  if (!chart) return std::nullopt;
  const int panel = chart->panelForXYHighRes(cursorXY_);
  if (panel < 0) return std::nullopt;
  if (panel != chart->activePanelIndex()) chart->switchToPanelIndex(panel);
  return panel;
}

void ZQChartMenu::dismissTransientLabel() {
  labels_.dismissTransientLabel();
}

// --- Building ---------------------------------------------------------------------------------

std::optional<std::vector<ZQChartMenuItem>> ZQChartMenu::menuForEvent(kh::Point c) {
  // A refusal comes before anything is stored, so the cursor and rollover of an earlier menu stay
  // as they were.
  const auto& chart = context_.chart();
  if (!chart || chart->panelForXYHighRes(c) < 0) return std::nullopt;
  cursorXY_ = c;
  ZQChartView& view = context_.chartView();
  // A position read-out in progress ends here: its timer is stopped and the mouse action cleared
  // before the menu is built.
  if (view.chartMouseAction() == kZQMouseActionReadOut) {
    view.killPositionTimer();
    view.setChartMouseAction(kZQMouseActionNone);
  }
  // Captured once and kept in a member, so that building, validating and performing all speak of
  // the same object. The raw pointer taken from it below may be null, which means the menu was
  // opened over bare chart.
  menuRollover_ = tracking_.rolloverTrackingRect();
  const ZQTrackingRect* r = menuRollover_.get();
  const ZQPosition* p = r ? r->position().get() : nullptr;
  const int pType = p ? p->graphicType() : 0;
  const kh::Object* g = r ? r->ultimateParentGraphic().get() : nullptr;
  const int gType = graphicTypeOf(g);
  const auto* path = dynamic_cast<const ZQPath*>(g);
  const bool plannedPoint = p && (pType == kZQGraphicWaypoint || pType == kZQGraphicRoutePoint);
  // A midpoint gets no lock or delete item of its own, in step with deletePosition, which refuses
  // midpoints. The path items below do not exclude it.
  const bool pointItems = plannedPoint && !r->isMidpoint();  // items 4 and 7
  // A waypoint standing alone has no path as its parent, so it gets none of these.
  const bool pathItems = plannedPoint && path;               // items 5, 6 and 8
  const auto boat = context_.ourBoat();
  const bool navigating = boat && boat->navigating();

  // Several titles below are provisional: validateMenuItem replaces those of the lock and delete
  // items with the type of the object. The hide item has no case there, so its title is made in
  // full here.
  std::vector<ZQChartMenuItem> items;
  items.push_back(item("Show Related Charts At This Position", Action::showRelatedCharts));
  items.push_back(separator());
  items.push_back(item("Create Waypoint At This Position", Action::addWaypoint));
  if (pointItems) items.push_back(item("Lock Position", Action::toggleLockPosition));
  if (pathItems) {
    items.push_back(item("Lock Route", Action::toggleLockPath));
    items.push_back(item("Hide " + r->parentTypeAsString(), Action::hidePath));
  }
  if (pointItems) items.push_back(item("Delete Position", Action::deletePosition));
  if (pathItems) items.push_back(item("Delete Route", Action::deletePath));
  if (p && pType == kZQGraphicTrackPoint)
    items.push_back(item("Delete Trackpoint", Action::deletePosition));
  if (navigating && r && path && (gType == kZQGraphicRoute || gType == kZQGraphicRegion)) {
    items.push_back(separator());
    items.push_back(item("Go To This Routepoint", Action::goToPoint));
    // Following needs a point after this one. In a path of 5 points, index 3 gives 4 < 5 and the
    // item is offered; index 4, the last, gives 5 < 5 and it is not. A position not among the
    // path's points has no index and gets no such item.
    const auto index = indexInPath(*path, p);
    if (index && *index + 1 < path->countOfPositions())
      items.push_back(item("Go To This Routepoint Then Follow Route", Action::goToPointAndFollow));
  }
  if (navigating && r && gType == kZQGraphicWaypoint) {
    items.push_back(separator());
    items.push_back(item("Go To This Waypoint", Action::goToPoint));
  }
  // Only for bare chart. Over an object that is neither a route, a region nor a waypoint, no go-to
  // item appears.
  if (navigating && !r) {
    items.push_back(separator());
    items.push_back(item("Go To This Point", Action::goToPoint));
  }
  if (p && p->rangeCircle()) {
    items.push_back(separator());
    items.push_back(item("Zoom To Range Circle", Action::zoomToRangeCircle));
    items.push_back(item("Entry Alarm", Action::toggleEntryAlarm));
    items.push_back(item("Exit Alarm", Action::toggleExitAlarm));
    items.push_back(item("Remove Range Circle", Action::removeRangeCircle));
  }
  items.push_back(separator());
  items.push_back(
      item(context_.mainWindow().screening() > 0 ? "Normal Zoom (100%)" : "Allow Over-zooming",
           Action::toggleScreening));
  // The flag makes rollover() return the captured one, and is cleared again before the menu is
  // handed back.
  performing_ = true;  // validated against the menu's rollover
  for (ZQChartMenuItem& i : items) validateMenuItem(i);
  performing_ = false;
  return items;
}

// Starts each item as enabled and lets its case narrow that. Without a rollover, the lock and
// delete items keep their provisional titles and stay enabled; the commands themselves then do
// nothing or beep.
void ZQChartMenu::validateMenuItem(ZQChartMenuItem& item) const {
  if (item.separator) return;
  const auto r = rollover();
  const ZQPosition* p = r ? r->position().get() : nullptr;
  // Null when there is no rollover or the parent is not a ZQKHFinder; the path's lock item then
  // shows unchecked.
  const auto* g = r ? dynamic_cast<const ZQKHFinder*>(r->ultimateParentGraphic().get()) : nullptr;
  const kh::UserDefaults& defaults = context_.defaults();
  item.enabled = true;
  switch (item.action) {
    case Action::addWaypoint:
      // Only a waypoint blocks this. Over another kind of point the item stays enabled, and
      // addWaypoint takes that point's exact coordinates.
      item.enabled = !(p && p->graphicType() == kZQGraphicWaypoint);  // no waypoint on a waypoint
      break;
    case Action::toggleLockPosition:
      if (!r) break;
      item.title = "Lock " + r->positionTypeAsString();
      item.checked = p && p->locked();
      break;
    case Action::toggleLockPath:
      if (!r) break;
      item.title = "Lock " + r->parentTypeAsString();
      item.checked = g && g->locked();
      break;
    case Action::deletePosition:
      if (!r) break;
      item.title = "Delete " + r->positionTypeAsString();
      item.enabled = r->canDeletePosition(defaults);
      break;
    case Action::deletePath:
      if (!r) break;
      item.title = "Delete " + r->parentTypeAsString();
      item.enabled = r->canDeleteParent(defaults);
      break;
    case Action::toggleEntryAlarm:
      item.checked = p && p->rangeCircle() && p->rangeCircle()->entryAlarmState() > 0;
      break;
    case Action::toggleExitAlarm:
      item.checked = p && p->rangeCircle() && p->rangeCircle()->exitAlarmState() > 0;
      break;
    default:
      break;
  }
}

void ZQChartMenu::menuWillShow() {
  tracking_.setMenuShowing(true);
}

// The zero delay queues the check on the run loop instead of making it inside this call, and the
// two modes let it run during event tracking too. Dropping tracking's rollover does not disturb a
// chosen command, since the menu holds its own reference.
void ZQChartMenu::menuDidHide() {
  tracking_.setMenuShowing(false);
  kh::RunLoop::main().performAfterDelay(
      0, this, [this] { tracking_.dropRolloverNotUnderPointer(); },
      {std::string(kh::kDefaultRunLoopMode), std::string(kh::kEventTrackingRunLoopMode)});
}

// The flag stays set for the whole command, so each call of rollover() inside it gives the object
// the menu was opened on. Both go-to actions share one method and differ only in the argument.
void ZQChartMenu::perform(ZQChartMenuAction action) {
  performing_ = true;
  switch (action) {
    case Action::none:
      break;
    case Action::showRelatedCharts:
      showRelatedCharts();
      break;
    case Action::addWaypoint:
      addWaypoint();
      break;
    case Action::toggleLockPosition:
      toggleLockPosition();
      break;
    case Action::toggleLockPath:
      toggleLockPath();
      break;
    case Action::hidePath:
      hidePath();
      break;
    case Action::deletePosition:
      deletePosition();
      break;
    case Action::deletePath:
      deletePath();
      break;
    case Action::goToPoint:
      goToPointAndFollow(false);
      break;
    case Action::goToPointAndFollow:
      goToPointAndFollow(true);
      break;
    case Action::zoomToRangeCircle:
      zoomToRangeCircle();
      break;
    case Action::toggleEntryAlarm:
      toggleEntryAlarm();
      break;
    case Action::toggleExitAlarm:
      toggleExitAlarm();
      break;
    case Action::removeRangeCircle:
      removeRangeCircle();
      break;
    case Action::toggleScreening:
      toggleScreening();
      break;
  }
  performing_ = false;
}

// --- Related charts and new waypoints
// ---------------------------------------------------------------

void ZQChartMenu::showRelatedCharts() {
  // The panel's index is needed to turn the cursor into longitude and latitude. A value here also
  // means that a chart exists, so the chart is used below without another test.
  const auto panel = activatePanelAtCursor();
  if (!panel) return;
  const auto& chart = context_.chart();
  auto position =
      std::make_shared<ZQPosition>(kZQGraphicPlainPosition, kZQPanelForLocalWGS84, false);
  chart->setLonLatForPosition(position.get(), chart->lonLatForXYHighRes(cursorXY_, *panel));
  context_.relatedChartsArranger().arrangeRelatedChartsForPosition(position);
  context_.mainWindow().turnOnMode(kZQModeRelatedChartsHeld);
  // Each choice schedules its own end; the first to come ends the hold.
  kh::RunLoop::main().performAfterDelay(kRelatedChartsHoldSeconds, this,
                                        [this] { unblockRelatedCharts(); });
}

void ZQChartMenu::unblockRelatedCharts() {
  context_.mainWindow().turnOffMode(kZQModeRelatedChartsHeld);
}

void ZQChartMenu::addWaypoint() {
  // Over an object the waypoint takes that object's own coordinates, not the cursor's, which may
  // be slightly off it. The active panel is not switched in that case.
  const auto r = rollover();
  if (r && r->position()) {
    context_.planning().createWaypointAtLonLat(r->position()->lonLat());
    return;
  }
  const auto panel = activatePanelAtCursor();
  if (!panel) return;
  context_.planning().createWaypointAtLonLat(
      context_.chart()->lonLatForXYHighRes(cursorXY_, *panel));
}

// --- Locks and hiding
// -----------------------------------------------------------------------------------

void ZQChartMenu::toggleLockPosition() {
  const auto r = rollover();
  if (!r || !r->position()) return;
  r->position()->setLocked(!r->position()->locked());
  // A locked waypoint's marker is filled: draw it again.
  context_.redraw().redrawGraphic(r->ultimateParentGraphic());
}

void ZQChartMenu::toggleLockPath() {
  const auto r = rollover();
  // Null when there is no rollover or its parent is not a path; nothing happens then.
  auto* path = r ? dynamic_cast<ZQPath*>(r->ultimateParentGraphic().get()) : nullptr;
  if (!path) return;
  path->setLocked(!path->locked());
  context_.redraw().redrawGraphic(r->ultimateParentGraphic());
}

void ZQChartMenu::hidePath() {
  const auto r = rollover();
  auto* path = r ? dynamic_cast<ZQPath*>(r->ultimateParentGraphic().get()) : nullptr;
  if (!path) return;
  // Skipped for a path already hidden, though the label is dismissed either way.
  if (path->visible()) path->setVisible(false);  // "VisibilityChanged" redraws it
  dismissTransientLabel();
}

// --- Deletion
// ------------------------------------------------------------------------------------------------

void ZQChartMenu::deletePosition() {
  const auto r = rollover();
  // The rule that enabled the menu item is asked again here, since locks or settings may have
  // changed while the menu was open. The null test must come first, as the others use the
  // rollover.
  if (!r || r->isMidpoint() || !r->canDeletePosition(context_.defaults())) {
    context_.beep();
    return;
  }
  const std::shared_ptr<ZQPosition>& p = r->position();
  const std::shared_ptr<kh::Object>& g = r->ultimateParentGraphic();
  const ZQLayerContents contents = context_.contents();
  // The parent's type decides who deletes: the live layer for track points, the planning layer for
  // waypoints, and the path itself for points of routes and regions. Each case first checks that
  // the point is still in its owner and beeps if it has gone.
  switch (graphicTypeOf(g.get())) {
    case kZQGraphicTrack: {
      const auto track = std::dynamic_pointer_cast<ZQTrack>(g);
      if (track && trackHolds(*track, p.get()))
        context_.live().removePosition(p, track);
      else
        context_.beep();  // the point is no longer in the track
      break;
    }
    case kZQGraphicWaypoint:
      if (listed(contents.waypoints, p.get()))
        context_.planning().deleteWaypoint(p);
      else
        context_.beep();
      break;
    case kZQGraphicRoute:
    case kZQGraphicRegion: {
      const auto path = std::dynamic_pointer_cast<ZQPath>(g);
      const auto index = path ? indexInPath(*path, p.get()) : std::nullopt;
      if (index)
        path->removeObjectFromPositionsAtIndex(*index);  // the path announces it; undo follows
      else
        context_.beep();
      break;
    }
    default:
      context_.beep();
      break;
  }
  dismissTransientLabel();
}

void ZQChartMenu::deletePath() {
  const auto r = rollover();
  if (!r || !r->canDeleteParent(context_.defaults())) {
    context_.beep();
    return;
  }
  const auto path = std::dynamic_pointer_cast<ZQPath>(r->ultimateParentGraphic());
  // If the parent is not a path the cast gives null and the type 0, so the lookup below needs no
  // null test of its own.
  const int type = graphicTypeOf(path.get());
  const ZQLayerContents contents = context_.contents();
  // The type picks which list to search, so a route is looked for only among the routes and a
  // region only among the regions.
  const bool stillListed = (type == kZQGraphicRoute && listed(contents.routes, path.get())) ||
                           (type == kZQGraphicRegion && listed(contents.regions, path.get()));
  if (stillListed)
    context_.planning().deletePath(path);
  else
    context_.beep();  // a whole track is not deleted here; nor a path no longer listed
  dismissTransientLabel();
}

// --- Go to
// ---------------------------------------------------------------------------------------------------

void ZQChartMenu::goToPointAndFollow(bool follow) {
  // The destination is the place under the cursor when the menu opened, converted on that panel,
  // for routepoints and waypoints as for bare chart.
  const auto panel = activatePanelAtCursor();
  if (!panel) return;
  context_.live().goToLonLat(context_.chart()->lonLatForXYHighRes(cursorXY_, *panel), follow);
}

// --- Range circles
// --------------------------------------------------------------------------------------------

void ZQChartMenu::zoomToRangeCircle() {
  const auto r = rollover();
  const auto& chart = context_.chart();
  if (!r || !r->position() || !r->position()->rangeCircle() || !chart) return;
  // The outline is asked for on the panel under the cursor, since the circle's size in chart units
  // belongs to one panel. Off every panel there is no outline, the size stays zero and the command
  // ends before changing any zoom state.
  const int panel = chart->panelForXYHighRes(cursorXY_);
  const auto bezier =
      panel >= 0 ? chart->rangeCircleBezierHRForPosition(r->position().get(), panel) : nullptr;
  const kh::Size circle = bezier ? bezier->bounds().size : kh::Size{};
  // Written as negated comparisons so that a NaN size is refused along with zero and negative
  // ones.
  if (!(circle.width > 0) || !(circle.height > 0)) return;  // nothing to fit on this panel
  ZQMainWindowInterface& window = context_.mainWindow();
  if (!(window.screening() > 0)) window.toggleScreening();  // over-zooming first
  activatePanelAtCursor();
  const kh::Size visible = context_.chartView().visibleRect().size;
  // Read after over-zooming and the panel switch, so that any change they make to the zoom is
  // counted.
  const float m = window.magnification();
  // The ratio of visible size to circle size is how much further the view could zoom, so it
  // multiplies the current magnification. At magnification 1, with 500 x 400 visible and a circle
  // of 100 x 200, the ratios are 5 and 2; the smaller gives 1 x 0.9 x 2 = 1.8, and the circle
  // fills 90% of the height.
  float target = float(m * kRangeCircleFill *
                       std::min(visible.width / circle.width, visible.height / circle.height));
  // Within what the free zoom offers: from the whole chart up to at least 4x.
  const float least = window.magnificationToFit();
  // A view already beyond 4 keeps its own magnification as the ceiling: at 6 the limit is 6, at 2
  // it is 4.
  const float most = std::max(kFreeZoomLeastMaximum, m);
  if (!std::isfinite(target)) return;
  // std::clamp needs its lower bound not to exceed the upper. If fitting the whole chart took 5
  // and the ceiling were 4, the lower bound would become 4 too, and the result 4.
  target = std::clamp(target, std::min(least, most), most);
  window.setMagnification(target, cursorXY_);
  dismissTransientLabel();
}

void ZQChartMenu::toggleEntryAlarm() {
  const auto r = rollover();
  if (!r || !r->position() || !r->position()->rangeCircle()) return;
  const auto& circle = r->position()->rangeCircle();
  // A state below 1 becomes 1 and anything else 0, matching the check mark, which shows for states
  // above 0.
  circle->setEntryAlarmState(circle->entryAlarmState() < 1 ? 1 : 0);
}

void ZQChartMenu::toggleExitAlarm() {
  const auto r = rollover();
  if (!r || !r->position() || !r->position()->rangeCircle()) return;
  const auto& circle = r->position()->rangeCircle();
  circle->setExitAlarmState(circle->exitAlarmState() < 1 ? 1 : 0);
}

void ZQChartMenu::removeRangeCircle() {
  const auto r = rollover();
  if (!r || !r->position() || !r->position()->rangeCircle()) return;
  // The live layer is told while the position still holds the circle, as the circle is read from
  // it; only then is the position's reference cleared. Redrawing comes last, when the position no
  // longer has a circle to draw.
  context_.live().removeRangeCircle(r->position()->rangeCircle());
  r->position()->setRangeCircle(nullptr);
  const std::shared_ptr<kh::Object>& g = r->ultimateParentGraphic();
  // An AIS sender has its own redraw call; other parents go through the general one.
  if (auto vessel = std::dynamic_pointer_cast<ZQKHAISSender>(g))
    context_.redraw().redrawAISSender(vessel, false);
  else
    context_.redraw().redrawGraphic(g);
}

void ZQChartMenu::toggleScreening() {
  context_.mainWindow().toggleScreening();
  dismissTransientLabel();
}
