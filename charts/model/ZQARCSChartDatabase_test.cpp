// Reading, rebuilding, locating, upgrading and saving generated chart
// databases, and choosing the entry to open for a chart number.
#include "charts/model/ZQARCSChartDatabase.hpp"

#include <gtest/gtest.h>

#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQWaitPanelC.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/Observable.hpp"
#include "platform/ValueTransformer.hpp"
#include "testing/ChartDatabaseTestSupport.hpp"

namespace {

using kh::testing_support::ChartDatabaseTest;
namespace fx = kh::fixtures;
namespace fs = std::filesystem;

// Takes the place of the panel in which the user picks a database. Each call gives back the same
// scripted answer; an empty one is the user cancelling.
class ScriptedChooser : public kh::DatabaseChooser {
 public:
  std::optional<fs::path> answer;
  std::vector<std::string> messages;
  std::optional<fs::path> chooseDatabase(const std::string& message, const std::string& prompt,
                                         const std::string& extension) override {
    // The three arguments are joined with bars so that one string comparison checks them together,
    // as in "...'ARCSCharts.kcdb'|Set|kcdb".
    messages.push_back(message + "|" + prompt + "|" + extension);
    return answer;
  }
};

// An absent array and an empty one both give an empty vector, so a comparison with the result
// cannot tell a missing default from an empty list.
std::vector<std::string> stringsOf(const std::optional<kh::Array>& array) {
  std::vector<std::string> out;
  if (array)
    for (const auto& v : *array) out.push_back(v.stringValue());
  return out;
}

using Strings = std::vector<std::string>;

class ChartDatabaseReadTest : public ChartDatabaseTest {};

// The plain read, with stub files that need no rebuild. It checks the order of entries, the links
// to service objects and catalogue records, the flags and the grouping helpers.
TEST_F(ChartDatabaseReadTest, ReadsEntriesServicesAndFlags) {
  const auto fixture = fx::everyStatusDatabase();
  write(fixture);
  database.readInstalledCharts();

  // Service by service in table order, each in its file's order.
  std::vector<std::string> expected;
  // Builds the expected order independently of the database: the outer loop fixes the service
  // order and the inner one keeps the fixture's order within a service. A chart whose serviceID
  // lies outside 2 to 6 would be missing from this list and fail the comparison.
  for (int service = 2; service <= 6; ++service)
    for (const auto& c : fixture.charts)
      if (c.serviceID == service) expected.push_back(c.hdr.chartNumber);
  std::vector<std::string> read;
  for (const auto& chart : controller.installedCharts()) {
    read.push_back(chart->chartNumber());
    ASSERT_TRUE(chart->chartService());
    // Compares pointers, not values: an entry must refer to the service object in the table. With
    // a private copy, a later change of inUse or show on the table's service would not reach the
    // entry.
    EXPECT_EQ(chart->chartService().get(),
              ZQHCRFChartService::chartServiceWithIntID(chart->chartService()->intID()).get());
  }
  EXPECT_EQ(read, expected);
  EXPECT_EQ(entry("AUS201")->chartService(), ZQHCRFChartService::seafarerRNCUpdate());
  EXPECT_EQ(entry("1003")->title(), "Chart 1003");
  // Catalogue records attached from the disk catalogue.
  ASSERT_TRUE(entry("1003")->catEntryCat());
  EXPECT_EQ(entry("1003")->catEntryCat()->latestNM(), "200900100");
  // An entry without a catalogue record is still read; its catEntryCat is simply null, so callers
  // must test for that.
  EXPECT_FALSE(entry("1007")->catEntryCat());
  // Flags from the status files; every service with a stub file stays in use.
  EXPECT_FALSE(ZQHCRFChartService::arcsNavigator()->show());
  EXPECT_TRUE(ZQHCRFChartService::arcsSkipper()->show());
  for (const auto& service : controller.chartServices()) EXPECT_TRUE(service->inUse());
  // The stored list starts as AU, GB, NZ, as the Quit test shows, so this different order proves
  // that the read wrote the list anew.
  EXPECT_EQ(stringsOf(defaults.arrayForKey(ZQDactiveCountries)), (Strings{"GB", "AU", "NZ"}));
  EXPECT_EQ(hooks->portfolioShown, 0);
  // While chartStubsOK is set the stub entries are taken as they are, and no header is read again.
  EXPECT_EQ(hooks->headersPopulated, 0);
  EXPECT_TRUE(alerts->shown().empty());

  auto byService =
      ZQARCSChartDatabase::dictionaryByServiceOfChartsInArray(controller.installedCharts());
  ASSERT_TRUE(byService);
  EXPECT_EQ(byService->at("ARCSNavigator").size(), 2u);
  auto byPublisher = ZQARCSChartDatabase::dictionaryByPublisherOfChartsInArray({entry("NZ102")});
  ASSERT_TRUE(byPublisher);
  EXPECT_EQ(byPublisher->size(), 1u);
  // An empty input gives nullopt and not an empty map, so the result has to be checked before it
  // is used.
  EXPECT_FALSE(ZQARCSChartDatabase::dictionaryByServiceOfChartsInArray({}));
}

// With no database folders at all the read must still run to its end: no alert decides anything
// here, the portfolio is shown once and the services are marked not in use.
TEST_F(ChartDatabaseReadTest, FirstLaunchWithoutDatabases) {
  kh::LogCapture log;
  log.setEcho(false);
  database.readInstalledCharts();
  EXPECT_TRUE(controller.installedCharts().empty());
  EXPECT_EQ(hooks->portfolioShown, 1);
  for (const auto& service : controller.chartServices()) EXPECT_FALSE(service->inUse());
  EXPECT_TRUE(stringsOf(defaults.arrayForKey(ZQDactiveCountries)).empty());
  // chartStubsOK absent: a rebuild of nothing, saved, and the flag set.
  EXPECT_TRUE(log.contains("Stubs will be rebuilt from HDR files"));
  EXPECT_TRUE(defaults.boolForKey(ZQDchartStubsOK));
  EXPECT_FALSE(database.existOpenableCharts());
}

// A rebuild must prefer the chart's own header to the stub file. The two titles are made to
// differ, so the title of the entry tells which source it came from.
TEST_F(ChartDatabaseReadTest, RebuildRereadsHeadersAndSaves) {
  auto fixture = fx::everyStatusDatabase();
  fixture.charts[2].stubTitle = "Title from an old header";  // chart 1003
  write(fixture, /*stubsOK=*/false);
  database.readInstalledCharts();
  // Once for each chart in the fixture: a rebuild neither skips an entry nor reads a header twice.
  EXPECT_EQ(hooks->headersPopulated, static_cast<int>(fixture.charts.size()));
  EXPECT_EQ(entry("1003")->title(), "Chart 1003");
  EXPECT_TRUE(defaults.boolForKey(ZQDchartStubsOK));

  // The rebuilt entries were saved: a new run reads the header's title.
  database.resetForNewRun_();
  // The list is emptied so that the entry found below can only come from the second read, not from
  // what the first one left in the controller.
  controller.setInstalledCharts({});
  database.readInstalledCharts();
  // The hook counts across both reads, so an unchanged total means the second read populated no
  // header. The title must therefore have come from the saved stub file.
  EXPECT_EQ(hooks->headersPopulated, static_cast<int>(fixture.charts.size()));  // no rebuild
  EXPECT_EQ(entry("1003")->title(), "Chart 1003");
}

// The command does no rebuilding itself. It clears chartStubsOK, and the next read finds the flag
// unset and rebuilds; the list of charts stays untouched until then.
TEST_F(ChartDatabaseReadTest, RebuildCommandAsksForTheNextLaunch) {
  defaults.setBool(true, ZQDchartStubsOK);
  kh::LogCapture log;
  log.setEcho(false);
  ZQARCSChartDatabase::rebuildInstalledCharts(defaults, *alerts);
  ASSERT_EQ(alerts->shown().size(), 1u);
  EXPECT_EQ(alerts->shown()[0].alert.messageText, "Rebuild chart database");
  EXPECT_EQ(alerts->shown()[0].alert.informativeText,
            "Your chart database will be rebuilt next time you launch Keelhaven.");
  EXPECT_EQ(alerts->shown()[0].alert.buttons.size(), 1u);
  EXPECT_FALSE(defaults.boolForKey(ZQDchartStubsOK));
  EXPECT_TRUE(log.contains("User chose to rebuild chart stubs on next launch"));
  EXPECT_TRUE(controller.installedCharts().empty());
}

// Shared start for the cases where a publisher's folder is no longer at its stored path. Each test
// then scripts the alert's button and, where needed, the chooser's answer.
class LocateFoldersTest : public ChartDatabaseTest {
 protected:
  // Writes the databases, then moves GB's away as the user might have.
  fs::path writeAndMoveGB() {
    auto written = write(fx::everyStatusDatabase());
    const fs::path moved = root.path() / "elsewhere" / "ARCSCharts.kcdb";
    // The rename below fails unless the target's parent folder exists already.
    fs::create_directories(moved.parent_path());
    fs::rename(written.publisherFolders["GB"], moved);
    // By default the chooser finds the moved folder; a test for cancelling has to reset this
    // answer afterwards.
    chooser->answer = moved;
    database.setDatabaseChooser_(chooser);
    // Counts the requests to quit instead of ending the test process. The handler captures the
    // fixture, so it must not be called once the fixture is gone.
    database.setTerminateHandler_([this] { ++terminations; });
    return moved;
  }
  std::shared_ptr<ScriptedChooser> chooser = std::make_shared<ScriptedChooser>();
  int terminations = 0;
};

// After "Find..." the new path is stored and the same read carries on with it, so the GB entries
// are there without a second launch.
TEST_F(LocateFoldersTest, FindStoresTheNewFolder) {
  const fs::path moved = writeAndMoveGB();
  alerts->answer(kh::kAlertFirstButtonReturn);  // "Find..."
  database.readInstalledCharts();
  ASSERT_EQ(alerts->shown().size(), 1u);
  const kh::Alert& alert = alerts->shown()[0].alert;
  EXPECT_EQ(alert.messageText, "Could not find ARCS charts database");
  EXPECT_EQ(alert.informativeText,
            "Could not find the ARCS charts database. If you do not have any ARCS charts or have "
            "removed them, click 'Ignore ARCS charts'. If you have moved the database, click "
            "'Find...' to locate it.");
  EXPECT_EQ(alert.buttons, (Strings{"Find...", "Quit", "Ignore ARCS charts"}));
  ASSERT_EQ(chooser->messages.size(), 1u);
  EXPECT_EQ(chooser->messages[0], "Please locate and select the file 'ARCSCharts.kcdb'|Set|kcdb");
  EXPECT_EQ(defaults.stringForKey(ZQDpathToARCSChartsFolder), moved.string());
  EXPECT_TRUE(entry("1003"));
  EXPECT_EQ(stringsOf(defaults.arrayForKey(ZQDactiveCountries)), (Strings{"GB", "AU", "NZ"}));
}

// Passing over one publisher must not stop the others: GB's entries are missing, AU's are read,
// and GB drops out of activeCountries.
TEST_F(LocateFoldersTest, IgnoreAndCancelPassThePublisherOver) {
  writeAndMoveGB();
  alerts->answer(kh::kAlertThirdButtonReturn);  // "Ignore ARCS charts"
  database.readInstalledCharts();
  EXPECT_FALSE(entry("1003"));
  EXPECT_TRUE(entry("AUS101"));
  EXPECT_EQ(stringsOf(defaults.arrayForKey(ZQDactiveCountries)), (Strings{"AU", "NZ"}));
  EXPECT_EQ(terminations, 0);
  // GB is no longer active: the next read does not ask.
  database.resetForNewRun_();
  database.readInstalledCharts();
  // The presenter keeps its alerts from both reads, so a total of one means that the second read
  // showed none.
  EXPECT_EQ(alerts->shown().size(), 1u);
}

// Closing the chooser without a choice has the same outcome as the ignore button: the read goes on
// without GB instead of asking again or quitting.
TEST_F(LocateFoldersTest, CancelledFindPassesThePublisherOver) {
  writeAndMoveGB();
  chooser->answer.reset();
  database.readInstalledCharts();
  EXPECT_FALSE(entry("1003"));
  EXPECT_EQ(stringsOf(defaults.arrayForKey(ZQDactiveCountries)), (Strings{"AU", "NZ"}));
}

// Quitting ends the read before anything is stored: no entries, and activeCountries unchanged, so
// the next launch can ask about GB again.
TEST_F(LocateFoldersTest, QuitStopsTheRead) {
  writeAndMoveGB();
  alerts->answer(kh::kAlertSecondButtonReturn);  // "Quit"
  database.readInstalledCharts();
  EXPECT_EQ(terminations, 1);
  EXPECT_TRUE(controller.installedCharts().empty());
  // activeCountries is left as the test stored it.
  EXPECT_EQ(stringsOf(defaults.arrayForKey(ZQDactiveCountries)), (Strings{"AU", "GB", "NZ"}));
  // The read returns early on this path, and the wait panel must not be left running behind it.
  EXPECT_FALSE(ZQWaitPanelC::sharedWaitPanelController()->isRunning_());
  // Quitting now must not write status files that were never read.
  kh::LogCapture log;
  log.setEcho(false);
  database.cleanUp();
  EXPECT_TRUE(log.contains("Service status files not saved"));
}

// Turns a current database back into the old layout and expects the read itself to upgrade it,
// with no separate call.
TEST_F(ChartDatabaseReadTest, UpgradesTheLayoutBeforeRelease16) {
  auto fixture = fx::everyStatusDatabase();
  auto written = write(fixture);
  // The old layout: the GB chart folders and the stub file at the top.
  const fs::path gb = written.publisherFolders["GB"];
  const fs::path skipper = gb / "ARCSSkipper";
  fs::rename(skipper / "GB", gb / "GB");
  // The upgrade has to rename as well as move: ARCSChartStubs.kstb at the top becomes
  // HCRFChartStubs.kstb inside the service's folder.
  fs::rename(skipper / "HCRFChartStubs.kstb", gb / "ARCSChartStubs.kstb");
  // Comes after both renames, since it would otherwise delete the chart folder and the stub file.
  // With the folder gone, the upgrade has to create it. Its status file goes too, so the read must
  // also manage without one.
  fs::remove_all(skipper);
  database.readInstalledCharts();
  EXPECT_TRUE(fs::is_directory(skipper / "GB"));
  EXPECT_TRUE(fs::is_regular_file(skipper / "HCRFChartStubs.kstb"));
  EXPECT_FALSE(fs::exists(gb / "GB"));
  EXPECT_FALSE(fs::exists(gb / "ARCSChartStubs.kstb"));
  // The entry's status shows that the moved files are really used by the read, not just present in
  // their new places.
  EXPECT_EQ(entry("1003")->status(), 2274);
}

// When the old and the current stub file both exist, the current one wins. The old one stays where
// it is and the failure is logged, so neither file's content is lost.
TEST_F(ChartDatabaseReadTest, UpgradeNeverReplacesACurrentStubFile) {
  auto written = write(fx::everyStatusDatabase());
  const fs::path gb = written.publisherFolders["GB"];
  fx::writeFileMakingFolders(gb / "ARCSChartStubs.kstb", fx::bytesOf("old"));
  const auto before = kh::readFile(gb / "ARCSSkipper" / "HCRFChartStubs.kstb");
  kh::LogCapture log;
  log.setEcho(false);
  // Called directly, without a read, so that nothing but the upgrade step can have touched the
  // files compared below.
  database.updatePre16FolderHierarchyForPublisher(*ZQHCRFPublisher::greatBritain());
  EXPECT_TRUE(log.contains("Failed to rename"));
  EXPECT_EQ(kh::readFile(gb / "ARCSSkipper" / "HCRFChartStubs.kstb"), before);
  EXPECT_TRUE(fs::exists(gb / "ARCSChartStubs.kstb"));
}

// Saving follows the controller's list: a service with no entries left loses its stub file, and a
// publisher leaves activeCountries only when none of its services has entries.
TEST_F(ChartDatabaseReadTest, SavingAnEmptiedServiceRemovesItsStub) {
  auto written = write(fx::everyStatusDatabase());
  database.readInstalledCharts();
  // Replaces the controller's list with the entries that satisfy the predicate. Nothing on disk
  // changes until the next save.
  auto keep = [&](auto predicate) {
    ZQARCSController::Charts charts;
    for (const auto& chart : controller.installedCharts())
      if (predicate(*chart)) charts.push_back(chart);
    controller.setInstalledCharts(charts);
  };
  keep([](const ZQARCSChart& c) { return !c.chartService()->isSeafarerRNCUpdate(); });
  EXPECT_TRUE(database.saveInstalledCharts());
  EXPECT_FALSE(fs::exists(written.serviceFolders[5] / "HCRFChartStubs.kstb"));
  EXPECT_TRUE(fs::exists(written.serviceFolders[4] / "HCRFChartStubs.kstb"));
  // AU stays: the update service is empty, but the publisher still has entries in the other
  // Seafarer service, whose stub file was checked above.
  EXPECT_EQ(stringsOf(defaults.arrayForKey(ZQDactiveCountries)), (Strings{"GB", "AU", "NZ"}));
  // Now the rest of the publisher's entries go, which removes the second stub file and takes AU
  // off the list.
  keep([](const ZQARCSChart& c) { return c.publisher() != ZQHCRFPublisher::australia(); });
  EXPECT_TRUE(database.saveInstalledCharts());
  EXPECT_FALSE(fs::exists(written.serviceFolders[4] / "HCRFChartStubs.kstb"));
  EXPECT_EQ(stringsOf(defaults.arrayForKey(ZQDactiveCountries)), (Strings{"GB", "NZ"}));
  // What was saved reads back.
  database.resetForNewRun_();
  database.readInstalledCharts();
  EXPECT_FALSE(entry("AUS101"));
  EXPECT_TRUE(entry("NZ103"));
  // The missing stub file is what marks the service as not in use on the new read.
  EXPECT_FALSE(ZQHCRFChartService::seafarerRNCChart()->inUse());
}

// A save must write through the link. Replacing the linked folder as a whole would leave a plain
// folder at the stored path, and the user's real database would no longer be updated.
TEST_F(ChartDatabaseReadTest, SavesIntoADatabaseFolderReachedThroughALink) {
  // The user keeps the GB database elsewhere and links to it from its path.
  auto written = write(fx::everyStatusDatabase());
  const fs::path linked = written.publisherFolders.at("GB");
  const fs::path real = root.path() / "elsewhere" / linked.filename();
  fs::create_directories(real.parent_path());
  // The folder has to move away first, because the link is then created at the very path it
  // occupied.
  fs::rename(linked, real);
  fs::create_directory_symlink(real, linked);
  database.readInstalledCharts();
  ASSERT_TRUE(entry("1003"));
  EXPECT_TRUE(database.saveInstalledCharts());
  EXPECT_TRUE(fs::is_regular_file(real / "ARCSSkipper" / "HCRFChartStubs.kstb"));
  EXPECT_TRUE(fs::is_symlink(linked));
}

// One damaged stub file costs only its own service: NZ's entries are missing while GB's are read,
// and the bytes on disk survive both the read and a later save.
TEST_F(ChartDatabaseReadTest, AnUnreadableStubFileIsKept) {
  auto written = write(fx::everyStatusDatabase());
  const fs::path stubs = written.serviceFolders[6] / "HCRFChartStubs.kstb";
  // Begins like a binary property list but holds no archive, so the file is present and readable
  // as bytes while decoding it fails.
  const kh::Bytes damaged = fx::bytesOf("bplist00 not an archive at all");
  fx::writeFileMakingFolders(stubs, damaged);
  kh::LogCapture log;
  log.setEcho(false);
  database.readInstalledCharts();
  EXPECT_FALSE(entry("NZ103"));
  EXPECT_TRUE(entry("1003"));
  EXPECT_TRUE(database.isServiceUnreadable_(ZQHCRFChartService::nzMariner().get()));
  ASSERT_EQ(alerts->shown().size(), 1u);
  EXPECT_EQ(alerts->shown()[0].alert.messageText, "Chart database could not be read");
  EXPECT_EQ(kh::readFile(fs::path(stubs.string() + ".unreadable")), damaged);
  // A save neither removes nor replaces it, and NZ stays active.
  EXPECT_TRUE(database.saveInstalledCharts());
  EXPECT_EQ(kh::readFile(stubs), damaged);
  EXPECT_EQ(stringsOf(defaults.arrayForKey(ZQDactiveCountries)), (Strings{"GB", "AU", "NZ"}));
}

TEST_F(ChartDatabaseReadTest, AnUnreadableStubFileLeavesTheRebuildDue) {
  // The rebuild is asked for here, and the other services do get theirs. Setting chartStubsOK
  // afterwards would claim that every service was rebuilt, so one unreadable file is enough to
  // keep it unset.
  auto written = write(fx::everyStatusDatabase(), /*stubsOK=*/false);
  fx::writeFileMakingFolders(written.serviceFolders[6] / "HCRFChartStubs.kstb",
                             fx::bytesOf("bplist00 not an archive at all"));
  kh::LogCapture log;
  log.setEcho(false);
  database.readInstalledCharts();
  EXPECT_TRUE(entry("1003"));
  // The NZMariner entries were neither read nor rebuilt: the next launch rebuilds.
  EXPECT_FALSE(defaults.boolForKey(ZQDchartStubsOK));
}

// Guards the stored flags against a quit that comes too early: until the status files have been
// read, the flags in memory are not the user's and must not be written over them.
TEST_F(ChartDatabaseReadTest, StatusFilesAreSavedOnlyAfterTheyWereRead) {
  auto written = write(fx::everyStatusDatabase());
  const fs::path status = written.serviceFolders[3] / "ChartServiceStatus";
  const auto before = kh::readFile(status);
  // Differs from the stored value, which is false, so a wrongful save in cleanUp would change the
  // bytes of the file.
  ZQHCRFChartService::arcsNavigator()->setShow(true);
  kh::LogCapture log;
  log.setEcho(false);
  database.cleanUp();  // quitting before the read
  EXPECT_EQ(kh::readFile(status), before);

  database.readInstalledCharts();
  // The read replaces the true set above with the false in the file, which also confirms that the
  // early cleanUp wrote nothing.
  EXPECT_FALSE(ZQHCRFChartService::arcsNavigator()->show());
  ZQHCRFChartService::arcsNavigator()->setShow(true);
  ZQHCRFChartService::arcsSkipper()->setInUse(false);
  database.cleanUp();
  database.resetForNewRun_();
  // Set to the opposite of what was saved, so the true expected below can only have come from the
  // file.
  ZQHCRFChartService::arcsNavigator()->setShow(false);
  database.readChartServicesStatus();
  EXPECT_TRUE(ZQHCRFChartService::arcsNavigator()->show());
  EXPECT_FALSE(ZQHCRFChartService::arcsSkipper()->inUse());
  // A service folder that does not exist gets no status file.
  EXPECT_FALSE(fs::exists(written.publisherFolders["GB"] / "Nothing"));
}

// Goes through the controller to check that its calls reach this database and that its observers
// hear the result of the status pass.
TEST_F(ChartDatabaseReadTest, TheControllerHandsOverToTheDatabase) {
  for (const char* name :
       {"ZQARCSStatusTextTransformer", "ZQHCRFStatusImageVT", "ZQARCSStatusCanOpenTransformer",
        "ZQHCRFChartServiceStatusVT", "ZQHCRFOperationStatusVT", "ZQARCSDateTransformer",
        "ZQARCSNMTransformer", "ZQARCSCatalogueDateVT"})
    EXPECT_TRUE(kh::ValueTransformer::valueTransformerForName(name)) << name;
  write(fx::everyStatusDatabase());
  std::vector<bool> seen;
  // The callback holds a reference to the local vector, so the observer is removed by its token
  // before the test ends.
  auto token = kh::addObserver(
      controller, "existOpenableCharts", this,
      [&](const kh::Change& change) { seen.push_back(change.newValue.boolValue()); });
  controller.readInstalledCharts();
  kh::removeObserver(token);
  // Exactly one notification, with the value true: observers hear the outcome of the read once,
  // not once for each chart.
  EXPECT_EQ(seen, std::vector<bool>{true});
  // The cast gives the null pointer the publisher type, since a bare nullptr would fit any pointer
  // parameter.
  EXPECT_EQ(controller.chartForChartNumber("1003", static_cast<const ZQHCRFPublisher*>(nullptr)),
            entry("1003"));
  // Reading the charts does not build the code tables; they exist only after the explicit call
  // that follows.
  EXPECT_FALSE(controller.hasChartCodes());
  EXPECT_TRUE(controller.createChartCodeDictionary());
  // Both calls return the same shared object, so the controller hands out the database's current
  // tables and no copy of its own.
  EXPECT_EQ(controller.chartCodes(), database.chartCodes());
  EXPECT_TRUE(controller.saveInstalledCharts());
  EXPECT_GT(ZQARCSController::systemVersion(), 0);
}

// A status file that cannot be decoded affects only the flags of its service: the service keeps
// those it had in memory and its charts are still read.
TEST_F(ChartDatabaseReadTest, AnUnreadableStatusFileIsKept) {
  auto written = write(fx::everyStatusDatabase());
  const std::filesystem::path status = written.serviceFolders[3] / "ChartServiceStatus";
  const kh::Bytes damaged = fx::bytesOf("not an archive");
  fx::writeFileMakingFolders(status, damaged);
  kh::LogCapture log;
  log.setEcho(false);
  database.readInstalledCharts();
  // The intact file would have set this to false, so true shows that the flag was left alone.
  EXPECT_TRUE(ZQHCRFChartService::arcsNavigator()->show());  // keeps its flags
  EXPECT_TRUE(entry("2001"));
  // By now the status files count as read, so this save does write. The damaged file is passed
  // over individually.
  database.cleanUp();
  EXPECT_EQ(kh::readFile(status), damaged);
  EXPECT_TRUE(fs::exists(written.serviceFolders[2] / "ChartServiceStatus"));
}

class ChooseEntryTest : public ChartDatabaseTest {
 protected:
  // Makes entries that share the number 5000 and differ in service, status and date. The publisher
  // follows from the service, so the two cannot disagree; the issue date is what the choice by
  // latest date depends on here.
  std::shared_ptr<ZQARCSChart> make(std::shared_ptr<ZQHCRFChartService> service,
                                    std::int32_t status, std::string fileIssueDate) {
    auto chart = std::make_shared<ZQARCSChart>();
    chart->setChartNumber("5000");
    chart->setChartService(service);
    chart->setPublisher(ZQHCRFPublisher::publisherWithIntID(service->publisher()->intID()));
    chart->setStatus(status);
    chart->setFileIssueDate(std::move(fileIssueDate));
    return chart;
  }
};

TEST_F(ChooseEntryTest, PreferredCountryThenLatestDate) {
  auto gb = make(ZQHCRFChartService::arcsSkipper(), 2274, "20090101");
  auto au = make(ZQHCRFChartService::seafarerRNCChart(), 2254, "20080101");
  auto gbOld = make(ZQHCRFChartService::arcsNavigator(), 2249, "20070101");
  // Has the latest date of the four and stands first in the list below, so it would win if either
  // counted before whether a chart can be opened.
  auto notInstalled = make(ZQHCRFChartService::nzMariner(), 2199, "20100101");
  controller.setInstalledCharts({notInstalled, gbOld, gb, au});

  // Three of the four can be opened. With no preference in force their dates decide: 20090101 is
  // later than 20080101 and 20070101.
  EXPECT_EQ(database.chartForChartNumber("5000", nullptr), gb);  // the latest date
  defaults.setObject(kh::Value("AU"), ZQDpreferredCountry);
  // The preference is applied before the date: only au belongs to AU, so it is chosen although gb
  // is a year newer.
  EXPECT_EQ(database.chartForChartNumber("5000", nullptr), au);
  defaults.setObject(kh::Value("NZ"), ZQDpreferredCountry);  // none of it openable
  // NZ's one entry cannot be opened, so the preference matches none of the candidates and is
  // dropped; the date decides among the three again.
  EXPECT_EQ(database.chartForChartNumber("5000", nullptr), gb);
  // A publisher given: the preference does not apply.
  defaults.setObject(kh::Value("AU"), ZQDpreferredCountry);
  EXPECT_EQ(database.chartForChartNumber("5000", ZQHCRFPublisher::greatBritain().get()), gb);
  // With nothing from this publisher that can be opened, the entry is still returned, not null.
  // Callers must therefore check the status before opening it.
  EXPECT_EQ(database.chartForChartNumber("5000", ZQHCRFPublisher::nZealand().get()), notInstalled);
  EXPECT_EQ(database.chartForChartNumber("5001", nullptr), nullptr);
  // Equal dates: the first in database order.
  auto gbTwin = make(ZQHCRFChartService::arcsNavigator(), 2274, "20090101");
  // Both can be opened and have the same date, so a comparison that let a later equal entry win
  // would return gbTwin.
  controller.setInstalledCharts({gb, gbTwin});
  defaults.removeObjectForKey(ZQDpreferredCountry);
  EXPECT_EQ(database.chartForChartNumber("5000", nullptr), gb);
}

}  // namespace
