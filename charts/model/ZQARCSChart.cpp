// ZQARCSChart.cpp: the chart model's fields, archived form, copy for opening,
// derived values and panel lookups.
#include "charts/model/ZQARCSChart.hpp"

#include <cstdio>
#include <mutex>

#include "charts/model/HCRFRecords.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSPanel.hpp"
#include "charts/model/ZQARCSPlanCatalogueEntry.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/ArchiveClassRegistry.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "platform/Numbers.hpp"
#include "platform/Observable.hpp"

namespace {

// Holds one chart's data and answers questions about it. A chart is filled from an archive, by the
// setters, or as a copy of another chart made for opening; the first and last write the members
// directly, while the setters notify observers under a key that valueForKey also understands for
// many of them. Panel lookups turn a raster point into a panel index, and that index goes into the
// conversion to longitude and latitude. Text shown to the user is derived on each call from the
// chart's own fields and its catalogue records.
constexpr std::string_view kEightBlanks = "        ";

// Changes only A to Z, independent of the locale; bytes of accented letters stay as they are and
// so must match exactly.
char asciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return true;
  if (needle.size() > haystack.size()) return false;
  // The bound keeps i + j inside the haystack. Searching "Dover" for "VER" tries i = 0 and 1 and
  // matches at i = 2.
  for (std::size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    std::size_t j = 0;
    while (j < needle.size() && asciiLower(haystack[i + j]) == asciiLower(needle[j])) ++j;
    if (j == needle.size()) return true;
  }
  return false;
}

// Puts the prefix back before the reformatted number, so charts with the same prefix stay together
// when sorted as text.
std::string sortKey(std::string_view prefix, std::string_view rest) {
  return std::string(prefix) + kh::formatInteger(kh::lenientInt(rest), 5);
}

// Names the 64-bit type, because a Value can also be built from a bool or a double and a 32-bit
// integer should not be left to choose between them.
kh::Value intValue(std::int32_t v) {
  return kh::Value(static_cast<std::int64_t>(v));
}

}  // namespace

// Making any chart is enough to have the classes registered, whether it is later encoded or not.
ZQARCSChart::ZQARCSChart() {
  registerArchiveClasses_();
}
ZQARCSChart::~ZQARCSChart() = default;

// --- Archiving ----------------------------------------------------------------

void ZQARCSChart::registerArchiveClasses_() {
  static std::once_flag once;
  // Runs once even when several threads make their first chart together. The body must only
  // register and never make a chart, since the constructor would enter this same call again and
  // wait for itself.
  std::call_once(once, [] {
    // These names have to agree with the list in archiveClasses_.
    kh::registerArchiveClass("ZQARCSChart", &ZQARCSChart::initWithCoder);
    kh::registerArchiveClass("ZQARCSCatalogueEntry", &ZQARCSCatalogueEntry::initWithCoder);
    kh::registerArchiveClass("ZQARCSPlanCatalogueEntry", &ZQARCSPlanCatalogueEntry::initWithCoder);
  });
}

const kh::AllowedClasses& ZQARCSChart::archiveClasses_() {
  registerArchiveClasses_();  // a database may be decoded before any chart is made
  // The only classes a chart archive may contain; a new kind of archived record has to be added
  // here as well as registered.
  static const kh::AllowedClasses classes{"ZQARCSChart", "ZQARCSCatalogueEntry",
                                          "ZQARCSPlanCatalogueEntry"};
  return classes;
}

void ZQARCSChart::encodeWithCoder(kh::KeyedArchiver& coder) const {
  // The keys are the archive's format and must match those in initWithCoder. Status, verification
  // result, service, catalogue entry, panels and tiles are not written, so whoever decodes a chart
  // has to supply them again.
  coder.encodeString(chartNumber_, "chartNumber");
  coder.encodeObject(catEntryCurrent_.get(), "catEntryCurrent");
  coder.encodeIndexSet(updatedTiles_, "updatedTiles");
  // Only the country abbreviation is kept; decoding looks the publisher up from it. A null is
  // written when there is none, so the key is still present.
  if (publisher_)
    coder.encodeString(publisher_->countryAbbreviation(), "country");
  else
    coder.encodeValue(kh::Value(), "country");
  // title() is written, not title_: a chart that only borrows the catalogue title stores it as its
  // own, and after decoding it no longer follows the catalogue.
  if (title_ || catEntryCat_)
    coder.encodeString(title(), "title");
  else
    coder.encodeValue(kh::Value(), "title");
  coder.encodeString(fileIssueDate_, "fileIssueDate");
  coder.encodeString(paperEditionDate_, "paperEditionDate");
  coder.encodeInt32(nInsetPlans_, "nInsetPlans");
  coder.encodeString(versionHCRF_, "versionHCRF");
  coder.encodeString(latestNMBase_, "latestNMBase");
  coder.encodeString(intChartNumber_, "intChartNumber");
  coder.encodeString(intProducer1CountryCode_, "intProducer1CountryCode");
  coder.encodeString(intProducer2CountryCode_, "intProducer2CountryCode");
  coder.encodeDouble(hiLoScaleFactor_, "hiLoScaleFactor");
  coder.encodeInt32(xTilesHR_, "xTilesHR");
  coder.encodeInt32(yTilesHR_, "yTilesHR");
  coder.encodeInt32(xTilesLR_, "xTilesLR");
  coder.encodeInt32(yTilesLR_, "yTilesLR");
  coder.encodeDouble(xPixelsHR_, "xPixelsHR");
  coder.encodeDouble(yPixelsHR_, "yPixelsHR");
  coder.encodeDouble(xPixelsLR_, "xPixelsLR");
  coder.encodeDouble(yPixelsLR_, "yPixelsLR");
  coder.encodePoint(sddOrigin_, "sddOrigin");
  coder.encodeDouble(sddScaleFactor_, "sddScaleFactor");
  coder.encodeString(explanatoryText_, "explanatoryText");
}

// Writes the members directly, so no observer is told and the coverage revision does not move.
// Missing strings become empty and a missing tile set becomes an empty set.
kh::ObjectPtr ZQARCSChart::initWithCoder(kh::KeyedUnarchiver& coder) {
  auto chart = std::make_shared<ZQARCSChart>();
  const std::string number = coder.decodeStringForKey("chartNumber").value_or("");
  if (!number.empty()) {
    // A number that could not be a path component is dropped (logged): the
    // entry stays in its database but no path is ever built from it.
    if (auto checked = kh::checkedChartNumber(number)) chart->chartNumber_ = *checked;
  }
  // An object of an unrelated class becomes a null record through the cast instead of failing the
  // whole chart.
  chart->catEntryCurrent_ =
      std::dynamic_pointer_cast<ZQARCSCatalogueEntry>(coder.decodeObjectForKey("catEntryCurrent"));
  chart->updatedTiles_ = coder.decodeIndexSetForKey("updatedTiles").value_or(kh::IndexSet{});
  if (auto country = coder.decodeStringForKey("country"))
    chart->publisher_ = ZQHCRFPublisher::publisherWithCountryAbbreviation(*country);
  // Stays optional, unlike the other strings: a null here lets title() fall back to the catalogue
  // entry, while an empty string would be shown as the title.
  chart->title_ = coder.decodeStringForKey("title");
  chart->fileIssueDate_ = coder.decodeStringForKey("fileIssueDate").value_or("");
  chart->paperEditionDate_ = coder.decodeStringForKey("paperEditionDate").value_or("");
  chart->nInsetPlans_ = coder.decodeInt32ForKey("nInsetPlans");
  chart->versionHCRF_ = coder.decodeStringForKey("versionHCRF").value_or("");
  chart->latestNMBase_ = coder.decodeStringForKey("latestNMBase").value_or("");
  chart->intChartNumber_ = coder.decodeStringForKey("intChartNumber").value_or("");
  chart->intProducer1CountryCode_ =
      coder.decodeStringForKey("intProducer1CountryCode").value_or("");
  chart->intProducer2CountryCode_ =
      coder.decodeStringForKey("intProducer2CountryCode").value_or("");
  chart->hiLoScaleFactor_ = coder.decodeDoubleForKey("hiLoScaleFactor");
  chart->xTilesHR_ = coder.decodeInt32ForKey("xTilesHR");
  chart->yTilesHR_ = coder.decodeInt32ForKey("yTilesHR");
  chart->xTilesLR_ = coder.decodeInt32ForKey("xTilesLR");
  chart->yTilesLR_ = coder.decodeInt32ForKey("yTilesLR");
  chart->xPixelsHR_ = coder.decodeDoubleForKey("xPixelsHR");
  chart->yPixelsHR_ = coder.decodeDoubleForKey("yPixelsHR");
  chart->xPixelsLR_ = coder.decodeDoubleForKey("xPixelsLR");
  chart->yPixelsLR_ = coder.decodeDoubleForKey("yPixelsLR");
  chart->sddOrigin_ = coder.decodePointForKey("sddOrigin");
  chart->sddScaleFactor_ = coder.decodeDoubleForKey("sddScaleFactor");
  chart->explanatoryText_ = coder.decodeStringForKey("explanatoryText").value_or("");
  return chart;
}

// --- Copy for opening -----------------------------------------------------------

std::shared_ptr<ZQARCSChart> ZQARCSChart::chartWithChartKernel(const ZQARCSChart& kernel) {
  // The new chart starts closed and without panels or tiles, which have to be loaded for it.
  auto chart = std::make_shared<ZQARCSChart>();
  chart->copyKernelFrom_(kernel);
  return chart;
}

// A new field that an opened chart needs must be added here by hand. Panels, tiles, the SDD
// border, the sheet-of-plans flag, the mark and the CD name are left at their defaults.
void ZQARCSChart::copyKernelFrom_(const ZQARCSChart& kernel) {
  // Records, publisher and service are shared with the kernel, so a change made inside one of them
  // shows in both charts.
  catEntryCurrent_ = kernel.catEntryCurrent_;
  updatedTiles_ = kernel.updatedTiles_;
  catEntryCat_ = kernel.catEntryCat_;
  status_ = kernel.status_;
  publisher_ = kernel.publisher_;
  chartService_ = kernel.chartService_;
  chartNumber_ = kernel.chartNumber_;
  fileIssueDate_ = kernel.fileIssueDate_;
  paperEditionDate_ = kernel.paperEditionDate_;
  nInsetPlans_ = kernel.nInsetPlans_;
  versionHCRF_ = kernel.versionHCRF_;
  latestNMBase_ = kernel.latestNMBase_;
  // The getter's value: the catalogue title when none is stored.
  if (kernel.title_ || kernel.catEntryCat_)
    title_ = kernel.title();
  else
    title_.reset();
  intChartNumber_ = kernel.intChartNumber_;
  intProducer1CountryCode_ = kernel.intProducer1CountryCode_;
  intProducer2CountryCode_ = kernel.intProducer2CountryCode_;
  hiLoScaleFactor_ = kernel.hiLoScaleFactor_;
  xTilesHR_ = kernel.xTilesHR_;
  yTilesHR_ = kernel.yTilesHR_;
  xTilesLR_ = kernel.xTilesLR_;
  yTilesLR_ = kernel.yTilesLR_;
  xPixelsHR_ = kernel.xPixelsHR_;
  yPixelsHR_ = kernel.yPixelsHR_;
  xPixelsLR_ = kernel.xPixelsLR_;
  yPixelsLR_ = kernel.yPixelsLR_;
  sddOrigin_ = kernel.sddOrigin_;
  sddScaleFactor_ = kernel.sddScaleFactor_;
  explanatoryText_ = kernel.explanatoryText_;
  // Carrying the result over spares the opened copy a second verification, and a failure stays
  // visible in it.
  verificationStatus_ = kernel.verificationStatus_;
  // The kernel's own open state is not inherited.
  isOpen_ = false;
}

// --- Panel lookups ----------------------------------------------------------------

std::shared_ptr<ZQARCSPanel> ZQARCSChart::panelAtIndex(std::int32_t index) const {
  // The signed count lets a negative index be compared without turning into a huge unsigned one.
  const auto count = static_cast<std::int32_t>(panels_.size());
  if (index < 0 || index >= count) {
    kh::log("Attempted to access panel index " + std::to_string(index) + " in chart " +
            chartNumber_ + " which has " + std::to_string(count) + " panels. Returning nil.");
    return nullptr;
  }
  // The entry itself may be null, so callers must check the result even for an index in range.
  return panels_[static_cast<std::size_t>(index)];
}

std::int32_t ZQARCSChart::panelForXYHighRes(kh::Point point) const {
  constexpr std::int32_t kSDDInset = -1;
  constexpr std::int32_t kNoPanel = -2;
  // The inset is tested before the panels, so a point that lies in both gives -1.
  if (panelBorderSDD_ && panelBorderSDD_->containsPoint(point)) return kSDDInset;
  // Searches from the last panel down, so where borders overlap the higher index wins: a point in
  // both panel 0 and panel 2 gives 2. Panel 0 is returned only when no later one contains the
  // point.
  for (auto i = static_cast<std::int32_t>(panels_.size()) - 1; i >= 0; --i) {
    const auto& panel = panels_[static_cast<std::size_t>(i)];
    // Null panels and panels without a border are skipped, not treated as a hit.
    if (panel && panel->panelBorderHR() && panel->panelBorderHR()->containsPoint(point)) return i;
  }
  return kNoPanel;
}

std::int32_t ZQARCSChart::panelForXYLowRes(kh::Point point) const {
  constexpr std::int32_t kNoPanel = -2;
  // Same order as at high resolution, so overlapping panels resolve the same way, but without an
  // inset test: -1 is never returned.
  for (auto i = static_cast<std::int32_t>(panels_.size()) - 1; i >= 0; --i) {
    const auto& panel = panels_[static_cast<std::size_t>(i)];
    if (panel && panel->panelBorderLR() && panel->panelBorderLR()->containsPoint(point)) return i;
  }
  return kNoPanel;
}

// Takes the index that panelForXYHighRes returns, including its two negative codes. The default
// point also stands for failure, so a caller that must tell them apart has to look at the index
// first.
kh::Point ZQARCSChart::lonLatForXYHighRes(kh::Point point, std::int32_t panelIndex) const {
  const auto count = static_cast<std::int32_t>(panels_.size());
  // With three panels, -2 to 2 are accepted and -3 or 3 is logged.
  if (panelIndex < -2 || panelIndex >= count) {
    kh::log("Attempted to access HR panel " + std::to_string(panelIndex) + " in chart " +
            chartNumber_ + " which has " + std::to_string(count) + " panels. Returning nil.");
    return {};
  }
  // No panel is an ordinary answer for a point outside every border, so it is not logged.
  if (panelIndex == -2) return {};
  if (panelIndex == -1) {
    // The SDD inset is a reduced drawing of the whole chart: scale the point
    // up to the main raster and let panel 0 convert it.
    if (panels_.empty() || !panels_[0]) return {};
    // With the inset's origin at (100, 200) and a factor of 10, the point (150, 260) becomes (500,
    // 600) on the main raster. The arithmetic is done in double and narrowed to float only at the
    // end.
    const kh::Point scaled{static_cast<float>((double(point.x) - sddOrigin_.x) * sddScaleFactor_),
                           static_cast<float>((double(point.y) - sddOrigin_.y) * sddScaleFactor_)};
    return panels_[0]->convertPoint(scaled, kh::kConvertPixelToLocal, kh::kResolutionHigh);
  }
  // Both negative codes have returned by now, so the cast to an unsigned index cannot wrap.
  const auto& panel = panels_[static_cast<std::size_t>(panelIndex)];
  if (!panel) return {};
  return panel->convertPoint(point, kh::kConvertPixelToLocal, kh::kResolutionHigh);
}

kh::Point ZQARCSChart::lonLatForXYLowRes(kh::Point point, std::int32_t panelIndex) const {
  const auto count = static_cast<std::int32_t>(panels_.size());
  // Accepts the same range as the high-resolution call, so -1 and -2 give a default point without
  // a log entry.
  if (panelIndex < -2 || panelIndex >= count) {
    kh::log("Attempted to access LR panel " + std::to_string(panelIndex) + " in chart " +
            chartNumber_ + " which has " + std::to_string(count) + " panels. Returning nil.");
    return {};
  }
  if (panelIndex < 0) return {};  // the SDD inset exists at high resolution only
  const auto& panel = panels_[static_cast<std::size_t>(panelIndex)];
  if (!panel) return {};
  return panel->convertPoint(point, kh::kConvertPixelToLocal, kh::kResolutionLow);
}

kh::Rect ZQARCSChart::chartRectHR() const {
  // The sizes are stored as doubles and narrowed to float here; whole pixel counts up to
  // 16,777,216 stay exact.
  return kh::Rect{{0, 0}, {static_cast<float>(xPixelsHR_), static_cast<float>(yPixelsHR_)}};
}

kh::Rect ZQARCSChart::chartRectLR() const {
  return kh::Rect{{0, 0}, {static_cast<float>(xPixelsLR_), static_cast<float>(yPixelsLR_)}};
}

// --- Derived values -------------------------------------------------------------

std::string ZQARCSChart::title() const {
  // A stored title wins even when it is empty; only an absent one falls through to the catalogue
  // entry. The archive and the copy test the same two members, so that a chart with neither keeps
  // an absent title.
  if (title_) return *title_;
  if (catEntryCat_) return catEntryCat_->title();
  return {};
}

std::string ZQARCSChart::latestNMForDisplay() const {
  // The current record wins whenever there is one, whatever text it holds; the base notice is used
  // only without a record.
  return catEntryCurrent_ ? catEntryCurrent_->latestNM() : latestNMBase_;
}

std::string ZQARCSChart::updatedToForDisplay() const {
  // Eight blanks in the record mean that it gives no correction date, and the file's issue date is
  // shown instead. The comparison is exact, so a blank field of another length would be shown as
  // it is.
  if (catEntryCurrent_ && catEntryCurrent_->latestCorrectionIssueDate() != kEightBlanks)
    return catEntryCurrent_->latestCorrectionIssueDate();
  return fileIssueDate_;
}

std::string ZQARCSChart::chartNumberForSorting() const {
  const std::string_view number = chartNumber_;
  // The prefixes are matched in capitals and at the start only. They are tested first because the
  // number after them has to be read without the letters.
  if (number.starts_with("AUS")) return sortKey("AUS", number.substr(3));
  if (number.starts_with("NZ")) return sortKey("NZ", number.substr(2));
  const int value = kh::lenientInt(number);
  // 0 stands for text that gives no usable number; such a chart sorts by its text as it is.
  if (value == 0) return chartNumber_;
  return kh::formatInteger(value, 5);
}

bool ZQARCSChart::containsSearchString(std::string_view text) const {
  // An empty search matches every chart, so clearing the search text shows the whole list.
  if (text.empty()) return true;
  // Searches what the user sees, so a title borrowed from the catalogue and the notice of the
  // current record are found too.
  return containsIgnoringCase(title(), text) || containsIgnoringCase(chartNumber_, text) ||
         containsIgnoringCase(latestNMForDisplay(), text);
}

// --- Setters ----------------------------------------------------------------------

#define KH_CHART_SETTER(Name, member, key, Type)            \
  void ZQARCSChart::Name(Type value) {                      \
    kh::setAndNotify(*this, key, member, std::move(value)); \
  }
// The record and the status decide what the installed charts cover.
void ZQARCSChart::setCatEntryCurrent(std::shared_ptr<ZQARCSCatalogueEntry> value) {
  // Compared before the value is moved away, and counted before the notification, so an observer
  // that reads the revision already sees the new one. The comparison is by pointer: changing a
  // field inside the same record does not count.
  if (value != catEntryCurrent_) kh::nextCoverageRevision();
  kh::setAndNotify(*this, "catEntryCurrent", catEntryCurrent_, std::move(value));
}
// Each setter made by the macro takes its value by copy and moves it into the member. The key is
// the name observers use, so it must match the one in valueForKey where that has a branch.
KH_CHART_SETTER(setUpdatedTiles, updatedTiles_, "updatedTiles", kh::IndexSet)
KH_CHART_SETTER(setCatEntryCat, catEntryCat_, "catEntryCat", std::shared_ptr<ZQARCSCatalogueEntry>)
void ZQARCSChart::setStatus(std::int32_t value) {
  // Setting the same status again leaves the revision alone, so a status pass that finds nothing
  // new does not make coverage look changed.
  if (value != status_) kh::nextCoverageRevision();
  kh::setAndNotify(*this, "status", status_, value);
}
KH_CHART_SETTER(setIsOpen, isOpen_, "isOpen", bool)
KH_CHART_SETTER(setMarked, marked_, "marked", bool)
KH_CHART_SETTER(setCdName, cdName_, "cdName", std::string)
KH_CHART_SETTER(setPublisher, publisher_, "publisher", std::shared_ptr<ZQHCRFPublisher>)
KH_CHART_SETTER(setChartService, chartService_, "chartService", std::shared_ptr<ZQHCRFChartService>)
KH_CHART_SETTER(setChartNumber, chartNumber_, "chartNumber", std::string)
KH_CHART_SETTER(setFileIssueDate, fileIssueDate_, "fileIssueDate", std::string)
KH_CHART_SETTER(setPaperEditionDate, paperEditionDate_, "paperEditionDate", std::string)
KH_CHART_SETTER(setNInsetPlans, nInsetPlans_, "nInsetPlans", std::int32_t)
KH_CHART_SETTER(setVersionHCRF, versionHCRF_, "versionHCRF", std::string)
KH_CHART_SETTER(setLatestNMBase, latestNMBase_, "latestNMBase", std::string)
KH_CHART_SETTER(setTitle, title_, "title", std::optional<std::string>)
KH_CHART_SETTER(setIntChartNumber, intChartNumber_, "intChartNumber", std::string)
KH_CHART_SETTER(setIntProducer1CountryCode, intProducer1CountryCode_, "intProducer1CountryCode",
                std::string)
KH_CHART_SETTER(setIntProducer2CountryCode, intProducer2CountryCode_, "intProducer2CountryCode",
                std::string)
KH_CHART_SETTER(setHiLoScaleFactor, hiLoScaleFactor_, "hiLoScaleFactor", double)
KH_CHART_SETTER(setXTilesHR, xTilesHR_, "xTilesHR", std::int32_t)
KH_CHART_SETTER(setYTilesHR, yTilesHR_, "yTilesHR", std::int32_t)
KH_CHART_SETTER(setXTilesLR, xTilesLR_, "xTilesLR", std::int32_t)
KH_CHART_SETTER(setYTilesLR, yTilesLR_, "yTilesLR", std::int32_t)
KH_CHART_SETTER(setXPixelsHR, xPixelsHR_, "xPixelsHR", double)
KH_CHART_SETTER(setYPixelsHR, yPixelsHR_, "yPixelsHR", double)
KH_CHART_SETTER(setXPixelsLR, xPixelsLR_, "xPixelsLR", double)
KH_CHART_SETTER(setYPixelsLR, yPixelsLR_, "yPixelsLR", double)
KH_CHART_SETTER(setSddOrigin, sddOrigin_, "sddOrigin", kh::Point)
KH_CHART_SETTER(setSddScaleFactor, sddScaleFactor_, "sddScaleFactor", double)
KH_CHART_SETTER(setExplanatoryText, explanatoryText_, "explanatoryText", std::string)
KH_CHART_SETTER(setPanels, panels_, "panels", std::vector<std::shared_ptr<ZQARCSPanel>>)
KH_CHART_SETTER(setPanelBorderSDD, panelBorderSDD_, "panelBorderSDD",
                std::shared_ptr<kh::BezierPath>)
KH_CHART_SETTER(setIsSheetOfPlans, isSheetOfPlans_, "isSheetOfPlans", bool)
KH_CHART_SETTER(setTilesHR, tilesHR_, "tilesHR", std::vector<std::shared_ptr<ZQARCSTile>>)
KH_CHART_SETTER(setTilesLR, tilesLR_, "tilesLR", std::vector<std::shared_ptr<ZQARCSTile>>)
KH_CHART_SETTER(setVerificationStatus, verificationStatus_, "verificationStatus", std::int32_t)
#undef KH_CHART_SETTER

// --- Observation ------------------------------------------------------------------

kh::Value ZQARCSChart::valueForKey(std::string_view key) const {
  // Maps the setters' keys, and three derived ones, to values. Some settable members have no
  // branch here, such as the records, the publisher, the panels and the SDD origin; their keys go
  // on to the base class.
  if (key == "status") return intValue(status_);
  if (key == "isOpen") return kh::Value(isOpen_);
  if (key == "marked") return kh::Value(marked_);
  if (key == "cdName") return kh::Value(cdName_);
  if (key == "chartNumber") return kh::Value(chartNumber_);
  if (key == "fileIssueDate") return kh::Value(fileIssueDate_);
  if (key == "paperEditionDate") return kh::Value(paperEditionDate_);
  if (key == "nInsetPlans") return intValue(nInsetPlans_);
  if (key == "versionHCRF") return kh::Value(versionHCRF_);
  if (key == "latestNMBase") return kh::Value(latestNMBase_);
  // Uses the getter, so an observer sees the catalogue title when the chart has none of its own.
  if (key == "title") return kh::Value(title());
  if (key == "intChartNumber") return kh::Value(intChartNumber_);
  if (key == "intProducer1CountryCode") return kh::Value(intProducer1CountryCode_);
  if (key == "intProducer2CountryCode") return kh::Value(intProducer2CountryCode_);
  if (key == "hiLoScaleFactor") return kh::Value(hiLoScaleFactor_);
  if (key == "xTilesHR") return intValue(xTilesHR_);
  if (key == "yTilesHR") return intValue(yTilesHR_);
  if (key == "xTilesLR") return intValue(xTilesLR_);
  if (key == "yTilesLR") return intValue(yTilesLR_);
  if (key == "xPixelsHR") return kh::Value(xPixelsHR_);
  if (key == "yPixelsHR") return kh::Value(yPixelsHR_);
  if (key == "xPixelsLR") return kh::Value(xPixelsLR_);
  if (key == "yPixelsLR") return kh::Value(yPixelsLR_);
  if (key == "sddScaleFactor") return kh::Value(sddScaleFactor_);
  if (key == "explanatoryText") return kh::Value(explanatoryText_);
  if (key == "isSheetOfPlans") return kh::Value(isSheetOfPlans_);
  if (key == "verificationStatus") return intValue(verificationStatus_);
  // The keys from here on have no member or setter of their own; they are computed on every read.
  if (key == "latestNMForDisplay") return kh::Value(latestNMForDisplay());
  if (key == "updatedToForDisplay") return kh::Value(updatedToForDisplay());
  if (key == "chartNumberForSorting") return kh::Value(chartNumberForSorting());
  return Object::valueForKey(key);
}

std::vector<std::string> ZQARCSChart::keyPathsForValuesAffectingValueForKey(
    std::string_view key) const {
  // A new catalogue entry can change the title without setTitle being called, so its key is named
  // as a source.
  if (key == "title") return {"catEntryCat"};
  // Both the fallback and the record that overrides it are named, since a change of either can
  // alter the displayed notice; the next key follows the same pattern.
  if (key == "latestNMForDisplay") return {"latestNMBase", "catEntryCurrent"};
  if (key == "updatedToForDisplay") return {"fileIssueDate", "catEntryCurrent"};
  return Object::keyPathsForValuesAffectingValueForKey(key);
}
