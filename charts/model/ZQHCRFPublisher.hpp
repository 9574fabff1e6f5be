// ZQHCRFPublisher.hpp: one of the three fixed chart publishers ("GB" ARCS,
// "AU" Seafarer RNC, "NZ" NZMariner). Each exists once, in the chart-database
// controller's table, and is compared by identity. A publisher lists its chart
// services, names the user-defaults key of its chart database folder, loads
// its disk catalogues on first use and keeps whether its terms were accepted.
//
// The catalogue readers here (README.CDV, CHART.CAT, PLAN.CAT, CHART.PTR and
// the square pointer files) check every field against the file they read: a
// short or damaged file gives nil or ends the list, never a read past its end.
//
// Example:
//   auto gb = ZQHCRFPublisher::greatBritain();
//   auto list = gb->smallScaleChartsInTenDegreeSquare("5000", "NE");
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Object.hpp"
#include "platform/Value.hpp"

class ZQARCSCatalogueEntry;
class ZQARCSChart;
class ZQHCRFChartService;

class ZQHCRFPublisher : public kh::Object {
 public:
  /// Chart number to the offset of its CHART.CAT record; looked up once per
  /// chart of a read, so hashed.
  using CataloguePointers = std::unordered_map<std::string, std::int32_t>;

  ZQHCRFPublisher();
  ~ZQHCRFPublisher() override;
  std::string className() const override { return "ZQHCRFPublisher"; }

  /// A new publisher; used only to build the table.
  static std::shared_ptr<ZQHCRFPublisher> publisherWithChartServices(
      std::vector<std::shared_ptr<ZQHCRFChartService>> services, std::int32_t intID,
      std::string countryAbbreviation, std::string brand, std::string folderPathKey);
  /// The table's publisher with an equal abbreviation (case-sensitive), or null.
  static std::shared_ptr<ZQHCRFPublisher> publisherWithCountryAbbreviation(
      std::string_view abbreviation);
  static std::shared_ptr<ZQHCRFPublisher> publisherWithIntID(std::int32_t intID);
  static std::shared_ptr<ZQHCRFPublisher> greatBritain();
  static std::shared_ptr<ZQHCRFPublisher> australia();
  static std::shared_ptr<ZQHCRFPublisher> nZealand();

  bool isGreatBritain() const;
  bool isAustralia() const;
  bool isNewZealand() const;

  /// The folder the user defaults hold under folderPathKey; nullopt when unset.
  std::optional<std::filesystem::path> folderPathHD() const;
  /// The charts whose publisher is this one (identity), in order; empty when none.
  std::vector<std::shared_ptr<ZQARCSChart>> chartsForThisPublisherInArray(
      const std::vector<std::shared_ptr<ZQARCSChart>>& charts) const;
  /// Gives every folder below the database folder mode 0755 and every regular
  /// file 0644. Symbolic links are never followed nor changed, so nothing
  /// outside the folder is touched. False when any change failed (logged).
  bool changePermissionsRecursively() const;

  // --- Disk catalogues ------------------------------------------------------
  /// The eight-digit date of the database folder's README.CDV, read on first
  /// use (also sets catalogueDateForDisplay); nullopt while missing.
  std::optional<std::string> catalogueDate();
  /// nullopt makes the next catalogueDate read README.CDV again.
  void setCatalogueDate(std::optional<std::string> date);
  const std::optional<std::string>& catalogueDateForDisplay() const {
    return catalogueDateForDisplay_;
  }
  void setCatalogueDateForDisplay(std::optional<std::string> value);
  /// CHARTCAT/CHART.CAT, loaded once; null while missing (tried again each call).
  std::shared_ptr<const kh::Bytes> chartCatalogue();
  /// CHARTCAT/PLAN.CAT, likewise.
  std::shared_ptr<const kh::Bytes> planCatalogue();
  /// CHARTCAT/CHART.PTR as chart number -> offset; null while the file is
  /// missing ("Found no CHART.PTR file on HD" logged at each call).
  std::shared_ptr<const CataloguePointers> cataloguePointers();
  /// Drops the three loaded catalogues so that they are read again.
  void nilOutCatalogues();
  /// CHARTCAT/<quadrant>/<file name>, or nullopt.
  std::optional<kh::Bytes> squarePointerDataForQuadrant(
      std::string_view quadrant, std::string_view tenDegSquareFilename) const;
  /// The charts of a ten-degree square's small-scale list (never null entries).
  std::vector<std::shared_ptr<ZQARCSCatalogueEntry>> smallScaleChartsInTenDegreeSquare(
      std::string_view tenDegSquareFilename, std::string_view quadrant);
  /// The one-degree square's charts followed by the ten-degree square's
  /// small-scale charts.
  std::vector<std::shared_ptr<ZQARCSCatalogueEntry>> largeScaleChartsInOneDegreeSquare(
      std::int32_t oneDegreeSquare, std::string_view tenDegreeSquare, std::string_view quadrant);

  /// CHART.PTR bytes as chart number -> offset: 18-byte records, the list
  /// ending at a record that starts with a blank. Records whose number is not
  /// a valid chart number are skipped (logged).
  static CataloguePointers parseCataloguePointers(std::span<const std::uint8_t> data);

  // The readers of a ten-degree square pointer file's bytes, behind the two
  // look-ups above: each chart record's offset read from the square file, its
  // catalogue record read from CHART.CAT (null: none) and matched to the
  // installed charts. Every offset and count is checked against the data.
  using Charts = std::vector<std::shared_ptr<ZQARCSChart>>;
  /// The small-scale list at the file's start ('0', two digits, the count).
  static std::vector<std::shared_ptr<ZQARCSCatalogueEntry>> smallScaleChartsInSquareData(
      std::span<const std::uint8_t> square, const kh::Bytes* catalogue, const Charts& charts);
  /// The list of the one-degree square ('1', its number, the count); the
  /// brand names the publisher in the log line of a file that ends first.
  static std::vector<std::shared_ptr<ZQARCSCatalogueEntry>> oneDegreeSquareChartsInSquareData(
      std::int32_t oneDegreeSquare, std::span<const std::uint8_t> square,
      const kh::Bytes* catalogue, const Charts& charts, std::string_view brand);

  // --- Accessors ------------------------------------------------------------
  const std::vector<std::shared_ptr<ZQHCRFChartService>>& chartServices() const {
    return chartServices_;
  }
  void setChartServices(std::vector<std::shared_ptr<ZQHCRFChartService>> value);
  const std::string& countryAbbreviation() const { return countryAbbreviation_; }
  void setCountryAbbreviation(std::string value) { countryAbbreviation_ = std::move(value); }
  const std::string& brand() const { return brand_; }
  void setBrand(std::string value) { brand_ = std::move(value); }
  const std::string& folderPathKey() const { return folderPathKey_; }
  void setFolderPathKey(std::string value) { folderPathKey_ = std::move(value); }
  std::int32_t intID() const { return intID_; }
  void setIntID(std::int32_t value) { intID_ = value; }
  std::int32_t agreementStatus() const { return agreementStatus_; }
  void setAgreementStatus(std::int32_t value);

  kh::Value valueForKey(std::string_view key) const override;

 private:
  static std::vector<std::shared_ptr<ZQARCSCatalogueEntry>> readChartRecords_(
      std::span<const std::uint8_t> square, std::size_t pos, int count, const Charts& charts,
      const kh::Bytes* catalogue);

  std::vector<std::shared_ptr<ZQHCRFChartService>> chartServices_;
  std::string countryAbbreviation_;
  std::string brand_;
  std::string folderPathKey_;
  std::optional<std::string> catalogueDate_;
  std::optional<std::string> catalogueDateForDisplay_;
  std::shared_ptr<const kh::Bytes> chartCatalogue_;
  std::shared_ptr<const kh::Bytes> planCatalogue_;
  std::shared_ptr<const CataloguePointers> cataloguePointers_;
  std::int32_t intID_ = 0;
  std::int32_t agreementStatus_ = 0;
};
