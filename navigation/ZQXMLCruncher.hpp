// ZQXMLCruncher.hpp: GPX import and export of the user's waypoints, routes
// and tracks. Import reads a GPX file (ZQGPXDocument) into new WGS84
// positions (101), routes (201 of 102 points) and tracks (301 of 203
// segments of 103 points); the tracks come invisible, in the archived-track
// colour, for the archive. Export writes GPX 1.1 atomically; objects in a
// panel's local datum are written in WGS84 with that panel's shift taken
// off, or left out with a log line when the shift is unknown.
//
// The planning layer's Import GPX and Export GPX commands use the one shared
// cruncher:
//   auto imported = ZQXMLCruncher::sharedCruncher().objectDictionaryWithParsedGPXFile(path);
//   if (!imported) ...  // "No data imported"
// Checked in ZQXMLCruncher_test.cpp with the samples of testing/gpx and the
// GPX 1.1 schema.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/ZQGPXDocument.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"

/// What an import gives: "Waypoints", "Routes" and "ArchivedTracks", each
/// empty when the file had none.
struct ZQGPXImport {
  std::vector<std::shared_ptr<ZQPosition>> waypoints;
  std::vector<std::shared_ptr<ZQPath>> routes;
  std::vector<std::shared_ptr<ZQTrack>> archivedTracks;
};

class ZQXMLCruncher {
 public:
  /// The shift from WGS84 to a panel's local datum, seconds of arc.
  struct DatumShift {
    double northSeconds = 0.0;
    double eastSeconds = 0.0;
  };
  /// The shift of the local datum an object's panelForLocal names, when known.
  using DatumShiftSource = std::function<std::optional<DatumShift>(int panelForLocal)>;

  /// The one cruncher of the program, made on first use.
  static ZQXMLCruncher& sharedCruncher();

  /// Local datums are those of the shared chart's panels.
  ZQXMLCruncher();
  explicit ZQXMLCruncher(DatumShiftSource datumShifts);

  /// The file's objects, or nullopt with the reason logged ("GPX import: ...").
  std::optional<ZQGPXImport> objectDictionaryWithParsedGPXFile(const std::filesystem::path& path);

  /// Writes the lists (each may be null) as GPX 1.1, atomically; true when written.
  bool saveAsGPXWaypoints(const std::vector<std::shared_ptr<ZQPosition>>* waypoints,
                          const std::vector<std::shared_ptr<ZQPath>>* routes,
                          const std::vector<std::shared_ptr<ZQTrack>>* tracks,
                          const std::filesystem::path& path);
  /// The "bounds" element of everything the lists would write.
  std::string boundsStringWithWaypoints(const std::vector<std::shared_ptr<ZQPosition>>* waypoints,
                                        const std::vector<std::shared_ptr<ZQPath>>* routes,
                                        const std::vector<std::shared_ptr<ZQTrack>>* tracks);

  /// "wpt" 101, "rtept" 102, "trkpt" 103, "rte" 201, "trkseg" 203, "trk" 301, else 0.
  static int graphicTypeForTag(std::string_view tag) { return ZQGPXGraphicTypeForTag(tag); }

 private:
  ZQGPXDocument documentOf(const std::vector<std::shared_ptr<ZQPosition>>* waypoints,
                           const std::vector<std::shared_ptr<ZQPath>>* routes,
                           const std::vector<std::shared_ptr<ZQTrack>>* tracks) const;
  /// nullopt (logged) when the object's datum can't be brought to WGS84.
  std::optional<DatumShift> shiftToWGS84(const ZQKHFinder& object) const;

  DatumShiftSource datumShifts_;
};
