/*
 * Tests GPX import and export through real files. A sample file is imported and compared field by
 * field; an export is checked by xmllint against the schema, then read back with the same cruncher
 * and compared with the objects it came from. The datum shifts of that export come from a scripted
 * function, so no chart has to be loaded.
 */
#include "navigation/ZQXMLCruncher.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "navigation/NavigationConstants.hpp"
#include "platform/Dates.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/Log.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/RunCommand.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// The comma expression runs while the file's statics are initialised, ahead of the tests, so the
// defaults registered below go to a temporary store and not to the user's own.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

const std::filesystem::path kSamples = KH_GPX_SAMPLES;

// The result is dereferenced unchecked, so the arguments must form a real calendar date.
kh::Date utc(int y, int mo, int d, int h, int mi, int s) {
  return *kh::dateFromCalendar(y, mo, d, h, mi, s, kh::TimeZone::gmt());
}

// Takes degrees for readability and stores seconds of arc: 50 becomes 180000.
std::shared_ptr<ZQPosition> point(int type, int panel, double latDegrees, double lonDegrees,
                                  std::string name, kh::Date time) {
  auto p = std::make_shared<ZQPosition>(type, panel, true);
  p->setLat(latDegrees * 3600.0);
  p->setLon(lonDegrees * 3600.0);
  p->setName(std::move(name));
  p->setDateCreated(time);
  return p;
}

// Panel 0's local datum lies 0.5' north and 0.25' east of WGS84; panel 1's is unknown.
std::optional<ZQXMLCruncher::DatumShift> scriptedShifts(int panel) {
  // In seconds of arc: 0.5 minutes is 30 and 0.25 minutes is 15.
  if (panel == 0) return ZQXMLCruncher::DatumShift{30.0, 15.0};
  return std::nullopt;
}

TEST(XMLCruncher, ImportMakesTheProgramsObjects) {
  const kh::Color archived = kh::Color::rgb(0.2, 0.4, 0.6);
  // The colour is stored in its archived form, which the import reads back through colorForKey. It
  // has to be registered before the import, which looks it up as it runs.
  kh::UserDefaults::standard().registerDefaults(
      {{std::string(kZQDColourArchivedTrack),
        kh::Value(*kh::KeyedArchiver::archivedDataWithRootColor(archived))}});
  // Taken before the import, so a date not earlier than this shows that an object without a time
  // got the moment it was made.
  const kh::Date before = kh::Date::now();
  const auto imported =
      ZQXMLCruncher().objectDictionaryWithParsedGPXFile(kSamples / "handheld-receiver-1.1.gpx");
  ASSERT_TRUE(imported);
  ASSERT_EQ(imported->waypoints.size(), 2u);
  const ZQPosition& haslar = *imported->waypoints[0];
  EXPECT_EQ(haslar.graphicType(), kZQGraphicWaypoint);
  EXPECT_EQ(haslar.panelForLocal(), kZQPanelForLocalWGS84);
  EXPECT_TRUE(haslar.visible());
  EXPECT_EQ(haslar.name(), "HASLAR");
  EXPECT_EQ(haslar.comments(), "Marina berth B12");
  EXPECT_EQ(haslar.dateCreated(), utc(2019, 8, 17, 7, 41, 3));

  ASSERT_EQ(imported->routes.size(), 1u);
  const ZQPath& route = *imported->routes[0];
  EXPECT_EQ(route.graphicType(), kZQGraphicRoute);
  EXPECT_EQ(route.name(), "HASLAR-COWES");
  ASSERT_EQ(route.countOfPositions(), 3u);
  EXPECT_EQ(route.positions()[1]->graphicType(), kZQGraphicRoutePoint);
  EXPECT_EQ(route.dateCreated(), utc(2019, 8, 17, 7, 41, 3));  // its first point's
  EXPECT_GE(route.positions()[1]->dateCreated(), before);      // a point without time: now

  ASSERT_EQ(imported->archivedTracks.size(), 1u);
  const ZQTrack& track = *imported->archivedTracks[0];
  EXPECT_EQ(track.graphicType(), kZQGraphicTrack);
  EXPECT_EQ(track.name(), "17-AUG-19 16:02");
  EXPECT_FALSE(track.visible());
  EXPECT_EQ(track.colour(), archived);
  // The time of the first point of the first segment; the second segment keeps its own, checked
  // below.
  EXPECT_EQ(track.dateCreated(), utc(2019, 8, 17, 8, 2, 14));
  ASSERT_EQ(track.segments().size(), 2u);
  const ZQPath& second = *track.segments()[1];
  EXPECT_EQ(second.graphicType(), kZQGraphicTrackSegment);
  EXPECT_EQ(second.dateCreated(), utc(2019, 8, 17, 9, 40, 33));
  ASSERT_EQ(second.countOfPositions(), 2u);
  EXPECT_EQ(second.positions()[1]->graphicType(), kZQGraphicTrackPoint);
  EXPECT_NEAR(second.positions()[1]->lat(), 50.7634710 * 3600, 1e-6);
}

TEST(XMLCruncher, PathsWithoutPointsKeepTheirCreationDate) {
  const std::filesystem::path file = kh::testing::uniqueTemporaryPath("empty-paths.gpx");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the import opens it.
  std::ofstream(file) << "<gpx><rte><name>R</name></rte><trk><trkseg/></trk></gpx>";
  const kh::Date before = kh::Date::now();
  const auto imported = ZQXMLCruncher().objectDictionaryWithParsedGPXFile(file);
  // Removed before the assertions, so a failing one doesn't leave the file behind.
  std::filesystem::remove(file);
  ASSERT_TRUE(imported);
  ASSERT_EQ(imported->routes.size(), 1u);
  EXPECT_GE(imported->routes[0]->dateCreated(), before);
  ASSERT_EQ(imported->archivedTracks.size(), 1u);
  EXPECT_GE(imported->archivedTracks[0]->dateCreated(), before);
  // The track has one segment without points, so the segment and the track each fall back on their
  // creation date.
  EXPECT_GE(imported->archivedTracks[0]->segments().at(0)->dateCreated(), before);

  kh::LogCapture log;
  log.setEcho(false);
  EXPECT_FALSE(ZQXMLCruncher().objectDictionaryWithParsedGPXFile(""));
  EXPECT_TRUE(log.contains("GPX import: nil or zero-length path"));
}

TEST(XMLCruncher, ExportWritesLocalDatumsInWGS84AndReadsBack) {
  const kh::Date t = utc(2009, 6, 1, 10, 20, 30);
  // Three cases in one list: a name that needs XML escaping, a panel whose shift is unknown, and a
  // longitude right on the date line.
  std::vector<std::shared_ptr<ZQPosition>> waypoints = {
      point(kZQGraphicWaypoint, kZQPanelForLocalWGS84, 50.0, -1.0, "Fish & Chips", t),
      point(kZQGraphicWaypoint, 1, 10.0, 10.0, "Unknown datum", t),
      point(kZQGraphicWaypoint, kZQPanelForLocalWGS84, -12.5, 180.0, "Date line", t)};
  // Quotes and angle brackets must survive by escaping. The control character 0x01 is not allowed
  // in XML 1.0 at all, so the comment read back is expected without it.
  waypoints[0]->setComments("\"Joe's\" <best>\x01");

  auto local = std::make_shared<ZQPath>(kZQGraphicRoute, 0, true);
  local->setName("Local route");
  local->appendPosition(point(kZQGraphicRoutePoint, 0, 50.0, -1.0, "A", t));
  local->appendPosition(point(kZQGraphicRoutePoint, 0, 50.5, -1.5, "B", t.addingSeconds(60)));
  // Panel 1 has no known shift, so this route must be missing from the file as a whole, leaving
  // one route to read back.
  auto unknown = std::make_shared<ZQPath>(kZQGraphicRoute, 1, true);
  unknown->appendPosition(point(kZQGraphicRoutePoint, 1, 1.0, 1.0, "C", t));
  std::vector<std::shared_ptr<ZQPath>> routes = {local, unknown};

  auto track = std::make_shared<ZQTrack>(kZQGraphicTrack, kZQPanelForLocalWGS84, true);
  track->setName("Track");
  track->addNewSegment()->appendPosition(
      point(kZQGraphicTrackPoint, kZQPanelForLocalWGS84, 49.0, -2.0, "", t));
  track->addNewSegment()->appendPosition(
      point(kZQGraphicTrackPoint, kZQPanelForLocalWGS84, 49.1, -2.1, "", t.addingSeconds(5)));
  std::vector<std::shared_ptr<ZQTrack>> tracks = {track};

  const std::filesystem::path file = kh::testing::uniqueTemporaryPath("export.gpx");
  ZQXMLCruncher cruncher(scriptedShifts);
  kh::LogCapture log;
  log.setEcho(false);
  // The save succeeds although a waypoint and a route are skipped; the log checked below is the
  // only sign of them.
  ASSERT_TRUE(cruncher.saveAsGPXWaypoints(&waypoints, &routes, &tracks, file));
  EXPECT_TRUE(log.contains("'Unknown datum'"));
  EXPECT_TRUE(log.contains("Skipping."));

  std::string output;
  // Needs xmllint on the machine. Its output is captured so that a failure shows which rule of the
  // schema was broken.
  EXPECT_EQ(kh::testing::runCommand(
                "xmllint --noout --schema " + (kSamples / "gpx.xsd").string() + " " + file.string(),
                &output),
            0)
      << output;

  const auto back = cruncher.objectDictionaryWithParsedGPXFile(file);
  std::filesystem::remove(file);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->waypoints.size(), 2u);  // the one of unknown datum left out
  EXPECT_EQ(back->waypoints[0]->name(), "Fish & Chips");
  EXPECT_EQ(back->waypoints[0]->comments(), "\"Joe's\" <best>");
  // Exact equality holds because 50 degrees loses nothing in six decimals.
  EXPECT_EQ(back->waypoints[0]->lat(), 50.0 * 3600);
  EXPECT_EQ(back->waypoints[0]->lon(), -1.0 * 3600);
  EXPECT_EQ(back->waypoints[0]->dateCreated(), t);
  EXPECT_EQ(back->waypoints[1]->lon(), -180.0 * 3600);  // 180 E is written as 180 W

  ASSERT_EQ(back->routes.size(), 1u);
  const ZQPath& route = *back->routes[0];
  EXPECT_EQ(route.name(), "Local route");
  ASSERT_EQ(route.countOfPositions(), 2u);
  // The local datum's shift (0.5' N, 0.25' E of WGS84) taken off.
  // GPX keeps six decimals of a degree: 0.0036 seconds of arc.
  EXPECT_NEAR(route.positions()[1]->lat(), 50.5 * 3600 - 30.0, 0.0018);
  // The tolerance is half of that last decimal. Here -5415 seconds is -1.5041666... degrees,
  // written as -1.504167, which reads back 0.0012 seconds off.
  EXPECT_NEAR(route.positions()[1]->lon(), -1.5 * 3600 - 15.0, 0.0018);
  EXPECT_EQ(route.positions()[1]->dateCreated(), t.addingSeconds(60));

  ASSERT_EQ(back->archivedTracks.size(), 1u);
  ASSERT_EQ(back->archivedTracks[0]->segments().size(), 2u);
  EXPECT_EQ(back->archivedTracks[0]->segments()[1]->positions().at(0)->dateCreated(),
            t.addingSeconds(5));
  // 49.1 fits into six decimals, so only floating-point error is allowed for, not the rounding of
  // the format.
  EXPECT_NEAR(back->archivedTracks[0]->segments()[1]->positions().at(0)->lat(), 49.1 * 3600, 1e-6);

  // Nothing to write still writes a valid file; an unwritable path fails.
  EXPECT_EQ(cruncher.boundsStringWithWaypoints(nullptr, nullptr, nullptr),
            "<bounds minlat=\"0.000000\" minlon=\"0.000000\" maxlat=\"0.000000\" "
            "maxlon=\"0.000000\" />");
  // The parent folder doesn't exist and the export doesn't create it, so the write fails and false
  // comes back.
  EXPECT_FALSE(cruncher.saveAsGPXWaypoints(nullptr, nullptr, nullptr,
                                           kSamples / "no-such-folder" / "out.gpx"));
}

}  // namespace
