// ZQLiveLayerController+Serial.cpp: the serial links of the live layer: how a
// service gets its port (one port object shared by services on the same
// device), every read of a port, a port that vanishes, and NMEA output.
// See ZQLiveLayerController.hpp for where this departs from the described
// behaviour.
#include <cerrno>
#include <utility>

#include "charts/model/ZQARCSStatusTextTransformer.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "live/LiveConstants.hpp"
#include "live/ZQAISLibraryWC.hpp"
#include "live/ZQInstrumentsWC.hpp"
#include "live/ZQLiveLayerController.hpp"
#include "live/ZQNMEAMonitor.hpp"
#include "live/ZQSerialStatus.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQPassagePlan.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Log.hpp"
#include "platform/RunLoop.hpp"
#include "platform/RunLoopModes.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/ValueTransformer.hpp"
#include "serial/Ttylink.hpp"
#include "serial/TtylinkConstants.hpp"
#include "shell/DefaultsKeys.hpp"

namespace {

// The alerts of a port that can't be used.
constexpr int kAlertNoPort = 1;
constexpr int kAlertNotAvailable = 2;
constexpr int kAlertNoAccess = 3;
constexpr int kAlertBusy = 4;
constexpr int kAlertFailed = 5;

constexpr int kPermissionDenied = 13;  // EACCES, as Ttylink returns it
constexpr int kDeviceBusy = 16;        // EBUSY

/// Between two tries of writing the rest of NMEA output, seconds.
constexpr double kNMEAOutputRetrySeconds = 0.05;

// The view borrows the bytes without copying, so it must not outlive them. It carries its own
// length, so a NUL inside does not cut the text short.
std::string_view textOf(const kh::Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

// --- Ports for services -------------------------------------------------------------------

std::shared_ptr<Ttylink> ZQLiveLayerController::connectTtylinkForService(ZQTtylinkService service) {
  ZQLivePorts& p = ports();
  // The rescan comes first so that the lookup by name below works on the ports present now.
  p.rescanTtylinks();
  std::shared_ptr<Ttylink> assigned;
  if (service == kZQTtylinkServiceGPS) assigned = p.assignedTtylinkForGPS();
  if (service == kZQTtylinkServiceAIS) assigned = p.assignedTtylinkForAIS();
  if (service == kZQTtylinkServiceNMEAOutput) assigned = p.assignedTtylinkForOutput();
  if (!assigned) {
    refuseTtylink(service, kAlertNoPort, nullptr, nullptr, 0);
    return nullptr;
  }
  // The assigned port is the user's selection; the one to open is looked up by its name. Services
  // set to the same device thus meet at one object, and the second finds it open.
  std::shared_ptr<Ttylink> port = p.ttylinkWithName(assigned->name());
  if (!port) {
    refuseTtylink(service, kAlertNotAvailable, assigned, nullptr, 0);
    return nullptr;
  }
  if (port->isOpen()) return port;  // another service uses it
  const int result = port->connect();
  if (result == kh::kTtylinkOpened || result == kh::kTtylinkAlreadyOpen) return port;
  // Result 13 gives the no-access alert and 16 the busy alert. Another failure, say 5, gives the
  // general alert, which quotes the 5 as its error number.
  const int alert = result == kPermissionDenied ? kAlertNoAccess
                    : result == kDeviceBusy     ? kAlertBusy
                                                : kAlertFailed;
  refuseTtylink(service, alert, assigned, port, result);
  return nullptr;
}

// Closes the port if one was found, then explains the refusal. `assigned` is null when nothing is
// selected, and `found` is null when no connection was tried.
void ZQLiveLayerController::refuseTtylink(ZQTtylinkService service, int alert,
                                          const std::shared_ptr<Ttylink>& assigned,
                                          const std::shared_ptr<Ttylink>& found, int result) {
  if (found) found->closePort();
  // Shown before the modal alert, which waits for the user, so the preferences the text refers to
  // are already up.
  mainWindow().showPrefs();
  const std::string what(descriptionForTtylinkService(service));
  const std::string port = assigned ? assigned->displayName() : std::string();
  const std::string address = kh::supportAddress(defaults_);
  const std::string selected = "The selected serial port for " + what + " (" + port + ")";
  kh::Alert a{.messageText = "Failed to connect serial port for " + what, .buttons = {"OK"}};
  switch (alert) {
    case kAlertNoPort:
      a.messageText = "Select a serial port for " + what;
      a.informativeText = "No serial port is selected for " + what +
                          ". Open Preferences (GPS tab) and select the one you planned to use.";
      break;
    case kAlertNotAvailable:
      a.messageText = "Serial port for " + what + " not available";
      a.informativeText = selected +
                          " is not available. Make sure the device is plugged in and selected in "
                          "Preferences.";
      break;
    case kAlertNoAccess:
      a.informativeText = selected +
                          " could not be accessed. This could be a problem with file permissions. "
                          "If you cannot resolve it, email us at " +
                          address + " for assistance.";
      break;
    case kAlertBusy:
      a.informativeText = selected +
                          " may be in use by another device. If you cannot resolve the problem, "
                          "email us at " +
                          address + " for assistance.";
      break;
    default:
      a.informativeText = selected + " failed to connect. If this problem recurs, email us at " +
                          address + " for assistance, quoting error number " +
                          std::to_string(result) + ".";
      break;
  }
  alerts().runModal(a);
}

// Clears the service's own name first, then closes the port if no other service still uses that
// name. With GPS and AIS both on port "A", stopping GPS leaves AIS holding "A" and the port stays
// open; stopping AIS afterwards finds no other holder and closes it.
void ZQLiveLayerController::disconnectTtylinkForService(ZQTtylinkService service) {
  std::optional<std::string> name;
  if (service == kZQTtylinkServiceGPS) {
    name = nameInUseForGPS_;
    setTtylinkNameInUseForGPS(std::nullopt);
  } else if (service == kZQTtylinkServiceAIS) {
    name = nameInUseForAIS_;
    setTtylinkNameInUseForAIS(std::nullopt);
  } else if (service == kZQTtylinkServiceNMEAOutput) {
    name = nameInUseForOutput_;
    setTtylinkNameInUseForOutput(std::nullopt);
    // Unsent text belongs to this connection and must not go out on the next one.
    dropNMEAOutput();
  } else {
    return;
  }
  if (!name) return;
  // `name` holds a value here, so a service without a port, whose name is empty, cannot match it.
  if (name == nameInUseForGPS_ || name == nameInUseForAIS_ || name == nameInUseForOutput_)
    return;  // shared: another service keeps the port open
  if (std::shared_ptr<Ttylink> port = ports().ttylinkWithName(*name)) {
    // The timer goes before the port is closed, so no further poll is due on a closed port.
    port->setTimer(nullptr);
    port->closePort();
  }
  if (nmeaMonitor_) nmeaMonitor_->setOutputting(false);
}

// Answers null both when the service has no name in use and when no port of that name is found.
std::shared_ptr<Ttylink> ZQLiveLayerController::portNamed(
    const std::optional<std::string>& name) const {
  return name ? ports().ttylinkWithName(*name) : nullptr;
}

// --- Reading ----------------------------------------------------------------------------------

void ZQLiveLayerController::didReadTtylink(const kh::Notification& notification) {
  auto* port = dynamic_cast<Ttylink*>(const_cast<kh::Object*>(notification.object));
  if (port == nullptr) return;
  // A notification without data is handled as an empty read, so the GPS and AIS statuses can still
  // change to show the silence. Static, since handleRead takes a reference.
  static const kh::Bytes kNothing;
  const kh::Bytes* data = notification.userInfo[ZQKTtylinkData].data();
  handleRead(*port, data ? *data : kNothing, 0);
}

// Handles the bytes of one read for whichever services use the port. `readsAgain` is 0 for a poll
// and grows by one with each follow-up read, which is how readAgainOnNextTurn knows when to stop.
void ZQLiveLayerController::handleRead(Ttylink& port, const kh::Bytes& bytes, int readsAgain) {
  // Bytes that arrive during a chart switch are dropped, not kept for later.
  if (mainWindow().isInMode(kZQModeChartSwitch)) return;
  // Both flags are true for a shared port, and the same text is then decoded twice, once for each
  // service.
  const bool gps = nameInUseForGPS_ == port.name();
  const bool ais = nameInUseForAIS_ == port.name();
  if (gps && countDownAlertActive()) return;  // the AIS data of a shared port too
  // Bytes as they came: a NUL or a byte above 127 is line noise, not the end.
  const std::string_view text = textOf(bytes);
  if (gps) setGpsStatus(decodeRMCinNMEAString(text));
  if (ais) {
    const int result = aisLibrary().aisController().decodeAISStuffInNMEAString(text);
    setAisStatus(
        nextAISStatus(aisStatus_, result, kh::RunLoop::main().monotonicNow(), aisQuietSince_));
  }
  if (nmeaMonitor_) {
    nmeaMonitor_->updateWithNMEAString(text.empty() ? std::string_view("No data read") : text,
                                       gps ? serialStatusText(gpsStatus()) : std::string(),
                                       ais ? serialStatusText(aisStatus_) : std::string());
  }
  if (ais) {
    // Culling, trimming and new estimates come before the rearranging, so the list is arranged
    // from their results.
    if (defaults_.boolForKey(kh::keys::AISAutoCull)) aisLink().cullOldAISContacts();
    aisLink().trimAISTracks();
    aisLink().updateEstimatedPositionsOfAISSenders();
    aisSendersAC_->rearrangeObjects();
  }
  // A read that fills the limit suggests that more bytes are waiting. A shorter one ends the
  // chain, and a port used just for output is not read again here.
  if ((gps || ais) && bytes.size() >= kh::kTtylinkReadLimit) readAgainOnNextTurn(port, readsAgain);
}

// Takes the next read on a later turn of the run loop instead of looping here, so a busy port
// doesn't hold up other work. Counting from 0, a poll is followed by at most
// kZQMaxReadsAgainPerPoll further reads.
void ZQLiveLayerController::readAgainOnNextTurn(Ttylink& port, int readsAgain) {
  if (readsAgain >= kZQMaxReadsAgainPerPoll) return;  // the next poll goes on
  // Controller and port may both be gone by the next turn, so the block holds them weakly. The raw
  // pointer is used only once `keep` has locked the port, and `keep` then holds it through
  // handleRead.
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<kh::Object> weakPort = port.weak_from_this();
  Ttylink* raw = &port;
  kh::RunLoop::main().performOnNextTurn([this, alive, weakPort, raw, readsAgain] {
    const std::shared_ptr<kh::Object> keep = weakPort.lock();
    if (!alive.lock() || !keep || !raw->isOpen()) return;
    // One read, as a poll makes it; nothing waiting ends the reading.
    if (std::optional<kh::Bytes> data = raw->dataRead()) handleRead(*raw, *data, readsAgain + 1);
  });
}

// Turns the result of one read into the status to show, so that a short silence doesn't look like
// a lost link. From Working, a read without data at second 100 gives NothingThisCycle and sets
// quietSince to 100. Further quiet reads keep that status until more than kZQAISQuietSecondsLimit
// seconds have passed, then give NoTargetsLately. A result that isn't quiet is returned unchanged.
int ZQLiveLayerController::nextAISStatus(int old, int result, kh::MonotonicTime now,
                                         std::optional<kh::MonotonicTime>& quietSince) {
  const bool quiet = result == kZQAISStatusNoData || result == kZQAISStatusNoTargets;
  // No data and no targets become one status here, so the two tests further down need not tell
  // them apart.
  if ((old == kZQAISStatusNothingThisCycle || old == kZQAISStatusWorking) && quiet)
    result = kZQAISStatusNothingThisCycle;
  // Once reached, this status holds through further quiet reads; otherwise the plain result would
  // replace it at the next one.
  if (old == kZQAISStatusNoTargetsLately && quiet) return kZQAISStatusNoTargetsLately;
  if (old == kZQAISStatusWorking && result == kZQAISStatusNothingThisCycle) {
    // Each change from Working to quiet starts the count afresh, overwriting the time of an
    // earlier silence.
    quietSince = now;
    return kZQAISStatusNothingThisCycle;
  }
  if (old == kZQAISStatusNothingThisCycle && result == kZQAISStatusNothingThisCycle) {
    // Covers a quiet status that was not entered from Working: the count starts now, at zero
    // seconds.
    if (!quietSince) quietSince = now;
    return now.secondsSince(*quietSince) > kZQAISQuietSecondsLimit ? kZQAISStatusNoTargetsLately
                                                                   : kZQAISStatusNothingThisCycle;
  }
  return result;
}

// Prefers the transformer registered under this name and falls back on the plain function when
// none is registered.
std::string ZQLiveLayerController::serialStatusText(int status) const {
  if (auto converter =
          kh::ValueTransformer::valueTransformerForName("ZQSerialStatusTextTransformer"))
    return converter->transformedValue(kh::Value(status)).stringValue();
  return std::string(ZQSerialStatusText(status));
}

// --- A vanished port ---------------------------------------------------------------------------

void ZQLiveLayerController::handleDisappearedTtylink(const kh::Notification& notification) {
  auto* port = dynamic_cast<Ttylink*>(const_cast<kh::Object*>(notification.object));
  if (port == nullptr) return;
  // Keeps the port alive to the end of this method, even if stopping the services lets go of the
  // other references.
  const std::shared_ptr<kh::Object> keep = port->weak_from_this().lock();
  const std::string name = port->name();
  bool gps = false;
  bool ais = false;
  if (nameInUseForGPS_ == name) {
    // The name is cleared first and disconnectGPS gets false, so the port is not released there.
    // It is closed once, further down, after both services have been dealt with.
    setTtylinkNameInUseForGPS(std::nullopt);
    disconnectGPS(false);
    gps = true;
  }
  if (nameInUseForAIS_ == name) {
    setTtylinkNameInUseForAIS(std::nullopt);
    aisLink().disconnectAIS(false);
    if (aisLibraryWC_) aisLibraryWC_->saveSenders();
    ais = true;
  }
  port->setTimer(nullptr);
  port->closePort();
  if (nmeaMonitor_) nmeaMonitor_->setOutputting(false);
  std::string which =
      gps && ais ? "The GPS and AIS services using that port have been stopped."
      : gps      ? "The GPS service using that port has been stopped."
      : ais      ? "The AIS service using that port has been stopped."
                 : "It may be wise to quit Keelhaven and relaunch it, to avoid any unforeseen "
                   "problems.";
  // The modal alert waits for the user, so it comes last, when the services are stopped and the
  // port is closed.
  alerts().runModal({.messageText = "Serial port disappeared",
                     .informativeText = "A serial port that was in use has disappeared. " + which,
                     .buttons = {"OK"}});
}

// --- NMEA output ---------------------------------------------------------------------------------

void ZQLiveLayerController::connectNMEAOutput() {
  // A failure has already been explained to the user by connectTtylinkForService; here it shows as
  // the NoPort status.
  const std::shared_ptr<Ttylink> port = connectTtylinkForService(kZQTtylinkServiceNMEAOutput);
  setTtylinkNameInUseForOutput(port ? std::optional<std::string>(port->name()) : std::nullopt);
  setNmeaOutputStatus(port ? kZQNMEAOutputStatusWorking : kZQNMEAOutputStatusNoPort);
}

// With false the port and its name are left alone and just the unsent text is dropped.
void ZQLiveLayerController::disconnectNMEAOutput(bool release) {
  if (release) {
    disconnectTtylinkForService(kZQTtylinkServiceNMEAOutput);
  } else {
    dropNMEAOutput();
  }
  setNmeaOutputStatus(kZQNMEAOutputStatusOff);
}

void ZQLiveLayerController::writeNMEAToTtylink(const kh::Notification& notification) {
  writeNMEAText(notification.userInfo[kZQKNMEAText].stringValue());
}

// Queues the text behind what is still unsent and tries to write at once. An empty text changes
// the status but adds nothing to the queue.
void ZQLiveLayerController::writeNMEAText(std::string_view text) {
  // Keeps the active passage plan from posting sentences that can't be sent.
  const auto stopPlanPosting = [this] {
    if (const auto plan = instrumentsWC().activePassagePlan()) plan->setPostsNMEA(false);
  };
  if (!defaults_.boolForKey(kh::keys::allowWritingToTtylink)) {
    stopPlanPosting();
    return;
  }
  if (text.empty()) {
    setNmeaOutputStatus(kZQNMEAOutputStatusNothingToSend);
    return;
  }
  if (!portNamed(nameInUseForOutput_)) {
    setNmeaOutputStatus(kZQNMEAOutputStatusNoPort);
    stopPlanPosting();
    return;
  }
  // What an earlier text left goes first; after a cut one, a line of its own.
  if (outputNeedsLineBreak_) {
    outputPending_ += "\r\n";
    outputNeedsLineBreak_ = false;
  }
  outputPending_.append(text);
  // Set only when nothing was waiting, so the time limit counts from the oldest unsent text.
  // Adding new text to a stuck port does not extend it.
  if (!outputPendingSince_) outputPendingSince_ = kh::RunLoop::main().monotonicNow();
  flushNMEAOutput();
}

// Writes as much of the queue as the port takes. A partial write or a busy port leaves the rest
// for a retry; another error, or too long a wait, drops it. Called for new text and by the retry
// timer.
void ZQLiveLayerController::flushNMEAOutput() {
  const std::shared_ptr<Ttylink> port = portNamed(nameInUseForOutput_);
  // A retry can come due after the queue was dropped; it then leaves the status alone.
  if (outputPending_.empty()) return;
  // Taken before the erase below, so the log messages give the size that was tried and not what
  // remained.
  const std::string tried = std::to_string(outputPending_.size());
  if (!port) {
    dropNMEAOutput();
    setNmeaOutputStatus(kZQNMEAOutputStatusNoPort);
    return;
  }
  // Cleared before the write and copied right after it, so the value belongs to this write and not
  // to an earlier or later call.
  errno = 0;
  const int written = port->writeData(kh::Bytes(outputPending_.begin(), outputPending_.end()));
  const int error = errno;
  // A busy or interrupted write counts as zero bytes sent, not as a failure, and goes the way of a
  // partial write.
  const bool busy = written == -1 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR);
  if (written >= 0 || busy) {
    const std::size_t sent = written > 0 ? static_cast<std::size_t>(written) : 0;
    // Must be read before the erase removes the byte. dropNMEAOutput needs it to tell whether the
    // far end is in the middle of a line.
    if (sent > 0) outputLastByteSent_ = outputPending_[sent - 1];
    outputPending_.erase(0, sent);
    if (outputPending_.empty()) {
      outputPendingSince_.reset();
      setNmeaOutputStatus(kZQNMEAOutputStatusWorking);
      return;
    }
    // outputPendingSince_ holds a value whenever text is left here: writeNMEAText sets it before
    // flushing, and it is reset only together with an emptied queue.
    if (kh::RunLoop::main().monotonicNow().secondsSince(*outputPendingSince_) >=
        kZQNMEAOutputSecondsLimit) {
      kh::log("Failed to write NMEA (tried to send " + tried + " bytes). " +
              std::to_string(outputPending_.size()) +
              " of them could not be sent within 2 seconds.");
      dropNMEAOutput();
      setNmeaOutputStatus(kZQNMEAOutputStatusWriteFailed);
      return;
    }
    scheduleNMEAOutputRetry();
    return;
  }
  if (written == -1 && error == EIO) {
    kh::log("Failed to write NMEA (tried to send " + tried +
            " bytes). EIO error: probably dropped the Data Carrier Detect (DCD) line.");
  } else if (written == -1) {
    kh::log("Failed to write NMEA (tried to send " + tried +
            " bytes). Error no: " + std::to_string(error));
  } else if (written == kh::kTtylinkNotOpen) {
    kh::log("Failed to write NMEA (tried to send " + tried + " bytes). Port '" + port->name() +
            "' is closed.");
  } else {
    kh::log("Failed to write NMEA (tried to send " + tried + " bytes). Returned: " +
            std::to_string(written) + ". Error no: " + std::to_string(error));
  }
  dropNMEAOutput();
  setNmeaOutputStatus(kZQNMEAOutputStatusWriteFailed);
}

// If 4 bytes of a 10-byte line went out, the last byte sent is no newline, so the next text is
// preceded by a line break and doesn't run into the fragment. If the last byte sent was a newline,
// no break is needed.
void ZQLiveLayerController::dropNMEAOutput() {
  // A rest dropped after part of a line went leaves that line cut at the far end.
  if (!outputPending_.empty() && outputLastByteSent_ != '\n') outputNeedsLineBreak_ = true;
  outputPending_.clear();
  outputPendingSince_.reset();
}

void ZQLiveLayerController::scheduleNMEAOutputRetry() {
  // New text can flush while a retry is already waiting; the flag keeps a second timer from being
  // added.
  if (outputRetryScheduled_) return;
  outputRetryScheduled_ = true;
  std::weak_ptr<bool> alive = alive_;
  // The three modes let output go on while a menu is tracked or a modal alert is up. At 0.05
  // seconds apart, the 2 seconds named in the log message leave room for about 40 tries.
  kh::RunLoop::main().performAfterDelay(
      kNMEAOutputRetrySeconds, alive_.get(),
      [this, alive] {
        // Must come before any use of `this`, since the controller may have gone during the delay.
        if (!alive.lock()) return;
        // Cleared before the flush, which may need to schedule the next retry; with the flag still
        // set that would be refused and the rest would stay unsent.
        outputRetryScheduled_ = false;
        flushNMEAOutput();
      },
      {std::string(kh::kDefaultRunLoopMode), std::string(kh::kEventTrackingRunLoopMode),
       std::string(kh::kModalPanelRunLoopMode)});
}

// The monitor is made when first asked for, which is why other methods test nmeaMonitor_ before
// using it. Later calls show the same one again.
void ZQLiveLayerController::showNMEAMonitor() {
  if (!nmeaMonitor_) nmeaMonitor_ = std::make_shared<ZQNMEAMonitor>();
  nmeaMonitor_->showWindow();
}
