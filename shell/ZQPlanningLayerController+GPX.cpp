// ZQPlanningLayerController+GPX.cpp: the Import GPX and Export GPX commands:
// their panels, what is imported into which list, what is exported, and the
// user's messages. Reading and writing GPX are ZQXMLCruncher's.
#include "charts/model/ZQARCSStatusTextTransformer.hpp"
#include "display/ZQLayerViewInterface.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "navigation/ZQXMLCruncher.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Log.hpp"
#include "platform/UndoManager.hpp"
#include "platform/UserDefaults.hpp"
#include "shell/ZQPlanningLayerController.hpp"

namespace {

// Both the call that adds imported tracks to the archive and the one that rereads it pass this
// name, so the two must stay the same for the reread to pick up what was added.
constexpr std::string_view kArchivedTracks = "ArchivedTracks";

// Shared by the import and export messages. For 2 waypoints, 1 route and no tracks, the opening is
// followed by a blank line, then "Waypoints: 2", "Routes: 1" and "Tracks: 0" on lines of their
// own.
std::string countsText(std::string_view opening, std::size_t waypoints, std::size_t routes,
                       std::size_t tracks) {
  return std::string(opening) + "\n\nWaypoints: " + std::to_string(waypoints) +
         "\nRoutes: " + std::to_string(routes) + "\nTracks: " + std::to_string(tracks);
}

// Null segments are skipped, so a track holding only null or empty segments counts as having no
// points. Export uses this to leave such tracks out of the file and the count.
bool hasPoints(const ZQTrack& track) {
  for (const auto& segment : track.segments())
    if (segment && !segment->isEmpty()) return true;
  return false;
}

}  // namespace

void ZQPlanningLayerController::importGPX() {
  if (!c_.gpxPanels) {
    kh::log("Import GPX: no open panel. Ignoring.");
    return;
  }
  // The panel's answer may arrive after this controller is gone. The weak pointer lets the
  // callback find that out before it touches this.
  std::weak_ptr<bool> alive = alive_;
  c_.gpxPanels->runOpenPanel([this, alive](std::optional<std::filesystem::path> file) {
    if (alive.lock()) openPanelDidEnd(file);
  });
}

// An empty file means no choice was made, and nothing changes. Otherwise the parsed objects stay
// in a local until the user answers, so Discard needs no clean-up of the lists.
void ZQPlanningLayerController::openPanelDidEnd(const std::optional<std::filesystem::path>& file) {
  if (!file) return;
  std::optional<ZQGPXImport> imported = cruncher().objectDictionaryWithParsedGPXFile(*file);
  if (imported) {
    const int answer = alerts().runModal(
        kh::Alert{.style = kh::AlertStyle::informational,
                  .messageText = "GPX data successfully imported",
                  .informativeText =
                      countsText("Successfully imported the following:", imported->waypoints.size(),
                                 imported->routes.size(), imported->archivedTracks.size()),
                  .buttons = {"Save", "Discard"}});
    if (answer == kh::kAlertFirstButtonReturn) saveImportedObjects(*imported);
  } else {
    alerts().runModal(kh::Alert{
        .style = kh::AlertStyle::informational,
        .messageText = "No data imported",
        .informativeText = "Could not import any waypoints, routes or tracks from the selected "
                           "file. The file might be incorrectly formatted. If the problem "
                           "persists, please contact " +
                           kh::supportAddress(defaults()) + " for assistance.",
        .buttons = {"OK"}});
  }
  if (c_.layerView) c_.layerView->setNeedsDisplay();
}

void ZQPlanningLayerController::saveImportedObjects(const ZQGPXImport& imported) {
  // Both lists are dereferenced below, so they must exist before anything is appended.
  if (!routes_ || !waypoints_) readRoutesRegionsAndWaypoints();
  // Appended as they are, without undo steps: the import is undone by
  // deleting, not by Undo. The steps there were go, as after any whole read.
  if (kh::UndoManager* undo = anyUndoer()) undo->removeAllActionsWithTarget(this);
  // Without an open chart this stays null: screen points are then not made, but the on-chart
  // status of each waypoint is still set.
  const std::shared_ptr<ZQChart> chart = ZQChart::aChartIsOpen() ? ZQChart::sharedChart() : nullptr;
  // The appends must stay between the will and did calls, so that observers of the key see the
  // whole batch as one change.
  kh::willChangeValueForKey(*this, "waypoints");
  for (const auto& waypoint : imported.waypoints) {
    if (chart) chart->createScreenPointsForPosition(waypoint.get());
    waypoint->setWhetherOnCurrentChart();
    waypoints_->push_back(waypoint);
  }
  kh::didChangeValueForKey(*this, "waypoints");
  for (const auto& waypoint : imported.waypoints) startObservingPosition(waypoint);
  kh::willChangeValueForKey(*this, "routes");
  for (const auto& route : imported.routes) {
    route->resetScreenPointsAndOnChartStatusAfterShift();
    route->calculateDimensions();
    routes_->push_back(route);
  }
  kh::didChangeValueForKey(*this, "routes");
  // Must follow the appends and the per-object chart status set above, since the on-chart arrays
  // are to take in the new objects.
  updateOnChartArray(kZQGraphicWaypoint);
  updateOnChartArray(kZQGraphicRoute);

  std::vector<std::string> problems;
  if (!imported.archivedTracks.empty() && c_.liveLayer &&
      !c_.liveLayer->addObjectsToArchive(imported.archivedTracks, kArchivedTracks))
    problems.push_back("The tracks could not be added to the archived tracks.");
  // Routes are saved even if the waypoints failed, and the merged report lets one message name
  // every failed file.
  kh::SaveReport report = saveWaypointsNow();
  report.add(saveRoutesReporting());
  // Only a full success may be followed by a reread. After a failure the lists in memory hold
  // imported objects that the files lack, and reading would lose them.
  if (report.ok()) {
    // Read back as the files hold them: on-chart arrays, observation and the
    // layer view's drawings rebuilt.
    readRoutesRegionsAndWaypoints();
  } else {
    std::string text = "These files could not be saved:";
    for (const std::string& failed : report.failedFiles) text += "\n" + failed;
    text +=
        "\n\nThe imported waypoints and routes are kept in the lists and saved again at the "
        "next change of chart, sleep or quit.";
    problems.push_back(text);
  }
  // An archive already in memory is reread to match its file. One not yet loaded is left alone, as
  // export loads it on demand.
  if (c_.liveLayer && c_.liveLayer->archivedTracksLoaded())
    c_.liveLayer->readArchiveFromFile(kArchivedTracks);
  if (!problems.empty()) {
    std::string text;
    for (const std::string& problem : problems) text += (text.empty() ? "" : "\n\n") + problem;
    alerts().runModal(kh::Alert{.style = kh::AlertStyle::warning,
                                .messageText = "The imported data could not all be saved",
                                .informativeText = text,
                                .buttons = {"OK"}});
  }
}

void ZQPlanningLayerController::exportGPX() {
  if (!c_.gpxPanels) {
    kh::log("Export GPX: no save panel. Ignoring.");
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  c_.gpxPanels->runSavePanel("Export data in GPX format", exportBoxes_,
                             [this, alive](std::optional<kh::GPXPanels::SaveChoice> choice) {
                               if (alive.lock()) savePanelDidEnd(choice);
                             });
}

void ZQPlanningLayerController::savePanelDidEnd(
    const std::optional<kh::GPXPanels::SaveChoice>& choice) {
  if (!choice) return;
  const kh::GPXPanels::ExportBoxes& boxes = choice->boxes;
  // Kept even if the export then fails, so the next panel opens with these boxes. A cancelled
  // panel leaves the earlier ones.
  exportBoxes_ = boxes;
  // Only a ticked box whose list is missing causes a read.
  if ((boxes[0] && !waypoints_) || (boxes[1] && !routes_)) readRoutesRegionsAndWaypoints();
  std::vector<std::shared_ptr<ZQTrack>> tracks;
  if (boxes[2]) {
    const std::shared_ptr<ZQKHAISSender> boat = ourBoat();
    std::shared_ptr<ZQTrack> track = boat ? boat->track() : nullptr;
    // The file is consulted only when there is no boat or the boat has no track object. A track
    // read from it is exported even without a boat to hold it.
    if (!track && c_.liveLayer) {
      track = c_.liveLayer->currentTrackFromFile();
      if (track && boat && hasPoints(*track)) boat->setTrack(track);  // an empty one is not kept
    }
    if (track && hasPoints(*track)) tracks.push_back(track);
  }
  if (boxes[3] && c_.liveLayer) {
    c_.liveLayer->loadArchivedTracksIfNecessary();
    for (const auto& track : c_.liveLayer->archivedTracks())
      if (track && hasPoints(*track)) tracks.push_back(track);
  }
  // An unticked box passes null, while a ticked one passes its list even if empty. Tracks go as
  // null whenever none with points were gathered, ticked or not.
  const bool written = cruncher().saveAsGPXWaypoints(
      boxes[0] ? &waypoints() : nullptr, boxes[1] ? &routes() : nullptr,
      tracks.empty() ? nullptr : &tracks, choice->path);
  // The counts follow the same boxes as the call above. The track figure joins both sources: our
  // own track plus 3 archived ones shows 4.
  if (written) {
    alerts().runModal(kh::Alert{
        .style = kh::AlertStyle::informational,
        .messageText = "GPX data successfully exported",
        .informativeText =
            countsText("Successfully exported the following:", boxes[0] ? waypoints().size() : 0,
                       boxes[1] ? routes().size() : 0, tracks.size()),
        .buttons = {"OK"}});
  } else {
    alerts().runModal(kh::Alert{.style = kh::AlertStyle::informational,
                                .messageText = "Export failed",
                                .informativeText = "The system was unable to export the selected "
                                                   "data.",
                                .buttons = {"OK"}});
  }
}
