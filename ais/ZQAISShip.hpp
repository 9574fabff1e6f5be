// ZQAISShip.hpp: a ship heard on AIS (class A or B): voyage data from
// messages 5, 19 and 24, and course, speed, heading, rate of turn and
// navigational status from the position reports 1, 2, 3, 18 and 19.
// Not available: course 360, heading 511, rate of turn -900 (degrees a
// minute; +-720 a turn faster than 10 degrees a minute), speed
// kAisSpeedNotAvailableKnots, navigational status -1, no ETA.
#pragma once

#include <optional>
#include <string>

#include "ais/ZQAISCollider.hpp"
#include "platform/Geometry.hpp"

class ZQAISShipTypeVT;
class ZQAISNavigationStatusVT;
class ZQAISRateOfTurnVT;

class ZQAISShip : public ZQAISCollider {
 public:
  explicit ZQAISShip(std::string mmsi) : ZQAISCollider(std::move(mmsi)) {}

  static std::shared_ptr<ZQAISShip> initWithPlist(const kh::Value& plist) {
    return makeFromPlist_<ZQAISShip>(plist);
  }

  std::string className() const override { return "ZQAISShip"; }
  SenderClass senderClass() const override { return SenderClass::ship; }
  const std::vector<std::string>& sightingKeys() const override;
  const std::vector<std::string>& staticKeys() const override;
  void updateWithAISMessage(const void* message, int type) override;

  std::string localizedName() const override;
  std::string localizedType() const override;
  std::string localizedNavigationStatus() const;
  std::string localizedRateOfTurn() const;
  /// The ETA as "%e %b %Y %H:%M" in GMT, or "?".
  std::string localizedETA() const;

  static std::shared_ptr<ZQAISShipTypeVT> shipTypeVT();
  static std::shared_ptr<ZQAISNavigationStatusVT> navigationStatusVT();
  static std::shared_ptr<ZQAISRateOfTurnVT> rateOfTurnVT();

  /// The ETA of message 5 (month * 1000000 + day * 10000 + hour * 100 +
  /// minute) as a moment in GMT, second 0, in the current year or, when its
  /// month has passed, the next. None when a field is "not available" (month
  /// 0, day 0, hour 24, minute 60) or out of range.
  static std::optional<kh::Date> calendarDateFromMMDDHHMMInt(std::uint32_t mmddhhmm);
  /// Degrees a minute from the signed AIS rate-of-turn byte: 127 -> 720,
  /// -127 -> -720, -128 -> -900 (not available), else sign * round((|v| / 4.733)^2).
  static int rateOfTurnFromPseudoRateOfTurn(int pseudoRateOfTurn);
  /// Nautical miles, signed as the rate of turn; 0 when not turning or not known.
  double radiusOfTurnNM() const;
  /// Seconds of arc, x the longitude: the centre of the circle being turned.
  kh::Point lonLatOfCentreOfTurn() const;

  const std::string& callSign() const { return callSign_; }
  void setCallSign(std::string callSign) { set_("callSign", callSign_, std::move(callSign)); }
  /// Empty when none was heard.
  const std::string& vendor() const { return vendor_; }
  void setVendor(std::string vendor) { set_("vendor", vendor_, std::move(vendor)); }
  const std::string& destination() const { return destination_; }
  void setDestination(std::string destination) {
    set_("destination", destination_, std::move(destination));
  }
  const std::optional<kh::Date>& estimatedTimeOfArrival() const { return estimatedTimeOfArrival_; }
  void setEstimatedTimeOfArrival(std::optional<kh::Date> eta) {
    set_("estimatedTimeOfArrival", estimatedTimeOfArrival_, eta);
  }
  int imoNumber() const { return imoNumber_; }
  void setImoNumber(int imo) { set_("imoNumber", imoNumber_, imo); }
  /// Metres.
  double draught() const { return draught_; }
  void setDraught(double metres) { set_("draught", draught_, metres); }
  double courseOverGround() const { return courseOverGround_; }
  void setCourseOverGround(double degrees) { set_("courseOverGround", courseOverGround_, degrees); }
  double speedOverGround() const { return speedOverGround_; }
  void setSpeedOverGround(double knots) { set_("speedOverGround", speedOverGround_, knots); }
  int trueHeading() const { return trueHeading_; }
  void setTrueHeading(int degrees) { set_("trueHeading", trueHeading_, degrees); }
  int rateOfTurn() const { return rateOfTurn_; }
  void setRateOfTurn(int degreesPerMinute) { set_("rateOfTurn", rateOfTurn_, degreesPerMinute); }
  int navigationStatus() const { return navigationStatus_; }
  void setNavigationStatus(int status) { set_("navigationStatus", navigationStatus_, status); }

  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;
  std::vector<std::string> keyPathsForValuesAffectingValueForKey(
      std::string_view key) const override;

 protected:
  std::shared_ptr<ZQAISSender> newInstance_() const override {
    return std::make_shared<ZQAISShip>(mmsiSender());
  }

 private:
  void setMotion_(std::uint32_t heading, std::uint32_t course, std::uint32_t speed);

  std::string callSign_ = "?";
  std::string vendor_;
  std::string destination_ = "?";
  std::optional<kh::Date> estimatedTimeOfArrival_;
  int imoNumber_ = 0;
  double draught_ = 0.0;
  double courseOverGround_ = 360.0;
  double speedOverGround_ = 0.0;
  // Not reported until a position report comes (never shown as a heading of 0).
  int trueHeading_ = 511;
  int rateOfTurn_ = -900;
  int navigationStatus_ = -1;
};
