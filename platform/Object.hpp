// Object.hpp: the root of every model object that is archived, observed or
// sent as a notification's object. It stands where the original platform's
// root class stood: identity, a class name for archives and logs, and the
// hook that key-value observation hangs its bookkeeping on.
//
// Objects that are shared (lists, archives, notifications that outlive the
// call) are held by std::shared_ptr<Object>; a notification's object and an
// observer's target are plain non-owning pointers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Value.hpp"

namespace kh {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) : std::enable_shared_from_this<Object>() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  /// The class name that archives store and logs show ("ZQARCSChart").
  virtual std::string className() const { return "Object"; }

  /// The value of an observable property by its key; a null Value for keys
  /// the class does not make observable. Observers read old and new values
  /// through it (platform/Observable.hpp).
  virtual Value valueForKey(std::string_view key) const;
  /// Sets a property by its key (an undo that puts an old value back). False,
  /// with nothing changed, for keys the class does not make settable. A class
  /// that overrides it notifies its observers as its setters do.
  virtual bool setValueForKey(std::string_view key, const Value& value);
  /// The keys whose changes change this key's value ("statusText" depends on
  /// "status"); none by default.
  virtual std::vector<std::string> keyPathsForValuesAffectingValueForKey(
      std::string_view key) const;
};

using ObjectPtr = std::shared_ptr<Object>;

}  // namespace kh
