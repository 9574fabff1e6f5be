// ZQARCSChartStatus.cpp: status codes, currency against the disk catalogue,
// CRC verification and the predicates of the chart manager's commands.
#include "charts/model/ZQARCSChartStatus.hpp"

#include <array>
#include <string>

#include "charts/model/ChartInstallationHooks.hpp"
#include "charts/model/HCRFRecords.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQCRC32.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "platform/Numbers.hpp"

namespace {

// Int IDs of the chart services.
constexpr std::int32_t kARCSSkipper = 2;
constexpr std::int32_t kARCSNavigator = 3;
constexpr std::int32_t kSeafarerRNCChart = 4;
constexpr std::int32_t kSeafarerRNCUpdate = 5;
constexpr std::int32_t kNZMariner = 6;

// A CHART.CAT record's checksums of the updated raster and index files lie
// at these offsets from the record's start, eight hexadecimal characters each.
constexpr std::size_t kCatalogueRasterChecksumOffset = 177;
constexpr std::size_t kCatalogueIndexChecksumOffset = 185;
constexpr std::size_t kChecksumWidth = 8;
constexpr std::size_t kCRCBytes = 4;  // the CRC-32 that ends CHR and CHI files

// The weights of the raster (item 0) and index (item 1) files in a
// verification result; a damaged file adds ten times its weight.
constexpr std::array<std::int32_t, 2> kFileWeight = {1, 2};
constexpr std::int32_t kDamagedFactor = 10;

// A chart without a service gives 0, which matches none of the IDs above, so the switch in
// statusWithVerification sends it to its default branch.
std::int32_t serviceID(const ZQARCSChart& chart) {
  return chart.chartService() ? chart.chartService()->intID() : 0;
}

// Both ends are inclusive. Failure codes lie far below the 2100 to 2279 range of the other codes,
// so the predicates below can't find them with a lower limit and need this separate test.
bool isFailureCode(std::int32_t status) {
  return status >= kh::kVerificationFailureFirst && status <= kh::kVerificationFailureLast;
}

std::int64_t noticeNumber(const std::string& text) {
  return kh::lenientInt64(text);
}

// The catalogue's checksum text: blank (or absent) counts as none.
void storeCatalogueChecksum(kh::Dictionary& item, std::string_view text) {
  const std::string_view trimmed = kh::trimWhiteSpace(text);
  const auto binary = static_cast<std::uint32_t>(kh::lenientHex(trimmed));
  item.set(std::string(kh::kItemCorrectCRCAsString),
           trimmed.empty() ? std::string("00000000") : std::string(trimmed));
  // All three CRCs are widened from unsigned 32 bits to 64, so a value with its top bit set stays
  // positive and they compare equal when their bits are equal.
  item.set(std::string(kh::kItemCorrectCRCBinary), static_cast<std::int64_t>(binary));
}

}  // namespace

// The order of the tests matters: a newer edition of the chart outranks any comparison of notices.
// With base 200901234 and current 200905555, a catalogue at 200905555 means current, one at
// 200906000 means the catalogue is later, and one at 200901234 means the catalogue is still at the
// base.
std::int32_t ZQARCSChartStatus::nmStatus(const ZQARCSChart& chart) {
  if (!chart.chartCatalogueHD()) return kh::kNMStatusNoCatalogue;
  const auto& cat = chart.catEntryCat();
  if (!cat) return kh::kNMStatusNotInCatalogue;
  if (kh::lenientInt64(cat->rasterChartIssueDate()) > kh::lenientInt64(chart.fileIssueDate()))
    return kh::kNMStatusNewEdition;
  const std::int64_t base = noticeNumber(chart.latestNMBase());
  // Without an entry for its last update, the chart stands at the notice its own header gives.
  const std::int64_t current =
      chart.catEntryCurrent() ? noticeNumber(chart.catEntryCurrent()->latestNM()) : base;
  const std::int64_t catalogue = noticeNumber(cat->latestNM());
  if (current < catalogue) return kh::kNMStatusCatalogueLater;
  if (current == catalogue) return kh::kNMStatusCurrent;
  // Only current > catalogue is left here. The catalogue either still names the chart's base
  // notice or names some other one that the chart has passed.
  return catalogue == base ? kh::kNMStatusCatalogueAtBase : kh::kNMStatusChartLater;
}

// Works in two stages: the service and the disk give a currency code, then a verification failure
// replaces that code if the chart could otherwise be opened. It may store a verification result in
// the chart, but it doesn't store the status, which is left to the caller.
std::int32_t ZQARCSChartStatus::statusWithVerification(ZQARCSChart& chart, bool verify) {
  bool exists = false;
  // A null volume means the hard disk. Only the flag is used, because a path comes back even when
  // its folder doesn't exist.
  chart.pathOnVolume(nullptr, &exists);
  std::int32_t status = exists ? kh::kChartStatusOnDisk : kh::kChartStatusNotInstalled;

  switch (serviceID(chart)) {
    case kARCSSkipper:
    case kSeafarerRNCChart:
    case kNZMariner:
      if (status == kh::kChartStatusOnDisk) status = kh::kChartStatusCurrencyBase + nmStatus(chart);
      if (serviceID(chart) == kNZMariner) {
        // This service has its own codes for a missing chart, 2198 while an installation for the
        // service is running and 2199 otherwise, so 2100 never leaves this branch.
        if (status == kh::kChartStatusNotInstalled) {
          auto operation = kh::chartInstallationHooks().currentOperation();
          const bool installingNZ = operation && operation->type == kh::kOperationInstall &&
                                    operation->service && operation->service->intID() == kNZMariner;
          status = installingNZ ? kh::kChartStatusNZInstalling : kh::kChartStatusNZNotInstalled;
        } else if (status == kh::kChartStatusUpToDate) {
          status = kh::kChartStatusNZUpToDate;
        } else if (status >= 2251 && status <= 2259) {  // the currency advice of services 2 and 4
          status = kh::kChartStatusNZShouldUpdate;
        }
      }
      break;
    case kARCSNavigator:
    case kSeafarerRNCUpdate:
      // Charts of these two services aren't compared with a catalogue; being on disk is enough for
      // 2249.
      if (status == kh::kChartStatusOnDisk) status = kh::kChartStatusUpdateService;
      break;
    default:
      if (status == kh::kChartStatusOnDisk) status = kh::kChartStatusUnknownService;
      break;
  }

  // Codes below 2241 are returned before verification is looked at, so a missing chart or one of
  // an unknown service never has its files read here.
  if (status < kh::kChartStatusOpenable) return status;
  const std::int32_t verification = chart.verificationStatus();
  if (verification == kh::kVerificationPassed) return status;
  // A stored failure is reported even when verify is false. Since 0 stands for not yet verified,
  // any other value is reused and the files aren't read again.
  if (verification != 0) return verification;
  if (!verify) return status;
  verifyForOperationType(chart, kh::kOperationVerify);
  return chart.verificationStatus() == kh::kVerificationPassed ? status
                                                               : chart.verificationStatus();
}

void ZQARCSChartStatus::verifyForOperationType(ZQARCSChart& chart, std::int32_t operationType) {
  std::vector<kh::Dictionary> items(2);
  // Kept apart from the items because a missing file is handed on as empty data, which the CRC
  // fields alone would not reveal.
  std::array<bool, 2> usable{};
  const std::array<std::string_view, 2> types = {ZQDCHR, ZQDCHI};
  // The order, raster then index, is a contract: getChecksumsForChart picks the catalogue field by
  // position, and kFileWeight picks the weight the same way.
  for (std::size_t k = 0; k < items.size(); ++k) {
    auto bytes = chart.dataFromFileWithExtension(types[k], nullptr);
    // Must come before the bytes are moved into the item below. A file of 3 bytes is unusable, one
    // of 4 is just long enough to hold a CRC.
    usable[k] = bytes && bytes->size() >= kCRCBytes;
    items[k].set(std::string(kh::kItemDataType), std::string(types[k]));
    items[k].set(std::string(kh::kItemTestData), bytes ? std::move(*bytes) : kh::Bytes{});
  }

  std::int32_t error = 0;
  auto result = getChecksumsForChart(chart, std::move(items), operationType, &error);
  if (!result) {
    // An update with no record on the CD, error 2, is stored as 532.
    chart.setVerificationStatus(kh::kVerificationErrorBase + error);
    return;
  }
  std::int32_t verification = kh::kVerificationPassed;
  for (std::size_t k = 0; k < result->size() && k < kFileWeight.size(); ++k) {
    const kh::Dictionary& item = (*result)[k];
    const std::int64_t correct = item[kh::kItemCorrectCRCBinary].integerValue();
    const std::int64_t appended = item[kh::kItemAppendedCRC].integerValue();
    const std::int64_t calculated = item[kh::kItemCalculatedCRC].integerValue();
    // A missing or cut file can neither be intact nor match the catalogue.
    if (!usable[k] || appended != calculated) verification += kDamagedFactor * kFileWeight[k];
    // Independent of the damage test, so one file can add both amounts. A missing index file with
    // a catalogue checksum gives 500 + 20 + 2 = 522; an intact raster file that differs from the
    // catalogue gives 501.
    if (correct != 0 && (!usable[k] || correct != calculated)) verification += kFileWeight[k];
  }
  chart.setVerificationStatus(verification);
}

std::optional<std::vector<kh::Dictionary>> ZQARCSChartStatus::getChecksumsForChart(
    const ZQARCSChart& chart, std::vector<kh::Dictionary> items, std::int32_t operationType,
    std::int32_t* errorCode) {
  auto fail = [errorCode](std::int32_t code) -> std::optional<std::vector<kh::Dictionary>> {
    if (errorCode) *errorCode = code;
    return std::nullopt;
  };
  if (errorCode) *errorCode = 0;
  if (items.empty()) return items;

  std::int32_t offset = kh::kCataloguePointerNotListed;
  std::shared_ptr<const kh::Bytes> cdCatalogue;
  if (operationType == kh::kOperationUpdate) {
    const kh::ChartInstallationHooks& hooks = kh::chartInstallationHooks();
    auto cd = hooks.insertedCDPath();
    offset = hooks.pointerForChart(&chart, cd ? &*cd : nullptr);
    cdCatalogue = hooks.chartCatalogueOnInsertedCD();
    // A negative offset has to be refused here, because the loop converts it to an unsigned
    // position.
    if (!cd || offset < 0 || !cdCatalogue) return fail(kh::kChecksumErrorNoUpdateCDRecord);
  } else if (operationType != kh::kOperationVerify) {
    // With other types turned away here, the else branch in the loop can only mean an update, and
    // cdCatalogue is set there.
    return fail(kh::kChecksumErrorUnknownOperation);
  }

  for (std::size_t k = 0; k < items.size(); ++k) {
    kh::Dictionary& item = items[k];
    const bool raster = k == 0;
    if (operationType == kh::kOperationVerify) {
      const auto& record = chart.catEntryCurrent();
      const std::optional<std::string>* checksum = nullptr;
      if (record)
        checksum = raster ? &record->checksumUpdatedRaster() : &record->checksumUpdatedIndex();
      // Two things can be absent, the record and the checksum within it; both end up as blank
      // text.
      storeCatalogueChecksum(item, checksum && *checksum ? std::string_view(**checksum) : "");
    } else {
      // For a record at offset 1000 the raster checksum fills bytes 1177 to 1184 and the index
      // checksum 1185 to 1192.
      const std::size_t at =
          static_cast<std::size_t>(offset) +
          (raster ? kCatalogueRasterChecksumOffset : kCatalogueIndexChecksumOffset);
      // A record cut short by the end of the catalogue has no checksum.
      auto field = kh::hcrfField(*cdCatalogue, at, kChecksumWidth);
      storeCatalogueChecksum(item, field ? *field : "");
    }
    const kh::Value& data = item[kh::kItemTestData];
    static const kh::Bytes kNoData;
    const kh::Bytes& bytes = data.data() ? *data.data() : kNoData;
    // Both are computed before the item grows: setting a key may move its values.
    const std::uint32_t appended = kh::storedChecksumOfData(bytes);
    const std::uint32_t calculated = kh::calculateChecksumForData(bytes);
    item.set(std::string(kh::kItemAppendedCRC), static_cast<std::int64_t>(appended));
    item.set(std::string(kh::kItemCalculatedCRC), static_cast<std::int64_t>(calculated));
  }
  return items;
}

// Like the other predicates that look at the status, this reads the stored value, which must have
// been set beforehand. NZMariner charts get 2198 or 2199 when missing, so they don't qualify.
bool ZQARCSChartStatus::isInstallable(const ZQARCSChart& chart) {
  return chart.status() == kh::kChartStatusNotInstalled;
}

bool ZQARCSChartStatus::isUpdateable(const ZQARCSChart& chart) {
  const std::int32_t id = serviceID(chart);
  const std::int32_t status = chart.status();
  // Services 3 and 5 qualify whatever their status, even when not on disk. For the others the
  // range takes in 2260 but not 2270, and a chart that failed verification can be updated too.
  return id == kARCSNavigator || id == kSeafarerRNCUpdate || (status >= 2240 && status < 2270) ||
         isFailureCode(status);
}

bool ZQARCSChartStatus::isVerifiable(const ZQARCSChart& chart) {
  // Anything above 2199 is on disk, including 2202; failure codes are added because they are
  // lower.
  return chart.status() > kh::kChartStatusNZNotInstalled || isFailureCode(chart.status());
}

bool ZQARCSChartStatus::isRemovable(const ZQARCSChart& chart) {
  return serviceID(chart) != kNZMariner;
}

bool ZQARCSChartStatus::checkStatusOfInstalledCharts(
    const std::vector<std::shared_ptr<ZQARCSChart>>& charts) {
  bool openable = false;
  for (const auto& chart : charts) {
    if (!chart) continue;
    // Verification is off so that going through the list doesn't read the chart files. A failure
    // found earlier still comes back, and being below 2241 it doesn't count as openable.
    const std::int32_t status = statusWithVerification(*chart, false);
    chart->setStatus(status);
    openable = openable || status >= kh::kChartStatusOpenable;
  }
  return openable;
}

// The chart's own status methods are the ones above.
std::int32_t ZQARCSChart::statusWithVerification(bool verify) {
  return ZQARCSChartStatus::statusWithVerification(*this, verify);
}
std::int32_t ZQARCSChart::nmStatus() const {
  return ZQARCSChartStatus::nmStatus(*this);
}
// Nothing is returned; the outcome is read from verificationStatus afterwards.
void ZQARCSChart::verifyForOperationType(std::int32_t operationType) {
  ZQARCSChartStatus::verifyForOperationType(*this, operationType);
}
bool ZQARCSChart::isInstallable() const {
  return ZQARCSChartStatus::isInstallable(*this);
}
bool ZQARCSChart::isUpdateable() const {
  return ZQARCSChartStatus::isUpdateable(*this);
}
bool ZQARCSChart::isVerifiable() const {
  return ZQARCSChartStatus::isVerifiable(*this);
}
bool ZQARCSChart::isRemovable() const {
  return ZQARCSChartStatus::isRemovable(*this);
}
