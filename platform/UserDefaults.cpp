#include "platform/UserDefaults.hpp"

namespace kh {

struct UserDefaults::Impl {
  Dictionary initial;
};
UserDefaults& UserDefaults::standard() {
  static UserDefaults defaults(defaultFolder());
  return defaults;
}
std::filesystem::path UserDefaults::defaultFolder() {
  return {};
}
UserDefaults::UserDefaults() : impl_(std::make_unique<Impl>()) {}
UserDefaults::UserDefaults(std::filesystem::path) : impl_(std::make_unique<Impl>()) {}
UserDefaults::~UserDefaults() = default;
std::filesystem::path UserDefaults::filePath() const {
  return {};
}
void UserDefaults::registerDefaults(const Dictionary&) {}
Value UserDefaults::objectForKey(std::string_view) const {
  return {};
}
Value UserDefaults::persistentObjectForKey(std::string_view) const {
  return {};
}
std::optional<std::string> UserDefaults::stringForKey(std::string_view) const {
  return std::nullopt;
}
std::int64_t UserDefaults::integerForKey(std::string_view) const {
  return 0;
}
bool UserDefaults::boolForKey(std::string_view) const {
  return false;
}
double UserDefaults::doubleForKey(std::string_view) const {
  return 0;
}
float UserDefaults::floatForKey(std::string_view) const {
  return 0;
}
std::optional<Bytes> UserDefaults::dataForKey(std::string_view) const {
  return std::nullopt;
}
std::optional<Array> UserDefaults::arrayForKey(std::string_view) const {
  return std::nullopt;
}
std::optional<Dictionary> UserDefaults::dictionaryForKey(std::string_view) const {
  return std::nullopt;
}
void UserDefaults::setObject(const Value&, std::string_view) {}
void UserDefaults::setInteger(std::int64_t, std::string_view) {}
void UserDefaults::setBool(bool, std::string_view) {}
void UserDefaults::setDouble(double, std::string_view) {}
void UserDefaults::setFloat(float, std::string_view) {}
void UserDefaults::removeObjectForKey(std::string_view) {}
bool UserDefaults::setArchivedObject(const ObjectPtr&, std::string_view) {
  return false;
}
ObjectPtr UserDefaults::archivedObjectForKey(std::string_view, const AllowedClasses&) const {
  return nullptr;
}
bool UserDefaults::setColor(const Color&, std::string_view) {
  return false;
}
std::optional<Color> UserDefaults::colorForKey(std::string_view) const {
  return std::nullopt;
}
UserDefaults::ObserverToken UserDefaults::addObserver(std::string, Observer) {
  return 0;
}
void UserDefaults::removeObserver(ObserverToken) {}
void UserDefaults::setInitialValues(const Dictionary&) {}
const Dictionary& UserDefaults::initialValues() const {
  return impl_->initial;
}
void UserDefaults::revertToInitialValues(const std::vector<std::string>&) {}
void UserDefaults::revertToInitialValues() {}
bool UserDefaults::synchronize() {
  return false;
}
Dictionary UserDefaults::persistentDomain() const {
  return {};
}

}  // namespace kh
