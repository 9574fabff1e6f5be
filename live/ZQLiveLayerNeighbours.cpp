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

// --- The AIS link --------------------------------------------------------------------------------

bool ZQAISLinkStandIn::openAndPoll() {
  const std::shared_ptr<Ttylink> port = live_.connectTtylinkForService(kZQTtylinkServiceAIS);
  // The name is stored before the port is tested, so a failed connection also clears the name left
  // by an earlier one.
  live_.setTtylinkNameInUseForAIS(port ? std::optional<std::string>(port->name()) : std::nullopt);
  if (!port) return false;
  live_.setAisStatus(kZQAISStatusNoData);
  port->startTimerWithInterval(live_.defaults().floatForKey(kh::keys::aisDataReadingInterval));
  return true;
}

void ZQAISLinkStandIn::connectAIS(ZQLiveButton* sender) {
  live_.setAisButton(sender);
  live_.artificialTime().turnOffArtificialTime();
  // On failure only the button goes back to off; the target list is emptied further down, once a
  // port is open, so a failed attempt leaves it as it was.
  if (!openAndPoll()) {
    if (sender) sender->setState(false);
    return;
  }
  live_.setAisSenders({});
  live_.aisLibrary();
}

void ZQAISLinkStandIn::endOwnBoatsAISNavigation() {
  const std::shared_ptr<ZQKHAISSender>& boat = live_.ourBoat();
  // A declined method is only reset, with nothing logged. Real AIS navigation ends through
  // deadReckoning(), which resets the method itself and leaves the message on the last position.
  // Any other method, such as GPS, goes on untouched.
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

// Status, button and the own boat's navigation stay as they are, so that resumeAIS can carry on
// from them.
void ZQAISLinkStandIn::suspendAIS() {
  live_.disconnectTtylinkForService(kZQTtylinkServiceAIS);
  if (live_.aisLibraryWC()) live_.aisLibraryWC()->saveSenders();
}

void ZQAISLinkStandIn::resumeAIS() {
  live_.setAisSenders({});
  // On success openAndPoll has already set the status to no data. Without a port, the rest brings
  // button, status and navigation to the state disconnectAIS leaves.
  if (openAndPoll()) return;
  if (ZQLiveButton* button = live_.aisButton()) button->setState(false);
  live_.setAisStatus(kZQAISStatusOff);
  endOwnBoatsAISNavigation();
}
