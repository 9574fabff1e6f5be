/*
 * Keeps the list of vessels and the serial ports linked to GPS, AIS and output, and carries out
 * the preference window's commands on folders, timings and formats. Construction settles the undo
 * manager, then loads vessels from their file and ports from the defaults. Vessels in the list are
 * watched by name, so that a rename becomes an undo step or is refused as a duplicate. Port
 * changes pass through one setter that notifies observers, and link assignments are stored at
 * once, while vessels are written when saveVessels is called.
 */
#include "shell/ZQPreferenceController.hpp"

#include <algorithm>
#include <unordered_set>

#include "charts/model/PortolanConstants.hpp"
#include "navigation/ZQGeoWGS84Formatter.hpp"
#include "platform/Files.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "platform/Observable.hpp"
#include "platform/PropertyList.hpp"
#include "shell/DefaultsKeys.hpp"
#include "shell/KeelhavenNotifications.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kVesselsFileName = "Vessels";
constexpr std::string_view kUnreadableSuffix = ".unreadable";
constexpr std::string_view kUnnamed = "Unnamed";
// The array classes are allowed because the ports without a link are stored together as one array.
const kh::AllowedClasses kPortClasses = {"Ttylink", "NSArray", "NSMutableArray"};

// A missing name counts as an empty one, so two vessels without a name are duplicates of each
// other in every comparison made with this.
std::string nameOf(const ZQVessel& vessel) {
  return vessel.vesselName().value_or("");
}

}  // namespace

ZQPreferenceController::ZQPreferenceController() : ZQPreferenceController(Environment{}) {}

ZQPreferenceController::ZQPreferenceController(Environment environment)
    : environment_(std::move(environment)) {
  // The undo manager must be settled before readVessels, which hands it to each vessel it adopts.
  // A private one is made only when the environment brings none.
  if (environment_.undoManager == nullptr) ownUndo_ = std::make_unique<kh::UndoManager>();
  undo_ = environment_.undoManager != nullptr ? environment_.undoManager : ownUndo_.get();
  readVessels();
  readAssignedTtylinks();
}

ZQPreferenceController::~ZQPreferenceController() {
  // The name callbacks capture this controller, so they must go before it does; the vessels they
  // watch can live on.
  for (const auto& [vessel, token] : nameTokens_) kh::removeObserver(token);
  // Every vessel we gave our undo manager may outlive it (the current one
  // does, a deleted one lives in an undo step): they forget it first.
  for (const auto& weak : adopted_)
    if (auto vessel = weak.lock()) vessel->setUndoManager(nullptr);
  // A shared undo manager outlives this controller, and its steps call back into it.
  undo_->removeAllActionsWithTarget(this);
}

// This and the two accessors below prefer the environment's object and fall back to the
// program-wide one, so tests can replace each separately.
kh::UserDefaults& ZQPreferenceController::defaults() const {
  return environment_.defaults != nullptr ? *environment_.defaults : kh::UserDefaults::standard();
}

kh::AlertPresenter& ZQPreferenceController::alerts() const {
  return environment_.alerts != nullptr ? *environment_.alerts : kh::defaultAlertPresenter();
}

kh::NotificationCenter& ZQPreferenceController::center() const {
  return environment_.center != nullptr ? *environment_.center
                                        : kh::NotificationCenter::defaultCenter();
}

// --- Vessels -----------------------------------------------------------------------------------

fs::path ZQPreferenceController::vesselsFile() const {
  // Worked out afresh at each call, so a changed folder setting applies from the next read or
  // save. A folder function in the environment takes precedence over the setting.
  std::string folder =
      environment_.passageDataFolder
          ? environment_.passageDataFolder()
          : defaults().stringForKey(kh::keys::pathToPassageDataFolder).value_or("");
  return fs::path(folder) / (std::string(kVesselsFileName) + "." + std::string(ZQDplist));
}

// Builds the whole list aside, makes its names unique, and only then installs it through
// setVessels. A missing file is no error: the list then starts with the current vessel alone.
void ZQPreferenceController::readVessels() {
  const std::shared_ptr<ZQVessel> current = ZQVessel::currentVessel();
  const fs::path file = vesselsFile();
  std::vector<std::shared_ptr<ZQVessel>> read;
  // Cleared on each read, since protection belongs to the file found by this read. It is set again
  // below only if an unreadable file cannot be moved aside.
  protectVesselsFile_ = false;
  if (kh::fileTypeOf(file)) {
    std::string error;
    std::optional<kh::Value> plist = kh::readPropertyListFile(file, &error);
    if (plist && !plist->isArray()) error = "it does not hold a list";
    if (plist && plist->isArray()) {
      bool currentTaken = false;
      for (const kh::Value& entry : *plist->array()) {
        std::shared_ptr<ZQVessel> vessel;
        // The current vessel stands for the first entry of its name only.
        if (!currentTaken && entry["vesselName"].isString() &&
            *entry["vesselName"].string() == nameOf(*current)) {
          // The shared object itself goes into the list, so edits made there reach the current
          // vessel. The values in the file's entry are not used for it.
          vessel = current;
          currentTaken = true;
        } else {
          vessel = ZQVessel::vesselFromPlist(entry);
        }
        if (!vessel) {
          kh::log("An entry of " + file.string() + " is not a vessel. Skipping.");
          continue;
        }
        read.push_back(std::move(vessel));
      }
    } else {
      // Kept for the user under a name no save writes, before anything is saved.
      const fs::path aside = kh::unusedPathBeside(file, kUnreadableSuffix);
      std::string moveError;
      std::string informative =
          "The vessels file " + file.string() + " could not be read (" + error + "). ";
      // Once the file is moved, its old path is free for the next save. If the move fails, the
      // flag makes saveVessels leave the file alone.
      if (kh::moveItem(file, aside, &moveError)) {
        informative +=
            "It has been kept as " + aside.string() + ", and the list of vessels starts afresh.";
      } else {
        protectVesselsFile_ = true;
        informative += "It could not be kept aside (" + moveError +
                       "), so it will not be saved over while the program runs.";
      }
      kh::log(informative);
      alerts().runModal({.style = kh::AlertStyle::warning,
                         .messageText = "Vessels file unreadable",
                         .informativeText = informative,
                         .buttons = {"OK"}});
    }
  }
  // Covers a missing file, an unreadable one, an empty list and a list without a usable entry:
  // there is at least one vessel afterwards.
  if (read.empty()) read.push_back(current);
  // Two vessels never share a name: a later entry of a taken name is renamed.
  std::unordered_set<std::string> names;
  for (const auto& vessel : read) {
    if (names.insert(nameOf(*vessel)).second) continue;
    // The new name is checked against the whole list, not just the names passed so far. With
    // "Tern", "Tern" and "Tern 2", the second becomes "Tern 3", so the third keeps its name. A
    // second vessel with an empty name starts from "Unnamed".
    const std::string renamed =
        uniqueName(nameOf(*vessel).empty() ? std::string(kUnnamed) : nameOf(*vessel), read);
    // Logged before the rename, while nameOf still gives the old name.
    kh::log("Two vessels in " + file.string() + " are named \"" + nameOf(*vessel) +
            "\"; the later one is now \"" + renamed + "\".");
    vessel->setVesselName(renamed);
    names.insert(renamed);
  }
  setVessels(std::move(read));
  kh::setAndNotify(*this, "currentVesselName", currentVesselName_, nameOf(*current));
}

// Writes the list to its file and the current vessel to the defaults. The two are independent: a
// failure of one is added to the report and the other is still tried.
kh::SaveReport ZQPreferenceController::saveVessels() {
  kh::SaveReport report;
  const fs::path file = vesselsFile();
  if (protectVesselsFile_) {
    kh::log("Not saving the vessels over the unreadable " + file.string() + ".");
    report.add(file.string());
  } else {
    kh::Array list;
    for (const auto& vessel : vessels_) {
      // Missing texts are saved empty, so no vessel is left out for them.
      std::shared_ptr<ZQVessel> stored = vessel;
      if (!vessel->vesselName() || !vessel->callSign() || !vessel->dscNumber()) {
        // The blanks are filled in on a copy, so saving does not alter the vessel in the list or
        // set off its name observer, which would register an undo step.
        stored = vessel->copy();
        stored->setVesselName(vessel->vesselName().value_or(""));
        stored->setCallSign(vessel->callSign().value_or(""));
        stored->setDscNumber(vessel->dscNumber().value_or(""));
      }
      if (auto plist = stored->asPlist())
        list.push_back(std::move(*plist));
      else
        kh::log("The vessel \"" + nameOf(*vessel) + "\" can't be written. Skipping.");
    }
    std::string error;
    // The folder is made first, and the write is not tried if that fails; error then holds the
    // reason from whichever step failed.
    if (!kh::makeFolders(file.parent_path(), &error) ||
        !kh::writePropertyListFile(file, kh::Value(std::move(list)), kh::PlistFormat::xml,
                                   &error)) {
      kh::log("Vessels file failed to save properly (" + error + ")");
      report.add(file.string());
    }
  }
  if (!defaults().setArchivedObject(ZQVessel::currentVessel(), kh::keys::currentVessel)) {
    kh::log("The current vessel could not be stored.");
    report.add(std::string(kh::keys::currentVessel));
  }
  return report;
}

// Prepares a vessel for the list: undo manager, alerts, deviations, name. Only weak references are
// kept, so adoption does not prolong a vessel's life. A vessel put back by Undo is entered a
// second time, which is harmless because the destructor merely clears its undo manager twice.
void ZQPreferenceController::adopt(const std::shared_ptr<ZQVessel>& vessel) {
  std::erase_if(adopted_, [](const auto& weak) { return weak.expired(); });
  adopted_.push_back(vessel);
  vessel->setUndoManager(undo_);
  vessel->setAlertPresenter(environment_.alerts);
  vessel->startObservingExistingDeviations();
  observeName(vessel);
}

// Replaces the whole list without an undo step. The old name observers are removed first, because
// a vessel no longer in the list must not be checked against it.
void ZQPreferenceController::setVessels(std::vector<std::shared_ptr<ZQVessel>> vessels) {
  for (const auto& [vessel, token] : nameTokens_) kh::removeObserver(token);
  nameTokens_.clear();
  kh::willChangeValueForKey(*this, "vessels");
  vessels_ = std::move(vessels);
  for (const auto& vessel : vessels_) adopt(vessel);
  kh::didChangeValueForKey(*this, "vessels");
}

void ZQPreferenceController::insertObjectInVesselsAtIndex(std::shared_ptr<ZQVessel> vessel,
                                                          std::size_t index) {
  if (!vessel) return;
  // Clamped before the undo step captures it. With three vessels, index 9 becomes 3, which is
  // where the vessel lands and where Undo must remove it.
  index = std::min(index, vessels_.size());
  // Insertion and removal each register the other, so running one as an undo leaves the step that
  // reverses it again.
  undo_->registerUndoWithTarget(this, [this, index] { removeObjectFromVesselsAtIndex(index); });
  // Not set while undoing: undoing a deletion runs this insertion, and the step would otherwise
  // change its title from "Delete Vessel" to "Add Vessel".
  if (!undo_->isUndoing()) undo_->setActionName("Add Vessel");
  adopt(vessel);
  kh::willChangeValueForKey(*this, "vessels");
  vessels_.insert(vessels_.begin() + static_cast<std::ptrdiff_t>(index), std::move(vessel));
  kh::didChangeValueForKey(*this, "vessels");
}

void ZQPreferenceController::removeObjectFromVesselsAtIndex(std::size_t index) {
  if (index >= vessels_.size()) return;
  std::shared_ptr<ZQVessel> vessel = vessels_[index];
  // The step holds the vessel by shared pointer, which keeps it alive after it leaves the list,
  // and the index puts it back in its old place.
  undo_->registerUndoWithTarget(
      this, [this, vessel, index] { insertObjectInVesselsAtIndex(vessel, index); });
  if (!undo_->isUndoing()) undo_->setActionName("Delete Vessel");
  // Outside the list the name is free to clash; observation starts again when adopt runs on
  // reinsertion.
  stopObservingName(vessel.get());
  kh::willChangeValueForKey(*this, "vessels");
  vessels_.erase(vessels_.begin() + static_cast<std::ptrdiff_t>(index));
  kh::didChangeValueForKey(*this, "vessels");
}

std::string ZQPreferenceController::uniqueName(
    std::string base, const std::vector<std::shared_ptr<ZQVessel>>& among) {
  auto taken = [&](const std::string& name) {
    return std::any_of(among.begin(), among.end(),
                       [&](const auto& v) { return nameOf(*v) == name; });
  };
  if (!taken(base)) return base;
  // Numbering starts at 2, as the bare name counts as the first. If "Unnamed" and "Unnamed 2" are
  // taken, the result is "Unnamed 3". The list is finite, so a free number is found.
  for (int n = 2;; ++n) {
    std::string candidate = base + " " + std::to_string(n);
    if (!taken(candidate)) return candidate;
  }
}

// The vessel is not put into the list; the caller inserts it. Two calls with no insertion between
// them therefore give the same name.
std::shared_ptr<ZQVessel> ZQPreferenceController::newVessel() const {
  auto vessel = std::make_shared<ZQVessel>();
  vessel->setVesselName(uniqueName(std::string(kUnnamed), vessels_));
  return vessel;
}

void ZQPreferenceController::makeSelectionCurrentVessel(const std::shared_ptr<ZQVessel>& vessel) {
  // When the reset is refused, the current name stays as it was and no observer is told.
  if (!vessel || !ZQVessel::resetCurrentVessel(vessel)) return;
  kh::setAndNotify(*this, "currentVesselName", currentVesselName_, nameOf(*vessel));
}

std::string ZQPreferenceController::currentVesselName() const {
  return currentVesselName_;
}

void ZQPreferenceController::observeName(const std::shared_ptr<ZQVessel>& vessel) {
  // Any earlier observer of this vessel is dropped first, so a rename is handled once even if the
  // vessel is adopted again. The callback holds it weakly so that observing does not keep it
  // alive.
  stopObservingName(vessel.get());
  std::weak_ptr<ZQVessel> weak = vessel;
  nameTokens_.emplace_back(vessel.get(), kh::addObserver(*vessel, "vesselName", this,
                                                         [this, weak](const kh::Change& change) {
                                                           if (auto v = weak.lock())
                                                             nameChanged(v, change.oldValue);
                                                         }));
}

void ZQPreferenceController::stopObservingName(const ZQVessel* vessel) {
  // The predicate also removes the observer, so a token and its entry disappear together.
  std::erase_if(nameTokens_, [vessel](const auto& entry) {
    if (entry.first != vessel) return false;
    kh::removeObserver(entry.second);
    return true;
  });
}

// Runs after the vessel already has its new name, and ends in one of three ways: a restored name
// is let pass, a duplicate is refused and put back, or a valid change gets an undo step.
void ZQPreferenceController::nameChanged(const std::shared_ptr<ZQVessel>& vessel,
                                         const kh::Value& oldName) {
  const bool current = vessel == ZQVessel::currentVessel();
  if (restoring_ && restoring_->first == vessel.get() &&
      restoring_->second == vessel->vesselName()) {
    // The old name put back after a refusal (told once the refused change has
    // reached every observer): no step to undo, so Undo never brings the
    // duplicate back.
    restoring_.reset();
    if (current) kh::setAndNotify(*this, "currentVesselName", currentVesselName_, nameOf(*vessel));
    return;
  }
  const std::string name = nameOf(*vessel);
  // The renamed vessel counts itself, so 1 means the name is unique and 2 or more means it is
  // shared.
  const auto sharing = std::count_if(vessels_.begin(), vessels_.end(),
                                     [&](const auto& v) { return nameOf(*v) == name; });
  const std::optional<std::string> previous =
      oldName.isString() ? std::optional<std::string>(*oldName.string()) : std::nullopt;
  if (sharing >= 2) {
    alerts().beep();
    alerts().runModal({.style = kh::AlertStyle::warning,
                       .messageText = "Duplicate name",
                       .informativeText = "Two vessels cannot both have the same name",
                       .buttons = {"OK"}});
    // Recorded before the name is set back, because that call causes another notification, which
    // must be recognised above instead of being taken for a new rename.
    restoring_.emplace(vessel.get(), previous);
    vessel->setVesselName(previous);
    return;
  }
  std::weak_ptr<ZQVessel> weak = vessel;
  // Undo sets the name through the vessel, so it comes back through this method, is checked like
  // any rename and registers its own reverse. The action title suits both directions and needs no
  // test for undoing.
  undo_->registerUndoWithTarget(this, [weak, previous] {
    if (auto v = weak.lock()) v->setVesselName(previous);
  });
  undo_->setActionName("Change in Vessel Name");
  if (current) kh::setAndNotify(*this, "currentVesselName", currentVesselName_, name);
}

// --- Serial ports ----------------------------------------------------------------------------

bool ZQPreferenceController::isSkippedDevice(std::string_view path) {
  // Whole paths are compared, so "/dev/cu.modem2" would still be offered.
  return path == "/dev/cu.modem" || path == "/dev/cu.KeySerial1";
}

std::shared_ptr<Ttylink> ZQPreferenceController::unarchivePort(std::string_view key) const {
  // The allowed classes include arrays, so the cast is what turns an array stored under a single
  // port's key into null.
  return std::dynamic_pointer_cast<Ttylink>(defaults().archivedObjectForKey(key, kPortClasses));
}

// Sets the links directly, without telling observers of the link keys; resetPorts brackets this
// call with those notifications for that reason.
void ZQPreferenceController::readAssignedTtylinks() {
  std::vector<std::shared_ptr<Ttylink>> ports;
  // One object per device: a port that two links share comes back shared.
  auto known = [&ports](std::shared_ptr<Ttylink> port) -> std::shared_ptr<Ttylink> {
    if (!port) return nullptr;
    for (const auto& p : ports)
      if (p->name() == port->name()) return p;
    ports.push_back(port);
    return port;
  };
  // If GPS and AIS were archived with the same device, two objects are read, but the second call
  // returns the first one. saveAssignedTtylinks and removeTtylink compare pointers and rely on
  // this.
  gps_ = known(unarchivePort(kh::keys::GPSTtylinkAsData));
  ais_ = known(unarchivePort(kh::keys::AISTtylinkAsData));
  output_ = known(unarchivePort(kh::keys::OutputTtylinkAsData));
  if (auto data = defaults().dataForKey(kh::keys::OtherTtylinksAsData)) {
    if (auto others = kh::KeyedUnarchiver::unarchiveArrayOfObjectsWithData(*data, kPortClasses)) {
      for (const auto& object : *others) known(std::dynamic_pointer_cast<Ttylink>(object));
    } else {
      kh::log("The known serial ports could not be read. Ignoring.");
    }
  }
  // Ports known from earlier runs are remembered here even when unplugged. The offered list also
  // starts with all of them, until rescanTtylinks narrows it to the present devices.
  allSaved_ = ports;
  setTtylinks(std::move(ports));
}

void ZQPreferenceController::saveAssignedTtylinks() {
  const std::pair<std::string_view, const std::shared_ptr<Ttylink>*> links[] = {
      {kh::keys::GPSTtylinkAsData, &gps_},
      {kh::keys::AISTtylinkAsData, &ais_},
      {kh::keys::OutputTtylinkAsData, &output_}};
  for (const auto& [key, port] : links)
    if (!defaults().setArchivedObject(*port, key))
      kh::log("The serial port of " + std::string(key) + " could not be stored.");
  std::vector<kh::ObjectPtr> others;
  // Linked ports are stored under their own keys, so they are left out here. Those not plugged in
  // are kept and come back when the device does.
  for (const auto& port : allSaved_)
    if (port != gps_ && port != ais_ && port != output_) others.push_back(port);
  if (auto data = kh::KeyedArchiver::archivedDataWithRootObjects(others))
    defaults().setObject(kh::Value(std::move(*data)), kh::keys::OtherTtylinksAsData);
  else
    kh::log("The known serial ports could not be stored.");
}

// Reuses existing objects before creating new ones. With B and C offered and A and B present, A is
// added to the working list, and the result is A, B; C is no longer offered. A link to an absent
// device stays set.
void ZQPreferenceController::rescanTtylinks() {
  const std::vector<std::string> present = environment_.availableDevices
                                               ? environment_.availableDevices()
                                               : Ttylink::availableTtylinks();
  std::vector<std::shared_ptr<Ttylink>> ports = ttylinks_;
  auto named = [](const std::vector<std::shared_ptr<Ttylink>>& list, std::string_view name) {
    auto it = std::find_if(list.begin(), list.end(),
                           [name](const auto& p) { return p && p->name() == name; });
    return it != list.end() ? *it : nullptr;
  };
  for (const std::string& path : present) {
    if (isSkippedDevice(path) || named(ports, path)) continue;
    std::shared_ptr<Ttylink> port;
    // Linked ports are looked at before the remembered ones, so a device that returns is offered
    // as the very object its link holds.
    for (const auto* link : {&gps_, &ais_, &output_})
      if (!port && *link && (*link)->name() == path) port = *link;
    if (!port) port = named(allSaved_, path);
    if (!port) {
      port = Ttylink::ttylinkWithName(path);
      if (!port) {
        kh::log("Failed to create Ttylink object for name: " + path);
        continue;
      }
      allSaved_.push_back(port);
    }
    ports.push_back(std::move(port));
  }
  // Only the present devices, in the order they are listed.
  std::vector<std::shared_ptr<Ttylink>> offered;
  // A path listed twice is offered once, and one that was skipped or could not be created is left
  // out.
  for (const std::string& path : present)
    if (auto port = named(ports, path); port && !named(offered, path)) offered.push_back(port);
  setTtylinks(std::move(offered));
}

std::shared_ptr<Ttylink> ZQPreferenceController::ttylinkWithName(std::string_view name) const {
  for (const auto& port : ttylinks_)
    if (port && port->name() == name) return port;
  return nullptr;
}

void ZQPreferenceController::assign(std::shared_ptr<Ttylink>& link, std::string_view key,
                                    std::string_view path) {
  kh::willChangeValueForKey(*this, key);
  // Only offered ports can be linked. An empty path clears the link, and so does a path that is
  // not on offer.
  link = path.empty() ? nullptr : ttylinkWithName(path);
  kh::didChangeValueForKey(*this, key);
  // Stores all the links and the other ports, not just the link that changed.
  saveAssignedTtylinks();
}

void ZQPreferenceController::assignTtylinkForGPS(std::string_view path) {
  assign(gps_, "assignedTtylinkForGPS", path);
}

void ZQPreferenceController::assignTtylinkForAIS(std::string_view path) {
  assign(ais_, "assignedTtylinkForAIS", path);
}

void ZQPreferenceController::assignTtylinkForOutput(std::string_view path) {
  assign(output_, "assignedTtylinkForOutput", path);
}

void ZQPreferenceController::resetPorts() {
  // The stored entries go first, since readAssignedTtylinks loads the links from them. The final
  // rescan fills the offered list again from the present devices.
  for (std::string_view key : {kh::keys::GPSTtylinkAsData, kh::keys::AISTtylinkAsData,
                               kh::keys::OutputTtylinkAsData, kh::keys::OtherTtylinksAsData})
    defaults().removeObjectForKey(key);
  for (std::string_view key :
       {"assignedTtylinkForGPS", "assignedTtylinkForAIS", "assignedTtylinkForOutput"})
    kh::willChangeValueForKey(*this, key);
  readAssignedTtylinks();
  for (std::string_view key :
       {"assignedTtylinkForGPS", "assignedTtylinkForAIS", "assignedTtylinkForOutput"})
    kh::didChangeValueForKey(*this, key);
  rescanTtylinks();
}

void ZQPreferenceController::setTtylinks(std::vector<std::shared_ptr<Ttylink>> ports) {
  kh::setAndNotify(*this, "ttylinks", ttylinks_, std::move(ports));
}

std::shared_ptr<Ttylink> ZQPreferenceController::objectInTtylinksAtIndex(std::size_t index) const {
  return index < ttylinks_.size() ? ttylinks_[index] : nullptr;
}

void ZQPreferenceController::insertObjectInTtylinksAtIndex(std::shared_ptr<Ttylink> port,
                                                           std::size_t index) {
  if (!port) return;
  // The list edits work on a copy and hand it to setTtylinks, so observers hear of each change in
  // one place. They neither touch the links nor store anything.
  auto ports = ttylinks_;
  ports.insert(ports.begin() + static_cast<std::ptrdiff_t>(std::min(index, ports.size())),
               std::move(port));
  setTtylinks(std::move(ports));
}

void ZQPreferenceController::removeObjectFromTtylinksAtIndex(std::size_t index) {
  if (index >= ttylinks_.size()) return;
  auto ports = ttylinks_;
  ports.erase(ports.begin() + static_cast<std::ptrdiff_t>(index));
  setTtylinks(std::move(ports));
}

void ZQPreferenceController::replaceObjectInTtylinksAtIndex(std::size_t index,
                                                            std::shared_ptr<Ttylink> port) {
  if (index >= ttylinks_.size() || !port) return;
  auto ports = ttylinks_;
  ports[index] = std::move(port);
  setTtylinks(std::move(ports));
}

void ZQPreferenceController::addTtylink(std::shared_ptr<Ttylink> port) {
  insertObjectInTtylinksAtIndex(std::move(port), ttylinks_.size());
}

void ZQPreferenceController::removeTtylink(const std::shared_ptr<Ttylink>& port) {
  // Finds the port by identity, not by name; a port that is not in the list is ignored.
  auto it = std::find(ttylinks_.begin(), ttylinks_.end(), port);
  if (it != ttylinks_.end())
    removeObjectFromTtylinksAtIndex(static_cast<std::size_t>(it - ttylinks_.begin()));
}

void ZQPreferenceController::setShowAdvancedTtylinkSettings(bool show) {
  kh::setAndNotify(*this, "showAdvancedTtylinkSettings", showAdvanced_, show);
}

// --- Folders ---------------------------------------------------------------------------------

std::string_view ZQPreferenceController::chooserMessage(Folder folder) {
  switch (folder) {
    case Folder::passageData:
      return "Move PassageData folder";
    case Folder::arcsCharts:
      return "Move ARCSCharts.kcdb database";
    case Folder::seafarerRNCCharts:
      return "Move SeafarerRNCCharts.kcdb database";
    case Folder::nzMarinerCharts:
      return "Move NZMarinerCharts.kcdb database";
  }
  return "";
}

// Goes with chooserMessage: a new Folder value needs a case in both, or it gets an empty string
// here and there.
std::string_view ZQPreferenceController::settingKey(Folder folder) {
  switch (folder) {
    case Folder::passageData:
      return kh::keys::pathToPassageDataFolder;
    case Folder::arcsCharts:
      return ZQDpathToARCSChartsFolder;
    case Folder::seafarerRNCCharts:
      return ZQDpathToSeafarerRNCChartsFolder;
    case Folder::nzMarinerCharts:
      return ZQDpathToNZMarinerChartsFolder;
  }
  return "";
}

std::string ZQPreferenceController::folderPath(Folder folder) const {
  return defaults().stringForKey(settingKey(folder)).value_or("");
}

// Moves the folder into the chosen one under its own last name: "/Data/PassageData" with "/Backup"
// chosen becomes "/Backup/PassageData". The setting is written only after the move succeeds, so on
// failure it still names the old place.
bool ZQPreferenceController::setFolder(Folder folder, const fs::path& chosenFolder) {
  const std::string current = folderPath(folder);
  fs::path from = fs::path(current).lexically_normal();
  // A path ending in a slash has an empty last component; its parent path is the same folder
  // without the slash, which gives the name needed below.
  if (from.has_filename() == false) from = from.parent_path();  // "…/PassageData/"
  std::string error;
  bool moved = false;
  // The second test catches the root folder, which still has no last component after the step
  // above.
  if (current.empty() || from.filename().empty()) {
    error = "No folder is set to move.";
  } else {
    const fs::path to = chosenFolder / from.filename();
    moved = kh::moveItem(from, to, &error);
    if (moved) defaults().setObject(kh::Value(to.string()), settingKey(folder));
  }
  if (!moved) {
    kh::log("Could not move " + current + ": " + error);
    alerts().runModal({.style = kh::AlertStyle::warning,
                       .messageText = "The folder could not be moved",
                       .informativeText = error + " The folder stays where it was.",
                       .buttons = {"OK"}});
  }
  return moved;
}

// --- Actions ---------------------------------------------------------------------------------

void ZQPreferenceController::resetPrefs() {
  defaults().revertToInitialValues();
}

void ZQPreferenceController::showEffect(int tag) {
  // Tags other than 1 and 2 post nothing.
  if (tag == 1) center().postNotificationName(kZQNColoursOrSizesChanged, this);
  if (tag == 2) center().postNotificationName(kZQNRelatedChartsThresholdChanged, this);
}

void ZQPreferenceController::changeGPSTiming() {
  center().postNotificationName(kZQNGPSTimingChanged, this);
}

void ZQPreferenceController::changeDRTiming() {
  center().postNotificationName(kZQNDRTimingChanged, this);
}

void ZQPreferenceController::changeGeoFormat() {
  // The three format changes share one notification and differ in the defaults key passed with it.
  ZQGeoWGS84Formatter::postGeoFormatChanged(kh::keys::positionDisplayFormat, center());
}

void ZQPreferenceController::changeSouthPositive() {
  ZQGeoWGS84Formatter::postGeoFormatChanged(kh::keys::southPositive, center());
}

void ZQPreferenceController::changeWestPositive() {
  ZQGeoWGS84Formatter::postGeoFormatChanged(kh::keys::westPositive, center());
}

// --- Keys ------------------------------------------------------------------------------------

kh::Value ZQPreferenceController::valueForKey(std::string_view key) const {
  auto portName = [](const std::shared_ptr<Ttylink>& port) {
    // A link that is not set reads as a null value, not as an empty name.
    return port ? kh::Value(port->name()) : kh::Value();
  };
  if (key == "currentVesselName") return currentVesselName_;
  if (key == "showAdvancedTtylinkSettings") return showAdvanced_;
  if (key == "assignedTtylinkForGPS") return portName(gps_);
  if (key == "assignedTtylinkForAIS") return portName(ais_);
  if (key == "assignedTtylinkForOutput") return portName(output_);
  // The two lists answer with their size, not with their elements.
  if (key == "vessels") return static_cast<std::int64_t>(vessels_.size());
  if (key == "ttylinks") return static_cast<std::int64_t>(ttylinks_.size());
  return kh::Object::valueForKey(key);
}

bool ZQPreferenceController::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "showAdvancedTtylinkSettings" && value.isNumber()) {
    setShowAdvancedTtylinkSettings(value.boolValue());
    return true;
  }
  // Anything but a string or null is refused before a link is touched. A value of the wrong type
  // for the advanced-settings key also gets this far and ends in false.
  if (!value.isString() && !value.isNull()) return false;
  const std::string path = value.stringValue();
  if (key == "assignedTtylinkForGPS")
    assignTtylinkForGPS(path);
  else if (key == "assignedTtylinkForAIS")
    assignTtylinkForAIS(path);
  else if (key == "assignedTtylinkForOutput")
    assignTtylinkForOutput(path);
  else
    return false;
  return true;
}
