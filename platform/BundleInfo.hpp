// BundleInfo.hpp: the program's information dictionary, resources/Info.plist:
// its identifier, name and version. The version is the project's version as
// the build gives it; Info.plist's CFBundleVersion stands in only when the
// build did not give one. Read once, on first use.
//
// Example:
//   std::string address = base + kh::mainBundleInfo().identifier + ".plist";
#pragma once

#include <string>

#include "platform/Value.hpp"

namespace kh {

struct BundleInfo {
  std::string identifier = "org.keelhaven.Keelhaven";  // CFBundleIdentifier
  std::string name = "Keelhaven";                      // CFBundleName
  std::string displayName = "Keelhaven";               // CFBundleDisplayName, else the name
  std::string version;                                 // CFBundleVersion, "0.1.0"
  std::string shortVersion;                            // CFBundleShortVersionString
  /// The whole dictionary as read (empty when Info.plist could not be read).
  Value infoDictionary;
};

/// The main bundle's information. Missing keys keep the defaults above.
const BundleInfo& mainBundleInfo();

/// Reads the information again (tests that change the resources root).
void reloadMainBundleInfo();

}  // namespace kh
