// ZQGPXDocument.hpp: the waypoints, routes and tracks of a GPX file as plain
// records, read from GPX 1.0 or 1.1 with expat and written as GPX 1.1.
// ZQXMLCruncher turns them into the program's positions, paths and tracks.
//
// Reading is streaming (the file is fed to expat in chunks) with no namespace
// processing, so prefixed element names ("gpxx:name") are not GPX elements;
// external entities are never loaded and expat's limit on entity expansion
// turns an entity bomb into a parse failure. Everything inside "extensions"
// is skipped; points, routes, segments and tracks count only inside their
// parents (a "trkpt" outside a "trkseg" is ignored). A point's "lat" or "lon"
// that is missing, not a number or out of range, and a "time" that is not an
// xsd:dateTime, abort the whole read.
//
// Writing follows the GPX 1.1 schema: "time" and "bounds" in "metadata",
// elements without a value left out, longitudes in [-180, 180), characters
// XML 1.0 forbids dropped and the markup characters escaped.
//
// Example:
//   auto document = ZQGPXDocument::readFile("walk.gpx");   // nullopt: logged
//   std::string text = document->gpxText(kh::Date::now());
// Checked against the GPX 1.1 schema (testing/gpx/gpx.xsd, with xmllint) and
// GPX files in the forms receivers and planners write (testing/gpx).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Date.hpp"

/// A waypoint, route point or track point. Coordinates in seconds of arc,
/// North and East positive, WGS84.
struct ZQGPXPoint {
  double latSeconds = 0.0;
  double lonSeconds = 0.0;
  std::optional<kh::Date> time;  // read: the point's "time"; written always
  std::optional<std::string> name;
  std::optional<std::string> comment;  // "cmt", else "desc" when read
  friend bool operator==(const ZQGPXPoint&, const ZQGPXPoint&) = default;
};

/// A route or a track segment.
struct ZQGPXPath {
  std::optional<std::string> name;
  kh::Date created;  // written as "Created: ..." in a route's "cmt"; never read
  std::vector<ZQGPXPoint> points;
  friend bool operator==(const ZQGPXPath&, const ZQGPXPath&) = default;
};

struct ZQGPXTrack {
  std::optional<std::string> name;
  kh::Date created;  // written as "Created: ..." in the track's "cmt"; never read
  std::vector<ZQGPXPath> segments;
  friend bool operator==(const ZQGPXTrack&, const ZQGPXTrack&) = default;
};

struct ZQGPXDocument {
  std::vector<ZQGPXPoint> waypoints;
  std::vector<ZQGPXPath> routes;
  std::vector<ZQGPXTrack> tracks;

  /// The file's records; nullopt after logging "GPX import: nil or
  /// zero-length path", "GPX import: failed to create NSXMLParser object"
  /// (the file can't be opened) or "GPX import: parse failed".
  static std::optional<ZQGPXDocument> readFile(const std::filesystem::path& path);
  /// The same for GPX text in memory (no path check).
  static std::optional<ZQGPXDocument> read(std::string_view text);

  /// The whole GPX 1.1 file, with `now` as the file's time.
  std::string gpxText(kh::Date now) const;
  /// The "bounds" element of every point of the document (zeros without points).
  std::string boundsString() const;

  friend bool operator==(const ZQGPXDocument&, const ZQGPXDocument&) = default;
};

/// An xsd:dateTime ("2009-06-01T10:20:30Z", with or without fractional
/// seconds, "Z", an offset such as "+02:00" or no zone, which is read as UTC)
/// to its moment, fractions of a second dropped. nullopt for anything else.
std::optional<kh::Date> ZQGPXDateTime(std::string_view text);

/// A moment as GPX writes it: UTC, "%Y-%m-%dT%H:%M:%S.000Z".
std::string ZQGPXDateTimeString(kh::Date date);

/// The graphic type of a GPX element: "wpt" 101, "rtept" 102, "trkpt" 103,
/// "rte" 201, "trkseg" 203, "trk" 301, anything else 0.
int ZQGPXGraphicTypeForTag(std::string_view tag);
