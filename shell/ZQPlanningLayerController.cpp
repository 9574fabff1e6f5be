// ZQPlanningLayerController.cpp: the controller itself, its lists, their
// files, the on-chart arrays, validation, sleep and quit. The edits, drags and
// list tabs are in ZQPlanningLayerController+Edits.cpp, GPX in
// ZQPlanningLayerController+GPX.cpp.
#include "shell/ZQPlanningLayerController.hpp"

#include <algorithm>

#include "charts/model/HCRFRecords.hpp"
#include "display/ZQLayerViewInterface.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "navigation/ZQXMLCruncher.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Log.hpp"
#include "platform/RunLoop.hpp"
#include "platform/UndoManager.hpp"
#include "platform/UserDefaults.hpp"

namespace fs = std::filesystem;

namespace {

// Not owned. The constructor sets it and the destructor clears it only when it still points to the
// object being destroyed, so ending an earlier controller leaves a later one reachable.
ZQPlanningLayerController* gShared = nullptr;

// The list getters return references, so an unread list needs a lasting empty one to refer to.
// Through them an unread list looks empty; where the difference matters, the code tests the
// optional itself.
const ZQPlanningLayerController::PathList kNoPaths;
const ZQPlanningLayerController::PositionList kNoPositions;

// The new vector holds upcast pointers that share ownership with the list, so it is a snapshot:
// later inserts or removals in the list don't show in it.
template <typename T>
std::vector<kh::ObjectPtr> asObjects(const std::vector<std::shared_ptr<T>>& list) {
  return std::vector<kh::ObjectPtr>(list.begin(), list.end());
}

// The separator goes in only once there is text before it: "a" and "b" give "a", a blank line,
// "b", with nothing trailing. No lines give an empty string.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n\n") + line;
  return text;
}

}  // namespace

// c_ is declared before files_ and so is initialised first, which the folder callback depends on.
// The callback captures this and asks the main window at each call, so a changed data folder is
// picked up; without a main window the path is empty.
ZQPlanningLayerController::ZQPlanningLayerController(Connections connections)
    : c_(std::move(connections)), files_([this] {
        return fs::path(c_.mainWindow ? c_.mainWindow->passageDataFolder() : std::string());
      }) {
  gShared = this;
  kh::NotificationCenter& centre = center();
  // This only renews chart_. The lists stay as they are until readRoutesRegionsAndWaypoints runs,
  // so for a while they can belong to an earlier chart than chart_.
  centre.addObserver(this, kZQNNewMainChart, nullptr,
                     [this](const kh::Notification&) { recogniseNewMainChart(); });
  centre.addObserver(this, kZQNItemAddedToTable, nullptr,
                     [this](const kh::Notification& n) { itemAddedToTable(n); });
  centre.addObserver(this, kZQNObjectNameChanged, nullptr,
                     [this](const kh::Notification& n) { objectNameChanged(n); });
  centre.addObserver(this, kZQNPathWillInsertPosition, nullptr,
                     [this](const kh::Notification& n) { pathWillInsertPosition(n); });
  centre.addObserver(this, kZQNPathWillRemovePosition, nullptr,
                     [this](const kh::Notification& n) { pathWillRemovePosition(n); });

  // The lists' controllers show and edit the lists through the indexed
  // operations, so every table edit undoes.
  waypointAC_.bindContent(
      {.owner = this,
       .key = "waypoints",
       .objects = [this] { return asObjects(waypoints()); },
       .insertAt =
           [this](kh::ObjectPtr object, std::size_t index) {
             // An object of another class casts to null and is dropped without a change to the
             // list. The route and region bindings below do the same.
             if (auto waypoint = std::dynamic_pointer_cast<ZQPosition>(object))
               insertObjectInWaypointsAtIndex(std::move(waypoint), index);
           },
       .removeAt = [this](std::size_t index) { removeObjectFromWaypointsAtIndex(index); }});
  routeAC_.bindContent(
      {.owner = this,
       .key = "routes",
       .objects = [this] { return asObjects(routes()); },
       .insertAt =
           [this](kh::ObjectPtr object, std::size_t index) {
             if (auto route = std::dynamic_pointer_cast<ZQPath>(object))
               insertObjectInRoutesAtIndex(std::move(route), index);
           },
       .removeAt = [this](std::size_t index) { removeObjectFromRoutesAtIndex(index); }});
  regionAC_.bindContent(
      {.owner = this,
       .key = "regions",
       .objects = [this] { return asObjects(regions()); },
       .insertAt =
           [this](kh::ObjectPtr object, std::size_t index) {
             if (auto region = std::dynamic_pointer_cast<ZQPath>(object))
               insertObjectInRegionsAtIndex(std::move(region), index);
           },
       .removeAt = [this](std::size_t index) { removeObjectFromRegionsAtIndex(index); }});
  routeAC_.addObserver(
      {.selectionDidChange = [this] { tableViewSelectionDidChange(kZQGraphicRoute); }});
  regionAC_.addObserver(
      {.selectionDidChange = [this] { tableViewSelectionDidChange(kZQGraphicRegion); }});
}

// Timer, observations, notifications, undo steps and list bindings can all call back into this
// object, so each is cut here, before the members they would use are destroyed.
ZQPlanningLayerController::~ZQPlanningLayerController() {
  *alive_ = false;
  if (dragTimer_) dragTimer_->invalidate();
  for (const auto& [waypoint, tokens] : observed_)
    for (kh::ObservationToken token : tokens) kh::removeObserver(token);
  observed_.clear();
  center().removeObserver(this);
  // Uses anyUndoer because undoer gives null while no window is key, and the steps targeting this
  // object would then outlive it.
  if (kh::UndoManager* undo = anyUndoer()) undo->removeAllActionsWithTarget(this);
  waypointAC_.unbindContent();
  routeAC_.unbindContent();
  regionAC_.unbindContent();
  if (gShared == this) gShared = nullptr;
}

ZQPlanningLayerController* ZQPlanningLayerController::planningLayerController() {
  return gShared;
}

void ZQPlanningLayerController::awakeFromNib(Tables tables) {
  tables_ = tables;
  // The tables can be handed over again by a later call, but the sorting and filtering below are
  // set up once, so a repeat call doesn't reset them.
  if (awake_) return;
  awake_ = true;
  for (ZQWptRteTrkAC* list : {&waypointAC_, &routeAC_, &regionAC_}) {
    list->setSortDescriptors({{"name"}});  // ascending, ignoring case
    list->setFiltersByOnChart(true);
    list->rearrangeObjects();
  }
}

void ZQPlanningLayerController::recogniseNewMainChart() {
  chart_ = ZQChart::sharedChart();
}

// --- Neighbours --------------------------------------------------------------------------------

kh::UserDefaults& ZQPlanningLayerController::defaults() const {
  return c_.defaults ? *c_.defaults : kh::UserDefaults::standard();
}

kh::NotificationCenter& ZQPlanningLayerController::center() const {
  return c_.center ? *c_.center : kh::NotificationCenter::defaultCenter();
}

kh::AlertPresenter& ZQPlanningLayerController::alerts() const {
  return c_.alerts ? *c_.alerts : kh::defaultAlertPresenter();
}

kh::UndoManager* ZQPlanningLayerController::anyUndoer() const {
  return c_.mainWindow ? c_.mainWindow->undoManager() : nullptr;
}

kh::UndoManager* ZQPlanningLayerController::undoer() const {
  // Edits get an undo manager only while the main window reports a key window, so callers must
  // handle null. Code that clears steps takes anyUndoer, which has no such condition.
  if (!c_.mainWindow || !c_.mainWindow->hasKeyWindow()) return nullptr;
  return c_.mainWindow->undoManager();
}

void ZQPlanningLayerController::setUndoName(kh::UndoManager& undo, const char* name) const {
  // An undo step runs the opposite edit through the same methods, which would set a name of their
  // own; while undoing, the current name is left alone.
  if (!undo.isUndoing()) undo.setActionName(name);
}

std::shared_ptr<ZQKHAISSender> ZQPlanningLayerController::ourBoat() const {
  return c_.ourBoat ? c_.ourBoat() : ZQKHAISSender::ourBoat();
}

ZQXMLCruncher& ZQPlanningLayerController::cruncher() const {
  return c_.cruncher ? *c_.cruncher : ZQXMLCruncher::sharedCruncher();
}

void ZQPlanningLayerController::redraw(const std::shared_ptr<kh::Object>& object) {
  // A missing layer view or a null object makes this a no-op, so callers need not check either.
  if (c_.layerView && object) c_.layerView->redrawGraphic(object);
}

void ZQPlanningLayerController::invalidateCursorRectsOnNextTurn() {
  // The controller may be gone by the next turn. The weak pointer expires together with alive_,
  // and it is tested first, so neither this nor c_ is touched after destruction. What counts is
  // the expiry, not the bool's value.
  std::weak_ptr<bool> alive = alive_;
  kh::RunLoop::main().performOnNextTurn([this, alive] {
    if (alive.lock() && c_.chartView) c_.chartView->invalidateCursorRects();
  });
}

// --- Lists ---------------------------------------------------------------------------------------

const ZQPlanningLayerController::PathList& ZQPlanningLayerController::routes() const {
  return routes_ ? *routes_ : kNoPaths;
}

const ZQPlanningLayerController::PathList& ZQPlanningLayerController::regions() const {
  return regions_ ? *regions_ : kNoPaths;
}

const ZQPlanningLayerController::PositionList& ZQPlanningLayerController::waypoints() const {
  return waypoints_ ? *waypoints_ : kNoPositions;
}

ZQPlanningLayerController::PathList* ZQPlanningLayerController::pathListForType(int type) {
  // Null means either that the list has not been read or that the type is not a path type. An
  // empty list that has been read gives a valid pointer, which is how savePathsOfType tells the
  // two apart.
  if (type == kZQGraphicRoute) return routes_ ? &*routes_ : nullptr;
  if (type == kZQGraphicRegion) return regions_ ? &*regions_ : nullptr;
  return nullptr;
}

const ZQPlanningLayerController::PathList* ZQPlanningLayerController::pathListForType(
    int type) const {
  // The cast only reuses the type selection of the overload above, which changes nothing, and the
  // result is const again on return.
  return const_cast<ZQPlanningLayerController*>(this)->pathListForType(type);
}

std::string_view ZQPlanningLayerController::listKey(int type) const {
  // These strings must match the keys given to bindContent in the constructor and those tested in
  // valueForKey, or change notices would not reach the bound tables. Any type other than route or
  // region falls through to the waypoints' key.
  if (type == kZQGraphicRoute) return "routes";
  if (type == kZQGraphicRegion) return "regions";
  return "waypoints";
}

ZQWptRteTrkAC* ZQPlanningLayerController::arrayControllerForType(int type) {
  if (type == kZQGraphicWaypoint) return &waypointAC_;
  if (type == kZQGraphicRegion) return &regionAC_;
  if (type == kZQGraphicRoute) return &routeAC_;
  return nullptr;
}

bool ZQPlanningLayerController::isListedPath(const kh::Object* object, int* type) const {
  for (int t : {kZQGraphicRoute, kZQGraphicRegion}) {
    const PathList* list = pathListForType(t);
    if (!list) continue;
    for (const auto& path : *list) {
      // Compares addresses, so an equal copy of a listed path does not count. On a match the type
      // is written if the caller asked for it; without one it keeps the value it had.
      if (path.get() == object) {
        if (type) *type = t;
        return true;
      }
    }
  }
  return false;
}

kh::Value ZQPlanningLayerController::valueForKey(std::string_view key) const {
  // The lists' observers re-read the lists; the count stands for each.
  if (key == "routes") return routes().size();
  if (key == "regions") return regions().size();
  if (key == "waypoints") return waypoints().size();
  return kh::Object::valueForKey(key);
}

std::shared_ptr<ZQPosition> ZQPlanningLayerController::waypointWithName(
    std::string_view name) const {
  // Unnamed waypoints are passed over. Names need not be unique: with two of the same name, the
  // first in list order is returned.
  for (const auto& waypoint : waypoints())
    if (waypoint->name() && *waypoint->name() == name) return waypoint;
  return nullptr;
}

std::shared_ptr<ZQPosition> ZQPlanningLayerController::waypointWithDateCreated(
    kh::Date date) const {
  // Needs an exactly equal date, and the first match wins when several share one. The route and
  // region lookups below follow the same rule.
  for (const auto& waypoint : waypoints())
    if (waypoint->dateCreated() == date) return waypoint;
  return nullptr;
}

std::shared_ptr<ZQPath> ZQPlanningLayerController::routeWithDateCreated(kh::Date date) const {
  for (const auto& route : routes())
    if (route->dateCreated() == date) return route;
  return nullptr;
}

std::shared_ptr<ZQPath> ZQPlanningLayerController::regionWithDateCreated(kh::Date date) const {
  for (const auto& region : regions())
    if (region->dateCreated() == date) return region;
  return nullptr;
}

// --- On-chart arrays ----------------------------------------------------------------------------

namespace {

// Every range circle of the object: a waypoint's own, or those of a path's points.
template <typename F>
void forEachRangeCircle(const kh::Object& object, F f) {
  if (const auto* position = dynamic_cast<const ZQPosition*>(&object)) {
    // The second argument tells the callback whether the circle should show. A waypoint answers
    // for itself, while a path's point needs both the path and the point on the chart. Objects of
    // other classes give no calls.
    if (position->rangeCircle()) f(position->rangeCircle(), position->onChart());
  } else if (const auto* path = dynamic_cast<const ZQPath*>(&object)) {
    for (const auto& point : path->positions())
      if (point && point->rangeCircle())
        f(point->rangeCircle(), path->onChart() && point->onChart());
  }
}

}  // namespace

void ZQPlanningLayerController::updateOnChartArray(int type) {
  ZQLiveLayerInterface* live = c_.liveLayer;
  auto renewCircles = [live](const kh::Object& object) {
    if (!live) return;
    forEachRangeCircle(object, [live](const std::shared_ptr<ZQRangeCircle>& circle, bool onChart) {
      // Taken out before it is put back, so repeated updates don't add a circle twice, and one
      // whose owner has left the chart stays out. This runs for every member, even when the
      // on-chart array comes out unchanged.
      live->removeRangeCircle(circle);
      if (onChart) live->addRangeCircle(circle);
    });
  };
  bool changed = false;
  if (type == kZQGraphicWaypoint) {
    PositionList onChart;
    for (const auto& waypoint : waypoints()) {
      renewCircles(*waypoint);
      if (waypoint->onChart()) onChart.push_back(waypoint);
    }
    // The comparison is by pointer and order. A moved, added or removed member counts as a change;
    // a new name or colour on the same object does not, so the table is not rearranged for it.
    changed = onChart != waypointsOnChart_;
    waypointsOnChart_ = std::move(onChart);
  } else if (type == kZQGraphicRoute || type == kZQGraphicRegion) {
    PathList onChart;
    for (const auto& path : type == kZQGraphicRoute ? routes() : regions()) {
      renewCircles(*path);
      if (path->onChart()) onChart.push_back(path);
    }
    // Chooses the stored array by reference, so the assignment below updates the member itself.
    // The comparison has to come before that assignment, which empties onChart.
    PathList& kept = type == kZQGraphicRoute ? routesOnChart_ : regionsOnChart_;
    changed = onChart != kept;
    kept = std::move(onChart);
  }
  // The tables show the objects on the chart: an object that came onto it or
  // left it appears or goes.
  if (changed)
    if (ZQWptRteTrkAC* list = arrayControllerForType(type)) list->rearrangeObjects();
}

// --- Reading
// --------------------------------------------------------------------------------------

std::optional<std::string> ZQPlanningLayerController::openChartNumber() const {
  // No open chart and a chart without a number give the same answer, and the reader then loads
  // just the general files.
  if (!ZQChart::aChartIsOpen()) return std::nullopt;
  const std::string& number = ZQChart::sharedChart()->chartNumber();
  if (number.empty()) return std::nullopt;
  return number;
}

ZQPlanningLayerController::PathList ZQPlanningLayerController::pathsFromFile(
    const fs::path& file, std::vector<std::string>& notices) {
  ZQPassageListFiles::Reading reading = files_.readArray(file);
  bool whole = reading.problem.empty();
  PathList paths;
  for (const kh::Value& element : reading.elements) {
    std::shared_ptr<ZQPath> path = ZQPath::initWithPlist(element);
    if (!path) {
      // One bad entry doesn't stop the reading: the good ones are still listed. Clearing the flag
      // makes the file be kept aside below, because the next save writes only what was read and
      // the bad entry would be lost.
      whole = false;
      continue;
    }
    const kh::Array* stored = element["positions"].array();
    // With 5 stored points and 4 read, the path is still listed with its 4, but the file counts as
    // damaged. An entry without a positions array is not judged by this test.
    if (stored && stored->size() != path->countOfPositions()) whole = false;  // a point lost
    if (path->graphicType() == 0) {  // an older version's file: a route
      path->setGraphicType(kZQGraphicRoute);
      for (const auto& point : path->positions()) point->setGraphicType(kZQGraphicRoutePoint);
    }
    redraw(path);
    path->calculateDimensions();
    paths.push_back(std::move(path));
  }
  // A file that doesn't exist is an ordinary case, such as a chart with no objects of its own, so
  // it gives no notice even if the reading is not whole.
  if (reading.exists && !whole)
    if (auto notice = files_.keepAside(reading, "an entry is not a path"))
      notices.push_back(*notice);
  return paths;
}

ZQPlanningLayerController::PositionList ZQPlanningLayerController::waypointsFromFile(
    const fs::path& file, std::vector<std::string>& notices) {
  ZQPassageListFiles::Reading reading = files_.readArray(file);
  bool whole = reading.problem.empty();
  PositionList waypoints;
  for (const kh::Value& element : reading.elements) {
    std::shared_ptr<ZQPosition> waypoint =
        element.isDictionary() ? ZQPosition::initWithPlist(element) : nullptr;
    // Covers both an entry that is not a dictionary and one the position refuses. It is handled as
    // for paths: skipped here, with the file kept aside afterwards.
    if (!waypoint) {
      whole = false;
      continue;
    }
    // Type 0 marks an entry stored without a graphic type, which is given the waypoint type. Any
    // other stored type is kept.
    if (waypoint->graphicType() == 0) waypoint->setGraphicType(kZQGraphicWaypoint);
    redraw(waypoint);
    waypoints.push_back(std::move(waypoint));
  }
  if (reading.exists && !whole)
    if (auto notice = files_.keepAside(reading, "an entry is not a waypoint"))
      notices.push_back(*notice);
  return waypoints;
}

void ZQPlanningLayerController::replaceList(int type, PathList paths) {
  std::optional<PathList>& list = type == kZQGraphicRoute ? routes_ : regions_;
  // The old circles must leave the live layer while the old list still exists, since
  // updateOnChartArray later visits just the new members. On a first read there is no old list and
  // this is skipped.
  if (list && c_.liveLayer)
    for (const auto& old : *list)
      forEachRangeCircle(*old, [this](const std::shared_ptr<ZQRangeCircle>& circle, bool) {
        c_.liveLayer->removeRangeCircle(circle);
      });
  kh::willChangeValueForKey(*this, listKey(type));
  // From here the list exists, even if empty, so later saves write it instead of skipping it. The
  // assignment sits between the will and did notices, which observers need to re-read at the right
  // moment.
  list = std::move(paths);
  kh::didChangeValueForKey(*this, listKey(type));
  updateOnChartArray(type);
}

void ZQPlanningLayerController::replaceWaypoints(PositionList waypoints) {
  if (waypoints_) {
    for (const auto& old : *waypoints_) {
      // observed_ is keyed by raw address, so the old waypoints are released from it while the
      // list still keeps them alive. Observation of the new ones starts after the swap.
      stopObservingPosition(old.get());
      if (c_.liveLayer && old->rangeCircle()) c_.liveLayer->removeRangeCircle(old->rangeCircle());
    }
  }
  kh::willChangeValueForKey(*this, "waypoints");
  waypoints_ = std::move(waypoints);
  kh::didChangeValueForKey(*this, "waypoints");
  for (const auto& waypoint : *waypoints_) startObservingPosition(waypoint);
  updateOnChartArray(kZQGraphicWaypoint);
}

void ZQPlanningLayerController::readRoutesRegionsAndWaypoints() {
  if (c_.mainWindow) c_.mainWindow->checkForMissingFiles();
  // The steps of the lists being replaced would reach objects no list holds.
  if (kh::UndoManager* undo = anyUndoer()) undo->removeAllActionsWithTarget(this);
  // Read once and used for all three lists, so the files that are read and the chart numbers
  // stored with the lists agree.
  const std::optional<std::string> chart = openChartNumber();
  std::vector<std::string> notices;
  for (int type : {kZQGraphicRoute, kZQGraphicRegion}) {
    const std::string base = ZQKHFinder::fileNameForType(type);
    PathList paths = pathsFromFile(files_.pathFor(base, std::nullopt), notices);
    if (chart) {
      PathList own = pathsFromFile(files_.pathFor(base, chart), notices);
      // General members come first, then the chart's own: 3 general and 2 chart routes give a list
      // of 5. Nothing removes duplicates between the two files.
      paths.insert(paths.end(), std::make_move_iterator(own.begin()),
                   std::make_move_iterator(own.end()));
    }
    replaceList(type, std::move(paths));
  }
  // Set only after both path lists are replaced, and shared by routes and regions. Saving files
  // the chart part under this number, not under that of the chart open at the time.
  routesChart_ = chart;
  const std::string base = ZQKHFinder::fileNameForType(kZQGraphicWaypoint);
  PositionList read = waypointsFromFile(files_.pathFor(base, std::nullopt), notices);
  if (chart) {
    PositionList own = waypointsFromFile(files_.pathFor(base, chart), notices);
    read.insert(read.end(), std::make_move_iterator(own.begin()),
                std::make_move_iterator(own.end()));
  }
  replaceWaypoints(std::move(read));
  waypointsChart_ = chart;
  // It may refer to a member of a list that has just been replaced.
  objectAddedToTable_.reset();
  // Notices from up to six files are gathered into one alert, shown last, so whatever runs while
  // it is up finds the new lists complete.
  if (!notices.empty())
    alerts().runModal(kh::Alert{.style = kh::AlertStyle::warning,
                                .messageText = "Some passage data could not be read",
                                .informativeText = joined(notices),
                                .buttons = {"OK"}});
}

// --- Saving
// ---------------------------------------------------------------------------------------

namespace {

// Splits the list into its general members (WGS84) and those of a chart's
// datums, as their dictionaries; an object without one is left out.
template <typename List>
std::pair<kh::Array, kh::Array> splitForSaving(const List& list) {
  // Each part keeps the list's order, but the mix between them is lost. A and C general with B of
  // the chart, listed as A, B, C, read back as A, C, B.
  kh::Array general, specific;
  for (const auto& object : list) {
    std::optional<kh::Dictionary> plist = object->convertToPlist();
    if (!plist) continue;
    (object->isWGS84() ? general : specific).push_back(kh::Value(std::move(*plist)));
  }
  return {std::move(general), std::move(specific)};
}

}  // namespace

namespace {

// Saves the two parts of one list. It holds references to the controller's file helper and told
// set, so it must stay a local that ends before the controller does.
struct ListSave {
  ZQPassageListFiles& files;
  std::string base, backupBase, what;
  std::set<std::string>& told;

  void save(kh::Array elements, const std::optional<std::string>& chart, bool specific,
            kh::SaveReport& report) {
    const fs::path file = files.pathFor(base, chart);
    std::string error;
    if (files.save(std::move(elements), base, backupBase, chart, &error)) {
      // Forgetting the file after a success lets a later failure of the same file be told again.
      told.erase(file.string());
      return;
    }
    kh::log("Failed to save " + what + (specific ? " (specific)" : " (general)") +
            " in plist form: " + error);
    // Without a usable path there is no file to name, so the report gets the list's name and the
    // chart number instead.
    report.add(file.empty() ? what + " of chart " + chart.value_or("") : file.string());
  }
};

}  // namespace

kh::SaveReport ZQPlanningLayerController::savePathsOfType(int type) {
  kh::SaveReport report;
  const PathList* list = pathListForType(type);
  if (!list) return report;  // never read: nothing to save
  auto [general, specific] = splitForSaving(*list);
  ListSave saving{files_, ZQKHFinder::fileNameForType(type),
                  ZQKHFinder::backupFileNameForType(type), ZQKHFinder::fileNameForType(type),
                  failedSavesTold_};
  // Written even when empty. If it were skipped, the last deleted route would come back from the
  // old file at the next read.
  saving.save(std::move(general), std::nullopt, false, report);
  // Members in a chart's datum can only be filed under the chart the list was read for. If there
  // was none, they are reported as unsaved, and an empty part is no failure.
  if (routesChart_) {
    saving.save(std::move(specific), routesChart_, true, report);
  } else if (!specific.empty()) {
    kh::log("Failed to save " + saving.what + " (specific) in plist form: no chart was open.");
    report.add(saving.what + " in a chart's datum");
  }
  return report;
}

kh::SaveReport ZQPlanningLayerController::saveWaypointsNow() {
  kh::SaveReport report;
  if (!waypoints_) return report;
  auto [general, specific] = splitForSaving(*waypoints_);
  ListSave saving{files_, ZQKHFinder::fileNameForType(kZQGraphicWaypoint),
                  ZQKHFinder::backupFileNameForType(kZQGraphicWaypoint), "waypoints",
                  failedSavesTold_};
  saving.save(std::move(general), std::nullopt, false, report);
  // The waypoints keep their own chart number, apart from the one shared by routes and regions, as
  // the two can be set at different moments.
  if (waypointsChart_) {
    saving.save(std::move(specific), waypointsChart_, true, report);
  } else if (!specific.empty()) {
    kh::log("Failed to save waypoints (specific) in plist form: no chart was open.");
    report.add("waypoints in a chart's datum");
  }
  return report;
}

kh::SaveReport ZQPlanningLayerController::saveRoutesReporting() {
  kh::SaveReport report = savePathsOfType(kZQGraphicRoute);
  // The regions are saved whether or not the routes succeeded, and both results end up in one
  // report.
  report.add(savePathsOfType(kZQGraphicRegion));
  return report;
}

kh::SaveReport ZQPlanningLayerController::saveWaypointsReporting() {
  return saveWaypointsNow();
}

void ZQPlanningLayerController::tellSaveFailures(const kh::SaveReport& report) {
  // Leaves before the set below is touched, so a failure passed in while unattended does not count
  // as told and can still be shown later.
  if (report.ok() || unattended_) return;
  // Each failing file is told once, until it saves again.
  std::vector<std::string> fresh;
  // insert reports true just for a name not yet in the set. A file that fails twice running is
  // shown the first time only; once ListSave has erased it after a success, the next failure is
  // shown again.
  for (const std::string& file : report.failedFiles)
    if (failedSavesTold_.insert(file).second) fresh.push_back(file);
  if (fresh.empty()) return;
  std::string text = "These files could not be saved:";
  for (const std::string& file : fresh) text += "\n" + file;
  text +=
      "\n\nThe lists are kept as they are and saved again at the next change of chart, sleep or "
      "quit.";
  alerts().runModal(kh::Alert{.style = kh::AlertStyle::warning,
                              .messageText = "Your planning data could not be saved",
                              .informativeText = text,
                              .buttons = {"OK"}});
}

void ZQPlanningLayerController::saveRoutes() {
  tellSaveFailures(saveRoutesReporting());
}

void ZQPlanningLayerController::saveWaypoints() {
  tellSaveFailures(saveWaypointsNow());
}

// --- Sleep, quit and time
// ----------------------------------------------------------------------------

kh::SaveReport ZQPlanningLayerController::willSleepWillQuit(bool) {
  // What the user is typing into a list and a point being dragged belong to
  // the lists being saved.
  for (kh::PlanningListTable* table : {tables_.waypoints, tables_.routes, tables_.regions})
    if (table) table->commitEditing();
  // Has to come before the saving, or the files would hold the point at a position from the middle
  // of the drag.
  endDragForQuit();
  // No alert should hold up sleep or quit, so tellSaveFailures stays silent while this is set and
  // the caller gets the failures in the report. It is cleared afterwards because the program goes
  // on after sleep.
  unattended_ = true;
  kh::SaveReport report = saveRoutesReporting();
  report.add(saveWaypointsNow());
  saveAllTidalData();
  unattended_ = false;
  return report;
}

bool ZQPlanningLayerController::artificialTimeOn() const {
  return ZQKHAISSender::artificialTimeOn();
}

kh::Date ZQPlanningLayerController::supposedDate() const {
  // The offset is in seconds: 0, its initial value, gives the run loop's own time, and 3600 gives
  // one hour ahead. Taking the time from the run loop keeps this on the virtual clock in tests.
  return kh::RunLoop::main().now().addingSeconds(artificialTimeOffset_);
}

// --- Validation
// ----------------------------------------------------------------------------------------

bool ZQPlanningLayerController::validateMenuItem(MenuCommand command) const {
  if (!c_.mainWindow || !c_.mainWindow->chartWindowIsKey()) return false;
  // The GPX commands need the chart window to be key but no open chart, so they are settled before
  // the chart tests below.
  if (command == MenuCommand::importGPX || command == MenuCommand::exportGPX) return true;
  // The open-chart test comes first so that sharedChart is used only when there is one. The time
  // sheet needs tidal data as well; the remaining commands need just the chart.
  if (command == MenuCommand::showArtificialTimeSheet &&
      (!ZQChart::aChartIsOpen() || !ZQChart::sharedChart()->tidalData()))
    return false;
  return ZQChart::aChartIsOpen();
}

bool ZQPlanningLayerController::validateToolbarItem(std::string_view identifier) const {
  if (!ZQChart::aChartIsOpen() || !c_.mainWindow || !c_.mainWindow->chartWindowIsKey())
    return false;
  // Stays -1 for an identifier that is not one of the three list tabs, which sends it on to the
  // tides test and then to the final refusal.
  int tab = -1;
  if (identifier == "WaypointsToolbarItemID") tab = kZQWaypointsTab;
  if (identifier == "RoutesToolbarItemID") tab = kZQRoutesTab;
  if (identifier == "RegionsToolbarItemID") tab = kZQRegionsTab;
  // A tab's button is off only while the panel already shows that tab. With the panel open on tab
  // 4, Routes is disabled and Waypoints enabled; with the panel closed, all three are enabled.
  if (tab >= 0) return !c_.mainWindow->navPanelVisible() || c_.mainWindow->navPanelTab() != tab;
  if (identifier == "TidesToolbarItemID") return !c_.mainWindow->tideWindowIsFront();
  return false;
}
