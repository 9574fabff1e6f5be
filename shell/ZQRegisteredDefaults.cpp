// ZQRegisteredDefaults.cpp: the table of registered defaults and the
// registration dictionary built from the preset file and the code values.
#include "shell/ZQRegisteredDefaults.hpp"

#include <string>

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQAppShellHooks.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/Log.hpp"
#include "platform/PropertyList.hpp"
#include "shell/DefaultsKeys.hpp"

namespace kh {

namespace {

using K = DefaultKind;
constexpr DefaultSource code = DefaultSource::code;
constexpr DefaultSource preset = DefaultSource::preset;

// The table describes the registration but doesn't drive it: registeredDefaults never reads it. A
// new preset setting needs a row here and an entry in the preset file; a new code value needs a
// row and a set() in registeredDefaults, or, for a colour, an entry in kCodeColours. The tests
// compare the rows with the file and with the finished dictionary, so a change on one side only
// fails there.
constexpr RegisteredDefault kTable[] = {
    // Set in code, in the order the initialiser sets them.
    {keys::pathToPassageDataFolder, K::string, code},
    {keys::pathToPassageDataFolderDefault, K::string, code},
    {ZQDpathToARCSChartsFolder, K::string, code},
    {ZQDpathToSeafarerRNCChartsFolder, K::string, code},
    {ZQDpathToNZMarinerChartsFolder, K::string, code},
    {keys::colourTrack, K::colour, code},
    {keys::colourArchivedTrack, K::colour, code},
    {keys::colourTrackAIS, K::colour, code},
    {keys::colourTrackEstimated, K::colour, code},
    {keys::colourRoute, K::colour, code},
    {keys::colourRegion, K::colour, code},
    {keys::colourActiveGotoLeg, K::colour, code},
    {keys::colourWaypoint, K::colour, code},
    {keys::colourHighlight, K::colour, code},
    {keys::colourMidpoint, K::colour, code},
    {keys::colourWaypointFlag, K::colour, code},
    {keys::colourRoutepointFlag, K::colour, code},
    {keys::colourPanelBorder, K::colour, code},
    {keys::colourBearing, K::colour, code},
    {keys::colourPosition, K::colour, code},
    {keys::colourTidalStream, K::colour, code},
    {keys::screeningLevel, K::real, code},
    {keys::alarmSleepSeconds, K::real, code},
    // The preset file: the other initial-value keys.
    {keys::AISMaximumIconSize, K::real, preset},
    {keys::AISMinimumIconSize, K::real, preset},
    {keys::AISOurBoatIconSize, K::real, preset},
    {keys::aisDataReadingInterval, K::real, preset},
    {keys::deadReckoningInterval, K::real, preset},
    {keys::fontsizeForLabels, K::real, preset},
    {keys::lastChartShouldOpenAtLaunch, K::boolean, preset},
    {keys::logEntryCreationInterval, K::real, preset},
    {keys::markApproachSecondsThreshold, K::real, preset},
    {keys::opacityOfNavPanel, K::real, preset},
    {keys::positionDisplayFormat, K::integer, preset},
    {keys::projectedPositionIntervalMins, K::real, preset},
    {keys::projectedPositionIntervalMinsAIS, K::real, preset},
    {keys::radiusOfMidpointMarkers, K::real, preset},
    {keys::radiusOfMarkers, K::real, preset},
    {keys::recentChartsListLimit, K::integer, preset},
    {keys::relatedChartsFiltered, K::boolean, preset},
    {keys::relatedChartsScaleThreshold, K::integer, preset},
    {keys::sizeOfTrackCrosshair, K::real, preset},
    {keys::southPositive, K::boolean, preset},
    {keys::trackpointHidingIntervalHours, K::real, preset},
    {keys::trackSavingInterval, K::real, preset},
    {keys::trackpointStraightnessSmoothingTolerance, K::real, preset},
    {keys::trackpointProximitySmoothing, K::boolean, preset},
    {keys::useDiamondsIfPossible, K::boolean, preset},
    {keys::westPositive, K::boolean, preset},
    {keys::widthOfNarrowLines, K::real, preset},
    {keys::widthOfThickLines, K::real, preset},
    {keys::widthOfPanelBorders, K::real, preset},
    // The preset file: every other setting read without a default of its own.
    {keys::planningLayerVisible, K::boolean, preset},
    {keys::liveLayerVisible, K::boolean, preset},
    {keys::tideLayerVisible, K::boolean, preset},
    {keys::AISLayerVisible, K::boolean, preset},
    {keys::ArchiveLayerVisible, K::boolean, preset},
    {keys::lockWaypoints, K::boolean, preset},
    {keys::lockRoutes, K::boolean, preset},
    {keys::lockRegions, K::boolean, preset},
    {keys::showWaypointLabels, K::boolean, preset},
    {keys::showRoutepointLabels, K::boolean, preset},
    {keys::regionsColouredInside, K::boolean, preset},
    {keys::sizeOfTrackingRects, K::real, preset},
    {keys::widthOfMarkers, K::real, preset},
    {keys::dashLength, K::real, preset},
    {keys::dashGap, K::real, preset},
    {keys::fontForLabels, K::string, preset},
    {keys::showUpdatedTiles, K::boolean, preset},
    {keys::scrollChartWithPosition, K::boolean, preset},
    {keys::datumDisplay, K::integer, preset},
    {keys::smallChartWindowOpen, K::boolean, preset},
    {keys::relatedChartsWindowOpen, K::boolean, preset},
    {keys::magnificationOfSmallChart, K::real, preset},
    {keys::trackpointHiding, K::boolean, preset},
    {keys::trackpointProximityToleranceNormal, K::real, preset},
    {keys::trackpointProximityToleranceMin, K::real, preset},
    {keys::relatedChartsUpdateInterval, K::real, preset},
    {keys::trackpointHDOPFiltering, K::boolean, preset},
    {keys::trackpointHDOPFilterThreshold, K::real, preset},
    {keys::trackpointOutliersFiltering, K::boolean, preset},
    {keys::trackpointOutliersFilterStrength, K::real, preset},
    {keys::instrumentsPanelOpenOnLaunch, K::boolean, preset},
    {keys::allowWritingToTtylink, K::boolean, preset},
    {keys::AISAutoCull, K::boolean, preset},
    {keys::AISCloseShaveThreshold, K::real, preset},
    {ZQDchartStubsOK, K::boolean, preset},
    {ZQDactiveCountries, K::array, preset},
    {ZQDpreferredCountry, K::string, preset},
    {ZQDshowRelatedChartsWarning, K::boolean, preset},
};

// Only these keys get an initial value. Others in the table, such as planningLayerVisible or
// lockWaypoints, are registered but have no part in initialValuesFrom. The order counts, since the
// dictionary of initial values is filled in it and a test checks its first and last key.
constexpr std::string_view kInitialValueKeys[] = {
    keys::AISMaximumIconSize,
    keys::AISMinimumIconSize,
    keys::AISOurBoatIconSize,
    keys::aisDataReadingInterval,
    keys::alarmSleepSeconds,
    keys::colourBearing,
    keys::colourTrack,
    keys::colourTrackAIS,
    keys::colourArchivedTrack,
    keys::colourTrackEstimated,
    keys::colourRoute,
    keys::colourRegion,
    keys::colourActiveGotoLeg,
    keys::colourWaypoint,
    keys::colourHighlight,
    keys::colourMidpoint,
    keys::colourWaypointFlag,
    keys::colourRoutepointFlag,
    keys::colourPanelBorder,
    keys::colourPosition,
    keys::colourTidalStream,
    keys::deadReckoningInterval,
    keys::fontsizeForLabels,
    keys::lastChartShouldOpenAtLaunch,
    keys::logEntryCreationInterval,
    keys::markApproachSecondsThreshold,
    keys::opacityOfNavPanel,
    keys::positionDisplayFormat,
    keys::projectedPositionIntervalMins,
    keys::projectedPositionIntervalMinsAIS,
    keys::radiusOfMidpointMarkers,
    keys::radiusOfMarkers,
    keys::recentChartsListLimit,
    keys::relatedChartsFiltered,
    keys::relatedChartsScaleThreshold,
    keys::screeningLevel,
    keys::sizeOfTrackCrosshair,
    keys::southPositive,
    keys::trackpointHidingIntervalHours,
    keys::trackSavingInterval,
    keys::trackpointStraightnessSmoothingTolerance,
    keys::trackpointProximitySmoothing,
    keys::useDiamondsIfPossible,
    keys::westPositive,
    keys::widthOfNarrowLines,
    keys::widthOfThickLines,
    keys::widthOfPanelBorders,
};
// Catches a key added or dropped by accident. It counts entries only: a key listed twice in place
// of another would pass here, but the dictionary built from the list would then hold 46 entries
// instead of 47. A deliberate change has to update this number and the one in the tests.
static_assert(std::size(kInitialValueKeys) == 47);

// Stands above the array because objects in one file are initialised in the order of their
// definition, and three entries copy it.
const Color kMagenta = Color::rgb(1, 0, 1);
// The fourth argument is the opacity and counts as 1 when left out, so the track is opaque and the
// archived track shows at 0.6. The entries follow the order of the colour rows in kTable. They
// hold plain colours; registeredDefaults archives them as data.
const CodeColour kCodeColours[] = {
    {keys::colourTrack, Color::rgb(0.65, 0, 0)},
    {keys::colourArchivedTrack, Color::rgb(1, 0, 0, 0.6)},
    {keys::colourTrackAIS, Color::rgb(0.1, 0.2, 0.6)},
    {keys::colourTrackEstimated, Color::rgb(1, 0.5, 0)},
    {keys::colourRoute, Color::rgb(0, 0, 1)},
    {keys::colourRegion, Color::rgb(1, 1, 0)},
    {keys::colourActiveGotoLeg, Color::rgb(0, 0.5, 0)},
    {keys::colourWaypoint, Color::rgb(1, 0, 0)},
    {keys::colourHighlight, Color::rgb(1, 0.5, 0)},
    {keys::colourMidpoint, Color::rgb(0, 0, 1)},
    {keys::colourWaypointFlag, Color::rgb(1, 0.8, 0.7, 0.8)},
    {keys::colourRoutepointFlag, Color::rgb(0.8, 0.9, 1, 0.8)},
    {keys::colourPanelBorder, Color::rgb(0, 0, 1)},
    {keys::colourBearing, kMagenta},
    {keys::colourPosition, kMagenta},
    {keys::colourTidalStream, kMagenta},
};

// Being a float, this is the float nearest to 0.9 and not the double, so the registered number
// should be compared as a float.
constexpr float kScreeningLevel = 0.9f;       // the veil's opacity
constexpr double kAlarmSleepSeconds = 300.0;  // "Mute Alarms" lasts five minutes

// A missing or unusable preset file doesn't stop the start-up: each failure is logged and gives an
// empty dictionary, to which the caller then adds the code values. Settings that come only from
// the file are left without a registered value in that case.
Dictionary readPresets(const std::optional<std::filesystem::path>& file) {
  if (!file) {
    log("PresetDefaults.plist not found. Registering the values set in code only.");
    return {};
  }
  std::string error;
  std::optional<Value> presets = readPropertyListFile(*file, &error);
  // Two failures meet here. When nothing could be read, presets is empty and the log shows the
  // reader's error; when the file was read but its root is, say, an array, the log says "not a
  // dictionary" instead.
  if (!presets || !presets->isDictionary()) {
    log("PresetDefaults.plist could not be read as a dictionary (" +
        (presets ? std::string("not a dictionary") : error) +
        "). Registering the values set in code only.");
    return {};
  }
  // The dictionary is copied out, because presets is a local that ends with this function.
  return *presets->dictionary();
}

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it;
// nothing is copied. The same goes for the two functions below.
std::span<const RegisteredDefault> registeredDefaultsTable() {
  return kTable;
}

std::span<const std::string_view> initialValueKeys() {
  return kInitialValueKeys;
}

std::span<const CodeColour> codeColours() {
  return kCodeColours;
}

Dictionary registeredDefaults(const std::optional<std::filesystem::path>& presetsFile,
                              const std::filesystem::path& supportFolder) {
  // The presets form the base and must come first, since each set() below replaces a value already
  // held under its key. A preset screeningLevel of 0.5, for example, ends up as 0.9.
  Dictionary registered = readPresets(presetsFile);
  // Only the path is composed, the folder isn't created here: a support folder "/data/App" gives
  // "/data/App/PassageData". Both keys start with this same string; moving the folder in the
  // preferences changes the first one.
  const std::string passageData = (supportFolder / "PassageData").string();
  registered.set(std::string(keys::pathToPassageDataFolder), Value(passageData));
  registered.set(std::string(keys::pathToPassageDataFolderDefault), Value(passageData));
  // The databases are siblings of the default passage-data folder.
  for (const auto& [key, path] : chartDatabaseFolderDefaults(supportFolder))
    registered.set(key, path);
  for (const CodeColour& colour : kCodeColours) {
    // A colour that can't be archived is logged and left out while the loop goes on. Its key then
    // keeps whatever the preset file gave it, or stays absent if the file had none, and
    // initialValuesFrom turns an absent key into null.
    if (auto data = KeyedArchiver::archivedDataWithRootColor(colour.colour))
      registered.set(std::string(colour.key), Value(std::move(*data)));
    else
      log("Failed to archive the colour " + std::string(colour.key) + ". Skipping.");
  }
  // These two are set last, outside the colour loop, as plain numbers: the level from a float, the
  // pause in seconds from a double.
  registered.set(std::string(keys::screeningLevel), Value(kScreeningLevel));
  registered.set(std::string(keys::alarmSleepSeconds), Value(kAlarmSleepSeconds));
  return registered;
}

Dictionary initialValuesFrom(const Dictionary& registered) {
  Dictionary initial;
  // A key missing from the dictionary is still set, with a null value, so the result has the full
  // number of entries even without a preset file. In that case aisDataReadingInterval is null,
  // while alarmSleepSeconds, set in code, is 300.
  for (std::string_view key : kInitialValueKeys) initial.set(std::string(key), registered.get(key));
  return initial;
}

}  // namespace kh
