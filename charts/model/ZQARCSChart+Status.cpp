// ZQARCSChart+Status.cpp: the chart's status code, its currency against the
// disk catalogue, the CRC verification of its files and the predicates of the
// chart manager's commands.
#include "charts/model/ZQARCSChart.hpp"

#include <array>
#include <string>

#include "charts/model/ChartInstallationHooks.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "platform/Numbers.hpp"

namespace {

// Turns what is known of a chart into one status number. The folder on disk and the chart's
// service give a first code, nmStatus refines it for the services whose charts are judged by
// currency, and a code from the openable threshold up may be replaced by a verification failure.
// verifyForOperationType reads both files and stores its sum in verificationStatus_, which later
// status calls reuse. The predicates at the end read the stored status_, so they are only as fresh
// as the last setStatus.
constexpr std::size_t kCRCBytes = 4;  // the CRC-32 that ends CHR and CHI files

// The weights of the raster (item 0) and index (item 1) files in a
// verification result; a damaged file adds ten times its weight.
constexpr std::array<std::int32_t, 2> kFileWeight = {1, 2};
constexpr std::int32_t kDamagedFactor = 10;

std::int32_t serviceID(const ZQARCSChart& chart) {
  // A chart without a service gets 0, which falls to the default branch of the status switch.
  return chart.chartService() ? chart.chartService()->intID() : 0;
}

bool isFailureCode(std::int32_t status) {
  return status >= kh::kVerificationFailureFirst && status <= kh::kVerificationFailureLast;
}

std::int64_t noticeNumber(const std::string& text) {
  return kh::lenientInt64(text);
}

}  // namespace

std::int32_t ZQARCSChart::nmStatus() const {
  if (!chartCatalogueHD()) return kh::kNMStatusNoCatalogue;
  const auto& cat = catEntryCat_;
  if (!cat) return kh::kNMStatusNotInCatalogue;
  // The dates are compared as whole numbers, so they must be written year first for the larger one
  // to be the later.
  if (kh::lenientInt64(cat->rasterChartIssueDate()) > kh::lenientInt64(fileIssueDate_))
    return kh::kNMStatusNewEdition;
  const std::int64_t base = noticeNumber(latestNMBase_);
  const std::int64_t current = catEntryCurrent_ ? noticeNumber(catEntryCurrent_->latestNM()) : base;
  const std::int64_t catalogue = noticeNumber(cat->latestNM());
  // With base 100 and current 120, a catalogue at 150 is later, at 120 current, at 100 at the
  // base, and at 110 behind the chart. Without a current record the chart counts as being at its
  // base.
  if (current < catalogue) return kh::kNMStatusCatalogueLater;
  if (current == catalogue) return kh::kNMStatusCurrent;
  return catalogue == base ? kh::kNMStatusCatalogueAtBase : kh::kNMStatusChartLater;
}

std::int32_t ZQARCSChart::statusWithVerification(bool verify) {
  bool exists = false;
  pathOnVolume(nullptr, &exists);
  return statusWithFolderOnDisk_(exists, verify);
}

std::int32_t ZQARCSChart::statusWithFolderOnDisk_(bool exists, bool verify) {
  std::int32_t status = exists ? kh::kChartStatusOnDisk : kh::kChartStatusNotInstalled;

  switch (serviceID(*this)) {
    case kh::kServiceARCSSkipper:
    case kh::kServiceSeafarerRNCChart:
    case kh::kServiceNZMariner:
      if (status == kh::kChartStatusOnDisk) status = kh::kChartStatusCurrencyBase + nmStatus();
      // The currency code is computed first and then folded into NZMariner's own codes; one that
      // is neither up to date nor 2251 to 2259 passes unchanged.
      if (serviceID(*this) == kh::kServiceNZMariner) {
        if (status == kh::kChartStatusNotInstalled) {
          auto operation = kh::chartInstallationHooks().currentOperation();
          const bool installingNZ = operation && operation->type == kh::kOperationInstall &&
                                    operation->service &&
                                    operation->service->intID() == kh::kServiceNZMariner;
          status = installingNZ ? kh::kChartStatusNZInstalling : kh::kChartStatusNZNotInstalled;
        } else if (status == kh::kChartStatusUpToDate) {
          status = kh::kChartStatusNZUpToDate;
        } else if (status >= 2251 && status <= 2259) {  // the currency advice of services 2 and 4
          status = kh::kChartStatusNZShouldUpdate;
        }
      }
      break;
    case kh::kServiceARCSNavigator:
    case kh::kServiceSeafarerRNCUpdate:
      if (status == kh::kChartStatusOnDisk) status = kh::kChartStatusUpdateService;
      break;
    default:
      if (status == kh::kChartStatusOnDisk) status = kh::kChartStatusUnknownService;
      break;
  }

  // A chart below the openable threshold keeps its code whatever verification found: with 512
  // stored, a chart without a folder still gives 2100.
  if (status < kh::kChartStatusOpenable) return status;
  const std::int32_t verification = verificationStatus_;
  if (verification == kh::kVerificationPassed) return status;
  // A stored failure is returned even when verify is false; 0 means not verified yet.
  if (verification != 0) return verification;
  if (!verify) return status;
  verifyForOperationType(kh::kOperationVerify);
  return verificationStatus_ == kh::kVerificationPassed ? status : verificationStatus_;
}

void ZQARCSChart::verifyForOperationType(std::int32_t operationType) {
  std::vector<kh::Dictionary> items(2);
  std::array<bool, 2> usable{};
  const std::array<std::string_view, 2> types = {ZQDCHR, ZQDCHI};
  for (std::size_t k = 0; k < items.size(); ++k) {
    auto bytes = dataFromFileWithExtension(types[k], nullptr);
    // An unusable file still gets its item, because the results are matched to kFileWeight by
    // position.
    usable[k] = bytes && bytes->size() >= kCRCBytes;
    items[k].set(std::string(kh::kItemDataType), std::string(types[k]));
    items[k].set(std::string(kh::kItemTestData), bytes ? std::move(*bytes) : kh::Bytes{});
  }

  std::int32_t error = 0;
  auto result = ZQARCSController::sharedARCSController().getChecksumsForChart(
      *this, std::move(items), operationType, &error);
  if (!result) {
    setVerificationStatus(kh::kVerificationErrorBase + error);
    return;
  }
  // Each fault adds its own amount: a damaged raster 10, a damaged index 20, a raster mismatch 1,
  // an index mismatch 2. A damaged raster alone gives 500 + 10 = 510, and all four give 533.
  std::int32_t verification = kh::kVerificationPassed;
  for (std::size_t k = 0; k < result->size() && k < kFileWeight.size(); ++k) {
    const kh::Dictionary& item = (*result)[k];
    const std::int64_t correct = item[kh::kItemCorrectCRCBinary].integerValue();
    const std::int64_t appended = item[kh::kItemAppendedCRC].integerValue();
    const std::int64_t calculated = item[kh::kItemCalculatedCRC].integerValue();
    // A missing or cut file can neither be intact nor match the catalogue.
    if (!usable[k] || appended != calculated) verification += kDamagedFactor * kFileWeight[k];
    // A catalogue CRC of 0 counts as none recorded.
    if (correct != 0 && (!usable[k] || correct != calculated)) verification += kFileWeight[k];
  }
  setVerificationStatus(verification);
}

bool ZQARCSChart::isInstallable() const {
  return status_ == kh::kChartStatusNotInstalled;
}

bool ZQARCSChart::isUpdateable() const {
  // The two update services qualify whatever the status; for the others 2269 qualifies and 2270
  // does not.
  const std::int32_t id = serviceID(*this);
  const std::int32_t status = status_;
  return id == kh::kServiceARCSNavigator || id == kh::kServiceSeafarerRNCUpdate ||
         (status >= 2240 && status < 2270) || isFailureCode(status);
}

bool ZQARCSChart::isVerifiable() const {
  // The comparison is strict, so the NZMariner not-installed code itself is excluded; failure
  // codes lie below it and need their own test.
  return status_ > kh::kChartStatusNZNotInstalled || isFailureCode(status_);
}

bool ZQARCSChart::isRemovable() const {
  return serviceID(*this) != kh::kServiceNZMariner;
}
