// ZQLiveLayerController.cpp: the live layer controller itself: the shared
// instance, set-up, state and accessors, sleep, wake and quit, the wake-up
// countdown, the chart change and the live-layer interface. The links are in
// ZQLiveLayerController+Serial.cpp and ZQLiveLayerController+GPS.cpp.
#include "live/ZQLiveLayerController.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "ais/LookoutConstants.hpp"
#include "live/LiveConstants.hpp"
#include "live/ZQAISLibraryWC.hpp"
#include "live/ZQInstrumentsWC.hpp"
#include "live/ZQKHAISSender.hpp"
#include "live/ZQNMEAMonitor.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQBearing.hpp"
#include "navigation/ZQBlackBox.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Log.hpp"
#include "platform/Observable.hpp"
#include "platform/RunLoop.hpp"
#include "platform/UserDefaults.hpp"
#include "serial/Ttylink.hpp"
#include "serial/TtylinkConstants.hpp"
#include "shell/DefaultsKeys.hpp"
#include "shell/KeelhavenNotifications.hpp"

// --- The working defaults of the program's neighbours ---------------------------------------

class ZQLiveLayerController::NoPorts final : public ZQLivePorts {
 public:
  void rescanTtylinks() override {}
  std::shared_ptr<Ttylink> ttylinkWithName(std::string_view) const override { return nullptr; }
  const std::shared_ptr<Ttylink>& assignedTtylinkForGPS() const override { return none_; }
  const std::shared_ptr<Ttylink>& assignedTtylinkForAIS() const override { return none_; }
  const std::shared_ptr<Ttylink>& assignedTtylinkForOutput() const override { return none_; }
  void saveAssignedTtylinks() override {}

 private:
  // Stays null for good. It is a member because the three assigned-link accessors return a const
  // reference, which needs an object that outlives the call.
  std::shared_ptr<Ttylink> none_;
};

class ZQLiveLayerController::NoMainWindow final : public ZQLiveMainWindow {
 public:
  explicit NoMainWindow(kh::UserDefaults& defaults) : defaults_(defaults) {}
  bool isInMode(int) const override { return false; }
  void showWarning(const std::string& text, const std::string&, bool, bool,
                   std::shared_ptr<ZQAlarmTriggering>, int) override {
    kh::log("Warning: " + text);
  }
  void showPrefs() override {}
  std::string passageDataFolder() override {
    return defaults_.stringForKey(kh::keys::pathToPassageDataFolder).value_or("");
  }

 private:
  kh::UserDefaults& defaults_;
};

// Swallows redraw requests, so chart and fix code can run without a layer view.
class ZQLiveLayerController::NoDisplay final : public ZQLiveLayerDisplay {
 public:
  void redrawGraphic(const std::shared_ptr<kh::Object>&) override {}
  void redrawAISSender(const std::shared_ptr<kh::Object>&, bool) override {}
  void findBoatAt(const std::shared_ptr<ZQPosition>&) override {}
};

// --- The shared instance ------------------------------------------------------------------

namespace {

// Returns the slot by reference so that init can fill it and releaseShared can empty it. The
// function-local static is constructed on first use, which avoids any dependence on static
// initialisation order between source files.
std::shared_ptr<ZQLiveLayerController>& sharedSlot() {
  static std::shared_ptr<ZQLiveLayerController> shared;
  return shared;
}

}  // namespace

// Creates the instance with no neighbours if there is none yet. A caller that wants its own
// neighbours used must therefore call init before anything calls this.
std::shared_ptr<ZQLiveLayerController> ZQLiveLayerController::liveLayerController() {
  return init({});
}

// The first call wins: once an instance exists, the neighbours passed here are dropped and the
// existing controller is returned unchanged.
std::shared_ptr<ZQLiveLayerController> ZQLiveLayerController::init(Neighbours neighbours) {
  std::shared_ptr<ZQLiveLayerController>& shared = sharedSlot();
  if (!shared) shared = std::make_shared<ZQLiveLayerController>(std::move(neighbours));
  return shared;
}

// Gives up only the slot's own reference. The controller lives on while others hold it, and the
// next init builds a second, separate one.
void ZQLiveLayerController::releaseShared() {
  sharedSlot().reset();
}

// --- Initialisation ---------------------------------------------------------------------------

ZQLiveLayerController::ZQLiveLayerController(Neighbours neighbours)
    : n_(std::move(neighbours)),
      defaults_(n_.defaults ? *n_.defaults : kh::UserDefaults::standard()),
      blackBox_(ZQBlackBox::sharedBlackBox()),
      ourBoat_(n_.ourBoat ? n_.ourBoat : ZQKHAISSender::ourBoat()),
      noPorts_(std::make_unique<NoPorts>()),
      noMainWindow_(std::make_unique<NoMainWindow>(defaults_)),
      noDisplay_(std::make_unique<NoDisplay>()),
      recording_(
          std::make_unique<ZQLiveTrackAndLog>(*this, n_.trackSurroundings, n_.logExportSheet)),
      aisStandIn_(std::make_unique<ZQAISLinkStandIn>(*this)),
      currentFixBearingsAC_(std::make_unique<kh::ArrayController>()),
      aisSendersAC_(std::make_unique<kh::ArrayController>()) {
  // Three bearings exist from the start, so awakeFromNib has content to hand to the array
  // controller.
  for (int i = 0; i < 3; ++i) fixBearings_.push_back(std::make_shared<ZQBearing>());
  // This first status call also builds the instruments controller, because the setter goes through
  // instrumentsWC(). Before that gpsStatus() answers Off, so Off to Off leaves the button state
  // alone.
  setGpsStatus(kZQGPSStatusOff);
  setAisStatus(kZQAISStatusOff);
  setNmeaOutputStatus(kZQNMEAOutputStatusOff);
  // Registered here rather than in awakeFromNib, so chart_ follows a new main chart even before
  // the nib is awake.
  center().addObserver(this, kZQNNewMainChart, nullptr,
                       [this](const kh::Notification&) { recogniseNewMainChart(); });
}

// Clears the alive_ flag before anything else is taken down, then removes the observers, and last
// closes a countdown window that is still open.
ZQLiveLayerController::~ZQLiveLayerController() {
  *alive_ = false;
  stopObserving();
  if (countdownAlertController_) countdownAlertController_->closeWindow();
}

// The observer blocks registered in the constructor and in awakeFromNib capture a raw this, so
// they must be gone before the object is.
void ZQLiveLayerController::stopObserving() {
  center().removeObserver(this);
}

void ZQLiveLayerController::awakeFromNib() {
  // The array controller takes base-class pointers, so the bearings are copied into a new vector.
  // The bearing objects themselves stay shared with fixBearings_.
  std::vector<kh::ObjectPtr> bearings(fixBearings_.begin(), fixBearings_.end());
  currentFixBearingsAC_->setContent(std::move(bearings));
  // Binds the AIS table's controller to aisSenders_ in both directions: it reads a fresh copy of
  // the list through objects, and its edits come back through the insert and remove methods, which
  // announce the change to observers of "aisSenders".
  aisSendersAC_->bindContent(
      {.owner = this,
       .key = "aisSenders",
       .objects =
           [this] { return std::vector<kh::ObjectPtr>(aisSenders_.begin(), aisSenders_.end()); },
       .insertAt =
           [this](kh::ObjectPtr object, std::size_t index) {
             // Objects of another type, and null, fail the cast and are not inserted.
             if (auto sender = std::dynamic_pointer_cast<ZQKHAISSender>(object))
               insertObjectInAisSendersAtIndex(std::move(sender), index);
           },
       .removeAt = [this](std::size_t index) { removeObjectFromAisSendersAtIndex(index); }});
  // The order of the two keys matters: isCloseShave decides first, and the distance at the closest
  // point of approach only orders senders that are equal on it.
  aisSendersAC_->setSortDescriptors({{"isCloseShave", false}, {"cpaToOurBoat.distance", true}});

  kh::NotificationCenter& c = center();
  // One block serves both timing notifications; the notification is passed on so the receiver can
  // tell which one came. The neighbour is looked up at each firing, not captured now.
  const auto timing = [this](const kh::Notification& n) {
    deadReckoning().changeTimerFiringInterval(n);
  };
  c.addObserver(this, kZQNGPSTimingChanged, nullptr, timing);
  c.addObserver(this, kZQNDRTimingChanged, nullptr, timing);
  c.addObserver(this, ZQNAISSenderAdded, nullptr,
                [this](const kh::Notification& n) { aisLink().aisSenderAdded(n); });
  c.addObserver(this, ZQNAISSenderUpdated, nullptr,
                [this](const kh::Notification& n) { aisLink().aisSenderUpdated(n); });
  c.addObserver(this, ZQNAISSignalReceived, nullptr,
                [this](const kh::Notification& n) { aisLink().aisSignalReceived(n); });
  c.addObserver(this, kZQNAISUnreadSignalCountUpdated, nullptr,
                [this](const kh::Notification& n) { aisLink().aisSignalCountUpdated(n); });
  // The serial notifications are handled by the controller's own methods instead of a neighbour.
  c.addObserver(this, ZQNTtylinkDidRead, nullptr,
                [this](const kh::Notification& n) { didReadTtylink(n); });
  c.addObserver(this, ZQNTtylinkDisappeared, nullptr,
                [this](const kh::Notification& n) { handleDisappearedTtylink(n); });
  c.addObserver(this, kZQNSendNMEA, nullptr,
                [this](const kh::Notification& n) { writeNMEAToTtylink(n); });

  // Showing the instruments window on launch: the window is not built yet.
  if (defaults_.boolForKey(kh::keys::instrumentsPanelOpenOnLaunch)) instrumentsWC().showWindow();
}

// --- Sleep, wake and quit --------------------------------------------------------------------

kh::SaveReport ZQLiveLayerController::willSleepWillQuit(bool quitting) {
  // Collects the outcome of the saves for the caller. The links are stopped before anything is
  // written, so whatever their shutdown changes is already in the state being saved.
  kh::SaveReport report;
  // Dead reckoning is stopped only on quitting, and only if it is the boat's current navigation
  // method; going to sleep makes no call to it.
  if (quitting && ourBoat_->navigationMethod() == kZQNavigationDeadReckoning)
    deadReckoning().stopDeadReckoning();
  // Quitting disconnects, sleeping suspends. didWake resumes a link only if its status is not Off,
  // so a suspended link has to keep a status other than Off or it will stay down after waking.
  if (aisStatus() != kZQAISStatusOff) {
    if (quitting) {
      aisLink().disconnectAIS(true);
    } else {
      aisLink().suspendAIS();
    }
  }
  if (gpsStatus() != kZQGPSStatusOff) {
    if (quitting) {
      disconnectGPS(true);
    } else {
      suspendGPS();
    }
  }
  if (instrumentsWC_) report.add(instrumentsWC_->willSleepWillQuit(quitting));
  // The current track and log are written before the archives, each through trackFiles(), so a
  // supplied neighbour replaces the file handling for all four saves.
  report.add(trackFiles().saveCurrentTrackWithBackup(true));
  report.add(trackFiles().saveCurrentLogWithBackup(true));
  report.add(trackFiles().saveArchivedTracks());
  report.add(trackFiles().saveArchivedLogs());
  // Tests the member instead of calling aisLibrary(), which would build a library just to save it.
  if (aisLibraryWC_) aisLibraryWC_->saveSenders();
  ports().saveAssignedTtylinks();
  return report;
}

void ZQLiveLayerController::didWake() {
  // Only a GPS link that was on when the computer went to sleep brings up the countdown.
  if (gpsStatus() != kZQGPSStatusOff) {
    if (!countdownAlertController_) {
      // The controller is its own delegate here: the button code arrives in alertController(). The
      // %d in the text is the place for the seconds, which start at 30. A countdown that is still
      // pending from an earlier wake is used again instead of opening a second one.
      countdownAlertController_ = ZQCountdownAlertController::alertWithButtonTitles(
          {"Resume Now", "Stop"}, "Resume GPS?",
          "GPS will resume automatically in %d seconds. If you want to stop it, click 'Stop'", 30,
          this);
    }
    // Held here: the countdown may end inside run (the delegate lets it go).
    const std::shared_ptr<ZQCountdownAlertController> countdown = countdownAlertController_;
    countdown->run();
    resumeGPS();
  }
  if (aisStatus() != kZQAISStatusOff) aisLink().resumeAIS();
  if (instrumentsWC_) instrumentsWC_->didWake();
}

void ZQLiveLayerController::alertController(ZQCountdownAlertController& controller, int code) {
  // Answers only the countdown currently held; a late call from an older one is ignored.
  if (&controller != countdownAlertController_.get()) return;
  // Moving the pointer out leaves the member null before the window closes, so a second call
  // during closeWindow stops at the test above and the next wake builds a new countdown. The local
  // reference keeps the countdown alive until this method returns.
  const std::shared_ptr<ZQCountdownAlertController> ended = std::move(countdownAlertController_);
  ended->closeWindow();
  // The alternate button is "Stop". Any other code, whether from a click or the countdown running
  // out, needs nothing more here than closing the window.
  if (code == ZQCountdownAlertController::kAlternateButtonTag) disconnectGPS(true);
}

// Only swaps the chart pointer. Placing the graphics on the new chart is left to the two refresh
// methods below.
void ZQLiveLayerController::recogniseNewMainChart() {
  chart_ = ZQChart::sharedChart();
}

// --- The AIS library --------------------------------------------------------------------------

std::string ZQLiveLayerController::aisDatabaseURL() const {
  // The folder is asked for on each call and path joining supplies the separator: a folder
  // "/Data/Passage" gives "/Data/Passage/AISDatabase.plist".
  return (std::filesystem::path(mainWindow().passageDataFolder()) / "AISDatabase.plist").string();
}

// Builds the library on first use and keeps it. The database path is fixed at that moment, so a
// later change of passage folder does not reach a library that already exists.
ZQAISLibraryWC& ZQLiveLayerController::aisLibrary() {
  if (!aisLibraryWC_) {
    const std::string url = aisDatabaseURL();
    aisLibraryWC_ = n_.makeAISLibrary ? n_.makeAISLibrary(url)
                                      : std::make_shared<ZQAISLibraryWC>(url, alerts());
  }
  return *aisLibraryWC_;
}

// --- The live-layer interface ------------------------------------------------------------------

void ZQLiveLayerController::addRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) {
  if (!circle) return;
  // Compares pointers, not geometry: the same circle object is added once, while two separate
  // circles with equal centre and radius both stay.
  if (std::find(rangeCircles_.begin(), rangeCircles_.end(), circle) == rangeCircles_.end())
    rangeCircles_.push_back(circle);
}

void ZQLiveLayerController::removeRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) {
  // Also compares pointers; a circle that is not in the list changes nothing.
  std::erase(rangeCircles_, circle);
}

void ZQLiveLayerController::createBearingLineFromPoint(kh::Point) {
  alerts().beep();
}

void ZQLiveLayerController::createFixAtLonLat(kh::Point lonLat) {
  // Without a chart the fix can't be projected to the screen, so none is made and an earlier fix
  // stays.
  if (!chart_) return;
  auto fix = std::make_shared<ZQPosition>(kZQGraphicFix, kZQPanelForLocalWGS84, true);
  fix->setName(std::string("Fix"));
  // The geographic position goes in first, because the screen points are worked out from it.
  chart_->setLonLatForPosition(fix.get(), lonLat);
  chart_->createScreenPointsForPosition(fix.get());
  fix->setWhetherOnCurrentChart();  // so its label and rollover find it
  // The old fix is redrawn while fixPosition_ still holds it; the next line may drop the last
  // reference to it.
  if (fixPosition_) display().redrawGraphic(fixPosition_);
  setFixPosition(fix);
  display().redrawGraphic(fix);
}

std::vector<std::shared_ptr<ZQTrack>> ZQLiveLayerController::archivedTracks() const {
  // An archive that is not set and one that is empty both come back as an empty vector. Code that
  // must tell them apart has to look at archivedTracks_ itself.
  return archivedTracks_.value_or(std::vector<std::shared_ptr<ZQTrack>>{});
}

// The interface returns nothing, so files that could not be saved are named in the log only.
void ZQLiveLayerController::saveCurrentTrackWithBackup(bool backup) {
  const kh::SaveReport report = trackFiles().saveCurrentTrackWithBackup(backup);
  for (const std::string& file : report.failedFiles) kh::log("Could not save the track: " + file);
}

std::shared_ptr<ZQTrack> ZQLiveLayerController::currentTrackFromFile() {
  return trackFiles().currentTrackFromFile();
}

void ZQLiveLayerController::loadArchivedTracksIfNecessary() {
  trackFiles().loadArchivedTracksIfNecessary();
}

bool ZQLiveLayerController::addObjectsToArchive(const std::vector<std::shared_ptr<ZQTrack>>& tracks,
                                                std::string_view archive) {
  // Any other archive name is refused before anything is loaded or changed.
  if (archive != "ArchivedTracks") return false;
  // The program's own files: the track and log book's road (undoable inserts
  // into a loaded list, else the dictionaries onto the end of the file).
  if (!n_.trackFiles)
    return recording_->addObjectsToArchive({tracks.begin(), tracks.end()}, archive);
  // The archive must be in memory first, since the whole list is replaced and saved below. With 5
  // tracks on file and 2 added, the list becomes 7; without loading, an unset archive would count
  // as empty and the list would hold only the 2.
  loadArchivedTracksIfNecessary();
  std::vector<std::shared_ptr<ZQTrack>> all = archivedTracks();
  all.insert(all.end(), tracks.begin(), tracks.end());
  setArchivedTracks(std::move(all));
  const kh::SaveReport report = trackFiles().saveArchivedTracks();
  for (const std::string& file : report.failedFiles)
    kh::log("Could not save the archived tracks: " + file);
  // False means that saving failed. The tracks have already joined the list in memory and are not
  // taken out again.
  return report.ok();
}

void ZQLiveLayerController::readArchiveFromFile(std::string_view archive) {
  // A supplied trackFiles neighbour takes the place of this read. The graphics are refreshed
  // either way, but only for the track archive.
  if (!n_.trackFiles) recording_->readArchiveFromFile(archive);
  if (archive == "ArchivedTracks") refreshArchivedTracksGraphicsForNewChart();
}

void ZQLiveLayerController::resetLegsForAISSender(const std::shared_ptr<ZQKHAISSender>& vessel,
                                                  const std::shared_ptr<ZQPosition>& position,
                                                  bool interim) {
  recording_->resetLegsForAISSender(vessel, position, interim);
}

void ZQLiveLayerController::refreshAISGraphicsForNewChart() {
  // A sender without a position is not placed on the chart but is still redrawn.
  for (const std::shared_ptr<ZQKHAISSender>& sender : aisSenders_) {
    if (sender->position()) ZQLiveTrackAndLog::placeOnChart(*sender->position());
    display().redrawAISSender(sender, false);
  }
}

void ZQLiveLayerController::refreshArchivedTracksGraphicsForNewChart() {
  // The recorder updates the tracks for the new chart first; the redraws below then work from the
  // new state. An archive that is not set ends the method after that step, and null entries are
  // skipped.
  recording_->refreshArchivedTracksGraphicsForNewChart();
  if (!archivedTracks_) return;
  for (const std::shared_ptr<ZQTrack>& track : *archivedTracks_)
    if (track) display().redrawGraphic(track);
}

void ZQLiveLayerController::findBoat() {
  // Does nothing while our boat has no position.
  if (std::shared_ptr<ZQPosition> position = ourBoat_->position()) display().findBoatAt(position);
}

void ZQLiveLayerController::removePosition(const std::shared_ptr<ZQPosition>& position,
                                           const std::shared_ptr<ZQTrack>& track) {
  recording_->removePositionFromTrack(position, track);
}

void ZQLiveLayerController::goToLonLat(kh::Point, bool) {
  kh::log("goToLonLat: go-to navigation comes with the track and log book. Ignoring.");
}

void ZQLiveLayerController::clearFix() {
  if (!fixPosition_) return;
  // Keeps the fix alive past the setter, so the display can be told which graphic to redraw after
  // it has stopped being the current fix.
  const std::shared_ptr<ZQPosition> fix = fixPosition_;
  setFixPosition(nullptr);
  display().redrawGraphic(fix);
}

void ZQLiveLayerController::confirmManualFix() {
  kh::log("confirmManualFix: fixes join the track with the track and log book. Ignoring.");
}

void ZQLiveLayerController::showAISDetail(const std::shared_ptr<kh::Object>&) {
  kh::log("showAISDetail: the AIS library has no detail window yet. Ignoring.");
}

// --- The new-segment window --------------------------------------------------------------------

void ZQLiveLayerController::segmentControllerDidChangeFilterSettings(ZQSegmentWC&) {
  // The controller only passes the segment window's callbacks on to recording_. It uses that
  // object directly, even when a trackSegments neighbour was supplied.
  recording_->segmentControllerDidChangeFilterSettings();
}

void ZQLiveLayerController::segmentControllerDidEnd(ZQSegmentWC& controller, bool didCancel) {
  recording_->segmentControllerDidEnd(controller, didCancel);
}

// --- Accessors -----------------------------------------------------------------------------------

ZQInstrumentsWC& ZQLiveLayerController::instrumentsWC() {
  // Built on first use. Code that must not create it, such as gpsStatus(), tests instrumentsWC_
  // itself.
  if (!instrumentsWC_) instrumentsWC_ = ZQInstrumentsWC::initWithBoat(ourBoat_, this);
  return *instrumentsWC_;
}

int ZQLiveLayerController::gpsStatus() const {
  // The status is stored in the instruments controller, not here; until that exists the answer is
  // Off.
  return instrumentsWC_ ? instrumentsWC_->gpsStatus() : kZQGPSStatusOff;
}

void ZQLiveLayerController::setGpsStatus(int status) {
  // Must be read before the new status is stored, or the switch between off and on could not be
  // seen.
  const bool wasOn = gpsStatus() != kZQGPSStatusOff;
  // The value is not a member of this class, so setAndNotify can't be used and the two calls
  // bracket the change by hand. Keep them paired around the store.
  kh::willChangeValueForKey(*this, "gpsStatus");
  instrumentsWC().setGpsStatus(status);
  kh::didChangeValueForKey(*this, "gpsStatus");
  const bool on = status != kZQGPSStatusOff;
  // The button follows on and off only: going from Off to another status calls it with true, going
  // back calls it with false, and a change between two statuses that are both not Off leaves it
  // alone.
  if (on != wasOn) setGpsButtonState(on);
}

int ZQLiveLayerController::nmeaOutputStatus() const {
  return instrumentsWC_ ? instrumentsWC_->nmeaOutputStatus() : kZQNMEAOutputStatusOff;
}

// The same bracketing as for the GPS status, since this value is also kept in the instruments
// controller; there is no button to update.
void ZQLiveLayerController::setNmeaOutputStatus(int status) {
  kh::willChangeValueForKey(*this, "nmeaOutputStatus");
  instrumentsWC().setNmeaOutputStatus(status);
  kh::didChangeValueForKey(*this, "nmeaOutputStatus");
}

void ZQLiveLayerController::setAisStatus(int status) {
  kh::setAndNotify(*this, "aisStatus", aisStatus_, status);
}

void ZQLiveLayerController::setAisSignalUnreadCount(int count) {
  kh::setAndNotify(*this, "aisSignalUnreadCount", aisSignalUnreadCount_, count);
}

// Takes an optional, so passing nullopt returns the archive to the unset state, which the redraw
// code treats as nothing to draw.
void ZQLiveLayerController::setArchivedTracks(
    std::optional<std::vector<std::shared_ptr<ZQTrack>>> tracks) {
  kh::setAndNotify(*this, "archivedTracks", archivedTracks_, std::move(tracks));
}

void ZQLiveLayerController::setArchivedLogs(
    std::optional<std::vector<std::shared_ptr<ZQLog>>> logs) {
  kh::setAndNotify(*this, "archivedLogs", archivedLogs_, std::move(logs));
}

void ZQLiveLayerController::setFixMethod(int method) {
  // Choosing the method's interaction mode comes with the manual fixes.
  kh::setAndNotify(*this, "fixMethod", fixMethod_, method);
}

void ZQLiveLayerController::setFixBearings(std::vector<std::shared_ptr<ZQBearing>> bearings) {
  fixBearings_ = std::move(bearings);
  // The array controller was given its own vector, so it has to receive the new one too or it
  // would go on holding the old bearings.
  currentFixBearingsAC_->setContent(
      std::vector<kh::ObjectPtr>(fixBearings_.begin(), fixBearings_.end()));
}

void ZQLiveLayerController::setFixPosition(std::shared_ptr<ZQPosition> position) {
  kh::setAndNotify(*this, "fixPosition", fixPosition_, std::move(position));
}

void ZQLiveLayerController::setFixingPosition(bool fixing) {
  kh::setAndNotify(*this, "fixingPosition", fixingPosition_, fixing);
}

void ZQLiveLayerController::setAisSenders(std::vector<std::shared_ptr<ZQKHAISSender>> senders) {
  kh::setAndNotify(*this, "aisSenders", aisSenders_, std::move(senders));
}

std::shared_ptr<ZQKHAISSender> ZQLiveLayerController::objectInAisSendersAtIndex(
    std::size_t index) const {
  // An index past the end gives null instead of reading outside the vector.
  return index < aisSenders_.size() ? aisSenders_[index] : nullptr;
}

void ZQLiveLayerController::insertObjectInAisSendersAtIndex(std::shared_ptr<ZQKHAISSender> sender,
                                                            std::size_t index) {
  // Leaves before the change is announced, so observers never get an opening call without its
  // closing one.
  if (!sender) return;
  kh::willChangeValueForKey(*this, "aisSenders");
  // An index past the end is clamped to an append: index 9 in a list of 4 inserts at 4.
  aisSenders_.insert(
      aisSenders_.begin() + static_cast<std::ptrdiff_t>(std::min(index, aisSenders_.size())),
      std::move(sender));
  kh::didChangeValueForKey(*this, "aisSenders");
}

void ZQLiveLayerController::removeObjectFromAisSendersAtIndex(std::size_t index) {
  if (index >= aisSenders_.size()) return;
  kh::willChangeValueForKey(*this, "aisSenders");
  aisSenders_.erase(aisSenders_.begin() + static_cast<std::ptrdiff_t>(index));
  kh::didChangeValueForKey(*this, "aisSenders");
  // The removed target's tracking rects belong to the layer view, which
  // recomputes its cursor areas as it redraws.
}

void ZQLiveLayerController::replaceObjectInAisSendersAtIndex(
    std::size_t index, std::shared_ptr<ZQKHAISSender> sender) {
  // Unlike an insert, an index equal to the size is refused: replacing never makes the list
  // longer.
  if (index >= aisSenders_.size() || !sender) return;
  kh::willChangeValueForKey(*this, "aisSenders");
  aisSenders_[index] = std::move(sender);
  kh::didChangeValueForKey(*this, "aisSenders");
}

void ZQLiveLayerController::addAisSender(std::shared_ptr<ZQKHAISSender> sender) {
  // Appends without the change calls that the indexed insert makes, and without looking for a
  // duplicate.
  if (sender) aisSenders_.push_back(std::move(sender));
}

void ZQLiveLayerController::removeAisSender(const std::shared_ptr<ZQKHAISSender>& sender) {
  // Removes by pointer, again without change calls; a sender that is not in the list changes
  // nothing.
  std::erase(aisSenders_, sender);
}

void ZQLiveLayerController::setTtylinkNameInUseForGPS(std::optional<std::string> name) {
  // A nullopt name means that no link is in use; valueForKey then answers with an empty value.
  kh::setAndNotify(*this, "ttylinkNameInUseForGPS", nameInUseForGPS_, std::move(name));
}

void ZQLiveLayerController::setTtylinkNameInUseForAIS(std::optional<std::string> name) {
  kh::setAndNotify(*this, "ttylinkNameInUseForAIS", nameInUseForAIS_, std::move(name));
}

void ZQLiveLayerController::setTtylinkNameInUseForOutput(std::optional<std::string> name) {
  kh::setAndNotify(*this, "ttylinkNameInUseForOutput", nameInUseForOutput_, std::move(name));
}

void ZQLiveLayerController::setLatestValidGSA(kh::Value gsa) {
  kh::setAndNotify(*this, "latestValidGSA", latestValidGSA_, std::move(gsa));
}

void ZQLiveLayerController::setAisLibraryWC(std::shared_ptr<ZQAISLibraryWC> library) {
  // Passing null drops the library, and the next aisLibrary() call builds a new one from the
  // folder then in force.
  aisLibraryWC_ = std::move(library);
}

// This and the accessors below choose the supplied neighbour if there is one and otherwise a
// default, so callers get a usable reference and need no null test.
kh::AlertPresenter& ZQLiveLayerController::alerts() const {
  return n_.alerts ? *n_.alerts : kh::defaultAlertPresenter();
}
ZQLivePorts& ZQLiveLayerController::ports() const {
  return n_.ports ? *n_.ports : *noPorts_;
}
ZQLiveMainWindow& ZQLiveLayerController::mainWindow() const {
  return n_.mainWindow ? *n_.mainWindow : *noMainWindow_;
}
ZQLiveLayerDisplay& ZQLiveLayerController::display() const {
  return n_.display ? *n_.display : *noDisplay_;
}
ZQArtificialTime& ZQLiveLayerController::artificialTime() const {
  return n_.artificialTime ? *n_.artificialTime : defaultArtificialTime_;
}
// One recorder, recording_, is the default for four interfaces: track and log updates, files,
// segments and dead reckoning. Replacing one of them leaves the other three with the recorder.
ZQTrackAndLogUpdate& ZQLiveLayerController::trackAndLog() const {
  return n_.trackAndLog ? *n_.trackAndLog : *recording_;
}
ZQTrackFiles& ZQLiveLayerController::trackFiles() const {
  return n_.trackFiles ? *n_.trackFiles : *recording_;
}
ZQTrackSegments& ZQLiveLayerController::trackSegments() const {
  return n_.trackSegments ? *n_.trackSegments : *recording_;
}
ZQDeadReckoning& ZQLiveLayerController::deadReckoning() const {
  return n_.deadReckoning ? *n_.deadReckoning : *recording_;
}
ZQAISLink& ZQLiveLayerController::aisLink() const {
  return n_.aisLink ? *n_.aisLink : *aisStandIn_;
}
// Observers are added and removed through this accessor, so the centre in n_ must stay the same
// for the controller's whole life.
kh::NotificationCenter& ZQLiveLayerController::center() const {
  return n_.center ? *n_.center : kh::NotificationCenter::defaultCenter();
}

// Gives observers and bindings their values by name. A key announced by a setter but not listed
// here goes to the base class.
kh::Value ZQLiveLayerController::valueForKey(std::string_view key) const {
  const auto name = [](const std::optional<std::string>& n) {
    return n ? kh::Value(*n) : kh::Value();
  };
  if (key == "gpsStatus") return gpsStatus();
  if (key == "nmeaOutputStatus") return nmeaOutputStatus();
  if (key == "aisStatus") return aisStatus_;
  if (key == "aisSignalUnreadCount") return aisSignalUnreadCount_;
  // Answers with the number of senders, not the list; the array controller gets the objects
  // through its own binding.
  if (key == "aisSenders") return static_cast<std::int64_t>(aisSenders_.size());
  if (key == "latestValidGSA") return latestValidGSA_;
  if (key == "latestHDOP") return latestHDOP_;
  if (key == "fixMethod") return fixMethod_;
  if (key == "fixingPosition") return fixingPosition_;
  if (key == "ttylinkNameInUseForGPS") return name(nameInUseForGPS_);
  if (key == "ttylinkNameInUseForAIS") return name(nameInUseForAIS_);
  if (key == "ttylinkNameInUseForOutput") return name(nameInUseForOutput_);
  return kh::Object::valueForKey(key);
}
