// ZQVessel.hpp: a boat the user sails: name, call sign, DSC number,
// close-hauled angle (the tacking angle is twice it) and the deviation table of
// its steering compass. One vessel is current; course-to-steer, dead
// reckoning and the compass bearings of the formatters convert between
// magnetic and compass headings through its table.
//
// Stored forms: a keyed archive (the "currentVessel" user default) and a
// property list (one entry of Vessels.plist), whose rows are only those with
// both readings.
//
// Editing: the rows of a vessel's table are observed; an edit that would
// make the table invalid beeps, shows "Invalid compass deviation" and is put
// back; valid edits, added and deleted rows undo ("Change in Reading",
// "Add Reading", "Delete Reading"). Undo steps hold the rows themselves and
// find them where the sorting of each edit has put them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/ZQCompassDeviation.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Codable.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Object.hpp"
#include "platform/Observable.hpp"
#include "platform/UndoManager.hpp"
#include "platform/Value.hpp"

class ZQPosition;

class ZQVessel : public kh::Object, public kh::Codable {
 public:
  using DeviationTable = std::vector<std::shared_ptr<ZQCompassDeviation>>;

  /// "Unnamed", "" call sign and DSC number, 45 degrees, rows (0, 0),
  /// (90, 90), (180, 180), (270, 270).
  ZQVessel();
  ~ZQVessel() override;
  std::string className() const override { return "ZQVessel"; }

  /// Same name, call sign, DSC number and angle, sharing the same table.
  std::shared_ptr<ZQVessel> copy() const;

  /// A vessel whose properties are set from the dictionary's keys, each
  /// dictionary of "compassDeviations" becoming a row; nullptr when the value
  /// is not a dictionary. Unknown keys are ignored with a log line.
  static std::shared_ptr<ZQVessel> vesselFromPlist(const kh::Value& plist);
  /// The property-list form; nullopt when it would not be a valid property
  /// list (a missing name, call sign or DSC number), after the log line
  /// "Vessel plist invalid. Possibly nil properties?".
  std::optional<kh::Dictionary> asPlist() const;

  /// The current vessel: read once from the "currentVessel" user default, or
  /// a new vessel without it.
  static std::shared_ptr<ZQVessel> currentVessel();
  /// Makes the vessel current. False (logged, nothing changed) for a null
  /// vessel or while no current vessel exists yet.
  static bool resetCurrentVessel(std::shared_ptr<ZQVessel> vessel);
  /// Forgets the current vessel, so the next currentVessel() reads the
  /// default again (tests, and a change of the defaults file).
  static void forgetCurrentVessel_();

  /// Degrees in [0, 360): compass for a magnetic heading, and back.
  double compassForMagnetic(double magnetic) const;
  double magneticForCompass(double compass) const;
  /// The rows with both readings, in table order.
  DeviationTable filteredDeviations() const;
  /// Sorts the table by correct reading and tells whether the compass
  /// readings follow in the same order within one turn.
  bool validDeviationTable();

  /// Observes both readings of every row / of one row (validation and undo).
  void startObservingExistingDeviations();
  void startObservingDeviation(const std::shared_ptr<ZQCompassDeviation>& row);
  void stopObservingDeviation(const std::shared_ptr<ZQCompassDeviation>& row);
  /// Undoable row edits; an index past the end appends, a bad one is ignored.
  void insertObject(std::shared_ptr<ZQCompassDeviation> row, std::size_t index);
  void removeObjectFromCompassDeviationsAtIndex(std::size_t index);

  /// Where edits register their undo (the key window's manager); none: no
  /// undo. The manager must outlive the vessel (or be unset first): the
  /// vessel's destructor removes its steps from it.
  void setUndoManager(kh::UndoManager* undoManager) { undoManager_ = undoManager; }
  /// Where refused edits are shown; none: the default presenter.
  void setAlertPresenter(kh::AlertPresenter* presenter) { alertPresenter_ = presenter; }

  // The four fields are observable under their own names (the preferences'
  // vessel table edits them by key); every setter notifies. So does
  // "compassDeviations" for rows added, removed, replaced or sorted.
  const std::optional<std::string>& vesselName() const { return vesselName_; }
  void setVesselName(std::optional<std::string> value);
  const std::optional<std::string>& callSign() const { return callSign_; }
  void setCallSign(std::optional<std::string> value);
  const std::optional<std::string>& dscNumber() const { return dscNumber_; }
  void setDscNumber(std::optional<std::string> value);
  double closeHauledAngle() const { return closeHauledAngle_; }
  void setCloseHauledAngle(double value);
  const DeviationTable& compassDeviations() const { return *compassDeviations_; }
  /// Replaces the table; its rows are observed (edits checked and undoable),
  /// the rows it had no longer.
  void setCompassDeviations(DeviationTable rows);
  /// The one sort rule of the table: correctReading ascending.
  static const std::vector<std::string>& sortDescriptorArray();

  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

  std::string archiveClassName() const override { return "ZQVessel"; }
  void encodeWithCoder(kh::KeyedArchiver& coder) const override;
  static kh::ObjectPtr initWithCoder(kh::KeyedUnarchiver& coder);
  static void registerArchiveClasses_();
  static const kh::AllowedClasses& archiveClasses_();

 private:
  double convert(double input, bool toCompass) const;
  void readingChanged(const kh::Change& change);
  /// The table's own pointer to the row, or null when the table doesn't hold it.
  std::shared_ptr<ZQCompassDeviation> rowHeld_(const ZQCompassDeviation* row) const;
  void changeKeyPath(const std::string& key, ZQCompassDeviation* row, const kh::Value& value);

  std::optional<std::string> vesselName_;
  std::optional<std::string> callSign_;
  std::optional<std::string> dscNumber_;
  double closeHauledAngle_ = 45.0;
  std::shared_ptr<DeviationTable> compassDeviations_;
  kh::UndoManager* undoManager_ = nullptr;
  kh::AlertPresenter* alertPresenter_ = nullptr;
  std::map<const ZQCompassDeviation*, std::vector<kh::ObservationToken>> observations_;
};

/// Compass bearing for a true bearing at a position: the magnetic bearing
/// (true minus the position's variation, folded) through the current
/// vessel's table.
double ZQCompassForTrue(double trueBearing, const ZQPosition* position);
