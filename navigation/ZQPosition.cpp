// ZQPosition.cpp: positions, their stored forms, datum shifts, NMEA texts and
// magnetic variation.
#include "navigation/ZQPosition.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQMagneticModel.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "platform/ArchiveClassRegistry.hpp"
#include "platform/Dates.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "platform/Numbers.hpp"
#include "platform/Observable.hpp"

namespace {

constexpr double kSecondsPerDegree = 3600.0;
constexpr double kThousandthsOfMinutePerSecondOfArc = 1000.0 / 60.0;
constexpr double kDegreesToRadians = std::numbers::pi / 180.0;

// "DDMM.mmm" (degreeDigits 2) or "DDDMM.mmm" (3) of |seconds|, rounded to the
// thousandth of a minute before degrees and minutes are split, so the minutes
// never read 60.000.
std::string nmeaDegreesMinutes(double seconds, int degreeDigits) {
  // The sign is dropped here; the callers show it as a hemisphere letter. 183599.9999 s becomes
  // 3059999.998 thousandths, rounds to 3060000 and splits into 51 degrees and 0 minutes.
  const auto thousandths =
      static_cast<long long>(std::llround(std::fabs(seconds) * kThousandthsOfMinutePerSecondOfArc));
  const long long degrees = thousandths / 60000;
  const long long minuteThousandths = thousandths % 60000;
  // The minutes need two digits before the point, so a text such as 0.008 is padded to 00.008 by
  // the loop.
  std::string minutes = kh::formatDouble(static_cast<double>(minuteThousandths) / 1000.0, 3);
  while (minutes.size() < 6) minutes.insert(minutes.begin(), '0');
  return kh::formatInteger(degrees, degreeDigits) + minutes;
}

}  // namespace

ZQPosition::ZQPosition() : ZQPosition(kZQGraphicWaypoint, kZQPanelForLocalWGS84, true) {}

// This constructor registers the archive class; the Bare one, used by the null position and both
// decoders, does not, and it leaves largeness at 0.
ZQPosition::ZQPosition(int type, int panelForLocal, bool visible)
    : ZQKHFinder(type, panelForLocal, visible), largeness_(1.0f) {
  registerArchiveClass_();
}

// The circle is shared and may outlive the position, while its link back does not keep the
// position alive, so the link is cleared here. The check leaves a circle alone once it has been
// bound to another position.
ZQPosition::~ZQPosition() {
  if (rangeCircle_ && rangeCircle_->position() == this) rangeCircle_->setPosition(nullptr);
}

// Built once, on the first call. Callers share the one mutable object, so a change made through it
// is seen by them all.
const std::shared_ptr<ZQPosition>& ZQPosition::nullPosition() {
  static const std::shared_ptr<ZQPosition> null = [] {
    auto p = std::shared_ptr<ZQPosition>(new ZQPosition(Bare{}));
    p->dateCreated_ = kh::Date{-63113904000.0};  // the distant past: year 1 of the common era
    p->name_ = "Null Position";
    p->onChart_ = false;
    return p;
  }();
  return null;
}

std::shared_ptr<ZQPosition> ZQPosition::initWithPlist(const kh::Value& plist) {
  const kh::Dictionary* source = plist.dictionary();
  if (source == nullptr) return nullptr;
  auto position = std::shared_ptr<ZQPosition>(new ZQPosition(Bare{}));
  position->takeLegacyName(*source, "positionName");
  for (const auto& entry : *source) {
    // The legacy name was taken before the loop, so it must not go through the general key
    // handling as well.
    if (entry.key == "positionName") continue;
    if (entry.key == "rangeCircle") {
      // The circle goes through its own decoder and setRangeCircle, which binds it to the new
      // position. An unknown key or a value of the wrong kind is logged and the rest is still
      // read.
      position->setRangeCircle(ZQRangeCircle::initWithPlist(entry.value));
    } else if (!position->setValueForKey(entry.key, entry.value)) {
      kh::log("Position key " + entry.key + " not recognised or of the wrong kind. Ignoring.");
    }
  }
  // Set after the loop, so a largeness key in the dictionary has no lasting effect.
  position->largeness_ = 1.0f;
  // The points depend on the coordinates read above, and isOnChart tests those points, so the
  // on-chart status comes last.
  ZQChart::sharedChart()->createScreenPointsForPosition(position.get());
  position->setWhetherOnCurrentChart();
  return position;
}

std::optional<kh::Dictionary> ZQPosition::convertToPlist() const {
  static const std::vector<std::string> keys = {"graphicType", "dateCreated",   "name",
                                                "comments",    "panelForLocal", "locked",
                                                "lat",         "lon",           "hdop"};
  kh::Dictionary dict = sparseDictionaryWithValuesForKeys(keys);
  if (rangeCircle_ && rangeCircle_->radius() > 0.0) {
    // Keep the documented key order: the circle comes before hdop.
    kh::Dictionary ordered;
    // The dictionary is rebuilt to put the circle in place: lat, lon, hdop becomes lat, lon,
    // rangeCircle, hdop. When hdop was left out as too small, the loop adds no circle and the
    // check after it appends one at the end.
    for (const auto& entry : dict) {
      if (entry.key == "hdop") ordered.set("rangeCircle", rangeCircle_->convertToPlist());
      ordered.set(entry.key, entry.value);
    }
    if (!ordered.contains("rangeCircle"))
      ordered.set("rangeCircle", rangeCircle_->convertToPlist());
    dict = std::move(ordered);
  }
  return dict;
}

void ZQPosition::encodeWithCoder(kh::KeyedArchiver& coder) const {
  ZQKHFinder::encodeWithCoder(coder);
  coder.encodeDouble(lat_, "lat");
  coder.encodeDouble(lon_, "lon");
}

// Screen points are not made here, so isOnChart answers false until they are, for instance by
// resetScreenPointsAndOnChartStatusAfterShift.
kh::ObjectPtr ZQPosition::initWithCoder(kh::KeyedUnarchiver& coder) {
  auto position = std::shared_ptr<ZQPosition>(new ZQPosition(Bare{}));
  position->decodeFinderFields(coder);
  // The older key is consulted only when the finder fields gave no name.
  if (!position->name_) position->name_ = coder.decodeStringForKey("positionName");
  position->lat_ = coder.decodeDoubleForKey("lat");
  position->lon_ = coder.decodeDoubleForKey("lon");
  position->largeness_ = 1.0f;
  return position;
}

// The static initialiser runs once, so repeated calls from the constructor cost nothing more.
void ZQPosition::registerArchiveClass_() {
  static const bool registered = [] {
    kh::registerArchiveClass("ZQPosition", &ZQPosition::initWithCoder);
    return true;
  }();
  (void)registered;
}

std::shared_ptr<ZQKHFinder> ZQPosition::copy() const {
  return copyPosition();
}

// Coordinates are written straight to the fields, without the notifying setters. The circle is
// duplicated rather than shared, because a circle links back to one position only. Acceleration
// starts again at 0 and the Bezier paths are not carried over.
std::shared_ptr<ZQPosition> ZQPosition::copyPosition() const {
  auto p = std::make_shared<ZQPosition>();
  copyFinderFieldsTo(*p);
  p->lat_ = lat_;
  p->lon_ = lon_;
  p->hdop_ = hdop_;
  p->screenPoints_ = screenPoints_;
  if (rangeCircle_) p->setRangeCircle(rangeCircle_->copy());
  p->largeness_ = 1.0f;
  p->acceleration_ = 0.0;
  return p;
}

double ZQPosition::computedMagVariation() const {
  // The day is reckoned in the local time zone, so one instant near midnight can give different
  // days on different machines.
  const kh::CalendarDate day = kh::calendarDate(dateCreated_, kh::TimeZone::local());
  const int julianDay = ZQJulianDay(day.year, day.month, day.day);
  // The model works in radians: 180000 s is 50 degrees, or about 0.873. The same Julian day picks
  // the coefficient set and the date within it.
  const double radians = ZQGeomagneticVariation(lat_ / kSecondsPerDegree * kDegreesToRadians,
                                                lon_ / kSecondsPerDegree * kDegreesToRadians, 0.0,
                                                julianDay, ZQGeomagneticSetForJulianDay(julianDay));
  return radians / kDegreesToRadians;
}

// Latitude stops at the pole while longitude wraps: 647990 + 20 = 648010 becomes -647990. The
// setters are used so that observers hear of the move. The screen points still belong to the old
// place until resetScreenPointsAndOnChartStatusAfterShift is called.
void ZQPosition::shiftBySecondsNorth(double north, double east, int newPanelForLocal) {
  setLat(std::clamp(lat_ + north, -kZQMaxLatitudeSeconds, kZQMaxLatitudeSeconds));
  setLon(kh::foldLongitudeSeconds(lon_ + east));
  panelForLocal_ = newPanelForLocal;
}

void ZQPosition::resetScreenPointsAndOnChartStatusAfterShift() {
  ZQChart::sharedChart()->createScreenPointsForPosition(this);
  setWhetherOnCurrentChart();
}

// Longitude is x and latitude is y. Narrowing to float costs precision: beyond 524288 s of
// longitude the steps are 0.0625 s of arc.
kh::Point ZQPosition::lonLat() const {
  return kh::Point{static_cast<float>(lon_), static_cast<float>(lat_)};
}

// A position without screen points is never on a chart, whatever the base test says.
bool ZQPosition::isOnChart(const ZQChart* chart) const {
  if (!ZQKHFinder::isOnChart(chart)) return false;
  return std::any_of(screenPoints_.begin(), screenPoints_.end(),
                     [chart](const ZQScreenPoint& point) {
                       return chart->pointLiesInAnyPanelBorderHR_(point.xyPointHR());
                     });
}

std::string ZQPosition::latNMEAString() const {
  // Zero counts as north, and in lonNMEAString as east. The letter follows the unrounded value, so
  // a tiny southern latitude reads 0000.000,S.
  return nmeaDegreesMinutes(lat_, 2) + (lat_ >= 0.0 ? ",N" : ",S");
}

std::string ZQPosition::lonNMEAString() const {
  return nmeaDegreesMinutes(lon_, 3) + (lon_ >= 0.0 ? ",E" : ",W");
}

std::shared_ptr<ZQRangeCircle> ZQPosition::attachRangeCircle() {
  if (rangeCircle_) {
    // The existing circle object is kept, so holders of it stay in step with this position.
    rangeCircle_->setRadius(0.0);
  } else {
    setRangeCircle(std::make_shared<ZQRangeCircle>());
  }
  return rangeCircle_;
}

void ZQPosition::setLat(double value) {
  kh::setAndNotify(*this, "lat", lat_, value);
}
void ZQPosition::setLon(double value) {
  kh::setAndNotify(*this, "lon", lon_, value);
}

// The old circle is released before the new one is bound, so passing the same circle again leaves
// it bound. Null simply detaches. The check avoids clearing the link of a circle that another
// position has since taken over.
void ZQPosition::setRangeCircle(std::shared_ptr<ZQRangeCircle> circle) {
  if (rangeCircle_ && rangeCircle_->position() == this) rangeCircle_->setPosition(nullptr);
  rangeCircle_ = std::move(circle);
  if (rangeCircle_) rangeCircle_->setPosition(this);
}

kh::Value ZQPosition::valueForKey(std::string_view key) const {
  if (key == "lat") return lat_;
  if (key == "lon") return lon_;
  if (key == "hdop") return hdop_;
  if (key == "largeness") return largeness_;
  if (key == "acceleration") return acceleration_;
  return ZQKHFinder::valueForKey(key);
}

// A known key with a value of the wrong kind falls through to the base class, whose false result
// makes initWithPlist log it. Only lat and lon go through notifying setters here; the other fields
// are written directly.
bool ZQPosition::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "lat" && value.isNumber())
    setLat(value.doubleValue());
  else if (key == "lon" && value.isNumber())
    setLon(value.doubleValue());
  else if (key == "hdop" && value.isNumber())
    hdop_ = value.doubleValue();
  else if (key == "largeness" && value.isNumber())
    largeness_ = value.floatValue();
  else if (key == "acceleration" && value.isNumber())
    acceleration_ = value.doubleValue();
  else
    return ZQKHFinder::setValueForKey(key, value);
  return true;
}
