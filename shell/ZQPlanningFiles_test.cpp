// The planning lists' files: the save and backup rules over a sequence of
// saves, reading the general and the open chart's files, the chart each list
// was read for, unreadable files kept aside, values the file form can't hold,
// failed saves told, and the empty list that must not bring its backup back.
#include <gtest/gtest.h>

#include <fstream>

#include "navigation/NavigationConstants.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "shell/ZQInterfaceController.hpp"
#include "shell/ZQPassageListFiles.hpp"
#include "shell/ZQPlanningMainWindowLink.hpp"
#include "testing/PlanningScene.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// Needed above all by the last test, which writes folder paths into the standard user defaults.
// These must be the temporary ones by then.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

namespace fs = std::filesystem;
using Names = std::optional<std::vector<std::string>>;

kh::Array named(std::initializer_list<const char*> names) {
  kh::Array list;
  for (const char* name : names) list.push_back(kh::Value(kh::Dictionary{{"name", name}}));
  return list;
}

// Tells two outcomes apart: nullopt for a file that is missing or holds no list, and an empty
// vector for a list that is there but empty. The save tests rest on that difference.
Names namesIn(const fs::path& file) {
  auto plist = kh::readPropertyListFile(file);
  if (!plist || !plist->isArray()) return std::nullopt;
  std::vector<std::string> names;
  for (const kh::Value& element : *plist->array()) names.push_back(element["name"].stringValue());
  return names;
}

// Gives a missing file a text of its own, so that it can't be mistaken for a file with no bytes.
std::string bytesOf(const fs::path& file) {
  auto bytes = kh::readFile(file);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(missing)");
}

// The steps share one folder and run in order, so each starts from the files the step before left.
// Moving or removing one changes what the later ones must find.
TEST(PassageListFiles, SavesKeepTheBackupAsTheFileWasBeforeTheLatestSave) {
  kh::fixtures::TemporaryFolder folder;
  ZQPassageListFiles files([&] { return folder.path(); });
  const fs::path routes = folder.path() / "Routes.plist";
  const fs::path backup = folder.path() / "RoutesBackup.plist";
  const fs::path chartFolder = folder.path() / "ChartSpecificData" / "2000";
  const fs::path chartRoutes = chartFolder / "RoutesChart2000.plist";
  const fs::path chartBackup = chartFolder / "RoutesBackupChart2000.plist";
  using Chart = std::optional<std::string>;
  struct Step {
    const char* name;
    kh::Array save;
    Chart chart;
    Names file, backup;  // afterwards; nullopt: no such file
  };
  // The general steps save A, B, B and then nothing, so the backup reads: none, A, B, B. In the
  // expected columns {} is nullopt, no file, while {{}} is a file with an empty list.
  const std::vector<Step> steps = {
      {"a first save makes no backup", named({"A"}), {}, {{"A"}}, {}},
      {"the next keeps the first as the backup", named({"B"}), {}, {{"B"}}, {{"A"}}},
      {"saving twice leaves the backup equal to the first save",
       named({"B"}),
       {},
       {
           {"B"},
       },
       {{"B"}}},
      {"an emptied list is an empty array, not a deleted file", {}, {}, {{}}, {{"B"}}},
      {"an empty chart list with no file makes no folder", {}, Chart("2000"), {}, {}},
      {"a chart list goes into its chart's folder",
       named({"C", "D"}),
       Chart("2000"),
       {{"C", "D"}},
       {}},
      {"an emptied chart list is emptied too", {}, Chart("2000"), {{}}, {{"C", "D"}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    std::string error;
    ASSERT_TRUE(files.save(step.save, "Routes", "RoutesBackup", step.chart, &error)) << error;
    const bool chart = step.chart.has_value();
    EXPECT_EQ(namesIn(chart ? chartRoutes : routes), step.file);
    EXPECT_EQ(namesIn(chart ? chartBackup : backup), step.backup);
    // The skipped save must not have made the folder either. This holds only because no earlier
    // step saved a chart list.
    if (chart && !step.file) {
      EXPECT_FALSE(kh::fileTypeOf(folder.path() / "ChartSpecificData"));
    }
  }
  // A chart number that can't name a folder writes nothing anywhere.
  std::string error;
  // The refused number would have led out of ChartSpecificData. The general file must not serve as
  // a substitute, so it still holds the empty list of the fourth step.
  EXPECT_FALSE(files.save(named({"E"}), "Routes", "RoutesBackup", Chart("../2000"), &error));
  EXPECT_EQ(namesIn(routes), Names(std::vector<std::string>{}));
}

TEST(PassageListFiles, ValuesTheFileCantHoldAreLeftOutOfTheirObjectOnly) {
  kh::fixtures::TemporaryFolder folder;
  ZQPassageListFiles files([&] { return folder.path(); });
  kh::Array list;
  // The character 0x01 is forbidden in XML 1.0, so the name goes while both coordinates stay.
  list.push_back(kh::Value(kh::Dictionary{{"name", "Bad\x01name"}, {"lat", 1.0}, {"lon", 2.0}}));
  list.push_back(kh::Value(kh::Dictionary{
      {"name", "Nowhere"}, {"lat", std::numeric_limits<double>::quiet_NaN()}, {"lon", 3.0}}));
  // Puts the bad number two levels down, in a dictionary inside an array inside the route's
  // dictionary, so the search has to go into both kinds of container.
  list.push_back(kh::Value(kh::Dictionary{
      {"name", "Route"},
      {"positions",
       kh::Value(kh::Array{
           kh::Value(kh::Dictionary{{"lat", 4.0}}),
           kh::Value(kh::Dictionary{{"lat", std::numeric_limits<double>::infinity()}})})}}));
  kh::LogCapture logged;
  std::string error;
  ASSERT_TRUE(files.save(list, "Waypoints", "WaypointsBackup", std::nullopt, &error)) << error;
  auto read = kh::readPropertyListFile(folder.path() / "Waypoints.plist");
  ASSERT_TRUE(read && read->isArray());
  // No object may vanish for one bad value: three went in and three come out.
  ASSERT_EQ(read->count(), 3u);
  EXPECT_TRUE(read->at(0)["name"].isNull());
  EXPECT_EQ(read->at(0)["lat"].doubleValue(), 1.0);
  EXPECT_EQ(read->at(1)["name"].stringValue(), "Nowhere");
  EXPECT_TRUE(read->at(1)["lat"].isNull());
  EXPECT_EQ(read->at(1)["lon"].doubleValue(), 3.0);
  // The second position keeps its place although its only entry was left out, so the positions
  // before and after it keep their indexes.
  ASSERT_EQ(read->at(2)["positions"].count(), 2u);
  EXPECT_EQ(read->at(2)["positions"].at(0)["lat"].doubleValue(), 4.0);
  EXPECT_TRUE(read->at(2)["positions"].at(1)["lat"].isNull());
  // The log line gives the key and the object's name, which lets a user find the waypoint that
  // lost its latitude.
  EXPECT_TRUE(logged.contains("\"lat\" of 'Nowhere'"));
}

// --- The controller's lists and their files ---------------------------------------------------

struct Files : ::testing::Test {
  // A fresh scene for each test, with a passage folder of its own, so files written in one test
  // aren't seen by another.
  kh::fakes::PlanningScene scene;
  ZQPlanningLayerController& planning() { return *scene.planning; }
  // The folder is created first, because a chart's file lies two levels down and the folders may
  // not exist yet.
  void write(const std::string& base, const kh::Value& list) {
    fs::create_directories(scene.file(base).parent_path());
    ASSERT_TRUE(kh::writePropertyListFile(scene.file(base), list));
  }
  // Written in binary mode so that the bytes on disk are exactly those of the text, which the byte
  // for byte comparisons need.
  void writeText(const std::string& base, const std::string& text) {
    fs::create_directories(scene.file(base).parent_path());
    std::ofstream(scene.file(base), std::ios::binary) << text;
  }
  // Makes the same dictionaries the program itself saves, so the reading tests start from files in
  // the real form.
  static kh::Value listOf(const std::vector<std::shared_ptr<ZQKHFinder>>& objects) {
    kh::Array list;
    for (const auto& object : objects) list.push_back(kh::Value(*object->convertToPlist()));
    return kh::Value(std::move(list));
  }
};

TEST_F(Files, ReadsTheGeneralFilesAndTheOpenChartsOwn) {
  scene.openChart("2000");
  auto oldRoute = kh::fakes::PlanningScene::route("Old format");
  // A graphic type of 0 stands for an entry saved without one of today's types. Reading has to
  // replace it, in the path and in its points.
  oldRoute->setGraphicType(0);
  auto oldRegion = kh::fakes::PlanningScene::route("Old region entry");
  oldRegion->setGraphicType(0);
  write("Routes", listOf({kh::fakes::PlanningScene::route("Solent"), oldRoute}));
  write("Regions", listOf({oldRegion}));
  write("Waypoints", listOf({kh::fakes::PlanningScene::waypoint("Nab")}));
  write("WaypointsChart2000",
        listOf({kh::fakes::PlanningScene::localWaypoint("Local", {100, 100})}));
  // Lies there while chart 2000 is open, and so must not show up in the first reading.
  write("WaypointsChart3000",
        listOf({kh::fakes::PlanningScene::localWaypoint("Elsewhere", {100, 100})}));
  planning().readRoutesRegionsAndWaypoints();
  EXPECT_EQ(scene.mainWindow.missingFileChecks, 1);
  using S = kh::fakes::PlanningScene;
  EXPECT_EQ(S::namesOf(planning().routes()), (std::vector<std::string>{"Solent", "Old format"}));
  // The general file's waypoints come first, then those of the chart's file.
  EXPECT_EQ(S::namesOf(planning().waypoints()), (std::vector<std::string>{"Nab", "Local"}));
  // Entries of an older version are routes of route points, in the regions file too.
  for (const auto& path : {planning().routes()[1], planning().regions()[0]}) {
    EXPECT_EQ(path->graphicType(), kZQGraphicRoute);
    for (const auto& point : path->positions())
      EXPECT_EQ(point->graphicType(), kZQGraphicRoutePoint);
  }
  // On the generated chart (shift unknown) only the chart's own waypoint lies.
  EXPECT_EQ(S::namesOf(planning().waypointsOnChart()), (std::vector<std::string>{"Local"}));
  // The list remembers the chart it was read for, which later decides the file it is saved to.
  EXPECT_EQ(planning().waypointsChartNumber(), std::optional<std::string>("2000"));

  // Another chart: its own file, not 2000's.
  scene.openChart("3000");
  planning().readRoutesRegionsAndWaypoints();
  // Reading again replaces the lists: "Local" is gone, and "Nab" from the general file appears
  // once, not twice.
  EXPECT_EQ(S::namesOf(planning().waypoints()), (std::vector<std::string>{"Nab", "Elsewhere"}));
}

TEST_F(Files, EachListIsSavedUnderTheChartItWasReadFor) {
  scene.openChart("2000");
  planning().readRoutesRegionsAndWaypoints();
  planning().insertObjectInWaypointsAtIndex(
      kh::fakes::PlanningScene::localWaypoint("On 2000", {50, 50}), 0);
  planning().insertObjectInRoutesAtIndex(kh::fakes::PlanningScene::route("General"), 0);
  auto local = kh::fakes::PlanningScene::route("Local route");
  // The route and its points must both be marked as belonging to panel 0 for it to count as the
  // chart's own. Without the mark it would be a general route like the one before.
  local->setPanelForLocal(0);
  for (const auto& point : local->positions()) point->setPanelForLocal(0);
  planning().insertObjectInRoutesAtIndex(local, 1);
  // The chart selector's road: the next chart is announced, and a save (a
  // quit from a modal alert, a sleep) comes before the lists are read again.
  scene.openChart("3000");
  // Chart 3000 is open by now, but the lists in memory were read under 2000. Saving them under the
  // open chart's number would put objects into a chart whose datums they don't use.
  const kh::SaveReport report = planning().willSleepWillQuit(true);
  EXPECT_TRUE(report.ok());
  EXPECT_EQ(scene.namesInFile("WaypointsChart2000"), Names(std::vector<std::string>{"On 2000"}));
  EXPECT_EQ(scene.namesInFile("RoutesChart2000"), Names(std::vector<std::string>{"Local route"}));
  EXPECT_EQ(scene.namesInFile("Routes"), Names(std::vector<std::string>{"General"}));
  EXPECT_FALSE(fs::exists(scene.mainWindow.folder / "ChartSpecificData" / "3000"));
}

// Nothing has been read here, so the empty lists in memory say nothing about the files. Writing
// them could replace real routes with empty arrays; the folder must stay empty even at quit.
TEST_F(Files, ASaveOfAListNeverReadWritesNothing) {
  planning().saveRoutes();
  planning().saveWaypoints();
  EXPECT_TRUE(planning().willSleepWillQuit(false).ok());
  EXPECT_TRUE(fs::is_empty(scene.mainWindow.folder));
}

TEST_F(Files, AFileThatCantBeReadWholeIsKeptAsideByteForByteAndTold) {
  // Built by the program's own writer, so the damaged texts below differ from a good file only by
  // the damage.
  const std::string good = [] {
    kh::Array list;
    list.push_back(kh::Value(*kh::fakes::PlanningScene::route("Kept")->convertToPlist()));
    auto bytes = kh::writePropertyList(kh::Value(list), kh::PlistFormat::xml);
    return std::string(bytes->begin(), bytes->end());
  }();
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> readable;
  };
  // The last closing array tag is the outer list's, since the arrays inside the route close before
  // it. The text element therefore lands beside the route and not within it, in a file that is
  // still valid XML.
  const std::string oneBadElement =
      good.substr(0, good.rfind("</array>")) + "<string>not a route</string></array></plist>";
  // The first two can't give a list, so nothing is shown. In the third one element is bad, and the
  // good route must still appear although the file is kept aside.
  const std::vector<Case> cases = {
      {"truncated", good.substr(0, good.size() / 2), {}},
      {"a dictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>", {}},
      {"one bad element", oneBadElement, {"Kept"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, so that copies and alerts of one case don't count in the next.
    kh::fakes::PlanningScene fresh;
    fresh.openChart("2000");
    fs::create_directories(fresh.mainWindow.folder);
    std::ofstream(fresh.file("Routes"), std::ios::binary) << c.text;
    fresh.planning->readRoutesRegionsAndWaypoints();
    EXPECT_EQ(kh::fakes::PlanningScene::namesOf(fresh.planning->routes()), c.readable);
    const fs::path aside = fresh.mainWindow.folder / "Routes.plist.unreadable";
    EXPECT_EQ(bytesOf(aside), c.text);
    ASSERT_EQ(fresh.alerts->shown().size(), 1u);
    // The alert has to name the kept copy, or the user could not find it.
    EXPECT_NE(fresh.alerts->shown()[0].alert.informativeText.find(aside.string()),
              std::string::npos);
    // Later saves and reads leave the kept copy alone and tell nothing more.
    fresh.planning->insertObjectInRoutesAtIndex(kh::fakes::PlanningScene::route("New"), 0);
    // The first save replaces the damaged file, which is allowed now that its bytes are kept. The
    // reading after it finds a good file, so it has nothing to keep and no alert to show.
    fresh.planning->saveRoutes();
    fresh.planning->readRoutesRegionsAndWaypoints();
    fresh.planning->saveRoutes();
    EXPECT_EQ(bytesOf(aside), c.text);
    EXPECT_FALSE(fs::exists(fresh.mainWindow.folder / "Routes.plist.unreadable-2"));
    EXPECT_EQ(fresh.alerts->shown().size(), 1u);
    // The new route was inserted at index 0, so it comes before whatever could be read: "New"
    // alone in two cases, "New" and "Kept" in the third.
    std::vector<std::string> expected = {"New"};
    expected.insert(expected.end(), c.readable.begin(), c.readable.end());
    EXPECT_EQ(fresh.namesInFile("Routes"), Names(expected));
  }
}

TEST_F(Files, AFailedSaveIsToldOnceAndReportedAtQuit) {
  scene.openChart("2000");
  planning().readRoutesRegionsAndWaypoints();
  // The passage folder's place is taken by a file: nothing can be written there.
  fs::remove_all(scene.mainWindow.folder);
  // With a plain file where the folder should be, neither the list nor a folder for it can be
  // made. This fails for any user, unlike taking away write permission, which doesn't stop root.
  std::ofstream(scene.mainWindow.folder) << "not a folder";
  // A new waypoint is saved at once, so each of the two insertions tries and fails. Only the first
  // may bring an alert.
  planning().insertObjectInWaypointsAtIndex(kh::fakes::PlanningScene::waypoint("Nab"), 0);
  planning().insertObjectInWaypointsAtIndex(kh::fakes::PlanningScene::waypoint("Bar"), 1);
  ASSERT_EQ(scene.alerts->shown().size(), 1u);
  EXPECT_EQ(scene.alerts->shown()[0].alert.messageText, "Your planning data could not be saved");
  EXPECT_NE(scene.alerts->shown()[0].alert.informativeText.find("Waypoints.plist"),
            std::string::npos);
  EXPECT_EQ(kh::fakes::PlanningScene::namesOf(planning().waypoints()),
            (std::vector<std::string>{"Nab", "Bar"}));  // the list in memory stays
  // The failure must still be reported, even though it has been told before: the report is how the
  // quit path learns that data would be lost.
  const kh::SaveReport report = planning().willSleepWillQuit(true);
  EXPECT_FALSE(report.ok());
  EXPECT_EQ(scene.alerts->shown().size(), 1u);  // quit reports; the quit path tells
}

TEST_F(Files, ReadingTheListsWholeClearsThePlanningUndoSteps) {
  scene.openChart("2000");
  planning().readRoutesRegionsAndWaypoints();
  planning().insertObjectInRoutesAtIndex(kh::fakes::PlanningScene::route("Solent"), 0);
  // The insertion's undo step is only complete when the pending work has run. Without this line
  // the next check would ask too early.
  scene.clock.runPending();
  ASSERT_TRUE(scene.mainWindow.undo.canUndo());
  // Saved first so that the reading finds the route again. The step must go all the same, because
  // it refers to the objects of the list that was replaced.
  planning().saveRoutes();
  planning().readRoutesRegionsAndWaypoints();
  EXPECT_FALSE(scene.mainWindow.undo.canUndo());
}

// With the main window controller's own missing-file check: an emptied list
// leaves no missing file behind for the next run to offer back.
TEST_F(Files, EmptiedRoutesQuitAndReopenWithoutAMissingFileAlert) {
  // Both controllers in a run share these defaults, and the folder settings below carry the
  // scene's folder from one run to the next.
  kh::UserDefaults& defaults = kh::UserDefaults::standard();
  defaults.setObject(kh::Value(scene.mainWindow.folder.string()), "pathToPassageDataFolder");
  defaults.setObject(kh::Value(scene.mainWindow.folder.string()), "pathToPassageDataFolderDefault");
  // Plays one run of the program: new controllers, the lists read from disk, some work, then the
  // save at quit. As the controllers are local, nothing but the files and the defaults reaches the
  // next run.
  auto run = [&](const std::function<void(ZQPlanningLayerController&)>& work) {
    ZQInterfaceController::Connections c;
    c.defaults = &defaults;
    c.alerts = scene.alerts.get();
    ZQInterfaceController interfaceController(c);
    ZQPlanningMainWindowLink link(interfaceController, {.hasKeyWindow = [] { return true; },
                                                        .chartWindowIsKey = [] { return true; }});
    ZQPlanningLayerController planning(
        {.defaults = &defaults, .alerts = scene.alerts.get(), .mainWindow = &link});
    planning.recogniseNewMainChart();
    planning.readRoutesRegionsAndWaypoints();
    work(planning);
    EXPECT_TRUE(planning.willSleepWillQuit(true).ok());
  };
  scene.openChart("2000");
  run([](ZQPlanningLayerController& planning) {
    planning.insertObjectInRoutesAtIndex(kh::fakes::PlanningScene::route("Solent"), 0);
  });
  // Finds the route of the first run, which shows it was saved, and empties the list. If the
  // assertion fails it leaves just this lambda, and the run goes on to its save.
  run([](ZQPlanningLayerController& planning) {
    ASSERT_EQ(planning.routes().size(), 1u);
    planning.removeObjectFromRoutesAtIndex(0);
  });
  // A missing Routes.plist would be noticed at the start of this run, when the lists are read. The
  // file is there with an empty array, so the list is simply empty.
  run([](ZQPlanningLayerController& planning) { EXPECT_TRUE(planning.routes().empty()); });
  for (const auto& shown : scene.alerts->shown())
    EXPECT_NE(shown.alert.messageText, "Missing file");
  // The save at the end of the third run made the already empty file the backup. The route is thus
  // gone from both files, and the backup has nothing old left to bring back.
  EXPECT_EQ(scene.namesInFile("RoutesBackup"), Names(std::vector<std::string>{}));
}

}  // namespace
