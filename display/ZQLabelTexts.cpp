// ZQLabelTexts.cpp: the label texts by owner type.
#include "display/ZQLabelTexts.hpp"

#include <cmath>
#include <numbers>

#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQBlackBox.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQKHGraphic.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "navigation/ZQTrack.hpp"
#include "navigation/ZQVessel.hpp"
#include "platform/Dates.hpp"
#include "platform/Numbers.hpp"

namespace {

// The name a new track gets begins with this (ZQTrack::defaultNameForDate).
constexpr std::string_view kNewTrackNamePrefix = "Track of ";
// Below this speed over ground (knots) no sailing time is given.
constexpr double kLeastSpeedForTime = 0.1;
// |sin c| below this counts as 0: the tacking formula divides by it.
constexpr double kSinEpsilon = 1e-9;

// A null owner and an object of another class both give 0, because dynamic_cast turns either into
// null.
int graphicTypeOf(const kh::Object* g) {
  const auto* graphic = dynamic_cast<const ZQKHGraphic*>(g);
  return graphic ? graphic->graphicType() : 0;
}

std::string nameOf(const kh::Object* g) {
  const auto* graphic = dynamic_cast<const ZQKHGraphic*>(g);
  return graphic ? graphic->localizedName() : "";
}

double radians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

}  // namespace

ZQLabelTexts::ZQLabelTexts(const ZQBlackBox* blackBox) : blackBox_(blackBox) {}

// Resolved at each call, so a text object built without a formatter does not touch the shared one
// until a text needs it.
const ZQBlackBox& ZQLabelTexts::box() const {
  return blackBox_ ? *blackBox_ : ZQBlackBox::sharedBlackBox();
}

// The closure shares ownership, so the boat lives as long as this source is set. A null boat makes
// a source that returns null, which ourBoat() turns into the process's own boat.
void ZQLabelTexts::setOurBoat(std::shared_ptr<ZQKHAISSender> boat) {
  ourBoat_ = [boat] { return boat; };
}

std::shared_ptr<ZQKHAISSender> ZQLabelTexts::ourBoat() const {
  auto boat = ourBoat_ ? ourBoat_() : nullptr;
  return boat ? boat : ZQKHAISSender::ourBoat();
}

// Unlike ourBoat(), a set source has the last word, even when it returns 0. Without a source or a
// vessel the angle is 0, so sin c is 0 and sailingSeconds gives no time.
double ZQLabelTexts::closeHauledAngle() const {
  if (closeHauledAngle_) return closeHauledAngle_();
  const auto vessel = ZQVessel::currentVessel();
  return vessel ? vessel->closeHauledAngle() : 0.0;
}

std::string ZQLabelTexts::dateLine(kh::Date date) {
  return kh::formatDate(date, "\n%-e %b %Y %H:%M (%z)", kh::TimeZone::local());
}

// The law of sines gives the leg on the other tack as d sin a / sin c, and the leg along the
// course as d cos a less that leg times cos c. Their sum over v is the time. For a = 60, c = 90, d
// = 3, v = 6: (0.866 + 0.5) x 3 x 3600 / 6 = about 2459 s.
std::optional<double> ZQLabelTexts::sailingSeconds(double a, double c, double d, double v) {
  // The negated comparisons also turn away NaN. With a equal to c the formula reduces to the
  // straight-line time.
  if (!(v > kLeastSpeedForTime) || !(a <= c)) return std::nullopt;
  const double ra = radians(a), rc = radians(c);
  const double sinC = std::sin(rc);
  if (!(std::fabs(sinC) > kSinEpsilon)) return std::nullopt;
  const double t = ((1 - std::cos(rc)) * std::sin(ra) / sinC + std::cos(ra)) * d * 3600.0 / v;
  // An infinite distance passes the checks above and is caught here.
  if (!std::isfinite(t)) return std::nullopt;
  return t;
}

// --- The full description ---------------------------------------------------------------

std::string ZQLabelTexts::bearingLine(const ZQPosition* q) const {
  const std::shared_ptr<ZQKHAISSender> boat = ourBoat();
  if (!boat || !boat->track() || boat->track()->segments().empty()) return "";
  const std::shared_ptr<ZQPosition> b = boat->position();
  if (!b) return "";  // a track but nowhere to measure from
  // The test is for the same object, not the same coordinates: the boat's own position gets its
  // date in place of a bearing from itself.
  if (b.get() == q) return dateLine(q->dateCreated());
  const double beta = ZQBearingBetweenPositions(b.get(), q);
  const double d = ZQDistanceBetweenPositions(b.get(), q);
  const std::string bearing = box().magTrueStringForTrueBearing(beta, b.get());
  const std::string distance = ZQDistanceString(d);
  const std::shared_ptr<ZQLeg> leg = boat->currentLeg();
  if (boat->navigationMethod() != 0 && leg && leg->magHeading()) {
    double a = std::fabs(beta - leg->courseOverGround());
    // Folds the difference to 0 to 180: a bearing of 10 and a course of 350 differ by 340, which
    // becomes 20.
    if (a > 180) a = 360 - a;
    // Tacking turns the boat through twice the close-hauled angle, 45 giving 90. Without a time
    // the line falls back to bearing and distance.
    const auto t = sailingSeconds(a, 2 * closeHauledAngle(), d, leg->speedOverGround());
    if (t) return "\n" + bearing + "   " + distance + "   " + box().durationAsString(*t);
  }
  return "\n" + bearing + "   " + distance;
}

std::optional<std::string> ZQLabelTexts::stringForPosition(const ZQPosition* q,
                                                           const kh::Object* g) const {
  if (!q) return " ";
  const int type = graphicTypeOf(g);
  std::string title;
  switch (type) {
    case kZQGraphicWaypoint:
    case kZQGraphicFix:
    case kZQGraphicRegion:
      title = nameOf(g);
      break;
    case kZQGraphicOwnVessel:
      title = "Latest Recorded Position";
      break;
    case kZQGraphicAISTarget:
      // The cast is unchecked, so this graphic type must be carried by ZQKHAISSender objects
      // alone.
      return static_cast<const ZQKHAISSender*>(g)->labelString();
    case kZQGraphicRoute:
      title = nameOf(g) + "\n" + q->localizedName();
      break;
    case kZQGraphicGotoLine:
      title = q->localizedName();
      break;
    case kZQGraphicTrack: {
      title = nameOf(g);
      const std::shared_ptr<ZQKHAISSender> boat = ourBoat();
      // Being the current track is a matter of identity. A default name such as "Track of 9 Mar
      // 2009" is dropped from the title, while "Evening sail" is kept in brackets.
      if (boat && boat->track().get() == g)
        title = title.starts_with(kNewTrackNamePrefix) ? "Current Track"
                                                       : "Current Track (" + title + ")";
      // Track points leave here, so they get neither a bearing line nor a range circle.
      return title + "\n" + box().positionAsString(q) + dateLine(q->dateCreated());
    }
    default:
      return std::nullopt;
  }
  // bearingLine brings its own leading line break or is empty, so no separator is added here.
  std::string text = title + "\n" + box().positionAsString(q) + bearingLine(q);
  if (q->rangeCircle()) text += "\nRange circle: " + ZQDistanceString(q->rangeCircle()->radius());
  return text;
}

// --- The other texts ----------------------------------------------------------------------

std::optional<std::string> ZQLabelTexts::shortStringForPosition(const ZQPosition* q,
                                                                const kh::Object* g) const {
  if (!q) return " ";
  switch (graphicTypeOf(g)) {
    case kZQGraphicWaypoint:
    case kZQGraphicRegion:
      return nameOf(g);
    case kZQGraphicAISTarget:
      return static_cast<const ZQKHAISSender*>(g)->labelString();
    case kZQGraphicGotoLine:
      return q->localizedName();
    case kZQGraphicRoute:
      return nameOf(g) + "\n" + q->localizedName();
    default:
      return std::nullopt;
  }
}

std::string ZQLabelTexts::stringForMidpointIndex(int i, const ZQPath* path) const {
  // The sign is tested before the cast, since a negative i would wrap to a huge index. A path of
  // two points has one leg, at i = 1.
  if (!path || i < 1 || std::size_t(i) >= path->countOfPositions()) return "";
  const auto a = path->objectInPositionsAtIndex(std::size_t(i) - 1);
  const auto b = path->objectInPositionsAtIndex(std::size_t(i));
  if (!a || !b) return "";
  return box().magTrueStringForTrueBearing(ZQBearingBetweenPositions(a.get(), b.get()), a.get()) +
         "  " + ZQDistanceString(ZQDistanceBetweenPositions(a.get(), b.get()));
}

std::string ZQLabelTexts::stringForCursorLabel(kh::Point lonLat) const {
  return box().lonLatAsString(lonLat);
}

kh::Point ZQLabelTexts::readOutLonLatAtPoint(ZQChart& chart, kh::Point p) {
  const int panel = chart.panelForXYHighRes(p);
  // The switch must come first: the shift calls below answer for the active panel.
  if (panel != chart.activePanelIndex()) chart.switchToPanelIndex(panel);
  kh::Point lonLat = chart.lonLatForXYHighRes(p, panel);
  if (chart.activePanelIndex() >= 0 && chart.shiftKnownForCurrentPanel()) {
    lonLat.x = float(lonLat.x - chart.shiftToLocalSecsE());
    lonLat.y = float(lonLat.y - chart.shiftToLocalSecsN());
  }
  return lonLat;
}

std::string ZQLabelTexts::stringForDraggedBearing(const ZQLeg* leg) const {
  if (!leg || !leg->startPosition() || !leg->endPosition()) return "";
  const ZQPosition* s = leg->startPosition().get();
  const ZQPosition* e = leg->endPosition().get();
  std::string text = box().positionAsString(e) + "\n" +
                     box().magTrueStringForTrueBearing(ZQBearingBetweenPositions(s, e), s) + "   " +
                     ZQDistanceString(ZQDistanceBetweenPositions(s, e));
  // The presence of a heading is tested, not its value, so a heading of 0 still gives the steering
  // line.
  if (leg->magHeading())
    text += "\nSteer " + box().magBearingAsString(*leg->magHeading()) +
            "  (SOG: " + kh::formatDouble(leg->speedOverGround(), 1) + "kn  " +
            box().durationAsString(leg->duration()) + ")";
  return text;
}

std::optional<std::string> ZQLabelTexts::stringForRangeCircleLabel(
    const ZQPosition* rolloverPosition) const {
  if (!rolloverPosition || !rolloverPosition->rangeCircle()) return std::nullopt;
  const double r = rolloverPosition->rangeCircle()->radius();
  // Written so that NaN is rejected along with 0 and negative radii.
  if (!(r > 0)) return std::nullopt;
  return ZQDistanceString(r);
}
