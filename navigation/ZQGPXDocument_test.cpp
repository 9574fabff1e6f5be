/*
 * Runs the GPX reading and writing on sample files, on short texts built in place and on one
 * shared export document. A failed read returns nothing and gives its reason only in the log, so
 * the tests capture the log and check both. Exported text is compared with literal fragments,
 * checked by xmllint against the schema kept beside the samples, and read back to be compared as
 * records.
 */
#include "navigation/ZQGPXDocument.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/Dates.hpp"
#include "platform/Log.hpp"
#include "testing/GpxFixtures.hpp"
#include "testing/RunCommand.hpp"

namespace {

// The directory comes from a macro defined outside this code; it holds the sample files and
// gpx.xsd.
const std::filesystem::path kSamples = KH_GPX_SAMPLES;

kh::Date utc(int y, int mo, int d, int h, int mi, int s) {
  // Dereferenced without a check, so only dates that exist may be passed.
  return *kh::dateFromCalendar(y, mo, d, h, mi, s, kh::TimeZone::gmt());
}

std::string gpx(const std::string& body) {
  // The body goes in as it stands, which lets a test leave an element unclosed on purpose.
  return "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\">\n" +
         body + "\n</gpx>\n";
}

// Reads the text, with the log kept off standard error.
std::optional<ZQGPXDocument> readQuietly(const std::string& text, kh::LogCapture& log) {
  log.setEcho(false);
  return ZQGPXDocument::read(text);
}

// xmllint's verdict on the text against the published GPX 1.1 schema.
std::string schemaProblems(const std::string& text) {
  const std::filesystem::path file = kh::testing::uniqueTemporaryPath("schema-check.gpx");
  // The unnamed stream closes at the end of this statement, so the file is complete before xmllint
  // opens it.
  std::ofstream(file, std::ios::binary) << text;
  std::string output;
  const int status = kh::testing::runCommand(
      "xmllint --noout --schema " + (kSamples / "gpx.xsd").string() + " " + file.string(), &output);
  std::filesystem::remove(file);
  // An empty string means valid. Otherwise xmllint's own messages are returned, and the failed
  // comparison prints them.
  return status == 0 ? "" : output;
}

TEST(GPXDocument, SampleFilesOfReceiversAndPlanners) {
  kh::LogCapture log;
  log.setEcho(false);
  {
    SCOPED_TRACE("GPX 1.1 of a handheld receiver, with extensions");
    const auto d = ZQGPXDocument::readFile(kSamples / "handheld-receiver-1.1.gpx");
    // Stops the test here, because everything below dereferences the result.
    ASSERT_TRUE(d);
    ASSERT_EQ(d->waypoints.size(), 2u);
    EXPECT_EQ(d->waypoints[0].name, "HASLAR");
    EXPECT_EQ(d->waypoints[0].comment, "Marina berth B12");  // "cmt" wins over "desc"
    EXPECT_EQ(d->waypoints[0].time, utc(2019, 8, 17, 7, 41, 3));
    // The tolerance is in seconds of arc, about 0.03 mm on the ground, and only absorbs rounding
    // in the decimal conversion.
    EXPECT_NEAR(d->waypoints[0].latSeconds, 50.7931530 * 3600, 1e-6);
    EXPECT_NEAR(d->waypoints[0].lonSeconds, -1.1053720 * 3600, 1e-6);
    EXPECT_EQ(d->waypoints[1].comment, "Fuel & water");  // only "desc"
    ASSERT_EQ(d->routes.size(), 1u);
    EXPECT_EQ(d->routes[0].name, "HASLAR-COWES");
    ASSERT_EQ(d->routes[0].points.size(), 3u);
    EXPECT_EQ(d->routes[0].points[1].name, "NOMANS");
    // A point without a "time" is no error: the field just stays unset.
    EXPECT_EQ(d->routes[0].points[1].time, std::nullopt);
    EXPECT_NEAR(d->routes[0].points[2].lonSeconds, -1.3074710 * 3600, 1e-6);
    ASSERT_EQ(d->tracks.size(), 1u);
    EXPECT_EQ(d->tracks[0].name, "17-AUG-19 16:02");
    ASSERT_EQ(d->tracks[0].segments.size(), 2u);
    EXPECT_EQ(d->tracks[0].segments[0].points.size(), 3u);
    ASSERT_EQ(d->tracks[0].segments[1].points.size(), 2u);
    EXPECT_EQ(d->tracks[0].segments[1].points[1].time, utc(2019, 8, 17, 10, 2, 59));
  }
  {
    SCOPED_TRACE("GPX 1.0 of a planner, ISO-8859-1, fractions and an offset");
    // expat knows ISO-8859-1 itself and hands the text over as UTF-8, so the reader does no
    // conversion.
    const auto d = ZQGPXDocument::readFile(kSamples / "planner-1.0.gpx");
    ASSERT_TRUE(d);
    ASSERT_EQ(d->waypoints.size(), 2u);
    EXPECT_EQ(d->waypoints[0].comment, "Portland Bill, 3M S");
    EXPECT_EQ(d->waypoints[1].name, "ST PTR");
    ASSERT_EQ(d->routes.size(), 1u);
    EXPECT_EQ(d->routes[0].points[1].name, "Cap de la Hague");
    ASSERT_EQ(d->tracks.size(), 1u);
    // at(0) turns a missing segment into an exception instead of undefined behaviour.
    const auto& points = d->tracks[0].segments.at(0).points;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].time, utc(2004, 5, 1, 6, 0, 0));     // .250Z
    EXPECT_EQ(points[1].time, utc(2004, 5, 1, 7, 0, 0));     // +01:00
    EXPECT_EQ(points[2].time, utc(2004, 5, 1, 15, 31, 45));  // no zone: UTC
    EXPECT_NEAR(points[2].latSeconds, 49.4283 * 3600, 1e-6);
  }
  {
    SCOPED_TRACE("GPX 1.1 of a phone logger, southern and eastern");
    const auto d = ZQGPXDocument::readFile(kSamples / "phone-logger-1.1.gpx");
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->waypoints.empty());
    EXPECT_TRUE(d->routes.empty());
    ASSERT_EQ(d->tracks.size(), 1u);
    EXPECT_EQ(d->tracks[0].name, "Evening sail");
    const auto& points = d->tracks[0].segments.at(0).points;
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].time, utc(2021, 7, 14, 7, 30, 0));
    EXPECT_EQ(points[3].time, utc(2021, 7, 14, 7, 33, 1));  // +10:00
    // South is negative and east positive, in memory as in the file.
    EXPECT_NEAR(points[3].latSeconds, -33.8594 * 3600, 1e-6);
    EXPECT_NEAR(points[3].lonSeconds, 151.248977 * 3600, 1e-6);
  }
}

TEST(GPXDocument, ElementsCountOnlyWhereTheyBelong) {
  kh::LogCapture log;
  // Puts elements where they must not count: a name and time in the metadata, a point and a
  // segment outside any track, a track point in a route, and a point inside a point. The prefixes
  // x and gpxx are declared nowhere, which passes because the parser ignores namespaces.
  const auto d = readQuietly(
      gpx("<metadata><name>File</name><time>2001-01-01T00:00:00Z</time></metadata>"
          "<wpt lat=\"1\" lon=\"2\"><name>A &amp; B</name>"
          "  <extensions><name>hidden</name><x:cmt>no</x:cmt><cmt>not either</cmt></extensions>"
          "  <gpxx:name>prefixed</gpxx:name></wpt>"
          "<trkpt lat=\"5\" lon=\"5\"><name>stray point</name></trkpt>"
          "<rte><name>R</name><time>2001-01-01T00:00:00Z</time>"
          "  <trkpt lat=\"6\" lon=\"6\"/>"
          "  <rtept lat=\"3\" lon=\"4\"><desc>only desc</desc>"
          "    <rtept lat=\"8\" lon=\"8\"/><name>P</name></rtept></rte>"
          "<trkseg><trkpt lat=\"9\" lon=\"9\"/></trkseg>"
          "<trk><name>T</name><trkseg><name>S</name><trkpt lat=\"1\" lon=\"1\"/></trkseg></trk>"),
      log);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->waypoints.size(), 1u);
  EXPECT_EQ(d->waypoints[0].name, "A & B");
  // Both comments sit inside "extensions", so none is found.
  EXPECT_EQ(d->waypoints[0].comment, std::nullopt);
  ASSERT_EQ(d->routes.size(), 1u);
  EXPECT_EQ(d->routes[0].name, "R");
  ASSERT_EQ(d->routes[0].points.size(), 1u);  // the nested and misplaced points ignored
  // This name follows the nested "rtept", so it shows that the inner end tag left the outer point
  // open.
  EXPECT_EQ(d->routes[0].points[0].name, "P");
  EXPECT_EQ(d->routes[0].points[0].comment, "only desc");
  EXPECT_EQ(d->routes[0].points[0].latSeconds, 3 * 3600.0);
  ASSERT_EQ(d->tracks.size(), 1u);
  EXPECT_EQ(d->tracks[0].name, "T");
  ASSERT_EQ(d->tracks[0].segments.size(), 1u);
  // The segment's name goes to the segment, the innermost open object, and leaves the track's name
  // alone.
  EXPECT_EQ(d->tracks[0].segments[0].name, "S");
  EXPECT_EQ(d->tracks[0].segments[0].points.size(), 1u);
}

TEST(GPXDocument, Times) {
  struct Case {
    const char* text;
    std::optional<kh::Date> moment;
  };
  const kh::Date t = utc(2009, 6, 1, 10, 20, 30);
  // The accepted rows but one all name the same moment: 05:50:30 at -04:30 is 4 h 30 min behind
  // UTC, which makes 10:20:30. Among the refused ones, "+15:00" is 900 minutes against a limit of
  // 840, and "+0200" lacks the colon.
  const Case kCases[] = {
      {"2009-06-01T10:20:30Z", t},
      {"2009-06-01T10:20:30.250Z", t},
      {" 2009-06-01T10:20:30.999 ", t},  // no zone is UTC; fractions dropped
      {"2009-06-01T10:20:30", t},
      {"2009-06-01T12:20:30+02:00", t},
      {"2009-06-01T05:50:30.5-04:30", t},
      {"2009-05-31T24:00:00Z", utc(2009, 6, 1, 0, 0, 0)},
      {"", std::nullopt},
      {"2009-06-01", std::nullopt},
      {"2009-06-01 10:20:30Z", std::nullopt},
      {"2009-06-01T10:20:30+0200", std::nullopt},
      {"2009-06-01T10:20:30+15:00", std::nullopt},
      {"2009-06-01T10:20:30.Z", std::nullopt},
      {"2009-02-30T10:20:30Z", std::nullopt},
      {"2009-06-01T10:20:61Z", std::nullopt},
      {"2009-06-01T10:20:30ZZ", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // Optionals are compared, so a row with nullopt passes only if the text is refused.
    EXPECT_EQ(ZQGPXDateTime(c.text), c.moment);
  }
}

TEST(GPXDocument, BadPointTimesAndPositionsAbortTheWholeRead) {
  struct Case {
    const char* point;
    const char* logLine;
  };
  // The first row gives the whole log line, with the blanks around the date as they stand in the
  // file; the others give only the part that tells a bad time from a bad position.
  constexpr Case kCases[] = {
      {"<wpt lat=\"1\" lon=\"2\"><time> 2009-06-01 </time></wpt>",
       "GPX import: aborting. Could not parse date:  2009-06-01 "},
      {"<wpt lat=\"1\" lon=\"2\"><time></time></wpt>", "Could not parse date"},
      {"<wpt lon=\"2\"/>", "Could not read the position"},
      {"<wpt lat=\"north\" lon=\"2\"/>", "Could not read the position"},
      {"<wpt lat=\"90.5\" lon=\"2\"/>", "Could not read the position"},
      {"<wpt lat=\"1\" lon=\"-180.01\"/>", "Could not read the position"},
      {"<wpt lat=\"nan\" lon=\"2\"/>", "Could not read the position"},
      {"<wpt lat=\"1e1\" lon=\"2\"/>", "Could not read the position"},
      {"<rte><rtept lat=\"1\" lon=\"\"/></rte>", "Could not read the position"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.point);
    // A new capture for each case, so that a line logged by an earlier one can't satisfy the
    // checks.
    kh::LogCapture log;
    // A good waypoint comes first, to show that records already read are given up as well.
    EXPECT_FALSE(readQuietly(gpx(std::string("<wpt lat=\"0\" lon=\"0\"/>") + c.point), log));
    EXPECT_TRUE(log.contains(c.logLine));
    // The general line is logged after the exact one, once XML_Parse has returned its error.
    EXPECT_TRUE(log.contains("GPX import: parse failed"));
  }
  // Times outside points are never read; the edges of the ranges are positions.
  kh::LogCapture log;
  const auto d = readQuietly(gpx("<rte><time>soon</time></rte>"
                                 "<wpt lat=\"-90\" lon=\"180\"/><wpt lat=\"+.5\" lon=\"-180.0\"/>"),
                             log);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->waypoints.size(), 2u);
  // 180 degrees times 3600. Reading keeps +180 as it is; only writing folds it to -180.
  EXPECT_EQ(d->waypoints[0].lonSeconds, 648000.0);
  EXPECT_EQ(d->waypoints[1].latSeconds, 1800.0);
}

TEST(GPXDocument, FilesThatCannotBeRead) {
  kh::LogCapture log;
  log.setEcho(false);
  EXPECT_FALSE(ZQGPXDocument::readFile(""));
  EXPECT_TRUE(log.contains("GPX import: nil or zero-length path"));
  EXPECT_FALSE(ZQGPXDocument::readFile(kSamples / "no-such-file.gpx"));
  EXPECT_TRUE(log.contains("GPX import: failed to create NSXMLParser object"));
  log.clear();
  // The "wpt" is still open when "</gpx>" arrives, so the text is not well-formed.
  EXPECT_FALSE(ZQGPXDocument::read(gpx("<wpt lat=\"1\" lon=\"2\">")));
  EXPECT_TRUE(log.contains("GPX import: parse failed"));
  // The next check looks for the same line again, so the old one has to go first.
  log.clear();
  EXPECT_FALSE(ZQGPXDocument::read(""));
  EXPECT_TRUE(log.contains("GPX import: parse failed"));
}

TEST(GPXDocument, EntityBombFailsQuickly) {
  kh::LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  // The parse must end at expat's limit on entity expansion; the time check below would catch a
  // parser that expanded everything.
  EXPECT_FALSE(readQuietly(kh::testing::billionLaughsGPX(), log));
  EXPECT_TRUE(log.contains("GPX import: parse failed"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // An external entity is never fetched: the reference stays unexpanded.
  const auto d = readQuietly(
      "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY ext SYSTEM \"/etc/hostname\">]>"
      "<gpx><wpt lat=\"1\" lon=\"2\"><name>x&ext;</name></wpt></gpx>",
      log);
  // Either outcome is accepted. If the text parses, the name must be "x", with nothing from the
  // external file.
  if (d) {
    ASSERT_EQ(d->waypoints.size(), 1u);
    EXPECT_EQ(d->waypoints[0].name, "x");
  }
}

ZQGPXDocument exportSample() {
  ZQGPXDocument d;
  ZQGPXPoint a;
  a.latSeconds = 50 * 3600.0;
  a.lonSeconds = -1 * 3600.0;
  a.time = utc(2009, 6, 1, 10, 20, 30);
  // Holds all five characters that are escaped on writing.
  a.name = "Fish & <Chips> \"at\" Joe's";
  a.comment = std::string("bell\x07 rings\x01") + "\xFF";  // control characters, broken UTF-8
  d.waypoints.push_back(a);
  ZQGPXPoint antimeridian;
  antimeridian.latSeconds = -1800.0;
  // The 0.0001 seconds are about 0.00000003 degrees, far below the sixth decimal, so this point
  // tests that rounding comes before the fold to -180.
  antimeridian.lonSeconds = 648000.0 - 0.0001;  // rounds to 180.000000
  antimeridian.time = utc(2010, 1, 2, 3, 4, 5);
  antimeridian.name = "";  // no value: no element
  ZQGPXPath route;
  // Valid UTF-8 beyond ASCII, which has to come through unchanged.
  route.name = "Route \xC3\xA9t\xC3\xA9";
  route.created = utc(2009, 6, 1, 9, 0, 0);
  route.points = {a, antimeridian};
  d.routes.push_back(route);
  ZQGPXTrack track;
  track.name = "Track";
  track.created = utc(2009, 6, 1, 8, 0, 0);
  ZQGPXPath segment;
  segment.name = "Segment names are not GPX 1.1";
  segment.points = {antimeridian};
  // The same segment twice, so the track must keep two separate segments.
  track.segments = {segment, segment};
  d.tracks.push_back(track);
  return d;
}

TEST(GPXDocument, ExportLayoutAndSchema) {
  const std::string text = exportSample().gpxText(utc(2024, 2, 3, 4, 5, 6));
  EXPECT_EQ(schemaProblems(text), "");
  // rfind with position 0 matches only at the start, so this checks the prefix without searching
  // the whole text.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx \nversion=\"1.1\"\n", 0),
            0u);
  // minlat is -1800 / 3600 = -0.5. The antimeridian point counts at -180 here, which is why maxlon
  // is -1 and not 180.
  EXPECT_NE(text.find("<metadata>\n<time>2024-02-03T04:05:06.000Z</time>\n"
                      "<bounds minlat=\"-0.500000\" minlon=\"-180.000000\" maxlat=\"50.000000\" "
                      "maxlon=\"-1.000000\" />\n</metadata>\n<wpt "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<wpt lat=\"50.000000\" lon=\"-1.000000\">\n"
                      "\t<time>2009-06-01T10:20:30.000Z</time>\n"
                      "\t<name>Fish &amp; &lt;Chips&gt; &quot;at&quot; Joe&apos;s</name>\n"
                      "\t<cmt>bell rings</cmt>\n</wpt>\n"),
            std::string::npos)
      << text;
  // The fragment runs on into "<rtept ", so nothing may stand between the comment and the first
  // point.
  EXPECT_NE(text.find("<rte>\n\t<name>Route \xC3\xA9t\xC3\xA9</name>\n"
                      "\t<cmt>Created: 2009-06-01T09:00:00.000Z</cmt>\n<rtept "),
            std::string::npos);
  // "</rtept>" directly after the time shows that the empty name left no element.
  EXPECT_NE(text.find("<rtept lat=\"-0.500000\" lon=\"-180.000000\">\n"
                      "\t<time>2010-01-02T03:04:05.000Z</time>\n</rtept>\n"),
            std::string::npos);
  EXPECT_NE(text.find("<trkseg>\n<trkpt "), std::string::npos);
  EXPECT_EQ(text.find("Segment names"), std::string::npos);
  // Each of the two closing lines is 7 characters with its newline, which makes 14.
  EXPECT_EQ(text.substr(text.size() - 14), "</trk>\n</gpx>\n");
}

TEST(GPXDocument, ExportOfNothingAndOfOneWaypoint) {
  const std::string empty = ZQGPXDocument{}.gpxText(utc(2024, 2, 3, 4, 5, 6));
  // The schema accepts a file with no points as well, with bounds of zeros.
  EXPECT_EQ(schemaProblems(empty), "");
  EXPECT_NE(
      empty.find("<metadata>\n<time>2024-02-03T04:05:06.000Z</time>\n<bounds minlat=\"0.000000\" "
                 "minlon=\"0.000000\" maxlat=\"0.000000\" maxlon=\"0.000000\" />\n"
                 "</metadata>\n</gpx>\n"),
      std::string::npos)
      << empty;
  ZQGPXDocument one;
  // The fields in order: latitude, longitude, time, name and an unset comment.
  one.waypoints.push_back(ZQGPXPoint{50 * 3600.0, -3600.0, utc(2009, 6, 1, 0, 0, 0), "W", {}});
  // With one point both corners are that point; limits started at zero would show up here as
  // minlat 0 or maxlon 0.
  EXPECT_EQ(one.boundsString(),
            "<bounds minlat=\"50.000000\" minlon=\"-1.000000\" maxlat=\"50.000000\" "
            "maxlon=\"-1.000000\" />");
}

TEST(GPXDocument, ExportReadsBackEqual) {
  ZQGPXDocument written = exportSample();
  // The time passed in goes only into the metadata, which reading ignores, so it plays no part in
  // the comparison.
  const auto read = ZQGPXDocument::read(written.gpxText(utc(2024, 2, 3, 4, 5, 6)));
  ASSERT_TRUE(read);
  // What the file cannot carry: the dropped characters, segment names, the
  // "Created" comments (never read), the empty name and the folded longitude.
  written.waypoints[0].comment = "bell rings";
  // Pointers, so that the loop changes the expected document itself and not copies of its paths.
  for (ZQGPXPath* path :
       {&written.routes[0], &written.tracks[0].segments[0], &written.tracks[0].segments[1]}) {
    for (ZQGPXPoint& p : path->points) {
      if (p.name == "") p.name.reset();
      if (p.lonSeconds > 647999.0) p.lonSeconds = -648000.0;
      // A route's name is written and read back, so only the segments lose theirs.
      if (path != &written.routes[0]) path->name.reset();
      if (p.comment) p.comment = "bell rings";
    }
    path->created = {};
  }
  written.tracks[0].created = {};
  ZQGPXDocument got = *read;
  // The creation dates are cleared on both sides, which leaves them out of the comparison.
  for (ZQGPXPath& r : got.routes) r.created = {};
  for (ZQGPXTrack& t : got.tracks) t.created = {};
  // Exact comparison of doubles works because the sample's positions are whole or half degrees
  // once folded: "-0.500000" times 3600 is exactly -1800.
  EXPECT_EQ(got, written);
}

}  // namespace
