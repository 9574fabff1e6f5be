// ZQCompassDeviation.cpp: deviation table rows.
#include "navigation/ZQCompassDeviation.hpp"

#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Observable.hpp"

namespace {
// Holds the two readings of a deviation row and carries them between typed setters, key-value
// access and the keyed archive. A missing reading travels as a null value in both directions.
// Changes made through setValueForKey end in the typed setters, so observers hear of them, while
// decoding fills the fields directly.
kh::Value optionalNumber(const std::optional<double>& value) {
  return value ? kh::Value(*value) : kh::Value();
}
}  // namespace

void ZQCompassDeviation::setCorrectReading(std::optional<double> value) {
  kh::setAndNotify(*this, "correctReading", correctReading_, value);
}

void ZQCompassDeviation::setCompassReading(std::optional<double> value) {
  kh::setAndNotify(*this, "compassReading", compassReading_, value);
}

kh::Value ZQCompassDeviation::valueForKey(std::string_view key) const {
  if (key == "correctReading") return optionalNumber(correctReading_);
  if (key == "compassReading") return optionalNumber(compassReading_);
  return kh::Object::valueForKey(key);
}

bool ZQCompassDeviation::setValueForKey(std::string_view key, const kh::Value& value) {
  // Checked before the key, so text is refused for either reading and leaves the row unchanged.
  if (!value.isNull() && !value.isNumber()) return false;
  const std::optional<double> reading =
      value.isNull() ? std::nullopt : std::optional(value.doubleValue());
  if (key == "correctReading")
    setCorrectReading(reading);
  else if (key == "compassReading")
    setCompassReading(reading);
  else
    return false;
  return true;
}

void ZQCompassDeviation::encodeWithCoder(kh::KeyedArchiver& coder) const {
  coder.encodeValue(optionalNumber(correctReading_), "correctReading");
  coder.encodeValue(optionalNumber(compassReading_), "compassReading");
}

kh::ObjectPtr ZQCompassDeviation::initWithCoder(kh::KeyedUnarchiver& coder) {
  auto row = std::make_shared<ZQCompassDeviation>();
  // An absent, null or non-numeric entry leaves the reading missing instead of turning it into 0.
  if (auto v = coder.decodeValueForKey("correctReading"); v && v->isNumber())
    row->correctReading_ = v->doubleValue();
  if (auto v = coder.decodeValueForKey("compassReading"); v && v->isNumber())
    row->compassReading_ = v->doubleValue();
  return row;
}
