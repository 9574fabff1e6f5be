// ArchiveClassRegistry.hpp: the factories that rebuild our objects from a
// keyed archive (platform/KeyedUnarchiver.hpp), registered by class name.
//
//   kh::registerArchiveClass("ZQBuoy", [](kh::KeyedUnarchiver& coder) -> kh::ObjectPtr {
//     auto buoy = std::make_shared<Buoy>();
//     buoy->name = coder.decodeStringForKey("name").value_or("");
//     return buoy;
//   });
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Object.hpp"

namespace kh {

class KeyedUnarchiver;

/// Builds an object from its archived keys (the original's initWithCoder:).
/// Returning null fails the decode.
using ArchiveFactory = std::function<ObjectPtr(KeyedUnarchiver& coder)>;

/// Class names to factories, for every unarchiver. Safe to use from any thread.
class ArchiveClassRegistry {
 public:
  static ArchiveClassRegistry& shared();
  /// Replaces an earlier factory of the same name.
  void registerClass(std::string className, ArchiveFactory factory);
  std::optional<ArchiveFactory> factoryFor(std::string_view className) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, ArchiveFactory, std::less<>> factories_;
};

/// Shorthand for ArchiveClassRegistry::shared().registerClass(...).
void registerArchiveClass(std::string className, ArchiveFactory factory);

}  // namespace kh
