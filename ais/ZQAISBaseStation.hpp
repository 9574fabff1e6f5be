// ZQAISBaseStation.hpp: an AIS base station (message 4): a shore station
// that reports its position and the UTC date and time.
#pragma once

#include <optional>

#include "ais/ZQAISSender.hpp"

class ZQAISBaseStation : public ZQAISSender {
 public:
  explicit ZQAISBaseStation(std::string mmsi) : ZQAISSender(std::move(mmsi)) {}

  static std::shared_ptr<ZQAISBaseStation> initWithPlist(const kh::Value& plist) {
    return makeFromPlist_<ZQAISBaseStation>(plist);
  }

  std::string className() const override { return "ZQAISBaseStation"; }
  SenderClass senderClass() const override { return SenderClass::baseStation; }
  const std::vector<std::string>& sightingKeys() const override;
  void updateWithAISMessage(const void* message, int type) override;

  std::string localizedName() const override;
  std::string localizedType() const override;

  /// The UTC date and time the station reported; none when a field was not
  /// available (year, month or day 0, hour 24, minute or second 60) or out of range.
  const std::optional<kh::Date>& transmissionDate() const { return transmissionDate_; }
  void setTransmissionDate(std::optional<kh::Date> date) {
    set_("transmissionDate", transmissionDate_, date);
  }

  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

 protected:
  std::shared_ptr<ZQAISSender> newInstance_() const override {
    return std::make_shared<ZQAISBaseStation>(mmsiSender());
  }

 private:
  std::optional<kh::Date> transmissionDate_;
};
