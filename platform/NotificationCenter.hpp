// NotificationCenter.hpp: named notifications with an object and user info,
// delivered synchronously to the observers registered for them.
//
// Components announce changes here instead of sharing state: a poll of a
// serial port posts "ZQNTtylinkDidRead" with the port as object, and whoever
// cares registers for that name (and, if it wants, for that one port).
//
//   kh::NotificationCenter& center = kh::NotificationCenter::defaultCenter();
//   auto token = center.addObserver(this, "NewMainChart", nullptr,
//                                   [this](const kh::Notification&) { reloadChart(); });
//   center.postNotificationName("NewMainChart");
//   center.removeObserver(this);  // every registration of this observer
//
// Matching: an empty name means any name, a null object any object. Delivery
// runs on the posting thread, in registration order. During a delivery an
// observer may remove itself or others (a removed observer is not called
// afterwards in that delivery), add observers (called from the next post on),
// or post again (delivered at once, nested). Registration and posting may
// happen on any thread; callbacks run without the centre's lock held, so a
// removal on one thread does not wait for a callback running on another.
//
// The observed object and the observer are not owned. When a kh::Object is
// destroyed, every registration that names it as object or as observer is
// dropped in every centre, so a new object at the same address never receives
// an old registration's notifications.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.hpp"
#include "platform/Value.hpp"

namespace kh {

struct Notification {
  std::string name;
  const Object* object = nullptr;  // may be null
  Value userInfo;                  // a dictionary, or null
};

using NotificationCallback = std::function<void(const Notification&)>;

class NotificationCenter {
 public:
  /// Identifies one registration; 0 is never a valid token.
  using Token = std::uint64_t;

  /// A plain centre of its own (tests); the program uses the two shared ones.
  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  /// The process-wide centre every component talks through.
  static NotificationCenter& defaultCenter();
  /// The system workspace's centre: sleep, wake, mounted and unmounted media.
  static NotificationCenter& workspaceCenter();

  /// Registers a callback for notifications of the name (empty: any name) from
  /// the object (null: any object). The observer is an identity only (may be
  /// null), used by the removals below. Returns 0 and logs when the callback
  /// is empty.
  Token addObserver(const void* observer, std::string_view name, const Object* object,
                    NotificationCallback callback);

  /// Removes one registration; an unknown or already removed token is ignored.
  void removeObserver(Token token);
  /// Removes every registration of the observer.
  void removeObserver(const void* observer);
  /// Removes the observer's registrations that match the name and object, where
  /// an empty name or a null object matches any registration's name or object.
  void removeObserver(const void* observer, std::string_view name, const Object* object);

  void postNotification(const Notification& notification);
  void postNotificationName(std::string_view name, const Object* object = nullptr,
                            Value userInfo = {});

  /// Live registrations (tests and diagnostics).
  std::size_t observerCount() const;

  /// Drops registrations naming the object as object or observer. Called by
  /// ~Object for every centre; not for other callers.
  static void objectDestroyed(const void* object);

 private:
  struct Registration;
  void removeWhere(const std::function<bool(const Registration&)>& matches);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Registration>> registrations_;
  Token nextToken_ = 1;
};

}  // namespace kh
