#include "platform/Observable.hpp"

namespace kh {

ObservationToken addObserver(const Object&, std::string_view, const void*, ObservationCallback) {
  return 0;
}
void removeObserver(ObservationToken) {}
void removeObserver(const Object&, std::string_view, const void*) {}
void removeObserver(const void*) {}
void willChangeValueForKey(const Object&, std::string_view) {}
void didChangeValueForKey(const Object&, std::string_view) {}
void observableObjectDestroyed(const Object*) {}

}  // namespace kh
