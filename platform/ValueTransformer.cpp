/*
 * Holds the converters in one map shared by the whole process, which the static functions reach
 * under its mutex. What they return is a copy, so callers go on using it after the lock is
 * released.
 */
#include "platform/ValueTransformer.hpp"

#include <map>
#include <mutex>

namespace kh {
namespace {

struct Registry {
  std::mutex mutex;
  // std::less<> lets find take a string_view without building a string.
  std::map<std::string, std::shared_ptr<ValueTransformer>, std::less<>> byName;
};

Registry& registry() {
  static Registry* instance = new Registry;  // never destroyed: used until exit
  return *instance;
}

}  // namespace

ValueTransformer::~ValueTransformer() = default;

// The default for one-way converters, whatever the input.
Value ValueTransformer::reverseTransformedValue(const Value&) const {
  return Value();
}

void ValueTransformer::setValueTransformerForName(std::shared_ptr<ValueTransformer> transformer,
                                                  std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (!transformer) {
    if (auto it = r.byName.find(name); it != r.byName.end()) r.byName.erase(it);
    return;
  }
  r.byName.insert_or_assign(std::string(name), std::move(transformer));
}

std::shared_ptr<ValueTransformer> ValueTransformer::valueTransformerForName(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(name);
  // The copied shared_ptr keeps the converter alive even if its name is replaced or removed
  // meanwhile.
  return it == r.byName.end() ? nullptr : it->second;
}

std::vector<std::string> ValueTransformer::valueTransformerNames() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  names.reserve(r.byName.size());
  // The map iterates in key order, which makes the list sorted.
  for (const auto& entry : r.byName) names.push_back(entry.first);
  return names;
}

}  // namespace kh
