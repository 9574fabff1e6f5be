// ZQReferencePort.cpp: tide tables: moments from typed times, the checks with
// their questions, undoable edits, notifications and the archived form.
#include "navigation/ZQReferencePort.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "navigation/NavigationConstants.hpp"
#include "platform/ArchiveClassRegistry.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Numbers.hpp"
#include "platform/Observable.hpp"

namespace {

// Keeps a port's tide table, turns typed times into moments and finds the pair of tides round a
// date. validateTideTable makes the moments first, then checks intervals, alternation and ranges,
// putting doubts to the user; the locked flag carries the verdict. Date lookups use a cached list
// of moments that is rebuilt when the table's or the tides' revision has moved. Inserting and
// removing a tide register each other as undo steps, and the archive code reads and writes the
// fields directly.
constexpr double kSecondsPerHour = 3600.0;
constexpr double kSecondsPerDay = 86400.0;
constexpr int kLastTypedMinuteOfDay = 2399;  // 23:59 as typed
// Tides normally follow each other after 4 to 8 hours; whole hours outside
// 4 ... 7 are questioned.
constexpr int kShortestInterval = 4;
constexpr int kLongestInterval = 7;
// A day's range is questioned above 1.25 x the spring range or below 0.8 x the neap range.
constexpr double kHighRangeFactor = 1.25;
constexpr double kLowRangeFactor = 0.8;

// The first button of both questions; only the second button's return value accepts the table as
// it is.
const std::string kAmend = "Amend";

}  // namespace

ZQReferencePort::ZQReferencePort()
    : name_("Unnamed"), heightUnits_("Metres"), timeZoneAbbreviation_("GMT") {
  registerArchiveClasses_();
  createBlankTideTable();
}

ZQReferencePort::~ZQReferencePort() {
  // The undo steps of the table's edits hold the port by address.
  if (undoManager_ != nullptr) undoManager_->removeAllActionsWithTarget(this);
}

// --- The table ---------------------------------------------------------------------

void ZQReferencePort::createBlankTideTable() {
  // Goes through the setter so that observers hear of it and the revision moves on. No undo step
  // is registered for the tides dropped.
  setTides({});
  // Today is taken in the computer's time zone, not in the port's.
  const kh::CalendarDate today = kh::calendarDate(kh::Date::now(), kh::TimeZone::local());
  setStartDate(today.year, today.month, today.day);
}

int ZQReferencePort::timeZoneOffsetHours() const {
  // A bare "GMT" has no offset part and gives 0. For "GMT+2" the text after the third character,
  // "+2", is read as whole hours.
  if (timeZoneAbbreviation_.size() <= 3) return 0;
  return kh::lenientInt(std::string_view(timeZoneAbbreviation_).substr(3));
}

kh::TimeZone ZQReferencePort::timeZone() const {
  return kh::TimeZone::fixedOffset(timeZoneOffsetHours() * static_cast<int>(kSecondsPerHour));
}

void ZQReferencePort::generateTideTable() {
  // Midnight of the start date in the port's own zone. The zone is a fixed offset without clock
  // changes, so adding 86400 seconds per day keeps the typed clock times right.
  const std::optional<kh::Date> base =
      kh::dateFromCalendar(startYear_, startMonth_, startDay_, 0, 0, 0, timeZone());
  if (!base) {
    kh::log("generateTideTable: the start date of " + name_ + " is no date (" +
            std::to_string(startYear_) + "-" + std::to_string(startMonth_) + "-" +
            std::to_string(startDay_) + "). Leaving the tides without times.");
    // Clears moments left from an earlier, valid start date. checkIntervals then stops at the
    // first missing moment and asks nothing.
    for (const auto& tide : tides_) tide->setDateAndTime(std::nullopt);
    return;
  }
  long long dayCount = 0;
  std::optional<int> previous;
  for (const auto& tide : tides_) {
    const int typed = tide->inputTime();
    // A time earlier than the one before it means midnight has passed; an equal time stays on the
    // same day. After 2210, a typed 0430 falls on the next day, 6 h 20 min later.
    if (previous && typed < *previous) ++dayCount;
    // Times are typed as hours x 100 + minutes: 1435 gives 14 and 35.
    const int hours = typed / 100;
    const int minutes = typed - 100 * hours;
    // Uses the time as typed, before any correction. Minutes above 59 simply run on into the next
    // hour, so 1275 becomes 12 h + 75 min = 13:15, the same moment as its corrected form.
    tide->setDateAndTime(base->addingSeconds(static_cast<double>(dayCount) * kSecondsPerDay +
                                             hours * kSecondsPerHour + minutes * 60.0));
    int corrected = typed;
    if (minutes >= 60) {
      if (typed + 40 <= kLastTypedMinuteOfDay) {
        // Takes 60 minutes off and adds an hour, a net 40 in typed form: 1275 becomes 1315.
        corrected = typed + 40;
      } else {
        // 2370 is 00:10 of the next day: the day count moves on with it, so
        // the tides typed after it are compared within that day.
        corrected = typed - 2360;
        // Must come after the moment is set: 23 h + 70 min already reaches 00:10 of the next day
        // from the old count.
        ++dayCount;
      }
      tide->setInputTime(corrected);
    }
    // The corrected value is kept, so after 2370 the next time is compared with 10 and a typed
    // 0620 does not add another day.
    previous = corrected;
  }
}

bool ZQReferencePort::checkIntervals() {
  for (std::size_t i = 1; i < tides_.size(); ++i) {
    const auto& later = tides_[i]->dateAndTime();
    const auto& earlier = tides_[i - 1]->dateAndTime();
    // Without both moments there is no interval to judge; the rest of the table goes unquestioned
    // and the check passes.
    if (!later || !earlier) break;
    const double hours = later->secondsSince(*earlier) / kSecondsPerHour;
    // Dropping the fraction makes the accepted span 4 hours up to just under 8: 7 h 59 min gives 7
    // and passes, 8 h 00 min gives 8 and is questioned, as is 3 h 59 min.
    const double wholeHours = std::trunc(hours);
    if (wholeHours >= kShortestInterval && wholeHours <= kLongestInterval) continue;
    const kh::Alert alert{
        .style = kh::AlertStyle::warning,
        .messageText = "Odd-looking tide intervals",
        .informativeText =
            "Intervals between high and low tides would normally be between 4 and "
            "8 hours. Make sure the times are right. If you are sure they are, "
            "click 'Times are correct'",
        .buttons = {kAmend, "Times are correct"}};
    // Any answer but the second button counts as a wish to amend, so the table is unlocked for
    // editing and the checks end.
    if (presenter().runModal(alert) != kh::kAlertSecondButtonReturn) {
      setLocked(false);
      return false;
    }
    ++i;  // the interval after the one accepted is not questioned
  }
  return true;
}

bool ZQReferencePort::checkAlternation() {
  // The first and last tides have one neighbour only and are judged through the tides next to
  // them.
  for (std::size_t i = 1; i + 1 < tides_.size(); ++i) {
    const float h = tides_[i]->height();
    const float before = tides_[i - 1]->height();
    const float after = tides_[i + 1]->height();
    // Both comparisons are strict, so equal neighbours fail: in 1.0, 4.2, 4.2 the middle tide is
    // neither high nor low.
    const bool high = h > before && h > after;
    const bool low = h < before && h < after;
    if (high || low) continue;
    // Unlike the other two checks this one cannot be overruled: there is one button, and the table
    // is unlocked whatever the answer.
    presenter().runModal(kh::Alert{
        .style = kh::AlertStyle::warning,
        .messageText = "Inconsistent tide heights",
        .informativeText = "Tide heights must alternate high and low. Please check and amend.",
        .buttons = {"OK"}});
    setLocked(false);
    return false;
  }
  return true;
}

bool ZQReferencePort::checkRanges() {
  // With a spring range of 4.0 and a neap range of 2.0, ranges above 5.0 or below 1.6 are
  // questioned; the limits themselves pass.
  const double highLimit = kHighRangeFactor * springsRange_;
  const double lowLimit = kLowRangeFactor * neapsRange_;
  for (std::size_t i = 0; i + 1 < tides_.size(); ++i) {
    const float range = std::fabs(tides_[i]->height() - tides_[i + 1]->height());
    const char* word = nullptr;
    if (range > highLimit)
      word = "high";
    else if (range < lowLimit)
      word = "low";
    if (word == nullptr) continue;
    // Unlocked before the question is asked, so a refusal needs no further step. Acceptance locks
    // the table again below, which means observers see both changes.
    setLocked(false);
    const kh::Alert alert{
        .style = kh::AlertStyle::warning,
        .messageText = "Exceptional tidal range",
        .informativeText = "The tidal range between tides " + std::to_string(i + 1) + " and " +
                           std::to_string(i + 2) + " looks " + word +
                           " compared to the normal tidal ranges at " + name_ +
                           ". Make sure the heights are right. If you are sure they are, click "
                           "'Heights are correct'",
        .buttons = {kAmend, "Heights are correct"}};
    if (presenter().runModal(alert) != kh::kAlertSecondButtonReturn) return false;
    setLocked(true);
    ++i;  // the pair after the one accepted is not questioned
  }
  return true;
}

bool ZQReferencePort::validateTideTable() {
  // Runs for an unlocked table too, so the tides get their moments and corrected times even when
  // no check follows. The interval check depends on these moments.
  generateTideTable();
  if (!locked_) return false;
  if (tides_.size() >= 2 && !checkIntervals()) return false;
  if (tides_.size() >= 3 && !checkAlternation()) return false;
  // The result can be dropped because a refusal leaves the table unlocked, and locked_ is what is
  // returned.
  if (tides_.size() >= 2) checkRanges();
  return locked_;
}

const std::vector<double>* ZQReferencePort::sortedTideSeconds() const {
  // Either revision moving makes the list stale: one follows tides put in, taken out or replaced,
  // the other changes to the tides' moments. A new way of changing tides_ must raise
  // tableRevision_, or lookups will go on using old moments.
  if (cache_.tableRevision != tableRevision_ || cache_.datesRevision != ZQTide::datesRevision_()) {
    cache_.tableRevision = tableRevision_;
    cache_.datesRevision = ZQTide::datesRevision_();
    cache_.seconds.clear();
    cache_.sorted = true;
    for (const auto& tide : tides_) {
      const auto& moment = tide->dateAndTime();
      // A missing moment or one earlier than its predecessor makes the list unusable, while equal
      // moments are allowed. The list may then be cut short, so callers get nullptr instead. That
      // outcome is cached as well.
      if (!moment ||
          (!cache_.seconds.empty() && moment->secondsSinceReference < cache_.seconds.back())) {
        cache_.sorted = false;
        break;
      }
      cache_.seconds.push_back(moment->secondsSinceReference);
    }
  }
  return cache_.sorted ? &cache_.seconds : nullptr;
}

std::optional<std::size_t> ZQReferencePort::tidePairIndexForDate(kh::Date date) const {
  const double at = date.secondsSinceReference;
  // NaN compares false with everything, so no search could place it.
  if (std::isnan(at)) return std::nullopt;
  if (const std::vector<double>* seconds = sortedTideSeconds()) {
    // In order: the pair is the one that ends at the first moment after the date.
    const auto after = std::upper_bound(seconds->begin(), seconds->end(), at);
    // The first case is a date before the first tide, or an empty table; the second a date at or
    // after the last tide.
    if (after == seconds->begin() || after == seconds->end()) return std::nullopt;
    // A date exactly on a tide belongs to the pair that tide begins. With moments 100, 200 and
    // 300, a date of 200 finds 300 at index 2 and returns 1.
    return static_cast<std::size_t>(after - seconds->begin()) - 1;
  }
  // For tables with gaps or out of order: the first neighbouring pair that encloses the date wins,
  // again with its start included and its end left out.
  for (std::size_t i = 0; i + 1 < tides_.size(); ++i) {
    const auto& t0 = tides_[i]->dateAndTime();
    const auto& t1 = tides_[i + 1]->dateAndTime();
    if (t0 && t1 && t0->secondsSinceReference <= at && at < t1->secondsSinceReference) return i;
  }
  return std::nullopt;
}

void ZQReferencePort::insertObjectInTidesAtIndex(std::shared_ptr<ZQTide> tide, std::size_t index) {
  // An index equal to the size is allowed and appends the tide.
  if (!tide || index > tides_.size()) {
    kh::log("insertObjectInTidesAtIndex: no tide or index " + std::to_string(index) +
            " past the table's end. Ignoring.");
    return;
  }
  if (undoManager_ != nullptr) {
    // The step calls the opposite method, which registers its own inverse in turn; that is how an
    // undone insertion can be redone.
    undoManager_->registerUndoWithTarget(this,
                                         [this, index] { removeObjectFromTidesAtIndex(index); });
    // An undo runs through here as well, and must not rename the action being undone.
    if (!undoManager_->isUndoing()) undoManager_->setActionName("Add Tide");
  }
  kh::willChangeValueForKey(*this, "tides");
  tides_.insert(tides_.begin() + static_cast<std::ptrdiff_t>(index), tide);
  // Raised before observers are told, so one that looks up a date at once gets a fresh list.
  ++tableRevision_;
  kh::didChangeValueForKey(*this, "tides");
  kh::NotificationCenter::defaultCenter().postNotification(
      {std::string(kZQNItemAddedToTable), tide.get(), {}});
}

void ZQReferencePort::removeObjectFromTidesAtIndex(std::size_t index) {
  if (index >= tides_.size()) {
    kh::log("removeObjectFromTidesAtIndex: no tide at index " + std::to_string(index) +
            ". Ignoring.");
    return;
  }
  // A shared copy keeps the tide alive after the erase, so that undo puts back the same object and
  // not a new one.
  std::shared_ptr<ZQTide> tide = tides_[index];
  if (undoManager_ != nullptr) {
    undoManager_->registerUndoWithTarget(
        this, [this, tide, index] { insertObjectInTidesAtIndex(tide, index); });
    if (!undoManager_->isUndoing()) undoManager_->setActionName("Delete Tide");
  }
  kh::willChangeValueForKey(*this, "tides");
  tides_.erase(tides_.begin() + static_cast<std::ptrdiff_t>(index));
  ++tableRevision_;
  kh::didChangeValueForKey(*this, "tides");
}

// --- Accessors ---------------------------------------------------------------------

int ZQReferencePort::graphicType() const {
  return kZQGraphicReferencePort;
}

void ZQReferencePort::setName(std::string value) {
  kh::setAndNotify(*this, "name", name_, std::move(value));
  // Sent at each call, even when the name is the same as before.
  kh::NotificationCenter::defaultCenter().postNotification(
      {std::string(kZQNObjectNameChanged), this, {}});
}

void ZQReferencePort::setSpringsRange(float value) {
  kh::setAndNotify(*this, "springsRange", springsRange_, value);
}
void ZQReferencePort::setNeapsRange(float value) {
  kh::setAndNotify(*this, "neapsRange", neapsRange_, value);
}
void ZQReferencePort::setHeightUnits(std::string value) {
  kh::setAndNotify(*this, "heightUnits", heightUnits_, std::move(value));
}

void ZQReferencePort::setTimeZoneAbbreviation(std::string value) {
  kh::setAndNotify(*this, "timeZoneAbbreviation", timeZoneAbbreviation_, std::move(value));
  kh::NotificationCenter::defaultCenter().postNotification(
      {std::string(kZQNRefPortTimeZoneChanged), this, {}});
}

void ZQReferencePort::setStartYear(int value) {
  kh::setAndNotify(*this, "startYear", startYear_, value);
}
void ZQReferencePort::setStartMonth(int value) {
  kh::setAndNotify(*this, "startMonth", startMonth_, value);
}
void ZQReferencePort::setStartDay(int value) {
  kh::setAndNotify(*this, "startDay", startDay_, value);
}
// Observers are told after each part and may meet a mixed date: going from 31 January to 1
// February passes through 31 February.
void ZQReferencePort::setStartDate(int year, int month, int day) {
  setStartYear(year);
  setStartMonth(month);
  setStartDay(day);
}

void ZQReferencePort::setTides(TideTable tides) {
  // The rest of the class uses each tide without a null check, so nulls must not get into the
  // table.
  std::erase(tides, nullptr);
  kh::willChangeValueForKey(*this, "tides");
  tides_ = std::move(tides);
  ++tableRevision_;
  kh::didChangeValueForKey(*this, "tides");
}

void ZQReferencePort::setLocked(bool value) {
  // Setting the present value again sends nothing.
  if (value == locked_) return;
  if (value) {
    // Both notifications go out before locked_ changes, so a receiver that asks the port still
    // reads the old state. The lock notice carries the port as its object, the unlock notice
    // carries none.
    kh::NotificationCenter::defaultCenter().postNotification(
        {std::string(kZQNObjectWillLock), this, {}});
  } else {
    kh::NotificationCenter::defaultCenter().postNotification(
        {std::string(kZQNRefPortUnlocked), nullptr, {}});
  }
  kh::setAndNotify(*this, "locked", locked_, value);
}

kh::AlertPresenter& ZQReferencePort::presenter() const {
  return alertPresenter_ != nullptr ? *alertPresenter_ : kh::defaultAlertPresenter();
}

kh::Value ZQReferencePort::valueForKey(std::string_view key) const {
  if (key == "name") return name_;
  if (key == "springsRange") return springsRange_;
  if (key == "neapsRange") return neapsRange_;
  if (key == "heightUnits") return heightUnits_;
  if (key == "timeZoneAbbreviation") return timeZoneAbbreviation_;
  if (key == "startYear") return startYear_;
  if (key == "startMonth") return startMonth_;
  if (key == "startDay") return startDay_;
  if (key == "locked") return locked_;
  if (key == "tides") return static_cast<std::int64_t>(tides_.size());  // observers get the count
  return Object::valueForKey(key);
}

// A known key with a value of the wrong kind is refused just like an unknown key. The tides can be
// read as a count through valueForKey but not set here.
bool ZQReferencePort::setValueForKey(std::string_view key, const kh::Value& value) {
  const auto integer = [&value]() -> std::optional<int> {
    const double v = value.doubleValue();
    // Converting a double beyond the range of int is undefined, hence the limit before the cast.
    // Written as a negated comparison it refuses NaN too. Fractions are cut off: 6.9 becomes 6.
    if (!value.isNumber() || !(std::fabs(v) <= 1e9)) return std::nullopt;
    return static_cast<int>(v);
  };
  if (key == "name" && value.isString()) {
    setName(*value.string());
  } else if (key == "springsRange" && value.isNumber()) {
    setSpringsRange(value.floatValue());
  } else if (key == "neapsRange" && value.isNumber()) {
    setNeapsRange(value.floatValue());
  } else if (key == "heightUnits" && value.isString()) {
    setHeightUnits(*value.string());
  } else if (key == "timeZoneAbbreviation" && value.isString()) {
    setTimeZoneAbbreviation(*value.string());
  } else if (key == "startYear" && integer()) {
    setStartYear(*integer());
  } else if (key == "startMonth" && integer()) {
    setStartMonth(*integer());
  } else if (key == "startDay" && integer()) {
    setStartDay(*integer());
  } else if (key == "locked" && value.isNumber()) {
    setLocked(value.boolValue());
  } else {
    return false;
  }
  return true;
}

// --- Keyed archive -------------------------------------------------------------------

void ZQReferencePort::encodeWithCoder(kh::KeyedArchiver& coder) const {
  coder.encodeString(name_, "name");
  coder.encodeFloat(springsRange_, "springsRange");
  coder.encodeFloat(neapsRange_, "neapsRange");
  coder.encodeString(heightUnits_, "heightUnits");
  coder.encodeInteger(startYear_, "startYear");
  coder.encodeInteger(startMonth_, "startMonth");
  coder.encodeInteger(startDay_, "startDay");
  // The archiver takes a list of the base type; the copy holds the same tides, not new ones.
  std::vector<kh::ObjectPtr> tides(tides_.begin(), tides_.end());
  coder.encodeArrayOfObjects(tides, "tides");
  coder.encodeBool(locked_, "locked");
  coder.encodeString(timeZoneAbbreviation_, "timeZoneAbbreviation");
}

// Fills the fields directly rather than through the setters, so loading a port sends no change
// notifications for the stored values. The constructor's defaults, including today's date, are
// overwritten; a missing name gives an empty one, not "Unnamed".
kh::ObjectPtr ZQReferencePort::initWithCoder(kh::KeyedUnarchiver& coder) {
  auto port = std::make_shared<ZQReferencePort>();
  auto name = coder.decodeStringForKey("name");
  if (!name) name = coder.decodeStringForKey("portName");  // files of older versions
  port->name_ = name.value_or("");
  port->springsRange_ = coder.decodeFloatForKey("springsRange");
  port->neapsRange_ = coder.decodeFloatForKey("neapsRange");
  port->heightUnits_ = coder.decodeStringForKey("heightUnits").value_or("");
  port->startYear_ = coder.decodeInt32ForKey("startYear");
  port->startMonth_ = coder.decodeInt32ForKey("startMonth");
  port->startDay_ = coder.decodeInt32ForKey("startDay");
  TideTable tides;
  if (auto objects = coder.decodeArrayOfObjectsForKey("tides")) {
    for (const kh::ObjectPtr& object : *objects) {
      // The cast gives null for a null entry or an object of another class, and such entries are
      // left out.
      if (auto tide = std::dynamic_pointer_cast<ZQTide>(object)) tides.push_back(std::move(tide));
    }
  }
  port->tides_ = std::move(tides);
  // tides_ was assigned without setTides, so the revision has to be raised by hand.
  ++port->tableRevision_;
  port->locked_ = coder.decodeBoolForKey("locked");
  // A file without a zone is read as GMT, an offset of 0.
  port->timeZoneAbbreviation_ = coder.decodeStringForKey("timeZoneAbbreviation").value_or("GMT");
  return port;
}

void ZQReferencePort::registerArchiveClasses_() {
  // The initialiser of a local static runs once, so repeated calls from the constructor and
  // archiveClasses_ register the classes a single time.
  static const bool registered = [] {
    kh::registerArchiveClass("ZQReferencePort", &ZQReferencePort::initWithCoder);
    kh::registerArchiveClass("ZQTide", &ZQTide::initWithCoder);
    return true;
  }();
  (void)registered;
}

const kh::AllowedClasses& ZQReferencePort::archiveClasses_() {
  registerArchiveClasses_();  // a file may be read before any object of the kind was made
  // Names must match those registered above; a new class stored inside a port needs an entry in
  // both places.
  static const kh::AllowedClasses classes{"ZQReferencePort", "ZQTide"};
  return classes;
}
