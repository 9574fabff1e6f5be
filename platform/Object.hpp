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

namespace kh {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) : std::enable_shared_from_this<Object>() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  /// The class name that archives store and logs show ("ZQARCSChart").
  virtual std::string className() const { return "Object"; }
};

using ObjectPtr = std::shared_ptr<Object>;

}  // namespace kh
