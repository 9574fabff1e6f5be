// ZQHCRFChartService.cpp: the chart services of the controller's table.
#include "charts/model/ZQHCRFChartService.hpp"

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQARCSDateTransformer.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/ArchiveClassRegistry.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Numbers.hpp"
#include "platform/Observable.hpp"

namespace {
// These must equal the intID values given to the services in the controller's table: the finders
// and the is... tests below both rely on them, and a finder returns null for a number the table
// lacks.
constexpr std::int32_t kIDARCSSkipper = 2;
constexpr std::int32_t kIDARCSNavigator = 3;
constexpr std::int32_t kIDSeafarerRNCChart = 4;
constexpr std::int32_t kIDSeafarerRNCUpdate = 5;
constexpr std::int32_t kIDNZMariner = 6;
}  // namespace

// Making any service registers the class for unarchiving. Code that may read an archive before the
// first service exists has to call registerArchiveClass_ itself.
ZQHCRFChartService::ZQHCRFChartService() {
  registerArchiveClass_();
}
ZQHCRFChartService::~ZQHCRFChartService() = default;

// Fills the fields directly instead of through the setters, so building the table sends no change
// notifications. The service does not own the publisher, which must stay alive as long as the
// service uses it.
std::shared_ptr<ZQHCRFChartService> ZQHCRFChartService::chartServiceWithPublisher(
    ZQHCRFPublisher* publisher, std::string brand, std::string shortName, std::int32_t intID) {
  auto service = std::make_shared<ZQHCRFChartService>();
  service->publisher_ = publisher;
  service->brand_ = std::move(brand);
  service->shortName_ = std::move(shortName);
  service->intID_ = intID;
  return service;
}

// Returns the table's own object, not a copy, or null when no name matches. The comparison is
// exact, case included, and the first match in table order wins.
std::shared_ptr<ZQHCRFChartService> ZQHCRFChartService::chartServiceWithShortName(
    std::string_view shortName) {
  for (const auto& service : ZQARCSController::sharedARCSController().chartServices())
    if (service->shortName() == shortName) return service;
  return nullptr;
}

// The named finders below all come through here, so each of them can return null too.
std::shared_ptr<ZQHCRFChartService> ZQHCRFChartService::chartServiceWithIntID(std::int32_t intID) {
  for (const auto& service : ZQARCSController::sharedARCSController().chartServices())
    if (service->intID() == intID) return service;
  return nullptr;
}

std::shared_ptr<ZQHCRFChartService> ZQHCRFChartService::arcsSkipper() {
  return chartServiceWithIntID(kIDARCSSkipper);
}
std::shared_ptr<ZQHCRFChartService> ZQHCRFChartService::arcsNavigator() {
  return chartServiceWithIntID(kIDARCSNavigator);
}
std::shared_ptr<ZQHCRFChartService> ZQHCRFChartService::seafarerRNCChart() {
  return chartServiceWithIntID(kIDSeafarerRNCChart);
}
std::shared_ptr<ZQHCRFChartService> ZQHCRFChartService::seafarerRNCUpdate() {
  return chartServiceWithIntID(kIDSeafarerRNCUpdate);
}
std::shared_ptr<ZQHCRFChartService> ZQHCRFChartService::nzMariner() {
  return chartServiceWithIntID(kIDNZMariner);
}

// This and the tests after it look only at the object's own number, so they need no table and also
// work on a service that is not in it.
bool ZQHCRFChartService::isARCSSkipper() const {
  return intID_ == kIDARCSSkipper;
}
bool ZQHCRFChartService::isARCSNavigator() const {
  return intID_ == kIDARCSNavigator;
}
bool ZQHCRFChartService::isSeafarerRNCChart() const {
  return intID_ == kIDSeafarerRNCChart;
}
bool ZQHCRFChartService::isSeafarerRNCUpdate() const {
  return intID_ == kIDSeafarerRNCUpdate;
}
bool ZQHCRFChartService::isNZMariner() const {
  return intID_ == kIDNZMariner;
}

// The service's folder is named after its short name inside the publisher's: /charts and ABC give
// /charts/ABC. No value means that the publisher or its folder is unknown; a returned path has not
// been checked to exist.
std::optional<std::filesystem::path> ZQHCRFChartService::folderPathHD() const {
  if (!publisher_) return std::nullopt;
  auto folder = publisher_->folderPathHD();
  if (!folder) return std::nullopt;
  return *folder / shortName_;
}

// Matches by identity, not by intID: a chart counts only if it points to this very object, so a
// decoded or separately built service with the same number finds nothing. Null entries are skipped
// and the order of the input is kept.
std::vector<std::shared_ptr<ZQARCSChart>> ZQHCRFChartService::chartsForThisChartServiceInArray(
    const std::vector<std::shared_ptr<ZQARCSChart>>& charts) const {
  std::vector<std::shared_ptr<ZQARCSChart>> result;
  for (const auto& chart : charts)
    if (chart && chart->chartService().get() == this) result.push_back(chart);
  return result;
}

// The name decides first: without one the date is ignored. With a name, a date that reads as a
// number below 1 gives the unknown text, and any other gives the name, a colon and the day.
std::string ZQHCRFChartService::lastUpdateCDForDisplay() const {
  if (!lastUpdateCDName_) return "No charts installed";
  if (kh::lenientInt64(lastUpdateCDDateString_) < 1) return "Unknown (last updated pre v1.6)";
  // The eight-digit date is a day: 00:00 GMT, shown in GMT so that it is the
  // same day whatever the machine's zone.
  auto day = ZQARCSDateTransformer::dayText(lastUpdateCDDateString_);
  // When the transformer yields no day, the stored string is shown as it is.
  return *lastUpdateCDName_ + ": " + day.value_or(lastUpdateCDDateString_);
}

// Each setter reports its change under a key that valueForKey also answers to. Renaming a key
// means changing both places and whoever observes it.
void ZQHCRFChartService::setBrand(std::string value) {
  kh::setAndNotify(*this, "brand", brand_, std::move(value));
}
void ZQHCRFChartService::setShortName(std::string value) {
  kh::setAndNotify(*this, "shortName", shortName_, std::move(value));
}
void ZQHCRFChartService::setIntID(std::int32_t value) {
  kh::setAndNotify(*this, "intID", intID_, value);
}
void ZQHCRFChartService::setStatus(std::int32_t value) {
  kh::setAndNotify(*this, "status", status_, value);
}
void ZQHCRFChartService::setInUse(bool value) {
  kh::setAndNotify(*this, "inUse", inUse_, value);
}

// The notification goes out after the value is stored, so receivers read the new one. It is posted
// on every call, even when the value is the same as before.
void ZQHCRFChartService::setShow(bool value) {
  kh::setAndNotify(*this, "show", show_, value);
  kh::NotificationCenter::defaultCenter().postNotificationName(ZQNShowOrHideChartService, this);
}

void ZQHCRFChartService::setLastUpdateCDName(std::optional<std::string> value) {
  kh::setAndNotify(*this, "lastUpdateCDName", lastUpdateCDName_, std::move(value));
}
void ZQHCRFChartService::setLastUpdateCDDateString(std::string value) {
  kh::setAndNotify(*this, "lastUpdateCDDateString", lastUpdateCDDateString_, std::move(value));
}

// Only the two flags are archived; number, names, publisher and update details are not. Changing
// either key would leave existing archives unreadable for that flag.
void ZQHCRFChartService::encodeWithCoder(kh::KeyedArchiver& coder) const {
  coder.encodeBool(inUse_, "inUse");
  coder.encodeBool(show_, "show");
}

// The result carries the two flags and otherwise the initial values of a new service, so it cannot
// stand in for the table's entry. Because setShow is used, decoding posts the show-or-hide
// notification for this object as well.
kh::ObjectPtr ZQHCRFChartService::initWithCoder(kh::KeyedUnarchiver& coder) {
  auto service = std::make_shared<ZQHCRFChartService>();
  service->setInUse(coder.decodeBoolForKey("inUse"));
  service->setShow(coder.decodeBoolForKey("show"));
  return service;
}

// Runs from every constructor, possibly on several threads; call_once keeps it to one
// registration.
void ZQHCRFChartService::registerArchiveClass_() {
  static std::once_flag once;
  std::call_once(once, [] {
    kh::registerArchiveClass("ZQHCRFChartService", &ZQHCRFChartService::initWithCoder);
  });
}

// Integers are widened to 64 bits, and a missing CD name becomes an empty value rather than an
// empty string. Keys not listed here go to the base class.
kh::Value ZQHCRFChartService::valueForKey(std::string_view key) const {
  if (key == "brand") return kh::Value(brand_);
  if (key == "shortName") return kh::Value(shortName_);
  if (key == "intID") return kh::Value(static_cast<std::int64_t>(intID_));
  if (key == "status") return kh::Value(static_cast<std::int64_t>(status_));
  if (key == "inUse") return kh::Value(inUse_);
  if (key == "show") return kh::Value(show_);
  if (key == "lastUpdateCDName")
    return lastUpdateCDName_ ? kh::Value(*lastUpdateCDName_) : kh::Value();
  if (key == "lastUpdateCDDateString") return kh::Value(lastUpdateCDDateString_);
  if (key == "lastUpdateCDForDisplay") return kh::Value(lastUpdateCDForDisplay());
  return Object::valueForKey(key);
}

// Ties the display text to status: a change of status tells observers of lastUpdateCDForDisplay to
// read it again, so the CD name and date have to be in place by then.
std::vector<std::string> ZQHCRFChartService::keyPathsForValuesAffectingValueForKey(
    std::string_view key) const {
  if (key == "lastUpdateCDForDisplay") return {"status"};
  return Object::keyPathsForValuesAffectingValueForKey(key);
}
