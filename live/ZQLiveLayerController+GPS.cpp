// ZQLiveLayerController+GPS.cpp: the GPS link: each read of the GPS port
// decoded into the link's status and a fix of the own boat (the sentences are
// read by live/GPSSentences.hpp), the clock check, the GPS button, and the
// link's start, stop, sleep and wake.
#include <cmath>
#include <utility>

#include "live/GPSSentences.hpp"
#include "live/LiveConstants.hpp"
#include "live/ZQKHAISSender.hpp"
#include "live/ZQLiveLayerController.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Numbers.hpp"
#include "platform/RunLoop.hpp"
#include "serial/Ttylink.hpp"

namespace {

// A missing track, a track with no segments and a null last segment all count as having no
// positions. disconnectGPS uses the answer to choose whether the log gets a "GPS stopped" message.
bool lastSegmentHasPositions(const ZQKHAISSender& boat) {
  const std::shared_ptr<ZQTrack>& track = boat.track();
  if (!track || track->segments().empty()) return false;
  const auto& last = track->segments().back();
  return last && last->countOfPositions() > 0;
}

}  // namespace

// The returned status goes straight to setGpsStatus in handleRead. GSA is decoded before RMC, so
// an HDOP in the same text is already in latestHDOP_ when the fix reaches the boat. Without a fix,
// the boat, track and log stay untouched.
int ZQLiveLayerController::decodeRMCinNMEAString(std::string_view text) {
  kh::Dictionary gsa = kh::gps::decodeGSAinNMEAString(text);
  const kh::Value* result = gsa.find("parseResult");
  // Copied out as a number because `result` points into `gsa`, which is moved away below.
  const std::int64_t gsaResult = result ? result->integerValue() : 0;
  // A sentence found in the text had its checksum checked: the first check
  // makes the AIS library (and reads the AIS database).
  bool checked = gsaResult == kZQSentenceFound || gsaResult == kZQSentenceChecksumFault ||
                 gsaResult > kZQSentenceChecksumFault;
  // A text without an HDOP leaves the last value standing, so a later fix still carries it;
  // startGPSPolling puts it back to 0.0.
  if (const kh::Value* hdop = gsa.find("hdop"))
    latestHDOP_ = kh::lenientDouble(hdop->stringValue());
  setLatestValidGSA(kh::Value(std::move(gsa)));

  const kh::gps::RMCReading reading =
      kh::gps::readRMCinNMEAString(text, n_.gpsNotBefore.value_or(kh::gps::buildDate()));
  checked = checked || reading.status >= kZQGPSStatusRMCChecksumFault;
  // Comes before the early return, so a text that gives no fix can still create the library.
  if (checked) aisLibrary();
  if (reading.status != kZQGPSStatusFix) return reading.status;

  const kh::gps::RMCFix& fix = reading.fix;
  ourBoat_->updateWithLat(fix.lat, fix.lon, fix.date, fix.courseOverGround, fix.speedOverGround,
                          fix.magVariation, latestHDOP_);
  trackAndLog().updateTrackAndLog();

  const kh::RunLoop& loop = kh::RunLoop::main();
  const kh::MonotonicTime now = loop.monotonicNow();
  // The absolute difference catches a computer clock that is fast or slow. The pause between
  // warnings is measured in monotonic time, so setting the computer's clock doesn't shorten or
  // stretch it. With no earlier warning the first one shows at once.
  if (std::fabs(fix.date.secondsSince(loop.now())) > kZQClockDifferenceSeconds &&
      (!lastClockWarning_ || now.secondsSince(*lastClockWarning_) >= kZQClockWarningSecondsLimit)) {
    mainWindow().showWarning("Computer time and GPS time differ. Check clock.", "", true, false,
                             nullptr, 0);
    lastClockWarning_ = now;
  }
  return kZQGPSStatusFix;
}

// May stop for a modal alert. AIS navigation leaves the choice to the user, dead reckoning is
// refused outright, and other methods pass without a question.
bool ZQLiveLayerController::canUseGPS() {
  switch (ourBoat_->navigationMethod()) {
    case kZQNavigationAIS:
      return alerts().runModal(
                 {.messageText = "Use GPS rather than AIS?",
                  .informativeText =
                      "You are currently navigating using the data supplied by your AIS. Do you "
                      "really want to use GPS instead? Detection of other AIS targets will not be "
                      "affected.",
                  .buttons = {"Use GPS", "Keep using AIS"}}) == kh::kAlertFirstButtonReturn;
    case kZQNavigationDeadReckoning:
      alerts().runModal({.messageText = "Using Dead Reckoning",
                         .informativeText = "You cannot use Dead Reckoning and GPS at the same "
                                            "time. If you want to use GPS, turn off Dead "
                                            "Reckoning first.",
                         .buttons = {"OK"}});
      return false;
    default:
      return true;
  }
}

void ZQLiveLayerController::toggleGPSConnect(ZQLiveButton* sender) {
  // canUseGPS can put up an alert, so it is asked after the status and the button. A refusal
  // there, or artificial time being on, falls through to the last branch, which puts the button
  // back.
  if (gpsStatus() == kZQGPSStatusOff && sender && sender->state() && canUseGPS() &&
      !artificialTime().artificialTimeOn()) {
    gpsButton_ = sender;
    artificialTime().turnOffArtificialTime();
    trackSegments().startNewSegmentWithNavigationMethod(kZQNavigationGPS);
  } else if (gpsStatus() != kZQGPSStatusOff) {
    disconnectGPS(true);
  } else if (sender) {
    sender->setState(false);  // the link stays off, and so does its button
  }
}

// When no port opens, the user has already seen the alert from connectTtylinkForService, so this
// just turns the button off and clears empty segments from the track.
void ZQLiveLayerController::connectGPS() {
  const std::shared_ptr<Ttylink> port = connectTtylinkForService(kZQTtylinkServiceGPS);
  // handleRead recognises the GPS port by this name; without it the reads would not be decoded as
  // GPS.
  setTtylinkNameInUseForGPS(port ? std::optional<std::string>(port->name()) : std::nullopt);
  if (!port) {
    setGpsButtonState(false);
    if (const auto& track = ourBoat_->track()) track->removeEmptySegments();
    return;
  }
  setGpsStatus(kZQGPSStatusNoData);
  ourBoat_->setNavigationMethod(kZQNavigationGPS);
  startGPSPolling(*port);
}

// Forgets the GSA and HDOP of an earlier session, so that the first fix of this one doesn't carry
// them.
void ZQLiveLayerController::startGPSPolling(Ttylink& port) {
  commentOnLatestPosition("GPS: auto entry");
  setLatestValidGSA(kh::Value());
  latestHDOP_ = 0.0;
  port.startTimerWithInterval(kZQGPSPollSeconds);
}

// Pass false when the GPS service holds no port any more: handleDisappearedTtylink has cleared the
// name and closes the port itself, and a failed resumeGPS never got one.
void ZQLiveLayerController::disconnectGPS(bool release) {
  if (release) disconnectTtylinkForService(kZQTtylinkServiceGPS);
  setGpsStatus(kZQGPSStatusOff);
  setLatestValidGSA(kh::Value());
  deadReckoning().stopNavigatingWithLogMessage(lastSegmentHasPositions(*ourBoat_)
                                                   ? std::optional<std::string>("GPS stopped")
                                                   : std::nullopt);
  setGpsButtonState(false);
}

// Gives up just the port. Status, button and track stay as they are, so resumeGPS can carry on
// from them.
void ZQLiveLayerController::suspendGPS() {
  disconnectTtylinkForService(kZQTtylinkServiceGPS);
}

void ZQLiveLayerController::resumeGPS() {
  if (const auto& track = ourBoat_->track()) {
    // Empty segments go first; in the other order the new, still empty segment would be removed as
    // well. Positions after the pause then start in a segment of their own.
    track->removeEmptySegments();
    track->addNewSegment();
  }
  const std::shared_ptr<Ttylink> port = connectTtylinkForService(kZQTtylinkServiceGPS);
  setTtylinkNameInUseForGPS(port ? std::optional<std::string>(port->name()) : std::nullopt);
  if (!port) {
    // The status was left on by suspendGPS, so a failed resume needs the full shutdown, unlike a
    // failed connectGPS.
    disconnectGPS(false);
    return;
  }
  setGpsStatus(kZQGPSStatusNoData);
  startGPSPolling(*port);
}

// Does nothing until toggleGPSConnect has stored a button, or when the button already shows the
// wanted state.
void ZQLiveLayerController::setGpsButtonState(bool on) {
  if (gpsButton_ && gpsButton_->state() != on) gpsButton_->setState(on);
}

void ZQLiveLayerController::commentOnLatestPosition(const std::string& comment) {
  const std::shared_ptr<ZQLeg> leg = ourBoat_->currentLeg();
  if (!leg || !leg->endPosition()) return;
  // The shared null position stands for "nowhere" everywhere: never comment on it.
  ZQLiveTrackAndLog::ownEndPosition(*leg).setComments(comment);
}
