#include "platform/NotificationCenter.hpp"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "platform/Log.hpp"

namespace kh {

struct NotificationCenter::Registration {
  Token token = 0;
  const void* observer = nullptr;
  std::string name;
  const Object* object = nullptr;
  NotificationCallback callback;
  // Set under the centre's lock when the registration goes; a delivery in
  // progress checks it before each call (it holds its own reference, so the
  // callback stays alive while it runs).
  std::atomic<bool> removed{false};
};

namespace {

// Every live centre, so that an object's destruction reaches them all, and
// the addresses that registrations name (as object or observer) with their
// counts, so that the destruction of an unnamed object costs one lookup.
// Lock order: gCentresMutex, then a centre's mutex, then gNamedMutex. The
// first is recursive: a callback released by a removal may own an object whose
// destruction comes back here.
std::recursive_mutex gCentresMutex;
std::vector<NotificationCenter*>& centres() {
  static std::vector<NotificationCenter*> list;
  return list;
}
std::mutex gNamedMutex;
std::unordered_map<const void*, std::size_t>& namedAddresses() {
  static std::unordered_map<const void*, std::size_t> named;
  return named;
}
std::atomic<std::size_t> gNamedCount{0};

void nameAddress(const void* address) {
  if (address == nullptr) return;
  std::lock_guard lock(gNamedMutex);
  ++namedAddresses()[address];
  ++gNamedCount;
}

void unnameAddress(const void* address) {
  if (address == nullptr) return;
  std::lock_guard lock(gNamedMutex);
  auto it = namedAddresses().find(address);
  if (it == namedAddresses().end()) return;
  if (--it->second == 0) namedAddresses().erase(it);
  --gNamedCount;
}

bool isNamed(const void* address) {
  if (gNamedCount.load() == 0) return false;
  std::lock_guard lock(gNamedMutex);
  return namedAddresses().count(address) != 0;
}

}  // namespace

NotificationCenter::NotificationCenter() {
  std::lock_guard lock(gCentresMutex);
  centres().push_back(this);
}

NotificationCenter::~NotificationCenter() {
  {
    std::lock_guard lock(gCentresMutex);
    auto& list = centres();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  removeWhere([](const Registration&) { return true; });
}

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* center = new NotificationCenter;  // never destroyed: outlives statics
  return *center;
}

NotificationCenter& NotificationCenter::workspaceCenter() {
  static NotificationCenter* center = new NotificationCenter;
  return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const void* observer,
                                                          std::string_view name,
                                                          const Object* object,
                                                          NotificationCallback callback) {
  if (!callback) {
    log("NotificationCenter addObserver without a callback. Ignoring.");
    return 0;
  }
  auto registration = std::make_shared<Registration>();
  registration->observer = observer;
  registration->name = std::string(name);
  registration->object = object;
  registration->callback = std::move(callback);
  std::lock_guard lock(mutex_);
  registration->token = nextToken_++;
  registrations_.push_back(registration);
  nameAddress(observer);
  nameAddress(object);
  return registration->token;
}

void NotificationCenter::removeWhere(const std::function<bool(const Registration&)>& matches) {
  std::vector<std::shared_ptr<Registration>> removed;  // callbacks released outside the lock
  std::lock_guard lock(mutex_);
  auto keep = std::stable_partition(registrations_.begin(), registrations_.end(),
                                    [&](const auto& r) { return !matches(*r); });
  for (auto it = keep; it != registrations_.end(); ++it) {
    (*it)->removed = true;
    unnameAddress((*it)->observer);
    unnameAddress((*it)->object);
    removed.push_back(std::move(*it));
  }
  registrations_.erase(keep, registrations_.end());
  // `removed` is destroyed after the lock is released (declared before it).
}

void NotificationCenter::removeObserver(Token token) {
  if (token == 0) return;
  removeWhere([token](const Registration& r) { return r.token == token; });
}

void NotificationCenter::removeObserver(const void* observer) {
  removeWhere([observer](const Registration& r) { return r.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, std::string_view name,
                                        const Object* object) {
  removeWhere([&](const Registration& r) {
    return r.observer == observer && (name.empty() || r.name == name) &&
           (object == nullptr || r.object == object);
  });
}

void NotificationCenter::postNotification(const Notification& notification) {
  std::vector<std::shared_ptr<Registration>> matching;
  {
    std::lock_guard lock(mutex_);
    for (const auto& r : registrations_) {
      if ((r->name.empty() || r->name == notification.name) &&
          (r->object == nullptr || r->object == notification.object)) {
        matching.push_back(r);
      }
    }
  }
  for (const auto& r : matching) {
    if (r->removed) continue;
    r->callback(notification);
  }
}

void NotificationCenter::postNotificationName(std::string_view name, const Object* object,
                                              Value userInfo) {
  postNotification(Notification{std::string(name), object, std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount() const {
  std::lock_guard lock(mutex_);
  return registrations_.size();
}

void NotificationCenter::objectDestroyed(const void* object) {
  if (object == nullptr || !isNamed(object)) return;
  std::lock_guard lock(gCentresMutex);
  for (NotificationCenter* centre : centres()) {
    centre->removeWhere(
        [object](const Registration& r) { return r.object == object || r.observer == object; });
  }
}

}  // namespace kh
