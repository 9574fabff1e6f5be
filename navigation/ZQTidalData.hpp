// ZQTidalData.hpp: the tidal diamonds of the open chart with the name of their
// reference port. It finds the diamond nearest a point, gives the tidal stream
// at a point and moment (the nearest diamond's), refreshes the diamonds'
// arrows and makes diamond edits undoable. The chart owns it
// (ZQChart::tidalData); the planning layer reads and saves it and binds the
// reference port by name.
//
// Keyed-archive form (class ZQTidalData): "referencePortName" (string) and
// "diamonds" (ZQDiamond). The bound port is not stored.
//
// Process-wide flag tideTableUnlocked: set while the user has a tide table
// unlocked for editing (and by a diamond that met an unsaved table); while it
// is set every diamond gives no stream. The planning layer clears it when the
// table validates and is locked again.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "navigation/ZQDiamond.hpp"
#include "navigation/ZQReferencePort.hpp"
#include "navigation/ZQTidalStream.hpp"
#include "platform/Codable.hpp"
#include "platform/Date.hpp"
#include "platform/Geometry.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Object.hpp"
#include "platform/UndoManager.hpp"

class ZQDiamondView;
class ZQPosition;

class ZQTidalData : public kh::Object, public kh::Codable {
 public:
  using Diamonds = std::vector<std::shared_ptr<ZQDiamond>>;

  /// No port name, no port, no diamonds.
  ZQTidalData();
  ~ZQTidalData() override;
  std::string className() const override { return "ZQTidalData"; }

  static bool tideTableUnlocked();
  static void setTideTableUnlocked(bool value);

  /// The diamond at the smallest great-circle distance (below 100000 NM; the
  /// first of equal distances); null without diamonds or position.
  std::shared_ptr<ZQDiamond> diamondForPosition(const ZQPosition* position) const;
  std::shared_ptr<ZQDiamond> diamondForLonLat(kh::Point lonLat) const;
  /// The nearest diamond's stream at the moment; null without diamonds.
  std::shared_ptr<ZQTidalStream> tidalStreamForLonLat(kh::Point lonLat, kh::Date date) const;
  /// updateBeziersInView of every diamond.
  void updateDiamondVisualsInView(ZQDiamondView& view, kh::Date date);

  /// Undoable edits ("Add Diamond", "Delete Diamond"); an insert posts
  /// "ItemAddedToTable" with the diamond; a removal takes the diamond's button
  /// off its view without redrawing. A bad index is ignored (logged).
  void insertObjectInDiamondsAtIndex(std::shared_ptr<ZQDiamond> diamond, std::size_t index);
  void removeObjectFromDiamondsAtIndex(std::size_t index);

  const std::string& referencePortName() const { return referencePortName_; }
  void setReferencePortName(std::string value);
  const Diamonds& diamonds() const { return diamonds_; }
  /// Replaces the list whole (reading a file); no undo.
  void setDiamonds(Diamonds value);
  const std::shared_ptr<ZQReferencePort>& referencePort() const { return referencePort_; }
  void setReferencePort(std::shared_ptr<ZQReferencePort> value) {
    referencePort_ = std::move(value);
  }

  /// Where edits register their undo (the key window's manager); none: no undo.
  void setUndoManager(kh::UndoManager* undoManager) { undoManager_ = undoManager; }

  kh::Value valueForKey(std::string_view key) const override;

  std::string archiveClassName() const override { return "ZQTidalData"; }
  void encodeWithCoder(kh::KeyedArchiver& coder) const override;
  static kh::ObjectPtr initWithCoder(kh::KeyedUnarchiver& coder);
  /// Registers the tidal data's classes (idempotent).
  static void registerArchiveClasses_();
  /// The allow-list for reading TidalDataChart files.
  static const kh::AllowedClasses& archiveClasses_();

 private:
  template <typename Distance>
  std::shared_ptr<ZQDiamond> nearest(Distance distanceTo) const;

  std::string referencePortName_;
  Diamonds diamonds_;
  std::shared_ptr<ZQReferencePort> referencePort_;
  kh::UndoManager* undoManager_ = nullptr;
};
