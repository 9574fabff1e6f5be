// ZQLiveTrackAndLog.cpp: the recording's set-up and common helpers, and the
// update on each fix with the vessels' leg resets. See ZQLiveTrackAndLog.hpp.
#include "live/ZQLiveTrackAndLog.hpp"

#include <utility>

#include "charts/model/ZQARCSStatusTextTransformer.hpp"
#include "live/LiveConstants.hpp"
#include "live/ZQKHAISSender.hpp"
#include "live/ZQLiveLayerController.hpp"
#include "live/ZQLog.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Log.hpp"
#include "platform/RunLoop.hpp"
#include "platform/UndoManager.hpp"
#include "platform/UserDefaults.hpp"
#include "shell/DefaultsKeys.hpp"

namespace {

constexpr double kSecondsPerMinute = 60.0;

}  // namespace

// --- Helpers --------------------------------------------------------------------------------

void ZQLiveTrackAndLog::placeOnChart(ZQPosition& position) {
  // Without a chart the screen points are left as they were, and only the flag is worked out anew.
  if (const std::shared_ptr<ZQChart>& chart = ZQChart::sharedChart())
    chart->createScreenPointsForPosition(&position);
  position.setWhetherOnCurrentChart();
}

// The null position is shared, so a date written into it would show up wherever else it is used. A
// leg that points at it, or at nothing, gets a copy of its own first.
ZQPosition& ZQLiveTrackAndLog::ownEndPosition(ZQLeg& leg) {
  if (!leg.endPosition() || leg.endPosition() == ZQPosition::nullPosition())
    leg.setEndPosition(ZQPosition::nullPosition()->copyPosition());
  return *leg.endPosition();
}

// --- Surroundings' defaults --------------------------------------------------------------

double ZQTrackAndLogSurroundings::trackSmoothingAngleTolerance() const {
  return kh::UserDefaults::standard().doubleForKey(
      kh::keys::trackpointStraightnessSmoothingTolerance);
}

double ZQTrackAndLogSurroundings::trackSmoothingDistanceTolerance() const {
  // The setting is in metres and the result in nautical miles: 926 becomes 0.5 at 1852 metres to
  // the mile.
  return kh::UserDefaults::standard().doubleForKey(kh::keys::trackpointProximityToleranceNormal) /
         kZQMetresPerNM;
}

// --- Set-up --------------------------------------------------------------------------------

ZQLiveTrackAndLog::ZQLiveTrackAndLog(ZQLiveLayerController& live,
                                     ZQTrackAndLogSurroundings* surroundings,
                                     ZQLogExportSheet* exportSheet)
    : live_(live),
      defaultSurroundings_(surroundings ? nullptr : std::make_unique<ZQTrackAndLogSurroundings>()),
      surroundings_(surroundings ? surroundings : defaultSurroundings_.get()),
      exportSheet_(exportSheet),
      store_([&live] { return live.mainWindow().passageDataFolder(); },
             [&live](const std::string& text) {
               live.alerts().runModal({.messageText = "File could not be read",
                                       .informativeText = text,
                                       .buttons = {"OK"}});
             }) {}

// Undo steps and a pending export hold weak pointers to alive_ and do nothing once it has gone
// with this object. The timer is stopped explicitly, if it still exists.
ZQLiveTrackAndLog::~ZQLiveTrackAndLog() {
  // The controller's members may be gone already: only what this made is touched.
  if (const kh::TimerPtr timer = drTimerMade_.lock()) timer->invalidate();
}

std::shared_ptr<ZQKHAISSender> ZQLiveTrackAndLog::ourBoat() const {
  return live_.ourBoat();
}

kh::UndoManager* ZQLiveTrackAndLog::undo() const {
  return surroundings_->undoManager();
}

void ZQLiveTrackAndLog::registerUndo(std::function<void()> inverse, const std::string& actionName) {
  kh::UndoManager* manager = undo();
  // Without a manager the edit still takes place, just with no undo step.
  if (manager == nullptr) return;
  // The undo manager may outlive this: a step left behind does nothing.
  manager->registerUndoWithTarget(
      this, [alive = std::weak_ptr<bool>(alive_), inverse = std::move(inverse)] {
        if (!alive.expired()) inverse();
      });
  // While undoing, the step being registered is the redo, and the action already has its name.
  if (!manager->isUndoing()) manager->setActionName(actionName);
}

void ZQLiveTrackAndLog::alert(const std::string& message, const std::string& informative) {
  live_.alerts().runModal(
      {.messageText = message, .informativeText = informative, .buttons = {"OK"}});
}

std::string ZQLiveTrackAndLog::supportAddress() const {
  return kh::supportAddress(live_.defaults());
}

// --- Each fix ------------------------------------------------------------------------------

void ZQLiveTrackAndLog::updateTrackAndLog() {
  // The end of the current leg becomes the newest track point, the log may get a copy of the leg,
  // and then the leg begins anew from that point.
  const std::shared_ptr<ZQKHAISSender> boat = ourBoat();
  const std::shared_ptr<ZQLeg> leg = boat->currentLeg();
  const std::shared_ptr<ZQTrack> track = boat->track();
  const std::shared_ptr<ZQPath> segment = track ? track->lastSegment() : nullptr;
  if (!track || !segment) {
    kh::log(std::string("-[ZQLiveLayerController updateTrackAndLog]: attempted to update nil ") +
            (track ? "segment" : "track"));
    // Without a track the boat still moves on the chart.
    if (leg) resetLegsForAISSender(boat, leg->endPosition(), false);
    live_.display().redrawAISSender(boat, false);
    return;
  }
  // Without an end position there is no point to record, so track, log and display stay as they
  // are.
  if (!leg || !leg->endPosition()) return;
  // 2, 3. The range-circle alarms come with the alarms.
  const std::shared_ptr<ZQPosition> p = leg->endPosition();
  // 4. The lengths follow by the legs that change (see step 8).
  const std::shared_ptr<ZQPosition> previous = segment->lastPosition();
  // The leg's own end position goes into the track. That is why step 11 must give the leg new
  // positions: otherwise moving the leg along would move the recorded point as well.
  segment->appendPosition(p);
  // The count includes the new point, so 1 means that this point starts the segment.
  const std::size_t n = segment->countOfPositions();
  double lengthChange = previous ? ZQDistanceBetweenPositions(previous.get(), p.get()) : 0.0;
  // 5.
  if (surroundings_->navigationPanelTab() == kZQNavPanelTabManualFix)
    surroundings_->resetEPButtonStatus();
  // 6.
  if (!live_.lastFixSavedTrack() && n >= 3) {
    // The candidate is the last point but one, which now has a neighbour on both sides: with 5
    // points, the one at index 3. It is left alone if the previous fix saved the track, as it was
    // then the last point handed to the file.
    const ZQPath::PositionList& points = segment->positions();
    const ZQPosition* a = points[n - 3].get();
    const ZQPosition* b = points[n - 2].get();
    segment->smoothPositionAtIndex(static_cast<int>(n) - 2,
                                   surroundings_->trackSmoothingAngleTolerance(),
                                   surroundings_->trackSmoothingDistanceTolerance());
    if (segment->countOfPositions() < n)
      lengthChange += ZQDistanceBetweenPositions(a, p.get()) - ZQDistanceBetweenPositions(a, b) -
                      ZQDistanceBetweenPositions(b, p.get());
  }
  // 7.
  const kh::MonotonicTime now = kh::RunLoop::main().monotonicNow();
  // A reference, so the assignment below changes the controller's own value. The time is
  // monotonic, so setting the computer's clock doesn't disturb the interval. With no save so far,
  // the first fix saves at once.
  std::optional<kh::MonotonicTime>& lastSave = live_.lastPeriodicTrackSave();
  if (!lastSave ||
      now.secondsSince(*lastSave) > live_.defaults().doubleForKey(kh::keys::trackSavingInterval)) {
    saveCurrentTrackWithBackup(false);
    lastSave = now;
    live_.lastFixSavedTrack() = true;
  } else {
    live_.lastFixSavedTrack() = false;
  }
  // 8. A point on the chart puts its segment and track on it; only otherwise
  // are their points looked through. The whole track's lengths are worked
  // out at a segment's start and at each periodic save; in between by the
  // legs that changed, so a fix costs the same on a track of any length.
  placeOnChart(*p);
  if (p->onChart()) {
    segment->setOnChart(true);
    track->setOnChart(true);
  } else {
    segment->setWhetherOnCurrentChart();
    track->setWhetherOnCurrentChart();
  }
  if (n <= 2 || live_.lastFixSavedTrack()) {
    track->calculateDimensions();
  } else {
    // Segment and track change by the same amount: lengths of 2.0 and 40.0 with a new leg of 0.1
    // become 2.1 and 40.1.
    segment->setLength(segment->length() + lengthChange);
    track->setLength(track->length() + lengthChange);
  }
  // 9. By the position's own date: the computer's clock may differ from GPS time.
  if (!boat->log()) boat->setLog(currentLogFromFileOrNewLog());
  const std::shared_ptr<ZQLog> log = boat->log();
  const std::shared_ptr<ZQLeg> last =
      log->logEntries().empty() ? nullptr : log->logEntries().back();
  // An entry is due at the first point of a segment, for a commented position while no method is
  // in use, or when enough time has passed since the last entry. With an interval of 600 seconds,
  // more than 599 is enough, so a fix that comes slightly early isn't put off to the next one.
  const bool entry = n == 1 || (boat->navigationMethod() == kZQNavigationNone && p->comments()) ||
                     (last && last->endPosition() &&
                      p->dateCreated().secondsSince(last->endPosition()->dateCreated()) >
                          live_.defaults().doubleForKey(kh::keys::logEntryCreationInterval) - 1.0);
  if (entry) {
    // A copy, because the leg itself is reset below and would change the entry. The count as index
    // puts it at the end.
    log->insertObject(leg->copy(), log->countOfLogEntries());
    saveCurrentLogWithBackup(false);
  }
  // 10.
  std::optional<kh::MonotonicTime>& lastArranged = live_.lastRelatedChartsUpdate();
  // Off the chart, each fix asks for related charts again. On it, that happens at a segment's
  // first point, when none were arranged before, or once the interval is over.
  if (n == 1 || !lastArranged ||
      now.secondsSince(*lastArranged) >
          live_.defaults().doubleForKey(kh::keys::relatedChartsUpdateInterval) ||
      !p->onChart()) {
    surroundings_->arrangeRelatedChartsForPosition(p);
    lastArranged = now;
  }
  // 11, 12.
  resetLegsForAISSender(boat, p, false);
  // Drawn after the reset, so the boat appears with its new legs.
  live_.display().redrawAISSender(boat, n >= 2);
  surroundings_->invalidateCursorRects();
}

void ZQLiveTrackAndLog::resetLegsForAISSender(const std::shared_ptr<ZQKHAISSender>& vessel,
                                              const std::shared_ptr<ZQPosition>& position,
                                              bool interim) {
  if (!vessel) {
    kh::log(
        "-[ZQLiveLayerController resetLegsForAISSender:atPosition:interim:] called for nil "
        "aisSender. This should not happen.");
    return;
  }
  const std::shared_ptr<ZQLeg> leg = vessel->currentLeg();
  if (!leg) return;
  const std::shared_ptr<ZQTrack>& track = vessel->track();
  // 2.
  bool atNull = false;
  // An interim call keeps the leg's start and brings its end up to date. Otherwise the leg begins
  // anew at the given position, else at the last recorded one, else at the null position; in that
  // last case nothing is projected.
  if (!interim) {
    std::shared_ptr<ZQPosition> base = position ? position : vessel->lastRecordedPosition();
    if (!base) {
      base = ZQPosition::nullPosition();
      atNull = true;
    }
    // Called twice for two separate copies, so the end can move while the start and the recorded
    // point stay where they are. Without a track the copies go on the WGS84 panel.
    const auto fresh = [&] {
      std::shared_ptr<ZQPosition> copy = base->copyPosition();
      copy->setName(std::string());
      copy->setLargeness(vessel->imageSizeMultiple());
      copy->setPanelForLocal(track ? track->panelForLocal() : kZQPanelForLocalWGS84);
      copy->setGraphicType(kZQGraphicTrackPoint);
      return copy;
    };
    leg->setStartPosition(fresh());
    leg->setEndPosition(fresh());
  }
  // 3.
  ZQPosition& end = ownEndPosition(*leg);
  // The end gets the present time of the controller's own clock, and the duration follows from it:
  // a start at 12:00:00 and an end at 12:00:10 give 10 seconds. The date must therefore be set
  // before the leg is projected.
  end.setDateCreated(live_.artificialTime().supposedDate());
  // 4. A vessel whose motion is not available is not moved along its leg.
  if (atNull) {
    placeOnChart(*leg->startPosition());
  } else {
    leg->setDuration(end.dateCreated().secondsSince(leg->startPosition()->dateCreated()));
    if (vessel->isProjected()) leg->projectEndPosition();
  }
  // 5.
  placeOnChart(*leg->endPosition());
  // 6.
  leg->setMagVariation(ZQLeg::computedMagVariationForPosition(leg->endPosition().get()));
  leg->reflectTidalStreamAtPosition(leg->endPosition().get(), leg->useDiamonds());
  // 7.
  vessel->setPosition(vessel->senderType() == kZQSenderOurBoat ? leg->startPosition()
                                                               : leg->endPosition());
  // 8.
  const std::shared_ptr<ZQLeg>& projected = vessel->projectedLeg();
  if (!projected) return;
  projected->setStartPosition(leg->endPosition());
  // A copy, so that projecting further ahead doesn't move the end of the current leg, where this
  // one starts.
  projected->setEndPosition(leg->endPosition()->copyPosition());
  projected->setSpeedOverGround(leg->speedOverGround());
  projected->setCourseOverGround(leg->courseOverGround());
  // 9.
  if (!atNull) {
    // The setting is in minutes and the duration in seconds: 6 becomes 360.
    projected->setDuration(live_.defaults().doubleForKey(kh::keys::projectedPositionIntervalMins) *
                           kSecondsPerMinute);
    // For a vessel that isn't projected, this leg's end stays where it starts.
    if (vessel->isProjected()) projected->projectEndPosition();
  }
  // 10.
  placeOnChart(*projected->endPosition());
}
