// ZQARCSPlanCatalogueEntry.hpp: an inset plan's record in PLAN.CAT: identity,
// panel number, scale, depth units, title and coverage. A record cut short,
// or whose chart number is not 1 to 8 letters and digits, gives no entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "platform/Codable.hpp"
#include "platform/Geometry.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Object.hpp"
#include "platform/Value.hpp"

class ZQHCRFPublisher;

class ZQARCSPlanCatalogueEntry : public kh::Object, public kh::Codable {
 public:
  ZQARCSPlanCatalogueEntry();
  ~ZQARCSPlanCatalogueEntry() override;
  std::string className() const override { return "ZQARCSPlanCatalogueEntry"; }

  /// The plan record at the offset of PLAN.CAT; null for a negative offset,
  /// null bytes or a record cut short.
  static std::shared_ptr<ZQARCSPlanCatalogueEntry> catalogueEntryAtPointer(
      std::int32_t offset, const kh::Bytes* planCatalogue);

  std::string archiveClassName() const override { return "ZQARCSPlanCatalogueEntry"; }
  void encodeWithCoder(kh::KeyedArchiver& coder) const override;
  static kh::ObjectPtr initWithCoder(kh::KeyedUnarchiver& coder);

  kh::Value valueForKey(std::string_view key) const override;

  const std::string& country() const { return country_; }
  void setCountry(std::string value) { country_ = std::move(value); }
  const std::shared_ptr<ZQHCRFPublisher>& publisher() const { return publisher_; }
  void setPublisher(std::shared_ptr<ZQHCRFPublisher> value) { publisher_ = std::move(value); }
  const std::string& chartNumber() const { return chartNumber_; }
  void setChartNumber(std::string value) {
    chartNumber_ = std::move(value);
    coverageRevision_ = kh::nextCoverageRevision();  // the world chart's outline is read apart
  }
  const std::string& fileIssueDateNXX() const { return fileIssueDateNXX_; }
  void setFileIssueDateNXX(std::string value) { fileIssueDateNXX_ = std::move(value); }
  std::int32_t panelNumber() const { return panelNumber_; }
  void setPanelNumber(std::int32_t value) { panelNumber_ = value; }
  std::int32_t sscale() const { return sscale_; }
  void setSscale(std::int32_t value) { sscale_ = value; }
  const std::string& depthUnits() const { return depthUnits_; }
  void setDepthUnits(std::string value) { depthUnits_ = std::move(value); }
  const std::string& title() const { return title_; }
  void setTitle(std::string value) { title_ = std::move(value); }
  const std::vector<kh::Point>& vertices() const { return vertices_; }
  void setVertices(std::vector<kh::Point> value) {
    vertices_ = std::move(value);
    coverageRevision_ = kh::nextCoverageRevision();
  }
  /// Changes whenever the vertices or the chart number are set.
  std::uint64_t coverageRevision() const { return coverageRevision_; }

 private:
  std::string country_;
  std::shared_ptr<ZQHCRFPublisher> publisher_;
  std::string chartNumber_;
  std::string fileIssueDateNXX_;
  std::int32_t panelNumber_ = 0;
  std::int32_t sscale_ = 0;
  std::string depthUnits_;
  std::string title_;
  std::vector<kh::Point> vertices_;
  std::uint64_t coverageRevision_ = kh::nextCoverageRevision();
};
