/*
 * Checks the bundle information against the program's own resources, then against a folder whose
 * Info.plist is absent, partly usable and finally cut short. A change of root or file shows only
 * after reloadMainBundleInfo, so each step calls it before looking.
 */
#include "platform/BundleInfo.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/Log.hpp"
#include "platform/Resources.hpp"
#include "testing/PseudoTerminal.hpp"

namespace kh {
namespace {

TEST(BundleInfo, ReadsTheProgramsInfoPlist) {
  setResourcesRoot(std::nullopt);
  reloadMainBundleInfo();
  const BundleInfo& info = mainBundleInfo();
  EXPECT_EQ(info.identifier, "org.keelhaven.Keelhaven");
  EXPECT_EQ(info.name, "Keelhaven");
  EXPECT_EQ(info.displayName, "Keelhaven");
  EXPECT_FALSE(info.version.empty());
  EXPECT_EQ(info.infoDictionary["CFBundlePackageType"], Value("APPL"));
#ifdef KH_PROJECT_VERSION
  EXPECT_EQ(info.version, KH_PROJECT_VERSION);
#endif
}

TEST(BundleInfo, MissingOrDamagedInfoKeepsTheBuiltInValues) {
  LogCapture capture;
  capture.setEcho(false);
  FakeDeviceFolder folder;
  setResourcesRoot(folder.path());
  reloadMainBundleInfo();
  EXPECT_EQ(mainBundleInfo().identifier, "org.keelhaven.Keelhaven");
  EXPECT_TRUE(capture.contains("no Info.plist"));

  std::ofstream(folder / "Info.plist")
      << "<plist version=\"1.0\"><dict><key>CFBundleName</key><string>Other</string>"
         "<key>CFBundleIdentifier</key><integer>3</integer></dict></plist>";
  // The integer identifier is passed over and keeps its default, while the display name, which has
  // no key here, follows the new name.
  reloadMainBundleInfo();
  EXPECT_EQ(mainBundleInfo().name, "Other");
  EXPECT_EQ(mainBundleInfo().displayName, "Other");
  EXPECT_EQ(mainBundleInfo().identifier, "org.keelhaven.Keelhaven");

  std::ofstream(folder / "Info.plist") << "<plist><dict>";
  reloadMainBundleInfo();
  EXPECT_EQ(mainBundleInfo().name, "Keelhaven");
  EXPECT_TRUE(capture.contains("Could not read the bundle's Info.plist"));

  // The root and the stored information outlive this test, so both are put back for later ones.
  setResourcesRoot(std::nullopt);
  reloadMainBundleInfo();
}

}  // namespace
}  // namespace kh
