// ZQAISCollider.hpp: an AIS target with a hull (ais/ZQAISShip.hpp,
// ais/ZQAISAidToNavigation.hpp): its name, its type code (the ship-and-cargo
// type of a ship, the aid type of an aid to navigation), the antenna's
// distances from the four sides in metres and the UTC second of the last
// report. length is bow + stern, beam port + starboard.
#pragma once

#include <string>

#include "ais/ZQAISSender.hpp"

class ZQAISCollider : public ZQAISSender {
 public:
  explicit ZQAISCollider(std::string mmsi) : ZQAISSender(std::move(mmsi)) {}

  static std::shared_ptr<ZQAISCollider> initWithPlist(const kh::Value& plist) {
    return makeFromPlist_<ZQAISCollider>(plist);
  }

  std::string className() const override { return "ZQAISCollider"; }
  SenderClass senderClass() const override { return SenderClass::collider; }
  const std::vector<std::string>& sightingKeys() const override;
  const std::vector<std::string>& staticKeys() const override;
  void updateWithAISMessage(const void* message, int type) override;

  /// Empty when no name has been heard.
  const std::string& colliderName() const { return colliderName_; }
  void setColliderName(std::string name) { set_("colliderName", colliderName_, std::move(name)); }
  int senderType() const { return senderType_; }
  void setSenderType(int type) { set_("senderType", senderType_, type); }
  int antennaDistFromBow() const { return antennaDistFromBow_; }
  void setAntennaDistFromBow(int metres) {
    set_("antennaDistFromBow", antennaDistFromBow_, metres);
  }
  int antennaDistFromStern() const { return antennaDistFromStern_; }
  void setAntennaDistFromStern(int metres) {
    set_("antennaDistFromStern", antennaDistFromStern_, metres);
  }
  int antennaDistFromPort() const { return antennaDistFromPort_; }
  void setAntennaDistFromPort(int metres) {
    set_("antennaDistFromPort", antennaDistFromPort_, metres);
  }
  int antennaDistFromStarboard() const { return antennaDistFromStarboard_; }
  void setAntennaDistFromStarboard(int metres) {
    set_("antennaDistFromStarboard", antennaDistFromStarboard_, metres);
  }
  int utcSeconds() const { return utcSeconds_; }
  void setUtcSeconds(int seconds) { set_("utcSeconds", utcSeconds_, seconds); }

  /// Metres, bow + stern and port + starboard.
  int length() const { return antennaDistFromBow_ + antennaDistFromStern_; }
  int beam() const { return antennaDistFromPort_ + antennaDistFromStarboard_; }

  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;
  std::vector<std::string> keyPathsForValuesAffectingValueForKey(
      std::string_view key) const override;

 protected:
  std::shared_ptr<ZQAISSender> newInstance_() const override {
    return std::make_shared<ZQAISCollider>(mmsiSender());
  }
  /// The trimmed name, or the localised fall-back when nothing is left.
  void setNameFromAIS_(std::string_view name, std::string_view fallback);
  void setDimensions_(std::uint32_t bow, std::uint32_t stern, std::uint32_t port,
                      std::uint32_t starboard);

 private:
  std::string colliderName_;
  int senderType_ = 0;
  int antennaDistFromBow_ = 0;
  int antennaDistFromStern_ = 0;
  int antennaDistFromPort_ = 0;
  int antennaDistFromStarboard_ = 0;
  int utcSeconds_ = 0;
};
