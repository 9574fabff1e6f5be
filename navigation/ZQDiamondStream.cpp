// ZQDiamondStream.cpp: a diamond's hourly stream, observable and archived.
#include "navigation/ZQDiamondStream.hpp"

#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Observable.hpp"

// The setters go through kh::setAndNotify instead of assigning the field, because a plain
// assignment would change the value without observers hearing of it. The key text must stay the
// same as the one valueForKey answers to.
void ZQDiamondStream::setDirection(double value) {
  kh::setAndNotify(*this, "direction", direction_, value);
}
void ZQDiamondStream::setSpringsRate(double value) {
  kh::setAndNotify(*this, "springsRate", springsRate_, value);
}
void ZQDiamondStream::setNeapsRate(double value) {
  kh::setAndNotify(*this, "neapsRate", neapsRate_, value);
}

kh::Value ZQDiamondStream::valueForKey(std::string_view key) const {
  if (key == "direction") return direction_;
  if (key == "springsRate") return springsRate_;
  if (key == "neapsRate") return neapsRate_;
  return Object::valueForKey(key);
}

// A value that is not a number is refused before the key is looked at. An unknown key gives false
// here without asking the base class, whereas valueForKey passes it on to Object.
bool ZQDiamondStream::setValueForKey(std::string_view key, const kh::Value& value) {
  if (!value.isNumber()) return false;
  if (key == "direction")
    setDirection(value.doubleValue());
  else if (key == "springsRate")
    setSpringsRate(value.doubleValue());
  else if (key == "neapsRate")
    setNeapsRate(value.doubleValue());
  else
    return false;
  return true;
}

void ZQDiamondStream::encodeWithCoder(kh::KeyedArchiver& coder) const {
  coder.encodeDouble(direction_, "direction");
  coder.encodeDouble(springsRate_, "springsRate");
  coder.encodeDouble(neapsRate_, "neapsRate");
}

// Values are found by key, so the keys must match encodeWithCoder; the argument order must match
// the constructor: direction, springs, neaps.
kh::ObjectPtr ZQDiamondStream::initWithCoder(kh::KeyedUnarchiver& coder) {
  return std::make_shared<ZQDiamondStream>(coder.decodeDoubleForKey("direction"),
                                           coder.decodeDoubleForKey("springsRate"),
                                           coder.decodeDoubleForKey("neapsRate"));
}
