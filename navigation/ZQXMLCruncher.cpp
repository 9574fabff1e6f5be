/*
 * Converts between GPX records and the program's positions, paths and tracks. Import has
 * ZQGPXDocument read the file, then builds WGS84 objects from the points upwards. Export and the
 * bounds string both start from documentOf, which asks for one datum shift per waypoint, route or
 * track and takes it off every point inside, so the bounds describe the points an export would
 * write. Coordinates are seconds of arc throughout, and the only state a cruncher keeps is its
 * source of datum shifts.
 */
#include "navigation/ZQXMLCruncher.hpp"

#include "charts/model/ZQARCSPanel.hpp"
#include "charts/model/ZQStringExtensions.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "platform/Log.hpp"
#include "platform/Numbers.hpp"
#include "platform/RunLoop.hpp"
#include "platform/UserDefaults.hpp"

namespace {

constexpr double kSecondsPerMinute = 60.0;

// The default shift source. The panel number is an index into the shared chart's panels, looked up
// at each call, so the answer follows the chart of the moment. Without a chart, for an index out
// of range, a null panel or an unknown shift it gives nullopt, which makes the export skip the
// object.
std::optional<ZQXMLCruncher::DatumShift> sharedChartPanelShift(int panelForLocal) {
  const std::shared_ptr<ZQChart>& chart = ZQChart::sharedChart();
  if (!chart || panelForLocal < 0 ||
      static_cast<std::size_t>(panelForLocal) >= chart->panels().size()) {
    return std::nullopt;
  }
  const std::shared_ptr<ZQARCSPanel>& panel =
      chart->panels()[static_cast<std::size_t>(panelForLocal)];
  if (!panel || !panel->shiftKnown()) return std::nullopt;
  // The panel states its shift in minutes of arc, while positions use seconds: 0.5 becomes 30.
  return ZQXMLCruncher::DatumShift{
      kh::lenientDouble(panel->shiftToLocalMinsN()) * kSecondsPerMinute,
      kh::lenientDouble(panel->shiftToLocalMinsE()) * kSecondsPerMinute};
}

// Fields the file lacks are left as the constructor set them, so a point without a time keeps the
// date it was made during the import.
std::shared_ptr<ZQPosition> positionOf(const ZQGPXPoint& point, int type) {
  auto position = std::make_shared<ZQPosition>(type, kZQPanelForLocalWGS84, true);
  position->setLat(point.latSeconds);
  position->setLon(point.lonSeconds);
  if (point.time) position->setDateCreated(*point.time);
  if (point.name) position->setName(point.name);
  if (point.comment) position->setComments(point.comment);
  return position;
}

std::shared_ptr<ZQPath> pathOf(const ZQGPXPath& record, int type, int pointType) {
  auto path = std::make_shared<ZQPath>(type, kZQPanelForLocalWGS84, true);
  ZQPath::PositionList positions;
  positions.reserve(record.points.size());
  for (const ZQGPXPoint& point : record.points) positions.push_back(positionOf(point, pointType));
  // A path without points keeps the date it was made.
  if (!positions.empty()) path->setDateCreated(positions.front()->dateCreated());
  // The vector is moved from here, so the first point's date has to be read before this.
  path->setPositions(std::move(positions));
  if (record.name) path->setName(record.name);
  return path;
}

// The shift runs from WGS84 to the local datum, so it is subtracted to come back: a local latitude
// of 180030 with a northward shift of 30 is written as 180000.
ZQGPXPoint pointOf(const ZQPosition& position, const ZQXMLCruncher::DatumShift& shift) {
  ZQGPXPoint point;
  point.latSeconds = position.lat() - shift.northSeconds;
  point.lonSeconds = position.lon() - shift.eastSeconds;
  point.time = position.dateCreated();
  point.name = position.name();
  point.comment = position.comments();
  return point;
}

// The caller's shift applies to every point; a point's own panel is not consulted. Null points are
// dropped, so the record can be shorter than the path.
ZQGPXPath pathRecordOf(const ZQPath& path, const ZQXMLCruncher::DatumShift& shift) {
  ZQGPXPath record;
  record.name = path.name();
  record.created = path.dateCreated();
  record.points.reserve(path.positions().size());
  for (const std::shared_ptr<ZQPosition>& p : path.positions()) {
    if (p) record.points.push_back(pointOf(*p, shift));
  }
  return record;
}

}  // namespace

ZQXMLCruncher& ZQXMLCruncher::sharedCruncher() {
  // A function-local static is initialised once, even when several threads make the first call
  // together.
  static ZQXMLCruncher cruncher;
  return cruncher;
}

ZQXMLCruncher::ZQXMLCruncher() : ZQXMLCruncher(sharedChartPanelShift) {}

ZQXMLCruncher::ZQXMLCruncher(DatumShiftSource datumShifts) : datumShifts_(std::move(datumShifts)) {}

std::optional<ZQGPXImport> ZQXMLCruncher::objectDictionaryWithParsedGPXFile(
    const std::filesystem::path& path) {
  const std::optional<ZQGPXDocument> document = ZQGPXDocument::readFile(path);
  if (!document) return std::nullopt;
  ZQGPXImport imported;
  for (const ZQGPXPoint& point : document->waypoints) {
    imported.waypoints.push_back(positionOf(point, kZQGraphicWaypoint));
  }
  for (const ZQGPXPath& route : document->routes) {
    imported.routes.push_back(pathOf(route, kZQGraphicRoute, kZQGraphicRoutePoint));
  }
  // Read once for all tracks of the file. When no colour is found, nullopt is handed on to each
  // track.
  const std::optional<kh::Color> archivedColour =
      kh::UserDefaults::standard().colorForKey(kZQDColourArchivedTrack);
  for (const ZQGPXTrack& record : document->tracks) {
    auto track = std::make_shared<ZQTrack>(kZQGraphicTrack, kZQPanelForLocalWGS84, true);
    ZQTrack::SegmentList segments;
    for (const ZQGPXPath& segment : record.segments) {
      segments.push_back(pathOf(segment, kZQGraphicTrackSegment, kZQGraphicTrackPoint));
    }
    // Only the first segment decides the track's date. If it has no points, the track keeps its
    // creation date even when later segments have dated points. This must come before the segments
    // are moved into the track.
    if (!segments.empty() && !segments.front()->positions().empty()) {
      track->setDateCreated(segments.front()->dateCreated());
    }
    track->setSegments(std::move(segments));
    if (record.name) track->setName(record.name);
    track->setVisible(false);
    track->setColour(archivedColour);
    imported.archivedTracks.push_back(std::move(track));
  }
  return imported;
}

std::optional<ZQXMLCruncher::DatumShift> ZQXMLCruncher::shiftToWGS84(
    const ZQKHFinder& object) const {
  // A shift of zero is a known shift; only nullopt makes the caller leave the object out.
  if (object.panelForLocal() == kZQPanelForLocalWGS84) return DatumShift{};
  // Calling an empty std::function throws, so a cruncher built without a source treats every local
  // datum as unknown.
  std::optional<DatumShift> shift =
      datumShifts_ ? datumShifts_(object.panelForLocal()) : std::nullopt;
  if (!shift) {
    kh::log("GPX export: '" + object.name().value_or("") + "' (" +
            ZQKHFinder::descriptionForType(object.graphicType()) +
            ") is in the local datum of panel " + std::to_string(object.panelForLocal()) +
            ", whose shift from WGS84 is not known. Skipping.");
  }
  return shift;
}

// Null lists and null entries are passed over, and an object of unknown datum is left out whole
// while the rest go on.
ZQGPXDocument ZQXMLCruncher::documentOf(const std::vector<std::shared_ptr<ZQPosition>>* waypoints,
                                        const std::vector<std::shared_ptr<ZQPath>>* routes,
                                        const std::vector<std::shared_ptr<ZQTrack>>* tracks) const {
  ZQGPXDocument document;
  if (waypoints != nullptr) {
    for (const std::shared_ptr<ZQPosition>& waypoint : *waypoints) {
      if (!waypoint) continue;
      if (const auto shift = shiftToWGS84(*waypoint)) {
        document.waypoints.push_back(pointOf(*waypoint, *shift));
      }
    }
  }
  if (routes != nullptr) {
    for (const std::shared_ptr<ZQPath>& route : *routes) {
      if (!route) continue;
      if (const auto shift = shiftToWGS84(*route)) {
        document.routes.push_back(pathRecordOf(*route, *shift));
      }
    }
  }
  if (tracks != nullptr) {
    for (const std::shared_ptr<ZQTrack>& track : *tracks) {
      if (!track) continue;
      // One shift serves the whole track; the panels of its segments are not looked at.
      const auto shift = shiftToWGS84(*track);
      if (!shift) continue;
      ZQGPXTrack record;
      record.name = track->name();
      record.created = track->dateCreated();
      for (const std::shared_ptr<ZQPath>& segment : track->segments()) {
        if (segment) record.segments.push_back(pathRecordOf(*segment, *shift));
      }
      document.tracks.push_back(std::move(record));
    }
  }
  return document;
}

// The result tells only whether the file was written: objects left out for an unknown datum are
// logged but still give true. The run loop's time is passed in as the time of the export.
bool ZQXMLCruncher::saveAsGPXWaypoints(const std::vector<std::shared_ptr<ZQPosition>>* waypoints,
                                       const std::vector<std::shared_ptr<ZQPath>>* routes,
                                       const std::vector<std::shared_ptr<ZQTrack>>* tracks,
                                       const std::filesystem::path& path) {
  const std::string text = documentOf(waypoints, routes, tracks).gpxText(kh::RunLoop::main().now());
  std::string error;
  if (!ZQStringExtensions::zqWriteToFile(text, path, true, ZQStringExtensions::Encoding::utf8,
                                         &error)) {
    kh::log("GPX export: writing " + path.string() + " failed: " + error);
    return false;
  }
  return true;
}

std::string ZQXMLCruncher::boundsStringWithWaypoints(
    const std::vector<std::shared_ptr<ZQPosition>>* waypoints,
    const std::vector<std::shared_ptr<ZQPath>>* routes,
    const std::vector<std::shared_ptr<ZQTrack>>* tracks) {
  // Builds the full document, so objects left out of an export don't widen the bounds either, and
  // each is logged here as well.
  return documentOf(waypoints, routes, tracks).boundsString();
}
