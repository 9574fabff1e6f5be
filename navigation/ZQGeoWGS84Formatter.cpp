// ZQGeoWGS84Formatter.cpp: the display settings of the position formatters.
#include "navigation/ZQGeoWGS84Formatter.hpp"

#include "navigation/NavigationConstants.hpp"
#include "platform/UserDefaults.hpp"

ZQGeoWGS84Formatter::ZQGeoWGS84Formatter()
    : ZQGeoWGS84Formatter(kh::UserDefaults::standard(), kh::NotificationCenter::defaultCenter()) {}

// Only the references are stored, so both objects must outlive the formatter. No setting is read
// until awakeFromNib or changeGeoFormat runs.
ZQGeoWGS84Formatter::ZQGeoWGS84Formatter(kh::UserDefaults& defaults, kh::NotificationCenter& center)
    : defaults_(defaults), center_(center) {}

ZQGeoWGS84Formatter::~ZQGeoWGS84Formatter() {
  // The registered callback captures this, so it must not stay registered once the formatter is
  // gone.
  center_.removeObserver(token_);
}

void ZQGeoWGS84Formatter::awakeFromNib() {
  changeGeoFormat(nullptr);
  // A token of 0 means not yet observing. The settings above are read before this test, so a
  // repeated call still refreshes them but adds no second observer.
  if (token_ != 0) return;
  token_ = center_.addObserver(this, kZQNGeoFormatChanged, nullptr,
                               [this](const kh::Notification& n) { changeGeoFormat(&n); });
}

void ZQGeoWGS84Formatter::changeGeoFormat(const kh::Notification* notification) {
  // Null stands for "read everything"; it results from a missing notification or from one whose
  // user info holds no string under this key.
  const std::string* named =
      notification != nullptr ? notification->userInfo[kZQKGeoFormatDefaultName].string() : nullptr;
  auto wants = [named](std::string_view key) { return named == nullptr || *named == key; };
  if (wants(kZQDPositionDisplayFormat)) {
    setFormat(patternForDisplayFormat(defaults_.integerForKey(kZQDPositionDisplayFormat)));
  }
  if (wants(kZQDSouthPositive)) setSouthPositive(defaults_.boolForKey(kZQDSouthPositive));
  if (wants(kZQDWestPositive)) setWestPositive(defaults_.boolForKey(kZQDWestPositive));
}

void ZQGeoWGS84Formatter::postGeoFormatChanged(std::string_view defaultName,
                                               kh::NotificationCenter& center) {
  // Only the setting's name travels, and observers fetch the value from their defaults, so store
  // the new value before posting.
  center.postNotificationName(kZQNGeoFormatChanged, nullptr,
                              kh::Dictionary{{std::string(kZQKGeoFormatDefaultName), defaultName}});
}

std::string ZQGeoWGS84Formatter::patternForDisplayFormat(long long displayFormat) {
  switch (displayFormat) {
    case 1:
      return "#0\u00B0 00.000' L";
    case 2:
      return "#0\u00B0 00' 00\" L";
    case 3:
      return "#0\u00B0 00' 00.0\" L";
    default:
      return "#0\u00B0 00.00' L";
  }
}
