// ChartDatabaseFixtures.hpp: generated whole chart databases for tests and
// benchmarks: one <name>.kcdb folder per publisher with README.CDV, LICENCE.TXT,
// CHARTCAT (CHART.CAT and CHART.PTR), MISC/*.TAB, and per chart service its
// HCRFChartStubs.kstb (a keyed archive of its entries, written here from the
// archive format itself), its ChartServiceStatus and the charts' folders
// <country>/<group>/<number>/ with HDR, CHR and CHI files.
//
// Each chart says what a correct reader must find: its status after the
// status pass and, where its files or checksums are damaged, after
// verification. everyStatusDatabase() holds a chart for every status the
// database can give (GB with ARCS Skipper and ARCS Navigator, AU without a
// disk catalogue, NZ), largeChartDatabase() thousands of up-to-date charts.
//
// Example:
//   kh::fixtures::TemporaryFolder root;
//   auto fixture = kh::fixtures::everyStatusDatabase();
//   auto written = kh::fixtures::writeChartDatabase(fixture, root.path());
//   for (const auto& [key, folder] : written.folderKeys) defaults.setObject(folder, key);
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Value.hpp"
#include "testing/ChartBinaryFixtures.hpp"
#include "testing/ChartTextFixtures.hpp"

namespace kh::fixtures {

struct DatabaseChartFixture {
  std::string name;  // the case's name in a table of tests
  std::string country = "GB";
  int serviceID = 2;         // 2 ARCS Skipper ... 6 NZMariner
  HDRFixture hdr;            // chartNumber, fileIssueDate, latestNMBase, title ...
  bool folderOnDisk = true;  // the chart's folder with its HDR, CHR and CHI
  bool rasterOnDisk = true;  // CHR present in the folder
  /// The record the chart was installed from (catEntryCurrent): its latest
  /// notice, or nullopt for none. Its checksums are the files' CRCs.
  std::optional<std::string> currentLatestNM = "200900100";
  std::string currentLatestCorrectionDate = "        ";
  /// The chart's record in the publisher's disk CHART.CAT (nullopt: not listed).
  std::optional<ChartRecordFixture> diskRecord;
  /// A file whose last four bytes are not its CRC.
  bool rasterDamaged = false, indexDamaged = false;
  /// catEntryCurrent's checksum differs from the file's CRC.
  bool rasterDiffers = false, indexDiffers = false;
  /// The title stored in the stub (empty: the header's).
  std::string stubTitle;
  /// A whole chart whose files the folder holds in place of the stand-in
  /// raster and index (the header, stub and record agree with it).
  std::shared_ptr<const ChartBinaryFixture> binary;
  int expectedStatus = 0;
  /// verificationStatus after statusWithVerification(true) on a fresh entry
  /// (0: not checked); 500 leaves the status as it is, a failure replaces it.
  int expectedVerifiedStatus = 0;
};

struct PublisherDatabaseFixture {
  std::string country;
  std::string folderName;  // "ARCSCharts.kcdb"
  std::string folderKey;   // "pathToARCSChartsFolder"
  bool hasCatalogue = true;
  bool hasMisc = true;
  std::optional<std::string> licence;  // LICENCE.TXT, nullopt: none
  std::string readmeDate = "20090401";
  /// MISC tables by base name ("COUNTRY"); each publisher's own defaults.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> codeTables;
};

struct ChartDatabaseFixture {
  std::vector<PublisherDatabaseFixture> publishers;
  std::vector<DatabaseChartFixture> charts;
  /// ChartServiceStatus written for these services: int ID -> (inUse, show).
  std::map<int, std::pair<bool, bool>> serviceStatus;
};

struct WrittenChartDatabase {
  /// The user-defaults folder keys and the folders they must hold.
  std::vector<std::pair<std::string, std::string>> folderKeys;
  std::map<std::string, std::filesystem::path> publisherFolders;  // country -> .kcdb
  /// The service folders by int ID.
  std::map<int, std::filesystem::path> serviceFolders;
};

/// The three publishers with catalogues, MISC tables and (AU, NZ) licences.
std::vector<PublisherDatabaseFixture> standardPublishers();
/// Writes the databases under root.
WrittenChartDatabase writeChartDatabase(const ChartDatabaseFixture& fixture,
                                        const std::filesystem::path& root);
/// A chart of every status (see the header comment).
ChartDatabaseFixture everyStatusDatabase();
/// `count` up-to-date charts spread over ARCS Skipper, Seafarer RNC Chart and
/// NZMariner, with their catalogues.
ChartDatabaseFixture largeChartDatabase(int count);

/// An up-to-date chart (2274; 2279 for NZ) whose folder holds the binary
/// chart's files, with its header, stub and disk catalogue record made to
/// agree with them (tiles, plans, scale factor, checksums, outline, scale).
DatabaseChartFixture openableChart(const std::string& country, int serviceID,
                                   ChartBinaryFixture binary, const std::string& title);
/// A small database to open and look at: GB ARCS Skipper with a large chart
/// with an inset plan ("2045") and a smaller one ("2050"), and AU Seafarer
/// RNC Chart with one chart ("AUS200"); chart-like tiles, every chart openable.
ChartDatabaseFixture sampleChartDatabase();

/// The stub file of the charts (a keyed archive whose root is the array of
/// entries), as the program writes it.
Bytes chartStubsFile(const std::vector<DatabaseChartFixture>& charts);
/// A service status file with the two flags.
Bytes serviceStatusFile(bool inUse, bool show);
/// The short name of a service's folder (2 "ARCSSkipper" ... 6 "NZMariner").
std::string serviceShortName(int serviceID);
/// A chart's group folder: the number without letters at its ends, n / 100
/// (n / 1000 from 100000), three digits.
std::string groupFolder(const std::string& chartNumber);
/// The raster or index bytes of a chart's file, ending with its CRC-32.
Bytes chartFileBytes(const std::string& chartNumber, const std::string& extension, bool damaged);
/// The CRC-32 the catalogue records for that file (of its content without the CRC).
std::uint32_t chartFileChecksum(const std::string& chartNumber, const std::string& extension);

}  // namespace kh::fixtures
