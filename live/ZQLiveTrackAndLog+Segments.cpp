// ZQLiveTrackAndLog+Segments.cpp: the road to a new track segment when the
// own boat starts navigating by a method (GPS, dead reckoning from a fix, the
// AIS unit's own data), with the new-segment window's choices of a new track
// and a new log. See ZQLiveTrackAndLog.hpp.
#include <utility>

#include "live/LiveConstants.hpp"
#include "live/ZQInstrumentsWC.hpp"
#include "live/ZQKHAISSender.hpp"
#include "live/ZQLiveLayerController.hpp"
#include "live/ZQLiveTrackAndLog.hpp"
#include "live/ZQSegmentWC.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/RunLoop.hpp"
#include "platform/UserDefaults.hpp"
#include "shell/DefaultsKeys.hpp"

void ZQLiveTrackAndLog::showTrackTab() {
  surroundings_->showNavigationPanelTab(kZQNavPanelTabTrack);
}

void ZQLiveTrackAndLog::trackDisplayAction(int senderTag) {
  if (senderTag == kZQTrackActionNewSegment) {
    // The new segment goes on with the method already in use; other tags lead to the redraw below.
    startNewSegmentWithNavigationMethod(ourBoat()->navigationMethod());
    return;
  }
  live_.display().redrawAISSender(ourBoat(), false);
}

// A boat with a track has choices to make, so a window asks and segmentControllerDidEnd carries on
// with the answer. Without a track there is nothing to choose: track, segment and log are made at
// once and the method starts from here.
void ZQLiveTrackAndLog::startNewSegmentWithNavigationMethod(int method) {
  const std::shared_ptr<ZQKHAISSender> boat = ourBoat();
  if (const std::shared_ptr<ZQTrack>& track = boat->track()) {
    track->removeEmptySegments();
    // One window at most: a second request brings it forward.
    if (const std::shared_ptr<ZQSegmentWC>& open = live_.segmentWC()) {
      open->showWindow();
      return;
    }
    auto window = std::make_shared<ZQSegmentWC>();
    window->setDelegate(&live_);
    window->setNavigationMethod(method);
    live_.setSegmentWC(window);
    window->showWindow();
    return;
  }
  const std::shared_ptr<ZQPosition> fix = live_.fixPosition();
  const int panel =
      method == kZQNavigationDeadReckoning && fix ? fix->panelForLocal() : kZQPanelForLocalWGS84;
  // With no track yet, the newTrack and newLog arguments have no effect: createNewSegmentOnPanel
  // takes its first branch, and a boat without a log gets the stored one or, failing that, a new
  // one.
  createNewSegmentOnPanel(panel, true, true, false);
  proceedWithNewNavigationMethod(true, method);
}

void ZQLiveTrackAndLog::segmentControllerDidChangeFilterSettings() {
  live_.display().redrawAISSender(ourBoat(), false);
}

void ZQLiveTrackAndLog::segmentControllerDidEnd(ZQSegmentWC& controller, bool didCancel) {
  // This copy keeps the window alive after live_ lets go of it below, as its method is still
  // running. A call from a window that isn't the current one is ignored.
  const std::shared_ptr<ZQSegmentWC> window = live_.segmentWC();
  if (&controller != window.get()) return;
  controller.closeWindow();
  const int method = controller.navigationMethod();
  const std::shared_ptr<ZQKHAISSender> boat = ourBoat();
  if (!didCancel) {
    const std::shared_ptr<ZQPosition> fix = live_.fixPosition();
    int panel = kZQPanelForLocalWGS84;
    // A boat under way stays on the panel of its present track, even when a new track begins;
    // otherwise a dead-reckoning fix can decide.
    if (boat->navigating() && boat->track()) {
      panel = boat->track()->panelForLocal();
    } else if (method == kZQNavigationDeadReckoning && fix) {
      panel = fix->panelForLocal();
    }
    createNewSegmentOnPanel(panel, controller.useNewTrack(), controller.useNewLog(),
                            controller.deleteFilteredPoints());
  }
  // While the boat is navigating its method runs already, and the new segment was all that was
  // needed. A cancel then leaves track and method as they were.
  if (!boat->navigating()) proceedWithNewNavigationMethod(!didCancel, method);
  live_.setSegmentWC(nullptr);
  // The window's own button is still on the stack: it goes on the next turn.
  kh::RunLoop::main().performOnNextTurn([window] {});
}

void ZQLiveTrackAndLog::createNewSegmentOnPanel(int panel, bool newTrack, bool newLog,
                                                bool pruneOldTrack) {
  const std::shared_ptr<ZQKHAISSender> boat = ourBoat();
  if (!boat->track()) {
    archiveStoredTrackOfAnotherChart();
    createNewTrackAndSegmentForAISSender(boat, panel);
    // Written at once, so a track of another chart read as none is not
    // lost and no archived track comes back before the first point.
    writeCurrentTrack(false, true);
  } else if (newTrack) {
    // Pruning comes before archiving, so the archive gets the thinned track. A filter that is
    // switched off is passed as an empty optional, and with both off the track isn't pruned.
    if (pruneOldTrack) {
      const kh::UserDefaults& d = live_.defaults();
      std::optional<double> hdop;
      std::optional<double> outliers;
      if (d.boolForKey(kh::keys::trackpointHDOPFiltering))
        hdop = d.doubleForKey(kh::keys::trackpointHDOPFilterThreshold);
      if (d.boolForKey(kh::keys::trackpointOutliersFiltering))
        outliers = d.doubleForKey(kh::keys::trackpointOutliersFilterStrength);
      if (hdop || outliers) boat->track()->pruneWithHDOPFilter(hdop, outliers);
    }
    archiveCurrentTrackAndCreateNewForAISSender(boat, panel);
    // The log's archiving also sees to it that the boat has a log, hence the early return. The
    // newLog choice counts only together with a new track.
    if (newLog) {
      archiveCurrentLogAndCreateNewForAISSender(boat);
      return;
    }
  } else {
    boat->track()->addNewSegment();
  }
  if (!boat->log()) boat->setLog(currentLogFromFileOrNewLog());
}

void ZQLiveTrackAndLog::createNewTrackAndSegmentForAISSender(
    const std::shared_ptr<ZQKHAISSender>& vessel, int panel) {
  if (!vessel) return;
  auto track = std::make_shared<ZQTrack>(kZQGraphicTrack, panel, true);
  // A track on a panel other than the WGS84 one gets the number of the open chart; with no chart
  // open it goes without.
  if (panel != kZQPanelForLocalWGS84 && ZQChart::aChartIsOpen())
    track->setChartNumberForLocal(ZQChart::sharedChart()->chartNumber());
  if (vessel->senderType() != kZQSenderOurBoat)
    track->setColour(live_.defaults().colorForKey(kh::keys::colourTrackAIS));
  track->addNewSegment();
  // Set before the legs are made, because resetLegsForAISSender takes the panel for their
  // positions from the vessel's track.
  vessel->setTrack(std::move(track));
  if (!vessel->currentLeg()) {
    vessel->createCurrentAndProjectedLegs();
    resetLegsForAISSender(vessel, nullptr, false);
    live_.display().redrawAISSender(vessel, false);
  }
}

void ZQLiveTrackAndLog::proceedWithNewNavigationMethod(bool go, int method) {
  const std::shared_ptr<ZQKHAISSender> boat = ourBoat();
  if (go) {
    // The new segment must be the last one and still empty. No segment, or one with even a single
    // point, raises the alert and is then handled like a refusal.
    const std::shared_ptr<ZQPath> last = boat->track() ? boat->track()->lastSegment() : nullptr;
    if (!last || !last->isEmpty()) {
      alert("Problem creating segment",
            "Keelhaven failed to create a new empty segment. This is a programming error. Please "
            "contact us at " +
                supportAddress() + ", quoting this error message.");
      go = false;
    }
  }
  switch (method) {
    case kZQNavigationGPS:
      if (go) {
        live_.connectGPS();
      } else if (ZQLiveButton* button = live_.gpsButton()) {
        // The button goes back to off, since no connection is made.
        button->setState(false);
      }
      break;
    case kZQNavigationDeadReckoning:
      // The confirmed fix starts the track (manual fixes); declined, its label goes.
      if (go) {
        surroundings_->addFixToTrack();
      } else {
        surroundings_->dismissFoundPositionLabel();
      }
      break;
    case kZQNavigationAIS:
      if (go) {
        boat->setNavigationMethod(kZQNavigationAIS);
        live_.instrumentsWC().showWindow();
      } else {
        boat->setNavigationMethod(kZQNavigationAISDeclined);
      }
      break;
    // Other methods have nothing to start; for them the check above is all that happens.
    default:
      break;
  }
}
