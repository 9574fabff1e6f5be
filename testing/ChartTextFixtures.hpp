// ChartTextFixtures.hpp: generated text halves of HCRF charts and catalogues
// for tests: the chart header HDR, README.CDV, the MISC/*.TAB code tables,
// CHARTCAT/CHART.CAT, PLAN.CAT, CHART.PTR and the square pointer files.
//
// Each writer takes plain parameters and gives the bytes; the expected*
// functions say what a correct reader must find in them (fields trimmed,
// pixel sizes, SDD origin, vertices in seconds of arc). Broken variants come
// from raw field overrides (a count "-1", a scale factor 0, a chart number
// "..") and from cutting the bytes short; truncations() lists every prefix.
//
// Example:
//   kh::fixtures::HDRFixture hdr;                 // chart 2000, 80 x 45 tiles
//   kh::Bytes bytes = kh::fixtures::writeHDR(hdr);
//   kh::fixtures::HDRExpected want = kh::fixtures::expectedHDR(hdr);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Geometry.hpp"
#include "platform/Value.hpp"

namespace kh::fixtures {

/// The end-of-record marker of HCRF text files.
inline constexpr std::string_view kMarker = "\x0B\x0D\x0A";

/// The text followed by the marker.
std::string textRecord(std::string_view text);
/// The text padded with blanks (or cut) to exactly `width` characters.
std::string padded(std::string_view text, std::size_t width);
/// The number with leading zeros to `width` digits ("%0*d"; a negative number
/// keeps its '-').
std::string zeros(long long value, std::size_t width);
inline Bytes bytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}
/// Every prefix of the bytes, the empty one included and the whole excluded.
std::vector<Bytes> truncations(const Bytes& bytes);
/// Writes the file, making its folders.
void writeFileMakingFolders(const std::filesystem::path& path, const Bytes& bytes);

/// A folder under the system's temporary folder, removed with its contents
/// when the object goes.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// --- HDR -------------------------------------------------------------------

struct HDRFixture {
  std::string country = "GB";
  std::string chartNumber = "2000";
  std::string fileIssueDate = "20090305";
  std::string paperEditionDate = "20080612";
  int nInsetPlans = 2;
  std::string versionHCRF = "3.00 ";
  std::string latestNMBase = "200901234";
  std::string title = "Dover Strait Western Part";
  std::string intChartNumber = "1406";
  std::string producer1 = "GB";
  std::string producer2 = "FR";
  int a = 1;  // hiLoScaleFactor = b / a
  int b = 4;
  int xTilesHR = 80;
  int yTilesHR = 45;
  int xTilesLR = 20;
  int yTilesLR = 12;
  int c = 100;  // SDD inset: left, top, reduction factor
  int d = 200;
  int e = 10;
  std::string explanatoryText = "Depths in metres. Heights in metres above MHWS.";
  bool markerAfterRecord3 = true;
  // Raw field texts written instead of the formatted values (broken variants).
  std::optional<std::string> rawChartNumber;  // 8 characters
  std::optional<std::string> rawInsetPlans;   // 2 characters
  std::optional<std::string> rawScaleA;       // 3 characters
};

struct HDRExpected {
  std::string country, chartNumber, fileIssueDate, paperEditionDate;
  int nInsetPlans = 0;
  std::string versionHCRF, latestNMBase, title, intChartNumber, producer1, producer2;
  double hiLoScaleFactor = 0;
  int xTilesHR = 0, yTilesHR = 0, xTilesLR = 0, yTilesLR = 0;
  double xPixelsHR = 0, yPixelsHR = 0, xPixelsLR = 0, yPixelsLR = 0;
  Point sddOrigin;
  double sddScaleFactor = 0;
  std::string explanatoryText;
};

Bytes writeHDR(const HDRFixture& hdr);
/// What a reader must find in a valid fixture (no raw overrides).
HDRExpected expectedHDR(const HDRFixture& hdr);

// --- README.CDV and code tables ----------------------------------------------

/// Country (2), label (10), date (8), kind (6: "HCRF_A" chart CD, "HCRF_B" update CD).
Bytes writeReadmeCDV(std::string_view country, std::string_view label, std::string_view date,
                     std::string_view kind = "HCRF_A");

/// A .TAB file: a 5-byte header, then 36-byte records of code (3) and text (30).
Bytes writeCodeTable(const std::vector<std::pair<std::string, std::string>>& entries);

// --- Catalogues --------------------------------------------------------------

/// A coverage vertex as the catalogue stores it.
struct CatalogueVertex {
  bool south = false;
  int latDegrees = 0;
  int latThousandths = 0;  // thousandths of a minute
  bool west = false;
  int lonDegrees = 0;
  int lonThousandths = 0;
  /// x the longitude, y the latitude, seconds of arc.
  Point seconds() const;
};

struct ChartRecordFixture {
  std::string country = "GB";
  std::string chartNumber = "2000";
  std::string rasterChartIssueDate = "20090305";
  std::string latestCorrectionIssueDate = "20090401";  // or eight blanks
  std::string fileIssueDateN00 = "20090305";
  std::string editionDate = "20080612";
  std::string intChartNumber = "1406";
  std::string title = "Dover Strait Western Part";
  std::string latestNM = "200901234";
  int nInsetPlans = 1;
  std::string chartCDNumber = "CD3";
  int scale = 75000;
  std::string depthUnits = "M";
  std::string checksumRaster = "1A2B3C4D";  // or eight blanks
  std::string checksumIndex = "        ";
  std::vector<CatalogueVertex> vertices{{false, 50, 30500, false, 1, 15250},
                                        {false, 51, 0, false, 2, 0},
                                        {false, 50, 0, false, 2, 0}};
  /// Plan key (2) and offset into PLAN.CAT.
  std::vector<std::pair<std::string, int>> planPointers;
  std::vector<std::string> noticeNumbers{"200900012", "200900345"};
  std::optional<std::string> rawChartNumber;  // 8 characters
  std::optional<std::string> rawInsetPlans;   // 2 characters
};

struct PlanRecordFixture {
  std::string country = "GB";
  std::string chartNumber = "2000";
  std::string fileIssueDateNXX = "20090305";
  int panelNumber = 1;
  int scale = 12500;
  std::string depthUnits = "M";
  std::string title = "Dover Harbour";
  std::vector<CatalogueVertex> vertices{{false, 51, 6000, false, 1, 18000},
                                        {false, 51, 8000, false, 1, 20000}};
};

/// The records back to back, with the offset at which each begins.
struct CatalogueFile {
  Bytes bytes;
  std::vector<int> offsets;
};

/// CHART.CAT: each entry as its four records (header, coverage, plan pointers,
/// notices), preceded by `leadingBytes` of filler (so offsets are not 0).
CatalogueFile writeChartCatalogue(const std::vector<ChartRecordFixture>& charts,
                                  std::size_t leadingBytes = 0);
/// One CHART.CAT entry's bytes.
std::string chartRecordText(const ChartRecordFixture& chart);
/// PLAN.CAT: each plan as its header and coverage record.
CatalogueFile writePlanCatalogue(const std::vector<PlanRecordFixture>& plans);

/// CHART.PTR: 18-byte records of number (8, blank padded), offset (7), marker.
Bytes writeChartPointers(const std::vector<std::pair<std::string, int>>& pointers);

/// A square pointer file: the small-scale header ("0", two characters not
/// read, count), its chart records ("2" and a 7-digit CHART.CAT offset), then
/// for each one-degree square its header ("1", square number, count) and records.
struct SquareFixture {
  std::vector<int> smallScaleOffsets;
  std::vector<std::pair<int, std::vector<int>>> oneDegreeSquares;
  bool markerAtEnd = true;
};
Bytes writeSquareFile(const SquareFixture& square);

}  // namespace kh::fixtures
