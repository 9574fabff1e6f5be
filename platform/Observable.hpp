// Observable.hpp: observable properties (key-value observation).
//
// A class makes a property observable by answering valueForKey for its key
// (kh::Object) and by bracketing every change with willChangeValueForKey and
// didChangeValueForKey (or setAndNotify). Observers of an object and key are
// then told the old value (read at will-change) and the new one (read at
// did-change), every time, whether or not the value differs.
//
//   class Position : public kh::Object {
//    public:
//     kh::Value valueForKey(std::string_view key) const override {
//       if (key == "lat") return lat_;
//       return Object::valueForKey(key);
//     }
//     void setLat(double lat) { kh::setAndNotify(*this, "lat", lat_, lat); }
//    private:
//     double lat_ = 0;
//   };
//   auto token = kh::addObserver(position, "lat", this, [](const kh::Change& c) {
//     // c.oldValue, c.newValue
//   });
//
// Dependent keys: a class answers keyPathsForValuesAffectingValueForKey
// ("statusText" -> {"status"}); observers of "statusText" are then told when
// "status" changes, with statusText's own old and new values. Dependencies are
// read when the observer registers and followed transitively.
//
// Delivery is synchronous, in registration order. An observer may remove
// itself or others (not called afterwards for that change), add observers
// (first told of the next change), or change an observed value again: that
// change is delivered once the current one has reached every observer, with
// its own old and new values. A change made during delivery of the same key
// of the same object that leaves the value as it was is not delivered (that
// is what would otherwise bounce between observers for ever); every other
// change is, equal values included. Destroying an observed object, or an
// observer that is a kh::Object, drops its registrations.
//
// Registrations may be made on any thread; a change is delivered on the
// thread that makes it, and will/did pairs are matched per thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Object.hpp"
#include "platform/Value.hpp"

namespace kh {

struct Change {
  const Object* object = nullptr;
  std::string key;
  Value oldValue;
  Value newValue;
};

using ObservationCallback = std::function<void(const Change&)>;
/// Identifies one registration; 0 is never a valid token.
using ObservationToken = std::uint64_t;

/// Registers the callback for changes of the object's key. The observer is an
/// identity for the removals below (may be null). Returns 0 and logs when the
/// key or the callback is empty.
ObservationToken addObserver(const Object& object, std::string_view key, const void* observer,
                             ObservationCallback callback);
/// Unknown or already removed tokens are ignored.
void removeObserver(ObservationToken token);
/// Removes the observer's registrations for the object's key.
void removeObserver(const Object& object, std::string_view key, const void* observer);
/// Removes every registration of the observer, on every object.
void removeObserver(const void* observer);

/// Marks the start of a change: reads the old value of the key and of the
/// keys that depend on it. Pairs nest; each did matches the latest open will
/// for the same object and key.
void willChangeValueForKey(const Object& object, std::string_view key);
/// Reads the new values and tells the observers. A did without its will logs
/// and is ignored.
void didChangeValueForKey(const Object& object, std::string_view key);

/// Sets the member between will-change and did-change.
template <typename T, typename U>
void setAndNotify(const Object& object, std::string_view key, T& member, U&& newValue) {
  willChangeValueForKey(object, key);
  member = std::forward<U>(newValue);
  didChangeValueForKey(object, key);
}

/// Drops the registrations naming the object as observed or observer. Called
/// by ~Object; not for other callers.
void observableObjectDestroyed(const Object* object);

}  // namespace kh
