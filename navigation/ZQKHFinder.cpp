// ZQKHFinder.cpp: the shared part of positions, paths and tracks.
#include "navigation/ZQKHFinder.hpp"

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Observable.hpp"
#include "platform/UserDefaults.hpp"

namespace {

constexpr double kLabelOpacity = 0.8;
constexpr double kLabelWhiteBlend = 0.6;
constexpr double kMediumFillOpacity = 0.2;
constexpr double kSparseHdopLimit = 0.1;  // hdop at or below this is not stored

// Passes the object itself as the sender, so a listener can tell which plotted object changed.
void post(std::string_view name, const kh::Object* object) {
  kh::NotificationCenter::defaultCenter().postNotificationName(name, object);
}

}  // namespace

// Fields are set directly, so making an object posts nothing. A code descriptionForType doesn't
// know gives the name "Unnamed " with nothing after it. The default colour is read once here and
// becomes the object's own, so a later change of the user default doesn't recolour it.
ZQKHFinder::ZQKHFinder(int type, int panelForLocal, bool visible)
    : graphicType_(type),
      dateCreated_(kh::Date::now()),
      name_("Unnamed " + descriptionForType(type)),
      comments_(""),
      colour_(defaultColourForType(type)),
      panelForLocal_(panelForLocal),
      onChart_(true),
      visible_(visible) {}

ZQKHFinder::~ZQKHFinder() = default;

std::string ZQKHFinder::descriptionForType(int type) {
  switch (type) {
    case kZQGraphicWaypoint:
      return "Waypoint";
    case kZQGraphicRoutePoint:
      return "Point";
    case kZQGraphicTrackPoint:
      return "Trackpoint";
    case kZQGraphicRoute:
      return "Route";
    case kZQGraphicRegion:
      return "Region";
    case kZQGraphicTrack:
      return "Track";
    default:
      return "";
  }
}

// Tracks and the two point types other than waypoints fall to the default. backupFileNameForType
// relies on that empty string.
std::string ZQKHFinder::fileNameForType(int type) {
  switch (type) {
    case kZQGraphicRoute:
      return "Routes";
    case kZQGraphicRegion:
      return "Regions";
    case kZQGraphicWaypoint:
      return "Waypoints";
    default:
      return "";
  }
}

std::string ZQKHFinder::backupFileNameForType(int type) {
  const std::string name = fileNameForType(type);
  // The empty test keeps a type without a file name from getting the bare name "Backup".
  return name.empty() ? name : name + "Backup";
}

// The user default is read afresh on each call. An object without a colour of its own therefore
// follows a changed default when asked for the key "colour".
std::optional<kh::Color> ZQKHFinder::defaultColourForType(int type) {
  if (type == kZQGraphicRegion) return kh::UserDefaults::standard().colorForKey(kZQDColourRegion);
  if (type == kZQGraphicTrack) return kh::UserDefaults::standard().colorForKey(kZQDColourTrack);
  return std::nullopt;
}

// Does nothing here, and the datum in panelForLocal_ stays as it was, so an override that changes
// the datum has to set it itself.
void ZQKHFinder::shiftBySecondsNorth(double, double, int) {}

// The chart is only tested for null; whether a chart is open is asked of the class, not of this
// one.
bool ZQKHFinder::isOnChart(const ZQChart* chart) const {
  return chart != nullptr && ZQChart::aChartIsOpen();
}

bool ZQKHFinder::isWGS84() const {
  return panelForLocal_ == kZQPanelForLocalWGS84;
}

void ZQKHFinder::setWhetherOnCurrentChart() {
  // The virtual call lets a subclass's narrower test decide. The result is assigned without
  // telling observers.
  onChart_ = isOnChart(ZQChart::sharedChart().get());
}

std::optional<kh::Color> ZQKHFinder::labelColour() const {
  if (!colour_) return std::nullopt;
  kh::Color c = *colour_;
  c.alpha = kLabelOpacity;
  // Moves each component the same share of its distance to 1, which keeps the hue recognisable:
  // 0.5 becomes 0.5 + 0.5 * 0.6 = 0.8, 0 becomes 0.6, and 1 stays 1.
  c.red += (1.0 - c.red) * kLabelWhiteBlend;
  c.green += (1.0 - c.green) * kLabelWhiteBlend;
  c.blue += (1.0 - c.blue) * kLabelWhiteBlend;
  return c;
}

std::optional<kh::Color> ZQKHFinder::mediumFillColour() const {
  if (!colour_) return std::nullopt;
  kh::Color c = *colour_;
  c.alpha = kMediumFillOpacity;
  return c;
}

// Reads through the virtual valueForKey, so subclasses can pass keys of their own. An unlocked
// object named "A" asked for name, comments and locked, with null comments, gives a dictionary
// holding just the name.
kh::Dictionary ZQKHFinder::sparseDictionaryWithValuesForKeys(
    const std::vector<std::string>& keys) const {
  kh::Dictionary result;
  result.reserve(keys.size());
  for (const std::string& key : keys) {
    kh::Value value = valueForKey(key);
    // Nulls go first, so the two tests below look at real values.
    if (value.isNull()) continue;
    if (key == "locked" && !value.boolValue()) continue;
    // The limit itself is left out too: 0.1 is dropped and 0.2 is stored. A reader finding no hdop
    // can't tell 0.1 from 0.
    if (key == "hdop" && value.doubleValue() <= kSparseHdopLimit) continue;
    result.set(key, std::move(value));
  }
  return result;
}

void ZQKHFinder::setName(std::optional<std::string> value) {
  kh::setAndNotify(*this, "name", name_, std::move(value));
  // Tested after the new value went in, so clearing the name posts nothing. Setting the same name
  // again still posts, as nothing here compares the two.
  if (name_) post(kZQNObjectNameChanged, this);
}

void ZQKHFinder::setComments(std::optional<std::string> value) {
  kh::setAndNotify(*this, "comments", comments_, std::move(value));
}

void ZQKHFinder::setVisible(bool value) {
  kh::setAndNotify(*this, "visible", visible_, value);
  post(kZQNVisibilityChanged, this);
}

void ZQKHFinder::setLocked(bool value) {
  // Must come before the change: listeners still find the object unlocked and can finish what a
  // lock would stop. Locking a locked object, or unlocking, posts nothing.
  if (value && !locked_) post(kZQNObjectWillLock, this);
  kh::setAndNotify(*this, "locked", locked_, value);
}

void ZQKHFinder::setDiagonalNM(double value) {
  kh::setAndNotify(*this, "diagonalNM", diagonalNM_, value);
}

// Null optionals become null values, which sparseDictionaryWithValuesForKeys leaves out. Keys not
// listed here go on to the base object.
kh::Value ZQKHFinder::valueForKey(std::string_view key) const {
  if (key == "graphicType") return graphicType_;
  if (key == "dateCreated") return dateCreated_;
  if (key == "name") return name_ ? kh::Value(*name_) : kh::Value();
  if (key == "comments") return comments_ ? kh::Value(*comments_) : kh::Value();
  if (key == "colourAsData") return colourAsData_ ? kh::Value(*colourAsData_) : kh::Value();
  if (key == "colour") {  // the colour it is drawn in
    // The fallback serves this answer only and colour_ stays empty, so addColourAsDataTo still
    // stores nothing for such an object.
    const std::optional<kh::Color> shown = colour_ ? colour_ : defaultColourForType(graphicType_);
    return shown ? kh::colorAsValue(*shown) : kh::Value();
  }
  if (key == "panelForLocal") return panelForLocal_;
  if (key == "onChart") return onChart_;
  if (key == "visible") return visible_;
  if (key == "locked") return locked_;
  if (key == "length") return length_;
  if (key == "diagonalNM") return diagonalNM_;
  if (key == "dimensionsString") return dimensionsString();
  if (key == "graphicTypeAsString") return graphicTypeAsString();
  return kh::Object::valueForKey(key);
}

// The kind is tested along with the key, so a known key with the wrong kind of value falls through
// to the final else and changes nothing. Computed keys such as dimensionsString, and also onChart
// and colour, can be read but not set here. Name, comments, visible, locked and diagonalNM go
// through their setters, so loading them notifies as an edit would.
bool ZQKHFinder::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "graphicType" && value.isNumber()) {
    graphicType_ = static_cast<int>(value.integerValue());
  } else if (key == "dateCreated" && value.isDate()) {
    dateCreated_ = value.dateValue();
  } else if (key == "name" && value.isString()) {
    setName(*value.string());
  } else if (key == "comments" && value.isString()) {
    setComments(*value.string());
  } else if (key == "colourAsData" && value.isData()) {
    // Keeps just the bytes; colour_ changes when takeColourFromColourAsData is called afterwards.
    colourAsData_ = *value.data();
  } else if (key == "panelForLocal" && value.isNumber()) {
    panelForLocal_ = static_cast<int>(value.integerValue());
  } else if (key == "visible" && value.isNumber()) {
    setVisible(value.boolValue());
  } else if (key == "locked" && value.isNumber()) {
    setLocked(value.boolValue());
  } else if (key == "length" && value.isNumber()) {
    length_ = value.doubleValue();
  } else if (key == "diagonalNM" && value.isNumber()) {
    setDiagonalNM(value.doubleValue());
  } else {
    return false;
  }
  return true;
}

std::vector<std::string> ZQKHFinder::keyPathsForValuesAffectingValueForKey(
    std::string_view key) const {
  if (key == "dimensionsString") return {"diagonalNM"};
  return kh::Object::keyPathsForValuesAffectingValueForKey(key);
}

std::vector<std::string> ZQKHFinder::archiveClassHierarchy() const {
  // Runs from the object's own class up to the root.
  return {archiveClassName(), "ZQKHFinder", "NSObject"};
}

// The keys must match those in decodeFinderFields, including "ZQKVisible" for visible_. Colour,
// onChart, length and diagonalNM are not written, so a subclass that needs them has to store or
// work them out itself.
void ZQKHFinder::encodeWithCoder(kh::KeyedArchiver& coder) const {
  coder.encodeInt32(graphicType_, "graphicType");
  coder.encodeDate(dateCreated_, "dateCreated");
  coder.encodeValue(name_ ? kh::Value(*name_) : kh::Value(), "name");
  coder.encodeValue(comments_ ? kh::Value(*comments_) : kh::Value(), "comments");
  coder.encodeValue(image_ ? kh::Value(*image_) : kh::Value(), "image");
  coder.encodeInt32(panelForLocal_, "panelForLocal");
  coder.encodeBool(visible_, "ZQKVisible");
  coder.encodeBool(locked_, "locked");
}

void ZQKHFinder::decodeFinderFields(kh::KeyedUnarchiver& coder) {
  graphicType_ = coder.decodeInt32ForKey("graphicType");
  // 0 is no type code in use, so it marks a missing "graphicType" and the old key is tried.
  if (graphicType_ == 0) graphicType_ = coder.decodeInt32ForKey("type");  // files of older versions
  // Without a stored date the one already in the object stays, whereas name, comments and image
  // are overwritten in any case.
  if (auto date = coder.decodeDateForKey("dateCreated")) dateCreated_ = *date;
  name_ = coder.decodeStringForKey("name");
  comments_ = coder.decodeStringForKey("comments");
  image_ = coder.decodeDataForKey("image");
  panelForLocal_ = coder.decodeInt32ForKey("panelForLocal");
  visible_ = coder.decodeBoolForKey("ZQKVisible");
  locked_ = coder.decodeBoolForKey("locked");
}

// Assigns fields directly, so nothing is posted. The four outermost positions, diagonalNM_, the
// focus flag and colourAsData_ are left as the copy has them; the copy thus doesn't share position
// objects with the original.
void ZQKHFinder::copyFinderFieldsTo(ZQKHFinder& copy) const {
  copy.graphicType_ = graphicType_;
  copy.dateCreated_ = dateCreated_;
  copy.name_ = name_;
  copy.comments_ = comments_;
  copy.colour_ = colour_;
  copy.image_ = image_;
  copy.panelForLocal_ = panelForLocal_;
  copy.onChart_ = onChart_;
  copy.visible_ = visible_;
  copy.locked_ = locked_;
  copy.length_ = length_;
}

void ZQKHFinder::takeLegacyName(const kh::Dictionary& dict, std::string_view legacyKey) {
  const kh::Value* legacyName = dict.find(legacyKey);
  // Replaces a name read earlier and bypasses setName, so no name change is posted while loading.
  // A value that isn't text leaves the name alone.
  if (legacyName != nullptr && legacyName->isString()) name_ = *legacyName->string();
}

void ZQKHFinder::addColourAsDataTo(kh::Dictionary& dict) const {
  if (!colour_) return;
  // If the colour can't be archived the key is simply left out.
  if (auto data = kh::KeyedArchiver::archivedDataWithRootColor(*colour_)) {
    dict.set("colourAsData", std::move(*data));
  }
}

void ZQKHFinder::takeColourFromColourAsData() {
  // Without stored bytes an existing colour is kept.
  if (!colourAsData_) return;
  colour_ = kh::KeyedUnarchiver::unarchiveColorWithData(*colourAsData_);
  // Dropped so that the old bytes can't disagree with a colour set later.
  colourAsData_.reset();
}
