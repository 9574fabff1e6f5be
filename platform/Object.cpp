#include "platform/Object.hpp"

#include "platform/NotificationCenter.hpp"
#include "platform/Observable.hpp"
#include "platform/Value.hpp"

namespace kh {

// The registries of observation and notification are keyed by address; an
// object's destruction drops what names it there, so a later object at the
// same address starts clean and no callback reaches a dead observer.
Object::~Object() {
  observableObjectDestroyed(this);
  NotificationCenter::objectDestroyed(this);
}

Value Object::valueForKey(std::string_view) const {
  return Value();
}

bool Object::setValueForKey(std::string_view, const Value&) {
  return false;
}

std::vector<std::string> Object::keyPathsForValuesAffectingValueForKey(std::string_view) const {
  return {};
}

}  // namespace kh
