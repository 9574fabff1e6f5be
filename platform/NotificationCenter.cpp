#include "platform/NotificationCenter.hpp"

namespace kh {

struct NotificationCenter::Registration {};
NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;
NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}
NotificationCenter& NotificationCenter::workspaceCenter() {
  static NotificationCenter center;
  return center;
}
NotificationCenter::Token NotificationCenter::addObserver(const void*, std::string_view,
                                                          const Object*, NotificationCallback) {
  return 0;
}
void NotificationCenter::removeObserver(Token) {}
void NotificationCenter::removeObserver(const void*) {}
void NotificationCenter::removeObserver(const void*, std::string_view, const Object*) {}
void NotificationCenter::postNotification(const Notification&) {}
void NotificationCenter::postNotificationName(std::string_view, const Object*, Value) {}
std::size_t NotificationCenter::observerCount() const {
  return 0;
}
void NotificationCenter::objectDestroyed(const void*) {}

}  // namespace kh
