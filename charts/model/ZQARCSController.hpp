// ZQARCSController.hpp: Portolan's one chart-database controller. It owns the
// fixed table of publishers and chart services (built on first access of
// either list, safe from any thread), the list of installed charts (the chart
// database entries), and finds files on a chart CD whatever the case of their
// names.
//
// Creating it registers Portolan's eight value converters and the support
// address setting. Reading, saving and searching the chart database and the
// code tables are the work of ZQARCSChartDatabase, and
// reading an opening chart's files that of ZQARCSChartData; the controller's
// methods of the same names hand over to them.
//
// Example:
//   ZQARCSController& controller = ZQARCSController::sharedARCSController();
//   auto path = controller.pathOnCD("/media/cd", {"chartcat", "chart.ptr"});
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "charts/model/ZQARCSChartData.hpp"
#include "platform/Object.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/Value.hpp"

class ZQARCSChart;
class ZQARCSChartCodes;
class ZQHCRFChartService;
class ZQHCRFPublisher;

class ZQARCSController : public kh::Object, public ZQChartDataHost {
 public:
  using Charts = std::vector<std::shared_ptr<ZQARCSChart>>;

  /// The one controller, made on first use.
  static ZQARCSController& sharedARCSController();
  std::string className() const override { return "ZQARCSController"; }

  /// The user defaults every setting is read from: the standard ones unless a
  /// test has set others.
  kh::UserDefaults& defaults() const;
  /// Points the controller at other defaults (tests); null restores the standard.
  void setDefaults_(kh::UserDefaults* defaults);
  /// The operating system's version, one BCD digit pair for the major number
  /// and one digit each for minor and patch (6.1.8 is 0x0618; parts above 9
  /// count as 9).
  static long systemVersion();

  // --- The chart database -----------------------------------------------------
  /// Reads the whole database behind the wait panel; once per run.
  void readInstalledCharts();
  /// Writes every service's stub file, activeCountries and the status files;
  /// false when a stub file could not be written.
  bool saveInstalledCharts();
  void readChartServicesStatus();
  /// The status files that could not be written (each logged).
  std::vector<std::filesystem::path> saveChartServicesStatus();
  /// Saves the service status files (at quit and at sleep); those that failed.
  std::vector<std::filesystem::path> cleanUp();
  /// False when the user chose to quit.
  bool locatePublisherFolders();
  void updatePre16FolderHierarchyForPublisher(ZQHCRFPublisher& publisher);
  /// Builds the code tables and replaces them whole; any thread.
  bool createChartCodeDictionary() override;
  /// The code tables, null until built; any thread.
  std::shared_ptr<const ZQARCSChartCodes> chartCodes() const;
  bool hasChartCodes() const override;
  /// Stores every entry's status (no verification) and sets existOpenableCharts.
  void checkStatusOfInstalledCharts();
  /// Fills each item (dataType, testData) with the catalogue's checksum, the
  /// file's appended CRC and the CRC calculated over it; item 0 is the raster
  /// file, item 1 the index file. nullopt with *errorCode 2 (no Update CD
  /// record) or 3 (operation type neither 3 nor 4); an empty list comes back
  /// at once with error 0.
  std::optional<std::vector<kh::Dictionary>> getChecksumsForChart(const ZQARCSChart& chart,
                                                                  std::vector<kh::Dictionary> items,
                                                                  std::int32_t operationType,
                                                                  std::int32_t* errorCode) const;

  /// GB, AU, NZ.
  const std::vector<std::shared_ptr<ZQHCRFPublisher>>& publishers();
  /// Int IDs 2, 3, 4, 5, 6 in that order.
  const std::vector<std::shared_ptr<ZQHCRFChartService>>& chartServices();

  // --- Installed charts -----------------------------------------------------
  const Charts& installedCharts() const { return installedCharts_; }
  void setInstalledCharts(Charts charts);
  /// The publisher's entries (identity) in database order; empty when none.
  Charts chartsForPublisher(const ZQHCRFPublisher* publisher) const;
  /// The service's entries (identity) in database order; empty when none.
  Charts chartsForChartService(const ZQHCRFChartService* service) const;
  /// The first entry with that number and service, whatever its status.
  std::shared_ptr<ZQARCSChart> chartForChartNumber(std::string_view number,
                                                   const ZQHCRFChartService* service) const;
  /// The entry to open for the number (publisher may be null): see
  /// ZQARCSChartDatabase::chartForChartNumber.
  std::shared_ptr<ZQARCSChart> chartForChartNumber(std::string_view number,
                                                   const ZQHCRFPublisher* publisher) const;
  using ChartsByName = std::map<std::string, Charts>;
  /// Service short name -> those of the charts; nullopt when empty.
  std::optional<ChartsByName> dictionaryByServiceOfChartsInArray(const Charts& charts) const;
  /// Country abbreviation -> those of the charts; nullopt when empty.
  std::optional<ChartsByName> dictionaryByPublisherOfChartsInArray(const Charts& charts) const;

  // --- Opening a chart's files ------------------------------------------------
  /// The chart's files read into memory with their indexes; null after the
  /// reason was shown.
  std::shared_ptr<ZQARCSRawChartData> readDataForChart(const ZQARCSChart& chart);
  std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> indexTiles(const ZQARCSRawChartData& data,
                                                                     std::string_view key) const;
  std::optional<ZQPaletteIndex> indexPALRecords(const kh::Bytes* data) const;
  std::uint32_t calculateChecksumForData(std::span<const std::uint8_t> data) const;
  /// The alert "Could not open chart <number>" with the reason's text.
  void displayReason(int reason, std::string_view chartNumber) override;

  /// Whether any entry's status is at least 2241 (set by the status pass).
  bool existOpenableCharts() const { return existOpenableCharts_; }
  void setExistOpenableCharts(bool value);

  // --- Chart CDs ------------------------------------------------------------
  /// The existing path under the CD whose components match the given ones
  /// ignoring case, spelled as on the disc; nullopt when a component is
  /// missing, is empty, ".", ".." or holds a '/'. Safe from any thread.
  std::optional<std::filesystem::path> pathOnCD(const std::filesystem::path& cd,
                                                const std::vector<std::string>& components) const;
  /// "PTR" reads CHARTCAT/CHART.PTR; any other type T reads CHARTCAT/T.CAT.
  std::optional<kh::Bytes> catalogueOfType(std::string_view type,
                                           const std::filesystem::path& cd) const;
  /// The publisher (characters 0-1) and the eight-digit date (12-19) of the
  /// CD's README.CDV; both null when the file is missing or shorter than 20.
  void getPublisher(std::shared_ptr<ZQHCRFPublisher>* publisher, std::optional<std::string>* date,
                    const std::filesystem::path& cd) const;
  /// "NZMarinerTemp" in the folder that holds the NZ database folder.
  std::optional<std::filesystem::path> nzMarinerFolderHDTemp();

  kh::Value valueForKey(std::string_view key) const override;

 protected:
  ZQARCSController();

 private:
  void buildTable_();

  kh::UserDefaults* defaults_ = nullptr;
  std::once_flag tableOnce_;
  std::vector<std::shared_ptr<ZQHCRFPublisher>> realPublishers_;
  std::vector<std::shared_ptr<ZQHCRFChartService>> realChartServices_;
  Charts installedCharts_;
  bool existOpenableCharts_ = false;
};
