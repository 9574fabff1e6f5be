// ZQTrack.cpp: tracks, their stored form, insertion by time, trimming and length.
#include "navigation/ZQTrack.hpp"

#include <algorithm>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/Dates.hpp"
#include "platform/Log.hpp"

namespace {

// A name such as "2008-03-03 14-05-09": what older versions called a track.
bool isBareDateName(const std::string& name) {
  // Tests the length and four hyphens, not the digits. In "2008-03-03 14-05-09" the hyphens stand
  // at 4, 7, 13 and 16, so 17 characters are the least that may be indexed. A name that already
  // starts with "Track of " has a 'k' at 4 and fails, so it never gets the prefix twice.
  return name.size() >= 17 && name[4] == '-' && name[7] == '-' && name[13] == '-' &&
         name[16] == '-';
}

std::string nameOf(const ZQKHFinder& finder) {
  return finder.name().value_or("");
}

}  // namespace

ZQTrack::ZQTrack() : ZQTrack(kZQGraphicTrack, kZQPanelForLocalWGS84, true) {}

// The name is built from dateCreated_, which the base class holds by then. The colour is that of a
// track whatever type is passed, and the chart number is "AllCharts" whatever panel is passed, so
// a track in a local datum needs setChartNumberForLocal afterwards.
ZQTrack::ZQTrack(int type, int panelForLocal, bool visible)
    : ZQKHFinder(type, panelForLocal, visible), chartNumberForLocal_(kZQTrackAllCharts) {
  name_ = defaultNameForDate(dateCreated_);
  colour_ = defaultColourForType(kZQGraphicTrack);
}

ZQTrack::~ZQTrack() = default;

std::string ZQTrack::defaultNameForDate(kh::Date date) {
  return "Track of " + kh::formatDate(date, "%Y-%m-%d %H-%M-%S", kh::TimeZone::local());
}

// --- Stored form ---------------------------------------------------------------

std::shared_ptr<ZQTrack> ZQTrack::initWithPlist(const kh::Value& plist, ZQTrackReading* why) {
  ZQTrackReading ignored;
  ZQTrackReading& reading = why != nullptr ? *why : ignored;
  // Set first, so that each early return below reports unreadable unless it says otherwise.
  reading = ZQTrackReading::unreadable;
  const kh::Dictionary* source = plist.dictionary();
  if (source == nullptr) return nullptr;

  std::string chartNumber(kZQTrackAllCharts);  // files without the key are valid everywhere
  if (const kh::Value* bound = source->find("chartNumberForLocal")) {
    if (!bound->isString()) {
      kh::log("Track chartNumberForLocal is not a text. Returning nil.");
      return nullptr;
    }
    chartNumber = *bound->string();
  }
  // Decided before anything is built. The open-chart test must come first, since sharedChart() is
  // dereferenced right after it.
  if (chartNumber != kZQTrackAllCharts &&
      (!ZQChart::aChartIsOpen() || chartNumber != ZQChart::sharedChart()->chartNumber())) {
    reading = ZQTrackReading::boundToAnotherChart;
    return nullptr;
  }

  auto track = std::shared_ptr<ZQTrack>(new ZQTrack(Bare{}));
  track->chartNumberForLocal_ = chartNumber;
  // Taken before the loop, so a "name" entry met there is applied after the legacy one.
  track->takeLegacyName(*source, "trackName");
  // The segments are only remembered in the loop and built after it: their conversion depends on
  // the track's graphicType, and their log lines on its name, and either may stand later in the
  // dictionary.
  const kh::Value* segmentEntries = nullptr;
  for (const auto& entry : *source) {
    if (entry.key == "trackName" || entry.key == "trackLength" ||
        entry.key == "magneticVariation") {
      continue;  // older files
    }
    if (entry.key == "segments") {
      segmentEntries = &entry.value;
    } else if (!track->setValueForKey(entry.key, entry.value)) {
      kh::log("Track key " + entry.key + " not recognised or of the wrong kind. Ignoring.");
    }
  }
  track->takeColourFromColourAsData();
  // Has to follow the loop, when the name may have come from either the old key or the new one.
  if (track->name_ && isBareDateName(*track->name_)) track->name_ = "Track of " + *track->name_;

  // Type 0 marks an older file. The flag is kept because the type is overwritten at once, while
  // the segments below still need to know.
  const bool olderFile = track->graphicType_ == 0;
  if (olderFile) track->graphicType_ = kZQGraphicTrack;
  if (segmentEntries != nullptr && segmentEntries->array() == nullptr) {
    kh::log("Track segments are not a list. Ignoring.");
  } else if (segmentEntries != nullptr) {
    const kh::Array& entries = *segmentEntries->array();
    track->segments_.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::shared_ptr<ZQPath> segment = ZQPath::initWithPlist(entries[i]);
      if (!segment) {
        kh::log("Track segment " + std::to_string(i) + " is not a segment dictionary. Skipping.");
        continue;
      }
      if (segment->isEmpty()) {
        kh::log("initWithPlist: Unexpectedly found Segment " + nameOf(*segment) + " of Track " +
                nameOf(*track) + " has zero Positions. Excluding this segment from the ZQTrack.");
        continue;
      }
      if (olderFile) segment->setGraphicType(kZQGraphicTrackSegment);
      // The segment's datum overrules that of its points, so a path never mixes datums. Points are
      // also unlocked and typed as track points, whatever the file says. Only a point whose datum
      // really changed has its screen point and chart status worked out again.
      const int datum = segment->panelForLocal();
      for (const auto& position : segment->positions()) {
        const bool datumChanged = position->panelForLocal() != datum;
        position->setPanelForLocal(datum);
        position->setLocked(false);
        position->setGraphicType(kZQGraphicTrackPoint);
        if (datumChanged) position->resetScreenPointsAndOnChartStatusAfterShift();
      }
      track->segments_.push_back(std::move(segment));
    }
  }
  // Both calls come after the segments are in place, because the length is summed from their
  // points.
  track->setWhetherOnCurrentChart();
  track->calculateDimensions();
  reading = ZQTrackReading::read;
  return track;
}

std::optional<kh::Dictionary> ZQTrack::convertToPlist() const {
  static const std::vector<std::string> leadingKeys = {"graphicType", "dateCreated", "name",
                                                       "comments"};
  static const std::vector<std::string> trailingKeys = {"chartNumberForLocal", "panelForLocal",
                                                        "visible"};
  kh::Array segments;
  segments.reserve(segments_.size());
  for (const auto& segment : segments_) {
    // A segment that gives no dictionary is logged and left out, so the stored list can be shorter
    // than segments_, and indexes in the two need not agree.
    if (std::optional<kh::Dictionary> entry = segment->convertToPlist()) {
      segments.emplace_back(std::move(*entry));
    } else {
      kh::log("convertToPlist: Unexpectedly found Segment " + nameOf(*segment) + " of Track " +
              nameOf(*this) + " has zero Positions. Excluding this segment from the plist.");
    }
  }
  kh::Dictionary dict = sparseDictionaryWithValuesForKeys(leadingKeys);
  // The list is set here by hand because valueForKey("segments") gives only a count. The
  // dictionary is filled in stages to keep its key order: leading keys, segments, trailing keys,
  // colour.
  dict.set("segments", std::move(segments));
  for (const auto& entry : sparseDictionaryWithValuesForKeys(trailingKeys)) {
    dict.set(entry.key, entry.value);
  }
  addColourAsDataTo(dict);
  return dict;
}

std::shared_ptr<ZQKHFinder> ZQTrack::copy() const {
  return copyTrack();
}

std::shared_ptr<ZQTrack> ZQTrack::copyTrack() const {
  // Starts from the bare constructor, so no default name or colour is made only to be replaced.
  // The gap cache and its built mark are not carried over by this method; the copy has to have
  // them built anew.
  auto track = std::shared_ptr<ZQTrack>(new ZQTrack(Bare{}));
  copyFinderFieldsTo(*track);
  track->chartNumberForLocal_ = chartNumberForLocal_;
  track->segments_.reserve(segments_.size());
  for (const auto& segment : segments_) track->segments_.push_back(segment->copyPath());
  return track;
}

// --- The list -----------------------------------------------------------------------

std::shared_ptr<ZQPath> ZQTrack::objectInSegmentsAtIndex(std::size_t index) const {
  return index < segments_.size() ? segments_[index] : nullptr;
}

void ZQTrack::insertObject(std::shared_ptr<ZQPath> segment, std::size_t index) {
  // An index equal to the size is allowed and appends. Nulls are refused here, as in the other
  // methods that change the list, because the loops over segments_ dereference each entry without
  // a test.
  if (!segment || index > segments_.size()) return;
  segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), std::move(segment));
}

void ZQTrack::removeObjectFromSegmentsAtIndex(std::size_t index) {
  if (index < segments_.size())
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
}

void ZQTrack::replaceObjectInSegmentsAtIndex(std::size_t index, std::shared_ptr<ZQPath> segment) {
  if (segment && index < segments_.size()) segments_[index] = std::move(segment);
}

void ZQTrack::setSegments(SegmentList segments) {
  // Keeps the rule that segments_ holds no null; the remaining segments stay in the order given,
  // which is not checked against their times.
  std::erase(segments, nullptr);
  segments_ = std::move(segments);
}

// --- Editing ------------------------------------------------------------------------

std::shared_ptr<ZQPath> ZQTrack::addNewSegment() {
  auto segment = std::make_shared<ZQPath>(kZQGraphicTrackSegment, panelForLocal_, visible_);
  segments_.push_back(segment);
  return segment;
}

std::shared_ptr<ZQPath> ZQTrack::newEstimatedSegmentWith(
    std::shared_ptr<ZQPosition> position) const {
  // Only builds the segment, in the track's datum and visibility; the caller decides where it goes
  // in the list.
  auto segment = std::make_shared<ZQPath>(kZQGraphicTrackSegment, panelForLocal_, visible_);
  segment->setEstimated(true);
  segment->setPositions({std::move(position)});
  return segment;
}

void ZQTrack::insertChronologicallySegment(std::shared_ptr<ZQPath> segment) {
  if (!segment) return;
  const std::shared_ptr<ZQPosition> first = segment->firstPosition();
  if (!first) {
    segments_.push_back(std::move(segment));
    return;
  }
  const kh::Date time = first->dateCreated();
  // Walks from the end, where new data usually belongs, and skips segments without points. The
  // comparison is strict, so equal start times put the new segment first: with starts 10:00, 11:00
  // and 12:00, one starting at 11:00 stops at 10:00 (i = 1) and goes in at index 1.
  for (std::size_t i = segments_.size(); i > 0; --i) {
    const std::shared_ptr<ZQPosition> start = segments_[i - 1]->firstPosition();
    if (start && start->dateCreated() < time) {
      segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(i), std::move(segment));
      return;
    }
  }
  segments_.insert(segments_.begin(), std::move(segment));
}

void ZQTrack::removeSegment(const ZQPath* segment) {
  // Compares addresses, not contents, so a copy of a segment is not found.
  for (std::size_t i = segments_.size(); i > 0; --i) {
    if (segments_[i - 1].get() == segment) {
      segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(i - 1));
      return;
    }
  }
}

void ZQTrack::removeEmptySegments() {
  std::erase_if(segments_, [](const auto& segment) { return segment->isEmpty(); });
}

// Searches segments and points backwards for the first point earlier than the position. With
// segments 10:00-10:10 and 10:30-10:40, 10:35 goes into the second at index 1; 10:20 follows the
// end of the first and becomes an estimated segment between them; 09:00 finds nothing earlier and
// becomes one at the front. The order of the list and of each segment's points must already be by
// time.
void ZQTrack::insertChronologicallyPosition(std::shared_ptr<ZQPosition> position,
                                            std::shared_ptr<ZQPath>* insertedInSegment) {
  std::shared_ptr<ZQPath> used;
  if (position) {
    // Read now, because position is moved away once its place is found.
    const kh::Date time = position->dateCreated();
    for (std::size_t s = segments_.size(); s > 0 && !used; --s) {
      // A reference into segments_, which the insertion below invalidates. The break and the !used
      // condition end both loops before it is read again.
      const std::shared_ptr<ZQPath>& segment = segments_[s - 1];
      const ZQPath::PositionList& points = segment->positions();
      for (std::size_t p = points.size(); p > 0; --p) {
        if (!(points[p - 1]->dateCreated() < time)) continue;
        // The earlier point ends its segment, so the position falls into the gap after it. It gets
        // a segment of its own instead of lengthening the recorded one; s is already the index
        // just behind segments_[s - 1].
        if (p == points.size()) {
          used = newEstimatedSegmentWith(std::move(position));
          segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(s), used);
        } else {
          used = segment;
          segment->insertObject(std::move(position), p);
        }
        break;
      }
    }
    if (!used) {
      used = newEstimatedSegmentWith(std::move(position));
      segments_.insert(segments_.begin(), used);
    }
  }
  if (insertedInSegment != nullptr) *insertedInSegment = used;
}

void ZQTrack::removePosition(const ZQPosition* position,
                             std::shared_ptr<ZQPath>* removedFromSegment) {
  if (removedFromSegment != nullptr) removedFromSegment->reset();
  if (position == nullptr) return;
  for (std::size_t s = segments_.size(); s > 0; --s) {
    // A copy of the pointer, not a reference, so the path and its points outlive the erase below.
    std::shared_ptr<ZQPath> segment = segments_[s - 1];
    const ZQPath::PositionList& points = segment->positions();
    for (std::size_t p = points.size(); p > 0; --p) {
      if (points[p - 1].get() != position) continue;
      segment->removeObjectFromPositionsAtIndex(p - 1);
      if (segment->isEmpty()) {
        segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(s - 1));
      } else if (removedFromSegment != nullptr) {
        *removedFromSegment = segment;
      }
      // Returns at once, since the removal has made the sizes and indexes of both loops stale.
      return;
    }
  }
}

void ZQTrack::trimPointsOlderThanDate(kh::Date date) {
  // first counts the segments not yet found to keep points. With four segments of which the second
  // from the front is the last one emptied, the walk stops at first = 2 and the erase drops
  // indexes 0 and 1. If no segment is emptied it reaches 0 and nothing is dropped.
  std::size_t first = segments_.size();
  while (first > 0) {
    ZQPath& segment = *segments_[first - 1];
    segment.trimPointsOlderThanDate(date);
    if (segment.isEmpty()) break;
    --first;
  }
  if (first == 0) return;
  segments_.erase(segments_.begin(), segments_.begin() + static_cast<std::ptrdiff_t>(first));
}

void ZQTrack::pruneWithHDOPFilter(std::optional<double> hdopFilter,
                                  std::optional<double> outliersFilter) {
  if (!hdopFilter && !outliersFilter) return;
  for (const auto& segment : segments_) segment->pruneWithHDOPFilter(hdopFilter, outliersFilter);
}

// The editing methods above leave length_ as it was, so callers run this after changing points or
// segments. Segments of length 2 and 3 with a gap of 1 between them give a total of 6; the gap
// counts for the track but for neither segment.
void ZQTrack::calculateDimensions() {
  double total = 0.0;
  const ZQPosition* previousEnd = nullptr;  // last point of the last segment with points
  for (std::size_t s = 0; s < segments_.size(); ++s) {
    ZQPath& segment = *segments_[s];
    const ZQPath::PositionList& points = segment.positions();
    // An empty segment gets length 0 and leaves previousEnd alone, so the next gap is measured
    // across it. An empty first segment is passed over without a log line.
    if (points.empty()) {
      segment.setLength(0.0);
      if (s > 0) {
        kh::log("calculateDimensions: Unexpectedly found Segment " + std::to_string(s) +
                " of Archived Track " + nameOf(*this) + " has zero Positions. Ignoring.");
      }
      continue;
    }
    double length = 0.0;
    for (std::size_t p = 1; p < points.size(); ++p) {
      length += ZQDistanceBetweenPositions(points[p - 1].get(), points[p].get());
    }
    segment.setLength(length);
    if (previousEnd != nullptr)
      total += ZQDistanceBetweenPositions(previousEnd, points.front().get());
    total += length;
    previousEnd = points.back().get();
  }
  length_ = total;
}

void ZQTrack::shiftBySecondsNorth(double north, double east, int newPanelForLocal) {
  for (const auto& segment : segments_) segment->shiftBySecondsNorth(north, east, newPanelForLocal);
  // Set along with the segments, because addNewSegment and estimated segments take their datum
  // from the track.
  panelForLocal_ = newPanelForLocal;
}

void ZQTrack::resetScreenPointsAndOnChartStatusAfterShift() {
  // Without an open chart there is nothing to place the points on, so the old values stay. The
  // segments are refreshed before the track's own status.
  if (!ZQChart::aChartIsOpen()) return;
  for (const auto& segment : segments_) segment->resetScreenPointsAndOnChartStatusAfterShift();
  setWhetherOnCurrentChart();
}

// --- Queries ------------------------------------------------------------------------

std::vector<kh::Point> ZQTrack::lonLatValues() const {
  std::vector<kh::Point> points;
  for (const auto& segment : segments_) {
    for (const auto& position : segment->positions()) points.push_back(position->lonLat());
  }
  return points;
}

bool ZQTrack::isOnChart(const ZQChart* chart) const {
  // Both the finder's own test and that of at least one segment must pass, so a track without
  // segments is on no chart.
  if (!ZQKHFinder::isOnChart(chart)) return false;
  return std::any_of(segments_.begin(), segments_.end(),
                     [chart](const auto& segment) { return segment->isOnChart(chart); });
}

std::shared_ptr<ZQPath> ZQTrack::firstSegment() const {
  return segments_.empty() ? nullptr : segments_.front();
}

std::shared_ptr<ZQPath> ZQTrack::lastSegment() const {
  return segments_.empty() ? nullptr : segments_.back();
}

std::shared_ptr<ZQPosition> ZQTrack::firstPosition() const {
  return segments_.empty() ? nullptr : segments_.front()->firstPosition();
}

std::shared_ptr<ZQPosition> ZQTrack::lastPosition() const {
  // Looks at the last segment only: while that one is empty the answer is null, even if earlier
  // segments have points. wouldBeExtendedByAddingPosition then says true, and coversDate false for
  // any date.
  return segments_.empty() ? nullptr : segments_.back()->lastPosition();
}

bool ZQTrack::wouldBeExtendedByAddingPosition(const ZQPosition* position) const {
  const std::shared_ptr<ZQPosition> last = lastPosition();
  if (!last) return true;
  // Strictly later: a position with the same time as the last point does not extend the track.
  return position != nullptr && position->dateCreated() > last->dateCreated();
}

bool ZQTrack::coversDate(kh::Date date) const {
  const std::shared_ptr<ZQPosition> first = firstPosition();
  const std::shared_ptr<ZQPosition> last = lastPosition();
  return first && last && first->dateCreated() <= date && date <= last->dateCreated();
}

std::shared_ptr<ZQPosition> ZQTrack::precedingPositionAtTime(
    kh::Date date, std::shared_ptr<ZQPosition>* succeedingPosition) const {
  if (succeedingPosition != nullptr) succeedingPosition->reset();
  // Guarantees that the first point is at or before the date, so previous is not null when the
  // loop returns it.
  if (!coversDate(date)) return nullptr;
  std::shared_ptr<ZQPosition> previous = firstPosition();
  for (const auto& segment : segments_) {
    for (const auto& position : segment->positions()) {
      // Stops at the first later point, which relies on time order across segments. For points
      // 10:00, 10:10 and 10:30, the date 10:10 gives 10:10 with 10:30 after it; the date 10:30
      // finds no later point and falls through to null.
      if (position->dateCreated() > date) {
        if (succeedingPosition != nullptr) *succeedingPosition = position;
        return previous;
      }
      previous = position;
    }
  }
  return nullptr;
}

std::shared_ptr<ZQLeg> ZQTrack::interpolatedLegAtTime(kh::Date date) const {
  std::shared_ptr<ZQPosition> after;
  const std::shared_ptr<ZQPosition> before = precedingPositionAtTime(date, &after);
  if (!before || !after) return nullptr;
  const std::shared_ptr<ZQLeg> leg = ZQLeg::legFromPosition(before.get(), after.get());
  if (!leg) return nullptr;
  // The duration counts from the earlier point: with points at 10:00 and 10:10 and the date 10:04,
  // the cut leg lasts 240 seconds.
  std::shared_ptr<ZQLeg> cut = leg->subLegWithDuration(date.secondsSince(before->dateCreated()));
  if (!cut) return nullptr;
  cut->endPosition()->setComments("Log entry by interpolating/extrapolating track data");
  return cut;
}

kh::Value ZQTrack::valueForKey(std::string_view key) const {
  if (key == "chartNumberForLocal") return chartNumberForLocal_;
  // A count, not the list. Setting "segments" by key has no case below and is left to the base
  // class.
  if (key == "segments") return static_cast<std::int64_t>(segments_.size());
  return ZQKHFinder::valueForKey(key);
}

bool ZQTrack::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "chartNumberForLocal" && value.isString()) {
    chartNumberForLocal_ = *value.string();
    return true;
  }
  return ZQKHFinder::setValueForKey(key, value);
}
