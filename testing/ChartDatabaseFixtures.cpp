// ChartDatabaseFixtures.cpp: whole chart databases written from the formats.
#include "testing/ChartDatabaseFixtures.hpp"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "platform/Codable.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/Object.hpp"

namespace kh::fixtures {

namespace fs = std::filesystem;

namespace {

// Checksums go into the stub as text of eight upper-case hex digits with leading zeros, so 0x1A2B
// becomes "00001A2B".
std::string hex8(std::uint32_t value) {
  // Eight digits and the terminating null; a 32-bit value can't need more.
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// The archived forms of a chart entry and its catalogue record, with the
// keys and class names of the chart-stub database.
class StubRecord final : public Object, public Codable {
 public:
  // chartStubsFile fills these from the chart's fixture. The two checksums hold hex8 text, not
  // numbers, and fileIssueDate is archived under two keys.
  std::string country, chartNumber, latestNM, latestCorrectionIssueDate, checksumRaster,
      checksumIndex, fileIssueDate, title;
  // The coverage a lookup by position finds the chart by (seconds of arc).
  std::vector<Point> vertices;
  // Archived only together with vertices; a scale set on a record without them is dropped.
  int scale = 0;
  std::string archiveClassName() const override { return "ZQARCSCatalogueEntry"; }
  void encodeWithCoder(KeyedArchiver& coder) const override {
    coder.encodeInt32(0, "status");
    coder.encodeString(country, "country");
    coder.encodeString(chartNumber, "chartNumber");
    coder.encodeString(fileIssueDate, "rasterChartIssueDate");
    coder.encodeString(latestCorrectionIssueDate, "latestCorrectionIssueDate");
    // The same date as under "rasterChartIssueDate": a record built here can't have the two
    // disagree.
    coder.encodeString(fileIssueDate, "fileIssueDateN00");
    coder.encodeString(title, "title");
    coder.encodeString(latestNM, "latestNM");
    coder.encodeValue(Value(checksumRaster), "checksumUpdatedRaster");
    coder.encodeValue(Value(checksumIndex), "checksumUpdatedIndex");
    // A record without coverage leaves out both vertex arrays and the scale, so keys that don't
    // depend on coverage must be encoded above this line.
    if (vertices.empty()) return;
    Array lats, lons;
    // Splits the outline into two parallel arrays: entry i of lats and entry i of lons are one
    // vertex, so both must grow in the same step. y is the latitude and x the longitude.
    for (const Point& p : vertices) {
      lats.emplace_back(double(p.y));
      lons.emplace_back(double(p.x));
    }
    coder.encodeValue(Value(std::move(lats)), "verticesLatCoverage");
    coder.encodeValue(Value(std::move(lons)), "verticesLonCoverage");
    coder.encodeInt32(scale, "scale");
  }
};

// One chart entry of the stub file. It archives the values expectedHDR gives for the chart's
// header, with the title and the catalogue record held apart so that a fixture can make them
// disagree with the HDR file.
class StubChart final : public Object, public Codable {
 public:
  HDRExpected header;
  std::string storedTitle;
  // Null when the fixture has no currentLatestNM; the key "catEntryCurrent" is then encoded from a
  // null pointer.
  std::shared_ptr<StubRecord> current;
  std::string archiveClassName() const override { return "ZQARCSChart"; }
  void encodeWithCoder(KeyedArchiver& coder) const override {
    coder.encodeString(header.chartNumber, "chartNumber");
    coder.encodeObject(current.get(), "catEntryCurrent");
    coder.encodeString(header.country, "country");
    coder.encodeString(storedTitle, "title");
    coder.encodeString(header.fileIssueDate, "fileIssueDate");
    coder.encodeString(header.paperEditionDate, "paperEditionDate");
    coder.encodeInt32(header.nInsetPlans, "nInsetPlans");
    coder.encodeString(header.versionHCRF, "versionHCRF");
    coder.encodeString(header.latestNMBase, "latestNMBase");
    coder.encodeString(header.intChartNumber, "intChartNumber");
    coder.encodeDouble(header.hiLoScaleFactor, "hiLoScaleFactor");
    coder.encodeInt32(header.xTilesHR, "xTilesHR");
    coder.encodeInt32(header.yTilesHR, "yTilesHR");
    coder.encodeInt32(header.xTilesLR, "xTilesLR");
    coder.encodeInt32(header.yTilesLR, "yTilesLR");
    coder.encodeDouble(header.xPixelsHR, "xPixelsHR");
    coder.encodeDouble(header.yPixelsHR, "yPixelsHR");
    coder.encodeDouble(header.xPixelsLR, "xPixelsLR");
    coder.encodeDouble(header.yPixelsLR, "yPixelsLR");
    coder.encodeString(header.explanatoryText, "explanatoryText");
  }
};

class StubService final : public Object, public Codable {
 public:
  bool inUse = true, show = true;
  std::string archiveClassName() const override { return "ZQHCRFChartService"; }
  void encodeWithCoder(KeyedArchiver& coder) const override {
    coder.encodeBool(inUse, "inUse");
    coder.encodeBool(show, "show");
  }
};

Bytes fileContent(const std::string& chartNumber, const std::string& extension) {
  Bytes bytes;
  const std::string seed = extension + ":" + chartNumber + ";";
  for (int i = 0; i < 24; ++i) bytes.insert(bytes.end(), seed.begin(), seed.end());
  return bytes;
}

// The CRC-32 a chart file carries in its last four bytes, LSB first.
std::uint32_t storedCRC(const Bytes& file) {
  std::uint32_t crc = 0;
  // Walks the last four bytes from the lowest to the highest: 78 56 34 12 reads as 0x12345678. The
  // byte is widened to unsigned before the shift because a promoted int would overflow when a byte
  // of 0x80 or more moves up by 24 bits.
  for (std::size_t i = 0; i < 4 && i < file.size(); ++i)
    crc |= std::uint32_t(file[file.size() - 4 + i]) << (8 * i);
  return crc;
}

// A position in seconds of arc as a catalogue vertex.
CatalogueVertex catalogueVertex(double lon, double lat) {
  // Works on the magnitude only; the hemisphere is kept in the south and west flags.
  auto split = [](double seconds, int& degrees, int& thousandths) {
    // Rounding comes before the split into degrees and minutes, so a value just under a full
    // degree carries into the degrees instead of giving 60000 thousandths. 182400 seconds are 3040
    // minutes, or 3040000 thousandths: 50 degrees and 40000 thousandths (40 minutes).
    const long total = std::lround(std::fabs(seconds) / 60.0 * 1000.0);  // thousandths of a minute
    degrees = int(total / 60000);
    thousandths = int(total % 60000);
  };
  CatalogueVertex v;
  // Zero counts as north and, below, as east. A longitude of -9000 gives west, 2 degrees and 30000
  // thousandths.
  v.south = lat < 0;
  v.west = lon < 0;
  split(lat, v.latDegrees, v.latThousandths);
  split(lon, v.lonDegrees, v.lonThousandths);
  return v;
}

std::uint32_t crcOf(const Bytes& bytes) {
  // 0 is zlib's starting value, so this one call gives the CRC of the whole buffer.
  return static_cast<std::uint32_t>(::crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Builds a chart on which all sources agree: header base notice, disk record and the default
// currentLatestNM are all "200900100", and the disk record takes its issue date from the header.
// The callers then change just what their case is about, so a new default here shifts the expected
// status of many cases.
DatabaseChartFixture chart(std::string name, std::string country, int service, std::string number,
                           int expected) {
  DatabaseChartFixture c;
  c.name = std::move(name);
  c.country = country;
  c.serviceID = service;
  c.hdr.country = country;
  c.hdr.chartNumber = number;
  c.hdr.title = "Chart " + number;
  c.hdr.latestNMBase = "200900100";
  c.expectedStatus = expected;
  ChartRecordFixture record;
  record.country = country;
  record.chartNumber = number;
  record.title = c.hdr.title;
  record.rasterChartIssueDate = c.hdr.fileIssueDate;
  record.latestNM = "200900100";
  // The record is a copy: later changes to c.hdr don't reach it, and a caller that changes the
  // title must change both, as openableChart does.
  c.diskRecord = record;
  return c;
}

}  // namespace

// Both service loops of writeChartDatabase take the folder name from here, which puts a service's
// stub file and its status file in the same folder.
std::string serviceShortName(int serviceID) {
  switch (serviceID) {
    case 2:
      return "ARCSSkipper";
    case 3:
      return "ARCSNavigator";
    case 4:
      return "SeafarerRNCChart";
    case 5:
      return "SeafarerRNCUpdate";
    case 6:
      return "NZMariner";
    default:
      // An ID outside 2 to 6 still gets a folder name of its own: 9 gives "Service9".
      return "Service" + std::to_string(serviceID);
  }
}

// "AUS101" loses its letters, 101 / 100 is 1, and the folder is "001"; "2045" gives "020". A
// number that is empty or all letters leaves nothing to parse and gives "000".
std::string groupFolder(const std::string& chartNumber) {
  std::size_t begin = 0, end = chartNumber.size();
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  while (begin < end && isLetter(chartNumber[begin])) ++begin;
  while (end > begin && isLetter(chartNumber[end - 1])) --end;
  long long n = 0;
  // Parsing stops at the first character that isn't a digit, so letters inside the number cut it
  // short: "12A34" counts as 12.
  for (std::size_t i = begin; i < end && chartNumber[i] >= '0' && chartNumber[i] <= '9'; ++i)
    n = n * 10 + (chartNumber[i] - '0');
  // The larger divisor keeps six-digit numbers within three digits: 99999 gives 999 and 100000
  // gives 100.
  return zeros(n < 100000 ? n / 100 : n / 1000, 3);
}

Bytes chartFileBytes(const std::string& chartNumber, const std::string& extension, bool damaged) {
  Bytes bytes = fileContent(chartNumber, extension);
  // Taken before the four CRC bytes are appended, so it covers the content alone, as
  // chartFileChecksum does.
  std::uint32_t crc = crcOf(bytes);
  if (damaged) crc ^= 0x00010000u;  // the CRC no longer matches the bytes before it
  // Lowest byte first, the order storedCRC reads back: 0x12345678 is appended as 78 56 34 12.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  return bytes;
}

// Knows nothing of damage: a damaged file's stub still records the CRC of the intact content. That
// keeps "damaged" and "differs from the catalogue" independent, so a fixture can combine them.
std::uint32_t chartFileChecksum(const std::string& chartNumber, const std::string& extension) {
  return crcOf(fileContent(chartNumber, extension));
}

// Turns the fixtures into one StubChart apiece, in the order given, and archives them as the roots
// of one keyed archive. Charts without a folder on disk are included, since folderOnDisk isn't
// looked at here.
Bytes chartStubsFile(const std::vector<DatabaseChartFixture>& charts) {
  std::vector<ObjectPtr> objects;
  for (const DatabaseChartFixture& c : charts) {
    auto stub = std::make_shared<StubChart>();
    stub->header = expectedHDR(c.hdr);
    stub->storedTitle = c.stubTitle.empty() ? stub->header.title : c.stubTitle;
    // Without a notice the chart gets no catalogue record at all, and the checksum flags and
    // coverage have no effect on the stub.
    if (c.currentLatestNM) {
      auto record = std::make_shared<StubRecord>();
      record->country = c.country;
      record->chartNumber = c.hdr.chartNumber;
      record->latestNM = *c.currentLatestNM;
      record->latestCorrectionIssueDate = c.currentLatestCorrectionDate;
      record->fileIssueDate = c.hdr.fileIssueDate;
      record->title = c.hdr.title;
      // A whole binary chart brings its own files, so the checksum is read from the end of the
      // file; otherwise it is computed from the generated content. Either way the recorded value
      // starts out matching the file.
      const auto checksum = [&](const char* extension, const Bytes* file) {
        return file ? storedCRC(*file) : chartFileChecksum(c.hdr.chartNumber, extension);
      };
      // Flipping bit 8 is enough to make the recorded checksum wrong while the file stays intact:
      // "0000A1B2" becomes "0000A0B2".
      record->checksumRaster = hex8(checksum("CHR", c.binary ? &c.binary->CHR : nullptr) ^
                                    (c.rasterDiffers ? 0x100u : 0u));
      record->checksumIndex = hex8(checksum("CHI", c.binary ? &c.binary->CHI : nullptr) ^
                                   (c.indexDiffers ? 0x100u : 0u));
      // Only charts with real binary content carry coverage and a scale in their stub; for the
      // others encodeWithCoder leaves those keys out.
      if (c.binary && c.diskRecord) {
        for (const CatalogueVertex& v : c.diskRecord->vertices) record->vertices.push_back(v.seconds());
        record->scale = c.diskRecord->scale;
      }
      stub->current = record;
    }
    objects.push_back(stub);
  }
  auto bytes = KeyedArchiver::archivedDataWithRootObjects(objects);
  // A failed archive stops the fixture here rather than leaving a test to run on an empty stub
  // file.
  if (!bytes) throw std::runtime_error("chart stubs did not archive");
  return *bytes;
}

// Unlike the stub file, this archive has a single root object.
Bytes serviceStatusFile(bool inUse, bool show) {
  auto service = std::make_shared<StubService>();
  service->inUse = inUse;
  service->show = show;
  auto bytes = KeyedArchiver::archivedDataWithRootObject(service);
  if (!bytes) throw std::runtime_error("service status did not archive");
  return *bytes;
}

// The order GB, AU, NZ is relied on: everyStatusDatabase takes the catalogue from entry 1, and
// sampleChartDatabase picks entries 0 and 1.
std::vector<PublisherDatabaseFixture> standardPublishers() {
  PublisherDatabaseFixture gb;
  gb.country = "GB";
  gb.folderName = "ARCSCharts.kcdb";
  gb.folderKey = "pathToARCSChartsFolder";
  // The tables deliberately overlap in codes but not in texts: "GB" is "United Kingdom" here and
  // "Great Britain" in the AU table, and "C1" reads differently for NZ. A lookup in the wrong
  // publisher's table therefore shows. GB sets no licence, so no LICENCE.TXT is written for it.
  gb.codeTables = {
      {"COUNTRY", {{"GB", "United Kingdom"}, {"FR", "France"}}},
      {"UNIT", {{"M", "Metres"}, {"F", "Fathoms"}}},
      {"PROJCODE", {{"01", "Mercator"}}},
      {"HORDAT", {{"WGS", "World Geodetic System 1984"}, {"OSG", "Ordnance Survey GB 1936"}}},
      {"VERDAT", {{"LAT", "Lowest Astronomical Tide"}}},
      {"NOTETYPE", {{"C1", "Caution"}, {"W1", "Warning"}, {"S3", "Source diagram"}}},
  };
  PublisherDatabaseFixture au;
  au.country = "AU";
  au.folderName = "SeafarerRNCCharts.kcdb";
  au.folderKey = "pathToSeafarerRNCChartsFolder";
  au.licence = "Seafarer RNC terms and conditions.\nUse at sea only with care.\n";
  au.codeTables = {
      {"COUNTRY", {{"AU", "Australia"}, {"GB", "Great Britain"}}},
      {"UNIT", {{"M", "Meters"}}},
      {"PROJCODE", {{"02", "Transverse Mercator"}}},
      {"HORDAT", {{"GDA", "Geocentric Datum of Australia"}}},
      {"VERDAT", {{"LAT", "Lowest Astronomical Tide"}}},
      {"NOTETYPE", {{"T1", "Tidal information"}}},
  };
  PublisherDatabaseFixture nz;
  nz.country = "NZ";
  nz.folderName = "NZMarinerCharts.kcdb";
  nz.folderKey = "pathToNZMarinerChartsFolder";
  nz.licence = "NZMariner terms and conditions.\n";
  nz.codeTables = {
      {"COUNTRY", {{"NZ", "New Zealand"}}},    {"UNIT", {{"M", "Metres"}}},
      {"PROJCODE", {{"01", "Mercator"}}},      {"HORDAT", {{"NZG", "NZ Geodetic Datum 2000"}}},
      {"VERDAT", {{"MLW", "Mean Low Water"}}}, {"NOTETYPE", {{"C1", "Caution (NZ)"}}},
  };
  return {gb, au, nz};
}

// Runs in passes that build on each other: publisher folders first, then the disk catalogues, then
// the services with their charts, and last the status files. The later passes find their place
// through written.publisherFolders, so the first must be complete before they start.
WrittenChartDatabase writeChartDatabase(const ChartDatabaseFixture& fixture, const fs::path& root) {
  WrittenChartDatabase written;
  // Points into fixture.publishers, which stays unchanged during the call. The service passes use
  // it to skip countries the fixture has no publisher for.
  std::map<std::string, const PublisherDatabaseFixture*> publishers;
  for (const PublisherDatabaseFixture& p : fixture.publishers) {
    const fs::path folder = root / p.folderName;
    fs::create_directories(folder);
    publishers[p.country] = &p;
    written.publisherFolders[p.country] = folder;
    written.folderKeys.emplace_back(p.folderKey, folder.string());
    writeFileMakingFolders(folder / "README.CDV",
                           writeReadmeCDV(p.country, "DISKCAT", p.readmeDate));
    if (p.licence) writeFileMakingFolders(folder / "LICENCE.TXT", bytesOf(*p.licence));
    if (p.hasMisc)
      for (const auto& [name, entries] : p.codeTables)
        writeFileMakingFolders(folder / "MISC" / (name + ".TAB"), writeCodeTable(entries));
    // Made for publishers without a catalogue too: they get an empty CHARTCAT folder, not a
    // missing one.
    fs::create_directories(folder / "CHARTCAT");
    fs::create_directories(folder / "TEMP_NM");
  }

  // Disk catalogues: every listed chart of the publisher.
  for (const PublisherDatabaseFixture& p : fixture.publishers) {
    if (!p.hasCatalogue) continue;
    // The order of records links the two catalogue files: offsets[i] belongs to records[i], so
    // nothing may be sorted or dropped between writing CHART.CAT and collecting the pointers.
    // Charts without a diskRecord appear in neither file.
    std::vector<ChartRecordFixture> records;
    for (const DatabaseChartFixture& c : fixture.charts)
      if (c.country == p.country && c.diskRecord) records.push_back(*c.diskRecord);
    CatalogueFile catalogue = writeChartCatalogue(records, 10);
    std::vector<std::pair<std::string, int>> pointers;
    for (std::size_t i = 0; i < records.size(); ++i)
      pointers.emplace_back(records[i].chartNumber, catalogue.offsets[i]);
    const fs::path folder = written.publisherFolders[p.country] / "CHARTCAT";
    writeFileMakingFolders(folder / "CHART.CAT", catalogue.bytes);
    writeFileMakingFolders(folder / "CHART.PTR", writeChartPointers(pointers));
  }

  // Services: stub files, status files and chart folders.
  std::map<int, std::vector<DatabaseChartFixture>> byService;
  // Groups by service because a stub file covers a whole service; within a service the charts keep
  // the fixture's order.
  for (const DatabaseChartFixture& c : fixture.charts) byService[c.serviceID].push_back(c);
  for (const auto& [serviceID, charts] : byService) {
    // The first chart decides the publisher for the whole service, so the charts of one serviceID
    // must share a country.
    const std::string country = charts.front().country;
    if (!publishers.count(country)) continue;
    const fs::path folder = written.publisherFolders[country] / serviceShortName(serviceID);
    written.serviceFolders[serviceID] = folder;
    // Written before the folderOnDisk test below: a chart that is "not on disk" is still listed in
    // the stubs.
    writeFileMakingFolders(folder / "HCRFChartStubs.kstb", chartStubsFile(charts));
    for (const DatabaseChartFixture& c : charts) {
      if (!c.folderOnDisk) continue;
      const std::string& number = c.hdr.chartNumber;
      // Chart "1002" of service 2 ends up in ARCSCharts.kcdb/ARCSSkipper/GB/010/1002.
      const fs::path chartFolder = folder / country / groupFolder(number) / number;
      writeFileMakingFolders(chartFolder / (number + ".HDR"), writeHDR(c.hdr));
      // The binary chart writes its own files, so the generated raster and index, along with the
      // rasterOnDisk and damage flags, are passed over.
      if (c.binary) {
        c.binary->writeTo(chartFolder);
        continue;
      }
      if (c.rasterOnDisk)
        writeFileMakingFolders(chartFolder / (number + ".CHR"),
                               chartFileBytes(number, "CHR", c.rasterDamaged));
      // The index has no switch of its own: a missing raster leaves a folder with HDR and CHI.
      writeFileMakingFolders(chartFolder / (number + ".CHI"),
                             chartFileBytes(number, "CHI", c.indexDamaged));
    }
  }
  // Separate from the chart loop, so a service can have a status file without having charts, and
  // the other way round.
  for (const auto& [serviceID, flags] : fixture.serviceStatus) {
    // No chart is at hand to name the country, so it follows from the ID: up to 3 is GB, 4 and 5
    // are AU, the rest NZ.
    const std::string country = serviceID <= 3 ? "GB" : serviceID <= 5 ? "AU" : "NZ";
    if (!publishers.count(country)) continue;
    const fs::path folder = written.publisherFolders[country] / serviceShortName(serviceID);
    written.serviceFolders[serviceID] = folder;
    writeFileMakingFolders(folder / "ChartServiceStatus",
                           serviceStatusFile(flags.first, flags.second));
  }
  return written;
}

// Each case starts as the up-to-date chart that chart() returns and changes only what leads to its
// expected status. c.back() is the case just added, so its changes must come before the next
// push_back.
ChartDatabaseFixture everyStatusDatabase() {
  ChartDatabaseFixture f;
  f.publishers = standardPublishers();
  f.publishers[1].hasCatalogue = false;  // AU: no disk catalogue
  auto& c = f.charts;

  // GB, ARCS Skipper: currency against the disk catalogue.
  c.push_back(chart("not on disk", "GB", 2, "1001", 2100));
  c.back().folderOnDisk = false;
  // The stub's notice 200900123 is older than the catalogue's 200900456. Both differ from the
  // header's base notice, which stays at 200900100.
  c.push_back(chart("catalogue has a later notice", "GB", 2, "1002", 2254));
  c.back().currentLatestNM = "200900123";
  c.back().diskRecord->latestNM = "200900456";
  c.push_back(chart("as current as the catalogue", "GB", 2, "1003", 2274));
  // The disk record stays at 200900100, the same as the header's base notice. That is what sets
  // this case apart from 1005, where the catalogue has moved on to 200900150 but is still behind
  // the stub's 200900200.
  c.push_back(chart("ahead of a catalogue at the base notice", "GB", 2, "1004", 2276));
  c.back().currentLatestNM = "200900200";
  c.push_back(chart("ahead of the catalogue", "GB", 2, "1005", 2258));
  c.back().currentLatestNM = "200900200";
  c.back().diskRecord->latestNM = "200900150";
  c.push_back(chart("catalogue lists a new edition", "GB", 2, "1006", 2259));
  // Only the disk record gets the new date; header and stub keep the old one.
  c.back().diskRecord->rasterChartIssueDate = "20100101";
  c.push_back(chart("not in the catalogue", "GB", 2, "1007", 2272));
  c.back().diskRecord.reset();
  // GB, ARCS Skipper: verification (all 2274 before it).
  c.push_back(chart("verified", "GB", 2, "1101", 2274));
  c.back().expectedVerifiedStatus = 500;
  // The index file itself is intact and only the checksum in the stub is altered; compare 1104,
  // where the file's own CRC is wrong.
  c.push_back(chart("index differs from the catalogue", "GB", 2, "1102", 2274));
  c.back().indexDiffers = true;
  c.back().expectedVerifiedStatus = 502;
  c.push_back(chart("both differ from the catalogue", "GB", 2, "1103", 2274));
  c.back().rasterDiffers = c.back().indexDiffers = true;
  c.back().expectedVerifiedStatus = 503;
  c.push_back(chart("raster damaged", "GB", 2, "1104", 2274));
  c.back().rasterDamaged = true;
  c.back().expectedVerifiedStatus = 510;
  c.push_back(chart("both damaged, raster differs", "GB", 2, "1105", 2274));
  c.back().rasterDamaged = c.back().indexDamaged = c.back().rasterDiffers = true;
  c.back().expectedVerifiedStatus = 531;
  c.push_back(chart("raster file missing", "GB", 2, "1106", 2274));
  c.back().rasterOnDisk = false;
  c.back().expectedVerifiedStatus = 511;
  // GB, ARCS Navigator.
  c.push_back(chart("update service on disk", "GB", 3, "2001", 2249));
  c.push_back(chart("update service not on disk", "GB", 3, "2002", 2100));
  c.back().folderOnDisk = false;
  // AU.
  c.push_back(chart("no disk catalogue", "AU", 4, "AUS101", 2257));
  c.push_back(chart("Seafarer update service", "AU", 5, "AUS201", 2249));
  // NZ.
  c.push_back(chart("NZ not on disk", "NZ", 6, "NZ101", 2199));
  c.back().folderOnDisk = false;
  c.push_back(chart("NZ catalogue has a later notice", "NZ", 6, "NZ102", 2260));
  c.back().currentLatestNM = "200900123";
  c.back().diskRecord->latestNM = "200900456";
  c.push_back(chart("NZ as current as the catalogue", "NZ", 6, "NZ103", 2279));
  c.push_back(chart("NZ ahead of a catalogue at the base notice", "NZ", 6, "NZ104", 2276));
  c.back().currentLatestNM = "200900200";
  c.push_back(chart("NZ not in the catalogue", "NZ", 6, "NZ105", 2272));
  c.back().diskRecord.reset();

  // Services 5 and 6 have charts but no status file, and service 3 is the one with show turned
  // off.
  f.serviceStatus = {{2, {true, true}}, {3, {true, false}}, {4, {true, true}}};
  return f;
}

// Starts from chart() and overwrites what the binary chart determines. The binary must have at
// least one panel: scale and outline come from the first.
DatabaseChartFixture openableChart(const std::string& country, int serviceID,
                                   ChartBinaryFixture binary, const std::string& title) {
  DatabaseChartFixture c = chart(binary.chartNumber, country, serviceID, binary.chartNumber,
                                 serviceID == 6 ? 2279 : 2274);
  c.hdr.title = title;
  c.hdr.nInsetPlans = binary.nInsetPlans;
  c.hdr.a = 1;
  c.hdr.b = int(std::lround(binary.hiLoScaleFactor));
  c.hdr.xTilesHR = binary.xTilesHR;
  c.hdr.yTilesHR = binary.yTilesHR;
  c.hdr.xTilesLR = binary.xTilesLR;
  c.hdr.yTilesLR = binary.yTilesLR;
  c.hdr.producer1 = c.hdr.producer2 = country;
  ChartRecordFixture& record = *c.diskRecord;
  record.title = title;
  record.nInsetPlans = binary.nInsetPlans;
  record.planPointers.clear();
  record.scale = binary.panels.front().scale;
  record.vertices.clear();
  // The outline is stored in thousandths of a minute, so positions are rounded to 0.06 seconds of
  // arc. chartStubsFile takes the stub's coverage from these vertices, which keeps stub and disk
  // catalogue equal.
  for (const auto& [lon, lat] : binary.panels.front().vertices)
    record.vertices.push_back(catalogueVertex(lon, lat));
  // Must stay last: the lines above still read binary, and the move empties it. Fixtures are
  // copied when grouped by service, and the shared pointer lets those copies use one chart instead
  // of duplicating its tiles.
  c.binary = std::make_shared<const ChartBinaryFixture>(std::move(binary));
  return c;
}

ChartDatabaseFixture sampleChartDatabase() {
  ChartDatabaseFixture f;
  f.publishers = {standardPublishers()[0], standardPublishers()[1]};
  // Off the south coast of England at about 1:310,000 and 1:620,000 (a
  // second of arc per pixel, and half of one), and off New South Wales.
  f.charts.push_back(openableChart("GB", 2, sampleChart("2045", 30, 18, -9000, 182400, 1.0, true, 3),
                                   "Keel Sound and Approaches"));
  f.charts.push_back(openableChart("GB", 2, sampleChart("2050", 12, 10, -12600, 183600, 0.5, false, 5),
                                   "Western Approaches to Haven Bay"));
  f.charts.push_back(openableChart("AU", 4,
                                   sampleChart("AUS200", 16, 12, 543600, -121200, 1.0, true, 11),
                                   "Port Merrow to Cape Lorn"));
  f.serviceStatus = {{2, {true, true}}, {4, {true, true}}};
  return f;
}

// Deals the charts out in turn: i = 4 gives p = 1 and so "AUS1004" in service 4. Numbers grow with
// i, so none repeats. The publishers are there even for a count of 0, and no service gets a status
// file.
ChartDatabaseFixture largeChartDatabase(int count) {
  ChartDatabaseFixture f;
  f.publishers = standardPublishers();
  const char* countries[] = {"GB", "AU", "NZ"};
  const int services[] = {2, 4, 6};
  const char* prefixes[] = {"", "AUS", "NZ"};
  for (int i = 0; i < count; ++i) {
    const int p = i % 3;
    std::string number = prefixes[p] + std::to_string(1000 + i);
    // AU expects 2274 here and not the 2257 of everyStatusDatabase, because its disk catalogue is
    // written this time.
    f.charts.push_back(
        chart("large " + number, countries[p], services[p], number, p == 2 ? 2279 : 2274));
  }
  return f;
}

}  // namespace kh::fixtures
