/*
 * Checks resource lookup against a small folder tree, then against the root found beside the test
 * program. The fixture fills a folder and sets it as the process-wide root before each of its
 * tests, and clears that root afterwards so that it cannot carry over into the next test.
 */
#include "platform/Resources.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/Log.hpp"
#include "testing/PseudoTerminal.hpp"

namespace kh {
namespace {

namespace fs = std::filesystem;

class ResourcesInFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made first, because opening a file stream does not create the missing folder for
    // Portolan/tick.png.
    folder_.makeFolder("Portolan");
    write("PresetDefaults.plist");
    write("MacPAD.url");
    write("Portolan/tick.png");
    write("README");
    setResourcesRoot(folder_.path());
  }
  void TearDown() override { setResourcesRoot(std::nullopt); }
  void write(std::string_view relative) { std::ofstream(folder_ / relative) << "x"; }

  FakeDeviceFolder folder_;
};

TEST_F(ResourcesInFolder, FindsByNameExtensionAndSubfolder) {
  EXPECT_EQ(resourcesRoot(), folder_.path());
  EXPECT_EQ(pathForResource("PresetDefaults", "plist"), folder_.path() / "PresetDefaults.plist");
  EXPECT_EQ(pathForResource("MacPAD", "url"), folder_.path() / "MacPAD.url");
  EXPECT_EQ(pathForResource("README", ""), folder_.path() / "README");
  EXPECT_EQ(pathForResource("tick", "png", "Portolan"), folder_.path() / "Portolan" / "tick.png");
  EXPECT_EQ(pathForResource("Portolan", ""), folder_.path() / "Portolan");  // folders too
  // The same file is not found without its subfolder, since a lookup does not search below the
  // folder it is given.
  EXPECT_FALSE(pathForResource("tick", "png"));
  EXPECT_FALSE(pathForResource("PresetDefaults", "xml"));
  EXPECT_FALSE(pathForResource("Missing", "plist"));
}

TEST_F(ResourcesInFolder, RefusesNamesThatLeaveTheRoot) {
  LogCapture capture;
  capture.setEcho(false);
  // Each row breaks one rule. The NUL name gives its length, 6 + 1 + 8 = 15, as the view would
  // otherwise end at the NUL.
  const struct {
    std::string_view name, extension, subfolder;
  } refused[] = {
      {"../PresetDefaults", "plist", ""},
      {"..", "", ""},
      {"tick", "png", "../Portolan"},
      {"tick", "png", "/tmp"},
      {"a", "plist/..", ""},
      {std::string_view("Preset\0Defaults", 15), "plist", ""},
      {"", "plist", ""},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(std::string(r.subfolder) + "|" + std::string(r.name) + "|" +
                 std::string(r.extension));
    EXPECT_FALSE(pathForResource(r.name, r.extension, r.subfolder));
  }
  EXPECT_TRUE(capture.contains("Refused the resource name"));
}

TEST(Resources, DefaultRootIsBesideTheProgram) {
  // The build copies resources/ into bin/, beside this test program.
  setResourcesRoot(std::nullopt);
  const auto root = resourcesRoot();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->filename(), "resources");
  EXPECT_EQ(root->parent_path(), fs::read_symlink("/proc/self/exe").parent_path());
  EXPECT_TRUE(pathForResource("Info", "plist"));
}

TEST(Resources, SettingTheRootCountsAsAChange) {
  const auto before = resourcesRootGeneration();
  setResourcesRoot(fs::temp_directory_path());
  setResourcesRoot(std::nullopt);
  // Compared with the count before, since other tests in the process raise it too; going back to
  // nullopt counts as well.
  EXPECT_EQ(resourcesRootGeneration(), before + 2);
}

}  // namespace
}  // namespace kh
