// ZQAISAidToNavigation.hpp: an aid to navigation reporting by AIS message 21
// (a buoy, beacon, light or platform, real or virtual). senderType holds the
// aid type (0-31).
#pragma once

#include "ais/ZQAISCollider.hpp"

// A forward declaration is enough because the header only names the class inside a shared_ptr
// return type.
class ZQAISAtoNTypeVT;

// The key strings given to the setters must match those in valueForKey, setValueForKey and the key
// lists, since nothing ties them together at compile time.
class ZQAISAidToNavigation : public ZQAISCollider {
 public:
  explicit ZQAISAidToNavigation(std::string mmsi) : ZQAISCollider(std::move(mmsi)) {}

  static std::shared_ptr<ZQAISAidToNavigation> initWithPlist(const kh::Value& plist) {
    return makeFromPlist_<ZQAISAidToNavigation>(plist);
  }

  std::string className() const override { return "ZQAISAidToNavigation"; }
  SenderClass senderClass() const override { return SenderClass::aidToNavigation; }
  const std::vector<std::string>& sightingKeys() const override;
  const std::vector<std::string>& staticKeys() const override;
  void updateWithAISMessage(const void* message, int type) override;

  std::string localizedName() const override;
  std::string localizedType() const override;
  static std::shared_ptr<ZQAISAtoNTypeVT> atoNTypeVT();

  bool offPosition() const { return offPosition_; }
  void setOffPosition(bool off) { set_("offPosition", offPosition_, off); }
  bool isVirtual() const { return isVirtual_; }
  void setVirtual(bool isVirtual) { set_("isVirtual", isVirtual_, isVirtual); }

  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

 protected:
  // The new object has this same class but takes over only the MMSI. Both flags start as false and
  // have to be filled in by the caller.
  std::shared_ptr<ZQAISSender> newInstance_() const override {
    return std::make_shared<ZQAISAidToNavigation>(mmsiSender());
  }

 private:
  // Stays false until a type 21 message, the setter or a keyed write changes it, so false can also
  // mean that nothing has been reported yet.
  bool offPosition_ = false;
  bool isVirtual_ = false;
};
