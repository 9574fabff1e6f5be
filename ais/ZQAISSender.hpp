// ZQAISSender.hpp: one AIS target, a station heard on the AIS channels, and
// the root of the target classes (ais/ZQAISBaseStation.hpp,
// ais/ZQAISSearchAndRescueAircraft.hpp, ais/ZQAISCollider.hpp with
// ais/ZQAISShip.hpp and ais/ZQAISAidToNavigation.hpp).
//
// A target holds what the decoded messages (ais/Lookout.h) said about its
// station, in display units: positions in seconds of arc (north and east
// positive; 327600 and 651600, 91 and 181 degrees, mean not available),
// courses in degrees, speeds in knots. Every property is observable by its
// key (valueForKey); the derived texts (localized...) announce a change
// whenever their source value changes. A message is applied by
// updateWithAISMessage, which runs from the most specific class down to this
// one; this one stamps lastSeen and posts ZQNAISSenderUpdated.
//
// A target keeps a history of sightings: dictionaries of its sightingKeys
// values. Its file form (the AIS database, ais/ZQAISController.hpp) is a
// dictionary of its staticKeys values.
//
// Example:
//   auto ship = std::make_shared<ZQAISShip>("235009802");
//   ship->updateWithAISMessage(&decodedType1, 1);   // position, course, speed
//   ship->localizedName();                          // "Ship" until a name arrives
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Date.hpp"
#include "platform/Log.hpp"
#include "platform/Object.hpp"
#include "platform/Observable.hpp"
#include "platform/Value.hpp"

namespace kh {
class UndoManager;
}
class ZQAISPositionAccuracyVT;
class ZQAISPositionFixingDeviceTypeVT;
class ZQAISCountryVT;

class ZQAISSender : public kh::Object {
 public:
  /// The exact class of a target, for the per-class sighting lists and the file.
  enum class SenderClass {
    sender,
    baseStation,
    searchAndRescueAircraft,
    collider,
    ship,
    aidToNavigation
  };

  /// A target with the given MMSI (nine digits) and nothing heard yet.
  explicit ZQAISSender(std::string mmsi);
  ~ZQAISSender() override;

  /// A target from a dictionary of the AIS database file, or null after the log
  /// line "Failed to init ZQAISSender. Returning nil." when it has no string
  /// "mmsiSender". Values of a wrong type are skipped, each with a log line.
  static std::shared_ptr<ZQAISSender> initWithPlist(const kh::Value& plist);

  std::string className() const override { return "ZQAISSender"; }
  virtual SenderClass senderClass() const { return SenderClass::sender; }

  /// Keys of a sighting and of the file form, the superclass's first.
  virtual const std::vector<std::string>& sightingKeys() const;
  virtual const std::vector<std::string>& staticKeys() const;

  /// Applies one decoded message (the AisMessageN record of the type), down
  /// the class chain; ends by stamping lastSeen and posting ZQNAISSenderUpdated.
  virtual void updateWithAISMessage(const void* message, int type);

  /// Appends a sighting of the current values (not undoable) and posts
  /// ZQNAISSightingsNeedRebuilding.
  void recordSighting();
  /// Undoable edits of the sighting list ("Add Sighting", "Delete Sighting").
  /// An index outside the list is ignored (insert: above the count; remove: at
  /// or above it; either: negative).
  void insertObject(const kh::Value& sighting, long index);
  void removeObjectFromSightingsAtIndex(long index);
  /// The current sighting dictionary (the sightingKeys values that are not empty).
  kh::Dictionary currentSighting() const;

  /// A new target of the same class: the current staticKeys values, no
  /// sightings, then the sighting's values. Null when the class can't be made.
  std::shared_ptr<ZQAISSender> copyWithHistoricalValuesFromSighting(
      const kh::Value& sighting) const;

  /// True when |lat| <= 324000 and |lon| <= 648000 (90 and 180 degrees).
  bool hasValidPosition() const;

  virtual std::string localizedName() const;
  virtual std::string localizedType() const;
  /// lastSeen as "%e %b %Y %H:%M" in the machine's zone, or "Not seen this session".
  std::string localizedLastSeen() const;
  std::string localizedPositionAccuracy() const;
  std::string localizedPositionFixingDeviceType() const;
  /// The country (or coast station, group, regional or national authority) of the MMSI.
  std::string localizedCountry() const;

  static std::shared_ptr<ZQAISPositionAccuracyVT> positionAccuracyVT();
  static std::shared_ptr<ZQAISPositionFixingDeviceTypeVT> positionFixingDeviceTypeVT();
  static std::shared_ptr<ZQAISCountryVT> countryVT();

  // Fields.
  const std::string& mmsiSender() const { return mmsiSender_; }
  void setMmsiSender(std::string mmsi);
  bool isOwnVessel() const { return isOwnVessel_; }
  void setIsOwnVessel(bool own) { set_("isOwnVessel", isOwnVessel_, own); }
  int positionFixingDeviceType() const { return positionFixingDeviceType_; }
  void setPositionFixingDeviceType(int type) {
    set_("positionFixingDeviceType", positionFixingDeviceType_, type);
  }
  double lat() const { return lat_; }
  void setLat(double lat) { set_("lat", lat_, lat); }
  double lon() const { return lon_; }
  void setLon(double lon) { set_("lon", lon_, lon); }
  /// 1 high, 0 low, -1 not reported.
  int positionAccuracy() const { return positionAccuracy_; }
  void setPositionAccuracy(int accuracy) { set_("positionAccuracy", positionAccuracy_, accuracy); }
  const std::optional<kh::Date>& lastSeen() const { return lastSeen_; }
  void setLastSeen(std::optional<kh::Date> date) { set_("lastSeen", lastSeen_, date); }
  int timeZoneOffsetSeconds() const { return timeZoneOffsetSeconds_; }
  void setTimeZoneOffsetSeconds(int seconds) {
    set_("timeZoneOffsetSeconds", timeZoneOffsetSeconds_, seconds);
  }
  /// Sighting dictionaries, oldest first.
  const kh::Array& sightings() const { return sightings_; }
  void setSightings(kh::Array sightings);
  /// 3 being received (set by the controller); other values are the application's.
  int receivingStatus() const { return receivingStatus_; }
  void setReceivingStatus(int status) { set_("receivingStatus", receivingStatus_, status); }
  /// The picture's address as text; empty when none.
  const std::string& imageURL() const { return imageURL_; }
  void setImageURL(std::string url) { set_("imageURL", imageURL_, std::move(url)); }
  const std::string& userComments() const { return userComments_; }
  void setUserComments(std::string comments) {
    set_("userComments", userComments_, std::move(comments));
  }

  kh::Value valueForKey(std::string_view key) const override;
  /// Sets a field from a property-list value; false (nothing changed) for an
  /// unknown key or a value of the wrong type or range.
  bool setValueForKey(std::string_view key, const kh::Value& value) override;
  std::vector<std::string> keyPathsForValuesAffectingValueForKey(
      std::string_view key) const override;

  /// Where the undoable edits register: the application hands over its key
  /// window's undo manager; with no source, or a null answer, nothing is
  /// registered. Shared by the targets and the AIS controller.
  static void setUndoManagerSource(std::function<kh::UndoManager*()> source);
  static kh::UndoManager* undoManager();

  /// Counts every change of any target's mmsiSender (lets the controller keep
  /// its look-up by MMSI up to date).
  static std::uint64_t mmsiChangeCount();
  /// Counts every change of any target's sightings (lets the controller know
  /// whether its per-class lists may still be as last rebuilt).
  static std::uint64_t sightingsChangeCount();

  // Conversions of raw radio units shared by the target classes.
  static double secondsOfArcFromRaw(std::int32_t raw) { return raw * 60.0 / 10000.0; }
  static double courseFromRaw(std::uint32_t raw) { return raw / 10.0; }
  /// A 6-bit text as targets and safety messages show it: up to the first
  /// "@" (the character that fills a text's unused places), less blanks at
  /// both ends. The C records keep the characters as received.
  static std::string trimmedAISText(std::string_view text);

 protected:
  template <typename T, typename U>
  void set_(std::string_view key, T& member, U&& value) {
    kh::setAndNotify(*this, key, member, std::forward<U>(value));
  }
  /// A plain new object of the same class (copies), or null.
  virtual std::shared_ptr<ZQAISSender> newInstance_() const;
  /// Reads the staticKeys present in a file dictionary; false without an MMSI.
  bool readPlist_(const kh::Value& plist);

  template <typename T>
  static std::shared_ptr<T> makeFromPlist_(const kh::Value& plist) {
    auto target = std::make_shared<T>(std::string());
    if (!target->readPlist_(plist)) {
      kh::log("Failed to init ZQAISSender. Returning nil.");
      return nullptr;
    }
    return target;
  }

  // Typed readers of property-list values for setValueForKey: false for a
  // value of another type or out of range (the member is left as it was).
  static bool intFrom_(const kh::Value& value, int& out);
  static bool doubleFrom_(const kh::Value& value, double& out);
  static bool boolFrom_(const kh::Value& value, bool& out);
  static bool stringFrom_(const kh::Value& value, std::string& out);
  static bool dateFrom_(const kh::Value& value, std::optional<kh::Date>& out);
  /// A setter by key for a typed value read by one of the readers above.
  template <typename T, typename Reader>
  bool setFrom_(std::string_view key, T& member, const kh::Value& value, Reader reader) {
    T read{};
    if (!reader(value, read)) return false;
    set_(key, member, std::move(read));
    return true;
  }

  /// The texts of a date, "%e %b %Y %H:%M", in GMT or the machine's zone.
  static std::string formatDateGMT_(kh::Date date);

 private:
  void registerSightingsUndo_(std::function<void(ZQAISSender&)> action, std::string_view name);

  std::string mmsiSender_;
  bool isOwnVessel_ = false;
  int positionFixingDeviceType_ = 0;
  double lat_ = 327600.0;
  double lon_ = 651600.0;
  int positionAccuracy_ = -1;
  std::optional<kh::Date> lastSeen_;
  int timeZoneOffsetSeconds_ = 0;
  kh::Array sightings_;
  int receivingStatus_ = 0;
  std::string imageURL_;
  std::string userComments_;
};
