// ZQARCSChartDatabase.cpp: reading, saving and searching the chart database.
#include "charts/model/ZQARCSChartDatabase.hpp"

#include <algorithm>
#include <chrono>
#include <future>
#include <system_error>
#include <utility>

#include "charts/model/ChartInstallationHooks.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSChartCodes.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "charts/model/ZQWaitPanelC.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Files.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "platform/Observable.hpp"
#include "platform/StringTable.hpp"
#include "platform/UserDefaults.hpp"

namespace fs = std::filesystem;

namespace {

// The hooks get the entries of a service in slices of this many, so that the
// wait panel's indicator keeps moving through a large service.
constexpr std::size_t kEntriesPerSlice = 100;

constexpr std::string_view kWaitTitle = "Building chart database";
constexpr std::string_view kPre16StubsFile = "ARCSChartStubs.kstb";
constexpr std::string_view kUnreadableSuffix = ".unreadable";

// Reading, saving and the move of older files all take the name from here, so they can't come to
// differ.
std::string stubsFileName() {
  return std::string(ZQDHCRFChartStubs) + "." + std::string(ZQDkstb);
}

std::string localized(std::string_view key, std::initializer_list<std::string_view> values = {}) {
  return kh::localizedStringWithObjects(key, values);
}

// How often the wait panel moves while the stub files are decoded.
constexpr std::chrono::milliseconds kDecodeWaitStep{20};

// A service's stub file read and decoded into its entries; nullopt when it
// can't be. Runs off the main thread: it touches only the file and what the
// archive's classes build.
std::optional<ZQARCSChartDatabase::Charts> decodeStubsFile(const fs::path& file) {
  auto bytes = kh::readFile(file);
  if (!bytes) return std::nullopt;
  // The unarchiver is given the classes that ZQARCSChart names for its archives; the cast below
  // then checks each top-level object on its own.
  auto objects =
      kh::KeyedUnarchiver::unarchiveArrayOfObjectsWithData(*bytes, ZQARCSChart::archiveClasses_());
  if (!objects) return std::nullopt;
  ZQARCSChartDatabase::Charts entries;
  // An archive of an empty array gives an empty list, not nullopt: the file was read and holds no
  // charts.
  entries.reserve(objects->size());
  for (const auto& object : *objects) {
    auto chart = std::dynamic_pointer_cast<ZQARCSChart>(object);
    if (!chart) return std::nullopt;  // not what we write: the file is not ours to interpret
    entries.push_back(std::move(chart));
  }
  return entries;
}

bool isFolder(const fs::path& path) {
  return kh::fileTypeOf(path) == kh::FileType::directory;
}
bool pathExists(const fs::path& path) {
  return kh::fileTypeOf(path).has_value();
}

// Makes the folder when it is missing. A folder that is there may be reached
// through a link: a user may keep a chart database elsewhere and link to it.
bool createOneLevel(const fs::path& folder) {
  std::error_code ec;
  // The result is not used because it is false for a folder that already exists as well as for a
  // failure; is_directory decides, and it follows links. Only the last level is made, so a caller
  // must make the parent first.
  std::filesystem::create_directory(folder, ec);
  return std::filesystem::is_directory(folder, ec);
}

// Moves without replacing what is already at the target.
bool moveIfFree(const fs::path& from, const fs::path& to) {
  // A rename may replace an existing file without any error, hence the test before it. A move to
  // another volume fails too, and then the source stays where it is.
  if (pathExists(to)) return false;
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

// Answers as a user who cancels. With this as the default, and in place of a null chooser,
// locatePublisherFolders can call chooser_ without a test for null.
class CancellingChooser final : public kh::DatabaseChooser {
 public:
  std::optional<fs::path> chooseDatabase(const std::string& message, const std::string&,
                                         const std::string&) override {
    kh::log("No open panel to answer: " + message);
    return std::nullopt;
  }
};

}  // namespace

ZQARCSChartDatabase::ZQARCSChartDatabase(ZQARCSController& controller)
    : controller_(controller), chooser_(std::make_shared<CancellingChooser>()) {}

ZQARCSChartDatabase::~ZQARCSChartDatabase() = default;

// The database is made on the first call, once even if several threads call together. It is never
// deleted, so code that runs while the program exits can still use it.
ZQARCSChartDatabase& ZQARCSChartDatabase::shared() {
  static ZQARCSChartDatabase* database =
      new ZQARCSChartDatabase(ZQARCSController::sharedARCSController());
  return *database;
}

void ZQARCSChartDatabase::setDatabaseChooser_(std::shared_ptr<kh::DatabaseChooser> chooser) {
  chooser_ = chooser ? std::move(chooser) : std::make_shared<CancellingChooser>();
}

void ZQARCSChartDatabase::setTerminateHandler_(std::function<void()> handler) {
  terminate_ = std::move(handler);
}

// Puts back the state from before a read. With statusFilesRead_ false, saveChartServicesStatus
// writes nothing until the status files have been read again. A caller that already holds a set of
// code tables keeps it; only the database lets go of it.
void ZQARCSChartDatabase::resetForNewRun_() {
  statusFilesRead_ = false;
  unreadableStubs_.clear();
  unreadableStatus_.clear();
  unreadableReport_.clear();
  setExistOpenableCharts(false);
  std::lock_guard lock(codesMutex_);
  chartCodes_.reset();
}

kh::AlertPresenter& ZQARCSChartDatabase::alerts() const {
  return alerts_ ? *alerts_ : kh::defaultAlertPresenter();
}

kh::UserDefaults& ZQARCSChartDatabase::defaults() const {
  return controller_.defaults();
}

// A service is known here by its address. adoptStubsOfService_ enters it when its stub file can't
// be decoded, and saveInstalledCharts asks so as to leave that file alone.
bool ZQARCSChartDatabase::isServiceUnreadable_(const ZQHCRFChartService* service) const {
  return unreadableStubs_.count(service) != 0;
}

// --- Reading ------------------------------------------------------------------

void ZQARCSChartDatabase::readInstalledCharts() {
  // There may be no panel, so each use tests the pointer. Once the modal run has begun, each way
  // out of this method has to stop it.
  ZQWaitPanelC* panel = ZQWaitPanelC::sharedWaitPanelController();
  if (panel) panel->runModalWithTitle(std::string(kWaitTitle));
  auto animate = [panel] {
    if (panel) panel->letPanelAnimate_();
  };

  if (!locatePublisherFolders()) {
    if (panel) panel->stopModalRun();
    return;  // the application is quitting
  }
  // The status files must be read before the stub files are looked for: stubsFileOfService_ clears
  // the in-use flag of a service without a stub file, and in the other order the stored flag would
  // come back over it.
  readChartServicesStatus();
  // rebuildInstalledCharts clears this setting. It is set again only at the end of a complete
  // rebuild, so one that is interrupted starts afresh at the next launch.
  const bool rebuild = !defaults().boolForKey(ZQDchartStubsOK);
  if (rebuild) kh::log("Stubs will be rebuilt from HDR files");

  // Decoding the services' stub files is most of the read: each file is
  // decoded on a thread of its own, side by side, while the wait panel keeps
  // moving; all else runs here, service after service.
  const auto& services = controller_.chartServices();
  // files[k] and decoded[k] belong to services[k]. A service without a stub file still adds an
  // empty path and a future with no task behind it, to keep the numbers in step; the loop below
  // must skip those, because such a future can't be waited for.
  std::vector<std::optional<fs::path>> files;
  std::vector<std::future<std::optional<Charts>>> decoded;
  for (const auto& service : services) {
    files.push_back(stubsFileOfService_(*service));
    std::future<std::optional<Charts>> entries;
    if (files.back()) {
      try {
        // std::async copies the path for the thread, which matters because files may still grow
        // and move its elements.
        entries = std::async(std::launch::async, decodeStubsFile, *files.back());
      } catch (const std::system_error&) {  // no thread to be had: decoded here when wanted
        entries = std::async(std::launch::deferred, decodeStubsFile, *files.back());
      }
    }
    decoded.push_back(std::move(entries));
  }
  Charts charts;
  // The entries are taken in the order of the services, whichever thread ends first, so the list
  // of charts has the same order on each run.
  for (std::size_t k = 0; k < services.size(); ++k) {
    if (!files[k]) continue;
    while (decoded[k].wait_for(kDecodeWaitStep) == std::future_status::timeout) animate();
    // A deferred task answers wait_for with deferred and not with timeout, so the wait above ends
    // at once and get() does the decoding here, with the panel standing still meanwhile.
    adoptStubsOfService_(*services[k], *files[k], decoded[k].get(), rebuild, charts);
    animate();
  }
  // This comes before the status check and the save, as both take the charts from the controller
  // and not from this local list.
  controller_.setInstalledCharts(charts);

  if (!charts.empty())
    checkStatusOfInstalledCharts();
  else
    kh::chartInstallationHooks().showChartPortfolio();

  // The setting becomes true only when everything was both read and saved. In the other two cases
  // it stays false, and the next launch rebuilds again.
  if (rebuild) {
    if (!saveInstalledCharts())
      kh::log("Save failed after rebuild. Will try rebuilding again on next launch.");
    else if (!unreadableStubs_.empty())
      // Those entries were not read, so not rebuilt: the next launch tries again.
      kh::log(
          "Chart stubs that could not be read were not rebuilt. Will try rebuilding again on "
          "next launch.");
    else
      defaults().setBool(true, ZQDchartStubsOK);
  }
  // The panel's modal run ends before the alert begins one of its own.
  if (panel) panel->stopModalRun();
  tellUserAboutUnreadableStubs_();
}

// Finds the service's stub file whatever the case of its name. A service without one has no
// installed charts, so it is marked as not in use here. A file that exists but can't be decoded
// counts as found and leaves the flag alone.
std::optional<fs::path> ZQARCSChartDatabase::stubsFileOfService_(ZQHCRFChartService& service) {
  auto folder = service.folderPathHD();
  std::optional<fs::path> file;
  if (folder) file = kh::findPathIgnoringCase(*folder, stubsFileName());
  if (!file || !pathExists(*file)) {
    service.setInUse(false);
    return std::nullopt;
  }
  return file;
}

// Takes over what decodeStubsFile made of one file: it gives the charts their service, runs the
// installation hooks over them and appends them to the caller's list. Entries of nullopt mean that
// decoding failed; then nothing is appended and the result is false.
bool ZQARCSChartDatabase::adoptStubsOfService_(ZQHCRFChartService& service, const fs::path& file,
                                               std::optional<Charts> entries, bool rebuild,
                                               Charts& into) {
  if (!entries) {
    // This entry protects the file. The service has no charts in memory now, and
    // saveInstalledCharts would otherwise take it for emptied and remove the file.
    unreadableStubs_.insert(&service);
    const fs::path aside = kh::unusedPathBeside(file, kUnreadableSuffix);
    const bool copied = kh::copyFile(file, aside);
    kh::log("Chart stubs file of chart service " + service.shortName() +
            " could not be read; it is kept unchanged" +
            (copied ? ", with a copy at " + aside.string() : std::string()));
    // The brand is only noted here, because the wait panel is still up;
    // tellUserAboutUnreadableStubs_ names all such services in one alert afterwards.
    unreadableReport_.push_back(service.brand());
    return false;
  }

  ZQWaitPanelC* panel = ZQWaitPanelC::sharedWaitPanelController();
  // The charts take a shared pointer but the caller passes a reference, so the owning pointer is
  // looked up by address among the controller's services.
  std::shared_ptr<ZQHCRFChartService> shared;
  for (const auto& candidate : controller_.chartServices())
    if (candidate.get() == &service) shared = candidate;
  for (const auto& chart : *entries) chart->setChartService(shared);
  kh::ChartInstallationHooks& hooks = kh::chartInstallationHooks();
  // 250 entries go out as 0 to 99, 100 to 199 and 200 to 249; the min keeps the last slice from
  // running past the end. No entries means no pass and no call of the hooks.
  for (std::size_t start = 0; start < entries->size(); start += kEntriesPerSlice) {
    const auto end = entries->begin() + static_cast<std::ptrdiff_t>(
                                            std::min(entries->size(), start + kEntriesPerSlice));
    // The slice copies pointers, not charts, so what a hook changes in a chart is there in entries
    // when they are appended below.
    Charts slice(entries->begin() + static_cast<std::ptrdiff_t>(start), end);
    // The headers are filled in only during a rebuild; the other hook runs on each read.
    if (rebuild) hooks.populateHeadersForCharts(slice);
    hooks.setCatEntryCatForCharts(slice);
    if (panel) panel->letPanelAnimate_();
  }
  into.insert(into.end(), entries->begin(), entries->end());
  return true;
}

void ZQARCSChartDatabase::tellUserAboutUnreadableStubs_() {
  // The list is emptied once it has been put into words, so a second call shows no alert until
  // another read fails.
  if (unreadableReport_.empty()) return;
  std::string services;
  for (const std::string& name : unreadableReport_)
    services += (services.empty() ? "" : ", ") + name;
  unreadableReport_.clear();
  alerts().runModal(kh::Alert{
      .style = kh::AlertStyle::warning,
      .messageText = localized("Chart database could not be read"),
      .informativeText = localized(
          "The list of installed %@ charts could not be read. It has been kept unchanged, with a "
          "copy beside it, and these charts are not shown until it can be read again.",
          {services}),
      .buttons = {kh::localizedString("OK")}});
}

// --- Saving --------------------------------------------------------------------

bool ZQARCSChartDatabase::saveInstalledCharts() {
  // Collects the countries in the order of the services, each once even if a publisher has
  // several. The list is stored as ZQDactiveCountries, from which locatePublisherFolders decides
  // at the next launch whose missing database to ask about.
  std::vector<std::string> countries;
  auto addCountry = [&countries](const std::string& country) {
    if (std::find(countries.begin(), countries.end(), country) == countries.end())
      countries.push_back(country);
  };
  // A service that fails turns this false but doesn't end the loop, so the others are still saved.
  bool result = true;
  for (const auto& service : controller_.chartServices()) {
    Charts entries = controller_.chartsForChartService(service.get());
    ZQHCRFPublisher* publisher = service->publisher();
    auto serviceFolder = service->folderPathHD();
    const bool unreadable = isServiceUnreadable_(service.get());
    // A service whose file could not be read counts as active though it has no entries. Otherwise
    // its country would drop off the list, and a database that went missing later would be passed
    // over without a question.
    if (!entries.empty() || unreadable) {
      if (publisher) addCountry(publisher->countryAbbreviation());
    }
    if (unreadable) {
      // The file on disk could not be read: it is neither replaced nor removed.
      if (!entries.empty()) {
        // Entries of such a service have nowhere to go while its file is left alone, so the save
        // has to report a failure.
        kh::log("Chart stubs file writing failed for chart service: " + service->shortName());
        result = false;
      }
      continue;
    }
    if (!entries.empty()) {
      auto publisherFolder = publisher ? publisher->folderPathHD() : std::nullopt;
      std::optional<kh::Bytes> bytes;
      // The publisher's folder is made before the service's, because createOneLevel doesn't make
      // missing parents.
      if (publisherFolder && serviceFolder && createOneLevel(*publisherFolder) &&
          createOneLevel(*serviceFolder)) {
        std::vector<kh::ObjectPtr> objects(entries.begin(), entries.end());
        bytes = kh::KeyedArchiver::archivedDataWithRootObjects(objects);
      }
      // If a folder is unknown or can't be made, bytes stays empty, so one message covers folders,
      // archiving and writing. It also means that serviceFolder is used here only when it has a
      // value.
      if (!bytes || !kh::writeFileAtomically(*serviceFolder / stubsFileName(), *bytes)) {
        kh::log("Chart stubs file writing failed for chart service: " + service->shortName());
        result = false;
      }
      continue;
    }
    // From here on the service was readable and has no charts left. Its old stub file has to go,
    // or the next launch would bring the removed charts back.
    if (!serviceFolder) continue;
    const fs::path file = *serviceFolder / stubsFileName();
    if (pathExists(file)) {
      std::error_code ec;
      if (!fs::remove(file, ec))
        kh::log("Failed to remove existing HCRFChartStubs.kstb when archiving all the " +
                service->shortName() + " charts");
    }
  }
  kh::Array stored(countries.begin(), countries.end());
  defaults().setObject(kh::Value(std::move(stored)), ZQDactiveCountries);
  saveChartServicesStatus();
  return result;
}

// --- Service status files --------------------------------------------------------

void ZQARCSChartDatabase::readChartServicesStatus() {
  // The class is registered before the first archive is opened, since the unarchiver is given it
  // only by name.
  ZQHCRFChartService::registerArchiveClass_();
  for (const auto& service : controller_.chartServices()) {
    auto folder = service->folderPathHD();
    if (!folder) continue;
    auto file = kh::findPathIgnoringCase(*folder, std::string(ZQDChartServiceStatus));
    // No status file is not an error: the service keeps the flags it has and isn't marked as
    // unreadable, so the next save may write one.
    if (!file || kh::fileTypeOf(*file) != kh::FileType::regular) continue;
    std::shared_ptr<ZQHCRFChartService> stored;
    // Bytes that can't be read, an archive that can't be decoded and an object of another class
    // all leave stored null and are handled alike below.
    if (auto bytes = kh::readFile(*file))
      stored = std::dynamic_pointer_cast<ZQHCRFChartService>(
          kh::KeyedUnarchiver::unarchiveObjectWithData(*bytes, {"ZQHCRFChartService"}));
    if (!stored) {
      // saveChartServicesStatus passes over the services in this set, so a file that could not be
      // understood isn't overwritten with other flags.
      unreadableStatus_.insert(service.get());
      kh::log("Service status file of chart service " + service->shortName() +
              " could not be read; it is kept unchanged");
      continue;
    }
    // Only the two flags are copied. The controller's own service object stays in place, because
    // charts and other code refer to it.
    service->setShow(stored->show());
    service->setInUse(stored->inUse());
  }
  // Set even when some files could not be read, as those are held back one by one; it only records
  // that this run has gone through them.
  statusFilesRead_ = true;
}

// Returns the files that could not be written. An empty result can also mean that nothing was
// tried: the files were not read in this run, a service has no folder, or its file was unreadable.
std::vector<std::filesystem::path> ZQARCSChartDatabase::saveChartServicesStatus() {
  std::vector<std::filesystem::path> failed;
  if (!statusFilesRead_) {
    // Flags never read in this run would overwrite the user's with the defaults.
    kh::log("Service status files not saved: they were not read in this run");
    return failed;
  }
  for (const auto& service : controller_.chartServices()) {
    if (unreadableStatus_.count(service.get())) continue;
    auto folder = service->folderPathHD();
    // No folder is made here, so a service with no folder on disk is passed over and not reported
    // as failed.
    if (!folder || !isFolder(*folder)) continue;
    auto bytes = kh::KeyedArchiver::archivedDataWithRootObject(service);
    const std::filesystem::path file = *folder / std::string(ZQDChartServiceStatus);
    if (!bytes || !kh::writeFileAtomically(file, *bytes)) {
      kh::log("Service status file writing failed for chart service: " + service->shortName());
      failed.push_back(file);
    }
  }
  return failed;
}

// Saves the service flags only; the stub files are written by saveInstalledCharts.
std::vector<std::filesystem::path> ZQARCSChartDatabase::cleanUp() {
  return saveChartServicesStatus();
}

// --- Locating the database folders ----------------------------------------------

bool ZQARCSChartDatabase::locatePublisherFolders() {
  // Here countries gathers the publishers whose database is found in this run, while active holds
  // those stored by an earlier one. A question is asked only for a publisher that is active but
  // not found; one that was never in use is passed over in silence.
  std::vector<std::string> countries;
  std::vector<std::string> active;
  if (auto stored = defaults().arrayForKey(ZQDactiveCountries))
    for (const kh::Value& value : *stored)
      if (value.string()) active.push_back(*value.string());

  for (const auto& publisher : controller_.publishers()) {
    const std::string& country = publisher->countryAbbreviation();
    auto folder = publisher->folderPathHD();
    if (folder && pathExists(*folder)) {
      countries.push_back(country);
      // The older layout is brought up to date now, before readInstalledCharts looks for the stub
      // files in the service folders.
      updatePre16FolderHierarchyForPublisher(*publisher);
      continue;
    }
    if (std::find(active.begin(), active.end(), country) == active.end()) continue;

    const std::string& brand = publisher->brand();
    const int answer = alerts().runModal(kh::Alert{
        .style = kh::AlertStyle::warning,
        .messageText = localized("Could not find %@ charts database", {brand}),
        .informativeText = localized(
            "Could not find the %@ charts database. If you do not have any %@ charts or have "
            "removed them, click 'Ignore %@ charts'. If you have moved the database, click "
            "'Find...' to locate it.",
            {brand, brand, brand}),
        .buttons = {localized("Find..."), localized("Quit"),
                    localized("Ignore %@ charts", {brand})}});
    if (answer == kh::kAlertSecondButtonReturn) {
      if (terminate_)
        terminate_();
      else
        kh::log("Quit chosen while locating the chart databases");
      // Leaving before the list is stored at the end keeps the old list of active countries, so
      // the same question comes up at the next launch.
      return false;
    }
    // Ignoring leaves the country out of the list stored below, so the next launch doesn't ask
    // about it again.
    if (answer != kh::kAlertFirstButtonReturn) continue;  // "Ignore"

    const std::string expected = folder ? folder->filename().string() : std::string();
    auto chosen =
        chooser_->chooseDatabase(localized("Please locate and select the file '%@'", {expected}),
                                 localized("Set"), std::string(ZQDkcdb));
    if (!chosen) continue;
    // The chosen path is stored before the update of the layout, which asks the publisher for its
    // folder anew.
    defaults().setObject(kh::Value(chosen->string()), publisher->folderPathKey());
    countries.push_back(country);
    updatePre16FolderHierarchyForPublisher(*publisher);
  }
  // Replaces the stored list with what was found or chosen just now. saveInstalledCharts later
  // writes it again, from the services that have entries.
  kh::Array stored(countries.begin(), countries.end());
  defaults().setObject(kh::Value(std::move(stored)), ZQDactiveCountries);
  return true;
}

// Moves an older layout into the folder of one service: the country's subfolder and the stub file,
// which both lay directly in the publisher's folder. Only two publishers have such a service and
// the others return early. Once moved, the old items are no longer found, so later launches change
// nothing.
void ZQARCSChartDatabase::updatePre16FolderHierarchyForPublisher(ZQHCRFPublisher& publisher) {
  std::shared_ptr<ZQHCRFChartService> target;
  if (publisher.isGreatBritain())
    target = ZQHCRFChartService::arcsSkipper();
  else if (publisher.isNewZealand())
    target = ZQHCRFChartService::nzMariner();
  if (!target) return;
  auto folder = publisher.folderPathHD();
  auto serviceFolder = target->folderPathHD();
  if (!folder || !serviceFolder) return;
  const std::string& country = publisher.countryAbbreviation();

  if (auto old = kh::findPathIgnoringCase(*folder, country); old && isFolder(*old)) {
    // For the country GB, the folder GB inside the publisher's folder becomes GB inside the
    // service's folder.
    const fs::path to = *serviceFolder / country;
    // The service folder must exist before anything can be moved into it. If the target is taken,
    // the old folder stays where it is and only the log tells of it.
    if (!createOneLevel(*serviceFolder) || !moveIfFree(*old, to))
      kh::log("Failed to move " + old->string() + " to " + to.string());
  }
  if (auto old = kh::findPathIgnoringCase(*folder, std::string(kPre16StubsFile));
      old && pathExists(*old) && !isFolder(*old)) {
    const fs::path to = *serviceFolder / stubsFileName();
    // A stub file already at the target is never replaced by the old one.
    if (!createOneLevel(*serviceFolder) || !moveIfFree(*old, to))
      kh::log("Failed to rename " + old->string() + " to " + to.string());
  }
}

// Rebuilds nothing by itself: it tells the user and clears the setting that readInstalledCharts
// tests at the next launch, when the headers are filled in again.
void ZQARCSChartDatabase::rebuildInstalledCharts(kh::UserDefaults& defaults,
                                                 kh::AlertPresenter& alerts) {
  alerts.runModal(kh::Alert{
      .style = kh::AlertStyle::informational,
      .messageText = localized("Rebuild chart database"),
      .informativeText =
          localized("Your chart database will be rebuilt next time you launch Keelhaven."),
      .buttons = {kh::localizedString("OK")}});
  defaults.setBool(false, ZQDchartStubsOK);
  kh::log("User chose to rebuild chart stubs on next launch");
}

// --- Code tables -------------------------------------------------------------------

bool ZQARCSChartDatabase::createChartCodeDictionary() {
  // The tables are built before the lock is taken, so readers wait only for the exchange of a
  // pointer and not for the files. When the build fails the method returns before touching
  // chartCodes_, and the old tables stay in use.
  auto codes = ZQARCSChartCodes::createChartCodes(controller_.publishers());
  if (!codes) return false;
  std::lock_guard lock(codesMutex_);
  chartCodes_ = std::move(codes);
  return true;
}

// Returns a copy of the pointer made under the lock. The caller's set therefore lives on through a
// later rebuild, and a caller that needs several lookups to agree should keep one copy for all of
// them. Null before the first successful build.
std::shared_ptr<const ZQARCSChartCodes> ZQARCSChartDatabase::chartCodes() const {
  std::lock_guard lock(codesMutex_);
  return chartCodes_;
}

// --- Status ----------------------------------------------------------------------------

void ZQARCSChartDatabase::checkStatusOfInstalledCharts() {
  controller_.checkStatusOfInstalledCharts();
}

bool ZQARCSChartDatabase::existOpenableCharts() const {
  return controller_.existOpenableCharts();
}

void ZQARCSChartDatabase::setExistOpenableCharts(bool value) {
  controller_.setExistOpenableCharts(value);
}

// --- Lookups ---------------------------------------------------------------------------

std::shared_ptr<ZQARCSChart> ZQARCSChartDatabase::chartForChartNumber(
    std::string_view number, const ZQHCRFPublisher* publisher) const {
  // The choice narrows in steps: openable charts go before all others, then those of the preferred
  // country, then the one with the latest date. A chart that can't be opened is returned only when
  // no openable one has the number.
  Charts openable;
  Charts others;
  for (const auto& chart : controller_.installedCharts()) {
    if (!chart || chart->chartNumber() != number) continue;
    // Publishers are compared by address, so the caller must pass the very object that the charts
    // refer to. Null admits every publisher.
    if (publisher && chart->publisher().get() != publisher) continue;
    (chart->status() >= kh::kChartStatusOpenable ? openable : others).push_back(chart);
  }
  if (openable.empty()) return others.empty() ? nullptr : others.front();
  if (openable.size() == 1) return openable.front();
  // The preferred country matters only when the caller left the publisher open; otherwise the
  // charts are all from the one asked for.
  if (!publisher) {
    if (auto preferred = defaults().stringForKey(ZQDpreferredCountry)) {
      Charts ofPreferred;
      for (const auto& chart : openable)
        if (chart->publisher() && chart->publisher()->countryAbbreviation() == *preferred)
          ofPreferred.push_back(chart);
      // If the preferred country has none of these charts, the full list stays in the running, so
      // the setting can never turn a find into nothing.
      if (!ofPreferred.empty()) openable = std::move(ofPreferred);
    }
  }
  std::shared_ptr<ZQARCSChart> latest = openable.front();
  std::string latestDate = latest->updatedToForDisplay();
  for (std::size_t i = 1; i < openable.size(); ++i) {
    std::string date = openable[i]->updatedToForDisplay();
    // Only a greater date replaces the chart held so far, so among equal dates the one installed
    // first in the list is returned.
    if (date > latestDate) {
      latest = openable[i];
      latestDate = std::move(date);
    }
  }
  return latest;
}

// Groups the charts under the short name of their service, in their given order within each group.
// Null charts and charts without a service are left out. If no chart remains the result is
// nullopt, so a map that is returned always has an entry.
std::optional<std::map<std::string, ZQARCSChartDatabase::Charts>>
ZQARCSChartDatabase::dictionaryByServiceOfChartsInArray(const Charts& charts) {
  std::map<std::string, Charts> result;
  for (const auto& chart : charts)
    if (chart && chart->chartService()) result[chart->chartService()->shortName()].push_back(chart);
  if (result.empty()) return std::nullopt;
  return result;
}

// Works like the grouping by service, but under the publisher's country, so charts from two
// services of one publisher come together in a single group.
std::optional<std::map<std::string, ZQARCSChartDatabase::Charts>>
ZQARCSChartDatabase::dictionaryByPublisherOfChartsInArray(const Charts& charts) {
  std::map<std::string, Charts> result;
  for (const auto& chart : charts)
    if (chart && chart->publisher())
      result[chart->publisher()->countryAbbreviation()].push_back(chart);
  if (result.empty()) return std::nullopt;
  return result;
}
