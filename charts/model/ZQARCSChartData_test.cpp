// Tests of reading an opening chart's files and of the tile index, with the
// fixture's broken variants end to end.
#include "charts/model/ZQARCSChartData.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSPanelReader.hpp"
#include "charts/model/ZQARCSTileDecoder.hpp"
#include "platform/Log.hpp"
#include "testing/ChartBinaryFixtures.hpp"

namespace {

namespace fx = kh::fixtures;

// Plays the part of the controller. The codes flag says whether tables exist, canBuild whether a
// build would succeed, and reasons keeps each reason in order, so a test can check that exactly
// one was shown.
struct StubHost : ZQChartDataHost {
  bool codes = true;
  bool canBuild = true;
  std::vector<int> reasons;
  bool hasChartCodes() const override { return codes; }
  // This is an assignment, not a comparison: the outcome of the build becomes the new state, so
  // hasChartCodes() answers true after a build that worked.
  bool createChartCodeDictionary() override { return codes = canBuild; }
  void displayReason(int reason, std::string_view) override { reasons.push_back(reason); }
};

// Finds no text for any code. It lets openAll read panels without code tables, since only the
// numbers of panels and notes are checked there.
struct NoCodes : ZQChartCodeLookup {
  std::optional<std::string> textForCode(std::string_view, std::string_view) const override {
    return {};
  }
  std::optional<std::string> noteTypeText(std::string_view) const override { return {}; }
  std::optional<std::string> noteCategoryText(std::string_view) const override { return {}; }
};

class ChartFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test programs that run side by side out of each
    // other's folders.
    folder_ = std::filesystem::temp_directory_path() /
              ("kh-chartdata-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before its TearDown may have left a folder under the same name, and its
    // files would count as present.
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(ChartFolder, ReadsEveryFileAndBuildsTheIndexes) {
  const auto chart = fx::smallTwoPanelChart();
  chart.writeTo(folder_);
  StubHost host;
  const auto data = kh::readDataForChart(host, folder_, "2000", 1);
  ASSERT_TRUE(data);
  EXPECT_TRUE(host.reasons.empty());
  ASSERT_EQ(data->pArray.size(), 2u);
  // Entry 1 is compared, not entry 0, to show that n01 landed in the place of its own number.
  EXPECT_EQ(data->nArray[1], chart.noteFiles[1]);
  EXPECT_EQ(*data->CHR, chart.CHR);
  ASSERT_TRUE(data->highResTileIndex);
  // 12 tiles come from a CHI file of 12 * 8 + 4 = 100 bytes, and the 4 below from an LOI file of
  // 36.
  EXPECT_EQ(data->highResTileIndex->size(), 12u);
  ASSERT_TRUE(data->lowResTileIndex);
  EXPECT_EQ(data->lowResTileIndex->size(), 4u);
  ASSERT_TRUE(data->paletteIndex);
  EXPECT_EQ(data->paletteIndex->size(), 5u);
}

TEST_F(ChartFolder, MissingFilesGiveTheirReasons) {
  struct Case {
    const char* name;
    std::vector<std::string> missing;
    int reason;
  };
  // The last case lacks two files but expects a single reason, because the reading stops at the
  // first one it can't find.
  const Case cases[] = {
      {"panel file 01", {"p01"}, 204}, {"note file 01", {"n01"}, 205},
      {"note file 00", {"n00"}, 205},  {"CHR", {"CHR"}, 206},
      {"PAL", {"PAL"}, 206},           {"LOI before PAL", {"LOI", "PAL"}, 206},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a whole chart; otherwise the files removed by earlier cases would be
    // missing as well and could give their reason first.
    std::filesystem::remove_all(folder_);
    fx::smallTwoPanelChart().writeTo(folder_);
    for (const auto& ext : c.missing) std::filesystem::remove(folder_ / ("2000." + ext));
    StubHost host;
    EXPECT_FALSE(kh::readDataForChart(host, folder_, "2000", 1));
    EXPECT_EQ(host.reasons, std::vector<int>{c.reason});
  }
  // The chart is made whole again, so that only the code tables can cause the next refusal.
  std::filesystem::remove_all(folder_);
  fx::smallTwoPanelChart().writeTo(folder_);
  StubHost noCodes;
  noCodes.codes = false;
  // Both flags must be false: with canBuild left true the reading would build the tables and go
  // on, as it does for the next host.
  noCodes.canBuild = false;
  EXPECT_FALSE(kh::readDataForChart(noCodes, folder_, "2000", 1));
  EXPECT_EQ(noCodes.reasons, std::vector<int>{212});
  // Tables not built yet are built on the way.
  StubHost later;
  later.codes = false;
  EXPECT_TRUE(kh::readDataForChart(later, folder_, "2000", 1));
  // A chart number that can't be a file name reads nothing.
  StubHost host;
  // The folder still holds the whole chart, so the reason comes from the number alone: p00 is the
  // first file asked for, and it is not found.
  EXPECT_FALSE(kh::readDataForChart(host, folder_, "../2000", 1));
  EXPECT_EQ(host.reasons, std::vector<int>{204});
}

TEST(ZQARCSTileIndex, RecordsAndLengths) {
  kh::LogCapture log;
  log.setEcho(false);
  // Column 3, row 5, length 0x10 + 0x02 * 256 = 528 and offset 0x00 + 0x01 * 256 = 256. The last
  // four bytes stand where the checksum goes and are not part of a record.
  const kh::Bytes twelve{0x03, 0x05, 0x10, 0x02, 0x00, 0x01, 0x00, 0x00, 1, 2, 3, 4};
  const auto one = kh::indexTileData(&twelve, "CHI");
  ASSERT_TRUE(one);
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ((*one)[0]->xCoord(), 3);
  EXPECT_EQ((*one)[0]->yCoord(), 5);
  EXPECT_EQ((*one)[0]->length(), 528);
  EXPECT_EQ((*one)[0]->offset(), 256);
  EXPECT_FALSE((*one)[0]->image());

  // Without the 4 checksum bytes only 4 are left, half a record.
  const kh::Bytes eight(8, 0);
  EXPECT_FALSE(kh::indexTileData(&eight, "CHI"));
  EXPECT_TRUE(log.contains("Byte count indicates CHI file is not properly formed"));
  // The checksum alone is a proper file: the result is an empty list, which callers must tell
  // apart from nullopt.
  const kh::Bytes four(4, 0);
  const auto none = kh::indexTileData(&four, "LOI");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  // This is shorter than the checksum itself, so it is refused before 4 is taken from the size.
  const kh::Bytes two(2, 0);
  EXPECT_FALSE(kh::indexTileData(&two, "LOI"));
  ZQARCSRawChartData raw;
  EXPECT_FALSE(kh::indexTiles(raw, "LOI"));
  EXPECT_TRUE(log.contains("No LOI data found"));
  kh::Bytes huge = twelve;
  // Byte 7 is the top byte of the offset, which becomes 0x80000100, beyond the largest signed
  // 32-bit number.
  huge[7] = 0x80;
  EXPECT_FALSE(kh::indexTileData(&huge, "CHI"));
}

// Everything the opener will do with the raw data, from the files to tiles.
bool openAll(const fx::ChartBinaryFixture& chart, std::size_t* panelCount = nullptr,
             std::size_t* notes = nullptr) {
  // The raw data is filled straight from the fixture, past readDataForChart, so a broken variant
  // needs no files on disk.
  ZQARCSRawChartData raw;
  raw.pArray = chart.panelFiles;
  raw.nArray = chart.noteFiles;
  raw.CHR = chart.CHR;
  raw.CHI = chart.CHI;
  raw.LOR = chart.LOR;
  raw.LOI = chart.LOI;
  raw.PAL = chart.PAL;
  raw.highResTileIndex = kh::indexTiles(raw, "CHI");
  raw.lowResTileIndex = kh::indexTiles(raw, "LOI");
  raw.paletteIndex = kh::indexPALRecords(&*raw.PAL);
  ZQARCSChart model;
  // The heights in pixels follow from the rows of tiles at 128 pixels each. They are set before
  // panelsForChart, which is given this model.
  model.setYPixelsHR(128.0 * chart.yTilesHR);
  model.setYPixelsLR(128.0 * chart.yTilesLR);
  model.setHiLoScaleFactor(chart.hiLoScaleFactor);
  const auto panels = kh::panelsForChart(model, &raw.pArray, &raw.nArray, NoCodes());
  if (!panels) return false;
  if (panelCount) *panelCount = panels->size();
  // Only the notes of the first panel are counted. Both counts are stored before the palettes and
  // tiles are tried, so they are filled in even when a later step fails.
  if (notes) *notes = panels->empty() ? 0 : panels->front()->chartNotes().size();
  const auto tables = kh::buildPalettesAndLookupTablesFromRawData(raw);
  if (!tables || !raw.highResTileIndex || !raw.lowResTileIndex) return false;
  const auto hr = kh::generateChartTilesFromRawData(raw, "CHR", *raw.highResTileIndex, *tables, 1,
                                                    4, chart.xTilesHR, chart.yTilesHR);
  const auto lr = kh::generateChartTilesFromRawData(raw, "LOR", *raw.lowResTileIndex, *tables, 1, 3,
                                                    chart.xTilesLR, chart.yTilesLR);
  return hr && lr;
}

TEST(ZQARCSChartData, BrokenVariantsAreRefusedOrReadAsFarAsTheyGo) {
  const auto chart = fx::smallTwoPanelChart();
  std::size_t panels = 0, notes = 0;
  // The unbroken chart has to open first; otherwise the refusals below would prove nothing about
  // the variants.
  ASSERT_TRUE(openAll(chart, &panels, &notes));
  EXPECT_EQ(panels, 2u);
  EXPECT_EQ(notes, 2u);
  kh::LogCapture log;
  log.setEcho(false);
  for (fx::Broken broken : fx::kAllBroken) {
    SCOPED_TRACE(fx::brokenName(broken));
    const auto variant = fx::brokenVariant(chart, broken);
    // openAll leaves both counts alone when the panels can't be read, so without this the numbers
    // of the variant before would remain.
    panels = notes = 0;
    const bool opened = openAll(variant, &panels, &notes);
    // Three kinds of damage still open, with fewer panels or notes than the 2 and 2 of the whole
    // chart. Any other variant, a newly added one included, falls to the default and must be
    // refused.
    switch (broken) {
      case fx::Broken::panelCountNotDigit:  // panel file 00 gives no panels
        EXPECT_TRUE(opened);
        EXPECT_EQ(panels, 1u);
        break;
      case fx::Broken::noteCountNotDigit:
        EXPECT_TRUE(opened);
        EXPECT_EQ(notes, 0u);
        break;
      case fx::Broken::noteFileCutShort:
        EXPECT_TRUE(opened);
        EXPECT_EQ(notes, 1u);
        break;
      default:
        EXPECT_FALSE(opened);
    }
  }
}

}  // namespace
