// ZQTidalData.cpp: the chart's diamonds: the nearest one, streams, undoable
// edits, the tideTableUnlocked flag and the archived form.
#include "navigation/ZQTidalData.hpp"

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/ArchiveClassRegistry.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Observable.hpp"

namespace {

// Distances from this far count as no diamond at all.
constexpr double kFarthestDiamondNM = 100000.0;

// One flag for the whole process, shared by every ZQTidalData. Returning a reference lets the
// getter and the setter use the same static, which is initialised on first use.
bool& tideTableUnlockedSlot() {
  static bool unlocked = false;
  return unlocked;
}

}  // namespace

ZQTidalData::ZQTidalData() {
  registerArchiveClasses_();
}

ZQTidalData::~ZQTidalData() {
  // The registered steps capture this as a bare pointer and must not outlive the object. The
  // manager must therefore still exist here, or have been unset with setUndoManager(nullptr).
  if (undoManager_ != nullptr) undoManager_->removeAllActionsWithTarget(this);
}

bool ZQTidalData::tideTableUnlocked() {
  return tideTableUnlockedSlot();
}

void ZQTidalData::setTideTableUnlocked(bool value) {
  tideTableUnlockedSlot() = value;
}

// A linear scan shared by both lookups, which differ only in how they measure. The result is null
// when no diamond with a position is nearer than the limit.
template <typename Distance>
std::shared_ptr<ZQDiamond> ZQTidalData::nearest(Distance distanceTo) const {
  std::shared_ptr<ZQDiamond> best;
  double bestDistance = kFarthestDiamondNM;
  for (const auto& diamond : diamonds_) {
    if (!diamond || !diamond->position()) continue;
    const double distance = distanceTo(*diamond->position());
    // A NaN distance fails this comparison too, so such a diamond is not chosen.
    if (distance < bestDistance) {  // strictly: the first of equal distances stays
      bestDistance = distance;
      best = diamond;
    }
  }
  return best;
}

std::shared_ptr<ZQDiamond> ZQTidalData::diamondForPosition(const ZQPosition* position) const {
  if (position == nullptr) return nullptr;
  return nearest(
      [position](const ZQPosition& p) { return ZQDistanceBetweenPositions(position, &p); });
}

std::shared_ptr<ZQDiamond> ZQTidalData::diamondForLonLat(kh::Point lonLat) const {
  return nearest([lonLat](const ZQPosition& p) {
    // x is the longitude and y the latitude.
    const kh::Point q = p.lonLat();
    return ZQDistanceBetweenLonLats(lonLat.x, lonLat.y, q.x, q.y);
  });
}

std::shared_ptr<ZQTidalStream> ZQTidalData::tidalStreamForLonLat(kh::Point lonLat,
                                                                 kh::Date date) const {
  const std::shared_ptr<ZQDiamond> diamond = diamondForLonLat(lonLat);
  // Only the nearest diamond is asked: if it gives no stream the result is null, with no fallback
  // to the next one and no blending between diamonds.
  return diamond ? diamond->tidalStreamAtDate(date) : nullptr;
}

void ZQTidalData::updateDiamondVisualsInView(ZQDiamondView& view, kh::Date date) {
  const Diamonds diamonds = diamonds_;  // an alert shown on the way may let the list change
  for (const auto& diamond : diamonds) {
    if (diamond) diamond->updateBeziersInView(view, date);
  }
}

void ZQTidalData::insertObjectInDiamondsAtIndex(std::shared_ptr<ZQDiamond> diamond,
                                                std::size_t index) {
  // An index equal to the size is valid and appends.
  if (!diamond || index > diamonds_.size()) {
    kh::log("insertObjectInDiamondsAtIndex: no diamond or index " + std::to_string(index) +
            " past the list's end. Ignoring.");
    return;
  }
  if (undoManager_ != nullptr) {
    // The inverse step stores only the index, so it fits the list as it stands right after this
    // insert. Undoing in reverse order keeps that true; setDiamonds replaces the list without
    // touching these steps.
    undoManager_->registerUndoWithTarget(this,
                                         [this, index] { removeObjectFromDiamondsAtIndex(index); });
    // While an undo runs, the step just registered is the redo of a deletion, and naming it here
    // would turn "Delete Diamond" into "Add Diamond".
    if (!undoManager_->isUndoing()) undoManager_->setActionName("Add Diamond");
  }
  kh::willChangeValueForKey(*this, "diamonds");
  diamonds_.insert(diamonds_.begin() + static_cast<std::ptrdiff_t>(index), diamond);
  kh::didChangeValueForKey(*this, "diamonds");
  // Posted after the insertion, so an observer already finds the diamond in the list.
  kh::NotificationCenter::defaultCenter().postNotification(
      {std::string(kZQNItemAddedToTable), diamond.get(), {}});
}

void ZQTidalData::removeObjectFromDiamondsAtIndex(std::size_t index) {
  if (index >= diamonds_.size()) {
    kh::log("removeObjectFromDiamondsAtIndex: no diamond at index " + std::to_string(index) +
            ". Ignoring.");
    return;
  }
  // A copy, not a reference into the vector, because the erase below would invalidate it. The undo
  // step holds another, which keeps the removed diamond alive until the step is dropped.
  std::shared_ptr<ZQDiamond> diamond = diamonds_[index];
  if (undoManager_ != nullptr) {
    undoManager_->registerUndoWithTarget(
        this, [this, diamond, index] { insertObjectInDiamondsAtIndex(diamond, index); });
    if (!undoManager_->isUndoing()) undoManager_->setActionName("Delete Diamond");
  }
  if (diamond) diamond->removeFromSuperviewWithoutNeedingDisplay();
  kh::willChangeValueForKey(*this, "diamonds");
  diamonds_.erase(diamonds_.begin() + static_cast<std::ptrdiff_t>(index));
  kh::didChangeValueForKey(*this, "diamonds");
}

void ZQTidalData::setReferencePortName(std::string value) {
  kh::setAndNotify(*this, "referencePortName", referencePortName_, std::move(value));
}

void ZQTidalData::setDiamonds(Diamonds value) {
  // Nulls are dropped before observers hear of the change, matching the insert, which refuses
  // them.
  std::erase(value, nullptr);
  kh::setAndNotify(*this, "diamonds", diamonds_, std::move(value));
}

kh::Value ZQTidalData::valueForKey(std::string_view key) const {
  if (key == "referencePortName") return referencePortName_;
  if (key == "diamonds")
    return static_cast<std::int64_t>(diamonds_.size());  // observers get the count
  return Object::valueForKey(key);
}

void ZQTidalData::encodeWithCoder(kh::KeyedArchiver& coder) const {
  coder.encodeString(referencePortName_, "referencePortName");
  std::vector<kh::ObjectPtr> diamonds(diamonds_.begin(), diamonds_.end());
  coder.encodeArrayOfObjects(diamonds, "diamonds");
}

kh::ObjectPtr ZQTidalData::initWithCoder(kh::KeyedUnarchiver& coder) {
  auto data = std::make_shared<ZQTidalData>();
  // Fields are filled directly rather than through the setters, so reading posts no change; a
  // missing name reads as empty.
  data->referencePortName_ = coder.decodeStringForKey("referencePortName").value_or("");
  if (auto objects = coder.decodeArrayOfObjectsForKey("diamonds")) {
    for (const kh::ObjectPtr& object : *objects) {
      // Entries that are null or of another class are skipped, and the rest keep their order.
      if (auto diamond = std::dynamic_pointer_cast<ZQDiamond>(object))
        data->diamonds_.push_back(std::move(diamond));
    }
  }
  return data;
}

void ZQTidalData::registerArchiveClasses_() {
  // The static's initialiser runs once, so each constructor can call this cheaply.
  static const bool registered = [] {
    kh::registerArchiveClass("ZQTidalData", &ZQTidalData::initWithCoder);
    // The diamonds are nested in this archive, so their classes must be registered along with it.
    ZQDiamond::registerArchiveClasses_();
    return true;
  }();
  (void)registered;
}

const kh::AllowedClasses& ZQTidalData::archiveClasses_() {
  registerArchiveClasses_();  // a file may be read before any object of the kind was made
  // Lists the nested classes as well as the root. ZQReferencePort is absent because only the
  // port's name is stored.
  static const kh::AllowedClasses classes{"ZQTidalData", "ZQDiamond", "ZQDiamondStream",
                                          "ZQPosition"};
  return classes;
}
