// The registered defaults: the table against the preset file and the key
// header, code values over presets, the initial values and Reset.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "charts/model/PortolanConstants.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/PropertyList.hpp"
#include "platform/Resources.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/ValueTransformer.hpp"
#include "shell/DefaultsKeys.hpp"
#include "shell/ZQAppDelegate.hpp"
#include "shell/ZQRegisteredDefaults.hpp"
#include "testing/ChartTextFixtures.hpp"

namespace {

using kh::DefaultKind;
using kh::DefaultSource;

bool hasKind(const kh::Value& value, DefaultKind kind) {
  switch (kind) {
    case DefaultKind::boolean:
      return value.isBool();
    case DefaultKind::integer:
      return value.isInteger();
    case DefaultKind::real:
      return value.isReal();
    case DefaultKind::string:
      return value.isString();
    case DefaultKind::array:
      return value.isArray();
    case DefaultKind::colour:
      // Being data isn't enough for a colour, the bytes must also decode to one. The first test
      // guards the second, which dereferences the data pointer.
      return value.isData() && kh::KeyedUnarchiver::unarchiveColorWithData(*value.data());
  }
  // The switch names each enumerator and has no default, which lets a compiler warn when a new
  // kind isn't handled. This line is reached only by a value outside the enumeration.
  return false;
}

// A missing resource is reported here and an empty path returned, so the calling test goes on to
// fail at its own checks instead of dereferencing an empty optional.
std::filesystem::path shippedPresets() {
  auto path = kh::pathForResource(kh::kPresetDefaultsName, "plist");
  EXPECT_TRUE(path) << "resources/PresetDefaults.plist is not beside the tests";
  return path.value_or("");
}

TEST(RegisteredDefaults, EveryRowIsRegisteredWithItsKindAndThePresetFileHoldsExactlyThePresetRows) {
  kh::fixtures::TemporaryFolder support;
  const kh::Dictionary registered = kh::registeredDefaults(shippedPresets(), support.path());
  auto presetFile = kh::readPropertyListFile(shippedPresets());
  ASSERT_TRUE(presetFile && presetFile->isDictionary());
  std::set<std::string> presetRows;
  for (const kh::RegisteredDefault& row : kh::registeredDefaultsTable()) {
    SCOPED_TRACE(std::string(row.key));
    EXPECT_TRUE(hasKind(registered.get(row.key), row.kind));
    if (row.source == DefaultSource::preset) presetRows.insert(std::string(row.key));
  }
  std::set<std::string> inFile(presetFile->dictionary()->keys().begin(),
                               presetFile->dictionary()->keys().end());
  // Equal sets rule out both mistakes: a preset row that the file lacks, and a key in the file
  // that has no row. The order of the keys doesn't matter.
  EXPECT_EQ(inFile, presetRows);
  // The loop has shown that each row has a registered value. An equal count then means the
  // dictionary holds no key without a row, and that no row appears twice.
  EXPECT_EQ(registered.size(), kh::registeredDefaultsTable().size());
}

// A constant added to the key header but left out of the table would be read
// without a registered value.
TEST(RegisteredDefaults, EveryKeyConstantIsInTheTableOrAmongTheUnregisteredState) {
  std::ifstream header(std::string(KH_SOURCE_DIR) + "/shell/DefaultsKeys.hpp");
  ASSERT_TRUE(header);
  std::stringstream text;
  text << header.rdbuf();
  const std::string source = text.str();
  // This comment in the key header divides registered keys from recorded state, so its text is
  // part of the test: rewording it there stops the test at the assertion below.
  const std::string stateMark = "// --- State the program records";
  const std::size_t stateStart = source.find(stateMark);
  ASSERT_NE(stateStart, std::string::npos);

  std::set<std::string> table;
  for (const kh::RegisteredDefault& row : kh::registeredDefaultsTable())
    table.insert(std::string(row.key));
  // Group 1 is the constant's name and group 2 its text. The backslash before the last quote is
  // needed: a bracket followed directly by a quote would end the raw string too early.
  const std::regex constant(R"(std::string_view\s+(\w+)\s*=\s*"(\w+)\")");
  int registeredConstants = 0;
  int stateConstants = 0;
  // The iterator refers to the text and the expression without copying them, so both are named
  // locals that outlive the loop.
  for (auto it = std::sregex_iterator(source.begin(), source.end(), constant);
       it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1];
    const std::string value = (*it)[2];
    SCOPED_TRACE(name);
    EXPECT_EQ(name, value) << "a key constant is named as its key";
    // position() counts from the start of the header's text, as stateStart does, so the comparison
    // tells on which side of the mark a constant stands.
    if (static_cast<std::size_t>(it->position()) < stateStart) {
      EXPECT_TRUE(table.count(value));
      ++registeredConstants;
    } else {
      EXPECT_FALSE(table.count(value)) << "state keys stay unregistered";
      ++stateConstants;
    }
  }
  // If the expression matched nothing, the loop would check nothing and the test would pass; these
  // counts prevent that on both sides of the mark.
  EXPECT_GT(registeredConstants, 0);
  EXPECT_GT(stateConstants, 0);
}

TEST(RegisteredDefaults, CodeValuesWinOverPresetsAndTheDatabasesAreSiblingsOfPassageData) {
  kh::fixtures::TemporaryFolder folder;
  const auto presets = folder.path() / "PresetDefaults.plist";
  // Three of these presets clash with code values, one of them a string where an archived colour
  // belongs, to show that the code value wins whatever kind it replaces. radiusOfMarkers has no
  // code value and must survive.
  ASSERT_TRUE(kh::writePropertyListFile(
      presets, kh::Value(kh::Dictionary{{"screeningLevel", 0.5},
                                        {"pathToPassageDataFolder", "/elsewhere"},
                                        {"colourTrack", "not a colour"},
                                        {"radiusOfMarkers", 7.0}})));
  const auto support = folder.path() / "Keelhaven";
  const kh::Dictionary registered = kh::registeredDefaults(presets, support);
  EXPECT_FLOAT_EQ(registered.get("screeningLevel").floatValue(), 0.9f);
  EXPECT_DOUBLE_EQ(registered.get("alarmSleepSeconds").doubleValue(), 300.0);
  EXPECT_DOUBLE_EQ(registered.get("radiusOfMarkers").doubleValue(), 7.0);  // presets stay
  EXPECT_EQ(*registered.get("pathToPassageDataFolder").string(),
            (support / "PassageData").string());
  EXPECT_EQ(*registered.get("pathToPassageDataFolderDefault").string(),
            (support / "PassageData").string());
  EXPECT_EQ(*registered.get(ZQDpathToARCSChartsFolder).string(),
            (support / "ARCSCharts.kcdb").string());
  EXPECT_EQ(*registered.get(ZQDpathToSeafarerRNCChartsFolder).string(),
            (support / "SeafarerRNCCharts.kcdb").string());
  EXPECT_EQ(*registered.get(ZQDpathToNZMarinerChartsFolder).string(),
            (support / "NZMarinerCharts.kcdb").string());
  auto track = kh::KeyedUnarchiver::unarchiveColorWithData(*registered.get("colourTrack").data());
  ASSERT_TRUE(track);
  EXPECT_EQ(*track, kh::Color::rgb(0.65, 0, 0, 1));
}

TEST(RegisteredDefaults, InitialValuesAreTheRegisteredOnesAndNullWhereThePresetsAreMissing) {
  kh::fixtures::TemporaryFolder support;
  struct Case {
    const char* name;
    std::optional<std::filesystem::path> presets;
    bool presetKeysPresent;
  };
  // The last two cases take different ways through the reader, one with no path at all and one
  // with a path to a file that isn't there, and must end alike.
  const Case cases[] = {
      {"shipped presets", shippedPresets(), true},
      {"no preset file", std::nullopt, false},
      {"an unreadable preset file", support.path() / "missing.plist", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kh::Dictionary registered = kh::registeredDefaults(c.presets, support.path());
    const kh::Dictionary initial = kh::initialValuesFrom(registered);
    // The count holds in the cases without presets too, because a missing key is entered as null
    // and not skipped.
    ASSERT_EQ(initial.size(), 47u);
    EXPECT_EQ(initial.keys().front(), "AISMaximumIconSize");
    EXPECT_EQ(initial.keys().back(), "widthOfPanelBorders");
    for (std::string_view key : kh::initialValueKeys()) {
      SCOPED_TRACE(std::string(key));
      EXPECT_EQ(initial.get(key), registered.get(key));
    }
    EXPECT_FALSE(initial.get("screeningLevel").isNull());
    EXPECT_FALSE(initial.get("colourTidalStream").isNull());
    // This key comes only from the preset file, so it is null exactly when the presets are
    // missing, unlike the two code values above.
    EXPECT_EQ(initial.get("aisDataReadingInterval").isNull(), !c.presetKeysPresent);
  }
  const kh::Dictionary shipped = kh::registeredDefaults(shippedPresets(), support.path());
  EXPECT_DOUBLE_EQ(shipped.get("aisDataReadingInterval").doubleValue(), 0.5);
  EXPECT_TRUE(shipped.get("lastChartShouldOpenAtLaunch").boolValue());
  // These keys record the program's state, so even the shipped presets must leave them without a
  // value.
  for (const char* state : {"lastChart", "recentChartsList", "currentVessel", "GPSTtylinkAsData"})
    EXPECT_TRUE(shipped.get(state).isNull()) << state;
}

TEST(RegisteredDefaults, TheInitialiserRegistersOnceAndResetRestoresAChangedColour) {
  kh::fixtures::TemporaryFolder folder;
  kh::UserDefaults defaults(folder.path() / "config");
  bool opacityShown = false;
  ZQAppDelegate::Initialisation with;
  with.defaults = &defaults;
  with.presets = shippedPresets();
  // Neither this folder nor its parent "data" exists yet, so the initialiser has to create both.
  // The checks below also show that it leaves PassageData uncreated, though its path is
  // registered.
  with.supportFolder = folder.path() / "data" / "Keelhaven";
  with.showOpacityInColourPanel = [&] { opacityShown = true; };
  ZQAppDelegate::initialize(with);

  EXPECT_TRUE(std::filesystem::is_directory(with.supportFolder));
  EXPECT_FALSE(std::filesystem::exists(with.supportFolder / "PassageData"));
  EXPECT_TRUE(opacityShown);
  EXPECT_TRUE(kh::ValueTransformer::valueTransformerForName("ZQNavPanelTitleTransformer"));
  EXPECT_FLOAT_EQ(defaults.floatForKey("screeningLevel"), 0.9f);

  defaults.setColor(kh::Color::rgb(0.2, 0.3, 0.4), "colourTrack");
  // The colour is changed twice so that the check can tell a return to the initial value, 0.65
  // red, from a step back to the previous one.
  defaults.setColor(kh::Color::rgb(0.5, 0.5, 0.5), "colourTrack");
  defaults.setDouble(0.25, "opacityOfNavPanel");
  defaults.revertToInitialValues();
  EXPECT_EQ(defaults.colorForKey("colourTrack"), kh::Color::rgb(0.65, 0, 0, 1));
  // The 0.9 comes from the preset file and the track colour from code, so the two checks cover
  // both sources.
  EXPECT_DOUBLE_EQ(defaults.doubleForKey("opacityOfNavPanel"), 0.9);
}

}  // namespace
