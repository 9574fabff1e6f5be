// Tests of the publishers and chart services: the fixed table, identity
// look-ups, folder paths, display texts, show notifications, the archived
// service flags, the permission walk and the disk catalogues.
#include "charts/model/ZQHCRFPublisher.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "platform/Files.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/ChartTextFixtures.hpp"

namespace fx = kh::fixtures;

namespace {

// The publishers and services are shared by the whole process and outlive a test, so what one test
// leaves in them would reach the next. The fixture therefore drops the kept catalogues and dates
// both before and after each test, and gives the controller defaults and a temporary folder of its
// own.
class PublisherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    capture_.setEcho(false);
    // The controller works with the fixture's own object, so a path a test stores in defaults_
    // later is seen at once by the publishers and services.
    controller().setDefaults_(&defaults_);
    for (const auto& p : controller().publishers()) {
      p->nilOutCatalogues();
      p->setCatalogueDate(std::nullopt);
    }
  }
  void TearDown() override {
    controller().setInstalledCharts({});
    for (const auto& p : controller().publishers()) {
      p->nilOutCatalogues();
      p->setCatalogueDate(std::nullopt);
    }
    // defaults_ is destroyed with the fixture while the shared controller lives on, so the pointer
    // must be taken back here.
    controller().setDefaults_(nullptr);
  }
  static ZQARCSController& controller() { return ZQARCSController::sharedARCSController(); }
  // Makes an empty charts folder inside the temporary folder and stores its path under the key
  // that Great Britain's publisher reads. Tests write their catalogue files below the returned
  // path.
  std::filesystem::path useGBFolder() {
    auto path = folder_.path() / "ARCSCharts.kcdb";
    std::filesystem::create_directories(path);
    defaults_.setObject(kh::Value(path.string()), ZQDpathToARCSChartsFolder);
    return path;
  }

  kh::UserDefaults defaults_;
  kh::LogCapture capture_;
  fx::TemporaryFolder folder_;
};

TEST_F(PublisherTest, TheFixedTable) {
  const auto& publishers = controller().publishers();
  ASSERT_EQ(publishers.size(), 3u);
  EXPECT_EQ(publishers[0]->countryAbbreviation(), "GB");
  EXPECT_EQ(publishers[0]->brand(), "ARCS");
  EXPECT_EQ(publishers[0]->agreementStatus(), 2);
  EXPECT_EQ(publishers[1]->brand(), "Seafarer RNC");
  EXPECT_EQ(publishers[2]->folderPathKey(), "pathToNZMarinerChartsFolder");
  const auto& services = controller().chartServices();
  ASSERT_EQ(services.size(), 5u);
  // The ids run from 2 to 6 in table order: index 0 has 2, index 4 has 6. That is why the look-ups
  // of 1 and 7 in the next test find nothing.
  for (std::size_t i = 0; i < services.size(); ++i)
    EXPECT_EQ(services[i]->intID(), static_cast<int>(i) + 2);
  // The table's flags belong to the run (other tests change them); a new
  // service starts shown and in use.
  auto fresh = ZQHCRFChartService::chartServiceWithPublisher(nullptr, "B", "S", 2);
  EXPECT_TRUE(fresh->show());
  EXPECT_TRUE(fresh->inUse());
  EXPECT_EQ(services[1]->brand(), "ARCS Navigator");
  // Compares addresses: the service points to the very publisher object in the table, not to an
  // equal one.
  EXPECT_EQ(services[1]->publisher(), publishers[0].get());
  EXPECT_EQ(publishers[1]->chartServices(), (std::vector{ZQHCRFChartService::seafarerRNCChart(),
                                                         ZQHCRFChartService::seafarerRNCUpdate()}));
  EXPECT_TRUE(ZQHCRFChartService::nzMariner()->isNZMariner());
  EXPECT_FALSE(ZQHCRFChartService::nzMariner()->isARCSSkipper());
  EXPECT_TRUE(ZQHCRFPublisher::australia()->isAustralia());
}

TEST_F(PublisherTest, LookupsAreCaseSensitiveAndByIdentity) {
  EXPECT_EQ(ZQHCRFPublisher::publisherWithCountryAbbreviation("GB"),
            ZQHCRFPublisher::greatBritain());
  // The same letters in lower case find nothing, because the text is compared exactly.
  EXPECT_FALSE(ZQHCRFPublisher::publisherWithCountryAbbreviation("gb"));
  EXPECT_FALSE(ZQHCRFPublisher::publisherWithCountryAbbreviation("FR"));
  EXPECT_EQ(ZQHCRFPublisher::publisherWithIntID(3), ZQHCRFPublisher::nZealand());
  EXPECT_FALSE(ZQHCRFPublisher::publisherWithIntID(4));
  EXPECT_FALSE(ZQHCRFChartService::chartServiceWithIntID(1));
  EXPECT_FALSE(ZQHCRFChartService::chartServiceWithIntID(7));
  EXPECT_EQ(ZQHCRFChartService::chartServiceWithShortName("ARCSNavigator"),
            ZQHCRFChartService::arcsNavigator());
  EXPECT_FALSE(ZQHCRFChartService::chartServiceWithShortName("arcsnavigator"));

  // Charts of a publisher or service are found by identity, not by equal values.
  auto lookalike = ZQHCRFChartService::chartServiceWithPublisher(
      ZQHCRFPublisher::greatBritain().get(), "ARCS Skipper", "ARCSSkipper", 2);
  auto a = std::make_shared<ZQARCSChart>();
  a->setChartService(ZQHCRFChartService::arcsSkipper());
  a->setPublisher(ZQHCRFPublisher::greatBritain());
  // Chart b has a service with the same brand, short name, id and publisher as the table's ARCS
  // Skipper, but it is another object. A comparison by value would wrongly list b below.
  auto b = std::make_shared<ZQARCSChart>();
  b->setChartService(lookalike);
  std::vector<std::shared_ptr<ZQARCSChart>> charts{a, b};
  EXPECT_EQ(ZQHCRFChartService::arcsSkipper()->chartsForThisChartServiceInArray(charts),
            (std::vector{a}));
  EXPECT_TRUE(
      ZQHCRFChartService::arcsNavigator()->chartsForThisChartServiceInArray(charts).empty());
  // b is missing here although its service was made with this publisher: what counts is the
  // publisher set on the chart itself, and b has none.
  EXPECT_EQ(ZQHCRFPublisher::greatBritain()->chartsForThisPublisherInArray(charts),
            (std::vector{a}));
  controller().setInstalledCharts(charts);
  EXPECT_EQ(controller().chartsForPublisher(ZQHCRFPublisher::greatBritain().get()),
            (std::vector{a}));
  EXPECT_TRUE(controller().chartsForPublisher(ZQHCRFPublisher::australia().get()).empty());
  // A service that isn't in the table can be asked for too, and it finds only the chart that holds
  // that same object.
  EXPECT_EQ(controller().chartsForChartService(lookalike.get()), (std::vector{b}));
}

TEST_F(PublisherTest, FolderPaths) {
  // Nothing is stored in the defaults yet, so there is no folder to build a path from.
  EXPECT_FALSE(ZQHCRFChartService::arcsNavigator()->folderPathHD());
  defaults_.setObject(kh::Value("/x/ARCSCharts.kcdb"), ZQDpathToARCSChartsFolder);
  // The service's folder is the publisher's folder with the service's short name added.
  EXPECT_EQ(ZQHCRFChartService::arcsNavigator()->folderPathHD(),
            std::filesystem::path("/x/ARCSCharts.kcdb/ARCSNavigator"));
  defaults_.setObject(kh::Value("/y/NZMarinerCharts.kcdb"), ZQDpathToNZMarinerChartsFolder);
  // The temporary folder lies beside the charts folder, not in it: the last part of the stored
  // path is replaced.
  EXPECT_EQ(controller().nzMarinerFolderHDTemp(), std::filesystem::path("/y/NZMarinerTemp"));
}

// One row of the display table; name only labels the row in a failure message, and an empty cdName
// stands for a service without a CD.
struct CDDisplayCase {
  const char* name;
  std::optional<std::string> cdName;
  const char* date;
  const char* text;
};

TEST_F(PublisherTest, LastUpdateCDForDisplay) {
  // The CD name decides the text. Without one, even a valid date is ignored; the name "pre16"
  // gives a fixed text whatever the date; any other name is followed by the date. The day is
  // padded to two places, so the 5th shows two blanks after the colon.
  const CDDisplayCase cases[] = {
      {"no name", std::nullopt, "20090305", "No charts installed"},
      {"pre16", "pre16", "0", "Unknown (last updated pre v1.6)"},
      {"a CD", "Update 12", "20090305", "Update 12:  5 March 2009"},
  };
  // A service made just for this test, so the shared ones in the table keep their CD data.
  auto service = ZQHCRFChartService::chartServiceWithPublisher(nullptr, "S", "S", 9);
  for (const CDDisplayCase& c : cases) {
    SCOPED_TRACE(c.name);
    service->setLastUpdateCDName(c.cdName);
    service->setLastUpdateCDDateString(c.date);
    EXPECT_EQ(service->lastUpdateCDForDisplay(), c.text);
  }
}

TEST_F(PublisherTest, DatesShowTheSameDayWestOfGreenwich) {
  const char* oldTZ = std::getenv("TZ");
  // Copied before setenv, which may invalidate the text that getenv returned. Afterwards oldTZ is
  // used only to tell whether the variable was set at all.
  const std::string saved = oldTZ ? oldTZ : "";
  ::setenv("TZ", "America/New_York", 1);
  ::tzset();
  auto service = ZQHCRFChartService::chartServiceWithPublisher(nullptr, "S", "S", 9);
  service->setLastUpdateCDName("CD");
  service->setLastUpdateCDDateString("20090305");
  // New York is five hours behind Greenwich on this date, so midnight UTC on 5 March is 19:00 on 4
  // March there. Reading the date in one zone and showing it in the other would print the 4th.
  EXPECT_EQ(service->lastUpdateCDForDisplay(), "CD:  5 March 2009");
  // An unset TZ is removed again rather than set to an empty text, which would mean something
  // different to the C library.
  if (oldTZ)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST_F(PublisherTest, SetShowPostsEveryTime) {
  auto service = ZQHCRFChartService::arcsSkipper();
  int posts = 0;
  auto& center = kh::NotificationCenter::defaultCenter();
  // Observes this one service only, so posts by other services would not be counted.
  auto token = center.addObserver(this, ZQNShowOrHideChartService, service.get(),
                                  [&](const kh::Notification& n) {
                                    EXPECT_EQ(n.object, service.get());
                                    ++posts;
                                  });
  service->setShow(true);
  // The value doesn't change here, yet the post is expected all the same: three calls, three
  // posts.
  service->setShow(true);
  service->setShow(false);
  EXPECT_EQ(posts, 3);
  EXPECT_FALSE(service->show());
  // The service belongs to the shared table, so it is left shown for later tests. The post this
  // causes comes after the count was checked.
  service->setShow(true);
  // The observer refers to the local counter and must be gone before the test returns.
  center.removeObserver(token);
}

TEST_F(PublisherTest, ServiceArchivesOnlyItsTwoFlags) {
  auto service =
      ZQHCRFChartService::chartServiceWithPublisher(nullptr, "ARCS Skipper", "ARCSSkipper", 2);
  // Both flags are true in a new service, so only false can show that they were really read from
  // the archive.
  service->setInUse(false);
  service->setShow(false);
  // A status other than 0, so that the 0 found after decoding proves it was not archived.
  service->setStatus(2274);
  auto bytes = kh::KeyedArchiver::archivedDataWithRootObject(service);
  ASSERT_TRUE(bytes);
  int posts = 0;
  // The decoded service doesn't exist yet, so its address can't be named; a null object observes
  // every sender. Registering after the setShow above keeps that post out of the count.
  auto token = kh::NotificationCenter::defaultCenter().addObserver(
      this, ZQNShowOrHideChartService, nullptr, [&](const kh::Notification&) { ++posts; });
  auto back = std::dynamic_pointer_cast<ZQHCRFChartService>(
      kh::KeyedUnarchiver::unarchiveObjectWithData(*bytes, {"ZQHCRFChartService"}));
  kh::NotificationCenter::defaultCenter().removeObserver(token);
  ASSERT_TRUE(back);
  EXPECT_NE(back, service);
  EXPECT_FALSE(back->inUse());
  EXPECT_FALSE(back->show());
  EXPECT_EQ(back->status(), 0);
  // The texts are not archived either, so a decoded service carries flags but can't be identified
  // by its short name.
  EXPECT_EQ(back->shortName(), "");
  EXPECT_EQ(posts, 1);  // decoding sets show, which posts
}

TEST_F(PublisherTest, PermissionWalkNormalisesTheTreeAndNeverFollowsLinks) {
  const auto root = useGBFolder();
  const auto folder = root / "ARCSSkipper" / "GB";
  std::filesystem::create_directories(folder);
  fx::writeFileMakingFolders(folder / "2000.HDR", {1});
  fx::writeFileMakingFolders(folder_.path() / "outside.txt", {2});
  // The files and the folder start with modes other than the expected ones, so each check below
  // shows either a change made or a change rightly not made.
  ASSERT_EQ(::chmod((folder / "2000.HDR").c_str(), 0600), 0);
  ASSERT_EQ(::chmod((folder_.path() / "outside.txt").c_str(), 0600), 0);
  std::filesystem::create_symlink(folder_.path() / "outside.txt", folder / "link.txt");
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);

  // Folders become 0755 and plain files 0644, at any depth reached here: the file lies two folders
  // below the root.
  EXPECT_TRUE(ZQHCRFPublisher::greatBritain()->changePermissionsRecursively());
  EXPECT_EQ(kh::filePermissions(folder), 0755u);
  EXPECT_EQ(kh::filePermissions(folder / "2000.HDR"), 0644u);
  // chmod on a link changes its target, so a walk that didn't skip links would have turned this
  // 0600 into 0644, outside the charts folder.
  EXPECT_EQ(kh::filePermissions(folder_.path() / "outside.txt"), 0600u);
  EXPECT_EQ(kh::fileTypeOf(folder / "link.txt"), kh::FileType::symlink);
  EXPECT_EQ(std::filesystem::read_symlink(folder / "link.txt"), folder_.path() / "outside.txt");
  // Nothing to walk is a success too.
  defaults_.setObject(kh::Value((folder_.path() / "none.kcdb").string()),
                      ZQDpathToARCSChartsFolder);
  EXPECT_TRUE(ZQHCRFPublisher::greatBritain()->changePermissionsRecursively());
}

TEST_F(PublisherTest, CatalogueDateFromReadme) {
  auto gb = ZQHCRFPublisher::greatBritain();
  const auto root = useGBFolder();
  // No README has been written yet, so there is neither a date nor a display text.
  EXPECT_FALSE(gb->catalogueDate());
  EXPECT_FALSE(gb->catalogueDateForDisplay());
  fx::writeFileMakingFolders(root / "README.CDV",
                             fx::writeReadmeCDV("GB", "Cat 09/03", "20090305"));
  EXPECT_EQ(gb->catalogueDate(), "20090305");
  EXPECT_EQ(gb->catalogueDateForDisplay(), "Cat 09/03 ( 5 March 2009)");
  // Kept until dropped, then read again.
  fx::writeFileMakingFolders(root / "README.CDV", fx::writeReadmeCDV("GB", "Cat 10", "20100101"));
  // The file on disk already says 2010, but the date from the first read still holds.
  EXPECT_EQ(gb->catalogueDate(), "20090305");
  gb->setCatalogueDate(std::nullopt);
  EXPECT_EQ(gb->catalogueDate(), "20100101");
  gb->setCatalogueDate(std::nullopt);
  fx::writeFileMakingFolders(root / "README.CDV", fx::writeReadmeCDV("GB", "Blank", "00000000"));
  // A date of zeros is kept as it was read, but the display text then shows the name alone,
  // without brackets.
  EXPECT_EQ(gb->catalogueDate(), "00000000");
  EXPECT_EQ(gb->catalogueDateForDisplay(), "Blank");
  gb->setCatalogueDate(std::nullopt);
  // The text is too short to hold a date, which counts as having none.
  fx::writeFileMakingFolders(root / "README.CDV", fx::bytesOf("GBshort"));
  EXPECT_FALSE(gb->catalogueDate());
}

TEST_F(PublisherTest, CataloguePointers) {
  auto gb = ZQHCRFPublisher::greatBritain();
  const auto root = useGBFolder();
  EXPECT_FALSE(gb->cataloguePointers());
  EXPECT_TRUE(capture_.contains("Found no CHART.PTR file on HD"));
  // Two good records and one whose chart number is refused; the refused one is logged and left out
  // of the result.
  kh::Bytes ptr = fx::writeChartPointers({{"1234", 1234}, {"12345678", 77}, {"..", 5}});
  fx::writeFileMakingFolders(root / "CHARTCAT" / "CHART.PTR", ptr);
  // The failed read above was not remembered: once the file exists, the same call finds it.
  auto pointers = gb->cataloguePointers();
  ASSERT_TRUE(pointers);
  EXPECT_EQ(*pointers, (ZQHCRFPublisher::CataloguePointers{{"1234", 1234}, {"12345678", 77}}));
  EXPECT_TRUE(capture_.contains("Refused chart number '..'"));

  // A record starting with a blank ends the list; a partial record is not read.
  kh::Bytes blank = fx::writeChartPointers({{"1", 1}, {"2", 2}, {"", 3}, {"4", 4}});
  // The third record has a blank number, so the list ends after "1" and "2" and the good record
  // "4" is never reached.
  EXPECT_EQ(ZQHCRFPublisher::parseCataloguePointers(blank).size(), 2u);
  // A record takes 18 bytes: a prefix of 35 bytes holds one whole record and gives 1, one of 36
  // gives 2. The cap is 2 because the third record, "..", is refused even when complete.
  for (const kh::Bytes& prefix : fx::truncations(ptr))
    EXPECT_EQ(ZQHCRFPublisher::parseCataloguePointers(prefix).size(),
              std::min<std::size_t>(prefix.size() / 18, 2));
}

// Square files name charts by the offset of their record in CHART.CAT. The fixture writes a
// catalogue of four charts and keeps their offsets, so that a test can build a square file which
// points to real records.
class SquareFileTest : public PublisherTest {
 protected:
  void SetUp() override {
    // Runs first because it drops any catalogue kept from an earlier test; otherwise the one
    // written below might not be read.
    PublisherTest::SetUp();
    root_ = useGBFolder();
    std::vector<fx::ChartRecordFixture> records(4);
    const char* numbers[] = {"100", "2000", "3000", "4000"};
    for (int i = 0; i < 4; ++i) records[i].chartNumber = numbers[i];
    auto catalogue = fx::writeChartCatalogue(records, 11);
    // In the order of numbers: offsets_[0] is chart 100, offsets_[1] is 2000, offsets_[2] is 3000
    // and offsets_[3] is 4000.
    offsets_ = catalogue.offsets;
    fx::writeFileMakingFolders(root_ / "CHARTCAT" / "CHART.CAT", catalogue.bytes);
  }
  // Replaces the same file each time; its folder and name are the "NE" and "5000" that the tests
  // pass to the publisher.
  void writeSquare(const kh::Bytes& bytes) {
    fx::writeFileMakingFolders(root_ / "CHARTCAT" / "NE" / "5000", bytes);
  }
  // Keeps the order of the list, so the tests check the order of the charts as well as which ones
  // are there.
  static std::vector<std::string> numbersOf(
      const std::vector<std::shared_ptr<ZQARCSCatalogueEntry>>& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e->chartNumber());
    return out;
  }
  std::filesystem::path root_;
  std::vector<int> offsets_;
};

TEST_F(SquareFileTest, SmallAndLargeScaleLists) {
  fx::SquareFixture square;
  square.smallScaleOffsets = {offsets_[0]};
  square.oneDegreeSquares = {{12, {offsets_[1], offsets_[2]}}, {34, {offsets_[3]}}};
  writeSquare(fx::writeSquareFile(square));
  auto gb = ZQHCRFPublisher::greatBritain();
  // Chart 2000 is made an installed chart, so that its catalogue entry can be compared with that
  // of 3000, which isn't installed.
  auto installed = std::make_shared<ZQARCSChart>();
  installed->setChartNumber("2000");
  installed->setPublisher(gb);
  installed->setStatus(2274);
  installed->setChartService(ZQHCRFChartService::arcsSkipper());
  controller().setInstalledCharts({installed});

  EXPECT_EQ(numbersOf(gb->smallScaleChartsInTenDegreeSquare("5000", "NE")),
            (std::vector<std::string>{"100"}));
  auto large = gb->largeScaleChartsInOneDegreeSquare(12, "5000", "NE");
  // The square's own charts come first, in file order, and the ten-degree square's small-scale
  // chart follows.
  EXPECT_EQ(numbersOf(large), (std::vector<std::string>{"2000", "3000", "100"}));
  // The entry shows the status and service of the installed chart with its number; 3000 has none
  // and shows 1000.
  EXPECT_EQ(large[0]->status(), 2274);
  EXPECT_EQ(large[0]->bestChartService(), ZQHCRFChartService::arcsSkipper());
  EXPECT_EQ(large[1]->status(), 1000);
  // The lower-case "ne" finds the same file as "NE".
  EXPECT_EQ(numbersOf(gb->largeScaleChartsInOneDegreeSquare(34, "5000", "ne")),
            (std::vector<std::string>{"4000", "100"}));
  capture_.clear();
  // Absent square in a file that ends with a marker: no log, just the small list.
  EXPECT_EQ(numbersOf(gb->largeScaleChartsInOneDegreeSquare(99, "5000", "NE")),
            (std::vector<std::string>{"100"}));
  EXPECT_TRUE(capture_.lines().empty());
  EXPECT_TRUE(gb->smallScaleChartsInTenDegreeSquare("0000", "NE").empty());
  // A folder name of ".." gives an empty list.
  EXPECT_TRUE(gb->smallScaleChartsInTenDegreeSquare("5000", "..").empty());
}

TEST_F(SquareFileTest, DamagedSquareFiles) {
  auto gb = ZQHCRFPublisher::greatBritain();
  fx::SquareFixture square;
  square.smallScaleOffsets = {offsets_[0]};
  square.oneDegreeSquares = {{12, {offsets_[1]}}};
  square.markerAtEnd = false;
  writeSquare(fx::writeSquareFile(square));
  // Without a closing marker the search for square 99 runs off the end. That is logged, but the
  // small-scale chart is still returned.
  EXPECT_EQ(gb->largeScaleChartsInOneDegreeSquare(99, "5000", "NE").size(), 1u);
  EXPECT_TRUE(capture_.contains(
      "Scanned past end of ARCS .PTR file when searching for 1-degree square: 99"));

  // A small-scale header that promises more records than follow them in step.
  std::string text = "0XX03" + std::string(fx::kMarker) + "2" + fx::zeros(offsets_[0], 7) +
                     std::string(fx::kMarker) + "9" + fx::zeros(offsets_[1], 7) +
                     std::string(fx::kMarker);
  writeSquare(fx::bytesOf(text));
  capture_.clear();
  // The record beginning with "2" is read; the next one begins with "9", which ends the list at
  // one chart.
  EXPECT_EQ(gb->smallScaleChartsInTenDegreeSquare("5000", "NE").size(), 1u);
  EXPECT_TRUE(capture_.contains("Corrupted chart record. Record did not begin with '2'"));

  // A first record starting with "1": no small-scale list.
  writeSquare(fx::bytesOf("10101" + std::string(fx::kMarker) + "2" + fx::zeros(offsets_[0], 7)));
  EXPECT_TRUE(gb->smallScaleChartsInTenDegreeSquare("5000", "NE").empty());

  // Every truncation of a valid file reads without a fault.
  square.markerAtEnd = true;
  const kh::Bytes whole = fx::writeSquareFile(square);
  for (const kh::Bytes& prefix : fx::truncations(whole)) {
    writeSquare(prefix);
    // Two is the most the whole file can give, one chart of square 12 and one small-scale chart; a
    // cut may lose either or both.
    EXPECT_LE(gb->largeScaleChartsInOneDegreeSquare(12, "5000", "NE").size(), 2u);
  }
}

}  // namespace
