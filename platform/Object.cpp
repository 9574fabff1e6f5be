#include "platform/Object.hpp"

namespace kh {

// Observation bookkeeping of a destroyed object is dropped by the observation
// registry itself (platform/Observable.cpp), keyed by the object's address.
Object::~Object() = default;

}  // namespace kh
