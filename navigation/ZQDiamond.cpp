// ZQDiamond.cpp: a diamond's stream at a moment, its arrow, and its stored form.
#include "navigation/ZQDiamond.hpp"

#include <cmath>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQDiamondView.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQReferencePort.hpp"
#include "navigation/ZQTidalData.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/ArchiveClassRegistry.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Numbers.hpp"
#include "platform/Observable.hpp"
#include "platform/UserDefaults.hpp"

namespace {

// Works out the tidal stream at a diamond for a given moment and draws it as an arrow with a tool
// tip. updateBeziersInView asks tidalStreamAtDate for the stream, which takes the reference port
// from the shared chart, finds the two tides around the date and interpolates between hourly rows
// of diamondStreams_. The result becomes a path, a frame and a text, or the diamond is hidden when
// there is no stream or no place for it. Row i of the table belongs to hour i - 6 from high water,
// and both the calculation and the archive depend on that order.
constexpr double kSecondsPerHour = 3600.0;
constexpr int kHoursEitherSide = 6;  // the table runs from HW-6 to HW+6
// Beyond the table: from 7 hours after one high water (the low water not yet
// come) and from 6 hours before the next, the HW-6 stream holds unchanged.
constexpr double kHoursAfterHWHeld = 7.0;
constexpr double kHoursBeforeHWHeld = -6.0;

// The arrow, in units of u = 10 / magnification: the head 3u high and 2u wide,
// the shaft (rate + 0.1)u long; the head is hollow, its sides w = 2 /
// magnification thick. 0.3162... and 0.9486... are the sine and cosine of the
// head's half angle at its base (1 and 3 give sides of slope 3).
constexpr double kArrowUnit = 10.0;
constexpr double kArrowLineWidth = 2.0;
constexpr double kArrowShaftStub = 0.1;
constexpr double kHeadSideSine = 0.31622776601683794;
constexpr double kHeadSideCosine = 0.9486832980505138;

// Pads on the left and never cuts: "45" at width 3 becomes "045", while longer text passes
// unchanged.
std::string zeroPadded(std::string digits, std::size_t width) {
  while (digits.size() < width) digits.insert(digits.begin(), '0');
  return digits;
}

std::string blankPadded(std::string text, std::size_t width) {
  while (text.size() < width) text.insert(text.begin(), ' ');
  return text;
}

std::string rectText(kh::Rect r) {
  return "{{" + kh::formatDoubleShortest(r.origin.x) + ", " + kh::formatDoubleShortest(r.origin.y) +
         "}, {" + kh::formatDoubleShortest(r.size.width) + ", " +
         kh::formatDoubleShortest(r.size.height) + "}}";
}

}  // namespace

ZQDiamond::ZQDiamond()
    : position_(std::make_shared<ZQPosition>(kZQGraphicDiamondPosition, kZQPanelForLocalChartDatum,
                                             true)) {
  registerArchiveClasses_();
  position_->setName("XX");
  for (std::size_t i = 0; i < kStreamCount; ++i)
    diamondStreams_.push_back(std::make_shared<ZQDiamondStream>());
}

ZQDiamond::~ZQDiamond() = default;

// The copy shares the position and the stream rows with the original, so a change to either object
// shows in both diamonds. Frame, arrow, tool tip and view are not carried over.
std::shared_ptr<ZQDiamond> ZQDiamond::copy() const {
  auto diamond = std::shared_ptr<ZQDiamond>(new ZQDiamond(Bare{}));
  diamond->position_ = position_;
  diamond->diamondStreams_ = diamondStreams_;
  return diamond;
}

// --- Streams -------------------------------------------------------------------------

std::shared_ptr<ZQTidalStream> ZQDiamond::tidalStreamAtDate(kh::Date date) const {
  const std::shared_ptr<ZQTidalData>& data = ZQChart::sharedChart()->tidalData();
  if (!data || !data->referencePort()) return nullptr;
  // Tested before the port's own lock, so once the flag is up this returns quietly without another
  // alert.
  if (ZQTidalData::tideTableUnlocked()) return nullptr;
  const ZQReferencePort& port = *data->referencePort();
  if (!port.locked()) {
    // Said once: from now on every diamond stays silent until the planning
    // layer clears the flag.
    ZQTidalData::setTideTableUnlocked(true);
    // The flag is already set while the alert is open, so a redraw in the meantime cannot raise a
    // second one.
    kh::defaultAlertPresenter().runModal(
        kh::Alert{.style = kh::AlertStyle::warning,
                  .messageText = "Tide table not saved",
                  .informativeText = "Please save the tide table before continuing.",
                  .buttons = {"OK"}});
    kh::NotificationCenter::defaultCenter().postNotification(
        {std::string(kZQNRefPortUnlocked), nullptr, {}});
    return nullptr;
  }
  return tidalStreamAtDate(date, port);
}

std::shared_ptr<ZQTidalStream> ZQDiamond::tidalStreamAtDate(kh::Date date,
                                                            const ZQReferencePort& port) const {
  // The indexing below needs the full table. A diamond read from an archive can have fewer rows,
  // as initWithCoder drops entries that are not streams.
  if (diamondStreams_.size() != kStreamCount) return nullptr;
  for (const auto& stream : diamondStreams_) {
    if (!stream) return nullptr;
  }
  // The index names the earlier tide of the pair; the later one is the entry after it.
  const std::optional<std::size_t> pair = port.tidePairIndexForDate(date);
  if (!pair) return nullptr;
  const ZQTide& first = *port.tides()[*pair];
  const ZQTide& second = *port.tides()[*pair + 1];
  const float h0 = first.height();
  const float h1 = second.height();

  double x = 0.0;  // hours from high water
  int k = 0;       // the hour from high water of the earlier bracketing stream
  double f = 0.0;  // how far towards the later one
  double range = 0.0;
  if (h0 > h1) {  // falling: the first tide is high water
    x = date.secondsSince(*first.dateAndTime()) / kSecondsPerHour;
    // Row 0 alone: f stays 0, so the second row has no weight.
    if (x >= kHoursAfterHWHeld) {
      k = -kHoursEitherSide;
    } else {
      // With x = 2.5, k = 2 and f = 0.5, halfway between rows 8 and 9. Between 6 and 7 hours k is
      // 6, and the blend runs from HW+6 (row 12) to HW-6 (row 0).
      k = static_cast<int>(std::trunc(x));
      f = x - k;
    }
    range = static_cast<double>(h0) - h1;
  } else {  // rising or level: the second tide is high water
    // Negative before high water, and it keeps its sign into the result, where it tells before
    // from after.
    x = date.secondsSince(*second.dateAndTime()) / kSecondsPerHour;
    if (x <= kHoursBeforeHWHeld) {
      k = -kHoursEitherSide;
    } else {
      // Truncation goes towards zero, so one is taken off to reach the earlier hour: x = -2.5
      // gives k = -3 and f = 0.5, rows 3 and 4. On a whole hour such as -2, k is -3 and f is 1,
      // which still yields the row for -2.
      k = static_cast<int>(std::trunc(x)) - 1;
      f = x - k;
    }
    range = static_cast<double>(h1) - h0;
  }
  // Adding 6 turns hours -6 to 6 into rows 0 to 12. For k = 6 there is no later row, so the next
  // line wraps to row 0.
  const ZQDiamondStream& s0 = *diamondStreams_[static_cast<std::size_t>(k + kHoursEitherSide)];
  const ZQDiamondStream& s1 =
      *diamondStreams_[k == kHoursEitherSide ? 0
                                             : static_cast<std::size_t>(k + kHoursEitherSide + 1)];

  const double neap = s0.neapsRate() + f * (s1.neapsRate() - s0.neapsRate());
  const double spring = s0.springsRate() + f * (s1.springsRate() - s0.springsRate());
  // Takes the shorter way round the compass. From 350 to 10 the difference is -340, corrected to
  // +20; halfway is then 360 and not 180, and ZQNormalisedAngle brings the sum back into range.
  double turn = s1.direction() - s0.direction();
  if (turn > 180.0)
    turn -= 360.0;
  else if (turn < -180.0)
    turn += 360.0;
  const double direction = ZQNormalisedAngle(s0.direction() + f * turn);

  // Linear in the day's range: the neap rate at the neap range, the spring
  // rate at the spring range, continued beyond both. Equal ranges (a new
  // port's 0 and 0) say nothing of the slope: the mean of the two rates.
  const double neapsRange = port.neapsRange();
  const double springsRange = port.springsRange();
  // With 1 kn at a neap range of 2 and 2 kn at a spring range of 5, a range of 4 gives 1 + 2 * 1 /
  // 3, about 1.67 kn. The equality test also keeps the division from having a zero divisor.
  double rate = springsRange == neapsRange
                    ? (neap + spring) / 2.0
                    : neap + (range - neapsRange) * (spring - neap) / (springsRange - neapsRange);
  if (rate < 0.0) rate = 0.0;  // a stream extrapolated below nothing is slack, not reversed
  // A NaN rate passes the test for below zero, so it has to be caught here.
  if (!std::isfinite(rate) || !std::isfinite(direction)) return nullptr;
  // x is the real time from high water even where the HW-6 row was held, so the tool tip can say 8
  // hours after.
  return std::make_shared<ZQTidalStream>(direction, rate, x);
}

// --- The arrow -----------------------------------------------------------------------

void ZQDiamond::updateBeziersInView(ZQDiamondView& view, kh::Date date) {
  // Kept even if the diamond ends up hidden, since removeFromSuperviewWithoutNeedingDisplay needs
  // it to reach the view.
  superview_ = &view;
  const std::shared_ptr<ZQTidalStream> stream = tidalStreamAtDate(date);
  if (!stream || !kh::UserDefaults::standard().boolForKey(kZQDTideLayerVisible)) {
    setHidden(true);
    return;
  }
  int panel = ZQChart::sharedChart()->activePanelIndex();
  // With no active panel (-1) the arrow is placed by panel 0.
  if (panel < 0) panel = 0;
  if (!position_ || static_cast<std::size_t>(panel) >= position_->screenPoints().size()) {
    setHidden(true);  // not placed on this chart: nowhere to draw it
    return;
  }
  // Marks the old frame for redrawing before setFrame replaces it; otherwise the previous arrow
  // could stay on screen.
  view.setNeedsDisplayInRect(frame_);

  double magnification = view.magnification();
  // Written as a negated comparison so that NaN also falls back to 1.
  if (!(magnification > 0.0) || !std::isfinite(magnification)) magnification = 1.0;
  // Dividing by the magnification offsets the view's zoom: at 2, u is 5 and w is 1.
  const double u = kArrowUnit / magnification;
  const double w = kArrowLineWidth / magnification;
  // The stub keeps a short shaft at slack water; at magnification 1 a rate of 2 kn gives 21 units.
  const double shaft = (stream->rate() + kArrowShaftStub) * u;
  // Moves the slanted sides inwards by w, measured square to them: at magnification 1 the half
  // base is 10 - 2.11 = 7.89, and the inner tip below lies at 30 - 6.32 = 23.68, which keeps the
  // slope of 3.
  const double innerHalfBase = u - w / kHeadSideCosine;
  const auto pt = [](double x, double y) {
    return kh::Point{static_cast<float>(x), static_cast<float>(y)};
  };
  kh::BezierPath path;
  // Drawn pointing north, with the origin in the middle of the head's base; the rotation below
  // turns about that point.
  path.moveTo(pt(0, 3 * u));
  path.lineTo(pt(u, 0));
  path.lineTo(pt(u, -shaft));
  path.lineTo(pt(-u, -shaft));
  path.lineTo(pt(-u, 0));
  path.closePath();
  path.moveTo(pt(0, 3 * u - w / kHeadSideSine));
  path.lineTo(pt(innerHalfBase, 0));
  path.lineTo(pt(-innerHalfBase, 0));
  path.closePath();
  // The inner triangle lies within the outline, so even-odd filling leaves it open.
  path.windingRule = kh::BezierPath::WindingRule::evenOdd;
  // Compass directions grow clockwise, hence the minus sign.
  path.rotateByDegrees(-stream->direction());
  // Measured after the rotation and before the move to (0, 0). The frame adds this origin back to
  // the anchor, so the middle of the head's base falls on the diamond's pixel point.
  const kh::Rect bounds = path.bounds();
  path.translateBy(-bounds.origin.x, -bounds.origin.y);
  path.lineWidth = w;

  const kh::Point anchor = position_->screenPoints()[static_cast<std::size_t>(panel)].xyPointHR();
  setFrame(kh::Rect{{anchor.x + bounds.origin.x, anchor.y + bounds.origin.y}, bounds.size});
  bezier_ = std::move(path);

  int hours = 0;
  int minutes = 0;
  const bool after = stream->timeRelativeToHWHours(hours, minutes);
  const std::string timeText = std::to_string(hours) +
                               "h:" + zeroPadded(std::to_string(minutes), 2) +
                               (after ? "m after HW" : "m before HW");
  const std::shared_ptr<ZQTidalData>& data = ZQChart::sharedChart()->tidalData();
  setToolTip(localizedName() + "\n" + zeroPadded(kh::formatDouble(stream->direction(), 0), 3) +
             "\u00B0T  " + blankPadded(kh::formatDouble(stream->rate(), 1), 3) + "kn\n" + timeText +
             " (" + (data ? data->referencePortName() : std::string()) + ")");
  // Shown last, once path, frame and tool tip agree with the new stream.
  setHidden(false);
}

// --- ZQKHGraphic ---------------------------------------------------------------------

int ZQDiamond::graphicType() const {
  return position_ ? position_->graphicType() : kZQGraphicDiamondPosition;
}

std::vector<kh::Point> ZQDiamond::lonLatValues() const {
  return position_ ? position_->lonLatValues() : std::vector<kh::Point>{};
}

std::string ZQDiamond::localizedName() const {
  return position_ ? position_->localizedName() : std::string();
}

// --- The button ----------------------------------------------------------------------

void ZQDiamond::setState(int value) {
  kh::setAndNotify(*this, "state", state_, value);
}

void ZQDiamond::setHidden(bool value) {
  kh::setAndNotify(*this, "hidden", hidden_, value);
}

void ZQDiamond::setFrame(kh::Rect value) {
  kh::setAndNotify(*this, "frame", frame_, value);
}

void ZQDiamond::setToolTip(std::string value) {
  kh::setAndNotify(*this, "toolTip", toolTip_, std::move(value));
}

void ZQDiamond::removeFromSuperviewWithoutNeedingDisplay() {
  // The pointer is cleared before the view is called, so a nested or repeated call finds nothing
  // to do. Nothing in the diamond is touched after the view has removed it.
  ZQDiamondView* view = superview_;
  superview_ = nullptr;
  if (view != nullptr) view->removeDiamondButton(*this);
}

kh::Value ZQDiamond::valueForKey(std::string_view key) const {
  if (key == "state") return state_;
  if (key == "hidden") return hidden_;
  if (key == "frame") return rectText(frame_);
  if (key == "toolTip") return toolTip_;
  return Object::valueForKey(key);
}

// Only the state can be set by key; hidden, frame and tool tip can be read that way but are
// refused here.
bool ZQDiamond::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "state" && value.isNumber()) {
    setState(static_cast<int>(value.integerValue()));
    return true;
  }
  return false;
}

// --- Keyed archive -------------------------------------------------------------------

void ZQDiamond::encodeWithCoder(kh::KeyedArchiver& coder) const {
  // Only the position and the stream rows are stored; updateBeziersInView works out the arrow,
  // frame and tool tip again.
  coder.encodeObject(position_.get(), "position");
  std::vector<kh::ObjectPtr> streams(diamondStreams_.begin(), diamondStreams_.end());
  coder.encodeArrayOfObjects(streams, "diamondStreams");
}

kh::ObjectPtr ZQDiamond::initWithCoder(kh::KeyedUnarchiver& coder) {
  // The default constructor would already put kStreamCount rows in place, and the decoded ones are
  // appended below.
  auto diamond = std::shared_ptr<ZQDiamond>(new ZQDiamond(Bare{}));
  diamond->position_ = std::dynamic_pointer_cast<ZQPosition>(coder.decodeObjectForKey("position"));
  if (!diamond->position_) {
    diamond->position_ =
        std::make_shared<ZQPosition>(kZQGraphicDiamondPosition, kZQPanelForLocalChartDatum, true);
  }
  // Forces the type on a stored position that has another one, since graphicType reports whatever
  // the position holds.
  if (diamond->position_->graphicType() != kZQGraphicDiamondPosition)
    diamond->position_->setGraphicType(kZQGraphicDiamondPosition);
  if (auto objects = coder.decodeArrayOfObjectsForKey("diamondStreams")) {
    for (const kh::ObjectPtr& object : *objects) {
      // Entries of another class are skipped, which moves later rows up; the table is then short
      // and tidalStreamAtDate gives no stream.
      if (auto stream = std::dynamic_pointer_cast<ZQDiamondStream>(object))
        diamond->diamondStreams_.push_back(std::move(stream));
    }
  }
  return diamond;
}

void ZQDiamond::registerArchiveClasses_() {
  // A static local is initialised once, so building many diamonds registers the classes a single
  // time.
  static const bool registered = [] {
    kh::registerArchiveClass("ZQDiamond", &ZQDiamond::initWithCoder);
    kh::registerArchiveClass("ZQDiamondStream", &ZQDiamondStream::initWithCoder);
    ZQPosition::registerArchiveClass_();
    return true;
  }();
  (void)registered;
}
