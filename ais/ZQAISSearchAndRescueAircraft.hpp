// ZQAISSearchAndRescueAircraft.hpp: a search-and-rescue aircraft reporting
// by AIS message 9: course in degrees (360 not available), speed in whole
// knots (kAisSpeedNotAvailableKnots when not available), altitude in metres
// (4095 not available).
#pragma once

#include "ais/ZQAISSender.hpp"

class ZQAISSearchAndRescueAircraft : public ZQAISSender {
 public:
  explicit ZQAISSearchAndRescueAircraft(std::string mmsi) : ZQAISSender(std::move(mmsi)) {}

  // Instantiating the helper with this class makes an aircraft, not a plain sender. The keys read
  // are the inherited staticKeys, so course, speed, altitude and second keep their defaults here;
  // their past values live in the sightings.
  static std::shared_ptr<ZQAISSearchAndRescueAircraft> initWithPlist(const kh::Value& plist) {
    return makeFromPlist_<ZQAISSearchAndRescueAircraft>(plist);
  }

  std::string className() const override { return "ZQAISSearchAndRescueAircraft"; }
  SenderClass senderClass() const override { return SenderClass::searchAndRescueAircraft; }
  const std::vector<std::string>& sightingKeys() const override;
  void updateWithAISMessage(const void* message, int type) override;

  std::string localizedName() const override;
  std::string localizedType() const override;

  double courseOverGround() const { return courseOverGround_; }
  // The setters pass the same key that valueForKey answers to, so an observer of the key is told
  // of the change.
  void setCourseOverGround(double degrees) { set_("courseOverGround", courseOverGround_, degrees); }
  double speedOverGround() const { return speedOverGround_; }
  void setSpeedOverGround(double knots) { set_("speedOverGround", speedOverGround_, knots); }
  int utcSeconds() const { return utcSeconds_; }
  void setUtcSeconds(int seconds) { set_("utcSeconds", utcSeconds_, seconds); }
  int altitude() const { return altitude_; }
  void setAltitude(int metres) { set_("altitude", altitude_, metres); }

  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

 protected:
  // copyWithHistoricalValuesFromSighting builds its copy through this override. With the base
  // version the copy would be a plain ZQAISSender, which has no fields for the course, speed,
  // altitude and utcSeconds of a sighting.
  std::shared_ptr<ZQAISSender> newInstance_() const override {
    return std::make_shared<ZQAISSearchAndRescueAircraft>(mmsiSender());
  }

 private:
  // 360 lies just past the real courses, so an aircraft not heard yet reads as having none.
  double courseOverGround_ = 360.0;
  double speedOverGround_ = 0.0;
  int utcSeconds_ = 0;
  // Starts at the not-available value, so that no height is shown before a report brings one.
  int altitude_ = 4095;
};
