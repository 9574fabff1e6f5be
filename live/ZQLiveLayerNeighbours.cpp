// ZQLiveLayerNeighbours.cpp: the working defaults of the live layer's later
// neighbours. See ZQLiveLayerNeighbours.hpp.
#include "live/ZQLiveLayerNeighbours.hpp"

#include "live/LiveConstants.hpp"
#include "live/ZQAISLibraryWC.hpp"
#include "live/ZQKHAISSender.hpp"
#include "live/ZQLiveLayerController.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/RunLoop.hpp"
#include "platform/UserDefaults.hpp"
#include "serial/Ttylink.hpp"
#include "shell/DefaultsKeys.hpp"

// --- Artificial time ------------------------------------------------------------------------

bool ZQArtificialTime::artificialTimeOn() const {
  return ZQKHAISSender::artificialTimeOn();
}

kh::Date ZQArtificialTime::supposedDate() const {
  return kh::RunLoop::main().now();
}

// --- The track and log book -------------------------------------------------------------------

void ZQTrackAndLogStandIn::updateTrackAndLog() {
  const std::shared_ptr<ZQKHAISSender>& boat = live_.ourBoat();
  const std::shared_ptr<ZQLeg> leg = boat->currentLeg();
  if (!leg || !leg->endPosition()) return;
  std::shared_ptr<ZQPosition> shown = leg->endPosition()->copyPosition();
  if (const std::shared_ptr<ZQChart>& chart = ZQChart::sharedChart()) {
    chart->createScreenPointsForPosition(shown.get());
    shown->setWhetherOnCurrentChart();
  }
  boat->setPosition(std::move(shown));
  live_.display().redrawAISSender(boat, true);
}

std::shared_ptr<ZQTrack> ZQTrackAndLogStandIn::currentTrackFromFile() {
  if (const std::shared_ptr<ZQTrack>& track = live_.ourBoat()->track()) return track;
  return std::make_shared<ZQTrack>();
}

void ZQTrackAndLogStandIn::startNewSegmentWithNavigationMethod(int method) {
  const std::shared_ptr<ZQKHAISSender>& boat = live_.ourBoat();
  if (const std::shared_ptr<ZQTrack>& track = boat->track()) {
    track->removeEmptySegments();
    track->addNewSegment();
  } else {
    auto made = std::make_shared<ZQTrack>(kZQGraphicTrack, kZQPanelForLocalWGS84, true);
    made->addNewSegment();
    boat->setTrack(std::move(made));
  }
  switch (method) {
    case kZQNavigationGPS:
      live_.connectGPS();
      break;
    case kZQNavigationAIS:
      boat->setNavigationMethod(kZQNavigationAIS);
      break;
    default:
      break;  // a confirmed fix starts the track with the manual fixes
  }
}

void ZQTrackAndLogStandIn::stopNavigatingWithLogMessage(std::optional<std::string> message) {
  const std::shared_ptr<ZQKHAISSender>& boat = live_.ourBoat();
  boat->setNavigationMethod(kZQNavigationNone);
  const std::shared_ptr<ZQLeg> leg = boat->currentLeg();
  if (message && leg && leg->endPosition() && leg->endPosition() != ZQPosition::nullPosition())
    leg->endPosition()->setComments(std::move(message));
  updateTrackAndLog();
}

void ZQTrackAndLogStandIn::stopDeadReckoning() {
  if (live_.ourBoat()->navigationMethod() == kZQNavigationDeadReckoning)
    stopNavigatingWithLogMessage(std::string("Dead reckoning stopped"));
}

// --- The AIS link --------------------------------------------------------------------------------

bool ZQAISLinkStandIn::openAndPoll() {
  const std::shared_ptr<Ttylink> port = live_.connectTtylinkForService(kZQTtylinkServiceAIS);
  live_.setTtylinkNameInUseForAIS(port ? std::optional<std::string>(port->name()) : std::nullopt);
  if (!port) return false;
  live_.setAisStatus(kZQAISStatusNoData);
  port->startTimerWithInterval(live_.defaults().floatForKey(kh::keys::aisDataReadingInterval));
  return true;
}

void ZQAISLinkStandIn::connectAIS(ZQLiveButton* sender) {
  live_.setAisButton(sender);
  live_.artificialTime().turnOffArtificialTime();
  if (!openAndPoll()) {
    if (sender) sender->setState(false);
    return;
  }
  live_.setAisSenders({});
  live_.aisLibrary();
}

void ZQAISLinkStandIn::endOwnBoatsAISNavigation() {
  const std::shared_ptr<ZQKHAISSender>& boat = live_.ourBoat();
  if (boat->navigationMethod() == kZQNavigationAISDeclined) {
    boat->setNavigationMethod(kZQNavigationNone);
  } else if (boat->navigationMethod() == kZQNavigationAIS) {
    live_.deadReckoning().stopNavigatingWithLogMessage(std::string("AIS navigation stopped"));
  }
}

void ZQAISLinkStandIn::disconnectAIS(bool release) {
  if (release) live_.disconnectTtylinkForService(kZQTtylinkServiceAIS);
  live_.setAisStatus(kZQAISStatusOff);
  endOwnBoatsAISNavigation();
  updateEstimatedPositionsOfAISSenders();
  live_.aisSendersAC().rearrangeObjects();
  if (ZQLiveButton* button = live_.aisButton()) button->setState(false);
}

void ZQAISLinkStandIn::suspendAIS() {
  live_.disconnectTtylinkForService(kZQTtylinkServiceAIS);
  if (live_.aisLibraryWC()) live_.aisLibraryWC()->saveSenders();
}

void ZQAISLinkStandIn::resumeAIS() {
  live_.setAisSenders({});
  if (openAndPoll()) return;
  if (ZQLiveButton* button = live_.aisButton()) button->setState(false);
  live_.setAisStatus(kZQAISStatusOff);
  endOwnBoatsAISNavigation();
}
