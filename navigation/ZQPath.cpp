// ZQPath.cpp: paths, their stored form, filters, smoothing and dimensions.
#include "navigation/ZQPath.hpp"

#include <algorithm>
#include <cmath>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/Dates.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Numbers.hpp"
#include "platform/Observable.hpp"
#include "platform/UserDefaults.hpp"

namespace {

// Divisor that turns the width and height of a cached line's bounds into millimetres in
// dimensionsString: bounds 500 wide read as 100 mm.
constexpr double kPixelsHRPerMillimetre = 5.0;

// printf's "%<width>.<decimals>f" in the C locale.
std::string fixedWidth(double value, int width, int decimals) {
  // Pads on the left and never cuts: 50 at width 3 becomes " 50", while 1234 keeps its four
  // digits. The size test must come before the subtraction, which is unsigned and would wrap for a
  // text longer than the width.
  std::string text = kh::formatDouble(value, decimals);
  if (text.size() < static_cast<std::size_t>(width)) text.insert(0, width - text.size(), ' ');
  return text;
}

// Prefix tests are case-sensitive. "Point 7 of 9", left from an earlier numbering, matches and so
// is numbered afresh; "Pointer" does not, since the space belongs to the prefix.
bool isDefaultPointName(const std::optional<std::string>& name) {
  if (!name || name->empty()) return true;
  return name->starts_with("Unnamed") || name->starts_with("Point ");
}

}  // namespace

ZQPath::ZQPath() : ZQPath(kZQGraphicRoute, kZQPanelForLocalWGS84, true) {}

ZQPath::ZQPath(int type, int panelForLocal, bool visible)
    : ZQKHFinder(type, panelForLocal, visible) {
  // Set in the body because dateCreated_ belongs to the base class, which is complete by then.
  name_ = kh::formatDate(dateCreated_, "%Y-%m-%d %H:%M:%S", kh::TimeZone::local());
}

ZQPath::~ZQPath() = default;

// --- Stored form ---------------------------------------------------------------

std::shared_ptr<ZQPath> ZQPath::initWithPlist(const kh::Value& plist) {
  const kh::Dictionary* source = plist.dictionary();
  if (source == nullptr) return nullptr;
  // The Bare constructor leaves out the date-based name that the public constructors give. It is
  // private, so std::make_shared cannot reach it and the object is created with new.
  auto path = std::shared_ptr<ZQPath>(new ZQPath(Bare{}));
  // Taken before the loop, so that a "name" entry met in the loop is applied after the legacy one.
  path->takeLegacyName(*source, "pathName");
  for (const auto& entry : *source) {
    // Skipping both keys also keeps them out of the "not recognised" log below. The stored length
    // is not needed, as calculateDimensions works it out from the positions.
    if (entry.key == "pathName" || entry.key == "pathLength") continue;  // older files
    if (entry.key == "positions") {
      // A value of the wrong kind costs only the positions: the other keys are still read and the
      // caller gets an empty path, not nullptr.
      const kh::Array* entries = entry.value.array();
      if (entries == nullptr) {
        kh::log("Path positions are not a list. Ignoring.");
        continue;
      }
      PositionList positions;
      positions.reserve(entries->size());
      for (std::size_t i = 0; i < entries->size(); ++i) {
        if (auto position = ZQPosition::initWithPlist((*entries)[i])) {
          positions.push_back(std::move(position));
        } else {
          kh::log("Path position " + std::to_string(i) +
                  " is not a position dictionary. Skipping.");
        }
      }
      // Assigned directly, without telling observers: nobody can be observing a path that has not
      // been returned yet.
      path->positions_ = std::move(positions);
    } else if (!path->setValueForKey(entry.key, entry.value)) {
      kh::log("Path key " + entry.key + " not recognised or of the wrong kind. Ignoring.");
    }
  }
  // These wait for the end of the loop because entries may come in any order, and the dimensions
  // need the whole position list.
  path->takeColourFromColourAsData();
  path->setWhetherOnCurrentChart();
  path->calculateDimensions();
  return path;
}

std::optional<kh::Dictionary> ZQPath::convertToPlist() const {
  static const std::vector<std::string> leadingKeys = {"graphicType", "dateCreated",   "name",
                                                       "comments",    "panelForLocal", "locked"};
  kh::Array positions;
  positions.reserve(positions_.size());
  for (const auto& position : positions_) {
    // A position that yields no dictionary is left out. The emptiness test below looks at the
    // converted entries, so a path none of whose positions convert gives nullopt as well.
    if (std::optional<kh::Dictionary> entry = position->convertToPlist()) {
      positions.emplace_back(std::move(*entry));
    }
  }
  if (positions.empty()) return std::nullopt;
  kh::Dictionary dict = sparseDictionaryWithValuesForKeys(leadingKeys);
  dict.set("positions", std::move(positions));
  // These three flags are written even when false, unlike "locked" among the sparse keys above.
  dict.set("estimated", estimated_);
  dict.set("visible", visible_);
  dict.set("rectangular", rectangular_);
  addColourAsDataTo(dict);
  return dict;
}

// Smart pointer return types cannot be covariant, so this override hands on copyPath's result as
// the base type; callers that need a ZQPath use copyPath itself.
std::shared_ptr<ZQKHFinder> ZQPath::copy() const {
  return copyPath();
}

// The panel caches are not copied, so the copy's bounds are zero until lines are set on it. As the
// position objects are shared, shifting or renaming points through the copy changes them for the
// original too.
std::shared_ptr<ZQPath> ZQPath::copyPath() const {
  auto path = std::shared_ptr<ZQPath>(new ZQPath(Bare{}));
  copyFinderFieldsTo(*path);
  path->estimated_ = estimated_;
  path->rectangular_ = rectangular_;
  path->positions_ = positions_;  // a list of its own, of the same positions
  return path;
}

// --- The observable list ----------------------------------------------------------

std::shared_ptr<ZQPosition> ZQPath::objectInPositionsAtIndex(std::size_t index) const {
  return index < positions_.size() ? positions_[index] : nullptr;
}

// The path is the sender, which lets an observer listen to one path. Callers post before they
// touch the list, so observers still find the old contents and count.
void ZQPath::postIndexNotification(std::string_view name, std::size_t index) const {
  kh::NotificationCenter::defaultCenter().postNotificationName(
      name, this,
      kh::Dictionary{{std::string(kZQKPositionIndex), static_cast<std::int64_t>(index)}});
}

void ZQPath::insertObject(std::shared_ptr<ZQPosition> position, std::size_t index) {
  // An index equal to the count is valid and appends.
  if (!position || index > positions_.size()) {
    kh::log("ZQPath: no position, or index " + std::to_string(index) + " past the end of " +
            std::to_string(positions_.size()) + " positions. Ignoring.");
    return;
  }
  postIndexNotification(kZQNPathWillInsertPosition, index);
  kh::willChangeValueForKey(*this, "positions");
  positions_.insert(positions_.begin() + static_cast<std::ptrdiff_t>(index), std::move(position));
  kh::didChangeValueForKey(*this, "positions");
}

void ZQPath::removeObjectFromPositionsAtIndex(std::size_t index) {
  if (index >= positions_.size()) return;
  // An observer that wants to restore the point must fetch it during this notification; after the
  // erase the index names the following point, or none.
  postIndexNotification(kZQNPathWillRemovePosition, index);
  kh::willChangeValueForKey(*this, "positions");
  positions_.erase(positions_.begin() + static_cast<std::ptrdiff_t>(index));
  kh::didChangeValueForKey(*this, "positions");
}

void ZQPath::replaceObjectInPositionsAtIndex(std::size_t index,
                                             std::shared_ptr<ZQPosition> position) {
  if (!position || index >= positions_.size()) return;
  kh::willChangeValueForKey(*this, "positions");
  positions_[index] = std::move(position);
  kh::didChangeValueForKey(*this, "positions");
}

void ZQPath::setPositions(PositionList positions) {
  // Nulls are dropped here and refused by the insert and replace operations, which is why the
  // other methods can dereference each element of positions_ unchecked.
  std::erase(positions, nullptr);
  kh::setAndNotify(*this, "positions", positions_, std::move(positions));
}

// --- Editing ------------------------------------------------------------------------

void ZQPath::appendPosition(std::shared_ptr<ZQPosition> position) {
  // Goes through insertPosition so that the first point of an empty path also sets the datum.
  insertPosition(std::move(position), -1);
}

void ZQPath::insertPosition(std::shared_ptr<ZQPosition> position, int index) {
  if (!position) return;
  std::size_t at = positions_.size();
  if (index >= 0 && static_cast<std::size_t>(index) <= positions_.size()) {
    at = static_cast<std::size_t>(index);
  }
  // Read before the move, which leaves the local pointer empty.
  const int datum = position->panelForLocal();
  insertObject(std::move(position), at);
  // Applies to a point put in front of existing ones as well as to the first of an empty path. It
  // follows the insertion, so observers of the insertion still see the former datum.
  if (at == 0) panelForLocal_ = datum;
}

void ZQPath::trimPointsOlderThanDate(kh::Date date) {
  // Walks back to the first index to keep. Times 10, 50, 20, 40 with date 30 keep only 40: the
  // walk stops at 20 and never reaches 50. If the last point is already older, the list becomes
  // empty.
  std::size_t first = positions_.size();
  while (first > 0 && positions_[first - 1]->dateCreated() >= date) --first;
  if (first == 0) return;
  setPositions(
      PositionList(positions_.begin() + static_cast<std::ptrdiff_t>(first), positions_.end()));
}

void ZQPath::smoothPositionAtIndex(int index, double angleTolerance, double distanceTolerance) {
  const std::size_t count = positions_.size();
  // The count is tested first because count - 2 is unsigned and would wrap for fewer than two
  // points; the sign of index is tested before its cast for the same reason.
  if (count < 3 || index <= 0 || static_cast<std::size_t>(index) > count - 2) return;
  const auto i = static_cast<std::size_t>(index);
  const ZQPosition* before = positions_[i - 1].get();
  const ZQPosition* here = positions_[i].get();
  const ZQPosition* after = positions_[i + 1].get();
  const double b1 = ZQBearingBetweenPositions(before, here);
  const double b2 = ZQBearingBetweenPositions(here, after);
  const double d1 = ZQDistanceBetweenPositions(before, here);
  const double d2 = ZQDistanceBetweenPositions(here, after);
  // Both comparisons are strict, so a tolerance of 0 removes nothing. With a distance tolerance of
  // 2, legs of 1 and 3 NM keep the point, as both must be shorter.
  if (angleTolerance > ZQAngleDifference(b1, b2) ||
      (distanceTolerance > d2 && distanceTolerance > d1)) {
    // Erases directly, so observers of the key "positions" are not told either. The raw pointer to
    // the removed point must not be used after this.
    positions_.erase(positions_.begin() + index);
  }
}

ZQPath::PositionList ZQPath::positionsYoungerThanSeconds(
    std::optional<double> seconds, std::optional<double> hdopFilter,
    std::optional<double> outliersFilter) const {
  PositionList list = positions_;
  if (seconds && !list.empty()) {
    // Age counts back from the last entry's time, not from the present, so an old track filters
    // the same whenever it is read. A point exactly at the limit stays.
    const kh::Date oldest = list.back()->dateCreated().addingSeconds(-*seconds);
    std::erase_if(list, [oldest](const auto& p) { return p->dateCreated() < oldest; });
  }
  if (hdopFilter) {
    const double limit = *hdopFilter;
    // The negated comparison also drops a NaN, which a plain "greater than" would keep.
    std::erase_if(list, [limit](const auto& p) { return !(p->hdop() <= limit); });
  }
  if (outliersFilter) {
    double largest = 0.0;
    // Runs on what the earlier filters left, so accelerations are measured between the remaining
    // neighbours.
    ZQComputeAccelerations(list, &largest);
    // Repeated times give no acceleration; should one still be infinite, the
    // filter has nothing to measure against and keeps everything.
    if (std::isfinite(largest)) {
      // With a largest acceleration of 6 and F = 0.25 the limit is 4.5. F = 0 puts the limit at
      // the largest itself and keeps all; F = 1 puts it at 0, so only points that do not speed up
      // stay.
      const double limit = (1.0 - *outliersFilter) * largest;
      std::erase_if(list, [limit](const auto& p) { return !(p->acceleration() <= limit); });
    }
  }
  return list;
}

void ZQPath::pruneWithHDOPFilter(std::optional<double> hdopFilter,
                                 std::optional<double> outliersFilter) {
  if (!hdopFilter && !outliersFilter) return;
  setPositions(positionsYoungerThanSeconds(std::nullopt, hdopFilter, outliersFilter));
}

void ZQPath::renamePositionsAndLegs() {
  if (positions_.empty()) return;
  if (isDefaultPointName(positions_[0]->name())) positions_[0]->setName("Origin");
  // The origin is not counted: four points give " of 3". The early return for an empty list keeps
  // size() - 1 from wrapping.
  const std::string ofCount = " of " + std::to_string(positions_.size() - 1);
  for (std::size_t i = 1; i < positions_.size(); ++i) {
    if (isDefaultPointName(positions_[i]->name())) {
      positions_[i]->setName("Point " + std::to_string(i) + ofCount);
    }
  }
}

void ZQPath::calculateDimensions() {
  // An empty path keeps its former length and extremes. The editing methods here do not call this
  // function, so callers must do so after changing the list.
  if (positions_.empty()) return;
  const std::shared_ptr<ZQPosition>* north = &positions_[0];
  const std::shared_ptr<ZQPosition>* south = north;
  const std::shared_ptr<ZQPosition>* east = north;
  const std::shared_ptr<ZQPosition>* west = north;
  double length = 0.0;
  for (std::size_t i = 1; i < positions_.size(); ++i) {
    const std::shared_ptr<ZQPosition>& p = positions_[i];
    length += ZQDistanceBetweenPositions(positions_[i - 1].get(), p.get());
    // Strict comparisons let the earlier point win a tie.
    if (p->lat() > (*north)->lat()) north = &p;
    if (p->lat() < (*south)->lat()) south = &p;
    if (p->lon() > (*east)->lon()) east = &p;
    if (p->lon() < (*west)->lon()) west = &p;
  }
  length_ = length;
  positionNorthernMost_ = *north;
  positionSouthernMost_ = *south;
  positionEasternMost_ = *east;
  positionWesternMost_ = *west;
  // The corners of the enclosing box, which may combine up to four different points and need not
  // lie on the path.
  setDiagonalNM(ZQDistanceBetweenLonLats(
      static_cast<float>((*west)->lon()), static_cast<float>((*north)->lat()),
      static_cast<float>((*east)->lon()), static_cast<float>((*south)->lat())));
}

void ZQPath::shiftBySecondsNorth(double north, double east, int newPanelForLocal) {
  for (const auto& position : positions_)
    position->shiftBySecondsNorth(north, east, newPanelForLocal);
  panelForLocal_ = newPanelForLocal;
}

void ZQPath::resetScreenPointsAndOnChartStatusAfterShift() {
  if (!ZQChart::aChartIsOpen()) return;
  // Points go first: for the shared chart isOnChart reads their onChart flags, which must be fresh
  // before the path's own status is set.
  for (const auto& position : positions_) position->resetScreenPointsAndOnChartStatusAfterShift();
  setWhetherOnCurrentChart();
}

// --- Queries ------------------------------------------------------------------------

std::vector<kh::Point> ZQPath::lonLatValues() const {
  std::vector<kh::Point> points;
  points.reserve(positions_.size());
  for (const auto& position : positions_) points.push_back(position->lonLat());
  return points;
}

std::shared_ptr<ZQPosition> ZQPath::firstPosition() const {
  return positions_.empty() ? nullptr : positions_.front();
}

std::shared_ptr<ZQPosition> ZQPath::lastPosition() const {
  return positions_.empty() ? nullptr : positions_.back();
}

bool ZQPath::isOnChart(const ZQChart* chart) const {
  if (!ZQKHFinder::isOnChart(chart)) return false;
  // The stored flags are a shortcut to a yes. When no point carries one, the full test below still
  // runs, for the shared chart too; an empty path ends in false.
  if (chart == ZQChart::sharedChart().get() &&
      std::any_of(positions_.begin(), positions_.end(),
                  [](const auto& p) { return p->onChart(); })) {
    return true;
  }
  return std::any_of(positions_.begin(), positions_.end(),
                     [chart](const auto& p) { return p->isOnChart(chart); });
}

kh::Rect ZQPath::boundsOnPanelIndex(int panelIndex) const {
  if (bezierLinesHR_.empty()) return {};
  if (panelIndex >= 0 && static_cast<std::size_t>(panelIndex) < bezierLinesHR_.size()) {
    const auto& line = bezierLinesHR_[static_cast<std::size_t>(panelIndex)];
    return line ? line->bounds() : kh::Rect{};
  }
  kh::log("ZQPath: Attempted to get bounds on panel " + std::to_string(panelIndex) + " in chart " +
          ZQChart::sharedChart()->chartNumber() + " which has " +
          std::to_string(bezierLinesHR_.size()) + " panels");
  return {};
}

std::string ZQPath::dimensionsString() const {
  if (positions_.size() < 2) return "";
  const kh::Rect bounds = boundsOnPanelIndex(ZQChart::sharedChart()->activePanelIndex());
  // Bounds of 500 by 250 give "100 x  50mm"; the second space is the padding to width 3.
  return "Size on chart: " + fixedWidth(bounds.size.width / kPixelsHRPerMillimetre, 3, 0) + " x " +
         fixedWidth(bounds.size.height / kPixelsHRPerMillimetre, 3, 0) +
         "mm\nDiagonal size: " + fixedWidth(diagonalNM_, 3, 1) + "M";
}

bool ZQPath::shouldColourInside() const {
  return shouldColourInside(kh::UserDefaults::standard());
}

bool ZQPath::shouldColourInside(const kh::UserDefaults& defaults) const {
  return graphicType_ == kZQGraphicRegion && defaults.boolForKey(kZQDRegionsColouredInside);
}

kh::Value ZQPath::valueForKey(std::string_view key) const {
  // Gives the count, not the list.
  if (key == "positions") return static_cast<std::int64_t>(positions_.size());
  if (key == "estimated") return estimated_;
  if (key == "rectangular") return rectangular_;
  if (key == "isFocused") return isFocused_;
  return ZQKHFinder::valueForKey(key);
}

bool ZQPath::setValueForKey(std::string_view key, const kh::Value& value) {
  // Booleans written by convertToPlist pass as numbers. A value of another kind falls through to
  // the base class, whose false makes initWithPlist log the key.
  if (key == "estimated" && value.isNumber()) {
    estimated_ = value.boolValue();
  } else if (key == "rectangular" && value.isNumber()) {
    rectangular_ = value.boolValue();
  } else if (key == "isFocused" && value.isNumber()) {
    isFocused_ = value.boolValue();
  } else {
    return ZQKHFinder::setValueForKey(key, value);
  }
  return true;
}
