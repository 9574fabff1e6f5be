// The GPX commands through scripted panels and alerts: what an import's
// "Save" puts where, "Discard" and unreadable files, an import before any
// chart, the export boxes, and a failed export. What is parsed and written is
// the GPX reader's and writer's own business (navigation/ZQXMLCruncher_test).
#include <gtest/gtest.h>

#include <fstream>

#include "charts/model/ZQARCSStatusTextTransformer.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Files.hpp"
#include "navigation/ZQXMLCruncher.hpp"
#include "testing/PlanningScene.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// The comma expression runs useTemporaryUserDefaults() during static initialisation, so the
// defaults are already switched when the first fixture builds its scene. The bool exists to give
// that call a place to run.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

namespace fs = std::filesystem;
namespace fk = kh::fakes;
using Names = std::vector<std::string>;
using S = fk::PlanningScene;

// The names and counts expected below (two waypoints, the route HASLAR-COWES, one track) come from
// this file, so a change to it changes the expectations of the import tests.
const fs::path kFixture = fs::path(KH_SOURCE_DIR) / "testing" / "gpx" / "handheld-receiver-1.1.gpx";

// Builds the alert's whole informative text, so a test can compare it for equality. An opening "X"
// with 2, 1, 1 gives "X", a blank line, then "Waypoints: 2", "Routes: 1" and "Tracks: 1" on their
// own lines; a zero count is printed too.
std::string counts(std::string_view opening, int waypoints, int routes, int tracks) {
  return std::string(opening) + "\n\nWaypoints: " + std::to_string(waypoints) +
         "\nRoutes: " + std::to_string(routes) + "\nTracks: " + std::to_string(tracks);
}

std::shared_ptr<ZQTrack> trackNamed(const std::string& name) {
  auto track = std::make_shared<ZQTrack>();
  track->setName(name);
  // The segment must exist before the loop, which appends to lastSegment(). The two points differ
  // by one unit in both coordinates, so the track has some extent.
  track->addNewSegment();
  for (int i = 0; i < 2; ++i) {
    auto point = std::make_shared<ZQPosition>(kZQGraphicTrackPoint, kZQPanelForLocalWGS84, true);
    point->setLat(180000 + i);
    point->setLon(-4000 + i);
    track->lastSegment()->appendPosition(point);
  }
  return track;
}

// GoogleTest makes a new fixture, and so a new scene, for each test. Panel and alert answers have
// to be set before importGPX or exportGPX is called, because the command takes them while it runs.
// With no alert shown, lastMessage and lastText return an empty string, so a missing alert shows
// up as a failed comparison, not as a crash on back().
struct GPX : ::testing::Test {
  fk::PlanningScene scene;
  ZQPlanningLayerController& planning() { return *scene.planning; }
  std::string lastMessage() const {
    return scene.alerts->shown().empty() ? "" : scene.alerts->shown().back().alert.messageText;
  }
  std::string lastText() const {
    return scene.alerts->shown().empty() ? "" : scene.alerts->shown().back().alert.informativeText;
  }
};

TEST_F(GPX, SavePutsWaypointsAndRoutesInTheGeneralFilesAndTracksInTheArchive) {
  scene.openChart("2000");
  planning().readRoutesRegionsAndWaypoints();
  planning().insertObjectInWaypointsAtIndex(S::waypoint("Already"), 0);
  // Lets the work that the insertion put off to the next turn run now, so that it is not mixed
  // with what the import causes.
  scene.clock.runPending();
  scene.panels.openAnswers = {kFixture};
  scene.alerts->answer(kh::kAlertFirstButtonReturn);  // "Save"
  planning().importGPX();
  // An ASSERT, since the next line takes a reference to the first alert.
  ASSERT_EQ(scene.alerts->shown().size(), 1u);
  const kh::Alert& asked = scene.alerts->shown()[0].alert;
  EXPECT_EQ(asked.messageText, "GPX data successfully imported");
  EXPECT_EQ(asked.informativeText, counts("Successfully imported the following:", 2, 1, 1));
  EXPECT_EQ(asked.buttons, (Names{"Save", "Discard"}));
  EXPECT_EQ(scene.namesInFile("Waypoints"), (Names{"Already", "HASLAR", "COWES"}));
  EXPECT_EQ(scene.namesInFile("Routes"), Names{"HASLAR-COWES"});
  // A chart is open, yet nothing may go to the folder for data tied to one chart.
  EXPECT_FALSE(fs::exists(scene.mainWindow.folder / "ChartSpecificData"));
  ASSERT_EQ(scene.live.archived.size(), 1u);
  EXPECT_EQ(scene.live.archived[0]->name(), std::optional<std::string>("17-AUG-19 16:02"));
  // Read again from the files, with no step to undo.
  EXPECT_EQ(S::namesOf(planning().waypoints()), (Names{"Already", "HASLAR", "COWES"}));
  scene.clock.runPending();
  // Inserting "Already" gave the controller an undo step that holds a list index. The import
  // replaces the lists, so a step left over from before would act on the wrong list.
  EXPECT_FALSE(scene.mainWindow.undo.canUndo());
  // Either a drawn layer or a logged request to draw counts as a redraw, hence the sum.
  EXPECT_GE(scene.layer.draws + std::count(scene.log.begin(), scene.log.end(), "layerNeedsDisplay"),
            1);
}

TEST_F(GPX, DiscardAndAnUnreadableFileChangeNothing) {
  scene.openChart("2000");
  planning().readRoutesRegionsAndWaypoints();
  planning().insertObjectInWaypointsAtIndex(S::waypoint("Already"), 0);
  // The insertion has already written the file, so these bytes contain "Already" and can be
  // compared after the three imports below.
  const auto before = kh::readFile(scene.file("Waypoints"));

  scene.panels.openAnswers = {kFixture};
  scene.alerts->answer(kh::kAlertSecondButtonReturn);  // "Discard"
  planning().importGPX();
  EXPECT_EQ(lastMessage(), "GPX data successfully imported");

  const fs::path garbage = scene.folder.path() / "broken.GPX";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the import opens it.
  std::ofstream(garbage) << "<gpx><wpt lat=\"north\"";
  scene.panels.openAnswers = {garbage};
  planning().importGPX();
  EXPECT_EQ(lastMessage(), "No data imported");
  EXPECT_NE(lastText().find("Could not import any waypoints, routes or tracks from the selected "
                            "file. The file might be incorrectly formatted."),
            std::string::npos);
  EXPECT_NE(lastText().find(kh::supportAddress(kh::UserDefaults::standard())), std::string::npos);

  scene.panels.openAnswers = {std::nullopt};  // Cancel
  planning().importGPX();
  // Two alerts, from the discarded and the unreadable import: a cancelled panel adds none.
  EXPECT_EQ(scene.alerts->shown().size(), 2u);
  EXPECT_EQ(S::namesOf(planning().waypoints()), Names{"Already"});
  EXPECT_TRUE(planning().routes().empty());
  EXPECT_EQ(kh::readFile(scene.file("Waypoints")), before);
  EXPECT_FALSE(fs::exists(scene.file("Routes")));
  EXPECT_TRUE(scene.live.archived.empty());
}

TEST_F(GPX, AnImportBeforeAnyChartReadsAndWritesTheGeneralFiles) {
  kh::Array stored;
  stored.push_back(kh::Value(*S::waypoint("Stored")->convertToPlist()));
  // Written past the controller, so that its list stays unread. The import has to read this file
  // before it saves, or "Stored" would be lost.
  ASSERT_TRUE(kh::writePropertyListFile(scene.file("Waypoints"), kh::Value(stored)));
  ASSERT_FALSE(planning().waypointsExist());
  scene.panels.openAnswers = {kFixture};
  scene.alerts->answer(kh::kAlertFirstButtonReturn);
  planning().importGPX();
  EXPECT_EQ(scene.namesInFile("Waypoints"), (Names{"Stored", "HASLAR", "COWES"}));
  EXPECT_EQ(scene.namesInFile("Routes"), Names{"HASLAR-COWES"});
  EXPECT_EQ(S::namesOf(planning().routes()), Names{"HASLAR-COWES"});
}

TEST_F(GPX, ASaveThatFailsKeepsTheImportInMemoryAndSaysSo) {
  scene.openChart("2000");
  planning().readRoutesRegionsAndWaypoints();
  // With a plain file where the folder was, no file can be created beneath it, whatever the user's
  // permissions are.
  fs::remove_all(scene.mainWindow.folder);
  std::ofstream(scene.mainWindow.folder) << "not a folder";
  scene.panels.openAnswers = {kFixture};
  scene.alerts->answer(kh::kAlertFirstButtonReturn);
  planning().importGPX();
  EXPECT_EQ(lastMessage(), "The imported data could not all be saved");
  // The lists keep the imported objects; reading them again from the missing files would have lost
  // them.
  EXPECT_EQ(S::namesOf(planning().waypoints()), (Names{"HASLAR", "COWES"}));
  EXPECT_EQ(S::namesOf(planning().routes()), Names{"HASLAR-COWES"});
}

TEST_F(GPX, EachCombinationOfTheBoxesHandsTheWriterExactlyTheChosenLists) {
  scene.openChart("2000");
  planning().readRoutesRegionsAndWaypoints();
  planning().insertObjectInWaypointsAtIndex(S::waypoint("Nab"), 0);
  planning().insertObjectInRoutesAtIndex(S::route("Solent"), 0);
  scene.boat->setTrack(trackNamed("Current"));
  scene.live.archived = {trackNamed("Archived one"), trackNamed("Archived two")};
  // The bits stand for waypoints, routes, current track and archived tracks, so 0 to 15 covers all
  // combinations. Mask 5 (binary 0101) exports the waypoint and the current track: counts 1, 0 and
  // 1.
  for (int mask = 0; mask < 16; ++mask) {
    SCOPED_TRACE(mask);
    const kh::GPXPanels::ExportBoxes boxes{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0,
                                           (mask & 8) != 0};
    // A file of its own for each mask keeps an earlier export from satisfying a later check.
    const fs::path file = scene.folder.path() / ("export-" + std::to_string(mask) + ".gpx");
    scene.panels.saveAnswers = {kh::GPXPanels::SaveChoice{file, boxes}};
    planning().exportGPX();
    EXPECT_EQ(scene.panels.messages.back(), "Export data in GPX format");
    Names tracks;
    // The order matters: the comparison of track names below expects the current track ahead of
    // the archived ones.
    if (boxes[2]) tracks.push_back("Current");
    if (boxes[3]) tracks.insert(tracks.end(), {"Archived one", "Archived two"});
    EXPECT_EQ(lastMessage(), "GPX data successfully exported");
    EXPECT_EQ(lastText(), counts("Successfully exported the following:", boxes[0], boxes[1],
                                 static_cast<int>(tracks.size())));
    auto read = ZQXMLCruncher().objectDictionaryWithParsedGPXFile(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(S::namesOf(read->waypoints), boxes[0] ? Names{"Nab"} : Names{});
    EXPECT_EQ(S::namesOf(read->routes), boxes[1] ? Names{"Solent"} : Names{});
    EXPECT_EQ(S::namesOf(read->archivedTracks), tracks);
  }
  // The panel offers the boxes as they were last chosen.
  EXPECT_EQ(scene.panels.shownBoxes.back(), (kh::GPXPanels::ExportBoxes{false, true, true, true}));
}

TEST_F(GPX, WithoutATrackInMemoryTheCurrentTrackFileIsReadFirst) {
  scene.openChart("2000");
  planning().readRoutesRegionsAndWaypoints();
  const fs::path file = scene.folder.path() / "track.gpx";
  const kh::GPXPanels::ExportBoxes onlyTheTrack{false, false, true, false};
  scene.panels.saveAnswers = {kh::GPXPanels::SaveChoice{file, onlyTheTrack}};
  planning().exportGPX();
  EXPECT_EQ(std::count(scene.log.begin(), scene.log.end(), "currentTrackFromFile"), 1);
  // With no track in memory or on file the export still succeeds, and the file it writes can be
  // parsed.
  EXPECT_EQ(lastText(), counts("Successfully exported the following:", 0, 0, 0));
  auto read = ZQXMLCruncher().objectDictionaryWithParsedGPXFile(file);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->archivedTracks.empty());

  scene.live.trackFromFile = trackNamed("From the file");
  scene.panels.saveAnswers = {kh::GPXPanels::SaveChoice{file, onlyTheTrack}};
  planning().exportGPX();
  EXPECT_EQ(scene.boat->track(), scene.live.trackFromFile);  // the boat takes it
  EXPECT_EQ(lastText(), counts("Successfully exported the following:", 0, 0, 1));
}

TEST_F(GPX, AnUnwritableTargetGivesExportFailed) {
  scene.openChart("2000");
  planning().readRoutesRegionsAndWaypoints();
  scene.panels.saveAnswers = {kh::GPXPanels::SaveChoice{
      scene.folder.path() / "no-such-folder" / "out.gpx", {true, true, false, false}}};
  planning().exportGPX();
  EXPECT_EQ(lastMessage(), "Export failed");
  EXPECT_EQ(lastText(), "The system was unable to export the selected data.");
}

}  // namespace
