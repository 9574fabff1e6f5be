/*
 * Keeps a ship's voyage and motion values current from decoded AIS messages and gives them out by
 * key, as display text and as turning geometry. updateWithAISMessage picks the record layout by
 * message type, converts raw units, stores the results through the setters and then passes the
 * same message to ZQAISCollider. The geometry and text methods work from these stored values, not
 * from raw ones. Keys without a branch here go on to the base class.
 */
#include "ais/ZQAISShip.hpp"

#include <cmath>
#include <numbers>

#include "ais/AisText.hpp"
#include "ais/Lookout.h"
#include "ais/LookoutConstants.hpp"
#include "ais/ZQAISNavigationStatusVT.hpp"
#include "ais/ZQAISRateOfTurnVT.hpp"
#include "ais/ZQAISShipTypeVT.hpp"
#include "platform/Dates.hpp"
#include "platform/RunLoop.hpp"

namespace {

std::vector<std::string> appended(const std::vector<std::string>& base,
                                  std::initializer_list<const char*> more) {
  std::vector<std::string> keys = base;
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// Trims first, so a field holding only padding also becomes "?", the text callSign_ and
// destination_ start with.
std::string textOrQuestionMark(std::string_view text) {
  std::string trimmed = ZQAISSender::trimmedAISText(text);
  return trimmed.empty() ? std::string("?") : trimmed;
}

}  // namespace

const std::vector<std::string>& ZQAISShip::sightingKeys() const {
  // Built once, on the first call, so the returned reference stays valid. A key added here needs a
  // branch in valueForKey and setValueForKey, or it falls through to the base class.
  static const std::vector<std::string> keys =
      appended(ZQAISCollider::sightingKeys(),
               {"destination", "estimatedTimeOfArrival", "courseOverGround", "speedOverGround",
                "trueHeading", "rateOfTurn", "navigationStatus"});
  return keys;
}

const std::vector<std::string>& ZQAISShip::staticKeys() const {
  static const std::vector<std::string> keys =
      appended(ZQAISCollider::staticKeys(), {"callSign", "vendor", "imoNumber", "draught"});
  return keys;
}

void ZQAISShip::setMotion_(std::uint32_t heading, std::uint32_t course, std::uint32_t speed) {
  setTrueHeading(static_cast<int>(heading));
  setCourseOverGround(courseFromRaw(course));
  // The marker is compared while still raw; divided by 10 it would pass for a real speed. A raw
  // 123 is 12.3 knots.
  setSpeedOverGround(speed == kh::kAisSpeedNotAvailable ? kh::kAisSpeedNotAvailableKnots
                                                        : speed / 10.0);
}

// The type must name the record that message points to, as the pointer is cast without a check. A
// null message changes nothing, not even in the base class.
void ZQAISShip::updateWithAISMessage(const void* message, int type) {
  if (message == nullptr) return;
  switch (type) {
    case 1:
    case 2: {
      const auto* m = static_cast<const AisMessage1*>(message);
      setMotion_(m->trueHeading, m->courseOverGround, m->speedOverGround);
      // The cast to a signed byte gives the turn its side: 236 becomes -20, which is 18 degrees a
      // minute to port.
      setRateOfTurn(rateOfTurnFromPseudoRateOfTurn(static_cast<std::int8_t>(m->rateOfTurn)));
      setNavigationStatus(m->navigationalStatus);
      break;
    }
    case 3: {
      const auto* m = static_cast<const AisMessage3*>(message);
      setMotion_(m->trueHeading, m->courseOverGround, m->speedOverGround);
      setRateOfTurn(rateOfTurnFromPseudoRateOfTurn(static_cast<std::int8_t>(m->rateOfTurn)));
      setNavigationStatus(m->navigationalStatus);
      break;
    }
    case 5: {
      const auto* m = static_cast<const AisMessage5*>(message);
      setDestination(textOrQuestionMark(m->destination));
      setCallSign(textOrQuestionMark(m->callSign));
      // An ETA that is not available comes back as none and so clears one stored earlier.
      setEstimatedTimeOfArrival(calendarDateFromMMDDHHMMInt(m->eta));
      setImoNumber(static_cast<int>(m->imoNumber));
      setDraught(m->draught / 10.0);
      break;
    }
    case 18: {
      const auto* m = static_cast<const AisMessage18*>(message);
      // These reports set no rate of turn or navigational status here, so values stored earlier
      // stay.
      setMotion_(m->trueHeading, m->courseOverGround, m->speedOverGround);
      break;
    }
    case 19: {
      const auto* m = static_cast<const AisMessage19*>(message);
      setMotion_(m->trueHeading, m->courseOverGround, m->speedOverGround);
      break;
    }
    case 24: {
      const auto* m = static_cast<const AisMessage24*>(message);
      if (m->partNumber == 1) {
        setCallSign(textOrQuestionMark(m->callSign));
        setVendor(textOrQuestionMark(m->vendorId));
      }
      break;
    }
    default:
      break;
  }
  ZQAISCollider::updateWithAISMessage(message, type);
}

std::optional<kh::Date> ZQAISShip::calendarDateFromMMDDHHMMInt(std::uint32_t mmddhhmm) {
  // Takes off two decimal digits at a time: 12251830 gives month 12, day 25, 18:30.
  const int month = static_cast<int>(mmddhhmm / 1000000);
  const int day = static_cast<int>(mmddhhmm / 10000 % 100);
  const int hour = static_cast<int>(mmddhhmm / 100 % 100);
  const int minute = static_cast<int>(mmddhhmm % 100);
  // ITU-R M.1371 marks each field not available by month 0, day 0, hour 24
  // and minute 60: such an ETA is no date at all.
  if (month == 0 || day == 0 || hour >= 24 || minute >= 60) return std::nullopt;
  // The ETA is in GMT, so today's month must be too. Only months are compared: in November, month
  // 3 falls in the next year, while month 11 stays in this one whatever its day.
  const kh::CalendarDate today = kh::calendarDate(kh::RunLoop::main().now(), kh::TimeZone::gmt());
  // An ETA is ahead: a month already past this year is next year's.
  const int year = month < today.month ? today.year + 1 : today.year;
  return kh::dateFromCalendar(year, month, day, hour, minute, 0, kh::TimeZone::gmt());
}

// Codes 1 to 3 round to 0 and so read as not turning; 4 is the first to give 1. Code 126 gives
// 709, which leaves 720 to the fast-turn codes alone.
int ZQAISShip::rateOfTurnFromPseudoRateOfTurn(int v) {
  if (v == kh::kAisRateOfTurnFastStarboard) return kh::kAisRateOfTurnFastDegrees;
  if (v == kh::kAisRateOfTurnFastPort) return -kh::kAisRateOfTurnFastDegrees;
  // Must come before the formula, which would make -128 a turn of -731.
  if (v == kh::kAisRateOfTurnNotAvailable) return kh::kAisRateOfTurnNotAvailableDegrees;
  // ITU-R M.1371: the byte is 4.733 * sqrt(degrees a minute), signed.
  const double magnitude = std::round(std::pow(std::abs(v) / 4.733, 2.0));
  // Squaring loses the sign, so it is put back here: -20 gives 17.86, rounded to 18, then -18.
  return v < 0 ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
}

// Divides knots by radians an hour, which leaves nautical miles. At 12 knots and 10 degrees a
// minute, 10.47 is cut to 10 and the radius is 1.2, or -1.2 for the same turn to port.
double ZQAISShip::radiusOfTurnNM() const {
  if (rateOfTurn_ == 0 || rateOfTurn_ == kh::kAisRateOfTurnNotAvailableDegrees) return 0.0;
  if (speedOverGround_ < 0.0) return 0.0;  // speed not available
  // Degrees a minute to radians an hour, taken as its whole part.
  const double radiansPerHour = std::trunc(rateOfTurn_ * std::numbers::pi * 60.0 / 180.0);
  if (radiansPerHour == 0.0) return 0.0;
  return speedOverGround_ / radiansPerHour;
}

kh::Point ZQAISShip::lonLatOfCentreOfTurn() const {
  // A ship lying still is its own centre. This comes before the radius test because the radius is
  // 0 here too and would give the default point instead.
  if (speedOverGround_ == 0.0) {
    return kh::Point{static_cast<float>(lon()), static_cast<float>(lat())};
  }
  const double radius = radiusOfTurnNM();
  if (radius == 0.0) return kh::Point{};
  // The centre lies at a right angle to the course, to starboard for a positive rate and to port
  // for a negative one. The bearing already holds the side, so the radius loses its sign below;
  // keeping it would put a port turn's centre to starboard.
  const double bearing =
      (courseOverGround_ + (rateOfTurn_ > 0 ? 90.0 : -90.0)) * std::numbers::pi / 180.0;
  const double north = std::fabs(radius) * std::cos(bearing);
  const double east = std::fabs(radius) * std::sin(bearing);
  const double latitudeRadians = lat() / 3600.0 * std::numbers::pi / 180.0;
  // One nautical mile is one minute of arc: 60 seconds.
  const double dLat = north * 60.0;
  // Meridians draw together away from the equator: at 60 degrees north, one mile east is 120
  // seconds of longitude.
  const double dLon = east * 60.0 / std::cos(latitudeRadians);
  return kh::Point{static_cast<float>(lon() + dLon), static_cast<float>(lat() + dLat)};
}

std::string ZQAISShip::localizedName() const {
  return colliderName().empty() ? kh::aisText("Ship") : colliderName();
}

std::string ZQAISShip::localizedType() const {
  return shipTypeVT()->transformedValue(kh::Value(senderType())).stringValue();
}

std::string ZQAISShip::localizedNavigationStatus() const {
  return navigationStatusVT()->transformedValue(kh::Value(navigationStatus_)).stringValue();
}

std::string ZQAISShip::localizedRateOfTurn() const {
  return rateOfTurnVT()->transformedValue(kh::Value(rateOfTurn_)).stringValue();
}

std::string ZQAISShip::localizedETA() const {
  return estimatedTimeOfArrival_ ? formatDateGMT_(*estimatedTimeOfArrival_) : std::string("?");
}

std::shared_ptr<ZQAISShipTypeVT> ZQAISShip::shipTypeVT() {
  return ZQAISShipTypeVT::shared();
}

std::shared_ptr<ZQAISNavigationStatusVT> ZQAISShip::navigationStatusVT() {
  return ZQAISNavigationStatusVT::shared();
}

std::shared_ptr<ZQAISRateOfTurnVT> ZQAISShip::rateOfTurnVT() {
  return ZQAISRateOfTurnVT::shared();
}

kh::Value ZQAISShip::valueForKey(std::string_view key) const {
  if (key == "callSign") return callSign_;
  // An empty vendor reads as no value, while callSign and destination read "?" until something is
  // heard.
  if (key == "vendor") return vendor_.empty() ? kh::Value() : kh::Value(vendor_);
  if (key == "destination") return destination_;
  if (key == "estimatedTimeOfArrival") {
    return estimatedTimeOfArrival_ ? kh::Value(*estimatedTimeOfArrival_) : kh::Value();
  }
  if (key == "imoNumber") return imoNumber_;
  if (key == "draught") return draught_;
  if (key == "courseOverGround") return courseOverGround_;
  if (key == "speedOverGround") return speedOverGround_;
  if (key == "trueHeading") return trueHeading_;
  if (key == "rateOfTurn") return rateOfTurn_;
  if (key == "navigationStatus") return navigationStatus_;
  if (key == "localizedNavigationStatus") return localizedNavigationStatus();
  if (key == "localizedRateOfTurn") return localizedRateOfTurn();
  if (key == "localizedETA") return localizedETA();
  return ZQAISCollider::valueForKey(key);
}

// Each stored key goes with the converter for its member's type. The localized keys have no
// branch, as they are computed from stored ones.
bool ZQAISShip::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "callSign") return setFrom_(key, callSign_, value, stringFrom_);
  if (key == "vendor") return setFrom_(key, vendor_, value, stringFrom_);
  if (key == "destination") return setFrom_(key, destination_, value, stringFrom_);
  if (key == "estimatedTimeOfArrival") {
    return setFrom_(key, estimatedTimeOfArrival_, value, dateFrom_);
  }
  if (key == "imoNumber") return setFrom_(key, imoNumber_, value, intFrom_);
  if (key == "draught") return setFrom_(key, draught_, value, doubleFrom_);
  if (key == "courseOverGround") return setFrom_(key, courseOverGround_, value, doubleFrom_);
  if (key == "speedOverGround") return setFrom_(key, speedOverGround_, value, doubleFrom_);
  if (key == "trueHeading") return setFrom_(key, trueHeading_, value, intFrom_);
  if (key == "rateOfTurn") return setFrom_(key, rateOfTurn_, value, intFrom_);
  if (key == "navigationStatus") return setFrom_(key, navigationStatus_, value, intFrom_);
  return ZQAISCollider::setValueForKey(key, value);
}

// Names the stored key behind each localized text, so that a change of estimatedTimeOfArrival also
// counts as one of localizedETA. A new computed key needs its line here.
std::vector<std::string> ZQAISShip::keyPathsForValuesAffectingValueForKey(
    std::string_view key) const {
  if (key == "localizedNavigationStatus") return {"navigationStatus"};
  if (key == "localizedRateOfTurn") return {"rateOfTurn"};
  if (key == "localizedETA") return {"estimatedTimeOfArrival"};
  return ZQAISCollider::keyPathsForValuesAffectingValueForKey(key);
}
