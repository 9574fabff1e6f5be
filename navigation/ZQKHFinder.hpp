// ZQKHFinder.hpp: the base of the user's plotted objects (positions, paths,
// tracks): type code, creation date, name, comments, colour, datum, visibility,
// lock and size, their stored forms and the notifications the planning and
// display code listen to. Only the concrete subclasses are made.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/ZQKHGraphic.hpp"
#include "platform/Codable.hpp"
#include "platform/Color.hpp"
#include "platform/Date.hpp"
#include "platform/Geometry.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Object.hpp"
#include "platform/Value.hpp"

class ZQChart;
class ZQPosition;

class ZQKHFinder : public kh::Object, public kh::Codable, public ZQKHGraphic {
 public:
  ~ZQKHFinder() override;

  // --- Type codes -------------------------------------------------------------
  /// "Waypoint" (101), "Point" (102), "Trackpoint" (103), "Route" (201),
  /// "Region" (202), "Track" (301); "" for every other code.
  static std::string descriptionForType(int type);
  /// "Routes" (201), "Regions" (202), "Waypoints" (101), else "".
  static std::string fileNameForType(int type);
  /// "RoutesBackup", "RegionsBackup", "WaypointsBackup" likewise, else "".
  static std::string backupFileNameForType(int type);
  /// Regions the colour in the user default colourRegion, tracks the one in
  /// colourTrack (archived colours); nullopt for other types or no default.
  static std::optional<kh::Color> defaultColourForType(int type);

  // --- Replaced by subclasses ---------------------------------------------------
  virtual std::shared_ptr<ZQKHFinder> copy() const = 0;
  /// The sparse property-list form; nullopt in the base class.
  virtual std::optional<kh::Dictionary> convertToPlist() const { return std::nullopt; }
  virtual void calculateDimensions() {}
  virtual void shiftBySecondsNorth(double north, double east, int newPanelForLocal);
  virtual void resetScreenPointsAndOnChartStatusAfterShift() {}
  std::vector<kh::Point> lonLatValues() const override { return {}; }
  bool rectangular() const override { return false; }
  std::string localizedName() const override { return name_.value_or(""); }
  virtual kh::Rect boundsOnPanelIndex(int /*panelIndex*/) const { return {}; }
  virtual std::string dimensionsString() const { return ""; }
  /// YES when the chart is not null and a chart is open; subclasses narrow it.
  virtual bool isOnChart(const ZQChart* chart) const;

  // --- Operations ---------------------------------------------------------------
  std::string graphicTypeAsString() const { return descriptionForType(graphicType_); }
  bool isWGS84() const;
  /// onChart from isOnChart with the shared chart.
  void setWhetherOnCurrentChart();
  /// The colour at opacity 0.8 blended 0.6 of the way to white; nullopt without a colour.
  std::optional<kh::Color> labelColour() const;
  /// The colour at opacity 0.2; nullopt without a colour.
  std::optional<kh::Color> mediumFillColour() const;
  /// The values for the keys, leaving out null values, locked when NO and
  /// hdop when at most 0.1.
  kh::Dictionary sparseDictionaryWithValuesForKeys(const std::vector<std::string>& keys) const;

  // --- Accessors ----------------------------------------------------------------
  int graphicType() const override { return graphicType_; }
  void setGraphicType(int value) { graphicType_ = value; }
  kh::Date dateCreated() const { return dateCreated_; }
  void setDateCreated(kh::Date value) { dateCreated_ = value; }
  const std::optional<std::string>& name() const { return name_; }
  /// Posts "ObjectNameChanged" with the object when the name is not null.
  void setName(std::optional<std::string> value);
  const std::optional<std::string>& comments() const { return comments_; }
  void setComments(std::optional<std::string> value);
  const std::optional<kh::Color>& colour() const { return colour_; }
  void setColour(std::optional<kh::Color> value) { colour_ = value; }
  const std::optional<kh::Bytes>& colourAsData() const { return colourAsData_; }
  void setColourAsData(std::optional<kh::Bytes> value) { colourAsData_ = std::move(value); }
  /// An attached picture, as image file data.
  const std::optional<kh::Bytes>& image() const { return image_; }
  void setImage(std::optional<kh::Bytes> value) { image_ = std::move(value); }
  int panelForLocal() const { return panelForLocal_; }
  void setPanelForLocal(int value) { panelForLocal_ = value; }
  bool onChart() const override { return onChart_; }
  void setOnChart(bool value) { onChart_ = value; }
  bool visible() const override { return visible_; }
  /// Always posts "VisibilityChanged" with the object.
  void setVisible(bool value) override;
  bool locked() const { return locked_; }
  /// Posts "ObjectWillLock" before an unlocked object becomes locked.
  void setLocked(bool value);
  bool isFocused() const { return isFocused_; }
  void setIsFocused(bool value) { isFocused_ = value; }
  double length() const { return length_; }
  void setLength(double value) { length_ = value; }
  double diagonalNM() const { return diagonalNM_; }
  /// Observers of dimensionsString are told too.
  void setDiagonalNM(double value);
  const std::shared_ptr<ZQPosition>& positionNorthernMost() const { return positionNorthernMost_; }
  void setPositionNorthernMost(std::shared_ptr<ZQPosition> p) {
    positionNorthernMost_ = std::move(p);
  }
  const std::shared_ptr<ZQPosition>& positionEasternMost() const { return positionEasternMost_; }
  void setPositionEasternMost(std::shared_ptr<ZQPosition> p) {
    positionEasternMost_ = std::move(p);
  }
  const std::shared_ptr<ZQPosition>& positionSouthernMost() const { return positionSouthernMost_; }
  void setPositionSouthernMost(std::shared_ptr<ZQPosition> p) {
    positionSouthernMost_ = std::move(p);
  }
  const std::shared_ptr<ZQPosition>& positionWesternMost() const { return positionWesternMost_; }
  void setPositionWesternMost(std::shared_ptr<ZQPosition> p) {
    positionWesternMost_ = std::move(p);
  }

  // --- Key-value coding -----------------------------------------------------------
  kh::Value valueForKey(std::string_view key) const override;
  /// Sets a stored property from a property-list value of the right kind;
  /// false (nothing changed) for other keys or kinds.
  bool setValueForKey(std::string_view key, const kh::Value& value) override;
  std::vector<std::string> keyPathsForValuesAffectingValueForKey(
      std::string_view key) const override;

  // --- Keyed archive ----------------------------------------------------------------
  std::vector<std::string> archiveClassHierarchy() const override;
  void encodeWithCoder(kh::KeyedArchiver& coder) const override;

 protected:
  /// A bare object: every field zero or null (what reading a stored form starts from).
  ZQKHFinder() = default;
  /// initWithType:onPanel:visible: dated now, named "Unnamed <word>", comments
  /// "", on the chart, in the type's default colour.
  ZQKHFinder(int type, int panelForLocal, bool visible);
  /// Copies the fields a copy shares: type, date, name, comments, colour,
  /// image, datum, onChart, visible, locked and length.
  void copyFinderFieldsTo(ZQKHFinder& copy) const;
  /// Reads the keys encodeWithCoder writes (with the legacy key "type").
  void decodeFinderFields(kh::KeyedUnarchiver& coder);
  /// Older files name objects under their own key (positionName, pathName,
  /// trackName): a text there becomes the name. Readers skip the key after.
  void takeLegacyName(const kh::Dictionary& dict, std::string_view legacyKey);
  /// Sets colourAsData in the dictionary to the colour as a keyed archive;
  /// nothing without a colour.
  void addColourAsDataTo(kh::Dictionary& dict) const;
  /// The colour from colourAsData read from a file (which is then dropped).
  void takeColourFromColourAsData();

  int graphicType_ = 0;
  kh::Date dateCreated_;
  std::optional<std::string> name_;
  std::optional<std::string> comments_;
  std::optional<kh::Color> colour_;
  std::optional<kh::Bytes> colourAsData_;
  std::optional<kh::Bytes> image_;
  int panelForLocal_ = 0;
  bool onChart_ = false;
  bool visible_ = false;
  bool locked_ = false;
  bool isFocused_ = false;
  double length_ = 0.0;
  double diagonalNM_ = 0.0;
  std::shared_ptr<ZQPosition> positionNorthernMost_;
  std::shared_ptr<ZQPosition> positionEasternMost_;
  std::shared_ptr<ZQPosition> positionSouthernMost_;
  std::shared_ptr<ZQPosition> positionWesternMost_;
};
