// ZQTide.cpp: a tide of a table, its observable fields and its archived form.
#include "navigation/ZQTide.hpp"

#include <cmath>
#include <limits>

#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Observable.hpp"

namespace {
// Keeps the revision counter for tide dates, the notifying setters, access by key, and the
// archived form of a tide. Setters go through setAndNotify, and setValueForKey calls those
// setters, so an edit by key reaches observers just as a direct one does. initWithCoder fills the
// fields of a new tide directly, without notifying. The counter is one static shared by all tides,
// so it tells that some date was set, not which one.
std::uint64_t& datesRevisionSlot() {
  static std::uint64_t revision = 0;
  return revision;
}
}  // namespace

std::uint64_t ZQTide::datesRevision_() {
  return datesRevisionSlot();
}

void ZQTide::setHeight(float value) {
  kh::setAndNotify(*this, "height", height_, value);
}

void ZQTide::setInputTime(int value) {
  kh::setAndNotify(*this, "inputTime", inputTime_, value);
}

void ZQTide::setDateAndTime(std::optional<kh::Date> value) {
  // Raised before the notification, so an observer that looks at the revision already sees the new
  // number. Setting an equal date raises it too.
  ++datesRevisionSlot();
  kh::setAndNotify(*this, "dateAndTime", dateAndTime_, value);
}

kh::Value ZQTide::valueForKey(std::string_view key) const {
  if (key == "height") return height_;
  if (key == "inputTime") return inputTime_;
  if (key == "dateAndTime") return dateAndTime_ ? kh::Value(*dateAndTime_) : kh::Value();
  return Object::valueForKey(key);
}

bool ZQTide::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "height" && value.isNumber()) {
    setHeight(value.floatValue());
  } else if (key == "inputTime" && value.isNumber()) {
    // The negated comparison also refuses NaN, which fails every ordered comparison. Converting
    // NaN or a number beyond int would be undefined behaviour. 1345.7 passes and is cut to 1345.
    const double typed = value.doubleValue();
    // A typed time is hours x 100 + minutes; anything beyond int is no time.
    if (!(std::fabs(typed) <= std::numeric_limits<int>::max())) return false;
    setInputTime(static_cast<int>(typed));
  } else if (key == "dateAndTime" && (value.isDate() || value.isNull())) {
    // Null clears the moment; a value of another kind is refused below.
    setDateAndTime(value.isDate() ? std::optional<kh::Date>(*value.date()) : std::nullopt);
  } else {
    return false;
  }
  return true;
}

void ZQTide::encodeWithCoder(kh::KeyedArchiver& coder) const {
  coder.encodeFloat(height_, "height");
  coder.encodeInt32(inputTime_, "inputTime");
  if (dateAndTime_) coder.encodeDate(*dateAndTime_, "dateAndTime");
}

kh::ObjectPtr ZQTide::initWithCoder(kh::KeyedUnarchiver& coder) {
  auto tide = std::make_shared<ZQTide>();
  tide->height_ = coder.decodeFloatForKey("height");
  tide->inputTime_ = coder.decodeInt32ForKey("inputTime");
  tide->dateAndTime_ = coder.decodeDateForKey("dateAndTime");
  return tide;
}
