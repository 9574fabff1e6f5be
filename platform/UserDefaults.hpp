// UserDefaults.hpp: the user's settings. Values are looked up in the
// persistent domain (what the user set), then in the registration domain
// (registerDefaults, the program's presets). Every change is written at once,
// atomically, as an XML property list: by default
// $XDG_CONFIG_HOME/Keelhaven/Defaults.plist (~/.config/Keelhaven/ without
// XDG_CONFIG_HOME). A file that can't be read is renamed aside
// ("Defaults.plist.unreadable-<n>"), logged, and never overwritten.
//
// Observers of a key get the old and the new value (the effective values,
// registration domain included) after each set, remove or revert of the key.
// An observer may stop observing, or add observers, inside its callback.
//
// Initial values are the "Reset" of the preferences: revertToInitialValues
// sets the keys back to them (or removes those without one) and notifies.
//
// Example:
//   kh::UserDefaults& defaults = kh::UserDefaults::standard();
//   defaults.registerDefaults({{"ZQShowGrid", true}});
//   auto token = defaults.addObserver("ZQShowGrid", [](const kh::Value& o, const kh::Value& n) {});
//   defaults.setBool(false, "ZQShowGrid");
//   defaults.removeObserver(token);
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Color.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Object.hpp"
#include "platform/Value.hpp"

namespace kh {

class UserDefaults {
 public:
  using Observer = std::function<void(const Value& oldValue, const Value& newValue)>;
  using ObserverToken = std::uint64_t;  // 0 is never a valid token

  /// The program's defaults, in the folder of defaultFolder().
  static UserDefaults& standard();
  /// $XDG_CONFIG_HOME/Keelhaven, or ~/.config/Keelhaven.
  static std::filesystem::path defaultFolder();
  static constexpr std::string_view kFileName = "Defaults.plist";

  /// Kept in memory only (nothing is read or written).
  UserDefaults();
  /// Reads folder/Defaults.plist if it exists; writes there after each change
  /// (creating the folder when first needed).
  explicit UserDefaults(std::filesystem::path folder);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  /// Where the defaults are stored; empty when in memory only.
  std::filesystem::path filePath() const;

  /// Merges into the registration domain (later registrations win per key).
  /// Observers of keys whose effective value changes are told.
  void registerDefaults(const Dictionary& defaults);

  /// The effective value: persistent, else registered, else null.
  Value objectForKey(std::string_view key) const;
  /// The persistent value only (what the user set).
  Value persistentObjectForKey(std::string_view key) const;
  /// The registered value only (what a damaged setting falls back to).
  Value registeredObjectForKey(std::string_view key) const;
  /// Strings as they are; numbers are not strings (nullopt).
  std::optional<std::string> stringForKey(std::string_view key) const;
  /// Numbers convert; strings holding a number ("12", "1.5", "YES") read as it.
  std::int64_t integerForKey(std::string_view key) const;
  bool boolForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  float floatForKey(std::string_view key) const;
  std::optional<Bytes> dataForKey(std::string_view key) const;
  std::optional<Array> arrayForKey(std::string_view key) const;
  std::optional<Dictionary> dictionaryForKey(std::string_view key) const;

  /// A null value removes the key.
  void setObject(const Value& value, std::string_view key);
  void setInteger(std::int64_t value, std::string_view key);
  void setBool(bool value, std::string_view key);
  void setDouble(double value, std::string_view key);
  void setFloat(float value, std::string_view key);
  void removeObjectForKey(std::string_view key);

  /// Archived values (keyed archives stored as data).
  bool setArchivedObject(const ObjectPtr& object, std::string_view key);
  ObjectPtr archivedObjectForKey(std::string_view key, const AllowedClasses& allowedClasses) const;
  bool setColor(const Color& color, std::string_view key);
  std::optional<Color> colorForKey(std::string_view key) const;

  ObserverToken addObserver(std::string key, Observer observer);
  /// Unknown or already removed tokens are ignored.
  void removeObserver(ObserverToken token);

  /// The values the preferences' Reset goes back to.
  void setInitialValues(const Dictionary& initialValues);
  const Dictionary& initialValues() const;
  /// Sets each key to its initial value (removes it when it has none).
  void revertToInitialValues(const std::vector<std::string>& keys);
  /// All keys of the initial values.
  void revertToInitialValues();

  /// Writes the persistent domain now (every change already does). False
  /// (logged) when it can't be written, or when the file found at start could
  /// be neither read nor moved aside: it is then never written over.
  bool synchronize();

  /// The persistent domain as stored.
  Dictionary persistentDomain() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kh
