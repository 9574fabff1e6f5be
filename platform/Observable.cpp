/*
 * Tells observers the old and new value of a key when a change is bracketed by will and did calls.
 * Registrations live in one mutex-guarded registry shared by the threads, while open changes and
 * the delivery queue are kept per thread. The will call stores the old values of the affected
 * keys; the did call takes that record back, reads the new values and queues one delivery per key.
 * The outermost did then empties the queue, and changes made by callbacks join its end.
 */
#include "platform/Observable.hpp"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Log.hpp"

namespace kh {

namespace {

// Changes one outermost delivery may cause before observers that keep changing
// values are taken as a runaway loop.
constexpr std::size_t kMaxChangesPerDelivery = 10000;

// One registration, owned jointly by the registry's two maps and by deliveries under way, so a
// callback that removes itself stays alive until it returns. The removed flag is atomic because
// deliverQueue reads it without the registry's lock.
struct Observation {
  ObservationToken token = 0;
  const Object* object = nullptr;
  std::string key;
  const void* observer = nullptr;
  ObservationCallback callback;
  std::vector<std::string> affectingKeys;  // transitive; the key itself not included
  std::atomic<bool> removed{false};
};
using ObservationPtr = std::shared_ptr<Observation>;

// The registry, keyed by the observed object's address. Callbacks never run
// under its lock.
struct Registry {
  std::mutex mutex;
  std::unordered_map<const Object*, std::vector<ObservationPtr>> byObject;
  std::unordered_map<ObservationToken, ObservationPtr> byToken;
  // Lets a dying object that observes nothing skip the scan of every token.
  std::unordered_map<const void*, std::size_t> observers;  // observer -> registrations
  ObservationToken nextToken = 1;
};
// Kept outside the registry so that changes and destructions can see a zero without taking the
// lock.
std::atomic<std::size_t> gRegistrations{0};

Registry& registry() {
  static Registry* r = new Registry;  // never destroyed: objects may die after statics
  return *r;
}

// Under the registry's lock.
void unregister(Registry& r, const ObservationPtr& observation) {
  // Callers pass a pointer they hold themselves, since the erasures below drop the registry's
  // references. A second call for one registration would count it down twice.
  observation->removed = true;
  r.byToken.erase(observation->token);
  auto list = r.byObject.find(observation->object);
  if (list != r.byObject.end()) {
    std::erase(list->second, observation);
    if (list->second.empty()) r.byObject.erase(list);
  }
  auto count = r.observers.find(observation->observer);
  if (count != r.observers.end() && --count->second == 0) r.observers.erase(count);
  --gRegistrations;
}

// Matches are collected first because unregister erases from the very map being walked. The list
// also keeps the callbacks alive past the lock: destroying one may destroy an Object it captured,
// whose destructor can lock the same non-recursive mutex.
template <typename Matches>
void unregisterWhere(Matches matches) {
  Registry& r = registry();
  std::vector<ObservationPtr> removed;  // callbacks released after the lock
  std::lock_guard lock(r.mutex);
  for (const auto& [token, observation] : r.byToken) {
    if (matches(*observation)) removed.push_back(observation);
  }
  for (const ObservationPtr& observation : removed) unregister(r, observation);
}

// A change between its will and its did: the keys it affects, with their old
// values. Kept per thread, newest last.
struct PendingChange {
  const Object* object;
  std::string key;
  std::vector<std::pair<std::string, Value>> oldValues;
};

// A change ready for its observers, snapshotted when it was made.
struct Delivery {
  Change change;
  std::vector<ObservationPtr> observers;
};

// The delivering flag is true while deliverQueue runs on this thread; the object and key name the
// delivery in progress, which didChangeValueForKey compares against to stop echoes.
struct ThreadState {
  std::vector<PendingChange> pending;
  std::deque<Delivery> queue;
  bool delivering = false;
  const Object* deliveringObject = nullptr;
  std::string deliveringKey;
};
thread_local ThreadState tState;

// Walks the dependencies with a work list. For "label" depending on "statusText", itself depending
// on "status", the result is statusText, status. Starting seen with the key itself keeps it out of
// the result and ends cycles.
std::vector<std::string> affectingKeysOf(const Object& object, std::string_view key) {
  std::vector<std::string> result;
  std::unordered_set<std::string> seen{std::string(key)};
  std::vector<std::string> work{std::string(key)};
  while (!work.empty()) {
    std::string current = std::move(work.back());
    work.pop_back();
    for (std::string& base : object.keyPathsForValuesAffectingValueForKey(current)) {
      if (seen.insert(base).second) {
        result.push_back(base);
        work.push_back(std::move(base));
      }
    }
  }
  return result;
}

void deliverQueue() {
  ThreadState& t = tState;
  t.delivering = true;
  std::size_t delivered = 0;
  while (!t.queue.empty()) {
    // The 10000th change is still delivered; the 10001st and those behind it are dropped.
    if (++delivered > kMaxChangesPerDelivery) {
      log("Observers keep changing observed values while being told of changes. Dropping the "
          "changes still queued.");
      t.queue.clear();
      break;
    }
    Delivery delivery = std::move(t.queue.front());
    t.queue.pop_front();
    t.deliveringObject = delivery.change.object;
    t.deliveringKey = delivery.change.key;
    for (const ObservationPtr& observation : delivery.observers) {
      if (!observation->removed) observation->callback(delivery.change);
    }
  }
  t.delivering = false;
  t.deliveringObject = nullptr;
  t.deliveringKey.clear();
}

}  // namespace

ObservationToken addObserver(const Object& object, std::string_view key, const void* observer,
                             ObservationCallback callback) {
  if (key.empty() || !callback) {
    log("addObserver without a key or a callback. Ignoring.");
    return 0;
  }
  auto observation = std::make_shared<Observation>();
  observation->object = &object;
  observation->key = std::string(key);
  observation->observer = observer;
  observation->callback = std::move(callback);
  observation->affectingKeys = affectingKeysOf(object, key);  // class code: outside the lock
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  observation->token = r.nextToken++;
  r.byObject[&object].push_back(observation);
  r.byToken.emplace(observation->token, observation);
  ++r.observers[observer];
  ++gRegistrations;
  return observation->token;
}

void removeObserver(ObservationToken token) {
  Registry& r = registry();
  ObservationPtr removed;
  std::lock_guard lock(r.mutex);
  auto it = r.byToken.find(token);
  if (it == r.byToken.end()) return;
  removed = it->second;
  unregister(r, removed);
}

void removeObserver(const Object& object, std::string_view key, const void* observer) {
  unregisterWhere([&](const Observation& o) {
    return o.object == &object && o.key == key && o.observer == observer;
  });
}

void removeObserver(const void* observer) {
  unregisterWhere([observer](const Observation& o) { return o.observer == observer; });
}

void willChangeValueForKey(const Object& object, std::string_view key) {
  PendingChange change{&object, std::string(key), {}};
  std::vector<std::string> affected;
  if (gRegistrations.load() != 0) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto list = r.byObject.find(&object);
    if (list != r.byObject.end()) {
      for (const ObservationPtr& o : list->second) {
        const bool touches =
            o->key == key || std::find(o->affectingKeys.begin(), o->affectingKeys.end(), key) !=
                                 o->affectingKeys.end();
        if (touches && std::find(affected.begin(), affected.end(), o->key) == affected.end()) {
          affected.push_back(o->key);
        }
      }
    }
  }
  // The lock is released by now: valueForKey is class code and may use this API itself.
  for (std::string& k : affected) {
    Value old = object.valueForKey(k);
    change.oldValues.emplace_back(std::move(k), std::move(old));
  }
  // Stored even when nobody observes, so that the matching did finds its pair and does not log.
  tState.pending.push_back(std::move(change));
}

void didChangeValueForKey(const Object& object, std::string_view key) {
  ThreadState& t = tState;
  // Searched from the newest, so nested pairs for the same key close innermost first.
  auto it = std::find_if(t.pending.rbegin(), t.pending.rend(), [&](const PendingChange& p) {
    return p.object == &object && p.key == key;
  });
  if (it == t.pending.rend()) {
    log("didChangeValueForKey without willChangeValueForKey for \"" + std::string(key) +
        "\". Ignoring.");
    return;
  }
  PendingChange change = std::move(*it);
  // A reverse iterator's base is one element further on, so the next one's base points at the
  // found element. It is erased before class code runs, which could add to pending and move the
  // elements.
  t.pending.erase(std::next(it).base());
  if (change.oldValues.empty()) return;

  for (auto& [k, oldValue] : change.oldValues) {
    Value newValue = object.valueForKey(k);
    // A change made while this very key is being delivered that leaves the
    // value as it was would only bounce between observers.
    if (t.delivering && t.deliveringObject == &object && t.deliveringKey == k &&
        newValue == oldValue) {
      continue;
    }
    Delivery delivery{Change{&object, k, std::move(oldValue), std::move(newValue)}, {}};
    {
      Registry& r = registry();
      std::lock_guard lock(r.mutex);
      auto list = r.byObject.find(&object);
      if (list != r.byObject.end()) {
        for (const ObservationPtr& o : list->second) {
          // Exact matches suffice: dependent keys have entries of their own in oldValues. A
          // registration made since the will is included if its key was recorded there.
          if (o->key == k) delivery.observers.push_back(o);
        }
      }
    }
    if (!delivery.observers.empty()) t.queue.push_back(std::move(delivery));
  }
  // Inside a callback the running loop picks the queue up, so the inner setter returns before its
  // change is told.
  if (!t.delivering) deliverQueue();
}

void observableObjectDestroyed(const Object* object) {
  ThreadState& t = tState;
  // Changes of this object still open or queued on this thread go with it.
  // What they hold is released at the end, when nothing here is being walked.
  std::vector<Delivery> dropped;
  if (!t.pending.empty()) {
    std::erase_if(t.pending, [object](const PendingChange& p) { return p.object == object; });
  }
  for (auto it = t.queue.begin(); it != t.queue.end();) {
    if (it->change.object == object) {
      dropped.push_back(std::move(*it));
      it = t.queue.erase(it);
    } else {
      ++it;
    }
  }
  if (gRegistrations.load() == 0) return;
  Registry& r = registry();
  std::vector<ObservationPtr> removed;
  std::lock_guard lock(r.mutex);
  auto list = r.byObject.find(object);
  if (list != r.byObject.end()) removed = list->second;
  if (r.observers.count(object) != 0) {
    for (const auto& [token, observation] : r.byToken) {
      // Registrations where the object observes itself are in the list already; adding them again
      // would unregister them twice.
      if (observation->observer == object && observation->object != object) {
        removed.push_back(observation);
      }
    }
  }
  // The flag set here also silences a delivery of this object that is under way, which has already
  // left the queue.
  for (const ObservationPtr& observation : removed) unregister(r, observation);
}

}  // namespace kh
