// ZQHCRFPublisher.cpp: the publishers of the controller's table, their disk
// catalogues and the permission walk of their database folders.
#include "charts/model/ZQHCRFPublisher.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "charts/model/HCRFRecords.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQARCSDateTransformer.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/Numbers.hpp"
#include "platform/Observable.hpp"

namespace {

// Folders need the execute bits to be entered; regular files get none.
constexpr unsigned kFolderMode = 0755;
constexpr unsigned kFileMode = 0644;

// README.CDV: label at characters 2-11, date at 12-19.
constexpr std::size_t kCDVLabelOffset = 2;
constexpr std::size_t kCDVLabelWidth = 10;
constexpr std::size_t kCDVDateOffset = 12;
constexpr std::size_t kCDVDateWidth = 8;

// CHART.PTR: 18-byte records of number (8), offset (7) and marker (3).
constexpr std::size_t kPointerRecordLength = 18;
constexpr std::size_t kPointerNumberWidth = 8;
constexpr std::size_t kPointerOffsetWidth = 7;

// Square pointer files: every header record is looked at through five bytes.
constexpr std::size_t kSquareHeaderLength = 5;
// Counted from the byte after a chart record's '2' marker.
constexpr std::size_t kSquareOffsetWidth = 7;

std::filesystem::path catalogueFile(std::string_view base, std::string_view extension) {
  return std::filesystem::path(std::string(ZQDCHARTCAT)) /
         (std::string(base) + "." + std::string(extension));
}

// Gives nullopt alike for an unset folder, a name that is not found and anything but a regular
// file, so callers handle all of these as "missing".
std::optional<kh::Bytes> readInFolder(const std::optional<std::filesystem::path>& folder,
                                      const std::filesystem::path& relative) {
  if (!folder) return std::nullopt;
  auto path = kh::findPathIgnoringCase(*folder, relative);
  if (!path) return std::nullopt;
  if (kh::fileTypeOf(*path) != kh::FileType::regular) return std::nullopt;
  return kh::readFile(*path);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A two-digit count or square number: (first digit) x 10 + (second digit);
// nullopt when either is not a digit.
std::optional<int> twoDigits(std::span<const std::uint8_t> data, std::size_t offset) {
  auto field = kh::hcrfField(data, offset, 2);
  if (!field || !isDigit((*field)[0]) || !isDigit((*field)[1])) return std::nullopt;
  // '4','2' gives 42 and '0','7' gives 7, so a result lies between 0 and 99.
  return ((*field)[0] - '0') * 10 + ((*field)[1] - '0');
}

// Changes the mode without following a final symbolic link, so a link swapped
// in during the walk is never followed out of the tree.
bool setModeNoFollow(const std::filesystem::path& path, unsigned mode) {
  return ::fchmodat(AT_FDCWD, path.c_str(), static_cast<mode_t>(mode), AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

ZQHCRFPublisher::ZQHCRFPublisher() = default;
ZQHCRFPublisher::~ZQHCRFPublisher() = default;

// Does not call setPublisher on the services: linking each one back to the new publisher is left
// to the caller.
std::shared_ptr<ZQHCRFPublisher> ZQHCRFPublisher::publisherWithChartServices(
    std::vector<std::shared_ptr<ZQHCRFChartService>> services, std::int32_t intID,
    std::string countryAbbreviation, std::string brand, std::string folderPathKey) {
  auto publisher = std::make_shared<ZQHCRFPublisher>();
  publisher->chartServices_ = std::move(services);
  publisher->intID_ = intID;
  publisher->countryAbbreviation_ = std::move(countryAbbreviation);
  publisher->brand_ = std::move(brand);
  publisher->folderPathKey_ = std::move(folderPathKey);
  return publisher;
}

// Scans the table in order and returns the first match. Entries are dereferenced unchecked, so the
// table must hold no null publisher.
std::shared_ptr<ZQHCRFPublisher> ZQHCRFPublisher::publisherWithCountryAbbreviation(
    std::string_view abbreviation) {
  for (const auto& publisher : ZQARCSController::sharedARCSController().publishers())
    if (publisher->countryAbbreviation() == abbreviation) return publisher;
  return nullptr;
}

std::shared_ptr<ZQHCRFPublisher> ZQHCRFPublisher::publisherWithIntID(std::int32_t intID) {
  for (const auto& publisher : ZQARCSController::sharedARCSController().publishers())
    if (publisher->intID() == intID) return publisher;
  return nullptr;
}

std::shared_ptr<ZQHCRFPublisher> ZQHCRFPublisher::greatBritain() {
  return publisherWithCountryAbbreviation(ZQDGB);
}
std::shared_ptr<ZQHCRFPublisher> ZQHCRFPublisher::australia() {
  return publisherWithCountryAbbreviation(ZQDAU);
}
std::shared_ptr<ZQHCRFPublisher> ZQHCRFPublisher::nZealand() {
  return publisherWithCountryAbbreviation(ZQDNZ);
}

// These three tests compare the abbreviation, not the identity, so their answer changes with
// setCountryAbbreviation.
bool ZQHCRFPublisher::isGreatBritain() const {
  return countryAbbreviation_ == ZQDGB;
}
bool ZQHCRFPublisher::isAustralia() const {
  return countryAbbreviation_ == ZQDAU;
}
bool ZQHCRFPublisher::isNewZealand() const {
  return countryAbbreviation_ == ZQDNZ;
}

// Reads the defaults at each call, so a changed folder counts from the next call. Catalogues
// already loaded from the old folder stay until nilOutCatalogues, and a date already read until
// setCatalogueDate(nullopt).
std::optional<std::filesystem::path> ZQHCRFPublisher::folderPathHD() const {
  auto path = ZQARCSController::sharedARCSController().defaults().stringForKey(folderPathKey_);
  // An empty setting counts as unset; otherwise file names would be looked up below an empty path.
  if (!path || path->empty()) return std::nullopt;
  return std::filesystem::path(*path);
}

std::vector<std::shared_ptr<ZQARCSChart>> ZQHCRFPublisher::chartsForThisPublisherInArray(
    const std::vector<std::shared_ptr<ZQARCSChart>>& charts) const {
  std::vector<std::shared_ptr<ZQARCSChart>> result;
  for (const auto& chart : charts)
    if (chart && chart->publisher().get() == this) result.push_back(chart);
  return result;
}

bool ZQHCRFPublisher::changePermissionsRecursively() const {
  auto root = folderPathHD();
  // With no folder set there is nothing to change, which counts as success.
  if (!root) return true;
  bool ok = true;
  kh::walkFiles(*root, [&](const kh::WalkEntry& entry) {
    unsigned wanted = 0;
    if (entry.type == kh::FileType::directory) {
      wanted = kFolderMode;
    } else if (entry.type == kh::FileType::regular) {
      wanted = kFileMode;
    } else {
      return true;  // links and special files are left alone
    }
    auto mode = kh::filePermissions(entry.path);
    // An entry that already has the wanted mode is not touched. When its mode cannot be read, the
    // change is still tried, and a failure there is reported.
    if (mode && *mode == wanted) return true;
    if (!setModeNoFollow(entry.path, wanted)) {
      kh::log("Failed to change permissions for " + entry.relative.string());
      // Nothing sets this back to true, so later successes do not hide an earlier failure.
      ok = false;
    }
    return true;
  });
  return ok;
}

// A date once read is returned without touching the disk. While it is missing, each call tries the
// file again and clears the display text.
std::optional<std::string> ZQHCRFPublisher::catalogueDate() {
  if (catalogueDate_) return catalogueDate_;
  auto data = readInFolder(folderPathHD(), std::string(ZQDREADMECDV));
  auto date = data ? kh::hcrfField(*data, kCDVDateOffset, kCDVDateWidth) : std::nullopt;
  if (!date) {
    setCatalogueDateForDisplay(std::nullopt);
    return std::nullopt;
  }
  // Stored directly, not through setCatalogueDate, so this first read sends no notification for
  // "catalogueDate"; the display text below does go through its setter.
  catalogueDate_ = std::string(*date);
  // The label ends at byte 12 and the date at byte 20, so a file long enough for the date also
  // holds the label, and the result can be dereferenced unchecked.
  const std::string label(
      kh::trimWhiteSpace(*kh::hcrfField(*data, kCDVLabelOffset, kCDVLabelWidth)));
  // An eight-digit date is a day (00:00 GMT): shown in GMT so every zone
  // sees the same day. A date that is not one (blank, "00000000") shows the
  // label alone.
  if (auto day = ZQARCSDateTransformer::dayText(*catalogueDate_)) {
    setCatalogueDateForDisplay(label + " (" + *day + ")");
  } else {
    setCatalogueDateForDisplay(label);
  }
  return catalogueDate_;
}

// Leaves catalogueDateForDisplay as it was. After a reset to nullopt, the old display text stays
// until the next catalogueDate call reads the file.
void ZQHCRFPublisher::setCatalogueDate(std::optional<std::string> date) {
  kh::setAndNotify(*this, "catalogueDate", catalogueDate_, std::move(date));
}

void ZQHCRFPublisher::setCatalogueDateForDisplay(std::optional<std::string> value) {
  kh::setAndNotify(*this, "catalogueDateForDisplay", catalogueDateForDisplay_, std::move(value));
}

// The bytes are shared and const: a caller's pointer stays valid after nilOutCatalogues, while
// later calls load the file anew.
std::shared_ptr<const kh::Bytes> ZQHCRFPublisher::chartCatalogue() {
  if (!chartCatalogue_) {
    if (auto data = readInFolder(folderPathHD(), catalogueFile(ZQDCHART, ZQDCAT)))
      chartCatalogue_ = std::make_shared<const kh::Bytes>(std::move(*data));
  }
  return chartCatalogue_;
}

std::shared_ptr<const kh::Bytes> ZQHCRFPublisher::planCatalogue() {
  if (!planCatalogue_) {
    if (auto data = readInFolder(folderPathHD(), catalogueFile(ZQDPLAN, ZQDCAT)))
      planCatalogue_ = std::make_shared<const kh::Bytes>(std::move(*data));
  }
  return planCatalogue_;
}

std::shared_ptr<const ZQHCRFPublisher::CataloguePointers> ZQHCRFPublisher::cataloguePointers() {
  // Tests the pointer, not the map: a file that gives no usable records is kept as an empty map
  // and not parsed again.
  if (!cataloguePointers_) {
    auto data = readInFolder(folderPathHD(), catalogueFile(ZQDCHART, ZQDPTR));
    if (!data) {
      kh::log("Found no CHART.PTR file on HD");
      return nullptr;
    }
    cataloguePointers_ = std::make_shared<const CataloguePointers>(parseCataloguePointers(*data));
  }
  return cataloguePointers_;
}

ZQHCRFPublisher::CataloguePointers ZQHCRFPublisher::parseCataloguePointers(
    std::span<const std::uint8_t> data) {
  CataloguePointers pointers;
  // Whole records only: 40 bytes give 2 records, and the 4 bytes left over are ignored. This bound
  // also lets the fields below be dereferenced unchecked, since both lie within the record's first
  // 15 bytes.
  const std::size_t records = data.size() / kPointerRecordLength;
  pointers.reserve(records);
  for (std::size_t i = 0; i < records; ++i) {
    const std::size_t start = i * kPointerRecordLength;
    const std::string_view numberField = *kh::hcrfField(data, start, kPointerNumberWidth);
    if (numberField.front() == ' ') break;  // a blank first character ends the list
    // Cuts the padding: "1234    " gives "1234". A number that fills all 8 characters has no
    // blank, and substr then keeps the whole field.
    const std::string_view number = numberField.substr(0, numberField.find(' '));
    auto checked = kh::checkedChartNumber(number);
    if (!checked) continue;
    const std::string_view offset =
        *kh::hcrfField(data, start + kPointerNumberWidth, kPointerOffsetWidth);
    // When a number occurs twice, the later record's offset replaces the earlier one.
    pointers[*checked] = kh::lenientInt(offset);
  }
  return pointers;
}

// Drops only this publisher's references. The catalogue date and its display text are not reset
// here.
void ZQHCRFPublisher::nilOutCatalogues() {
  chartCatalogue_.reset();
  planCatalogue_.reset();
  cataloguePointers_.reset();
}

// Nothing is cached: each call reads the square file again. For example, "NE" and "5000" give
// CHARTCAT/NE/5000.
std::optional<kh::Bytes> ZQHCRFPublisher::squarePointerDataForQuadrant(
    std::string_view quadrant, std::string_view tenDegSquareFilename) const {
  // Both names become path components: a separator or an empty name is refused
  // here, "." and ".." by the case-insensitive lookup.
  if (quadrant.empty() || tenDegSquareFilename.empty() ||
      quadrant.find('/') != std::string_view::npos ||
      tenDegSquareFilename.find('/') != std::string_view::npos)
    return std::nullopt;
  return readInFolder(folderPathHD(), std::filesystem::path(std::string(ZQDCHARTCAT)) /
                                          std::string(quadrant) /
                                          std::string(tenDegSquareFilename));
}

// Reads chart records from pos, the start of the first one. The count is an upper limit: the end
// of the data, a wrong marker or a cut-off offset ends the list early, and the entries found so
// far are still returned.
std::vector<std::shared_ptr<ZQARCSCatalogueEntry>> ZQHCRFPublisher::readChartRecords_(
    std::span<const std::uint8_t> square, std::size_t pos, int count, const Charts& charts,
    const kh::Bytes* catalogue) {
  std::vector<std::shared_ptr<ZQARCSCatalogueEntry>> result;
  for (int i = 0; i < count; ++i) {
    if (pos >= square.size()) break;  // the file ends before its records do
    if (square[pos] != '2') {
      kh::log("Corrupted chart record. Record did not begin with '2'");
      break;
    }
    auto offsetField = kh::hcrfField(square, pos + 1, kSquareOffsetWidth);
    if (!offsetField) break;
    auto record =
        ZQARCSCatalogueEntry::catalogueEntryAtPointer(kh::lenientInt(*offsetField), catalogue);
    // An offset that gives no catalogue entry is left out, which keeps the list free of nulls, but
    // it still uses up one of the count.
    if (record) {
      record->matchToBestAvailableChartInArray(charts);
      result.push_back(std::move(record));
    }
    // Runs for left-out entries too; otherwise the next pass would read the same record again.
    pos = static_cast<std::size_t>(ZQOffsetToEOR(square, static_cast<std::int32_t>(pos + 1)));
  }
  return result;
}

std::vector<std::shared_ptr<ZQARCSCatalogueEntry>> ZQHCRFPublisher::smallScaleChartsInSquareData(
    std::span<const std::uint8_t> square, const kh::Bytes* catalogue, const Charts& charts) {
  if (square.size() < kSquareHeaderLength || square[0] != '0') return {};
  // The count is at characters 3 and 4: a header of "05007" gives 7. Characters that are not
  // digits give 0 and so an empty list.
  const int count = twoDigits(square, 3).value_or(0);
  const auto pos = static_cast<std::size_t>(ZQOffsetToEOR(square, 0));
  return readChartRecords_(square, pos, count, charts, catalogue);
}

std::vector<std::shared_ptr<ZQARCSCatalogueEntry>>
ZQHCRFPublisher::oneDegreeSquareChartsInSquareData(std::int32_t oneDegreeSquare,
                                                   std::span<const std::uint8_t> square,
                                                   const kh::Bytes* catalogue, const Charts& charts,
                                                   std::string_view brand) {
  const std::size_t size = square.size();
  std::size_t pos = 0;
  while (pos + kSquareHeaderLength <= size) {
    // For square 42 the header "14203" matches and gives a count of 3. Square digits that cannot
    // be read give nullopt, which equals no number, so such a record is passed over.
    if (square[pos] == '1' && twoDigits(square, pos + 1) == oneDegreeSquare) {
      const int count = twoDigits(square, pos + 3).value_or(0);
      const auto first =
          static_cast<std::size_t>(ZQOffsetToEOR(square, static_cast<std::int32_t>(pos)));
      return readChartRecords_(square, first, count, charts, catalogue);
    }
    // Steps one record at a time over whatever does not match, including the small-scale list at
    // the start and other squares' chart records.
    pos = static_cast<std::size_t>(ZQOffsetToEOR(square, static_cast<std::int32_t>(pos)));
  }
  // Ending exactly at the size means that the square is simply not listed, which is not logged.
  if (pos != size) {
    // The last record had no marker, or too few bytes for a header.
    kh::log("Scanned past end of " + std::string(brand) +
            " .PTR file when searching for 1-degree square: " + std::to_string(oneDegreeSquare));
  }
  return {};
}

std::vector<std::shared_ptr<ZQARCSCatalogueEntry>>
ZQHCRFPublisher::smallScaleChartsInTenDegreeSquare(std::string_view tenDegSquareFilename,
                                                   std::string_view quadrant) {
  auto square = squarePointerDataForQuadrant(quadrant, tenDegSquareFilename);
  if (!square) return {};
  const auto charts = ZQARCSController::sharedARCSController().chartsForPublisher(this);
  // Held in a local for the whole read, because the reader gets only a raw pointer. It may be null
  // when CHART.CAT is missing.
  const auto catalogue = chartCatalogue();
  return smallScaleChartsInSquareData(*square, catalogue.get(), charts);
}

std::vector<std::shared_ptr<ZQARCSCatalogueEntry>>
ZQHCRFPublisher::largeScaleChartsInOneDegreeSquare(std::int32_t oneDegreeSquare,
                                                   std::string_view tenDegreeSquare,
                                                   std::string_view quadrant) {
  auto square = squarePointerDataForQuadrant(quadrant, tenDegreeSquare);
  if (!square) return {};
  const auto charts = ZQARCSController::sharedARCSController().chartsForPublisher(this);
  const auto catalogue = chartCatalogue();
  auto result =
      oneDegreeSquareChartsInSquareData(oneDegreeSquare, *square, catalogue.get(), charts, brand_);
  // Both lists come from the same bytes, so the square file is read once. They are joined without
  // a check for duplicates: a chart listed in both appears twice.
  auto small = smallScaleChartsInSquareData(*square, catalogue.get(), charts);
  result.insert(result.end(), small.begin(), small.end());
  return result;
}

// Replaces the list without notifying observers and without changing the services' own publisher
// pointers.
void ZQHCRFPublisher::setChartServices(std::vector<std::shared_ptr<ZQHCRFChartService>> value) {
  chartServices_ = std::move(value);
}

void ZQHCRFPublisher::setAgreementStatus(std::int32_t value) {
  kh::setAndNotify(*this, "agreementStatus", agreementStatus_, value);
}

kh::Value ZQHCRFPublisher::valueForKey(std::string_view key) const {
  if (key == "countryAbbreviation") return kh::Value(countryAbbreviation_);
  if (key == "brand") return kh::Value(brand_);
  if (key == "folderPathKey") return kh::Value(folderPathKey_);
  // Reads the field instead of calling catalogueDate, so a key lookup never loads README.CDV and
  // gives an empty value until the date has been read or set.
  if (key == "catalogueDate") return catalogueDate_ ? kh::Value(*catalogueDate_) : kh::Value();
  if (key == "catalogueDateForDisplay")
    return catalogueDateForDisplay_ ? kh::Value(*catalogueDateForDisplay_) : kh::Value();
  if (key == "intID") return kh::Value(static_cast<std::int64_t>(intID_));
  if (key == "agreementStatus") return kh::Value(static_cast<std::int64_t>(agreementStatus_));
  // Keys not handled above, such as "chartServices", go to the base class.
  return Object::valueForKey(key);
}
