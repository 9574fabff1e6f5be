/*
 * Keeps one process-wide map from class name to factory; a mutex guards both registration and
 * lookup, so either may come from any thread.
 */
#include "platform/ArchiveClassRegistry.hpp"

namespace kh {

ArchiveClassRegistry& ArchiveClassRegistry::shared() {
  static ArchiveClassRegistry registry;
  return registry;
}

void ArchiveClassRegistry::registerClass(std::string className, ArchiveFactory factory) {
  std::lock_guard lock(mutex_);
  factories_[std::move(className)] = std::move(factory);
}

std::optional<ArchiveFactory> ArchiveClassRegistry::factoryFor(std::string_view className) const {
  std::lock_guard lock(mutex_);
  auto it = factories_.find(className);
  if (it == factories_.end()) return std::nullopt;
  // Hands out a copy, so the caller runs the factory after the lock is released.
  return it->second;
}

void registerArchiveClass(std::string className, ArchiveFactory factory) {
  ArchiveClassRegistry::shared().registerClass(std::move(className), std::move(factory));
}

}  // namespace kh
