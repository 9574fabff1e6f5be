// ZQARCSController.cpp: the publisher and service table, the installed
// charts and their lookups, paths and catalogues on a chart CD, and the
// hand-over of the database and chart-file work.
#include "charts/model/ZQARCSController.hpp"

#include "charts/model/HCRFRecords.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/PortolanValueTransformers.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSChartCodes.hpp"
#include "charts/model/ZQARCSChartDatabase.hpp"
#include "charts/model/ZQARCSControllerOpenerHost.hpp"
#include "charts/model/ZQARCSStatusTextTransformer.hpp"
#include "charts/model/ZQCRC32.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/Observable.hpp"

#include <sys/utsname.h>

#include <algorithm>

namespace {

// README.CDV on a CD: the country abbreviation at 0-1, the date at 12-19.
constexpr std::size_t kCDVCountryWidth = 2;
constexpr std::size_t kCDVDateOffset = 12;
constexpr std::size_t kCDVDateWidth = 8;

// Accepts a component only when it is one plain name. An embedded NUL is refused too, since the
// system calls would end the path there and look up a shorter name than the one compared.
bool isSafeComponent(std::string_view component) {
  return !component.empty() && component != "." && component != ".." &&
         component.find('/') == std::string_view::npos &&
         component.find('\0') == std::string_view::npos;
}

}  // namespace

// Runs the registrations before anyone can hold the controller, so the archive class names are
// known by the time a database is decoded through it. The shared instance is still under
// construction here, so nothing called from this body may ask for sharedARCSController().
ZQARCSController::ZQARCSController() {
  // Chart-stub databases and service status files decode by these names.
  ZQARCSChart::registerArchiveClasses_();
  ZQHCRFChartService::registerArchiveClass_();
  kh::registerPortolanValueTransformers();
  // At this point defaults_ is still null, so the setting is registered with the standard
  // defaults. Defaults put in place later through setDefaults_ do not get it from here.
  kh::registerSupportAddressDefault(defaults());
}

// The function-local static makes the first call thread-safe: callers arriving together wait until
// one constructor has finished, and then share its result.
ZQARCSController& ZQARCSController::sharedARCSController() {
  // Never destroyed: other statics may still reach the table while exiting.
  // Creating it cannot fail: no file is read until the database is.
  static ZQARCSController* shared = new ZQARCSController();
  return *shared;
}

// Reads up to three dot-separated numbers from the start of the kernel's release text and packs
// them into 16 bits, so that two versions compare as plain integers. A release of 5.15.0-generic
// gives 0x0590, because the minor number is held at 9; therefore 5.9 and 5.15 cannot be told
// apart. If uname fails the result is 0, which is below any real version.
long ZQARCSController::systemVersion() {
  utsname name{};
  if (::uname(&name) != 0) return 0;
  int parts[3] = {0, 0, 0};
  const char* p = name.release;
  // Parts that are not there stay 0: 6.10-rc1 stops at the hyphen and leaves the patch number 0.
  // The cap at 99 is applied after every digit, so a long run of digits cannot overflow the int
  // and the major number still fits two BCD digits.
  for (int& part : parts) {
    while (*p >= '0' && *p <= '9') part = std::min(part * 10 + (*p++ - '0'), 99);
    if (*p != '.') break;
    ++p;
  }
  // Puts the tens in the high four bits and the units in the low four: 12 becomes 0x12, which the
  // shift by 8 turns into 0x1200.
  auto bcd = [](int value) { return (value / 10) * 16 + value % 10; };
  return (bcd(parts[0]) << 8) | (std::min(parts[1], 9) << 4) | std::min(parts[2], 9);
}

// --- The chart database ----------------------------------------------------------

void ZQARCSController::readInstalledCharts() {
  ZQARCSChartDatabase::shared().readInstalledCharts();
}
bool ZQARCSController::saveInstalledCharts() {
  return ZQARCSChartDatabase::shared().saveInstalledCharts();
}
void ZQARCSController::readChartServicesStatus() {
  ZQARCSChartDatabase::shared().readChartServicesStatus();
}
std::vector<std::filesystem::path> ZQARCSController::saveChartServicesStatus() {
  return ZQARCSChartDatabase::shared().saveChartServicesStatus();
}
std::vector<std::filesystem::path> ZQARCSController::cleanUp() {
  return ZQARCSChartDatabase::shared().cleanUp();
}
bool ZQARCSController::locatePublisherFolders() {
  return ZQARCSChartDatabase::shared().locatePublisherFolders();
}
void ZQARCSController::updatePre16FolderHierarchyForPublisher(ZQHCRFPublisher& publisher) {
  ZQARCSChartDatabase::shared().updatePre16FolderHierarchyForPublisher(publisher);
}
bool ZQARCSController::createChartCodeDictionary() {
  return ZQARCSChartDatabase::shared().createChartCodeDictionary();
}
// The shared pointer keeps these tables alive for its holder even when createChartCodeDictionary
// puts new ones in place meanwhile. Take it once and work from that copy, so that one piece of
// work does not mix two sets of tables.
std::shared_ptr<const ZQARCSChartCodes> ZQARCSController::chartCodes() const {
  return ZQARCSChartDatabase::shared().chartCodes();
}
bool ZQARCSController::hasChartCodes() const {
  return chartCodes() != nullptr;
}

// The two overloads differ only in their pointer type, so a bare nullptr as the second argument is
// ambiguous; a caller without a publisher must pass a typed null pointer.
std::shared_ptr<ZQARCSChart> ZQARCSController::chartForChartNumber(
    std::string_view number, const ZQHCRFPublisher* publisher) const {
  return ZQARCSChartDatabase::shared().chartForChartNumber(number, publisher);
}

// Groups just the charts passed in; the installed list plays no part, here or in the grouping by
// publisher.
std::optional<ZQARCSController::ChartsByName> ZQARCSController::dictionaryByServiceOfChartsInArray(
    const Charts& charts) const {
  return ZQARCSChartDatabase::dictionaryByServiceOfChartsInArray(charts);
}

std::optional<ZQARCSController::ChartsByName>
ZQARCSController::dictionaryByPublisherOfChartsInArray(const Charts& charts) const {
  return ZQARCSChartDatabase::dictionaryByPublisherOfChartsInArray(charts);
}

// --- Opening a chart's files ---------------------------------------------------------

std::shared_ptr<ZQARCSRawChartData> ZQARCSController::readDataForChart(const ZQARCSChart& chart) {
  // The controller passes itself along as the host, which is how the reading code gets at the code
  // tables and at displayReason.
  return kh::readDataForChart(*this, chart);
}

std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> ZQARCSController::indexTiles(
    const ZQARCSRawChartData& data, std::string_view key) const {
  return kh::indexTiles(data, key);
}

std::optional<ZQPaletteIndex> ZQARCSController::indexPALRecords(const kh::Bytes* data) const {
  return kh::indexPALRecords(data);
}

std::uint32_t ZQARCSController::calculateChecksumForData(std::span<const std::uint8_t> data) const {
  return kh::calculateChecksumForData(data);
}

void ZQARCSController::displayReason(int reason, std::string_view chartNumber) {
  kh::defaultAlertPresenter().runModal(kh::alertForNotOpeningChart(reason, chartNumber));
}

kh::UserDefaults& ZQARCSController::defaults() const {
  return defaults_ ? *defaults_ : kh::UserDefaults::standard();
}

// Only the pointer is kept, so the defaults passed in must outlive their use here or be replaced
// by null first. No lock guards the pointer.
void ZQARCSController::setDefaults_(kh::UserDefaults* defaults) {
  defaults_ = defaults;
}

// Builds the table in two steps, because a service needs its publisher at creation while a
// publisher also lists its services: publishers start with empty lists, then services are made,
// then the lists are filled. Nothing called inside may ask for publishers() or chartServices(), as
// entering call_once again on the same flag would deadlock.
void ZQARCSController::buildTable_() {
  std::call_once(tableOnce_, [this] {
    auto gb = ZQHCRFPublisher::publisherWithChartServices({}, 1, std::string(ZQDGB), "ARCS",
                                                          std::string(ZQDpathToARCSChartsFolder));
    auto au = ZQHCRFPublisher::publisherWithChartServices(
        {}, 2, std::string(ZQDAU), "Seafarer RNC", std::string(ZQDpathToSeafarerRNCChartsFolder));
    auto nz = ZQHCRFPublisher::publisherWithChartServices(
        {}, 3, std::string(ZQDNZ), "NZMariner", std::string(ZQDpathToNZMarinerChartsFolder));
    gb->setAgreementStatus(kh::kAgreementAccepted);  // GB's terms are never shown

    auto skipper = ZQHCRFChartService::chartServiceWithPublisher(
        gb.get(), "ARCS Skipper", std::string(ZQDshortNameARCSSkipper), kh::kServiceARCSSkipper);
    auto navigator = ZQHCRFChartService::chartServiceWithPublisher(
        gb.get(), "ARCS Navigator", std::string(ZQDshortNameARCSNavigator),
        kh::kServiceARCSNavigator);
    auto seafarerChart = ZQHCRFChartService::chartServiceWithPublisher(
        au.get(), "Seafarer RNC Chart", std::string(ZQDshortNameSeafarerRNCChart),
        kh::kServiceSeafarerRNCChart);
    auto seafarerUpdate = ZQHCRFChartService::chartServiceWithPublisher(
        au.get(), "Seafarer RNC Update", std::string(ZQDshortNameSeafarerRNCUpdate),
        kh::kServiceSeafarerRNCUpdate);
    auto nzMariner = ZQHCRFChartService::chartServiceWithPublisher(
        nz.get(), "NZMariner", std::string(ZQDshortNameNZMariner), kh::kServiceNZMariner);

    gb->setChartServices({skipper, navigator});
    au->setChartServices({seafarerChart, seafarerUpdate});
    nz->setChartServices({nzMariner});
    // The members are filled last, once the objects are linked. If something throws earlier, the
    // flag stays unset and the next call builds the table afresh.
    realPublishers_ = {gb, au, nz};
    realChartServices_ = {skipper, navigator, seafarerChart, seafarerUpdate, nzMariner};
  });
}

// Nothing in the class changes the list after it is built, so the returned reference can be read
// without a lock.
const std::vector<std::shared_ptr<ZQHCRFPublisher>>& ZQARCSController::publishers() {
  buildTable_();
  return realPublishers_;
}

const std::vector<std::shared_ptr<ZQHCRFChartService>>& ZQARCSController::chartServices() {
  buildTable_();
  return realChartServices_;
}

// The order matters: the new list and the new coverage revision are both in place before observers
// hear of the change, so an observer that looks up charts at once does not work from the old list.
void ZQARCSController::setInstalledCharts(Charts charts) {
  kh::willChangeValueForKey(*this, "installedCharts");
  installedCharts_ = std::move(charts);
  kh::nextCoverageRevision();  // the lookups by position look at the new list
  kh::didChangeValueForKey(*this, "installedCharts");
}

void ZQARCSController::setExistOpenableCharts(bool value) {
  kh::setAndNotify(*this, "existOpenableCharts", existOpenableCharts_, value);
}

// The key must stay spelled as in setExistOpenableCharts, since observers told of a change read
// the value back under that name.
kh::Value ZQARCSController::valueForKey(std::string_view key) const {
  if (key == "existOpenableCharts") return kh::Value(existOpenableCharts_);
  return Object::valueForKey(key);
}

ZQARCSController::Charts ZQARCSController::chartsForPublisher(
    const ZQHCRFPublisher* publisher) const {
  Charts result;
  // Without this return, a null publisher would match the entries that have no publisher, instead
  // of giving an empty list.
  if (!publisher) return result;
  for (const auto& chart : installedCharts_)
    if (chart && chart->publisher().get() == publisher) result.push_back(chart);
  return result;
}

ZQARCSController::Charts ZQARCSController::chartsForChartService(
    const ZQHCRFChartService* service) const {
  Charts result;
  if (!service) return result;
  for (const auto& chart : installedCharts_)
    if (chart && chart->chartService().get() == service) result.push_back(chart);
  return result;
}

// Unlike chartsForChartService, a null service is not turned away: it finds the first entry with
// that number that belongs to no service. Numbers are compared as exact text.
std::shared_ptr<ZQARCSChart> ZQARCSController::chartForChartNumber(
    std::string_view number, const ZQHCRFChartService* service) const {
  for (const auto& chart : installedCharts_)
    if (chart && chart->chartService().get() == service && chart->chartNumber() == number)
      return chart;
  return nullptr;
}

std::optional<std::filesystem::path> ZQARCSController::pathOnCD(
    const std::filesystem::path& cd, const std::vector<std::string>& components) const {
  std::filesystem::path relative;
  for (const std::string& component : components) {
    // Checked before joining, because appending an absolute path with /= would discard what was
    // gathered so far, and ".." would lead out of the CD's folder. One bad component refuses the
    // whole path before the disc is searched.
    if (!isSafeComponent(component)) return std::nullopt;
    relative /= component;
  }
  // An empty list of components means the CD's own folder, which is returned without checking that
  // it exists.
  if (relative.empty()) return cd;
  return kh::findPathIgnoringCase(cd, relative);
}

// The type becomes part of a file name, so one holding a '/' is refused by pathOnCD and gives
// nullopt, just like a missing file.
std::optional<kh::Bytes> ZQARCSController::catalogueOfType(std::string_view type,
                                                           const std::filesystem::path& cd) const {
  const std::string file = type == ZQDPTR ? std::string(ZQDCHART) + "." + std::string(ZQDPTR)
                                          : std::string(type) + "." + std::string(ZQDCAT);
  auto path = pathOnCD(cd, {std::string(ZQDCHARTCAT), file});
  if (!path || kh::fileTypeOf(*path) != kh::FileType::regular) return std::nullopt;
  return kh::readFile(*path);
}

void ZQARCSController::getPublisher(std::shared_ptr<ZQHCRFPublisher>* publisher,
                                    std::optional<std::string>* date,
                                    const std::filesystem::path& cd) const {
  // Both results are cleared first, so that each early return below leaves them empty and not
  // holding values from an earlier CD. Either pointer may be null when the caller wants only the
  // other result.
  if (publisher) publisher->reset();
  if (date) date->reset();
  auto path = pathOnCD(cd, {std::string(ZQDREADMECDV)});
  if (!path || kh::fileTypeOf(*path) != kh::FileType::regular) return;
  auto data = kh::readFile(*path);
  if (!data) return;
  // Both fields are taken before either result is set. The date ends at 12 + 8 = 20, so a file of
  // 15 characters yields a country but no date, and then neither is reported.
  auto country = kh::hcrfField(*data, 0, kCDVCountryWidth);
  auto day = kh::hcrfField(*data, kCDVDateOffset, kCDVDateWidth);
  if (!country || !day) return;  // shorter than 20 characters
  if (publisher) *publisher = ZQHCRFPublisher::publisherWithCountryAbbreviation(*country);
  if (date) *date = std::string(*day);
}

// Only works out the path; no folder is created or looked for here. A database folder /charts/NZ
// gives /charts/NZMarinerTemp. This relies on a path without a trailing slash, since parent_path
// would only strip the slash and the result would lie inside the database folder.
std::optional<std::filesystem::path> ZQARCSController::nzMarinerFolderHDTemp() {
  auto nz = ZQHCRFPublisher::nZealand();
  auto folder = nz ? nz->folderPathHD() : std::nullopt;
  if (!folder) return std::nullopt;
  return folder->parent_path() / "NZMarinerTemp";
}
