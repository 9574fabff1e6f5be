// ZQARCSChartDatabase.hpp: the chart database of the chart-database
// controller: finding the publishers' database folders (asking the user when
// one has vanished), upgrading folders made before release 1.6, reading every
// service's chart-stub file once per run behind the wait panel, rebuilding
// headers when asked, saving, the services' show and in-use status files, the
// code tables, the status pass and the lookups by number, service and
// publisher. It works on the controller's publisher and service table and its
// installedCharts.
//
// On disk, per publisher, a folder <name>.kcdb holding one folder per chart
// service (its short name) with HCRFChartStubs.kstb (a keyed archive of the
// service's entries; absent when it has none) and ChartServiceStatus (a keyed
// archive of the service: "inUse" and "show").
//
// Damaged files are never lost: a stub file that exists but can't be decoded
// marks its service unreadable for the run; it is copied aside
// (HCRFChartStubs.kstb.unreadable), the user is told, the other services
// still read, and no save of this run removes or overwrites it. A status file
// that can't be decoded is likewise left as it is. The status files are
// saved (at quit, at sleep, after a save) only once they were read in the run.
//
// Example:
//   ZQARCSChartDatabase& database = ZQARCSChartDatabase::shared();
//   database.readInstalledCharts();
//   auto chart = database.chartForChartNumber("2000", nullptr);
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "charts/model/DatabaseChooser.hpp"
#include "platform/Object.hpp"

class ZQARCSChart;
class ZQARCSChartCodes;
class ZQARCSController;
class ZQHCRFChartService;
class ZQHCRFPublisher;

namespace kh {
class AlertPresenter;
class UserDefaults;

}  // namespace kh

class ZQARCSChartDatabase : public kh::Object {
 public:
  using Charts = std::vector<std::shared_ptr<ZQARCSChart>>;

  explicit ZQARCSChartDatabase(ZQARCSController& controller);
  ~ZQARCSChartDatabase() override;
  /// The database of the shared controller.
  static ZQARCSChartDatabase& shared();
  std::string className() const override { return "ZQARCSChartDatabase"; }

  // --- What the database needs of the program (tests set their own) -------
  /// A null presenter means the default one.
  void setAlertPresenter_(kh::AlertPresenter* alerts) { alerts_ = alerts; }
  void setDatabaseChooser_(std::shared_ptr<kh::DatabaseChooser> chooser);
  /// Asks the application to terminate (the alert's "Quit").
  void setTerminateHandler_(std::function<void()> handler);
  /// Forgets what this run has learnt (tests that read several databases).
  void resetForNewRun_();

  // --- Reading and saving ---------------------------------------------------
  /// Reads the whole chart database; once per run, before a chart is opened.
  void readInstalledCharts();
  /// Writes every service's stub file, activeCountries and the status files;
  /// false when a stub file could not be written.
  bool saveInstalledCharts();
  void readChartServicesStatus();
  /// The status files that could not be written (each logged).
  std::vector<std::filesystem::path> saveChartServicesStatus();
  /// Saves the service status files (at quit and sleep); those that failed.
  std::vector<std::filesystem::path> cleanUp();
  /// False when the user chose "Quit".
  bool locatePublisherFolders();
  void updatePre16FolderHierarchyForPublisher(ZQHCRFPublisher& publisher);

  /// The chart manager's "Rebuild Chart Database": the next launch rebuilds.
  static void rebuildInstalledCharts(kh::UserDefaults& defaults, kh::AlertPresenter& alerts);

  // --- Code tables ------------------------------------------------------------
  /// Builds the tables and replaces the current ones whole; false (the old
  /// tables kept) when a present MISC folder lacks a table. Any thread.
  bool createChartCodeDictionary();
  /// The current tables, null until first built. Any thread.
  std::shared_ptr<const ZQARCSChartCodes> chartCodes() const;

  // --- Status -------------------------------------------------------------------
  /// Stores every entry's status (no verification), sets the controller's
  /// existOpenableCharts (observable there).
  void checkStatusOfInstalledCharts();
  bool existOpenableCharts() const;
  void setExistOpenableCharts(bool value);

  // --- Lookups --------------------------------------------------------------
  /// The entry to open for a number (publisher may be null): the only
  /// openable one; else among several the preferredCountry's when no
  /// publisher was given, then the latest updatedToForDisplay (the first in
  /// database order among equals); with none openable, the first other one.
  std::shared_ptr<ZQARCSChart> chartForChartNumber(std::string_view number,
                                                   const ZQHCRFPublisher* publisher) const;
  /// Service short name -> the given charts of that service; nullopt when empty.
  static std::optional<std::map<std::string, Charts>> dictionaryByServiceOfChartsInArray(
      const Charts& charts);
  /// Country abbreviation -> the given charts of that publisher; nullopt when empty.
  static std::optional<std::map<std::string, Charts>> dictionaryByPublisherOfChartsInArray(
      const Charts& charts);

  /// Services whose stub file could not be decoded in this run.
  bool isServiceUnreadable_(const ZQHCRFChartService* service) const;

 private:
  kh::AlertPresenter& alerts() const;
  kh::UserDefaults& defaults() const;
  /// The service's stub file; none (and the service not in use) when missing.
  std::optional<std::filesystem::path> stubsFileOfService_(ZQHCRFChartService& service);
  /// Takes the decoded entries of the service's stub file into the list, or
  /// keeps the file aside as unreadable when there are none.
  bool adoptStubsOfService_(ZQHCRFChartService& service, const std::filesystem::path& file,
                            std::optional<Charts> entries, bool rebuild, Charts& into);
  void tellUserAboutUnreadableStubs_();

  ZQARCSController& controller_;
  kh::AlertPresenter* alerts_ = nullptr;
  std::shared_ptr<kh::DatabaseChooser> chooser_;
  std::function<void()> terminate_;
  bool statusFilesRead_ = false;
  std::set<const ZQHCRFChartService*> unreadableStubs_;
  std::set<const ZQHCRFChartService*> unreadableStatus_;
  std::vector<std::string> unreadableReport_;
  mutable std::mutex codesMutex_;
  std::shared_ptr<const ZQARCSChartCodes> chartCodes_;
};
