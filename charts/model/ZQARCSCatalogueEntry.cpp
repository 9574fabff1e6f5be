// ZQARCSCatalogueEntry.cpp: reading CHART.CAT records, their archived form
// and the match to the best installed chart.
#include "charts/model/ZQARCSCatalogueEntry.hpp"

#include <atomic>

#include "charts/model/HCRFRecords.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSPlanCatalogueEntry.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "platform/Numbers.hpp"
#include "platform/Observable.hpp"

namespace {

// Record 1 of a CHART.CAT entry: offset and width of each field.
using Field = kh::HCRFFieldPlace;
// The fields lie end to end: each offset is the previous offset plus its width, as 47 + 100 = 147
// for the notice behind the title. The last ends at 185 + 8 = 193, which is kHeaderLength, so
// changing one width moves all that follows.
constexpr Field kCountry{0, 2};
constexpr Field kChartNumber{2, 8};
constexpr Field kRasterChartIssueDate{10, 8};
constexpr Field kLatestCorrectionIssueDate{18, 8};
constexpr Field kFileIssueDateN00{26, 8};
constexpr Field kEditionDate{34, 8};
constexpr Field kIntChartNumber{42, 5};
constexpr Field kTitle{47, 100};
constexpr Field kLatestNM{147, 9};
constexpr Field kNInsetPlans{156, 2};
constexpr Field kChartCDNumber{158, 10};
constexpr Field kScale{168, 8};
constexpr Field kDepthUnits{176, 1};
constexpr Field kChecksumRaster{177, 8};
constexpr Field kChecksumIndex{185, 8};
constexpr std::size_t kHeaderLength = 193;  // what lies behind it is not read

// A vertex: sign, degrees (2 or 3), thousandths of minutes (5), twice.
constexpr std::size_t kVertexLength = 17;
// One item of the third record: a key of 2 characters, then 7 characters of offset text.
// "010001234" splits into "01" and "0001234".
constexpr std::size_t kPlanPointerLength = 9;
constexpr std::size_t kPlanKeyWidth = 2;
constexpr std::size_t kNoticeLength = 9;

constexpr std::string_view kEightBlanks = "        ";

// A field of exactly eight blanks means that the record gives no checksum. Anything else, even a
// partly blank field, is kept as it stands.
std::optional<std::string> checksumOrNone(std::string_view field) {
  if (field == kEightBlanks) return std::nullopt;
  return std::string(field);
}

// Keeps the padding blanks, so the result has the field's full width. The record must reach at
// least to the field's offset, or substr throws.
std::string textOf(std::string_view record, Field field) {
  return std::string(record.substr(field.offset, field.width));
}

}  // namespace

namespace kh {

// Reads whole vertices of 17 characters from start up to end. Leftover characters too few for
// another vertex are ignored: a span of 40 gives two vertices and leaves 6 unread. A span shorter
// than 17 gives an empty list.
std::vector<Point> readCatalogueVertices(std::span<const std::uint8_t> data, std::size_t start,
                                         std::size_t end) {
  std::vector<Point> vertices;
  // Keeps the loop inside the data even if the caller's end lies beyond it.
  if (end > data.size()) end = data.size();
  for (std::size_t pos = start; pos + kVertexLength <= end; pos += kVertexLength) {
    vertices.push_back(positionFromVertexText(asText(data).substr(pos, kVertexLength)));
  }
  return vertices;
}

// Splits the points into two parallel arrays, latitude from y and longitude from x. The same index
// in both makes one vertex, so decodeCatalogueVertices depends on their common order.
void encodeCatalogueVertices(KeyedArchiver& coder, const std::vector<Point>& vertices) {
  Array lats;
  Array lons;
  for (const Point& p : vertices) {
    lats.emplace_back(static_cast<double>(p.y));
    lons.emplace_back(static_cast<double>(p.x));
  }
  coder.encodeValue(Value(std::move(lats)), "verticesLatCoverage");
  coder.encodeValue(Value(std::move(lons)), "verticesLonCoverage");
}

std::vector<Point> decodeCatalogueVertices(KeyedUnarchiver& coder) {
  std::vector<Point> vertices;
  auto lats = coder.decodeValueForKey("verticesLatCoverage");
  auto lons = coder.decodeValueForKey("verticesLonCoverage");
  const Array* latArray = lats ? lats->array() : nullptr;
  const Array* lonArray = lons ? lons->array() : nullptr;
  // If either array is missing or of another kind, the outline reads back empty, since half a
  // coordinate is of no use.
  if (!latArray || !lonArray) return vertices;
  // With arrays of unequal length, the surplus at the end of the longer one has no partner and is
  // dropped.
  const std::size_t n = std::min(latArray->size(), lonArray->size());
  for (std::size_t i = 0; i < n; ++i)
    vertices.push_back(Point{(*lonArray)[i].floatValue(), (*latArray)[i].floatValue()});
  return vertices;
}

namespace {
// One counter serves the whole program. It is atomic, so two threads drawing a revision at once
// still get different numbers.
std::atomic<std::uint64_t> gLastCoverageRevision{0};
}  // namespace

// Returns the number after the increment, so the first one drawn is 1 and 0 stands for none drawn
// yet.
std::uint64_t nextCoverageRevision() {
  return ++gLastCoverageRevision;
}

// Reads the counter without advancing it. Comparing two readings tells whether a revision was
// drawn in between.
std::uint64_t lastCoverageRevision() {
  return gLastCoverageRevision.load();
}

}  // namespace kh

ZQARCSCatalogueEntry::ZQARCSCatalogueEntry() {
  // This runs for each entry created, including those made while reading an archive, so the
  // registration has to bear being repeated.
  ZQARCSChart::registerArchiveClasses_();
}
ZQARCSCatalogueEntry::~ZQARCSCatalogueEntry() = default;

// Builds an entry from four consecutive records: the fixed fields, the vertices, the plan pointers
// and the notice numbers. All checks that can refuse the record come before the entry is created,
// so the caller gets either a filled entry or null.
std::shared_ptr<ZQARCSCatalogueEntry> ZQARCSCatalogueEntry::catalogueEntryAtPointer(
    std::int32_t offset, const kh::Bytes* catalogue) {
  // Of the sentinel offsets, this one is logged; "not listed" and "no file" are negative too and
  // give null silently in the next test.
  if (offset == kh::kCataloguePointerNoChart) {
    kh::log("Attempted to set catalogue entry for nil chart");
    return nullptr;
  }
  // The sign must be tested before the cast below, which would turn -1 into a huge unsigned
  // offset.
  if (!catalogue || offset < 0) return nullptr;
  const kh::Bytes& data = *catalogue;
  const auto p = static_cast<std::size_t>(offset);
  auto header = kh::hcrfField(data, p, kHeaderLength);
  if (!header) return nullptr;
  // The four records must each end with their marker inside the file.
  auto r1 = kh::hcrfRecordAt(data, p);
  if (!r1 || r1->next > data.size()) return nullptr;
  auto r2 = kh::hcrfRecordAt(data, r1->next);
  if (!r2 || r2->next > data.size()) return nullptr;
  auto r3 = kh::hcrfRecordAt(data, r2->next);
  if (!r3 || r3->next > data.size()) return nullptr;
  auto r4 = kh::hcrfRecordAt(data, r3->next);
  if (!r4 || r4->next > data.size()) return nullptr;

  const std::string_view h = *header;
  // The field is trimmed and checked in one step: "  AUS123 " becomes "AUS123", while a number
  // such as "a/b" refuses the whole record.
  auto number = kh::checkedChartNumber(h.substr(kChartNumber.offset, kChartNumber.width));
  if (!number) return nullptr;
  // A count that is not all digits refuses the record, unlike the scale, which is read leniently
  // further down.
  auto insets = kh::digitsOnlyCount(h.substr(kNInsetPlans.offset, kNInsetPlans.width));
  if (!insets) {
    kh::log("Catalogue record of chart " + *number +
            " has an inset-plan count that is not a number. Returning nil.");
    return nullptr;
  }

  // The members are assigned directly, not through the setters, so filling the entry sends no
  // change notifications and draws no coverage revision.
  auto entry = std::make_shared<ZQARCSCatalogueEntry>();
  entry->country_ = textOf(h, kCountry);
  // The publisher is looked up from the two-letter country. matchToBestAvailableChartInArray
  // compares this object, not the country text.
  entry->publisher_ = ZQHCRFPublisher::publisherWithCountryAbbreviation(entry->country_);
  entry->chartNumber_ = *number;
  // Dates and the latest notice keep their full width, blanks included, whereas the international
  // number, title and CD number are trimmed.
  entry->rasterChartIssueDate_ = textOf(h, kRasterChartIssueDate);
  entry->latestCorrectionIssueDate_ = textOf(h, kLatestCorrectionIssueDate);
  entry->fileIssueDateN00_ = textOf(h, kFileIssueDateN00);
  entry->editionDate_ = textOf(h, kEditionDate);
  entry->intChartNumber_ =
      std::string(kh::trimBlanks(h.substr(kIntChartNumber.offset, kIntChartNumber.width)));
  entry->title_ = std::string(kh::trimBlanks(h.substr(kTitle.offset, kTitle.width)));
  entry->latestNM_ = textOf(h, kLatestNM);
  entry->nInsetPlans_ = *insets;
  entry->chartCDNumber_ =
      std::string(kh::trimBlanks(h.substr(kChartCDNumber.offset, kChartCDNumber.width)));
  entry->sscale_ = kh::lenientInt(h.substr(kScale.offset, kScale.width));
  entry->depthUnits_ = textOf(h, kDepthUnits);
  entry->checksumUpdatedRaster_ =
      checksumOrNone(h.substr(kChecksumRaster.offset, kChecksumRaster.width));
  entry->checksumUpdatedIndex_ =
      checksumOrNone(h.substr(kChecksumIndex.offset, kChecksumIndex.width));

  entry->vertices_ = kh::readCatalogueVertices(data, r2->start, r2->end);
  // The bound is the record's end, not the file's, so an incomplete last item is skipped and the
  // marker bytes are never taken for a pointer. The offsets stay text until
  // createPlanCatalogueEntriesWithCatalogue converts them.
  for (std::size_t pos = r3->start; pos + kPlanPointerLength <= r3->end;
       pos += kPlanPointerLength) {
    const std::string_view item = kh::asText(data).substr(pos, kPlanPointerLength);
    entry->planPointers_.set(std::string(item.substr(0, kPlanKeyWidth)),
                             kh::Value(std::string(item.substr(kPlanKeyWidth))));
  }
  for (std::size_t pos = r4->start; pos + kNoticeLength <= r4->end; pos += kNoticeLength)
    entry->tpnmNumbers_.emplace_back(kh::asText(data).substr(pos, kNoticeLength));
  return entry;
}

// Turns the stored offset texts into plan entries. Pointers that yield no entry are left out, so
// the list may be shorter than planPointers_ and positions in the two need not agree.
void ZQARCSCatalogueEntry::createPlanCatalogueEntriesWithCatalogue(const kh::Bytes* planCatalogue) {
  std::vector<std::shared_ptr<ZQARCSPlanCatalogueEntry>> plans;
  for (std::size_t i = 0; i < planPointers_.size(); ++i) {
    const kh::Value& offsetText = planPointers_.valueAt(i);
    const std::string* text = offsetText.string();
    // Pointers may also come from an archive or from setPlanPointers, where a value need not be a
    // string.
    if (!text) continue;
    if (auto plan =
            ZQARCSPlanCatalogueEntry::catalogueEntryAtPointer(kh::lenientInt(*text), planCatalogue))
      plans.push_back(std::move(plan));
  }
  // Set even when nothing was found: an empty list says that the plans were looked up, which
  // differs from having no plan information.
  setPlanCatalogueEntries(std::move(plans));
}

// Takes the highest status among the charts with this publisher and number. With matching charts
// at 2100 and 2241, the entry gets 2241 and that chart's service. With no match, it gets 1000 and
// no service, which also clears an earlier match.
void ZQARCSCatalogueEntry::matchToBestAvailableChartInArray(
    const std::vector<std::shared_ptr<ZQARCSChart>>& charts) {
  std::int32_t best = kh::kCatalogueStatusNoChart;
  std::shared_ptr<ZQHCRFChartService> service;
  for (const auto& chart : charts) {
    // Publishers are compared by pointer, so two separate objects for the same country would not
    // match.
    if (!chart || chart->publisher() != publisher_ || chart->chartNumber() != chartNumber_)
      continue;
    // The comparison is strict: a status of 1000 or less never counts, and among equals the first
    // chart in the array wins.
    if (chart->status() > best) {
      best = chart->status();
      service = chart->chartService();
    }
  }
  setStatus(best);
  setBestChartService(std::move(service));
}

// The keys here must stay the same as those in initWithCoder. The status is archived but the best
// chart service is not, so an entry read back has no service until it is matched again.
void ZQARCSCatalogueEntry::encodeWithCoder(kh::KeyedArchiver& coder) const {
  coder.encodeInt32(status_, "status");
  // The publisher's abbreviation takes precedence because setPublisher does not update country_;
  // the stored text serves when no publisher is known.
  coder.encodeString(publisher_ ? publisher_->countryAbbreviation() : country_, "country");
  coder.encodeString(chartNumber_, "chartNumber");
  coder.encodeString(rasterChartIssueDate_, "rasterChartIssueDate");
  coder.encodeString(latestCorrectionIssueDate_, "latestCorrectionIssueDate");
  coder.encodeString(fileIssueDateN00_, "fileIssueDateN00");
  coder.encodeString(editionDate_, "editionDate");
  coder.encodeString(intChartNumber_, "intChartNumber");
  coder.encodeString(title_, "title");
  coder.encodeString(latestNM_, "latestNM");
  coder.encodeInt32(nInsetPlans_, "nInsetPlans");
  coder.encodeString(chartCDNumber_, "chartCDNumber");
  // The archive key is "scale", whereas valueForKey and the setter use "sscale". Making them alike
  // here would lose the scale of existing archives.
  coder.encodeInt32(sscale_, "scale");
  coder.encodeString(depthUnits_, "depthUnits");
  // A missing checksum is written as a null value, since an empty string would be a checksum that
  // is present but empty.
  coder.encodeValue(checksumUpdatedRaster_ ? kh::Value(*checksumUpdatedRaster_) : kh::Value(),
                    "checksumUpdatedRaster");
  coder.encodeValue(checksumUpdatedIndex_ ? kh::Value(*checksumUpdatedIndex_) : kh::Value(),
                    "checksumUpdatedIndex");
  kh::encodeCatalogueVertices(coder, vertices_);
  coder.encodeValue(kh::Value(planPointers_), "planPointers");
  // Nothing is archived for a record without plan information, so it reads
  // back as such; an empty list is archived as one.
  if (planCatalogueEntries_) {
    std::vector<kh::ObjectPtr> plans(planCatalogueEntries_->begin(), planCatalogueEntries_->end());
    coder.encodeArrayOfObjects(plans, "planCatalogueEntries");
  }
  kh::Array notices;
  for (const std::string& n : tpnmNumbers_) notices.emplace_back(n);
  coder.encodeValue(kh::Value(std::move(notices)), "tpnmNumbers");
  coder.encodeString(updateCDDateString_, "updateCDDateString");
  coder.encodeString(updateCDName_, "updateCDName");
}

// Fills and returns a new entry. Absent strings become empty, while absent checksums stay absent.
// Members are assigned directly, so reading sends no notifications.
kh::ObjectPtr ZQARCSCatalogueEntry::initWithCoder(kh::KeyedUnarchiver& coder) {
  auto entry = std::make_shared<ZQARCSCatalogueEntry>();
  entry->status_ = coder.decodeInt32ForKey("status");
  entry->country_ = coder.decodeStringForKey("country").value_or("");
  entry->publisher_ = ZQHCRFPublisher::publisherWithCountryAbbreviation(entry->country_);
  const std::string number = coder.decodeStringForKey("chartNumber").value_or("");
  // An empty number is passed over because checkedChartNumber would refuse it and log a message
  // for a record that simply has none.
  if (!number.empty()) {
    // A number that could not be a path component is dropped; the rest of the
    // record (and the chart database holding it) still reads.
    if (auto checked = kh::checkedChartNumber(number)) entry->chartNumber_ = *checked;
  }
  entry->rasterChartIssueDate_ = coder.decodeStringForKey("rasterChartIssueDate").value_or("");
  entry->latestCorrectionIssueDate_ =
      coder.decodeStringForKey("latestCorrectionIssueDate").value_or("");
  entry->fileIssueDateN00_ = coder.decodeStringForKey("fileIssueDateN00").value_or("");
  entry->editionDate_ = coder.decodeStringForKey("editionDate").value_or("");
  entry->intChartNumber_ = coder.decodeStringForKey("intChartNumber").value_or("");
  entry->title_ = coder.decodeStringForKey("title").value_or("");
  entry->latestNM_ = coder.decodeStringForKey("latestNM").value_or("");
  entry->nInsetPlans_ = coder.decodeInt32ForKey("nInsetPlans");
  entry->chartCDNumber_ = coder.decodeStringForKey("chartCDNumber").value_or("");
  entry->sscale_ = coder.decodeInt32ForKey("scale");
  entry->depthUnits_ = coder.decodeStringForKey("depthUnits").value_or("");
  entry->checksumUpdatedRaster_ = coder.decodeStringForKey("checksumUpdatedRaster");
  entry->checksumUpdatedIndex_ = coder.decodeStringForKey("checksumUpdatedIndex");
  entry->vertices_ = kh::decodeCatalogueVertices(coder);
  if (auto pointers = coder.decodeValueForKey("planPointers"); pointers && pointers->dictionary())
    entry->planPointers_ = *pointers->dictionary();
  if (auto plans = coder.decodeArrayOfObjectsForKey("planCatalogueEntries")) {
    // The list is created before it is filled, so an archived empty list reads back as empty and
    // not as absent. Objects of another class are left out.
    entry->planCatalogueEntries_.emplace();
    for (const auto& object : *plans)
      if (auto plan = std::dynamic_pointer_cast<ZQARCSPlanCatalogueEntry>(object))
        entry->planCatalogueEntries_->push_back(plan);
  }
  if (auto notices = coder.decodeValueForKey("tpnmNumbers"); notices && notices->array()) {
    for (const kh::Value& n : *notices->array())
      if (const std::string* s = n.string()) entry->tpnmNumbers_.push_back(*s);
  }
  entry->updateCDDateString_ = coder.decodeStringForKey("updateCDDateString").value_or("");
  entry->updateCDName_ = coder.decodeStringForKey("updateCDName").value_or("");
  return entry;
}

// Gives the simple fields by name. Keys not listed here, such as "publisher" or "vertices", are
// passed to the base class.
kh::Value ZQARCSCatalogueEntry::valueForKey(std::string_view key) const {
  if (key == "status") return kh::Value(static_cast<std::int64_t>(status_));
  if (key == "country") return kh::Value(country_);
  if (key == "chartNumber") return kh::Value(chartNumber_);
  if (key == "rasterChartIssueDate") return kh::Value(rasterChartIssueDate_);
  if (key == "latestCorrectionIssueDate") return kh::Value(latestCorrectionIssueDate_);
  if (key == "fileIssueDateN00") return kh::Value(fileIssueDateN00_);
  if (key == "editionDate") return kh::Value(editionDate_);
  if (key == "intChartNumber") return kh::Value(intChartNumber_);
  if (key == "title") return kh::Value(title_);
  if (key == "latestNM") return kh::Value(latestNM_);
  if (key == "nInsetPlans") return kh::Value(static_cast<std::int64_t>(nInsetPlans_));
  if (key == "chartCDNumber") return kh::Value(chartCDNumber_);
  if (key == "sscale") return kh::Value(static_cast<std::int64_t>(sscale_));
  if (key == "depthUnits") return kh::Value(depthUnits_);
  if (key == "updateCDDateString") return kh::Value(updateCDDateString_);
  if (key == "updateCDName") return kh::Value(updateCDName_);
  return Object::valueForKey(key);
}

// Makes a setter that stores the value and notifies under the given key. It draws no coverage
// revision, so fields that affect the charted outline have their setters written out instead.
#define KH_CATALOGUE_SETTER(Name, member, key, Type)        \
  void ZQARCSCatalogueEntry::Name(Type value) {             \
    kh::setAndNotify(*this, key, member, std::move(value)); \
  }
KH_CATALOGUE_SETTER(setStatus, status_, "status", std::int32_t)
KH_CATALOGUE_SETTER(setCountry, country_, "country", std::string)
KH_CATALOGUE_SETTER(setPublisher, publisher_, "publisher", std::shared_ptr<ZQHCRFPublisher>)
void ZQARCSCatalogueEntry::setChartNumber(std::string value) {
  coverageRevision_ = kh::nextCoverageRevision();  // the world chart's outline is read apart
  kh::setAndNotify(*this, "chartNumber", chartNumber_, std::move(value));
}
KH_CATALOGUE_SETTER(setRasterChartIssueDate, rasterChartIssueDate_, "rasterChartIssueDate",
                    std::string)
KH_CATALOGUE_SETTER(setLatestCorrectionIssueDate, latestCorrectionIssueDate_,
                    "latestCorrectionIssueDate", std::string)
KH_CATALOGUE_SETTER(setFileIssueDateN00, fileIssueDateN00_, "fileIssueDateN00", std::string)
KH_CATALOGUE_SETTER(setEditionDate, editionDate_, "editionDate", std::string)
KH_CATALOGUE_SETTER(setIntChartNumber, intChartNumber_, "intChartNumber", std::string)
KH_CATALOGUE_SETTER(setTitle, title_, "title", std::string)
KH_CATALOGUE_SETTER(setLatestNM, latestNM_, "latestNM", std::string)
KH_CATALOGUE_SETTER(setNInsetPlans, nInsetPlans_, "nInsetPlans", std::int32_t)
KH_CATALOGUE_SETTER(setChartCDNumber, chartCDNumber_, "chartCDNumber", std::string)
KH_CATALOGUE_SETTER(setSscale, sscale_, "sscale", std::int32_t)
KH_CATALOGUE_SETTER(setDepthUnits, depthUnits_, "depthUnits", std::string)
KH_CATALOGUE_SETTER(setChecksumUpdatedRaster, checksumUpdatedRaster_, "checksumUpdatedRaster",
                    std::optional<std::string>)
KH_CATALOGUE_SETTER(setChecksumUpdatedIndex, checksumUpdatedIndex_, "checksumUpdatedIndex",
                    std::optional<std::string>)
void ZQARCSCatalogueEntry::setVertices(std::vector<kh::Point> value) {
  // The revision is drawn before the notification, so an observer that reads it in response
  // already finds the new number. It advances on each call, even for an equal outline.
  coverageRevision_ = kh::nextCoverageRevision();
  kh::setAndNotify(*this, "vertices", vertices_, std::move(value));
}
// Replacing the pointers does not touch the plan entries already built from them; those change
// when createPlanCatalogueEntriesWithCatalogue is run again.
KH_CATALOGUE_SETTER(setPlanPointers, planPointers_, "planPointers", kh::Dictionary)
const std::vector<std::shared_ptr<ZQARCSPlanCatalogueEntry>>&
ZQARCSCatalogueEntry::planCatalogueEntries() const {
  // A shared empty list lets the method return a reference when there is no plan information.
  // Callers cannot tell that state from an empty list here, though the archive keeps them apart.
  static const std::vector<std::shared_ptr<ZQARCSPlanCatalogueEntry>> kNone;
  return planCatalogueEntries_ ? *planCatalogueEntries_ : kNone;
}

void ZQARCSCatalogueEntry::setPlanCatalogueEntries(
    std::vector<std::shared_ptr<ZQARCSPlanCatalogueEntry>> value) {
  // After this call the entry counts as having plan information, even if the list is empty.
  // resetPlanCatalogueEntries is the way back to having none.
  coverageRevision_ = kh::nextCoverageRevision();
  kh::setAndNotify(*this, "planCatalogueEntries", planCatalogueEntries_, std::move(value));
}

void ZQARCSCatalogueEntry::resetPlanCatalogueEntries() {
  coverageRevision_ = kh::nextCoverageRevision();
  // Storing nullopt, not an empty list, makes encodeWithCoder leave the key out.
  kh::setAndNotify(*this, "planCatalogueEntries", planCatalogueEntries_, std::nullopt);
}
KH_CATALOGUE_SETTER(setTpnmNumbers, tpnmNumbers_, "tpnmNumbers", std::vector<std::string>)
KH_CATALOGUE_SETTER(setUpdateCDDateString, updateCDDateString_, "updateCDDateString", std::string)
KH_CATALOGUE_SETTER(setUpdateCDName, updateCDName_, "updateCDName", std::string)
KH_CATALOGUE_SETTER(setBestChartService, bestChartService_, "bestChartService",
                    std::shared_ptr<ZQHCRFChartService>)
#undef KH_CATALOGUE_SETTER
