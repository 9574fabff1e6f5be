/*
 * Takes the name, type code, antenna distances and UTC second out of decoded AIS messages and
 * offers them by key. updateWithAISMessage picks the record type from the message number and
 * stores the fields through the setters, then hands the same message to ZQAISSender. The key lists
 * name what belongs to a sighting and what belongs to the target itself. Length and beam are not
 * stored but added up from the distances on each read.
 */
#include "ais/ZQAISCollider.hpp"

#include "ais/AisText.hpp"
#include "ais/Lookout.h"
#include "ais/LookoutConstants.hpp"

namespace {

// Copies the base list before adding to it, because the base class hands out a reference to its
// own list.
std::vector<std::string> appended(const std::vector<std::string>& base,
                                  std::initializer_list<const char*> more) {
  std::vector<std::string> keys = base;
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

}  // namespace

const std::vector<std::string>& ZQAISCollider::sightingKeys() const {
  static const std::vector<std::string> keys =
      appended(ZQAISSender::sightingKeys(), {"utcSeconds"});
  return keys;
}

const std::vector<std::string>& ZQAISCollider::staticKeys() const {
  // ZQAISController::saveSenders writes the values of these keys, so a key added here also needs a
  // branch in valueForKey.
  static const std::vector<std::string> keys =
      appended(ZQAISSender::staticKeys(),
               {"colliderName", "senderType", "antennaDistFromBow", "antennaDistFromStern",
                "antennaDistFromPort", "antennaDistFromStarboard"});
  return keys;
}

void ZQAISCollider::setNameFromAIS_(std::string_view name, std::string_view fallback) {
  // The fallback is stored like a name that was heard, so valueForKey then gives it out instead of
  // null.
  std::string trimmed = trimmedAISText(name);
  setColliderName(trimmed.empty() ? kh::aisText(fallback) : std::move(trimmed));
}

void ZQAISCollider::setDimensions_(std::uint32_t bow, std::uint32_t stern, std::uint32_t port,
                                   std::uint32_t starboard) {
  setAntennaDistFromBow(static_cast<int>(bow));
  setAntennaDistFromStern(static_cast<int>(stern));
  setAntennaDistFromPort(static_cast<int>(port));
  setAntennaDistFromStarboard(static_cast<int>(starboard));
}

// type must be the number of the record that message points to, because the casts below check
// nothing.
void ZQAISCollider::updateWithAISMessage(const void* message, int type) {
  if (message == nullptr) return;
  switch (type) {
    case 1:
    case 2:
      // Type 2 is read through the record of type 1, so both must keep utcSecond in the same
      // place.
      setUtcSeconds(static_cast<const AisMessage1*>(message)->utcSecond);
      break;
    case 3:
      setUtcSeconds(static_cast<const AisMessage3*>(message)->utcSecond);
      break;
    case 5: {
      const auto* m = static_cast<const AisMessage5*>(message);
      setNameFromAIS_(m->name, "Unnamed Vessel");
      setSenderType(m->shipType);
      setDimensions_(m->distanceToBow, m->distanceToStern, m->distanceToPort,
                     m->distanceToStarboard);
      break;
    }
    case 18:
      setUtcSeconds(static_cast<const AisMessage18*>(message)->utcSecond);
      break;
    case 19: {
      const auto* m = static_cast<const AisMessage19*>(message);
      setNameFromAIS_(m->name, "Unnamed Vessel");
      setUtcSeconds(m->utcSecond);
      setSenderType(m->shipType);
      setDimensions_(m->distanceToBow, m->distanceToStern, m->distanceToPort,
                     m->distanceToStarboard);
      break;
    }
    case 21: {
      // The name is trimmed before the extension is joined to it, so that padding does not end up
      // in the middle; setNameFromAIS_ trims the joined text again and falls back when nothing is
      // left.
      const auto* m = static_cast<const AisMessage21*>(message);
      // The name field holds 20 characters; longer names go on in the extension.
      setNameFromAIS_(trimmedAISText(m->name) + trimmedAISText(m->nameExtension),
                      "Unnamed Aid to Navigation");
      setSenderType(m->aidType);
      setDimensions_(m->distanceToBow, m->distanceToStern, m->distanceToPort,
                     m->distanceToStarboard);
      setUtcSeconds(m->utcSecond);
      break;
    }
    case 24: {
      const auto* m = static_cast<const AisMessage24*>(message);
      // Part 0 carries the name, part 1 the type and dimensions. Each part leaves the fields of
      // the other alone, so a target fills up over two messages.
      if (m->partNumber == 0) {
        setNameFromAIS_(m->name, "Unnamed Vessel");
      } else if (m->partNumber == 1) {
        setSenderType(m->shipType);
        setDimensions_(m->distanceToBow, m->distanceToStern, m->distanceToPort,
                       m->distanceToStarboard);
      }
      break;
    }
    default:
      break;
  }
  // Runs for every type, also those without a case above, so the base class can take its own
  // fields.
  ZQAISSender::updateWithAISMessage(message, type);
}

kh::Value ZQAISCollider::valueForKey(std::string_view key) const {
  if (key == "colliderName") return colliderName_.empty() ? kh::Value() : kh::Value(colliderName_);
  if (key == "senderType") return senderType_;
  if (key == "antennaDistFromBow") return antennaDistFromBow_;
  if (key == "antennaDistFromStern") return antennaDistFromStern_;
  if (key == "antennaDistFromPort") return antennaDistFromPort_;
  if (key == "antennaDistFromStarboard") return antennaDistFromStarboard_;
  if (key == "utcSeconds") return utcSeconds_;
  // Derived values can be read by key but have no branch in setValueForKey; they change through
  // the four distances.
  if (key == "length") return length();
  if (key == "beam") return beam();
  return ZQAISSender::valueForKey(key);
}

bool ZQAISCollider::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "colliderName") return setFrom_(key, colliderName_, value, stringFrom_);
  if (key == "senderType") return setFrom_(key, senderType_, value, intFrom_);
  if (key == "antennaDistFromBow") return setFrom_(key, antennaDistFromBow_, value, intFrom_);
  if (key == "antennaDistFromStern") return setFrom_(key, antennaDistFromStern_, value, intFrom_);
  if (key == "antennaDistFromPort") return setFrom_(key, antennaDistFromPort_, value, intFrom_);
  if (key == "antennaDistFromStarboard") {
    return setFrom_(key, antennaDistFromStarboard_, value, intFrom_);
  }
  if (key == "utcSeconds") return setFrom_(key, utcSeconds_, value, intFrom_);
  return ZQAISSender::setValueForKey(key, value);
}

std::vector<std::string> ZQAISCollider::keyPathsForValuesAffectingValueForKey(
    std::string_view key) const {
  // Names the stored keys behind a derived one, so that a change of either distance also counts as
  // a change of the sum: with bow 30 and stern 120, length is 150, and a new bow of 40 makes it
  // 160.
  if (key == "length") return {"antennaDistFromBow", "antennaDistFromStern"};
  if (key == "beam") return {"antennaDistFromPort", "antennaDistFromStarboard"};
  if (key == "localizedName") return {"colliderName"};
  if (key == "localizedType") return {"senderType"};
  return ZQAISSender::keyPathsForValuesAffectingValueForKey(key);
}
