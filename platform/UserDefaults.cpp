/*
 * Answers typed reads from two dictionaries, the persistent one hiding the registered one, and
 * keeps the persistent one on disk. The setters, the archive and colour calls and the reverts end
 * in setObject, which changes the value and saves under the mutex, then tells observers after
 * releasing it. registerDefaults notifies too but writes nothing to disk. The typed getters start
 * from objectForKey and differ only in how they convert what it returns.
 */
#include "platform/UserDefaults.hpp"

#include <charconv>
#include <cstdlib>

#include "platform/Files.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "platform/PropertyList.hpp"

namespace kh {
namespace {

// A string read as a number, as the original's defaults do for
// integerForKey: and its kind: leading blanks, then digits, a fraction or
// an exponent; "YES"/"true" are 1.
std::optional<double> numberFromString(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Only these spellings count. "Yes" falls through to from_chars, which finds no number, so the
  // result is nullopt.
  if (s == "YES" || s == "yes" || s == "true" || s == "TRUE") return 1.0;
  if (s == "NO" || s == "no" || s == "false" || s == "FALSE") return 0.0;
  // from_chars takes a leading minus but not a plus, so "+5" would fail without this.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  // Parsing stops at the first character that can't belong to the number: "12 kn" gives 12. Text
  // without a number, or one out of a double's range, gives nullopt.
  auto result = std::from_chars(s.data(), s.data() + s.size(), v);
  if (result.ec != std::errc()) return std::nullopt;
  return v;
}

}  // namespace

struct UserDefaults::Impl {
  struct Registration {
    ObserverToken token;
    std::string key;
    // Shared so that notify's copy of the registration keeps the function alive while it runs,
    // even if it removes itself.
    std::shared_ptr<Observer> observer;
  };

  // Mutable so the const getters can lock it. effective and save don't lock; their callers hold
  // it. notify locks for itself and is called with the mutex released.
  mutable std::recursive_mutex mutex;
  std::filesystem::path folder;  // empty: in memory only
  // The only one of the three dictionaries that goes to the file; the registered and initial
  // values must be set again in each run.
  Dictionary persistent;
  Dictionary registered;
  Dictionary initial;
  std::vector<Registration> observers;
  // Only counts up, so the token of a removed observer isn't handed to a later one.
  ObserverToken nextToken = 1;
  // False when the file could not be read and could not be moved aside
  // either: then it is never written over.
  bool writable = true;

  std::filesystem::path file() const {
    return folder.empty() ? std::filesystem::path() : folder / std::string(kFileName);
  }

  Value effective(std::string_view key) const {
    if (const Value* v = persistent.find(key)) return *v;
    if (const Value* v = registered.find(key)) return *v;
    return Value();
  }

  void load() {
    const std::filesystem::path path = file();
    std::error_code ec;
    // symlink_status doesn't follow links, so a link whose target is missing still counts as a
    // file and isn't silently replaced. With no file at all the settings simply start empty.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return;
    std::string error;
    auto plist = readPropertyListFile(path, &error);
    if (plist && plist->isDictionary()) {
      persistent = *plist->dictionary();
      return;
    }
    // A well-formed list of another kind, such as an array at the top, is treated like a damaged
    // file; the reader had no error to report, so one is given here.
    if (plist) error = "it does not hold a dictionary";
    // Keep the unreadable file for the user: move it aside, never write over it.
    for (int n = 1; n < 1000; ++n) {
      std::filesystem::path aside = path;
      aside += ".unreadable-" + std::to_string(n);
      // rename would replace an existing file on POSIX systems, so names already taken are
      // skipped: with "-1" present, "-2" is used.
      if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
      std::filesystem::rename(path, aside, ec);
      if (!ec) {
        log("The settings file " + path.string() + " can't be read (" + error +
            "); it was kept as " + aside.string() + " and the settings start afresh.");
        return;
      }
      // A failed rename ends the search instead of trying the next number. This, or 999 taken
      // names, leads to writable being cleared below.
      break;
    }
    writable = false;
    log("The settings file " + path.string() + " can't be read (" + error +
        ") nor moved aside; settings will not be saved.");
  }

  // Calls the key's observers outside the lock, each only while it is still
  // registered: an observer may remove itself or others on the way.
  void notify(std::string_view key, const Value& old, const Value& now) {
    // Callbacks may change observers, which would break a loop over it, so the matching entries
    // are copied first. An observer added during a callback is not in the copy and first hears of
    // a later change.
    std::vector<Registration> list;
    {
      std::lock_guard lock(mutex);
      for (const auto& r : observers) {
        if (r.key == key) list.push_back(r);
      }
    }
    for (const auto& r : list) {
      bool live = false;
      {
        std::lock_guard lock(mutex);
        for (const auto& o : observers) live = live || o.token == r.token;
      }
      if (live) (*r.observer)(old, now);
    }
  }

  // True also means "nothing to do" for a store kept in memory. On failure the values in memory
  // stay changed, and a later save tries again with the whole dictionary.
  bool save() {
    if (folder.empty()) return true;
    if (!writable) return false;
    std::string error;
    if (!makeFolders(folder, &error) ||
        !writePropertyListFile(file(), Value(persistent), PlistFormat::xml, &error)) {
      log("Failed to save the settings: " + error);
      return false;
    }
    return true;
  }
};

UserDefaults& UserDefaults::standard() {
  // Built on the first call, which is when the file is read; C++ makes this initialization safe
  // across threads.
  static UserDefaults defaults(defaultFolder());
  return defaults;
}

std::filesystem::path UserDefaults::defaultFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An unset, empty or relative value falls through to HOME. Without a usable HOME either, the
  // result is relative to the working directory.
  if (config != nullptr && config[0] == '/') return std::filesystem::path(config) / "Keelhaven";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return std::filesystem::path(home) / ".config" / "Keelhaven";
  }
  return std::filesystem::path(".config") / "Keelhaven";
}

UserDefaults::UserDefaults() : impl_(std::make_unique<Impl>()) {}

UserDefaults::UserDefaults(std::filesystem::path folder) : impl_(std::make_unique<Impl>()) {
  impl_->folder = std::move(folder);
  if (!impl_->folder.empty()) impl_->load();
}

// Defaulted here because unique_ptr needs the complete Impl to delete it, and the header only
// declares the type.
UserDefaults::~UserDefaults() = default;

std::filesystem::path UserDefaults::filePath() const {
  return impl_->file();
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
  std::vector<std::pair<std::string, Value>> olds;
  {
    std::lock_guard lock(impl_->mutex);
    for (auto e : defaults) {
      // The old value has to be read before the new registration goes in, or the comparison below
      // would find no change.
      olds.emplace_back(e.key, impl_->effective(e.key));
      impl_->registered.set(e.key, e.value);
    }
  }
  // Registration changes what a key reads only where the user set nothing;
  // only those observers hear of it.
  for (auto& [key, old] : olds) {
    const Value now = objectForKey(key);
    if (!(now == old)) impl_->notify(key, old, now);
  }
}

Value UserDefaults::objectForKey(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->effective(key);
}

Value UserDefaults::persistentObjectForKey(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->persistent.get(key);
}

Value UserDefaults::registeredObjectForKey(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->registered.get(key);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
  const Value v = objectForKey(key);
  if (const std::string* s = v.string()) return *s;
  return std::nullopt;
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
  const Value v = objectForKey(key);
  if (const std::string* s = v.string()) {
    // Text goes through a double first, so "1.5" ends as 1, and text that holds no number as 0.
    return Value(numberFromString(*s).value_or(0.0)).integerValue();
  }
  return v.integerValue();
}

bool UserDefaults::boolForKey(std::string_view key) const {
  const Value v = objectForKey(key);
  if (const std::string* s = v.string()) return numberFromString(*s).value_or(0.0) != 0.0;
  return v.boolValue();
}

double UserDefaults::doubleForKey(std::string_view key) const {
  const Value v = objectForKey(key);
  if (const std::string* s = v.string()) return numberFromString(*s).value_or(0.0);
  return v.doubleValue();
}

float UserDefaults::floatForKey(std::string_view key) const {
  return static_cast<float>(doubleForKey(key));
}

std::optional<Bytes> UserDefaults::dataForKey(std::string_view key) const {
  const Value v = objectForKey(key);
  if (const Bytes* b = v.data()) return *b;
  return std::nullopt;
}

std::optional<Array> UserDefaults::arrayForKey(std::string_view key) const {
  const Value v = objectForKey(key);
  if (const Array* a = v.array()) return *a;
  return std::nullopt;
}

std::optional<Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const {
  const Value v = objectForKey(key);
  if (const Dictionary* d = v.dictionary()) return *d;
  return std::nullopt;
}

// Observers are called on every set, even when the value stays the same; registerDefaults, by
// contrast, compares first.
void UserDefaults::setObject(const Value& value, std::string_view key) {
  Value old, now;
  {
    std::lock_guard lock(impl_->mutex);
    old = impl_->effective(key);
    if (value.isNull()) {
      impl_->persistent.remove(key);
    } else {
      impl_->persistent.set(std::string(key), value);
    }
    // Read again rather than taken from the argument: after a removal the registered value, if
    // there is one, shows through and is what observers must get.
    now = impl_->effective(key);
    // Saving under the lock keeps the file writes in the order of the changes. A failure is logged
    // in save and not reported to the caller.
    impl_->save();
  }
  impl_->notify(key, old, now);
}

void UserDefaults::setInteger(std::int64_t value, std::string_view key) {
  setObject(value, key);
}
void UserDefaults::setBool(bool value, std::string_view key) {
  setObject(value, key);
}
void UserDefaults::setDouble(double value, std::string_view key) {
  setObject(value, key);
}
void UserDefaults::setFloat(float value, std::string_view key) {
  setObject(value, key);
}
void UserDefaults::removeObjectForKey(std::string_view key) {
  setObject(Value(), key);
}

bool UserDefaults::setArchivedObject(const ObjectPtr& object, std::string_view key) {
  auto data = KeyedArchiver::archivedDataWithRootObject(object);
  // When encoding fails, the key keeps its earlier value and no observer is called.
  if (!data) return false;
  setObject(Value(std::move(*data)), key);
  return true;
}

ObjectPtr UserDefaults::archivedObjectForKey(std::string_view key,
                                             const AllowedClasses& allowedClasses) const {
  auto data = dataForKey(key);
  if (!data) return nullptr;
  return KeyedUnarchiver::unarchiveObjectWithData(*data, allowedClasses);
}

bool UserDefaults::setColor(const Color& color, std::string_view key) {
  auto data = KeyedArchiver::archivedDataWithRootColor(color);
  if (!data) return false;
  setObject(Value(std::move(*data)), key);
  return true;
}

std::optional<Color> UserDefaults::colorForKey(std::string_view key) const {
  auto data = dataForKey(key);
  if (!data) return std::nullopt;
  return KeyedUnarchiver::unarchiveColorWithData(*data);
}

UserDefaults::ObserverToken UserDefaults::addObserver(std::string key, Observer observer) {
  std::lock_guard lock(impl_->mutex);
  const ObserverToken token = impl_->nextToken++;
  impl_->observers.push_back(
      Impl::Registration{token, std::move(key), std::make_shared<Observer>(std::move(observer))});
  return token;
}

void UserDefaults::removeObserver(ObserverToken token) {
  std::lock_guard lock(impl_->mutex);
  std::erase_if(impl_->observers, [&](const Impl::Registration& r) { return r.token == token; });
}

void UserDefaults::setInitialValues(const Dictionary& initialValues) {
  std::lock_guard lock(impl_->mutex);
  impl_->initial = initialValues;
}

const Dictionary& UserDefaults::initialValues() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->initial;
}

void UserDefaults::revertToInitialValues(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    Value initial;
    {
      std::lock_guard lock(impl_->mutex);
      // A key without an initial value gives null here, which setObject takes as a removal. The
      // lock ends before that call so observers run without it. Each key is saved and announced on
      // its own.
      initial = impl_->initial.get(key);
    }
    setObject(initial, key);
  }
}

void UserDefaults::revertToInitialValues() {
  std::vector<std::string> keys;
  {
    std::lock_guard lock(impl_->mutex);
    // Copied because observers called between two keys may replace the initial values.
    keys = impl_->initial.keys();
  }
  revertToInitialValues(keys);
}

bool UserDefaults::synchronize() {
  std::lock_guard lock(impl_->mutex);
  return impl_->save();
}

Dictionary UserDefaults::persistentDomain() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->persistent;
}

}  // namespace kh
