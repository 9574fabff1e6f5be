// ZQRegisteredDefaults.hpp: the program's registered defaults as one table.
// Each row names a key (shell/DefaultsKeys.hpp), the kind of value it holds
// and where its value comes from: set in code at start-up, or read from the
// bundle's preset file resources/PresetDefaults.plist. The start-up builds one
// dictionary from both, the code values written over any preset of the same
// key, and registers it once; the preferences' Reset goes back to the
// initial values of 47 of these keys, taken from that same dictionary.
//
// Example (what the application delegate's initialiser does):
//   kh::Dictionary registered = kh::registeredDefaults(
//       kh::pathForResource("PresetDefaults", "plist"), kh::applicationSupportFolder());
//   defaults.registerDefaults(registered);
//   defaults.setInitialValues(kh::initialValuesFrom(registered));
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "platform/Color.hpp"
#include "platform/Value.hpp"

namespace kh {

enum class DefaultKind {
  boolean,
  integer,
  real,    // a number holding a double (floats are read from it)
  string,  // paths included
  colour,  // a keyed archive of a colour, as data
  array,
};

enum class DefaultSource { code, preset };

struct RegisteredDefault {
  std::string_view key;
  DefaultKind kind;
  DefaultSource source;
};

/// Every registered key, the code values first in the order they are set.
std::span<const RegisteredDefault> registeredDefaultsTable();

/// The 47 keys whose registered values are the initial values, in order.
std::span<const std::string_view> initialValueKeys();

struct CodeColour {
  std::string_view key;
  Color colour;  // calibrated RGB with alpha
};
/// The sixteen colours set in code, in the order they are set.
std::span<const CodeColour> codeColours();

/// The name and extension of the preset resource.
inline constexpr std::string_view kPresetDefaultsName = "PresetDefaults";

/// The registration dictionary: the preset file's dictionary (empty when the
/// path is missing or the file can't be read as a dictionary, logged), then
/// the values set in code over it: the passage-data folder
/// <supportFolder>/PassageData (in use and default), the three chart
/// databases beside it, the sixteen archived colours, screeningLevel 0.9 and
/// alarmSleepSeconds 300.
Dictionary registeredDefaults(const std::optional<std::filesystem::path>& presetsFile,
                              const std::filesystem::path& supportFolder);

/// The initial values of initialValueKeys() taken from the dictionary, a null
/// value for a key it lacks.
Dictionary initialValuesFrom(const Dictionary& registered);

}  // namespace kh
