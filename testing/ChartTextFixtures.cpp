// ChartTextFixtures.cpp: writers of HCRF text files and catalogues for tests.
#include "testing/ChartTextFixtures.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace kh::fixtures {

// Builds the bytes of chart text files field by field, so that tests can hand a reader input whose
// content they know. Each writer fits its fields to fixed widths with padded and zeros, ends or
// separates records with the marker, and turns the finished string into bytes as the last step.
// The catalogue writers also note the offset at which each entry starts; the pointer and square
// writers take such offsets as plain numbers. expectedHDR works out from the same fixture what a
// reader should report, and TemporaryFolder holds files on disk for as long as it lives.
std::string textRecord(std::string_view text) {
  std::string out(text);
  out += kMarker;
  return out;
}

// Cutting as well as filling keeps a field from moving the ones behind it: "2000" at width 8 gets
// four blanks, "HCRF_A" at width 2 becomes "HC".
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

// The sign counts towards the width, so -5 at width 3 gives "-05". Nothing is cut: 1234 at width 3
// stays "1234" and moves every later field by one.
std::string zeros(long long value, std::size_t width) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  // The test for 0 keeps the unsigned width - 1 from wrapping to a huge number.
  const std::size_t room = negative ? (width > 0 ? width - 1 : 0) : width;
  if (digits.size() < room) digits.insert(0, room - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

// Makes one vector per input byte, so the copying grows with the square of the size. Empty input
// gives an empty list.
std::vector<Bytes> truncations(const Bytes& bytes) {
  std::vector<Bytes> out;
  for (std::size_t n = 0; n < bytes.size(); ++n) out.emplace_back(bytes.begin(), bytes.begin() + n);
  return out;
}

void writeFileMakingFolders(const std::filesystem::path& path, const Bytes& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // One check after the write also catches a failed open, since writing to a stream that did not
  // open leaves it in a failed state.
  if (!out) throw std::runtime_error("could not write fixture " + path.string());
}

// mkdtemp replaces the six X characters in place, so the pattern must be a writable string, and
// path_ is taken from it only after success.
TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kh-fixture-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// Errors go into ec because an exception leaving a destructor would end the program.
TemporaryFolder::~TemporaryFolder() {
  std::error_code ec;
  // Make every folder writable first, so modes a test set don't block removal.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Links are skipped because changing permissions follows them and would alter a folder outside
    // this one. The change comes before the increment, which is what opens the folder.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

// --- HDR -------------------------------------------------------------------

Bytes writeHDR(const HDRFixture& h) {
  // Record 1 has 3 + 2 + 8 + 8 + 8 + 2 + 5 = 36 characters before the trailing bytes.
  std::string r1 = "HDR";
  r1 += padded(h.country, 2);
  // Raw text is fitted to the same width, so a broken value leaves the later fields in place.
  r1 += h.rawChartNumber ? padded(*h.rawChartNumber, 8) : padded(h.chartNumber, 8);
  r1 += padded(h.fileIssueDate, 8);
  r1 += padded(h.paperEditionDate, 8);
  r1 += h.rawInsetPlans ? padded(*h.rawInsetPlans, 2) : zeros(h.nInsetPlans, 2);
  r1 += padded(h.versionHCRF, 5);
  r1 += "ABC";  // trailing bytes of record 1 that the reader does not read

  // The texts fill 118 characters, so a stands at offset 118, b at 121 and c at 135, and the
  // record is 150 long while every number fits its width.
  std::string r2 = padded(h.latestNMBase, 9);
  r2 += padded(h.title, 100);
  r2 += padded(h.intChartNumber, 5);
  r2 += padded(h.producer1, 2);
  r2 += padded(h.producer2, 2);
  r2 += h.rawScaleA ? padded(*h.rawScaleA, 3) : zeros(h.a, 3);
  r2 += zeros(h.b, 4);
  r2 += zeros(h.xTilesHR, 3);
  r2 += zeros(h.yTilesHR, 3);
  r2 += zeros(h.xTilesLR, 2);
  r2 += zeros(h.yTilesLR, 2);
  r2 += zeros(h.c, 5);
  r2 += zeros(h.d, 5);
  r2 += zeros(h.e, 5);

  std::string text = textRecord(r1) + textRecord(r2) + " \t" + h.explanatoryText + "  ";
  // Without the marker the explanatory text runs to the end of the file; with it, a reader must
  // stop there and ignore the next record.
  if (h.markerAfterRecord3) text += std::string(kMarker) + textRecord("IGNORED RECORD 4");
  return bytesOf(text);
}

namespace {
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // Text of blanks only has to leave here, as substr with npos as its start would throw.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}
}  // namespace

// Country, chart number, dates and producers are copied unchanged, so they must fit their field
// widths or the written text will differ. Version and latest NM keep their padding, while the
// title and international number are trimmed.
HDRExpected expectedHDR(const HDRFixture& h) {
  HDRExpected x;
  x.country = h.country;
  x.chartNumber = h.chartNumber;
  x.fileIssueDate = h.fileIssueDate;
  x.paperEditionDate = h.paperEditionDate;
  x.nInsetPlans = h.nInsetPlans;
  x.versionHCRF = padded(h.versionHCRF, 5);
  x.latestNMBase = padded(h.latestNMBase, 9);
  x.title = trimmed(padded(h.title, 100));
  x.intChartNumber = trimmed(padded(h.intChartNumber, 5));
  x.producer1 = h.producer1;
  x.producer2 = h.producer2;
  x.hiLoScaleFactor = double(h.b) / h.a;
  x.xTilesHR = h.xTilesHR;
  x.yTilesHR = h.yTilesHR;
  x.xTilesLR = h.xTilesLR;
  x.yTilesLR = h.yTilesLR;
  x.xPixelsHR = 128.0 * h.xTilesHR;
  x.yPixelsHR = 128.0 * h.yTilesHR;
  x.xPixelsLR = 128.0 * h.xTilesLR;
  x.yPixelsLR = 128.0 * h.yTilesLR;
  x.sddScaleFactor = h.e;
  // d counts down from the top edge and the origin counts up from the bottom. With the defaults
  // the height is 45 * 128 = 5760, so y is 5760 - (576 + 200) = 4984. A zero e would divide by
  // zero, so the origin then keeps its default.
  if (h.e != 0) x.sddOrigin = Point{float(h.c), float(x.yPixelsHR - (x.yPixelsHR / h.e + h.d))};
  x.explanatoryText = trimmed(h.explanatoryText);
  return x;
}

// --- README.CDV and code tables ----------------------------------------------

Bytes writeReadmeCDV(std::string_view country, std::string_view label, std::string_view date,
                     std::string_view kind) {
  return bytesOf(padded(country, 2) + padded(label, 10) + padded(date, 8) + padded(kind, 6) +
                 "\r\n");
}

Bytes writeCodeTable(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string text = "TAB01";
  for (const auto& [code, name] : entries) text += textRecord(padded(code, 3) + padded(name, 30));
  return bytesOf(text);
}

// --- Catalogues --------------------------------------------------------------

Point CatalogueVertex::seconds() const {
  // 50 degrees and 30500 thousandths give 180000 + 1830 = 181830 seconds.
  double lat = latDegrees * 3600.0 + latThousandths * 60.0 / 1000.0;
  double lon = lonDegrees * 3600.0 + lonThousandths * 60.0 / 1000.0;
  return Point{float(west ? -lon : lon), float(south ? -lat : lat)};
}

namespace {
// Each vertex takes 8 + 9 = 17 characters, such as "+5030500+00115250". The sign comes from the
// flag, so a vertex at 0 degrees can still be south or west.
std::string verticesText(const std::vector<CatalogueVertex>& vertices) {
  std::string out;
  for (const CatalogueVertex& v : vertices) {
    out += v.south ? "-" : "+";
    out += zeros(v.latDegrees, 2) + zeros(v.latThousandths, 5);
    out += v.west ? "-" : "+";
    out += zeros(v.lonDegrees, 3) + zeros(v.lonThousandths, 5);
  }
  return out;
}
}  // namespace

std::string chartRecordText(const ChartRecordFixture& c) {
  std::string h = padded(c.country, 2);
  h += c.rawChartNumber ? padded(*c.rawChartNumber, 8) : padded(c.chartNumber, 8);
  h += padded(c.rasterChartIssueDate, 8);
  h += padded(c.latestCorrectionIssueDate, 8);
  h += padded(c.fileIssueDateN00, 8);
  h += padded(c.editionDate, 8);
  h += padded(c.intChartNumber, 5);
  h += padded(c.title, 100);
  h += padded(c.latestNM, 9);
  h += c.rawInsetPlans ? padded(*c.rawInsetPlans, 2) : zeros(c.nInsetPlans, 2);
  h += padded(c.chartCDNumber, 10);
  h += zeros(c.scale, 8);
  h += padded(c.depthUnits, 1);
  h += padded(c.checksumRaster, 8);
  h += padded(c.checksumIndex, 8);
  h += "XYZ";  // bytes behind offset 193 that the reader does not read
  std::string pointers;
  for (const auto& [key, offset] : c.planPointers) pointers += padded(key, 2) + zeros(offset, 7);
  std::string notices;
  for (const std::string& n : c.noticeNumbers) notices += padded(n, 9);
  // Empty lists still produce a bare marker, which keeps the notices in fourth place.
  return textRecord(h) + textRecord(verticesText(c.vertices)) + textRecord(pointers) +
         textRecord(notices);
}

CatalogueFile writeChartCatalogue(const std::vector<ChartRecordFixture>& charts,
                                  std::size_t leadingBytes) {
  CatalogueFile file;
  std::string text(leadingBytes, 'F');
  for (const ChartRecordFixture& c : charts) {
    // The offset is taken before the record is appended, so it includes the filler: 10 leading
    // bytes put the first chart at 10.
    file.offsets.push_back(int(text.size()));
    text += chartRecordText(c);
  }
  file.bytes = bytesOf(text);
  return file;
}

// Chart records point into this file through planPointers, so a test that links the two needs
// these offsets first.
CatalogueFile writePlanCatalogue(const std::vector<PlanRecordFixture>& plans) {
  CatalogueFile file;
  std::string text;
  for (const PlanRecordFixture& p : plans) {
    file.offsets.push_back(int(text.size()));
    std::string h = padded(p.country, 2) + padded(p.chartNumber, 8) +
                    padded(p.fileIssueDateNXX, 8) + zeros(p.panelNumber, 2) + zeros(p.scale, 8) +
                    padded(p.depthUnits, 1) + padded(p.title, 100);
    text += textRecord(h) + textRecord(verticesText(p.vertices));
  }
  file.bytes = bytesOf(text);
  return file;
}

// Pairs are written in the order given, neither sorted nor checked for duplicates.
Bytes writeChartPointers(const std::vector<std::pair<std::string, int>>& pointers) {
  std::string text;
  for (const auto& [number, offset] : pointers)
    text += textRecord(padded(number, 8) + zeros(offset, 7));
  return bytesOf(text);
}

// Markers come before records here, so the last record has none behind it unless markerAtEnd is
// set. One small-scale offset of 5 gives "0XX01", a marker and "20000005".
Bytes writeSquareFile(const SquareFixture& s) {
  std::string text = "0XX" + zeros(long(s.smallScaleOffsets.size()), 2);
  auto records = [&text](const std::vector<int>& offsets) {
    for (int offset : offsets) text += std::string(kMarker) + "2" + zeros(offset, 7);
  };
  records(s.smallScaleOffsets);
  for (const auto& [square, offsets] : s.oneDegreeSquares) {
    // The count comes from the list; 100 or more offsets would need a third digit and break the
    // two-digit field.
    text += std::string(kMarker) + "1" + zeros(square, 2) + zeros(long(offsets.size()), 2);
    records(offsets);
  }
  if (s.markerAtEnd) text += kMarker;
  return bytesOf(text);
}

}  // namespace kh::fixtures
