// ZQARCSController.hpp: Portolan's one chart-database controller. It owns the
// fixed table of publishers and chart services (built on first access of
// either list, safe from any thread), the list of installed charts (the chart
// database entries), and finds files on a chart CD whatever the case of their
// names.
//
// This file holds the controller's first duties: the table, the installed
// charts with their lookups by publisher and service, and the paths and
// catalogues on a CD. Reading and writing the chart database, the code tables
// and the value converters are added to the same class later.
//
// Example:
//   ZQARCSController& controller = ZQARCSController::sharedARCSController();
//   auto path = controller.pathOnCD("/media/cd", {"chartcat", "chart.ptr"});
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/Value.hpp"

class ZQARCSChart;
class ZQHCRFChartService;
class ZQHCRFPublisher;

class ZQARCSController : public kh::Object {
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
