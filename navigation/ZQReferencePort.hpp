// ZQReferencePort.hpp: a reference port and the tide table the user types for
// it: successive high and low waters (typed times and heights) from a start
// date in a fixed zone ("GMT", "GMT+1", "GMT-5"), with the port's mean spring
// and neap ranges. generateTideTable turns the typed times into moments;
// validateTideTable checks a locked table and asks the user about doubtful
// entries. Only a locked (validated and saved) table feeds the diamonds.
//
// Keyed-archive form (class ZQReferencePort): "name" (older files: "portName"),
// "springsRange", "neapsRange" float, "heightUnits", "startYear", "startMonth",
// "startDay" integer, "tides" (array of ZQTide), "locked" Boolean,
// "timeZoneAbbreviation" ("GMT" when absent).
//
// Example (the tests hold more):
//   auto port = std::make_shared<ZQReferencePort>();
//   port->setStartDate(2008, 3, 10);
//   port->setTimeZoneAbbreviation("GMT+1");
//   port->insertObjectInTidesAtIndex(std::make_shared<ZQTide>(4.1f, 412), 0);
//   port->generateTideTable();   // tide 0 at 04:12 GMT+1 on 10 March 2008
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/ZQKHGraphic.hpp"
#include "navigation/ZQTide.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Codable.hpp"
#include "platform/Dates.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Object.hpp"
#include "platform/UndoManager.hpp"

class ZQReferencePort : public kh::Object, public kh::Codable, public ZQKHGraphic {
 public:
  using TideTable = std::vector<std::shared_ptr<ZQTide>>;

  /// "Unnamed", zone "GMT", units "Metres", ranges 0, unlocked, a blank table.
  ZQReferencePort();
  ~ZQReferencePort() override;
  std::string className() const override { return "ZQReferencePort"; }

  // --- The table -------------------------------------------------------------------
  /// Empties the table and sets the start date to today (local calendar).
  void createBlankTideTable();
  /// Gives every tide its moment from the start date, the zone and the typed
  /// times. The day moves on when a typed time is smaller than the one before,
  /// and when a time's minutes carry it past midnight (2370 is 00:10 of the next
  /// day, and a 0600 after it falls on that day too). Minutes of 60 or more are
  /// corrected in the typed time (1275 becomes 1315, 2370 becomes 10). A start
  /// date that is no date leaves every tide without a moment (logged).
  void generateTideTable();
  /// Regenerates and, for a locked table, checks intervals, alternation and
  /// ranges, asking the user through the alert presenter; a doubtful entry the
  /// user does not accept unlocks the port. Returns whether it is still locked.
  bool validateTideTable();
  /// The offset of timeZoneAbbreviation in whole hours ("GMT-5" is -5).
  int timeZoneOffsetHours() const;

  /// The index i of the first pair of neighbouring tides with moments
  /// t[i] <= date < t[i + 1]; nullopt before the first, at or after the last.
  std::optional<std::size_t> tidePairIndexForDate(kh::Date date) const;

  /// Undoable edits ("Add Tide", "Delete Tide"); an insert posts
  /// "ItemAddedToTable" with the tide. A bad index is ignored (logged).
  void insertObjectInTidesAtIndex(std::shared_ptr<ZQTide> tide, std::size_t index);
  void removeObjectFromTidesAtIndex(std::size_t index);

  // --- ZQKHGraphic -----------------------------------------------------------------
  int graphicType() const override;
  std::vector<kh::Point> lonLatValues() const override { return {}; }
  bool onChart() const override { return false; }
  std::string localizedName() const override { return name_; }
  bool rectangular() const override { return false; }
  /// A port has no place on the chart: never drawn, whatever is set.
  bool visible() const override { return false; }
  void setVisible(bool) override {}

  // --- Accessors -------------------------------------------------------------------
  const std::string& name() const { return name_; }
  /// Sets the name, then posts "ObjectNameChanged" with the port.
  void setName(std::string value);
  float springsRange() const { return springsRange_; }
  void setSpringsRange(float value);
  float neapsRange() const { return neapsRange_; }
  void setNeapsRange(float value);
  const std::string& heightUnits() const { return heightUnits_; }
  void setHeightUnits(std::string value);
  const std::string& timeZoneAbbreviation() const { return timeZoneAbbreviation_; }
  /// Sets the zone, then posts "RefPortTimeZoneChanged" with the port.
  void setTimeZoneAbbreviation(std::string value);
  /// The zone of the typed times as a fixed offset.
  kh::TimeZone timeZone() const;
  int startYear() const { return startYear_; }
  int startMonth() const { return startMonth_; }
  int startDay() const { return startDay_; }
  void setStartYear(int value);
  void setStartMonth(int value);
  void setStartDay(int value);
  void setStartDate(int year, int month, int day);
  const TideTable& tides() const { return tides_; }
  /// Replaces the table whole (reading a file); no undo.
  void setTides(TideTable tides);
  bool locked() const { return locked_; }
  /// Locked to unlocked first posts "RefPortUnlocked" (no object); unlocked to
  /// locked first posts "ObjectWillLock" with the port; the same value posts nothing.
  void setLocked(bool value);

  /// Where edits register their undo (the key window's manager); none: no undo.
  /// The port removes its steps from it when destroyed.
  void setUndoManager(kh::UndoManager* undoManager) { undoManager_ = undoManager; }
  /// Where the checks ask the user; none: the default presenter.
  void setAlertPresenter(kh::AlertPresenter* presenter) { alertPresenter_ = presenter; }

  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

  std::string archiveClassName() const override { return "ZQReferencePort"; }
  void encodeWithCoder(kh::KeyedArchiver& coder) const override;
  static kh::ObjectPtr initWithCoder(kh::KeyedUnarchiver& coder);
  /// Registers ZQReferencePort and ZQTide with the archive registry (idempotent).
  static void registerArchiveClasses_();
  /// The allow-list for reading reference ports.
  static const kh::AllowedClasses& archiveClasses_();

 private:
  kh::AlertPresenter& presenter() const;
  bool checkIntervals();
  bool checkAlternation();
  bool checkRanges();
  /// The sorted moments of the table, rebuilt when the table or any tide's
  /// moment changed since they were taken; nullopt while the moments are not
  /// all there and in order (the search then walks the table).
  const std::vector<double>* sortedTideSeconds() const;

  std::string name_;
  float springsRange_ = 0.0f;
  float neapsRange_ = 0.0f;
  std::string heightUnits_;
  std::string timeZoneAbbreviation_;
  int startYear_ = 0;
  int startMonth_ = 0;
  int startDay_ = 0;
  TideTable tides_;
  bool locked_ = false;
  kh::UndoManager* undoManager_ = nullptr;
  kh::AlertPresenter* alertPresenter_ = nullptr;

  struct SearchCache {
    std::uint64_t tableRevision = ~std::uint64_t{0};
    std::uint64_t datesRevision = ~std::uint64_t{0};
    bool sorted = false;
    std::vector<double> seconds;
  };
  std::uint64_t tableRevision_ = 0;
  mutable SearchCache cache_;
};
