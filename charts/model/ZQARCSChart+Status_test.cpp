// Status codes of a generated database of every status, verification of the
// charts' files, the Update-CD check and the chart manager's predicates.
#include "charts/model/ZQARCSChart.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "testing/ChartDatabaseTestSupport.hpp"

namespace {

using kh::testing_support::ChartDatabaseTest;
namespace fx = kh::fixtures;

// Checks the status rules against generated chart databases written to disk. Most tests write a
// fixture, let the database read it, pick charts by number and compare the codes they return. The
// hooks stand for the running operation and the mounted Update CD, so a test changes them between
// calls to move the same chart from one result to another. The last test needs no database: it
// sets service and status by hand and looks only at the predicates.
class ChartStatusTest : public ChartDatabaseTest {};

TEST_F(ChartStatusTest, EveryStatusOfTheGeneratedDatabase) {
  const auto fixture = fx::everyStatusDatabase();
  write(fixture);
  database.readInstalledCharts();
  ASSERT_EQ(controller.installedCharts().size(), fixture.charts.size());
  EXPECT_TRUE(database.existOpenableCharts());
  for (const auto& c : fixture.charts) {
    SCOPED_TRACE(c.name);
    auto chart = entry(c.hdr.chartNumber);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->status(), c.expectedStatus);
    const std::int32_t verified = chart->statusWithVerification(true);
    // A fixture value of 0 means that verification must leave the plain status as it is, so there
    // is no stored result to compare.
    if (c.expectedVerifiedStatus == 0) {
      EXPECT_EQ(verified, c.expectedStatus);
      continue;
    }
    // The stored result and the returned status differ on success: a pass is stored as 500 while
    // the call still returns the chart's own status.
    EXPECT_EQ(chart->verificationStatus(), c.expectedVerifiedStatus);
    EXPECT_EQ(verified,
              c.expectedVerifiedStatus == 500 ? c.expectedStatus : c.expectedVerifiedStatus);
    // A failure replaces the status, so the chart can no longer be opened.
    if (verified != c.expectedStatus) {
      EXPECT_LT(verified, kh::kChartStatusOpenable);
    }
  }
}

TEST_F(ChartStatusTest, VerificationIsKeptForTheRun) {
  auto written = write(fx::everyStatusDatabase());
  database.readInstalledCharts();
  auto passed = entry("1101");
  auto damaged = entry("1104");
  // These first calls do the reading and fill verificationStatus_; the rest of the test depends on
  // both results being stored.
  ASSERT_EQ(passed->statusWithVerification(true), 2274);
  ASSERT_EQ(damaged->statusWithVerification(true), 510);
  // A passed chart is not verified again: losing its raster now changes nothing.
  std::filesystem::remove(*passed->pathForFileWithExtension("CHR", nullptr));
  EXPECT_EQ(passed->statusWithVerification(true), 2274);
  // A failure shows with or without verification, and in the status pass.
  EXPECT_EQ(damaged->statusWithVerification(false), 510);
  // The status pass recomputes each status; 510 must come back from the stored failure and not be
  // overwritten by the code for a folder on disk.
  database.checkStatusOfInstalledCharts();
  EXPECT_EQ(damaged->status(), 510);
}

TEST_F(ChartStatusTest, StoredFailureAndCodesBelowOpenable) {
  write(fx::everyStatusDatabase());
  database.readInstalledCharts();
  auto current = entry("1003");
  current->setVerificationStatus(512);
  // No verification has run here: the code set by hand is enough to replace the status, and the
  // next call shows that asking for verification does not replace a stored failure.
  EXPECT_EQ(current->statusWithVerification(false), 512);
  EXPECT_EQ(current->statusWithVerification(true), 512);
  auto missing = entry("1001");
  missing->setVerificationStatus(512);
  // The chart has no folder, so its 2100 is below the openable threshold and returns before the
  // stored 512 is looked at.
  EXPECT_EQ(missing->statusWithVerification(true), 2100);
}

TEST_F(ChartStatusTest, NZMarinerBeingInstalled) {
  write(fx::everyStatusDatabase());
  database.readInstalledCharts();
  auto chart = entry("NZ101");
  // With no operation set the chart is simply not installed; 2198 needs an operation that is both
  // an install and for NZMariner.
  EXPECT_EQ(chart->statusWithVerification(false), 2199);
  hooks->operation =
      kh::ChartOperationInfo{kh::kOperationInstall, ZQHCRFChartService::nzMariner().get()};
  EXPECT_EQ(chart->statusWithVerification(false), 2198);
  hooks->operation =
      kh::ChartOperationInfo{kh::kOperationUpdate, ZQHCRFChartService::nzMariner().get()};
  // An update of the right service is not an install, so the code falls back to 2199.
  EXPECT_EQ(chart->statusWithVerification(false), 2199);
  // Another service being installed is no NZMariner install.
  hooks->operation =
      kh::ChartOperationInfo{kh::kOperationInstall, ZQHCRFChartService::arcsSkipper().get()};
  EXPECT_EQ(chart->statusWithVerification(false), 2199);
}

TEST_F(ChartStatusTest, UnknownServiceAndNoService) {
  auto written = write(fx::everyStatusDatabase());
  auto gb = ZQHCRFPublisher::greatBritain();
  auto unknown = ZQHCRFChartService::chartServiceWithPublisher(gb.get(), "Other", "Other", 7);
  auto chart = std::make_shared<ZQARCSChart>();
  chart->setChartNumber("3001");
  chart->setPublisher(gb);
  // Without a service and without a folder the default branch leaves the not-installed code alone.
  EXPECT_EQ(chart->statusWithVerification(false), 2100);
  chart->setChartService(unknown);
  bool exists = false;
  auto folder = chart->pathOnVolume(nullptr, &exists);
  ASSERT_TRUE(folder);
  // An empty folder is enough for the chart to count as on disk, since the status looks for the
  // folder and not for its files.
  std::filesystem::create_directories(*folder);
  // Verification is asked for and the files are missing, yet no failure appears: 2202 lies below
  // the openable threshold, so the files are never read.
  EXPECT_EQ(chart->statusWithVerification(true), 2202);
}

TEST_F(ChartStatusTest, UpdateCDCheck) {
  write(fx::everyStatusDatabase());
  database.readInstalledCharts();
  auto chart = entry("1003");
  // An Update CD whose catalogue records the chart's CRCs, then one that differs.
  auto makeCD = [&](const std::string& name, std::uint32_t rasterXor, bool rasterBlank = false) {
    fx::ChartRecordFixture record;
    record.chartNumber = "1003";
    // Eight hexadecimal digits and the closing null.
    char text[9];
    // The XOR changes the recorded checksum and not the chart's file, so a mismatch with the
    // catalogue appears while the file's own CRC still holds.
    std::snprintf(text, sizeof text, "%08X", fx::chartFileChecksum("1003", "CHR") ^ rasterXor);
    record.checksumRaster = rasterBlank ? "        " : text;
    std::snprintf(text, sizeof text, "%08X", fx::chartFileChecksum("1003", "CHI"));
    record.checksumIndex = text;
    auto catalogue = fx::writeChartCatalogue({record}, 10);
    const auto cd = root.path() / name;
    fx::writeFileMakingFolders(cd / "CHARTCAT" / "CHART.CAT", catalogue.bytes);
    // The pointer file gives the offset at which the record was written, so it has to be made from
    // the same catalogue bytes.
    fx::writeFileMakingFolders(cd / "CHARTCAT" / "CHART.PTR",
                               fx::writeChartPointers({{"1003", catalogue.offsets[0]}}));
    return cd;
  };
  hooks->cd = makeCD("cd-good", 0);
  chart->verifyForOperationType(kh::kOperationUpdate);
  // verifyForOperationType is called directly because, unlike statusWithVerification, it
  // recomputes the result even when one is already stored.
  EXPECT_EQ(chart->verificationStatus(), 500);
  hooks->cd = makeCD("cd-other", 0x10);
  chart->verifyForOperationType(kh::kOperationUpdate);
  // Only the raster differs from the catalogue, so the sum is 500 + 1.
  EXPECT_EQ(chart->verificationStatus(), 501);
  // A blank checksum is no checksum: it adds nothing.
  hooks->cd = makeCD("cd-blank", 0x10, true);
  chart->verifyForOperationType(kh::kOperationUpdate);
  EXPECT_EQ(chart->verificationStatus(), 500);
  hooks->cd.reset();
  chart->verifyForOperationType(kh::kOperationUpdate);
  // Without a CD no checksums can be fetched, and the code is the error base plus the error number
  // instead of a sum of file faults.
  EXPECT_EQ(chart->verificationStatus(), 532);
  chart->verifyForOperationType(7);
  EXPECT_EQ(chart->verificationStatus(), 533);

  // Starting from -1 shows that the call itself writes the 0 checked below.
  std::int32_t error = -1;
  auto empty = controller.getChecksumsForChart(*chart, {}, 9, &error);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_EQ(error, 0);
}

// The checksums of the record the chart was installed from: a blank one
// counts as none and adds nothing, to an intact file as to a damaged one.
TEST_F(ChartStatusTest, BlankCatalogueChecksumAddsNothing) {
  write(fx::everyStatusDatabase());
  database.readInstalledCharts();
  struct Case {
    const char* chart;
    bool blankRaster, blankIndex;
    int verification;
  };
  const Case cases[] = {
      {"1003", true, false, 500},
      {"1003", false, true, 500},
      {"1003", true, true, 500},
      {"1104", true, false, 510},  // the raster's own CRC still fails
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chart) + (c.blankRaster ? " raster" : "") +
                 (c.blankIndex ? " index" : ""));
    auto chart = entry(c.chart);
    ASSERT_TRUE(chart && chart->catEntryCurrent());
    // The record is shared with the chart, so blanking its checksums changes what the next
    // verification compares with.
    auto record = chart->catEntryCurrent();
    const auto raster = record->checksumUpdatedRaster();
    const auto index = record->checksumUpdatedIndex();
    if (c.blankRaster) record->setChecksumUpdatedRaster(std::nullopt);
    if (c.blankIndex) record->setChecksumUpdatedIndex(std::nullopt);
    chart->verifyForOperationType(kh::kOperationVerify);
    EXPECT_EQ(chart->verificationStatus(), c.verification);
    // The same chart serves several cases, so the checksums are put back before the next one
    // starts.
    record->setChecksumUpdatedRaster(raster);
    record->setChecksumUpdatedIndex(index);
  }
}

// Any openable entry counts, wherever it stands: not only the last one.
// A long list is looked up in parts side by side: every chart's status is the
// one its own folder check gives, whichever part it fell in.
TEST_F(ChartStatusTest, StatusPassOfALongListInParts) {
  auto fixture = fx::largeChartDatabase(3300);  // 1100 charts in each service
  // Removes the folders of entries 3, 10, 17 and so on up to 3293, which is 471 of the 3300, so at
  // most 2829 charts can be openable.
  for (std::size_t i = 0; i < fixture.charts.size(); ++i)
    if (i % 7 == 3) fixture.charts[i].folderOnDisk = false;
  write(fixture);
  database.readInstalledCharts();
  ASSERT_EQ(controller.installedCharts().size(), fixture.charts.size());
  std::size_t openable = 0;
  for (const auto& chart : controller.installedCharts()) {
    SCOPED_TRACE(chart->chartNumber());
    // The left side was set by the pass over the whole list, the right side looks up this one
    // folder now.
    EXPECT_EQ(chart->status(), chart->statusWithVerification(false));
    if (chart->status() >= kh::kChartStatusOpenable) ++openable;
  }
  // The bounds make sure that the list really mixes both kinds; a pass giving every chart the same
  // code would fail one of them.
  EXPECT_GT(openable, 2500u);
  EXPECT_LT(openable, 3300u);
}

TEST_F(ChartStatusTest, ExistOpenableChartsWhenOnlyAnEarlierEntryIsOpenable) {
  write(fx::everyStatusDatabase());
  database.readInstalledCharts();
  auto openable = entry("1003");
  auto notInstalled = entry("1001");
  ASSERT_TRUE(openable && notInstalled);
  struct Case {
    const char* name;
    ZQARCSController::Charts charts;
    bool expected;
  };
  const Case cases[] = {
      {"openable first", {openable, notInstalled, notInstalled}, true},
      {"openable last", {notInstalled, openable}, true},
      {"none openable", {notInstalled, notInstalled}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The statuses are recomputed after the list is replaced, so that the answer is about the new
    // list and not the one read from disk.
    controller.setInstalledCharts(c.charts);
    controller.checkStatusOfInstalledCharts();
    EXPECT_EQ(controller.existOpenableCharts(), c.expected);
  }
}

// The rows sit on the edges of the ranges: 2240 and 2269 are updateable and 2274 is not, 533 is
// still a failure and 500 is not. Services 3 and 5 are updateable for any status, and service 6 is
// never removable.
TEST(ChartStatusPredicates, Table) {
  struct Case {
    const char* name;
    int service;
    std::int32_t status;
    bool installable, updateable, verifiable, removable;
  };
  const Case cases[] = {
      {"not installed", 2, 2100, true, false, false, true},
      {"NZ not installed", 6, 2199, false, false, false, false},
      {"update service whatever the status", 3, 2100, true, true, false, true},
      {"Seafarer update", 5, 2249, false, true, true, true},
      {"unknown status 2240", 2, 2240, false, true, true, true},
      {"up to date", 2, 2274, false, false, true, true},
      {"should update", 4, 2269, false, true, true, true},
      {"verification failure", 2, 510, false, true, true, true},
      {"533 last failure", 2, 533, false, true, true, true},
      {"500 verified", 2, 500, false, false, false, true},
      {"update outcome", 2, 101, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZQARCSChart chart;
    chart.setChartService(ZQHCRFChartService::chartServiceWithIntID(c.service));
    chart.setStatus(c.status);
    EXPECT_EQ(chart.isInstallable(), c.installable);
    EXPECT_EQ(chart.isUpdateable(), c.updateable);
    EXPECT_EQ(chart.isVerifiable(), c.verifiable);
    EXPECT_EQ(chart.isRemovable(), c.removable);
  }
}

}  // namespace
