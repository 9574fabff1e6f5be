// ZQARCSChart+Files.cpp: where a chart's files lie on a chart CD and in a
// chart database on disk, and the reading of its HDR header file.
//
// HDR record 1 (from the start of the file) and record 2 (from the first
// marker) hold fixed-width fields; record 3 is the explanatory text. A header
// too short for its fields, with a chart number that could not be a path
// component, an inset-plan count that is not digits or a scale factor a of 0
// is refused whole: the chart keeps what it had.
#include <system_error>

#include "charts/model/ZQARCSChart.hpp"

#include "charts/model/HCRFRecords.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "charts/model/ZQStringExtensions.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/Numbers.hpp"

namespace {

using Field = kh::HCRFFieldPlace;

// Record 1, from the start of the file.
constexpr Field kPublisher{3, 2};
constexpr Field kChartNumber{5, 8};
constexpr Field kFileIssueDate{13, 8};
constexpr Field kPaperEditionDate{21, 8};
constexpr Field kNInsetPlans{29, 2};
constexpr Field kVersionHCRF{31, 5};
// Each field starts where the one before it ends, and the last ends at 31 + 5 = 36. One successful
// read of this length therefore covers every record 1 field; a field added later must raise it.
constexpr std::size_t kRecord1Length = 36;

// Record 2, from its start.
constexpr Field kLatestNMBase{0, 9};
constexpr Field kTitle{9, 100};
constexpr Field kIntChartNumber{109, 5};
constexpr Field kProducer1{114, 2};
constexpr Field kProducer2{116, 2};
constexpr Field kScaleA{118, 3};
constexpr Field kScaleB{121, 4};
constexpr Field kXTilesHR{125, 3};
constexpr Field kYTilesHR{128, 3};
constexpr Field kXTilesLR{131, 2};
constexpr Field kYTilesLR{133, 2};
constexpr Field kSddC{135, 5};
constexpr Field kSddD{140, 5};
constexpr Field kSddE{145, 5};
// The last field ends at 145 + 5 = 150, the record length that populateHeaderForChart demands
// before it cuts out any field.
constexpr std::size_t kRecord2Length = 150;

constexpr double kTileSize = 128.0;  // pixels across and down a tile

// The result is a view into the record, so it has to be copied before it outlives the file's
// bytes. substr throws if the offset lies past the end, which is why callers pass whole records.
std::string_view at(std::string_view record, Field f) {
  return record.substr(f.offset, f.width);
}

char asciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Compares what follows the last dot, ignoring ASCII case. Just the name's side is raised to upper
// case, so wanted must already be upper case: "2000.chr" matches "CHR" but would not match "chr".
// A name without a dot has no extension and fails.
bool extensionIs(const std::string& name, std::string_view wanted) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string_view ext = std::string_view(name).substr(dot + 1);
  if (ext.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < ext.size(); ++i)
    if (asciiUpper(ext[i]) != wanted[i]) return false;
  return true;
}

}  // namespace

// Works in two halves: first every field that can refuse the header is read and checked, then the
// setters run. Keep any new check before the first setter, or a refused header would leave the
// chart half changed.
bool ZQARCSChart::populateHeaderForChart(ZQARCSChart* chart, const kh::Bytes* data) {
  if (!chart || !data) return false;
  const kh::Bytes& bytes = *data;
  auto record1 = kh::hcrfField(bytes, 0, kRecord1Length);
  // A negative offset means there is no second record. It is tested before the cast to
  // std::size_t, which would turn -1 into a huge offset.
  const std::int32_t start2 = ZQOffsetToEOR(bytes, 0);
  auto record2 = start2 >= 0
                     ? kh::hcrfField(bytes, static_cast<std::size_t>(start2), kRecord2Length)
                     : std::nullopt;
  if (!record1 || !record2) {
    kh::log("Chart header file is too short for its fields. Returning NO.");
    return false;
  }
  const std::string_view r1 = *record1;
  const std::string_view r2 = *record2;

  // The number later names folders and files in pathOnDisk and pathForFileWithExtension, so a bad
  // one is stopped here.
  auto number = kh::checkedChartNumber(at(r1, kChartNumber));
  if (!number) return false;
  auto insets = kh::digitsOnlyCount(at(r1, kNInsetPlans));
  if (!insets) {
    kh::log("Header of chart " + *number +
            " has an inset-plan count that is not a number. Returning NO.");
    return false;
  }
  // a is the divisor of the scale factor b / a set below, so 0 cannot be accepted. With a = 4 and
  // b = 1 the factor is 0.25.
  const double a = kh::lenientDouble(at(r2, kScaleA));
  if (a == 0.0) {
    kh::log("Header of chart " + *number + " has a scale factor of 0. Returning NO.");
    return false;
  }
  const double b = kh::lenientDouble(at(r2, kScaleB));
  const std::int32_t xTilesHR = kh::lenientInt(at(r2, kXTilesHR));
  const std::int32_t yTilesHR = kh::lenientInt(at(r2, kYTilesHR));
  const std::int32_t xTilesLR = kh::lenientInt(at(r2, kXTilesLR));
  const std::int32_t yTilesLR = kh::lenientInt(at(r2, kYTilesLR));
  // Needed before the setters because the diagram's origin is measured from the raster's bottom
  // edge.
  const double yPixelsHR = kTileSize * yTilesHR;
  const double c = kh::lenientDouble(at(r2, kSddC));
  const double d = kh::lenientDouble(at(r2, kSddD));
  const double e = kh::lenientDouble(at(r2, kSddE));
  // c and d place the inset's top-left corner from the raster's top-left; its
  // height is yPixelsHR / e. The origin is its lower-left corner, y upwards.
  // e of 0 means the chart has no source-data diagram: no origin.
  kh::Point sddOrigin;
  // With 20 tiles down, yPixelsHR is 2560. For e = 4 the inset is 640 high; with c = 300 and d =
  // 100 its bottom lies 740 below the top, so the origin is (300, 1820). The test also keeps the
  // division away from 0.
  if (e != 0.0)
    sddOrigin =
        kh::Point{static_cast<float>(c), static_cast<float>(yPixelsHR - (yPixelsHR / e + d))};

  // Record 3, the explanatory text, runs to its own marker (or the end).
  std::string explanatoryText;
  // A header without a third record is still accepted; the text then stays empty.
  if (auto record3 =
          kh::hcrfRecordAt(bytes, static_cast<std::size_t>(ZQOffsetToEOR(bytes, start2))))
    explanatoryText =
        std::string(kh::trimBlanks(kh::asText(bytes).substr(record3->start, record3->length())));

  // Nothing from here on refuses the header. The fields are views into data, so those kept as text
  // are copied into strings of their own.
  chart->setPublisher(ZQHCRFPublisher::publisherWithCountryAbbreviation(at(r1, kPublisher)));
  chart->setChartNumber(*number);
  chart->setFileIssueDate(std::string(at(r1, kFileIssueDate)));
  chart->setPaperEditionDate(std::string(at(r1, kPaperEditionDate)));
  chart->setNInsetPlans(*insets);
  chart->setVersionHCRF(std::string(at(r1, kVersionHCRF)));
  chart->setLatestNMBase(std::string(at(r2, kLatestNMBase)));
  // Title and international number are padded to a fixed width and lose their blanks; the dates
  // and producer codes are stored at full width as read.
  chart->setTitle(std::string(kh::trimBlanks(at(r2, kTitle))));
  chart->setIntChartNumber(std::string(kh::trimBlanks(at(r2, kIntChartNumber))));
  chart->setIntProducer1CountryCode(std::string(at(r2, kProducer1)));
  chart->setIntProducer2CountryCode(std::string(at(r2, kProducer2)));
  chart->setHiLoScaleFactor(b / a);
  chart->setXTilesHR(xTilesHR);
  chart->setYTilesHR(yTilesHR);
  chart->setXTilesLR(xTilesLR);
  chart->setYTilesLR(yTilesLR);
  chart->setXPixelsHR(kTileSize * xTilesHR);
  chart->setYPixelsHR(yPixelsHR);
  chart->setXPixelsLR(kTileSize * xTilesLR);
  chart->setYPixelsLR(kTileSize * yTilesLR);
  chart->setSddScaleFactor(e);
  chart->setSddOrigin(sddOrigin);
  chart->setExplanatoryText(std::move(explanatoryText));
  return true;
}

// Asks a service for its folder once and remembers the answer, including the answer that there is
// none. The key is the service's address, so the service must live as long as these lookups.
const std::optional<std::filesystem::path>& ZQARCSChart::DiskLookups::serviceFolderOf(
    const ZQHCRFChartService& service) {
  auto [at, added] = serviceFolders_.try_emplace(&service);
  if (added) at->second = service.folderPathHD();
  return at->second;
}

// With an empty extension this finds the chart's folder, otherwise a file in it: chart 2000 of GB
// with extension X is looked for as GB/group/2000/2000.X under the service folder. A result means
// the entry exists and is of the right kind. Passing lookups lets many charts share folder
// listings and service folders.
std::optional<std::filesystem::path> ZQARCSChart::pathOnDisk(std::string_view extension,
                                                             DiskLookups* lookups) const {
  // A slash would add another path component and so lead out of the chart's folder.
  if (extension.find('/') != std::string_view::npos) return std::nullopt;
  auto number = kh::checkedChartNumber(chartNumber_);
  if (!number || !chartService_ || !publisher_) return std::nullopt;
  // Declared outside the expression because serviceFolder is a reference: without lookups it
  // refers to this variable, which must live as long as the reference is used.
  std::optional<std::filesystem::path> ownServiceFolder;
  const auto& serviceFolder = lookups ? lookups->serviceFolderOf(*chartService_)
                                      : (ownServiceFolder = chartService_->folderPathHD());
  if (!serviceFolder) return std::nullopt;
  // Joined as text: every join of a std::filesystem::path splits it again,
  // and the status pass asks for thousands.
  std::string relative = publisher_->countryAbbreviation() + '/' +
                         ZQStringExtensions::groupFolderNumber(*number) + '/' + *number;
  if (!extension.empty()) relative += '/' + *number + '.' + std::string(extension);
  // The exact spelling is tried first, so a database as the program writes
  // it costs no folder listing.
  auto found = lookups ? kh::findPathIgnoringCase(*serviceFolder, relative, lookups->listings)
                       : kh::findPathIgnoringCase(*serviceFolder, relative);
  if (!found) return std::nullopt;
  const auto type =
      lookups ? lookups->listings.typeOf(found->native()) : kh::fileTypeOf(*found);
  // The kind must fit the question: a folder that happens to be named like the file does not
  // count, nor does a file in the place of the chart's folder.
  const bool wanted =
      extension.empty() ? type == kh::FileType::directory : type == kh::FileType::regular;
  return wanted ? found : std::nullopt;
}

// With a volume, looks on that CD; without one, in the database on disk. On disk a path can come
// back for a folder that does not exist, so a caller that needs it to be there must look at exists
// and not just at the result.
std::optional<std::filesystem::path> ZQARCSChart::pathOnVolume(const std::filesystem::path* volume,
                                                               bool* exists) const {
  // Cleared first, so each early return below reports that nothing was found.
  if (exists) *exists = false;
  auto number = kh::checkedChartNumber(chartNumber_);
  if (!number) return std::nullopt;
  const std::string group = ZQStringExtensions::groupFolderNumber(*number);
  if (volume) {
    auto path = ZQARCSController::sharedARCSController().pathOnCD(
        *volume, {std::string(ZQDRASCHTS), group, *number});
    if (exists) *exists = path.has_value();
    return path;
  }
  if (auto found = pathOnDisk()) {
    if (exists) *exists = true;
    return found;
  }
  // Nothing on disk, so the answer is the place where the folder would belong, spelled from the
  // chart's own fields, with exists left false.
  if (!chartService_ || !publisher_) return std::nullopt;
  auto serviceFolder = chartService_->folderPathHD();
  if (!serviceFolder) return std::nullopt;
  return *serviceFolder / publisher_->countryAbbreviation() / group / *number;
}

std::optional<std::filesystem::path> ZQARCSChart::pathForFileWithExtension(
    std::string_view extension, const std::filesystem::path* volume) const {
  if (extension.find('/') != std::string_view::npos) return std::nullopt;
  auto number = kh::checkedChartNumber(chartNumber_);
  if (!number) return std::nullopt;
  const std::string fileName = *number + "." + std::string(extension);
  if (volume) {
    return ZQARCSController::sharedARCSController().pathOnCD(
        *volume, {std::string(ZQDRASCHTS), ZQStringExtensions::groupFolderNumber(*number), *number,
                  fileName});
  }
  // An existing file is returned in its spelling on disk. Failing that, the name is joined to the
  // chart's folder, found or expected, so the path returned may lead to no file.
  if (auto found = pathOnDisk(extension)) return found;
  auto folder = pathOnVolume(nullptr, nullptr);
  if (!folder) return std::nullopt;
  return *folder / fileName;
}

std::optional<kh::Bytes> ZQARCSChart::dataFromFileWithExtension(
    std::string_view extension, const std::filesystem::path* volume) const {
  // Goes to pathOnDisk directly, since pathForFileWithExtension may name a file that is not there.
  // pathOnDisk has already made sure of a regular file, so the type check is needed just for the
  // CD below.
  if (!volume) {
    auto found = pathOnDisk(extension);
    return found ? kh::readFile(*found) : std::nullopt;
  }
  auto path = pathForFileWithExtension(extension, volume);
  if (!path || kh::fileTypeOf(*path) != kh::FileType::regular) return std::nullopt;
  return kh::readFile(*path);
}

std::optional<kh::Bytes> ZQARCSChart::headerOnVolume(const std::filesystem::path* volume) const {
  return dataFromFileWithExtension(ZQDHDR, volume);
}

// Null when the chart has no publisher, since catalogues are kept per publisher; the catalogue
// readers accept a null catalogue.
std::shared_ptr<const kh::Bytes> ZQARCSChart::chartCatalogueHD() const {
  return publisher_ ? publisher_->chartCatalogue() : nullptr;
}

std::shared_ptr<const kh::Bytes> ZQARCSChart::planCatalogueHD() const {
  return publisher_ ? publisher_->planCatalogue() : nullptr;
}

// Reports from the extensions in the chart's CD folder whether it holds a new version, an update,
// both or neither. Either output may be null if the caller does not need it. Without a volume or a
// folder both stay false.
void ZQARCSChart::cdAtPath(const std::filesystem::path* volume, bool* newVersion,
                           bool* update) const {
  if (newVersion) *newVersion = false;
  if (update) *update = false;
  if (!volume) return;
  auto folder = pathOnVolume(volume, nullptr);
  if (!folder) return;
  // The error_code forms are used for opening and stepping, so a folder that cannot be read ends
  // the loop instead of throwing; flags set before the error stand.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(*folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // The loop runs to the end because the two flags can come from different files.
    const std::string name = it->path().filename().string();
    if (newVersion && extensionIs(name, ZQDCHR)) *newVersion = true;
    if (update && extensionIs(name, ZQDUPR)) *update = true;
  }
}
