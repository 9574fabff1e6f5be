// The code tables from the publishers' MISC/*.TAB files.
#include "charts/model/ZQARCSChartCodes.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Log.hpp"
#include "testing/ChartDatabaseTestSupport.hpp"

namespace {

using kh::testing_support::ChartDatabaseTest;
namespace fx = kh::fixtures;

TEST(ChartCodeTable, RecordCountFollowsTheLength) {
  // One record is the smallest table that holds any: 5 header bytes and 36 record bytes make 41.
  // The blanks around both fields are there to be trimmed, while those inside the text must stay.
  const kh::Bytes one = fx::writeCodeTable({{" AB", " Text with blanks  "}});
  ASSERT_EQ(one.size(), 41u);
  auto records = ZQARCSChartCodes::parseCodeTable(one);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], (ZQARCSChartCodes::Record{"AB", "Text with blanks"}));
  // With 40 bytes, 35 are left after the header, and 35 / 36 gives 0 records. An empty span has
  // fewer bytes than the header, so the count must not wrap round when 5 is taken from its length.
  EXPECT_TRUE(ZQARCSChartCodes::parseCodeTable(kh::Bytes(one.begin(), one.end() - 1)).empty());
  EXPECT_TRUE(ZQARCSChartCodes::parseCodeTable({}).empty());
  // A record cut short at the end is not read.
  kh::Bytes two = fx::writeCodeTable({{"A", "One"}, {"B", "Two"}});
  // Two records take 77 bytes; with 76 the count is 71 / 36 = 1, so only the whole first record is
  // read.
  two.resize(two.size() - 1);
  EXPECT_EQ(ZQARCSChartCodes::parseCodeTable(two).size(), 1u);
}

class ChartCodesTest : public ChartDatabaseTest {};

TEST_F(ChartCodesTest, EarlierPublisherWinsAndNotesAreSplit) {
  write(fx::everyStatusDatabase());
  // Nothing is built on demand: chartCodes() only hands out the stored pointer, which is null
  // until createChartCodeDictionary has succeeded.
  EXPECT_FALSE(database.chartCodes());
  ASSERT_TRUE(database.createChartCodeDictionary());
  auto codes = database.chartCodes();
  ASSERT_TRUE(codes);
  EXPECT_EQ(codes->textForCode(ZQDcountryCodes, "GB"), "United Kingdom");
  EXPECT_EQ(codes->textForCode(ZQDcountryCodes, "AU"), "Australia");
  EXPECT_EQ(codes->textForCode(ZQDunitCodes, "M"), "Metres");
  EXPECT_EQ(codes->textForCode(ZQDhorizontalDatumCodes, "NZG"), "NZ Geodetic Datum 2000");
  EXPECT_EQ(codes->textForCode(ZQDnoteCodes, "C1", "types"), "Caution");
  EXPECT_EQ(codes->textForCode(ZQDnoteCodes, "T1", "types"), "Tidal information");
  // Category texts from the Portolan resource, by the type's first letter.
  EXPECT_EQ(codes->textForCode(ZQDnoteCodes, "C", "categories"), "Cautions");
  EXPECT_EQ(codes->textForCode(ZQDnoteCodes, "S", "categories"), "Source data");
  // Without a sub-key the lookup can't tell types from categories, so even a code that exists
  // finds nothing.
  EXPECT_FALSE(codes->textForCode(ZQDnoteCodes, "C1"));
}

TEST_F(ChartCodesTest, OnlyOnePublisherAndNoneAtAll) {
  auto fixture = fx::everyStatusDatabase();
  fixture.publishers.resize(1);  // GB only
  write(fixture);
  ASSERT_TRUE(database.createChartCodeDictionary());
  // This reference points into the set that the database holds, so it is good only until the next
  // createChartCodeDictionary call replaces that set.
  const kh::Dictionary& codes = database.chartCodes()->dictionary();
  EXPECT_FALSE(database.chartCodes()->textForCode(ZQDcountryCodes, "NZ"));
  const kh::Value& notes = codes[ZQDnoteCodes];
  EXPECT_TRUE(notes["types"].isDictionary());
  EXPECT_TRUE(notes["categories"].isDictionary());

  // With the folder setting gone no publisher contributes a table. That is not a failure, unlike a
  // MISC folder that lacks one: the build succeeds with an empty set.
  defaults.removeObjectForKey(ZQDpathToARCSChartsFolder);
  ASSERT_TRUE(database.createChartCodeDictionary());
  EXPECT_TRUE(database.chartCodes()->dictionary().empty());
}

TEST_F(ChartCodesTest, AMissingTableKeepsTheOldTables) {
  auto written = write(fx::everyStatusDatabase());
  ASSERT_TRUE(database.createChartCodeDictionary());
  // Holding the old set keeps its address in use, so the pointer comparison at the end can't match
  // a new set by chance.
  auto before = database.chartCodes();
  std::filesystem::remove(written.publisherFolders["NZ"] / "MISC" / "VERDAT.TAB");
  kh::LogCapture log;
  log.setEcho(false);
  EXPECT_FALSE(database.createChartCodeDictionary());
  EXPECT_TRUE(log.contains("Could not find 'VERDAT.TAB' in the MISC directory for NZMariner"));
  EXPECT_EQ(database.chartCodes(), before);
}

TEST_F(ChartCodesTest, AReaderOnAnotherThreadAlwaysSeesWholeTables) {
  write(fx::everyStatusDatabase());
  ASSERT_TRUE(database.createChartCodeDictionary());
  // The files don't change during the test, so each rebuild must give this same number of tables;
  // another number would mean a set seen half built.
  const std::size_t tables = database.chartCodes()->dictionary().size();
  std::atomic<bool> stop{false};
  std::atomic<int> incomplete{0};
  std::thread reader([&] {
    while (!stop)
      if (database.chartCodes()->dictionary().size() != tables) ++incomplete;
  });
  // Each pass swaps the shared pointer under the same mutex that the reader's chartCodes() call
  // takes to copy it.
  for (int i = 0; i < 30; ++i) database.createChartCodeDictionary();
  // The reader loops until this is set, so it has to come before join, which would otherwise wait
  // for ever.
  stop = true;
  reader.join();
  EXPECT_EQ(incomplete, 0);
}

}  // namespace
