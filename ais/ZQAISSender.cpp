/*
 * Holds the state that AIS targets have in common and moves it between radio messages, keyed
 * access, the database file and the sighting history. Messages and dictionaries end in setters
 * that notify observers, and the key lists, which subclasses can override, decide what goes into a
 * sighting or the file. Sightings are snapshots taken through valueForKey and put back through
 * setValueForKey. Edits of the history register their own inverse with a shared undo manager, and
 * two process-wide counters let other code notice changes of MMSI or sightings without observing
 * each target.
 */
#include "ais/ZQAISSender.hpp"

#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

#include "ais/AisText.hpp"
#include "ais/AisValues.hpp"
#include "ais/Lookout.h"
#include "ais/LookoutConstants.hpp"
#include "ais/ZQAISCountryVT.hpp"
#include "ais/ZQAISPositionAccuracyVT.hpp"
#include "ais/ZQAISPositionFixingDeviceTypeVT.hpp"
#include "platform/Dates.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/RunLoop.hpp"
#include "platform/UndoManager.hpp"

namespace {

// A static inside a function exists from its first use, so it can be set or read during start-up
// whatever the order in which globals are built.
std::function<kh::UndoManager*()>& undoManagerSource() {
  static std::function<kh::UndoManager*()> source;
  return source;
}

// The counters are shared by all targets. Compare them with a remembered value to see that
// something changed; they do not tell which target did.
std::atomic<std::uint64_t> gMmsiChanges{0};
std::atomic<std::uint64_t> gSightingsChanges{0};

}  // namespace

// The position defaults of 91 and 181 degrees stay in place, so hasValidPosition is false until a
// real position arrives.
ZQAISSender::ZQAISSender(std::string mmsi) : mmsiSender_(std::move(mmsi)) {}

ZQAISSender::~ZQAISSender() = default;

std::shared_ptr<ZQAISSender> ZQAISSender::initWithPlist(const kh::Value& plist) {
  return makeFromPlist_<ZQAISSender>(plist);
}

// A subclass has to override this, or its copies lose their class.
std::shared_ptr<ZQAISSender> ZQAISSender::newInstance_() const {
  return std::make_shared<ZQAISSender>(mmsiSender_);
}

const std::vector<std::string>& ZQAISSender::sightingKeys() const {
  // These six values vary from one sighting to the next; staticKeys holds what stays with the
  // target. The MMSI is in both lists.
  static const std::vector<std::string> keys{"mmsiSender", "lastSeen", "timeZoneOffsetSeconds",
                                             "lat",        "lon",      "positionAccuracy"};
  return keys;
}

const std::vector<std::string>& ZQAISSender::staticKeys() const {
  static const std::vector<std::string> keys{"mmsiSender", "positionFixingDeviceType", "imageURL",
                                             "userComments", "sightings"};
  return keys;
}

// --- Updates ----------------------------------------------------------------

void ZQAISSender::updateWithAISMessage(const void* message, int type) {
  // A null message leaves the target as it was: no time stamp and no notification.
  if (message == nullptr) return;
  auto position = [this](std::int32_t latitude, std::int32_t longitude, std::uint8_t accuracy) {
    // Raw positions count 1/10000 of a minute of arc: 600000 becomes 3600 seconds, one degree, and
    // 54600000 becomes 327600, the not-available latitude.
    setLat(secondsOfArcFromRaw(latitude));
    setLon(secondsOfArcFromRaw(longitude));
    setPositionAccuracy(accuracy);
  };
  switch (type) {
    case 1:
    // Types 1 and 2 share one record layout; type 3 has a record of its own and needs a separate
    // cast.
    case 2: {
      const auto* m = static_cast<const AisMessage1*>(message);
      position(m->latitude, m->longitude, m->positionAccuracy);
      break;
    }
    case 3: {
      const auto* m = static_cast<const AisMessage3*>(message);
      position(m->latitude, m->longitude, m->positionAccuracy);
      break;
    }
    // Types 4, 19 and 21 also carry the fixing device, which the position helper does not set.
    case 4: {
      const auto* m = static_cast<const AisMessage4*>(message);
      setLat(secondsOfArcFromRaw(m->latitude));
      setLon(secondsOfArcFromRaw(m->longitude));
      setPositionFixingDeviceType(m->positionFixingDeviceType);
      setPositionAccuracy(m->positionAccuracy);
      break;
    }
    // Only the device is taken from type 5 here; the position stays as last reported.
    case 5:
      setPositionFixingDeviceType(
          static_cast<const AisMessage5*>(message)->positionFixingDeviceType);
      break;
    case 9: {
      const auto* m = static_cast<const AisMessage9*>(message);
      position(m->latitude, m->longitude, m->positionAccuracy);
      break;
    }
    case 18: {
      const auto* m = static_cast<const AisMessage18*>(message);
      position(m->latitude, m->longitude, m->positionAccuracy);
      break;
    }
    case 19: {
      const auto* m = static_cast<const AisMessage19*>(message);
      setLat(secondsOfArcFromRaw(m->latitude));
      setLon(secondsOfArcFromRaw(m->longitude));
      setPositionFixingDeviceType(m->positionFixingDeviceType);
      setPositionAccuracy(m->positionAccuracy);
      break;
    }
    case 21: {
      const auto* m = static_cast<const AisMessage21*>(message);
      setLat(secondsOfArcFromRaw(m->latitude));
      setLon(secondsOfArcFromRaw(m->longitude));
      setPositionFixingDeviceType(m->positionFixingDeviceType);
      setPositionAccuracy(m->positionAccuracy);
      break;
    }
    // A type without a case still counts as hearing the station, so the stamping below runs for it
    // too.
    default:
      break;
  }
  // One reading of the clock serves both fields, so the offset is the one in force at lastSeen,
  // also around a change to or from summer time.
  const kh::Date now = kh::RunLoop::main().now();
  setLastSeen(now);
  setTimeZoneOffsetSeconds(kh::TimeZone::local().secondsFromGMT(now));
  // Posted after all fields are set, so that receivers see a finished update.
  kh::NotificationCenter::defaultCenter().postNotificationName(ZQNAISSenderUpdated, this);
}

std::string ZQAISSender::trimmedAISText(std::string_view text) {
  // ITU-R M.1371 fills the unused characters of a text with "@"; whatever
  // follows the first one is no text (seen: "NORTH PIER@???????").
  text = text.substr(0, text.find('@'));
  // Without an "@" find returns npos and substr keeps the whole text. The two bounds then close in
  // on the words: " AB @X" is cut to " AB ", begin stops at 1 and end at 3, which gives "AB". A
  // text of blanks only ends with the bounds equal and gives an empty string.
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return std::string(text.substr(begin, end - begin));
}

// --- Sightings --------------------------------------------------------------

kh::Dictionary ZQAISSender::currentSighting() const {
  kh::Dictionary sighting;
  // Both calls are virtual, so a subclass adds its own values by extending its key list and
  // valueForKey.
  for (const std::string& key : sightingKeys()) {
    kh::Value value = valueForKey(key);
    // A key left out here is not set by the sighting when a copy is made, so the copy keeps its
    // static or default value there.
    if (kh::aisIsEmptyValue(value)) continue;
    // The file keeps dates to the second: a sighting read back must equal
    // the one recorded.
    if (std::optional<kh::Date> date = value.date()) {
      // floor goes to the earlier second on both sides of the reference date: 100.7 becomes 100
      // and -0.5 becomes -1.
      value = kh::Date{std::floor(date->secondsSinceReference)};
    }
    sighting.set(key, std::move(value));
  }
  return sighting;
}

void ZQAISSender::recordSighting() {
  // The list is changed in place and not through set_, so the change has to be announced by hand,
  // before and after.
  willChangeValueForKey(*this, "sightings");
  sightings_.emplace_back(currentSighting());
  ++gSightingsChanges;
  didChangeValueForKey(*this, "sightings");
  kh::NotificationCenter::defaultCenter().postNotificationName(ZQNAISSightingsNeedRebuilding, this);
}

// Replaces the list in one step, with no undo and no ZQNAISSightingsNeedRebuilding; apart from the
// key notification, the counter is what shows it.
void ZQAISSender::setSightings(kh::Array sightings) {
  set_("sightings", sightings_, std::move(sightings));
  ++gSightingsChanges;
}

// Registers the inverse of an edit that has already been made. The target must be owned by a
// shared_ptr: otherwise weak_from_this is expired and the edit stands without an undo.
void ZQAISSender::registerSightingsUndo_(std::function<void(ZQAISSender&)> action,
                                         std::string_view name) {
  kh::UndoManager* undo = undoManager();
  std::weak_ptr<kh::Object> weak = weak_from_this();
  if (undo == nullptr || weak.expired()) return;
  // The closure holds a weak pointer, so the undo stack does not keep a removed target alive; if
  // the target is gone by then, the action does nothing.
  undo->registerUndoWithTarget(this, [weak, action = std::move(action)] {
    if (std::shared_ptr<kh::Object> self = weak.lock()) action(static_cast<ZQAISSender&>(*self));
  });
  // An undo runs the opposite edit, which registers itself here as well. Renaming at that point
  // would turn an undone "Add Sighting" into "Delete Sighting".
  if (!undo->isUndoing()) undo->setActionName(kh::aisText(name));
}

void ZQAISSender::insertObject(const kh::Value& sighting, long index) {
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > static_cast<long>(sightings_.size())) return;
  willChangeValueForKey(*this, "sightings");
  sightings_.insert(sightings_.begin() + index, sighting);
  ++gSightingsChanges;
  didChangeValueForKey(*this, "sightings");
  // The inverse is a removal, which in turn registers an insertion; that chain is what makes redo
  // work.
  registerSightingsUndo_(
      [index, sighting](ZQAISSender& self) {
        // Only appends may have happened since; find the sighting should the
        // list have moved all the same.
        long at = index;
        const kh::Array& list = self.sightings_;
        // The remembered index counts only if the same sighting is still there. Otherwise the
        // first equal one is taken; equal sightings are interchangeable, so it does not matter
        // which of them goes.
        if (at >= static_cast<long>(list.size()) || !(list[at] == sighting)) {
          // If the search finds nothing, -1 remains, and the removal ignores a negative index.
          at = -1;
          for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == sighting) {
              at = static_cast<long>(i);
              break;
            }
          }
        }
        self.removeObjectFromSightingsAtIndex(at);
      },
      "Add Sighting");
  kh::NotificationCenter::defaultCenter().postNotificationName(ZQNAISSightingsNeedRebuilding, this);
}

void ZQAISSender::removeObjectFromSightingsAtIndex(long index) {
  if (index < 0 || index >= static_cast<long>(sightings_.size())) return;
  // Copied before the erase, because the undo action needs the sighting after it has left the
  // list.
  kh::Value removed = sightings_[index];
  willChangeValueForKey(*this, "sightings");
  sightings_.erase(sightings_.begin() + index);
  ++gSightingsChanges;
  didChangeValueForKey(*this, "sightings");
  registerSightingsUndo_(
      [index, removed](ZQAISSender& self) {
        // The list may be shorter by now, and insertObject ignores an index beyond its end: 5 in a
        // list of 3 becomes 3, which appends.
        const long at = std::min(index, static_cast<long>(self.sightings_.size()));
        self.insertObject(removed, at);
      },
      "Delete Sighting");
  kh::NotificationCenter::defaultCenter().postNotificationName(ZQNAISSightingsNeedRebuilding, this);
}

std::shared_ptr<ZQAISSender> ZQAISSender::copyWithHistoricalValuesFromSighting(
    const kh::Value& sighting) const {
  // The virtual call gives the copy the class of this object. The static values go in first and
  // the sighting's second, so where both have a key, as with mmsiSender, the sighting wins.
  std::shared_ptr<ZQAISSender> copy = newInstance_();
  if (!copy) return nullptr;
  for (const std::string& key : staticKeys()) {
    kh::Value value = valueForKey(key);
    // A null, such as that of an empty imageURL, has nothing to copy; the new object's default
    // stands for it.
    if (!value.isNull()) copy->setValueForKey(key, value);
  }
  // staticKeys includes "sightings", so the loop above has just copied the history; a copy that
  // shows one moment must not carry it.
  copy->setSightings({});
  // If the sighting is no dictionary, the copy keeps only the static values. A single entry that
  // setValueForKey refuses is passed over in the same way.
  if (const kh::Dictionary* values = sighting.dictionary()) {
    for (const auto& entry : *values) copy->setValueForKey(entry.key, entry.value);
  }
  return copy;
}

// --- Texts ------------------------------------------------------------------

bool ZQAISSender::hasValidPosition() const {
  // The limits themselves are valid, so a station exactly at a pole or on the 180th meridian
  // passes.
  return std::fabs(lat_) <= 324000.0 && std::fabs(lon_) <= 648000.0;
}

std::string ZQAISSender::localizedName() const {
  return kh::aisText("Unknown AIS sender");
}

std::string ZQAISSender::localizedType() const {
  return kh::aisText("Unknown AIS type");
}

std::string ZQAISSender::localizedLastSeen() const {
  // lastSeen_ is empty until a message, or a value set by key, fills it; the database file does
  // not, as staticKeys leaves it out.
  if (!lastSeen_) return kh::aisText("Not seen this session");
  return kh::formatDate(*lastSeen_, "%e %b %Y %H:%M", kh::TimeZone::local());
}

std::string ZQAISSender::formatDateGMT_(kh::Date date) {
  return kh::formatDate(date, "%e %b %Y %H:%M", kh::TimeZone::gmt());
}

std::string ZQAISSender::localizedPositionAccuracy() const {
  return positionAccuracyVT()->transformedValue(kh::Value(positionAccuracy_)).stringValue();
}

std::string ZQAISSender::localizedPositionFixingDeviceType() const {
  return positionFixingDeviceTypeVT()
      ->transformedValue(kh::Value(positionFixingDeviceType_))
      .stringValue();
}

std::string ZQAISSender::localizedCountry() const {
  const std::string& mmsi = mmsiSender_;
  // Reads the three country digits from the given place. The min keeps that place within the text,
  // as substr throws when it starts beyond the end.
  auto countryOf = [&mmsi](std::size_t from) {
    return countryVT()
        ->transformedValue(kh::Value(mmsi.substr(std::min(from, mmsi.size()), 3)))
        .stringValue();
  };
  // The longer runs of zeros must be tested first, since "000" also starts with "00" and "0". For
  // example "002320001" skips two digits and looks up 232, "023500001" skips one and looks up 235,
  // and "235009802" is looked up from its first digit.
  if (mmsi.starts_with("000")) return kh::aisText("Local");
  if (mmsi.starts_with("00")) return countryOf(2) + " " + kh::aisText("coast station");
  if (mmsi.starts_with("0")) return countryOf(1) + " " + kh::aisText("group");
  if (mmsi.starts_with("8")) return kh::aisText("Regional");
  if (mmsi.starts_with("9")) return kh::aisText("National");
  return countryOf(0);
}

std::shared_ptr<ZQAISPositionAccuracyVT> ZQAISSender::positionAccuracyVT() {
  return ZQAISPositionAccuracyVT::shared();
}

std::shared_ptr<ZQAISPositionFixingDeviceTypeVT> ZQAISSender::positionFixingDeviceTypeVT() {
  return ZQAISPositionFixingDeviceTypeVT::shared();
}

std::shared_ptr<ZQAISCountryVT> ZQAISSender::countryVT() {
  return ZQAISCountryVT::shared();
}

// --- Keys -------------------------------------------------------------------

void ZQAISSender::setMmsiSender(std::string mmsi) {
  set_("mmsiSender", mmsiSender_, std::move(mmsi));
  // Raised on each call, even when the MMSI is the same as before, so a reader may refresh once
  // too often but does not miss a change.
  ++gMmsiChanges;
}

std::uint64_t ZQAISSender::mmsiChangeCount() {
  return gMmsiChanges.load();
}

std::uint64_t ZQAISSender::sightingsChangeCount() {
  return gSightingsChanges.load();
}

void ZQAISSender::setUndoManagerSource(std::function<kh::UndoManager*()> source) {
  undoManagerSource() = std::move(source);
}

kh::UndoManager* ZQAISSender::undoManager() {
  const auto& source = undoManagerSource();
  // The source is asked anew each time, so the answer can follow the current window. Calling an
  // empty std::function would throw, hence the test.
  return source ? source() : nullptr;
}

// Keys not known here go on to kh::Object. The localized names are virtual calls, so a subclass's
// own text comes out under the same key.
kh::Value ZQAISSender::valueForKey(std::string_view key) const {
  if (key == "mmsiSender") return mmsiSender_;
  if (key == "isOwnVessel") return isOwnVessel_;
  if (key == "positionFixingDeviceType") return positionFixingDeviceType_;
  if (key == "lat") return lat_;
  if (key == "lon") return lon_;
  if (key == "positionAccuracy") return positionAccuracy_;
  if (key == "lastSeen") return lastSeen_ ? kh::Value(*lastSeen_) : kh::Value();
  if (key == "timeZoneOffsetSeconds") return timeZoneOffsetSeconds_;
  if (key == "sightings") return sightings_;
  if (key == "receivingStatus") return receivingStatus_;
  // An empty address is reported as null, whereas empty userComments stay an empty string.
  if (key == "imageURL") return imageURL_.empty() ? kh::Value() : kh::Value(imageURL_);
  if (key == "userComments") return userComments_;
  if (key == "localizedName") return localizedName();
  if (key == "localizedType") return localizedType();
  if (key == "localizedLastSeen") return localizedLastSeen();
  if (key == "localizedPositionAccuracy") return localizedPositionAccuracy();
  if (key == "localizedPositionFixingDeviceType") return localizedPositionFixingDeviceType();
  if (key == "localizedCountry") return localizedCountry();
  return kh::Object::valueForKey(key);
}

bool ZQAISSender::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "mmsiSender") {
    std::string mmsi;
    // An empty MMSI is refused because it identifies no station; makeFromPlist_ starts from an
    // empty one and relies on this to reject the dictionary.
    if (!stringFrom_(value, mmsi) || mmsi.empty()) return false;
    // Goes through the setter and not setFrom_, so that mmsiChangeCount rises too.
    setMmsiSender(std::move(mmsi));
    return true;
  }
  if (key == "isOwnVessel") return setFrom_(key, isOwnVessel_, value, boolFrom_);
  if (key == "positionFixingDeviceType") {
    return setFrom_(key, positionFixingDeviceType_, value, intFrom_);
  }
  if (key == "lat") return setFrom_(key, lat_, value, doubleFrom_);
  if (key == "lon") return setFrom_(key, lon_, value, doubleFrom_);
  if (key == "positionAccuracy") return setFrom_(key, positionAccuracy_, value, intFrom_);
  if (key == "lastSeen") return setFrom_(key, lastSeen_, value, dateFrom_);
  if (key == "timeZoneOffsetSeconds") return setFrom_(key, timeZoneOffsetSeconds_, value, intFrom_);
  if (key == "receivingStatus") return setFrom_(key, receivingStatus_, value, intFrom_);
  if (key == "imageURL") return setFrom_(key, imageURL_, value, stringFrom_);
  if (key == "userComments") return setFrom_(key, userComments_, value, stringFrom_);
  if (key == "sightings") {
    const kh::Array* list = value.array();
    if (list == nullptr) return false;
    // The entries are filtered into a new list that is set once, so observers see one change.
    // Entries that are no dictionaries are dropped and logged, and the call still succeeds; an
    // empty array clears the history.
    kh::Array sightings;
    sightings.reserve(list->size());
    for (const kh::Value& sighting : *list) {
      if (sighting.isDictionary()) {
        sightings.push_back(sighting);
      } else {
        kh::log("Sighting of AIS sender " + mmsiSender_ + " is not a dictionary (is " +
                sighting.debugDescription() + "). Skipping.");
      }
    }
    setSightings(std::move(sightings));
    return true;
  }
  return kh::Object::setValueForKey(key, value);
}

// Maps a derived text to the stored key it is computed from. A new text made from a field needs an
// entry here, or its observers are not told when the field changes.
std::vector<std::string> ZQAISSender::keyPathsForValuesAffectingValueForKey(
    std::string_view key) const {
  if (key == "localizedPositionAccuracy") return {"positionAccuracy"};
  if (key == "localizedPositionFixingDeviceType") return {"positionFixingDeviceType"};
  if (key == "localizedLastSeen") return {"lastSeen"};
  if (key == "localizedCountry") return {"mmsiSender"};
  return kh::Object::keyPathsForValuesAffectingValueForKey(key);
}

bool ZQAISSender::readPlist_(const kh::Value& plist) {
  const kh::Dictionary* values = plist.dictionary();
  if (values == nullptr) return false;
  const kh::Value* mmsi = values->find("mmsiSender");
  // The MMSI is read ahead of the other keys: without it the target is refused, and the log lines
  // below use it to name the target.
  if (mmsi == nullptr || !setValueForKey("mmsiSender", *mmsi)) return false;
  for (const std::string& key : staticKeys()) {
    if (key == "mmsiSender") continue;
    const kh::Value* value = values->find(key);
    if (value == nullptr) continue;
    // A value of the wrong type costs only that field; the target itself is kept.
    if (!setValueForKey(key, *value)) {
      kh::log("Value for key " + key + " of AIS sender " + mmsiSender_ + " has the wrong type (" +
              value->debugDescription() + "). Skipping.");
    }
  }
  return true;
}

// --- Typed readers ----------------------------------------------------------

bool ZQAISSender::intFrom_(const kh::Value& value, int& out) {
  if (value.isInteger() || value.isBool()) {
    const std::int64_t i = value.integerValue();
    // The stored integer has 64 bits, so 2147483648 is refused here where int has 32 bits, instead
    // of being changed by the cast.
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
  }
  if (value.isReal()) {
    const double d = value.doubleValue();
    // The range is tested before the cast, because converting a real number that does not fit into
    // int is undefined behaviour.
    if (!std::isfinite(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max()) {
      return false;
    }
    // The cast drops the fraction towards zero: 3.9 gives 3 and -3.9 gives -3.
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

bool ZQAISSender::doubleFrom_(const kh::Value& value, double& out) {
  // Integers are accepted, since a whole number may be stored without a fraction; booleans are
  // not, unlike in intFrom_.
  if (!value.isInteger() && !value.isReal()) return false;
  const double d = value.doubleValue();
  if (!std::isfinite(d)) return false;
  out = d;
  return true;
}

bool ZQAISSender::boolFrom_(const kh::Value& value, bool& out) {
  // An integer is accepted as a flag, but a real number or a string is not.
  if (!value.isBool() && !value.isInteger()) return false;
  out = value.boolValue();
  return true;
}

bool ZQAISSender::stringFrom_(const kh::Value& value, std::string& out) {
  const std::string* s = value.string();
  if (s == nullptr) return false;
  out = *s;
  return true;
}

bool ZQAISSender::dateFrom_(const kh::Value& value, std::optional<kh::Date>& out) {
  std::optional<kh::Date> date = value.date();
  // A null is refused as well, so lastSeen can't be cleared by key, only through setLastSeen.
  if (!date || !std::isfinite(date->secondsSinceReference)) return false;
  out = date;
  return true;
}
