/*
 * Adds two flags, off position and virtual, to the state a ZQAISCollider keeps. A type 21 message
 * sets them through their setters, and each non-null message then goes on to the base class.
 * Access by key answers for the two flags here and passes other keys down, while the key lists
 * extend those of the base.
 */
#include "ais/ZQAISAidToNavigation.hpp"

#include "ais/AisText.hpp"
#include "ais/Lookout.h"
#include "ais/LookoutConstants.hpp"
#include "ais/ZQAISAtoNTypeVT.hpp"

const std::vector<std::string>& ZQAISAidToNavigation::sightingKeys() const {
  // Built on the first call and shared by all objects afterwards. The qualified base call matters:
  // a virtual one would come back here and re-enter this initialisation.
  static const std::vector<std::string> keys = [this] {
    std::vector<std::string> k = ZQAISCollider::sightingKeys();
    k.emplace_back("offPosition");
    return k;
  }();
  return keys;
}

const std::vector<std::string>& ZQAISAidToNavigation::staticKeys() const {
  static const std::vector<std::string> keys = [this] {
    std::vector<std::string> k = ZQAISCollider::staticKeys();
    k.emplace_back("isVirtual");
    return k;
  }();
  return keys;
}

void ZQAISAidToNavigation::updateWithAISMessage(const void* message, int type) {
  if (message == nullptr) return;
  // The cast is unchecked, so type must match the record that message points to.
  if (type == 21) {
    const auto* m = static_cast<const AisMessage21*>(message);
    setOffPosition(m->offPosition != 0);
    setVirtual(m->virtualAid != 0);
  }
  ZQAISCollider::updateWithAISMessage(message, type);
}

std::string ZQAISAidToNavigation::localizedName() const {
  return colliderName().empty() ? kh::aisText("Aid to navigation") : colliderName();
}

std::string ZQAISAidToNavigation::localizedType() const {
  return atoNTypeVT()->transformedValue(kh::Value(senderType())).stringValue();
}

std::shared_ptr<ZQAISAtoNTypeVT> ZQAISAidToNavigation::atoNTypeVT() {
  return ZQAISAtoNTypeVT::shared();
}

kh::Value ZQAISAidToNavigation::valueForKey(std::string_view key) const {
  if (key == "offPosition") return offPosition_;
  if (key == "isVirtual") return isVirtual_;
  return ZQAISCollider::valueForKey(key);
}

bool ZQAISAidToNavigation::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "offPosition") return setFrom_(key, offPosition_, value, boolFrom_);
  if (key == "isVirtual") return setFrom_(key, isVirtual_, value, boolFrom_);
  return ZQAISCollider::setValueForKey(key, value);
}
