// Tests of the catalogue records: CHART.CAT and PLAN.CAT reading within the
// file's bounds, the archived forms and the match to the best installed chart.
#include "charts/model/ZQARCSCatalogueEntry.hpp"

#include <gtest/gtest.h>

#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSPlanCatalogueEntry.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "testing/ChartTextFixtures.hpp"

namespace fx = kh::fixtures;

namespace {

// Each test gets its own capture_, so a check on log lines sees what that test caused and nothing
// from another.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override { capture_.setEcho(false); }
  kh::LogCapture capture_;
};

// Expected outlines go through the fixture's own degrees-to-seconds conversion, which
// ChartRecordReadsEveryField pins to worked numbers.
std::vector<kh::Point> secondsOf(const std::vector<fx::CatalogueVertex>& vertices) {
  std::vector<kh::Point> out;
  for (const auto& v : vertices) out.push_back(v.seconds());
  return out;
}

// Uses EXPECT checks, so one run reports each field that differs. Publishers are compared as
// shared pointers, that is by object and not by content, so looking up a country twice has to give
// the same object. Checksums are left to the callers, and of the plan pointers just the count is
// compared, so a test that cares about their content must check it itself.
void expectRecord(const ZQARCSCatalogueEntry& e, const fx::ChartRecordFixture& c) {
  EXPECT_EQ(e.country(), c.country);
  EXPECT_EQ(e.publisher(), ZQHCRFPublisher::publisherWithCountryAbbreviation(c.country));
  EXPECT_EQ(e.chartNumber(), c.chartNumber);
  EXPECT_EQ(e.rasterChartIssueDate(), c.rasterChartIssueDate);
  EXPECT_EQ(e.latestCorrectionIssueDate(), c.latestCorrectionIssueDate);
  EXPECT_EQ(e.fileIssueDateN00(), c.fileIssueDateN00);
  EXPECT_EQ(e.editionDate(), c.editionDate);
  EXPECT_EQ(e.intChartNumber(), c.intChartNumber);
  EXPECT_EQ(e.title(), c.title);
  EXPECT_EQ(e.latestNM(), c.latestNM);
  EXPECT_EQ(e.nInsetPlans(), c.nInsetPlans);
  EXPECT_EQ(e.chartCDNumber(), c.chartCDNumber);
  EXPECT_EQ(e.sscale(), c.scale);
  EXPECT_EQ(e.depthUnits(), c.depthUnits);
  EXPECT_EQ(e.vertices(), secondsOf(c.vertices));
  EXPECT_EQ(e.tpnmNumbers(), c.noticeNumbers);
  EXPECT_EQ(e.planPointers().size(), c.planPointers.size());
}

// Two records in one file show that reading starts at the given offset. The second differs from
// the first in number and country and has blank or emptied parts, so a value carried over from the
// first record would show.
TEST_F(CatalogueTest, ChartRecordReadsEveryField) {
  fx::ChartRecordFixture first;
  fx::ChartRecordFixture second;
  second.chartNumber = "AUS123";
  second.country = "AU";
  // Eight blanks are what a catalogue holds when there is no checksum; the entry must then give
  // nullopt and not a string of blanks.
  second.checksumRaster = "        ";
  // A record without notices and vertices is still a whole record: the entry is made, with empty
  // lists.
  second.noticeNumbers.clear();
  second.vertices.clear();
  second.planPointers = {{"A1", 0}, {"B2", 135}};
  auto file = fx::writeChartCatalogue({first, second}, 7);
  auto one = ZQARCSCatalogueEntry::catalogueEntryAtPointer(file.offsets[0], &file.bytes);
  ASSERT_TRUE(one);
  expectRecord(*one, first);
  EXPECT_EQ(one->checksumUpdatedRaster(), "1A2B3C4D");
  EXPECT_FALSE(one->checksumUpdatedIndex());  // eight blanks: no checksum
  // The worked vertex: S 50 deg 30.500', E 1 deg 15.250'.
  EXPECT_EQ(one->vertices().front(), (kh::Point{4515.0f, 181830.0f}));

  auto two = ZQARCSCatalogueEntry::catalogueEntryAtPointer(file.offsets[1], &file.bytes);
  ASSERT_TRUE(two);
  expectRecord(*two, second);
  EXPECT_FALSE(two->checksumUpdatedRaster());
  EXPECT_TRUE(two->vertices().empty());
  // Plan offsets stay as the text of the file, leading zeros included: 135 comes back as
  // "0000135".
  EXPECT_EQ(two->planPointers()["B2"].stringValue(), "0000135");

  // Minutes are in thousandths, so 30500 is 30.5 minutes. Latitude is 50 * 3600 + 30.5 * 60 =
  // 181830 seconds, negative here because the first flag is set; longitude is 1 * 3600 + 15.25 *
  // 60 = 4515. Longitude is x and latitude is y.
  fx::CatalogueVertex south{true, 50, 30500, false, 1, 15250};
  EXPECT_EQ(south.seconds(), (kh::Point{4515.0f, -181830.0f}));
}

// The order of the checks matters: capture_ keeps what it has collected, so the silent offsets -1
// and -2 must come before -3, which logs.
TEST_F(CatalogueTest, PointersWithoutARecord) {
  auto file = fx::writeChartCatalogue({{}});
  EXPECT_FALSE(ZQARCSCatalogueEntry::catalogueEntryAtPointer(-1, &file.bytes));
  EXPECT_FALSE(ZQARCSCatalogueEntry::catalogueEntryAtPointer(-2, &file.bytes));
  EXPECT_TRUE(capture_.lines().empty());
  EXPECT_FALSE(ZQARCSCatalogueEntry::catalogueEntryAtPointer(-3, &file.bytes));
  EXPECT_TRUE(capture_.contains("Attempted to set catalogue entry for nil chart"));
  EXPECT_FALSE(ZQARCSCatalogueEntry::catalogueEntryAtPointer(-9, &file.bytes));
  EXPECT_FALSE(ZQARCSCatalogueEntry::catalogueEntryAtPointer(0, nullptr));
  // An offset equal to the file size is the first one past the end and must give null without a
  // read.
  EXPECT_FALSE(ZQARCSCatalogueEntry::catalogueEntryAtPointer(int(file.bytes.size()), &file.bytes));
}

// The raw fields put text into the record that the ordinary fixture fields would not hold. Dots
// and slashes fail the letters-and-digits rule for chart numbers, which become folder and file
// names elsewhere; a negative inset-plan count also refuses the record.
TEST_F(CatalogueTest, BrokenAndTruncatedChartRecords) {
  fx::ChartRecordFixture dots;
  dots.rawChartNumber = "..";
  fx::ChartRecordFixture climbing;
  climbing.rawChartNumber = "../../..";
  fx::ChartRecordFixture negativeInsets;
  negativeInsets.rawInsetPlans = "-1";
  for (const auto& broken : {dots, climbing, negativeInsets}) {
    auto file = fx::writeChartCatalogue({broken});
    EXPECT_FALSE(ZQARCSCatalogueEntry::catalogueEntryAtPointer(0, &file.bytes));
  }
  const auto whole = fx::writeChartCatalogue({{}}).bytes;
  // A record cut short must give null, not an entry with some fields filled. The length is printed
  // on failure to show which cut got through.
  for (const kh::Bytes& prefix : fx::truncations(whole))
    EXPECT_FALSE(ZQARCSCatalogueEntry::catalogueEntryAtPointer(0, &prefix)) << prefix.size();
}

TEST_F(CatalogueTest, PlanRecordsFromPointers) {
  fx::PlanRecordFixture harbour;
  fx::PlanRecordFixture approaches;
  approaches.panelNumber = 2;
  approaches.title = "Approaches";
  auto plans = fx::writePlanCatalogue({harbour, approaches});
  // Reading the second plan directly shows that its place comes from the offset, as for chart
  // records.
  auto plan = ZQARCSPlanCatalogueEntry::catalogueEntryAtPointer(plans.offsets[1], &plans.bytes);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->chartNumber(), "2000");
  EXPECT_EQ(plan->publisher(), ZQHCRFPublisher::greatBritain());
  EXPECT_EQ(plan->fileIssueDateNXX(), "20090305");
  EXPECT_EQ(plan->panelNumber(), 2);
  EXPECT_EQ(plan->sscale(), 12500);
  EXPECT_EQ(plan->depthUnits(), "M");
  EXPECT_EQ(plan->title(), "Approaches");
  EXPECT_EQ(plan->vertices(), secondsOf(approaches.vertices));
  EXPECT_FALSE(ZQARCSPlanCatalogueEntry::catalogueEntryAtPointer(-1, &plans.bytes));
  EXPECT_FALSE(ZQARCSPlanCatalogueEntry::catalogueEntryAtPointer(0, nullptr));
  for (const kh::Bytes& prefix : fx::truncations(fx::writePlanCatalogue({harbour}).bytes))
    EXPECT_FALSE(ZQARCSPlanCatalogueEntry::catalogueEntryAtPointer(0, &prefix)) << prefix.size();

  fx::ChartRecordFixture chart;
  // Two good pointers and one far past the end: the bad one is dropped without spoiling the other
  // two.
  chart.planPointers = {{"01", plans.offsets[0]}, {"02", plans.offsets[1]}, {"03", 999999}};
  auto catalogue = fx::writeChartCatalogue({chart});
  auto entry = ZQARCSCatalogueEntry::catalogueEntryAtPointer(0, &catalogue.bytes);
  ASSERT_TRUE(entry);
  entry->createPlanCatalogueEntriesWithCatalogue(&plans.bytes);
  ASSERT_EQ(entry->planCatalogueEntries().size(), 2u);  // the pointer past the end gives none
  // A null catalogue replaces the two plan records with an empty list; it does not leave the
  // earlier ones standing.
  entry->createPlanCatalogueEntriesWithCatalogue(nullptr);
  EXPECT_TRUE(entry->planCatalogueEntries().empty());
}

// The entry is filled from three sources before archiving: the chart record, the plan catalogue
// and the setters. Each kind of field must come back by its own route.
TEST_F(CatalogueTest, ArchiveRoundTrip) {
  fx::ChartRecordFixture chart;
  auto plans = fx::writePlanCatalogue({{}});
  chart.planPointers = {{"01", plans.offsets[0]}};
  auto catalogue = fx::writeChartCatalogue({chart});
  auto entry = ZQARCSCatalogueEntry::catalogueEntryAtPointer(0, &catalogue.bytes);
  ASSERT_TRUE(entry);
  entry->createPlanCatalogueEntriesWithCatalogue(&plans.bytes);
  entry->setStatus(2274);
  entry->setUpdateCDName("Update 12");
  entry->setUpdateCDDateString("20090305");
  // Set so that the later check for a null service proves it was dropped by the archive and was
  // not simply absent from the start.
  entry->setBestChartService(ZQHCRFChartService::arcsSkipper());

  auto bytes = kh::KeyedArchiver::archivedDataWithRootObject(entry);
  ASSERT_TRUE(bytes);
  // The unarchiver takes a list of allowed class names. The list used for charts has to cover this
  // class and the plan records nested in it.
  auto back = std::dynamic_pointer_cast<ZQARCSCatalogueEntry>(
      kh::KeyedUnarchiver::unarchiveObjectWithData(*bytes, ZQARCSChart::archiveClasses_()));
  ASSERT_TRUE(back);
  expectRecord(*back, chart);
  EXPECT_EQ(back->status(), 2274);
  EXPECT_EQ(back->checksumUpdatedRaster(), "1A2B3C4D");
  EXPECT_FALSE(back->checksumUpdatedIndex());
  // expectRecord compared the number of pointers; this compares keys and offsets too.
  EXPECT_EQ(back->planPointers(), entry->planPointers());
  EXPECT_EQ(back->updateCDName(), "Update 12");
  EXPECT_EQ(back->updateCDDateString(), "20090305");
  EXPECT_FALSE(back->bestChartService());  // not archived
  ASSERT_EQ(back->planCatalogueEntries().size(), 1u);
  EXPECT_EQ(back->planCatalogueEntries()[0]->title(), "Dover Harbour");
  EXPECT_EQ(back->planCatalogueEntries()[0]->vertices(),
            entry->planCatalogueEntries()[0]->vertices());
  // Other classes are refused.
  EXPECT_FALSE(kh::KeyedUnarchiver::unarchiveObjectWithData(*bytes, {"ZQARCSChart"}));
}

// No plan information (nil) and an empty plan list are kept apart, in memory
// and in the archive: only the first makes the related-charts warning.
TEST_F(CatalogueTest, NoPlanRecordsAndAnEmptyPlanListStayApart) {
  auto catalogue = fx::writeChartCatalogue({fx::ChartRecordFixture{}});
  auto entry = ZQARCSCatalogueEntry::catalogueEntryAtPointer(0, &catalogue.bytes);
  ASSERT_TRUE(entry);
  EXPECT_FALSE(entry->hasPlanCatalogueEntries()) << "a record as read: no plan information";
  // Archives an entry and reads it back, so that the same question can be asked of each state in
  // turn.
  auto roundTrip = [](const std::shared_ptr<ZQARCSCatalogueEntry>& e) {
    auto bytes = kh::KeyedArchiver::archivedDataWithRootObject(e);
    EXPECT_TRUE(bytes);
    return std::dynamic_pointer_cast<ZQARCSCatalogueEntry>(
        kh::KeyedUnarchiver::unarchiveObjectWithData(*bytes, ZQARCSChart::archiveClasses_()));
  };
  // This round trip must come before the plan lookup below, which ends the state without plan
  // information for good unless it is reset.
  auto nil = roundTrip(entry);
  ASSERT_TRUE(nil);
  EXPECT_FALSE(nil->hasPlanCatalogueEntries());
  EXPECT_TRUE(nil->planCatalogueEntries().empty());

  // A lookup that finds nothing still counts as plan information: the optional now holds an empty
  // list.
  entry->createPlanCatalogueEntriesWithCatalogue(nullptr);  // looked up, none found
  EXPECT_TRUE(entry->hasPlanCatalogueEntries());
  auto empty = roundTrip(entry);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->hasPlanCatalogueEntries());
  EXPECT_TRUE(empty->planCatalogueEntries().empty());
  entry->resetPlanCatalogueEntries();
  EXPECT_FALSE(entry->hasPlanCatalogueEntries());
}

// Builds a chart with the properties this test varies: number, publisher, status and service.
std::shared_ptr<ZQARCSChart> installed(const char* number,
                                       std::shared_ptr<ZQHCRFPublisher> publisher, int status,
                                       std::shared_ptr<ZQHCRFChartService> service) {
  auto chart = std::make_shared<ZQARCSChart>();
  chart->setChartNumber(number);
  chart->setPublisher(std::move(publisher));
  chart->setStatus(status);
  chart->setChartService(std::move(service));
  return chart;
}

TEST_F(CatalogueTest, MatchToBestAvailableChart) {
  auto gb = ZQHCRFPublisher::greatBritain();
  auto au = ZQHCRFPublisher::australia();
  auto skipper = ZQHCRFChartService::arcsSkipper();
  auto navigator = ZQHCRFChartService::arcsNavigator();
  ZQARCSCatalogueEntry entry;
  entry.setChartNumber("2000");
  entry.setPublisher(gb);

  // The two charts with status 2279 are the highest but do not count: one has another publisher,
  // the other another number. Of the remaining 2254 and 2274, the second wins and brings its
  // service along.
  entry.matchToBestAvailableChartInArray(
      {installed("2000", gb, 2254, skipper), installed("2000", gb, 2274, navigator),
       installed("2000", au, 2279, nullptr), installed("3000", gb, 2279, skipper)});
  EXPECT_EQ(entry.status(), 2274);
  EXPECT_EQ(entry.bestChartService(), navigator);

  // 512 is not above 1000, so nothing matches. The result of the previous call, 2274 with
  // navigator, must be cleared and not kept.
  entry.matchToBestAvailableChartInArray({installed("2000", gb, 512, skipper)});
  EXPECT_EQ(entry.status(), 1000);
  EXPECT_FALSE(entry.bestChartService());

  entry.matchToBestAvailableChartInArray(
      {installed("2000", gb, 2260, skipper), installed("2000", gb, 2260, navigator)});
  EXPECT_EQ(entry.bestChartService(), skipper);  // equal statuses: the first wins
}

}  // namespace
