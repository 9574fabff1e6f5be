// ZQARCSPlanCatalogueEntry.cpp: reading PLAN.CAT records and their archived form.
#include "charts/model/ZQARCSPlanCatalogueEntry.hpp"

#include "charts/model/HCRFRecords.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Numbers.hpp"

namespace {
// PLAN.CAT record: offset and width of each field.
constexpr std::size_t kCountryWidth = 2;
constexpr std::size_t kChartNumberOffset = 2, kChartNumberWidth = 8;
constexpr std::size_t kFileIssueDateOffset = 10, kFileIssueDateWidth = 8;
constexpr std::size_t kPanelNumberOffset = 18, kPanelNumberWidth = 2;
constexpr std::size_t kScaleOffset = 20, kScaleWidth = 8;
constexpr std::size_t kDepthUnitsOffset = 28, kDepthUnitsWidth = 1;
constexpr std::size_t kTitleOffset = 29, kTitleWidth = 100;
// 29 + 100 gives 129 bytes of fixed fields. Each offset is the one before plus its width, so a
// changed width moves all that follow.
constexpr std::size_t kRecordLength = kTitleOffset + kTitleWidth;
}  // namespace

ZQARCSPlanCatalogueEntry::ZQARCSPlanCatalogueEntry() {
  // Runs for every entry made, whether read or decoded, so the archive classes are registered
  // before an entry can be encoded.
  ZQARCSChart::registerArchiveClasses_();
}
ZQARCSPlanCatalogueEntry::~ZQARCSPlanCatalogueEntry() = default;

std::shared_ptr<ZQARCSPlanCatalogueEntry> ZQARCSPlanCatalogueEntry::catalogueEntryAtPointer(
    std::int32_t offset, const kh::Bytes* planCatalogue) {
  // The sign has to be tested before the cast below, which would turn -1 into a huge offset.
  if (!planCatalogue || offset < 0) return nullptr;
  const kh::Bytes& data = *planCatalogue;
  const auto p = static_cast<std::size_t>(offset);
  auto fields = kh::hcrfField(data, p, kRecordLength);
  if (!fields) return nullptr;
  auto header = kh::hcrfRecordAt(data, p);
  // A next offset beyond the data means that the record is not closed within it, so it counts as
  // cut short. The coverage record behind it must pass the same test.
  if (!header || header->next > data.size()) return nullptr;
  auto coverage = kh::hcrfRecordAt(data, header->next);
  if (!coverage || coverage->next > data.size()) return nullptr;

  const std::string_view r = *fields;
  // Checked before the entry is made, so a bad chart number gives null and not a half-filled
  // entry.
  auto number = kh::checkedChartNumber(r.substr(kChartNumberOffset, kChartNumberWidth));
  if (!number) return nullptr;
  auto plan = std::make_shared<ZQARCSPlanCatalogueEntry>();
  plan->country_ = std::string(r.substr(0, kCountryWidth));
  // The publisher is found from the country text. It can be null, which encodeWithCoder allows
  // for.
  plan->publisher_ = ZQHCRFPublisher::publisherWithCountryAbbreviation(plan->country_);
  plan->chartNumber_ = *number;
  plan->fileIssueDateNXX_ = std::string(r.substr(kFileIssueDateOffset, kFileIssueDateWidth));
  plan->panelNumber_ = kh::lenientInt(r.substr(kPanelNumberOffset, kPanelNumberWidth));
  plan->sscale_ = kh::lenientInt(r.substr(kScaleOffset, kScaleWidth));
  plan->depthUnits_ = std::string(r.substr(kDepthUnitsOffset, kDepthUnitsWidth));
  plan->title_ = std::string(kh::trimBlanks(r.substr(kTitleOffset, kTitleWidth)));
  // The members are set directly and not through the setters. The entry is new, and its coverage
  // revision was already drawn when it was made.
  plan->vertices_ = kh::readCatalogueVertices(data, coverage->start, coverage->end);
  return plan;
}

void ZQARCSPlanCatalogueEntry::encodeWithCoder(kh::KeyedArchiver& coder) const {
  // The publisher's abbreviation wins over the country text. The two have separate setters, so
  // after setPublisher alone the archive holds the new publisher's country.
  coder.encodeString(publisher_ ? publisher_->countryAbbreviation() : country_, "country");
  coder.encodeString(chartNumber_, "chartNumber");
  coder.encodeString(fileIssueDateNXX_, "fileIssueDateNXX");
  coder.encodeInt32(panelNumber_, "panelNumber");
  // The archive key is "scale", though valueForKey answers to "sscale". initWithCoder reads the
  // same key, so the two must change together.
  coder.encodeInt32(sscale_, "scale");
  coder.encodeString(depthUnits_, "depthUnits");
  coder.encodeString(title_, "title");
  kh::encodeCatalogueVertices(coder, vertices_);
}

kh::ObjectPtr ZQARCSPlanCatalogueEntry::initWithCoder(kh::KeyedUnarchiver& coder) {
  // Strings missing from the archive become empty, so older or partial data still gives an entry.
  auto plan = std::make_shared<ZQARCSPlanCatalogueEntry>();
  plan->country_ = coder.decodeStringForKey("country").value_or("");
  plan->publisher_ = ZQHCRFPublisher::publisherWithCountryAbbreviation(plan->country_);
  const std::string number = coder.decodeStringForKey("chartNumber").value_or("");
  if (!number.empty()) {
    // An archived number that fails the check leaves the chart number empty but keeps the entry,
    // whereas catalogueEntryAtPointer refuses the whole record.
    if (auto checked = kh::checkedChartNumber(number)) plan->chartNumber_ = *checked;
  }
  plan->fileIssueDateNXX_ = coder.decodeStringForKey("fileIssueDateNXX").value_or("");
  plan->panelNumber_ = coder.decodeInt32ForKey("panelNumber");
  plan->sscale_ = coder.decodeInt32ForKey("scale");
  plan->depthUnits_ = coder.decodeStringForKey("depthUnits").value_or("");
  plan->title_ = coder.decodeStringForKey("title").value_or("");
  plan->vertices_ = kh::decodeCatalogueVertices(coder);
  return plan;
}

kh::Value ZQARCSPlanCatalogueEntry::valueForKey(std::string_view key) const {
  if (key == "country") return kh::Value(country_);
  if (key == "chartNumber") return kh::Value(chartNumber_);
  if (key == "fileIssueDateNXX") return kh::Value(fileIssueDateNXX_);
  // Both numbers are widened to 64 bits for the Value, so a reader must ask for that type and not
  // the stored 32-bit one.
  if (key == "panelNumber") return kh::Value(static_cast<std::int64_t>(panelNumber_));
  if (key == "sscale") return kh::Value(static_cast<std::int64_t>(sscale_));
  if (key == "depthUnits") return kh::Value(depthUnits_);
  if (key == "title") return kh::Value(title_);
  // Keys not listed above, such as the publisher or the vertices, are left to the base class.
  return Object::valueForKey(key);
}
