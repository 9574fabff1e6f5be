// ZQARCSCatalogueEntry.hpp: a chart's record in an HCRF chart catalogue
// (CHART.CAT): identity, dates, latest notice to mariners, CD, scale,
// checksums, coverage, plan pointers and temporary notices. A chart entry
// holds the record it was installed from (catEntryCurrent, archived with it)
// and its record in the disk catalogue (catEntryCat).
//
// A record is four HCRF records from its offset: header, coverage vertices,
// plan pointers, notice numbers. A record that is cut short, or whose chart
// number is not 1 to 8 letters and digits, gives no entry.
//
// Example:
//   auto entry = ZQARCSCatalogueEntry::catalogueEntryAtPointer(offset, catalogue.get());
//   if (entry) entry->createPlanCatalogueEntriesWithCatalogue(planCatalogue.get());
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Codable.hpp"
#include "platform/Geometry.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Object.hpp"
#include "platform/Value.hpp"

class ZQARCSChart;
class ZQARCSPlanCatalogueEntry;
class ZQHCRFChartService;
class ZQHCRFPublisher;

namespace kh {
/// Coverage vertices of a catalogue record: back-to-back 17-byte items
/// (sign, degrees, thousandths of minutes, for latitude then longitude) in
/// [start, end); a partial item at the end is ignored. Seconds of arc.
std::vector<Point> readCatalogueVertices(std::span<const std::uint8_t> data, std::size_t start,
                                         std::size_t end);
/// Writes vertices as "verticesLatCoverage" / "verticesLonCoverage" arrays.
void encodeCatalogueVertices(KeyedArchiver& coder, const std::vector<Point>& vertices);
std::vector<Point> decodeCatalogueVertices(KeyedUnarchiver& coder);
/// A number never given out before (from 1 up): the coverage revision a
/// catalogue or plan record takes whenever its outline may have changed, so
/// caches of outlines compare revisions instead of addresses. A chart takes
/// one too when its status or its record changes, so that a cache of the
/// installed charts' coverage knows when to look again.
std::uint64_t nextCoverageRevision();
/// The last revision given out: unchanged means no outline, status or
/// record has changed since. Any thread.
std::uint64_t lastCoverageRevision();
}  // namespace kh

class ZQARCSCatalogueEntry : public kh::Object, public kh::Codable {
 public:
  ZQARCSCatalogueEntry();
  ~ZQARCSCatalogueEntry() override;
  std::string className() const override { return "ZQARCSCatalogueEntry"; }

  /// The record at the offset of CHART.CAT, or null: null bytes, offsets -1
  /// and -2 silently; -3 logs "Attempted to set catalogue entry for nil
  /// chart"; any other negative offset, a record cut short or a bad chart
  /// number gives null too.
  static std::shared_ptr<ZQARCSCatalogueEntry> catalogueEntryAtPointer(std::int32_t offset,
                                                                       const kh::Bytes* catalogue);
  /// planCatalogueEntries := the plan records at each offset of planPointers.
  void createPlanCatalogueEntriesWithCatalogue(const kh::Bytes* planCatalogue);
  /// status := the highest status above 1000 of the charts of the same
  /// publisher (identity) and number, bestChartService := that chart's service;
  /// 1000 and no service when there is none.
  void matchToBestAvailableChartInArray(const std::vector<std::shared_ptr<ZQARCSChart>>& charts);

  // Archiving.
  std::string archiveClassName() const override { return "ZQARCSCatalogueEntry"; }
  void encodeWithCoder(kh::KeyedArchiver& coder) const override;
  static kh::ObjectPtr initWithCoder(kh::KeyedUnarchiver& coder);

  kh::Value valueForKey(std::string_view key) const override;

  // Fields in declaration order; all plain observable properties.
  std::int32_t status() const { return status_; }
  void setStatus(std::int32_t value);
  const std::string& country() const { return country_; }
  void setCountry(std::string value);
  const std::shared_ptr<ZQHCRFPublisher>& publisher() const { return publisher_; }
  void setPublisher(std::shared_ptr<ZQHCRFPublisher> value);
  const std::string& chartNumber() const { return chartNumber_; }
  void setChartNumber(std::string value);
  const std::string& rasterChartIssueDate() const { return rasterChartIssueDate_; }
  void setRasterChartIssueDate(std::string value);
  const std::string& latestCorrectionIssueDate() const { return latestCorrectionIssueDate_; }
  void setLatestCorrectionIssueDate(std::string value);
  const std::string& fileIssueDateN00() const { return fileIssueDateN00_; }
  void setFileIssueDateN00(std::string value);
  const std::string& editionDate() const { return editionDate_; }
  void setEditionDate(std::string value);
  const std::string& intChartNumber() const { return intChartNumber_; }
  void setIntChartNumber(std::string value);
  const std::string& title() const { return title_; }
  void setTitle(std::string value);
  const std::string& latestNM() const { return latestNM_; }
  void setLatestNM(std::string value);
  std::int32_t nInsetPlans() const { return nInsetPlans_; }
  void setNInsetPlans(std::int32_t value);
  const std::string& chartCDNumber() const { return chartCDNumber_; }
  void setChartCDNumber(std::string value);
  std::int32_t sscale() const { return sscale_; }
  void setSscale(std::int32_t value);
  const std::string& depthUnits() const { return depthUnits_; }
  void setDepthUnits(std::string value);
  /// nullopt when the catalogue holds eight blanks (no checksum).
  const std::optional<std::string>& checksumUpdatedRaster() const { return checksumUpdatedRaster_; }
  void setChecksumUpdatedRaster(std::optional<std::string> value);
  const std::optional<std::string>& checksumUpdatedIndex() const { return checksumUpdatedIndex_; }
  void setChecksumUpdatedIndex(std::optional<std::string> value);
  const std::vector<kh::Point>& vertices() const { return vertices_; }
  void setVertices(std::vector<kh::Point> value);
  /// Plan key (2 characters) -> offset into PLAN.CAT as text.
  const kh::Dictionary& planPointers() const { return planPointers_; }
  void setPlanPointers(kh::Dictionary value);
  /// The plan records; empty both for a record without plan information (nil)
  /// and for one whose plan list is empty, which hasPlanCatalogueEntries tells apart.
  const std::vector<std::shared_ptr<ZQARCSPlanCatalogueEntry>>& planCatalogueEntries() const;
  /// False while the record carries no plan information at all (nil): never
  /// given plan records, or archived without them. Such a chart is the one
  /// the related-charts warning is about; an empty list is not.
  bool hasPlanCatalogueEntries() const { return planCatalogueEntries_.has_value(); }
  void setPlanCatalogueEntries(std::vector<std::shared_ptr<ZQARCSPlanCatalogueEntry>> value);
  /// Back to no plan information (nil).
  void resetPlanCatalogueEntries();
  /// Changes whenever the vertices, the plan records or the chart number are
  /// set.
  std::uint64_t coverageRevision() const { return coverageRevision_; }
  const std::vector<std::string>& tpnmNumbers() const { return tpnmNumbers_; }
  void setTpnmNumbers(std::vector<std::string> value);
  const std::string& updateCDDateString() const { return updateCDDateString_; }
  void setUpdateCDDateString(std::string value);
  const std::string& updateCDName() const { return updateCDName_; }
  void setUpdateCDName(std::string value);
  const std::shared_ptr<ZQHCRFChartService>& bestChartService() const { return bestChartService_; }
  void setBestChartService(std::shared_ptr<ZQHCRFChartService> value);

 private:
  std::int32_t status_ = 0;
  std::string country_;
  std::shared_ptr<ZQHCRFPublisher> publisher_;
  std::string chartNumber_;
  std::string rasterChartIssueDate_;
  std::string latestCorrectionIssueDate_;
  std::string fileIssueDateN00_;
  std::string editionDate_;
  std::string intChartNumber_;
  std::string title_;
  std::string latestNM_;
  std::int32_t nInsetPlans_ = 0;
  std::string chartCDNumber_;
  std::int32_t sscale_ = 0;
  std::string depthUnits_;
  std::optional<std::string> checksumUpdatedRaster_;
  std::optional<std::string> checksumUpdatedIndex_;
  std::vector<kh::Point> vertices_;
  kh::Dictionary planPointers_;
  std::optional<std::vector<std::shared_ptr<ZQARCSPlanCatalogueEntry>>> planCatalogueEntries_;
  std::uint64_t coverageRevision_ = kh::nextCoverageRevision();
  std::vector<std::string> tpnmNumbers_;
  std::string updateCDDateString_;
  std::string updateCDName_;
  std::shared_ptr<ZQHCRFChartService> bestChartService_;
};
