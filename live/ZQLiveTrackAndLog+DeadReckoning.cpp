// ZQLiveTrackAndLog+DeadReckoning.cpp: dead reckoning on its repeating timer
// (default, event-tracking and modal-panel modes, so it goes on while menus
// and modal panels run), the end of navigation by any method, and the
// timers' intervals following the preferences. See ZQLiveTrackAndLog.hpp.
#include <utility>

#include "display/ZQMainWindowInterface.hpp"
#include "live/LiveConstants.hpp"
#include "live/ZQInstrumentsWC.hpp"
#include "live/ZQKHAISSender.hpp"
#include "live/ZQLiveLayerController.hpp"
#include "live/ZQLiveTrackAndLog.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Log.hpp"
#include "platform/RunLoop.hpp"
#include "platform/RunLoopModes.hpp"
#include "platform/UserDefaults.hpp"
#include "serial/Ttylink.hpp"
#include "shell/DefaultsKeys.hpp"
#include "shell/KeelhavenNotifications.hpp"

void ZQLiveTrackAndLog::showDRTab() {
  if (!surroundings_->chartHasTidalData()) surroundings_->readTidalData();
  if (const std::shared_ptr<ZQLeg> leg = ourBoat()->currentLeg())
    leg->reflectTidalStreamAtPosition(leg->startPosition().get(), true);
  surroundings_->showNavigationPanelTab(kZQNavPanelTabDeadReckoning);
}

void ZQLiveTrackAndLog::toggleDeadReckoning(bool on) {
  if (on) {
    startDeadReckoning();
  } else {
    stopDeadReckoning();
  }
}

void ZQLiveTrackAndLog::startDeadReckoning() {
  surroundings_->dismissFoundPositionLabel();
  const std::shared_ptr<ZQKHAISSender> boat = ourBoat();
  boat->setNavigationMethod(kZQNavigationDeadReckoning);
  live_.instrumentsWC().showWindow();
  surroundings_->makeChartWindowKey();
  if (const std::shared_ptr<ZQLeg> leg = boat->currentLeg())
    ownEndPosition(*leg).setComments(std::string("Dead reckoning: auto entry"));
  scheduleDRTimer();
}

void ZQLiveTrackAndLog::scheduleDRTimer() {
  if (const kh::TimerPtr& running = live_.drTimer()) running->invalidate();
  kh::TimerPtr timer =
      kh::Timer::make(live_.defaults().floatForKey(kh::keys::deadReckoningInterval), true,
                      [this, alive = std::weak_ptr<bool>(alive_)](kh::Timer&) {
                        if (!alive.expired()) calculateDeadReckoningPosition();
                      });
  kh::RunLoop::main().addTimer(timer, kh::kRunLoopCommonModes);
  drTimerMade_ = timer;
  live_.setDrTimer(std::move(timer));
}

void ZQLiveTrackAndLog::calculateDeadReckoningPosition() {
  // During a chart switch the step waits: the next one works the leg to the
  // program-wide time anyway.
  if (live_.mainWindow().isInMode(kZQModeChartSwitch)) return;
  const std::shared_ptr<ZQKHAISSender> boat = ourBoat();
  const std::shared_ptr<ZQLeg> leg = boat->currentLeg();
  if (!leg) return;
  const kh::Date now = live_.artificialTime().supposedDate();
  ownEndPosition(*leg).setDateCreated(now);
  switch (leg->doEstimatedPositionCalculations()) {
    case 0:
      boat->setLastSeen(now);
      updateTrackAndLog();
      break;
    case 1:
      kh::log("Somehow got a negative duration in a DR calculation. Weird.");
      break;
    default:
      kh::log("DR passed end of tide table. Will continue DR with latest settings.");
      break;
  }
}

void ZQLiveTrackAndLog::stopDeadReckoning() {
  if (kh::TimerPtr timer = live_.drTimer()) {
    timer->fire();  // a last position for the moment of stopping
    timer->invalidate();
    live_.setDrTimer(nullptr);
  }
  stopNavigatingWithLogMessage(std::string("Dead reckoning stopped"));
}

void ZQLiveTrackAndLog::stopNavigatingWithLogMessage(std::optional<std::string> message) {
  if (surroundings_->navigationPanelTab() == kZQNavPanelTabDeadReckoning)
    surroundings_->hideNavigationPanel();
  const std::shared_ptr<ZQKHAISSender> boat = ourBoat();
  boat->setNavigationMethod(kZQNavigationNone);
  // The instruments window's passage plan stops with its window.
  const std::shared_ptr<ZQLeg> leg = boat->currentLeg();
  if (leg && message) ownEndPosition(*leg).setComments(std::move(message));
  // With no position ever recorded the leg is at the null position: nothing
  // to record (it would be a point at 0N 0E).
  if (leg && boat->lastRecordedPosition()) updateTrackAndLog();
  kh::SaveReport report = writeCurrentTrack(true, false);
  report.add(writeCurrentLog(true));
  if (!report.ok()) {
    std::string files;
    for (const std::string& file : report.failedFiles) files += "\n" + file;
    live_.alerts().runModal(
        {.messageText = "Track or log not saved",
         .informativeText = "Navigation has stopped, but these files could not be written:" +
                            files + "\nThe track and log are kept and saved again later.",
         .buttons = {"OK"}});
  }
  if (leg) {
    leg->setCourseOverGround(0.0);
    leg->setSpeedOverGround(0.0);
  }
}

void ZQLiveTrackAndLog::changeTimerFiringInterval(const kh::Notification& notification) {
  const int method = ourBoat()->navigationMethod();
  if (method == kZQNavigationGPS && notification.name == kZQNGPSTimingChanged) {
    if (const auto& name = live_.ttylinkNameInUseForGPS())
      if (const std::shared_ptr<Ttylink> port = live_.ports().ttylinkWithName(*name))
        port->startTimerWithInterval(kZQGPSPollSeconds);
  } else if (method == kZQNavigationDeadReckoning && notification.name == kZQNDRTimingChanged) {
    scheduleDRTimer();
  }
}
