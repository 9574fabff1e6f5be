// ZQVessel.cpp: vessels, the current vessel and compass deviation.
#include "navigation/ZQVessel.hpp"

#include <algorithm>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/ArchiveClassRegistry.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "platform/PropertyList.hpp"
#include "platform/UserDefaults.hpp"

namespace {

constexpr double kFullTurn = 360.0;

// The slot is a static inside a function, so it exists from the first use on. It is returned by
// reference so that callers can fill, replace or clear it.
std::shared_ptr<ZQVessel>& currentSlot() {
  static std::shared_ptr<ZQVessel> current;
  return current;
}

kh::Value optionalString(const std::optional<std::string>& s) {
  return s ? kh::Value(*s) : kh::Value();
}

// Missing correct readings sort first, as the platform's sort of nil does.
bool correctReadingLess(const std::shared_ptr<ZQCompassDeviation>& a,
                        const std::shared_ptr<ZQCompassDeviation>& b) {
  // Two missing readings compare as equal, because the first test then returns false. The sort
  // needs this: a row must not count as less than itself.
  const auto& x = a->correctReading();
  const auto& y = b->correctReading();
  if (!x) return y.has_value();
  if (!y) return false;
  return *x < *y;
}

}  // namespace

// A new vessel starts with four rows whose two readings are equal, so its table corrects nothing.
// The empty table in the initialiser list is needed because setCompassDeviations() reads the old
// table before replacing it.
ZQVessel::ZQVessel()
    : vesselName_("Unnamed"),
      callSign_(""),
      dscNumber_(""),
      compassDeviations_(std::make_shared<DeviationTable>()) {
  registerArchiveClasses_();
  DeviationTable rows;
  for (double heading : {0.0, 90.0, 180.0, 270.0})
    rows.push_back(std::make_shared<ZQCompassDeviation>(heading, heading));
  setCompassDeviations(std::move(rows));
}

ZQVessel::~ZQVessel() {
  // The undo steps of its edits hold this vessel by address: they go with it,
  // so an undo after the vessel was deleted can't reach freed memory.
  if (undoManager_ != nullptr) undoManager_->removeAllActionsWithTarget(this);
  // The callbacks capture this vessel's address, so they have to be removed before it goes; the
  // rows may live on in a copy or elsewhere.
  for (const auto& [row, tokens] : observations_) {
    for (kh::ObservationToken token : tokens) kh::removeObserver(token);
  }
}

// Copies the names and the close-hauled angle by value but shares the deviation table. The undo
// manager and alert presenter aren't carried over.
std::shared_ptr<ZQVessel> ZQVessel::copy() const {
  auto vessel = std::make_shared<ZQVessel>();
  vessel->vesselName_ = vesselName_;
  vessel->callSign_ = callSign_;
  vessel->dscNumber_ = dscNumber_;
  vessel->closeHauledAngle_ = closeHauledAngle_;
  // The shared rows stay observed by this vessel alone, so an edit is checked
  // and undone once.
  for (const auto& row : *vessel->compassDeviations_) vessel->stopObservingDeviation(row);
  // This shares the table object itself and not just the rows, so adding or removing a row through
  // one vessel shows in the other, until setCompassDeviations() gives either a table of its own.
  vessel->compassDeviations_ = compassDeviations_;
  return vessel;
}

const std::vector<std::string>& ZQVessel::sortDescriptorArray() {
  static const std::vector<std::string> rule = {"correctReading"};
  return rule;
}

void ZQVessel::setCompassDeviations(DeviationTable rows) {
  // The old rows are released from observation while the table still lists them; after the swap
  // there would be no list to go by.
  for (const auto& row : *compassDeviations_) stopObservingDeviation(row);
  kh::willChangeValueForKey(*this, "compassDeviations");
  // A new table is made instead of overwriting the old one, because a copy may still share the old
  // one.
  compassDeviations_ = std::make_shared<DeviationTable>(std::move(rows));
  kh::didChangeValueForKey(*this, "compassDeviations");
  // Edits of the rows it holds are checked and undoable from the start.
  startObservingExistingDeviations();
}

// Starts from a default vessel, so a key missing from the plist keeps its default, including the
// four starting rows. A value that isn't a dictionary gives null; a single bad entry is logged and
// the rest is still read.
std::shared_ptr<ZQVessel> ZQVessel::vesselFromPlist(const kh::Value& plist) {
  const kh::Dictionary* dict = plist.dictionary();
  if (dict == nullptr) return nullptr;
  auto vessel = std::make_shared<ZQVessel>();
  for (const auto& entry : *dict) {
    if (!vessel->setValueForKey(entry.key, entry.value))
      kh::log("Vessel key " + entry.key + " not recognised or of the wrong kind. Ignoring.");
  }
  return vessel;
}

std::optional<kh::Dictionary> ZQVessel::asPlist() const {
  kh::Array rows;
  // Rows lacking a reading are left out of the plist, which is why both readings can be
  // dereferenced here.
  for (const auto& row : filteredDeviations()) {
    rows.push_back(kh::Dictionary{{"correctReading", *row->correctReading()},
                                  {"compassReading", *row->compassReading()}});
  }
  kh::Dictionary dict{{"vesselName", optionalString(vesselName_)},
                      {"callSign", optionalString(callSign_)},
                      {"dscNumber", optionalString(dscNumber_)},
                      {"closeHauledAngle", closeHauledAngle_},
                      {"compassDeviations", std::move(rows)}};
  // The string fields may be unset, so the finished dictionary is checked as a whole, and the
  // caller gets nothing instead of a plist that can't be written.
  if (!kh::isWritableAsXmlPropertyList(kh::Value(dict))) {
    kh::log("Vessel plist invalid. Possibly nil properties?");
    return std::nullopt;
  }
  return dict;
}

// The first call loads the vessel from the user defaults and falls back to a default one if
// nothing usable is stored. Later calls return the same object until it is replaced or forgotten.
std::shared_ptr<ZQVessel> ZQVessel::currentVessel() {
  std::shared_ptr<ZQVessel>& current = currentSlot();
  if (!current) {
    current = std::dynamic_pointer_cast<ZQVessel>(
        kh::UserDefaults::standard().archivedObjectForKey(kZQDCurrentVessel, archiveClasses_()));
    if (!current) current = std::make_shared<ZQVessel>();
  }
  return current;
}

bool ZQVessel::resetCurrentVessel(std::shared_ptr<ZQVessel> vessel) {
  // Replacing works once currentVessel() has filled the slot; before that the call is refused. The
  // new vessel is put in memory here and isn't written to the user defaults.
  if (!currentSlot()) {
    kh::log("Existing currentVessel theoretically cannot be nil.");
    return false;
  }
  if (!vessel) {
    kh::log("Cannot make a nil vessel current. Ignoring.");
    return false;
  }
  currentSlot() = std::move(vessel);
  return true;
}

// Empties the slot, so the next currentVessel() reads the user defaults again.
void ZQVessel::forgetCurrentVessel_() {
  currentSlot().reset();
}

// Returns the rows with both readings, in table order. The list is new but the rows are the
// table's own, so changing one changes the vessel.
ZQVessel::DeviationTable ZQVessel::filteredDeviations() const {
  DeviationTable rows;
  for (const auto& row : *compassDeviations_) {
    if (row && row->hasBothReadings()) rows.push_back(row);
  }
  return rows;
}

// Converts in either direction by straight-line interpolation between neighbouring rows, the last
// row being paired with the first. It relies on the table order that validDeviationTable() sets
// up.
double ZQVessel::convert(double input, bool toCompass) const {
  const DeviationTable rows = filteredDeviations();
  if (rows.empty()) return ZQNormalisedAngle(input);
  if (rows.size() == 1) {
    // A single row gives a constant deviation. With a correct reading of 90 and a compass reading
    // of 86 it is 4, so magnetic 100 becomes compass 96, and compass 96 becomes magnetic 100.
    const double deviation = *rows[0]->correctReading() - *rows[0]->compassReading();
    return ZQNormalisedAngle(toCompass ? input - deviation : input + deviation);
  }
  double x = input;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& a = rows[i];
    const auto& b = rows[(i + 1) % rows.size()];
    double c1 = *a->correctReading(), c2 = *b->correctReading();
    double k1 = *a->compassReading(), k2 = *b->compassReading();
    // A pair that passes north has its second reading raised by a full turn, so 280 to 10 becomes
    // 280 to 370 and the interpolation runs the short way across north.
    if (c2 < c1) c2 += kFullTurn;
    if (k2 < k1) k2 += kFullTurn;
    // From: the side of the input; to: the side of the result.
    const double from1 = toCompass ? c1 : k1, from2 = toCompass ? c2 : k2;
    const double to1 = toCompass ? k1 : c1, to2 = toCompass ? k2 : c2;
    // Done once, at the first pair. With correct readings 10, 100, 190 and 280, magnetic 5 becomes
    // 365 and is found in the last pair, which runs from 280 to 370.
    if (i == 0 && x < from1) x += kFullTurn;
    // The upper end is left out, so a reading on a row belongs to the pair that starts there, and
    // a pair with equal ends can't lead to a division by zero. For example, if correct 0 and 90 go
    // with compass 2 and 94, magnetic 45 gives 2 + 92 * 45 / 90 = 48.
    if (from1 <= x && x < from2)
      return ZQNormalisedAngle(to1 + (to2 - to1) * (x - from1) / (from2 - from1));
  }
  return ZQNormalisedAngle(input);
}

double ZQVessel::compassForMagnetic(double magnetic) const {
  return convert(magnetic, true);
}
double ZQVessel::magneticForCompass(double compass) const {
  return convert(compass, false);
}

// Besides checking, this sorts the table in place by correct reading, so row indexes held across a
// call may no longer fit. The table is valid if the compass readings don't fall when followed once
// round from the first row.
bool ZQVessel::validDeviationTable() {
  if (compassDeviations_->size() < 2) return true;
  if (!std::is_sorted(compassDeviations_->begin(), compassDeviations_->end(), correctReadingLess)) {
    kh::willChangeValueForKey(*this, "compassDeviations");  // a table shows the new order
    std::stable_sort(compassDeviations_->begin(), compassDeviations_->end(), correctReadingLess);
    kh::didChangeValueForKey(*this, "compassDeviations");
  }
  const DeviationTable rows = filteredDeviations();
  if (rows.size() < 2) return true;
  const double r0 = *rows[0]->compassReading();
  double previous = r0;
  for (const auto& row : rows) {
    double reading = *row->compassReading();
    // Readings below the first are taken as past north: 350, 80, 170, 260 count as 350, 440, 530,
    // 620, which is valid. With 0, 100, 90 the last step falls, and the table is refused. Equal
    // neighbours pass.
    if (reading < r0) reading += kFullTurn;
    if (reading < previous) return false;
    previous = reading;
  }
  return true;
}

void ZQVessel::startObservingExistingDeviations() {
  for (const auto& row : *compassDeviations_) startObservingDeviation(row);
}

void ZQVessel::startObservingDeviation(const std::shared_ptr<ZQCompassDeviation>& row) {
  // A row already observed is skipped, so observing the whole table again doesn't add second
  // callbacks that would handle each edit twice.
  if (!row || observations_.count(row.get()) != 0) return;
  auto& tokens = observations_[row.get()];
  for (const char* key : {"correctReading", "compassReading"}) {
    tokens.push_back(
        kh::addObserver(*row, key, this, [this](const kh::Change& c) { readingChanged(c); }));
  }
}

void ZQVessel::stopObservingDeviation(const std::shared_ptr<ZQCompassDeviation>& row) {
  if (!row) return;
  auto it = observations_.find(row.get());
  // Rows this vessel doesn't observe are passed over, such as those a copy shares with its
  // original.
  if (it == observations_.end()) return;
  for (kh::ObservationToken token : it->second) kh::removeObserver(token);
  observations_.erase(it);
}

void ZQVessel::changeKeyPath(const std::string& key, ZQCompassDeviation* row,
                             const kh::Value& value) {
  row->setValueForKey(key, value);
}

std::shared_ptr<ZQCompassDeviation> ZQVessel::rowHeld_(const ZQCompassDeviation* row) const {
  for (const auto& held : *compassDeviations_) {
    if (held.get() == row) return held;
  }
  return nullptr;
}

// Runs after a reading of an observed row has changed: it sorts and checks the table, then either
// puts the old value back with an alert or registers an undo step.
void ZQVessel::readingChanged(const kh::Change& change) {
  // Undo steps hold the row itself: the table is re-sorted by every edit, and
  // the row may be deleted before its step is undone.
  std::shared_ptr<ZQCompassDeviation> row =
      rowHeld_(dynamic_cast<const ZQCompassDeviation*>(change.object));
  if (!row) return;
  // The key and old value are copied because the undo step needs them long after this call and its
  // change record are gone.
  const std::string key = change.key;
  const kh::Value oldValue = change.oldValue;
  if (!validDeviationTable()) {
    kh::AlertPresenter& presenter =
        alertPresenter_ != nullptr ? *alertPresenter_ : kh::defaultAlertPresenter();
    presenter.beep();
    presenter.runModal(kh::Alert{.style = kh::AlertStyle::warning,
                                 .messageText = "Invalid compass deviation",
                                 .informativeText =
                                     "This change is not permitted because it would result in "
                                     "an invalid compass deviation table.",
                                 .buttons = {"OK"}});
    // The new value is already in the row at this point, so refusing it means writing the old one
    // back. The row pointer still fits even if the check has just moved the row.
    changeKeyPath(key, row.get(), oldValue);
    return;
  }
  if (undoManager_ != nullptr) {
    undoManager_->registerUndoWithTarget(
        this, [this, key, row, oldValue] { changeKeyPath(key, row.get(), oldValue); });
    undoManager_->setActionName("Change in Reading");
  }
}

void ZQVessel::insertObject(std::shared_ptr<ZQCompassDeviation> row, std::size_t index) {
  if (!row) return;
  // An index past the end appends the row. Nothing is sorted here; the order is restored by
  // validDeviationTable() when an observed reading is next edited.
  index = std::min(index, compassDeviations_->size());
  if (undoManager_ != nullptr) {
    // The row is found where the sorting has put it by then.
    undoManager_->registerUndoWithTarget(this, [this, row] {
      const auto& table = *compassDeviations_;
      const auto at = std::find(table.begin(), table.end(), row);
      if (at != table.end()) {
        removeObjectFromCompassDeviationsAtIndex(static_cast<std::size_t>(at - table.begin()));
      }
    });
    // While an undo is running, as when a deleted row is put back, the name of the action being
    // undone is left alone.
    if (!undoManager_->isUndoing()) undoManager_->setActionName("Add Reading");
  }
  // This has to come before the insertion below, which moves the row pointer away.
  startObservingDeviation(row);
  kh::willChangeValueForKey(*this, "compassDeviations");
  compassDeviations_->insert(compassDeviations_->begin() + static_cast<std::ptrdiff_t>(index),
                             std::move(row));
  kh::didChangeValueForKey(*this, "compassDeviations");
}

void ZQVessel::removeObjectFromCompassDeviationsAtIndex(std::size_t index) {
  if (index >= compassDeviations_->size()) return;
  // This pointer keeps the row alive after it leaves the table, and the undo step takes its own
  // copy to put the same row back, readings included.
  std::shared_ptr<ZQCompassDeviation> row = (*compassDeviations_)[index];
  if (undoManager_ != nullptr) {
    undoManager_->registerUndoWithTarget(this, [this, row, index] { insertObject(row, index); });
    if (!undoManager_->isUndoing()) undoManager_->setActionName("Delete Reading");
  }
  stopObservingDeviation(row);
  kh::willChangeValueForKey(*this, "compassDeviations");
  compassDeviations_->erase(compassDeviations_->begin() + static_cast<std::ptrdiff_t>(index));
  kh::didChangeValueForKey(*this, "compassDeviations");
}

kh::Value ZQVessel::valueForKey(std::string_view key) const {
  if (key == "vesselName") return optionalString(vesselName_);
  if (key == "callSign") return optionalString(callSign_);
  if (key == "dscNumber") return optionalString(dscNumber_);
  if (key == "closeHauledAngle") return closeHauledAngle_;
  // This key gives the number of rows, not the rows themselves, so its result can't be handed back
  // to setValueForKey(), which expects an array.
  if (key == "compassDeviations") return static_cast<std::int64_t>(compassDeviations_->size());
  return kh::Object::valueForKey(key);
}

void ZQVessel::setVesselName(std::optional<std::string> value) {
  kh::setAndNotify(*this, "vesselName", vesselName_, std::move(value));
}

void ZQVessel::setCallSign(std::optional<std::string> value) {
  kh::setAndNotify(*this, "callSign", callSign_, std::move(value));
}

void ZQVessel::setDscNumber(std::optional<std::string> value) {
  kh::setAndNotify(*this, "dscNumber", dscNumber_, std::move(value));
}

void ZQVessel::setCloseHauledAngle(double value) {
  kh::setAndNotify(*this, "closeHauledAngle", closeHauledAngle_, value);
}

// Returns false for an unknown key or a value of the wrong kind and changes nothing then. A null
// value isn't a string, so a name can't be unset this way, though the setters accept an empty
// optional.
bool ZQVessel::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "vesselName" && value.isString())
    setVesselName(*value.string());
  else if (key == "callSign" && value.isString())
    setCallSign(*value.string());
  else if (key == "dscNumber" && value.isString())
    setDscNumber(*value.string());
  else if (key == "closeHauledAngle" && value.isNumber())
    setCloseHauledAngle(value.doubleValue());
  else if (key == "compassDeviations" && value.isArray()) {
    DeviationTable rows;
    for (const kh::Value& item : *value.array()) {
      const kh::Dictionary* d = item.dictionary();
      // Entries that aren't dictionaries are skipped without a message. A row with an unknown key
      // is kept, possibly with a reading missing, and filteredDeviations() then leaves it out of
      // conversions.
      if (d == nullptr) continue;
      auto row = std::make_shared<ZQCompassDeviation>();
      for (const auto& entry : *d) {
        if (!row->setValueForKey(entry.key, entry.value))
          kh::log("Compass deviation key " + entry.key +
                  " not recognised or of the wrong kind. Ignoring.");
      }
      rows.push_back(std::move(row));
    }
    // Replaces the whole table, default rows included, and starts observing the new rows.
    setCompassDeviations(std::move(rows));
  } else {
    return false;
  }
  return true;
}

void ZQVessel::encodeWithCoder(kh::KeyedArchiver& coder) const {
  coder.encodeValue(optionalString(vesselName_), "vesselName");
  coder.encodeValue(optionalString(callSign_), "callSign");
  coder.encodeValue(optionalString(dscNumber_), "dscNumber");
  coder.encodeDouble(closeHauledAngle_, "closeHauledAngle");
  // All rows are archived, including those with a missing reading, so a half-filled table survives
  // here although asPlist() would drop such rows.
  std::vector<kh::ObjectPtr> rows(compassDeviations_->begin(), compassDeviations_->end());
  coder.encodeArrayOfObjects(rows, "compassDeviations");
}

kh::ObjectPtr ZQVessel::initWithCoder(kh::KeyedUnarchiver& coder) {
  auto vessel = std::make_shared<ZQVessel>();
  // The fields are set directly, without change notifications. A name absent from the archive
  // comes out unset and not as "Unnamed".
  vessel->vesselName_ = coder.decodeStringForKey("vesselName");
  vessel->callSign_ = coder.decodeStringForKey("callSign");
  vessel->dscNumber_ = coder.decodeStringForKey("dscNumber");
  vessel->closeHauledAngle_ = coder.decodeDoubleForKey("closeHauledAngle");
  DeviationTable rows;
  if (auto objects = coder.decodeArrayOfObjectsForKey("compassDeviations")) {
    for (const auto& object : *objects) {
      if (auto row = std::dynamic_pointer_cast<ZQCompassDeviation>(object))
        rows.push_back(std::move(row));
    }
  }
  // If the archive has no rows, the table ends up empty instead of keeping the four defaults, and
  // convert() then returns its input normalised.
  vessel->setCompassDeviations(std::move(rows));
  return vessel;
}

void ZQVessel::registerArchiveClasses_() {
  // The static's initialiser runs once per process, so calling this from each constructor and from
  // archiveClasses_() registers the classes a single time.
  static const bool registered = [] {
    kh::registerArchiveClass("ZQVessel", &ZQVessel::initWithCoder);
    kh::registerArchiveClass("ZQCompassDeviation", &ZQCompassDeviation::initWithCoder);
    return true;
  }();
  (void)registered;
}

const kh::AllowedClasses& ZQVessel::archiveClasses_() {
  // currentVessel() may unarchive before any vessel has been constructed, so the classes are
  // registered here as well.
  registerArchiveClasses_();
  static const kh::AllowedClasses classes = {"ZQVessel", "ZQCompassDeviation"};
  return classes;
}

double ZQCompassForTrue(double trueBearing, const ZQPosition* position) {
  // Two steps: variation at the position turns true into magnetic, then the current vessel's table
  // turns magnetic into compass. The first call may load that vessel from the user defaults.
  return ZQVessel::currentVessel()->compassForMagnetic(ZQMagneticForTrue(trueBearing, position));
}
