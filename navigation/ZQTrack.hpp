// ZQTrack.hpp: where a vessel went: segments (paths of type 203) of track
// points (103) in time order, with the gaps between segments cached for
// drawing. Live navigation appends GPS points to the last segment, puts fixes
// and dead-reckoned points in by time, trims and filters AIS targets' tracks;
// the log book asks for the points either side of a time.
//
// A WGS84 track is valid on every chart ("AllCharts"); one recorded in a
// panel's local datum carries the number of its chart and is read only while
// that chart is open.
//
// Property-list form (CurrentTrack, ArchivedTracks), sparse:
//   graphicType, dateCreated, name, comments, segments (segment dictionaries,
//   empty segments left out), chartNumberForLocal, panelForLocal, visible,
//   colourAsData.
// Older files: "trackName" (the name), "trackLength" and "magneticVariation"
// (dropped), graphicType 0 (made 301, its segments 203, their points 103), no
// chartNumberForLocal (read as "AllCharts"), a bare date as the name
// ("2008-03-03 14-05-09", given "Track of " in front).
//
// Example:
//   auto track = std::make_shared<ZQTrack>();
//   track->addNewSegment();
//   track->lastSegment()->appendPosition(fix);
//   track->calculateDimensions();  // segments' lengths plus the gaps
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/ZQPath.hpp"

class ZQLeg;

/// Why ZQTrack::initWithPlist gave no track.
enum class ZQTrackReading {
  read,                 // a track was made
  boundToAnotherChart,  // in the datum of a chart that is not open: keep it stored
  unreadable,           // not a track dictionary
};

class ZQTrack : public ZQKHFinder {
 public:
  using SegmentList = std::vector<std::shared_ptr<ZQPath>>;

  /// A visible WGS84 track (301).
  ZQTrack();
  /// initWithType:onPanel:visible:, named defaultNameForDate(creation date),
  /// no segments, in the colour of the user default colourTrack, "AllCharts".
  ZQTrack(int type, int panelForLocal, bool visible);
  ~ZQTrack() override;

  std::string className() const override { return "ZQTrack"; }
  std::string archiveClassName() const override { return "ZQTrack"; }

  /// "Track of %Y-%m-%d %H-%M-%S" of the date in local time.
  static std::string defaultNameForDate(kh::Date date);

  // --- Stored form -------------------------------------------------------------
  /// A track from its dictionary, or nullptr: not a dictionary (unreadable),
  /// or bound to a chart other than the open one, or to a chart while none is
  /// open (boundToAnotherChart). *why, when given, says which. Segments
  /// without positions and entries that are not segments are skipped with a
  /// log line.
  static std::shared_ptr<ZQTrack> initWithPlist(const kh::Value& plist,
                                                ZQTrackReading* why = nullptr);
  std::optional<kh::Dictionary> convertToPlist() const override;

  /// The finder's copy with chartNumberForLocal and a copy of each segment:
  /// editing the copy's segments leaves this track's lists.
  std::shared_ptr<ZQKHFinder> copy() const override;
  std::shared_ptr<ZQTrack> copyTrack() const;

  // --- The list "segments" (no notifications of its own) --------------------------
  std::size_t countOfSegments() const { return segments_.size(); }
  /// nullptr past the end.
  std::shared_ptr<ZQPath> objectInSegmentsAtIndex(std::size_t index) const;
  /// A null segment or an index past the end is ignored.
  void insertObject(std::shared_ptr<ZQPath> segment, std::size_t index);
  void removeObjectFromSegmentsAtIndex(std::size_t index);
  void replaceObjectInSegmentsAtIndex(std::size_t index, std::shared_ptr<ZQPath> segment);
  void setSegments(SegmentList segments);
  const SegmentList& segments() const { return segments_; }

  // --- Editing -------------------------------------------------------------------
  /// Appends an empty segment (203) in the track's datum and visibility; returns it.
  std::shared_ptr<ZQPath> addNewSegment();
  /// After the last segment whose first point is earlier than the segment's
  /// first point, else first; a segment without points goes last. Null is ignored.
  void insertChronologicallySegment(std::shared_ptr<ZQPath> segment);
  /// That very segment, looked up from the end; nothing when absent.
  void removeSegment(const ZQPath* segment);
  void removeEmptySegments();
  /// Puts the position after the newest point earlier than it (points of the
  /// same time count as later): into that point's segment, or, when that
  /// point ends its segment or no point is earlier, as a new estimated
  /// segment holding only the position, after that segment or first.
  /// *insertedInSegment, when given, is the segment used (null for a null position).
  void insertChronologicallyPosition(std::shared_ptr<ZQPosition> position,
                                     std::shared_ptr<ZQPath>* insertedInSegment = nullptr);
  /// Removes that very position (posting "PathWillRemovePosition"); a segment
  /// left empty is removed too. *removedFromSegment is the position's segment,
  /// or null when it was removed with it or the position is not in the track.
  void removePosition(const ZQPosition* position,
                      std::shared_ptr<ZQPath>* removedFromSegment = nullptr);
  /// Trims each segment from the last back; the first one left empty ends
  /// the walk and is dropped with every earlier segment.
  void trimPointsOlderThanDate(kh::Date date);
  /// Prunes every segment; nothing when both filters are missing.
  void pruneWithHDOPFilter(std::optional<double> hdopFilter, std::optional<double> outliersFilter);
  /// Each segment's length, and the track's: every segment plus the gaps
  /// between successive segments that have points.
  void calculateDimensions() override;
  void shiftBySecondsNorth(double north, double east, int newPanelForLocal) override;
  void resetScreenPointsAndOnChartStatusAfterShift() override;

  // --- Queries ---------------------------------------------------------------------
  std::vector<kh::Point> lonLatValues() const override;
  bool isOnChart(const ZQChart* chart) const override;
  std::shared_ptr<ZQPath> firstSegment() const;
  std::shared_ptr<ZQPath> lastSegment() const;
  /// The first segment's first point; null when there is none.
  std::shared_ptr<ZQPosition> firstPosition() const;
  /// The last segment's last point; null when there is none.
  std::shared_ptr<ZQPosition> lastPosition() const;
  /// YES with no segment or no last point, or when the position is later than it.
  bool wouldBeExtendedByAddingPosition(const ZQPosition* position) const;
  /// YES when the date lies between the first and the last point's times, both included.
  bool coversDate(kh::Date date) const;
  /// The last track point at or before the date, with the first point after
  /// it in *succeedingPosition (the pair may span a gap between segments).
  /// Null, and a null *succeedingPosition, when the track doesn't cover the
  /// date or no point is later (the date is the last point's time).
  std::shared_ptr<ZQPosition> precedingPositionAtTime(
      kh::Date date, std::shared_ptr<ZQPosition>* succeedingPosition = nullptr) const;
  /// The leg from the track point before the date towards the one after it,
  /// cut to end at the date (the log book's estimated entry); its end
  /// position's comments read "Log entry by interpolating/extrapolating track
  /// data". Null where precedingPositionAtTime finds no pair.
  std::shared_ptr<ZQLeg> interpolatedLegAtTime(kh::Date date) const;

  // --- Accessors ---------------------------------------------------------------------
  const ZQPath::BezierList& bezierGapsHR() const { return bezierGapsHR_; }
  /// Also drops the built mark: the caches were dropped or are being rebuilt.
  void setBezierGapsHR(ZQPath::BezierList value) {
    bezierGapsHR_ = std::move(value);
    bezierCachesBuilt_ = false;
  }
  /// YES after the layer view built every segment's and the gap cache for
  /// the open chart, until the gap cache is set again (a single-segment
  /// track has no gap cache, so its emptiness can't tell).
  bool bezierCachesBuilt() const { return bezierCachesBuilt_; }
  void setBezierCachesBuilt(bool value) { bezierCachesBuilt_ = value; }
  const std::string& chartNumberForLocal() const { return chartNumberForLocal_; }
  void setChartNumberForLocal(std::string value) { chartNumberForLocal_ = std::move(value); }

  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

 private:
  struct Bare {};
  explicit ZQTrack(Bare) {}
  std::shared_ptr<ZQPath> newEstimatedSegmentWith(std::shared_ptr<ZQPosition> position) const;

  SegmentList segments_;
  ZQPath::BezierList bezierGapsHR_;
  bool bezierCachesBuilt_ = false;
  std::string chartNumberForLocal_;
};
