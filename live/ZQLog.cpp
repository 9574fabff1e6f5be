// ZQLog.cpp: the log book and its property-list form.
#include "live/ZQLog.hpp"

#include <cmath>
#include <optional>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/Dates.hpp"
#include "platform/Log.hpp"
#include "platform/Observable.hpp"

namespace {

// A compass heading above this is "unknown"; files store unknown as 999.
constexpr double kHighestHeading = 360.0;
constexpr double kUnknownHeadingStored = 999.0;

// The numbers of an entry, in the order they are stored after the positions
// and the heading, with the leg's accessors.
struct NumberKey {
  // One row serves both directions: entryFrom calls set and entryPlist calls get under the same
  // key, so a new row is read and written without touching either function.
  const char* key;
  double (ZQLeg::*get)() const;
  void (ZQLeg::*set)(double);
};
constexpr NumberKey kNumberKeys[] = {
    {"speedThroughWater", &ZQLeg::speedThroughWater, &ZQLeg::setSpeedThroughWater},
    {"tideDirection", &ZQLeg::tideDirection, &ZQLeg::setTideDirection},
    {"tideRate", &ZQLeg::tideRate, &ZQLeg::setTideRate},
    {"leeway", &ZQLeg::leeway, &ZQLeg::setLeeway},
    {"magVariation", &ZQLeg::magVariation, &ZQLeg::setMagVariation},
    {"speedOverGround", &ZQLeg::speedOverGround, &ZQLeg::setSpeedOverGround},
    {"courseOverGround", &ZQLeg::courseOverGround, &ZQLeg::setCourseOverGround},
};

// The index counts from zero, so the first entry is logged as "ZQLog: log entry 0".
std::string entryLabel(std::size_t index) {
  return "ZQLog: log entry " + std::to_string(index);
}

// A stored position of an entry; track points stored by older versions with
// graphic type 0 are track points. Null when it doesn't read.
std::shared_ptr<ZQPosition> positionFrom(const kh::Value& value) {
  if (!value.isDictionary()) return nullptr;
  std::shared_ptr<ZQPosition> position = ZQPosition::initWithPlist(value);
  if (position && position->graphicType() == 0) position->setGraphicType(kZQGraphicTrackPoint);
  return position;
}

// One entry from its dictionary, or null (logged) when it doesn't read: not a
// dictionary, no readable end position, or a known key of the wrong kind.
std::shared_ptr<ZQLeg> entryFrom(const kh::Value& value, std::size_t index) {
  // Each failure below returns null and drops the half-filled entry, so a caller gets a complete
  // entry or none.
  const kh::Dictionary* d = value.dictionary();
  if (d == nullptr) {
    kh::log(entryLabel(index) + " is not a dictionary. Skipping.");
    return nullptr;
  }
  auto entry = std::make_shared<ZQLeg>();
  std::shared_ptr<ZQPosition> end = positionFrom(d->get("endPosition"));
  if (!end) {
    kh::log(entryLabel(index) + " has no end position that reads. Skipping.");
    return nullptr;
  }
  entry->setEndPosition(std::move(end));
  // A missing start position is accepted, but one that is present and doesn't read rejects the
  // whole entry.
  if (const kh::Value* start = d->find("startPosition")) {
    std::shared_ptr<ZQPosition> position = positionFrom(*start);
    if (!position) {
      kh::log(entryLabel(index) + " has a start position that doesn't read. Skipping.");
      return nullptr;
    }
    entry->setStartPosition(std::move(position));
  }
  if (const kh::Value* heading = d->find("magHeading")) {
    // Booleans are refused explicitly, so a stored true can't become a heading of 1.
    if (!heading->isNumber() || heading->isBool()) {
      kh::log(entryLabel(index) + ": magHeading is not a number. Skipping.");
      return nullptr;
    }
    const double degrees = heading->doubleValue();
    // The test is strictly greater: 360 stays a known heading, while 999 becomes nullopt.
    entry->setMagHeading(degrees > kHighestHeading ? std::nullopt : std::optional<double>(degrees));
  }
  for (const NumberKey& k : kNumberKeys) {
    const kh::Value* number = d->find(k.key);
    // An absent key isn't an error; the leg keeps the value it was constructed with.
    if (number == nullptr) continue;
    if (!number->isNumber() || number->isBool()) {
      kh::log(entryLabel(index) + ": " + k.key + " is not a number. Skipping.");
      return nullptr;
    }
    ((*entry).*k.set)(number->doubleValue());
  }
  return entry;
}

// One entry's dictionary, or nullopt (logged) when it can't be stored.
std::optional<kh::Dictionary> entryPlist(const ZQLeg& entry, std::size_t index) {
  kh::Dictionary d;
  // The first pair is spelled out to fix the element type for the braced list; the second can then
  // be bare braces.
  for (const auto& [key, position] :
       {std::pair{"startPosition", entry.startPosition()}, {"endPosition", entry.endPosition()}}) {
    if (!position) continue;
    if (std::optional<kh::Dictionary> stored = position->convertToPlist()) d.set(key, *stored);
  }
  // An unknown heading turns into 999 before the finite test, so it never causes the entry to be
  // refused. Reading maps 999 back to unknown.
  const double heading = entry.magHeading().value_or(kUnknownHeadingStored);
  bool finite = std::isfinite(heading);
  d.set("magHeading", heading);
  for (const NumberKey& k : kNumberKeys) {
    const double value = (entry.*k.get)();
    // The result is gathered over the heading and all table rows, so an entry with several bad
    // numbers is logged once, after the loop.
    finite = finite && std::isfinite(value);
    d.set(k.key, value);
  }
  if (!finite) {
    kh::log(entryLabel(index) +
            " holds a number that is not finite and can't be stored. Skipping.");
    return std::nullopt;
  }
  return d;
}

}  // namespace

// The name is set in the body because name_ is declared before dateCreated_ and so is initialized
// first; an initializer for it would read the date before it exists.
ZQLog::ZQLog() : dateCreated_(kh::Date::now()), logEntries_(std::make_shared<EntryList>()) {
  name_ = defaultNameForDate(dateCreated_);
}

ZQLog::~ZQLog() = default;

std::string ZQLog::defaultNameForDate(kh::Date date) {
  return "Log beginning " + kh::formatDate(date, "%-e %b %y", kh::TimeZone::local());
}

// Starts from a fresh log and overwrites what the dictionary supplies. Members are assigned
// directly, not through the setters, so reading sends no change notifications. A handled key ends
// in continue; a wrong kind falls through to the log line at the bottom of the loop, as an unknown
// key does.
std::shared_ptr<ZQLog> ZQLog::initWithPlist(const kh::Value& plist) {
  const kh::Dictionary* d = plist.dictionary();
  if (d == nullptr) return nullptr;
  auto log = std::make_shared<ZQLog>();
  for (const auto& [key, value] : *d) {
    if (key == "name" || key == "logName") {
      // With both keys holding strings, "name" wins in whatever order they are visited, and
      // "logName" is passed over silently. If "name" is not a string, "logName" is used.
      if (const std::string* name = value.string()) {
        // An older file's "logName" gives the name unless "name" does too.
        if (key == "name" || !d->get("name").isString()) log->name_ = *name;
        continue;
      }
    } else if (key == "dateCreated") {
      if (const std::optional<kh::Date> date = value.date()) {
        log->dateCreated_ = *date;
        continue;
      }
    } else if (key == "logEntries") {
      if (const kh::Array* entries = value.array()) {
        // Entries keep their stored order; nothing is sorted here. The index passed on is the
        // place in the stored array, which runs ahead of the place in the log once an entry has
        // been skipped.
        for (std::size_t i = 0; i < entries->size(); ++i)
          if (std::shared_ptr<ZQLeg> entry = entryFrom((*entries)[i], i))
            log->logEntries_->push_back(std::move(entry));
        continue;
      }
    }
    kh::log("ZQLog: key \"" + key + "\" is unknown or of the wrong kind. Ignoring.");
  }
  return log;
}

kh::Dictionary ZQLog::convertToPlist() const {
  kh::Array entries;
  entries.reserve(logEntries_->size());
  for (std::size_t i = 0; i < logEntries_->size(); ++i) {
    const std::shared_ptr<ZQLeg>& entry = (*logEntries_)[i];
    if (!entry) continue;
    if (std::optional<kh::Dictionary> stored = entryPlist(*entry, i))
      entries.emplace_back(std::move(*stored));
  }
  return kh::Dictionary{
      {"name", name_}, {"dateCreated", dateCreated_}, {"logEntries", std::move(entries)}};
}

std::shared_ptr<ZQLog> ZQLog::copy() const {
  auto log = std::make_shared<ZQLog>();
  log->name_ = name_;
  log->dateCreated_ = dateCreated_;
  // Copies the pointer, not the list: inserting or removing through either log shows in both, but
  // only observers of the log that was called are told. setLogEntries gives its log a new list and
  // so ends the sharing.
  log->logEntries_ = logEntries_;
  return log;
}

void ZQLog::insertChronologicallyEntry(std::shared_ptr<ZQLeg> entry) {
  if (!entry) return;
  // Read before the entry is moved away below. Without an end position, a default-constructed date
  // stands in.
  const kh::Date when = entry->endPosition() ? entry->endPosition()->dateCreated() : kh::Date{};
  std::size_t index = logEntries_->size();
  // Walks back from the end until an earlier entry is found. With end times 10, 20, 20, 30 and a
  // new 20, index goes from 4 to 1 and stops at the 10, giving 10, new 20, 20, 20, 30. Entries
  // lacking an end position are stepped over.
  while (index > 0) {
    const std::shared_ptr<ZQLeg>& earlier = (*logEntries_)[index - 1];
    if (earlier && earlier->endPosition() && earlier->endPosition()->dateCreated() < when) break;
    --index;
  }
  insertObject(std::move(entry), index);
}

void ZQLog::removeEntry(const ZQLeg* entry) {
  if (entry == nullptr) return;
  // Counting down with index - 1 keeps the unsigned index from wrapping at zero. If the same entry
  // is listed twice, only the later occurrence goes.
  for (std::size_t index = logEntries_->size(); index > 0; --index) {
    if ((*logEntries_)[index - 1].get() == entry) {
      removeObjectFromLogEntriesAtIndex(index - 1);
      return;
    }
  }
}

void ZQLog::setLogEntries(EntryList entries) {
  // Nulls are dropped but the given order is kept, so the caller must pass the entries oldest
  // first for insertChronologicallyEntry to place new ones correctly.
  std::erase(entries, nullptr);
  kh::willChangeValueForKey(*this, "logEntries");
  logEntries_ = std::make_shared<EntryList>(std::move(entries));
  kh::didChangeValueForKey(*this, "logEntries");
}

void ZQLog::insertObject(std::shared_ptr<ZQLeg> entry, std::size_t index) {
  // Checked before willChangeValueForKey, so an ignored call notifies nobody. An index equal to
  // the size is valid and appends.
  if (!entry || index > logEntries_->size()) return;
  kh::willChangeValueForKey(*this, "logEntries");
  logEntries_->insert(logEntries_->begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
  kh::didChangeValueForKey(*this, "logEntries");
}

void ZQLog::removeObjectFromLogEntriesAtIndex(std::size_t index) {
  if (index >= logEntries_->size()) return;
  kh::willChangeValueForKey(*this, "logEntries");
  logEntries_->erase(logEntries_->begin() + static_cast<std::ptrdiff_t>(index));
  kh::didChangeValueForKey(*this, "logEntries");
}

void ZQLog::setName(std::string value) {
  kh::setAndNotify(*this, "name", name_, std::move(value));
}

void ZQLog::setDateCreated(kh::Date value) {
  kh::setAndNotify(*this, "dateCreated", dateCreated_, value);
}

kh::Value ZQLog::valueForKey(std::string_view key) const {
  if (key == "name") return name_;
  if (key == "dateCreated") return dateCreated_;
  if (key == "logEntries") return static_cast<std::int64_t>(logEntries_->size());
  return kh::Object::valueForKey(key);
}
