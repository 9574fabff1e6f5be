// ZQLiveLayerInterface.cpp: the live layer's default: the watched range
// circles, a fix made by clicking, and the archived tracks a GPX import adds to.
#include "display/ZQLiveLayerInterface.hpp"

#include <algorithm>

#include "charts/model/PortolanConstants.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQLayerViewInterface.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/PropertyList.hpp"
#include "shell/ZQPassageListFiles.hpp"

// Answers the live layer's calls with a small state of its own: a list of range circles, at most
// one fix and the archived tracks. A new or cleared fix is passed on to the chart view's layer
// view for redrawing. The archive is read lazily: archiveLoaded_ tells whether archivedTracks_
// stands for the whole archive, and both adding and loading branch on it. Without
// passageDataFolder_ no track is read from disk or written there. Requests that need a recorded
// track, navigation or an AIS library only log a line.
ZQDefaultLiveLayer::ZQDefaultLiveLayer(ZQChartView& chartView) : chartView_(chartView) {}

ZQDefaultLiveLayer::~ZQDefaultLiveLayer() = default;

// Circles are compared by pointer, so adding the same object twice keeps one entry, while two
// equal circles in separate objects are both kept. Null is ignored.
void ZQDefaultLiveLayer::addRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) {
  if (!circle) return;
  if (std::find(rangeCircles_.begin(), rangeCircles_.end(), circle) == rangeCircles_.end())
    rangeCircles_.push_back(circle);
}

void ZQDefaultLiveLayer::removeRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) {
  std::erase(rangeCircles_, circle);
}

void ZQDefaultLiveLayer::createBearingLineFromPoint(kh::Point) {
  // No fix by hand bearings has been started, so no bearing line is selected.
  chartView_.alerts().beep();
}

// Without a chart nothing happens and an earlier fix stays in place.
void ZQDefaultLiveLayer::createFixAtLonLat(kh::Point lonLat) {
  const auto& chart = chartView_.chart();
  if (!chart) return;
  auto fix = std::make_shared<ZQPosition>(kZQGraphicFix, kZQPanelForLocalWGS84, true);
  fix->setName(std::string("Fix"));
  chart->setLonLatForPosition(fix.get(), lonLat);
  chart->createScreenPointsForPosition(fix.get());
  fix->setWhetherOnCurrentChart();
  // A new fix replaces the old one, so two areas need redrawing: the old fix's here and the new
  // one's after the swap.
  if (fixPosition_) chartView_.layerView().redrawGraphic(fixPosition_);
  fixPosition_ = fix;
  chartView_.layerView().redrawGraphic(fix);
}

std::shared_ptr<ZQKHAISSender> ZQDefaultLiveLayer::ourBoat() const {
  return ZQKHAISSender::ourBoat();
}

void ZQDefaultLiveLayer::resetLegsForAISSender(const std::shared_ptr<ZQKHAISSender>& vessel,
                                               const std::shared_ptr<ZQPosition>& position,
                                               bool interim) {
  if (!vessel) {
    kh::log("resetLegsForAISSender: nil vessel. Ignoring.");
    return;
  }
  // The vessel is moved only when position is null and interim is false; each other combination
  // returns here.
  if (position || interim) return;  // only the restart at the last recorded point is kept here
  putAtLastRecordedPosition(*vessel);
}

void ZQDefaultLiveLayer::putAtLastRecordedPosition(ZQKHAISSender& vessel) {
  vessel.putAtLastRecordedPosition();
}

void ZQDefaultLiveLayer::findBoat() {
  const auto position = ourBoat()->position();
  if (!position) return;
  // The magnification is set before scrolling, so the scroll is made at the scale that stays. With
  // no known position neither changes.
  chartView_.interfaceController().setMagnification(1.0f);
  chartView_.scrollToPosition(position.get(), 0);
}

void ZQDefaultLiveLayer::removePosition(const std::shared_ptr<ZQPosition>&,
                                        const std::shared_ptr<ZQTrack>&) {
  kh::log("removePosition: no track is recorded without the live layer. Ignoring.");
}

void ZQDefaultLiveLayer::goToLonLat(kh::Point, bool) {
  kh::log("goToLonLat: no navigation without the live layer. Ignoring.");
}

void ZQDefaultLiveLayer::clearFix() {
  if (!fixPosition_) return;
  // The member is emptied before the redraw, so the fix is already gone from this layer when the
  // redraw is asked for; the local pointer keeps the object alive for the call.
  const std::shared_ptr<ZQPosition> fix = std::exchange(fixPosition_, nullptr);
  chartView_.layerView().redrawGraphic(fix);
}

void ZQDefaultLiveLayer::confirmManualFix() {
  kh::log("confirmManualFix: no track is recorded without the live layer. Ignoring.");
}

void ZQDefaultLiveLayer::showAISDetail(const std::shared_ptr<kh::Object>&) {
  kh::log("showAISDetail: no AIS library without the live layer. Ignoring.");
}

// --- The archive and the current track --------------------------------------------------

namespace {
// This is both the one archive name accepted below and the name its file is looked up and saved
// under.
constexpr std::string_view kArchivedTracks = "ArchivedTracks";
constexpr std::string_view kArchivedTracksBackup = "ArchivedTracksBackup";
constexpr std::string_view kCurrentTrack = "CurrentTrack";
}  // namespace

// Returns true once the tracks are saved, or held in memory when there is no data folder. With 3
// tracks loaded and 2 added, all 5 are written from memory. With the archive unread and 5
// dictionaries in its file, the 2 new ones are appended to make 7, and archivedTracks_ stays
// untouched. A track whose convertToPlist gives nothing is left out of the file.
bool ZQDefaultLiveLayer::addObjectsToArchive(const std::vector<std::shared_ptr<ZQTrack>>& tracks,
                                             std::string_view archive) {
  if (archive != kArchivedTracks) return false;
  if (archiveLoaded_ || !passageDataFolder_) {
    archivedTracks_.insert(archivedTracks_.end(), tracks.begin(), tracks.end());
    archiveLoaded_ = true;
    if (!passageDataFolder_) return true;  // kept in memory only
  }
  ZQPassageListFiles files([this] { return std::filesystem::path(passageDataFolder_()); });
  kh::Array stored;
  // The new tracks were already put into archivedTracks_ above, so writing that list covers them;
  // appending them again would store them twice.
  if (archiveLoaded_) {
    for (const auto& track : archivedTracks_)
      if (auto plist = track->convertToPlist()) stored.push_back(kh::Value(std::move(*plist)));
  } else {
    // The archive is not read: its dictionaries are kept as they are and the
    // new tracks appended, so tracks of other charts stay stored.
    ZQPassageListFiles::Reading reading = files.readArray(files.pathFor(kArchivedTracks, {}));
    // Stopping before the save matters: going on would replace the unreadable file with the new
    // tracks alone.
    if (!reading.problem.empty()) {
      kh::log("The archived tracks could not be read (" + reading.problem +
              "), so no track is added to them.");
      return false;
    }
    stored = std::move(reading.elements);
    for (const auto& track : tracks)
      if (auto plist = track->convertToPlist()) stored.push_back(kh::Value(std::move(*plist)));
  }
  std::string error;
  if (files.save(std::move(stored), kArchivedTracks, kArchivedTracksBackup, std::nullopt, &error))
    return true;
  kh::log("Track file writing failed: " + error);
  return false;
}

// Replaces archivedTracks_ instead of adding to it, so a second call does not double the tracks.
// Another archive name or a missing data folder leaves the list and the flag as they were.
void ZQDefaultLiveLayer::readArchiveFromFile(std::string_view archive) {
  if (archive != kArchivedTracks || !passageDataFolder_) return;
  ZQPassageListFiles files([this] { return std::filesystem::path(passageDataFolder_()); });
  ZQPassageListFiles::Reading reading = files.readArray(files.pathFor(kArchivedTracks, {}));
  std::vector<std::shared_ptr<ZQTrack>> tracks;
  for (const kh::Value& element : reading.elements)
    if (auto track = ZQTrack::initWithPlist(element)) tracks.push_back(std::move(track));
  archivedTracks_ = std::move(tracks);
  archiveLoaded_ = true;
}

void ZQDefaultLiveLayer::loadArchivedTracksIfNecessary() {
  // While there is no data folder the flag stays false, so a later call tries again.
  if (!archiveLoaded_) readArchiveFromFile(kArchivedTracks);
}

// Tries the boat's own track, then the stored file, then an empty visible track, so the result is
// never null. The track is not attached to the boat here: until a caller does that, each call
// builds a separate object.
std::shared_ptr<ZQTrack> ZQDefaultLiveLayer::currentTrackFromFile() {
  if (const auto& track = ourBoat()->track()) return track;
  auto fresh = [] {
    auto track = std::make_shared<ZQTrack>();
    track->setVisible(true);
    return track;
  };
  if (!passageDataFolder_) return fresh();
  const std::filesystem::path file = std::filesystem::path(passageDataFolder_()) /
                                     (std::string(kCurrentTrack) + "." + std::string(ZQDplist));
  // A missing file is an ordinary start and is not logged, unlike one that exists but cannot be
  // read.
  if (!kh::fileTypeOf(file)) return fresh();
  std::string error;
  std::optional<kh::Value> plist = kh::readPropertyListFile(file, &error);
  std::shared_ptr<ZQTrack> track = plist ? ZQTrack::initWithPlist(*plist) : nullptr;
  // Reached both when the file is no readable property list and when its content does not make a
  // track.
  if (!track) {
    kh::log("The current track " + file.string() + " could not be read. " + error);
    return fresh();
  }
  // Set whatever visibility the file stored, to match a fresh track.
  track->setVisible(true);
  return track;
}
