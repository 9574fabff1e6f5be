/*
 * Reads the bundle's Info.plist over the defaults built into BundleInfo and keeps one result for
 * the whole process. mainBundleInfo and reloadMainBundleInfo share that object and its mutex,
 * which is held only for the lookup or the assignment. The reference handed out outlives the lock,
 * so a reload changes what earlier callers see and must not overlap their reads.
 */
#include "platform/BundleInfo.hpp"

#include <mutex>

#include "platform/Log.hpp"
#include "platform/PropertyList.hpp"
#include "platform/Resources.hpp"

namespace kh {
namespace {

BundleInfo readBundleInfo() {
  BundleInfo info;
  if (const auto path = pathForResource("Info", "plist")) {
    std::string error;
    if (auto plist = readPropertyListFile(*path, &error); plist && plist->isDictionary()) {
      info.infoDictionary = std::move(*plist);
    } else {
      log("Could not read the bundle's Info.plist (" + (plist ? "not a dictionary" : error) +
          "). Using the built-in values.");
    }
  } else {
    log("The bundle has no Info.plist. Using the built-in values.");
  }
  const Value& d = info.infoDictionary;
  const auto take = [&d](std::string_view key, std::string& field) {
    // An absent key, a value that isn't text and an empty text leave the field as it was.
    if (const std::string* text = d[key].string(); text != nullptr && !text->empty()) {
      field = *text;
    }
  };
  take("CFBundleIdentifier", info.identifier);
  take("CFBundleName", info.name);
  // Copied before the next call, so a missing display name falls back to the name just read.
  info.displayName = info.name;
  take("CFBundleDisplayName", info.displayName);
  take("CFBundleVersion", info.version);
  take("CFBundleShortVersionString", info.shortVersion);
#ifdef KH_PROJECT_VERSION
  // The build's own version wins over a stale Info.plist.
  info.version = KH_PROJECT_VERSION;
#endif
  if (info.shortVersion.empty()) info.shortVersion = info.version;
  return info;
}

std::mutex& infoMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

BundleInfo& storedInfo() {
  static BundleInfo info = readBundleInfo();
  return info;
}

}  // namespace

const BundleInfo& mainBundleInfo() {
  std::lock_guard lock(infoMutex());
  return storedInfo();
}

void reloadMainBundleInfo() {
  std::lock_guard lock(infoMutex());
  storedInfo() = readBundleInfo();
}

}  // namespace kh
