/*
 * Holds the state of the chart window's interface (mode, panel tab, magnification, screening,
 * warning text and alarm) and passes changes on to the windows and layers it was given. Setters
 * publish through setAndNotify; the zoom itself is done by an observer of the magnification, which
 * awakeFromNib registers, so that call must come before zooming. Chart notifications lead to
 * notices, which appear after a delay and fade in steps on the main run loop. Windows or layers
 * that were not supplied are skipped.
 */
#include "shell/ZQInterfaceController.hpp"

#include <cmath>
#include <filesystem>

#include "charts/model/ZQARCSPanel.hpp"
#include "display/ZQLayerViewInterface.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQAlarmTriggering.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQGeoWGS84Formatter.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/Numbers.hpp"
#include "platform/Observable.hpp"
#include "platform/RunLoop.hpp"
#include "platform/StringTable.hpp"
#include "platform/UndoManager.hpp"
#include "platform/UserDefaults.hpp"
#include "shell/DefaultsKeys.hpp"
#include "shell/KeelhavenNotifications.hpp"
#include "shell/PreferencesHooks.hpp"
#include "shell/SmallChartViewHooks.hpp"

namespace {

// The controller built last. The destructor clears it only if it still points to the one being
// destroyed.
ZQInterfaceController* gShared = nullptr;
// While this is set, setWarningText leaves the shown text alone and showWarningAndFade does
// nothing. It is shared by the whole process.
bool gWarningFadeInProgress = false;
// The fade's steps are cancelled together when an alarm ends a fade.
const int kFadeSteps = 0;

constexpr double kPanelShownAlpha = 0.85;
constexpr double kFadeStartSeconds = 5.0;  // the first step comes 5.1 s after the show
// Nine steps of 0.1 from 0.85: the eighth leaves 0.05 and the ninth gives -0.05. That negative
// value is what tells setWarningPanelAlpha that the fade is over, so with fewer steps the fade
// flag would stay set.
constexpr int kFadeStepCount = 9;
constexpr double kNoticeDelaySeconds = 2.0;    // zoom caution, panel switch
constexpr double kNewChartDelaySeconds = 3.0;  // the new chart's explanatory text
constexpr float kNavPanelTitleBarHeight = 30;  // the panel's frame over its tab content
constexpr float kNavPanelAISExtraHeight = 73;  // the AIS tab's frame over its content
constexpr float kWarningPanelGap = 10;         // between the warning panel and the overview
// The free slider reaches at least this magnification.
constexpr float kFreeSliderMinimumMaximum = 4.0f;

const char* const kZoomCaution =
    "Caution: the chart should not be used for live navigation at a zoom level other than 100%.";
const char* const kShiftUnknown =
    "Shift from WGS84 to this panel's datum unknown. Cannot use GPS navigation unless you input "
    "a shift.";

// The seven general passage files, each with its backup.
const char* const kGeneralPassageFiles[] = {"Routes",       "Regions",        "Waypoints",
                                            "CurrentTrack", "ArchivedTracks", "CurrentLog",
                                            "ArchivedLogs"};

/// printf's "%<width>.<decimals>f", locale-independent.
std::string padded(double value, int decimals, std::size_t width) {
  // padded(5, 0, 2) gives " 5"; text already wider than the width is left whole.
  std::string text = kh::formatDouble(value, decimals);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Failures are the writers' to report; this one only logs.
void makePassageDataFolder(const std::string& path) {
  std::string error;
  if (!kh::makeFolders(path, &error))
    kh::log("Could not create the passage data folder " + path + ": " + error);
}

// False for an empty path, for a plain file and on a file system error; the error_code form does
// not throw.
bool isFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

// An error while looking counts as the file being absent.
bool fileExists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace

// Takes over as the shared controller at once, but observes nothing until awakeFromNib.
ZQInterfaceController::ZQInterfaceController(Connections connections) : c_(std::move(connections)) {
  gShared = this;
  gWarningFadeInProgress = false;
}

// Withdraws the delayed notices, the fade steps and the observers, whose callbacks all capture
// this object.
ZQInterfaceController::~ZQInterfaceController() {
  kh::RunLoop::main().cancelPreviousPerformRequests(this);
  kh::RunLoop::main().cancelPreviousPerformRequests(&kFadeSteps);
  center().removeObserver(this);
  kh::removeObserver(this);
  if (gShared == this) gShared = nullptr;
}

ZQInterfaceController* ZQInterfaceController::sharedController() {
  return gShared;
}

bool ZQInterfaceController::warningFadeInProgress() {
  return gWarningFadeInProgress;
}

// This accessor and the next two give the connected object if there is one, otherwise the
// process-wide one.
kh::UserDefaults& ZQInterfaceController::defaults() const {
  return c_.defaults ? *c_.defaults : kh::UserDefaults::standard();
}
kh::NotificationCenter& ZQInterfaceController::center() const {
  return c_.center ? *c_.center : kh::NotificationCenter::defaultCenter();
}
kh::AlertPresenter& ZQInterfaceController::alerts() const {
  return c_.alerts ? *c_.alerts : kh::defaultAlertPresenter();
}

double ZQInterfaceController::monotonicNow() const {
  return kh::RunLoop::main().monotonicNow().seconds;
}

// The names here match those the setters notify under; other keys go to the base class.
kh::Value ZQInterfaceController::valueForKey(std::string_view key) const {
  if (key == "mode") return mode_;
  if (key == "navPanelTab") return navPanelTab_;
  if (key == "magnification") return magnification_;
  if (key == "screening") return screening_;
  if (key == "warningText") return warningText_;
  if (key == "stickyWarningText") return stickyWarningText_;
  if (key == "alarmTypeTriggered") return alarmType_;
  if (key == "alarmSleepDate") return alarmSleepDate_ ? kh::Value(*alarmSleepDate_) : kh::Value();
  return Object::valueForKey(key);
}

// --- Set-up ---------------------------------------------------------------------------------

void ZQInterfaceController::awakeFromNib(Windows windows) {
  // A second call must do nothing, or every observer would be registered twice.
  if (setUp_) return;
  setUp_ = true;
  w_ = std::move(windows);
  // 2: the zoom follows the magnification.
  kh::addObserver(*this, "magnification", this, [this](const kh::Change& change) {
    // By now magnification_ holds the new value, so the old one can come only from the change. It
    // counts as 1 if it is not a number.
    zoomToNewMagnificationFrom(change.oldValue.floatValue(1.0f));
    if (c_.planningLayer) c_.planningLayer->updateDiamondVisuals();
  });
  // 5
  magnification_ = 1.0f;
  // The plain assignment above notifies nobody, so the layer and the zoom box are set by hand.
  if (c_.layerView) c_.layerView->setGraphicSizes(1.0f);
  if (w_.zoomBox) w_.zoomBox->setValue(1.0);
  // 6: invisible until a warning comes.
  if (w_.warningPanel) w_.warningPanel->setAlphaValue(0.0);
  // 7
  if (w_.navPanel) w_.navPanel->setAlphaValue(defaults().doubleForKey(kh::keys::opacityOfNavPanel));
  // 9: the position formatters read their settings.
  for (std::string_view key :
       {kh::keys::positionDisplayFormat, kh::keys::southPositive, kh::keys::westPositive})
    ZQGeoWGS84Formatter::postGeoFormatChanged(key, center());
  // 12
  center().addObserver(this, kZQNColoursOrSizesChanged, nullptr, [this](const kh::Notification&) {
    if (!c_.layerView) return;
    c_.layerView->setGraphicSizes(magnification_);
    c_.layerView->setNeedsDisplay();
  });
  center().addObserver(this, kZQNNewMainChart, nullptr,
                       [this](const kh::Notification&) { recogniseNewMainChart(); });
  // The sender is passed on so that switches in a chart other than the main one can be ignored.
  center().addObserver(this, kZQNPanelSwitched, nullptr,
                       [this](const kh::Notification& n) { reflectPanelSwitch(n.object); });
  center().addObserver(this, kZQNDatumSwitched, nullptr, [this](const kh::Notification&) {
    if (c_.layerView) c_.layerView->setNeedsDisplay();
  });
  // Lays out both side windows from their stored open settings.
  redrawSmallChartWindow();
  redrawRelatedChartsWindow();
  // 13: one scroll once the loop is idle, so the overview draws its box.
  kh::RunLoop::main().performOnNextTurn([this] { didScroll(); });
}

// --- Modes ----------------------------------------------------------------------------------

void ZQInterfaceController::turnOffMode(int bit) {
  // Clears this bit and keeps the others; if it is already off, nobody is notified.
  if (isInMode(bit)) setMode(mode_ & ~bit);
}

// Besides storing the mode, this releases the callbacks waiting for the end of a chart switch, one
// turn of the run loop later.
void ZQInterfaceController::setMode(int mode) {
  // Must be worked out before mode_ changes, as it compares the old bits with the new ones.
  const bool switchEnded = isInMode(ZQModeChartSwitching) && !(mode & ZQModeChartSwitching);
  kh::setAndNotify(*this, "mode", mode_, mode);
  if (switchEnded && !afterChartSwitch_.empty()) {
    // Once the switch's own work after the mode change is done.
    kh::RunLoop::main().performOnNextTurn([this] {
      // Another switch may have begun since; the callbacks then stay queued until that one ends.
      if (chartSwitching()) return;
      // The list is emptied before the loop starts, so a callback may queue a new one without
      // disturbing the iteration.
      for (auto& callback : std::exchange(afterChartSwitch_, {})) callback();
    });
  }
}

// Outside a switch the callback runs at once, before this returns; during one it is queued, and
// queued callbacks run in the order they came. It must not be empty.
void ZQInterfaceController::whenChartSwitchEnds(std::function<void()> callback) {
  if (!chartSwitching()) {
    callback();
    return;
  }
  afterChartSwitch_.push_back(std::move(callback));
}

// --- Navigation panel -----------------------------------------------------------------------

void ZQInterfaceController::setNavPanelTab(int tab) {
  // Clears every mode bit, the chart switching one included, so changing the tab can also release
  // the callbacks waiting on a switch.
  setMode(0);
  kh::setAndNotify(*this, "navPanelTab", navPanelTab_, tab);
  if (w_.navPanel) w_.navPanel->selectTab(tab);
  tabViewDidSelectTab(tab);
}

// Fits the panel's frame to the chosen tab's content. A tab without a content size leaves the
// frame as it was.
void ZQInterfaceController::tabViewDidSelectTab(int tab) {
  kh::NavigationPanel* panel = w_.navPanel;
  if (!panel) return;
  // All contents are made fixed before the frame changes, and only the chosen one is freed again
  // afterwards. The loop ends at the first tab that has no content.
  for (int i = 0; i < kZQNavPanelTabCount && panel->tabContentSize(i); ++i)
    panel->setTabContentResizable(i, false);
  const std::optional<kh::Size> content = panel->tabContentSize(tab);
  if (!content) return;
  const kh::Rect old = panel->frame();
  // With the old top at 500 and a content 200 high, a tab other than AIS gets a height of 230 and
  // its bottom edge at 270.
  const float height =
      content->height + (tab == ZQTabAIS ? kNavPanelAISExtraHeight : kNavPanelTitleBarHeight);
  // The panel keeps its left edge and its top edge.
  panel->setFrame(kh::Rect{{old.origin.x, old.maxY() - height}, {content->width, height}});
  const bool resizable = tab == ZQTabDeadReckoning || tab == ZQTabEmergencyInfo;
  if (resizable) panel->setTabContentResizable(tab, true);
  panel->setShowsResizeIndicator(resizable);
}

// Ignores the proposed height and derives one that keeps the content's proportions. A content of
// 300 by 200 and a proposed width of 450 give 200 * 450 / 300 + 30 = 330. Without a usable content
// size or width the proposal stands.
kh::Size ZQInterfaceController::windowWillResize(kh::Size proposed) const {
  if (!w_.navPanel) return proposed;
  const std::optional<kh::Size> content = w_.navPanel->tabContentSize(navPanelTab_);
  if (!content || !(content->width > 0) || !std::isfinite(proposed.width)) return proposed;
  return {proposed.width,
          content->height * proposed.width / content->width + kNavPanelTitleBarHeight};
}

// Three quarters of the height, so 40 gives 30. Zero, negative and non-finite heights give
// nullopt.
std::optional<double> ZQInterfaceController::fontSizeForTextHeight(double textAreaHeight) {
  if (!std::isfinite(textAreaHeight) || !(textAreaHeight > 0)) return std::nullopt;
  return 0.75 * textAreaHeight;
}

// One setting drives both the navigation panel and the instruments window.
void ZQInterfaceController::changeNavPanelOpacity() {
  const double alpha = defaults().doubleForKey(kh::keys::opacityOfNavPanel);
  if (w_.navPanel) w_.navPanel->setAlphaValue(alpha);
  if (c_.liveLayer) c_.liveLayer->setInstrumentsWindowAlpha(alpha);
}

// --- Passage data ---------------------------------------------------------------------------

std::string ZQInterfaceController::passageDataFolder() {
  // Finds the folder for reading or writing passage files. Depending on the state this may create
  // a folder or stop to ask the user, so it is more than a plain getter.
  const std::string inUse = defaults().stringForKey(kh::keys::pathToPassageDataFolder).value_or("");
  const std::string standard =
      defaults().stringForKey(kh::keys::pathToPassageDataFolderDefault).value_or("");
  if (isFolder(inUse)) return inUse;
  if (inUse == standard || inUse.empty()) {
    // Recreated without a question; its parents too, should they have gone.
    makePassageDataFolder(standard);
    return standard;
  }
  if (unattended_) {
    // Nobody can answer during the saves of sleep and quit: they go to the
    // default folder, and the user is told afterwards.
    makePassageDataFolder(standard);
    const std::string notice = "Your passage data folder " + inUse +
                               " could not be found, so your data was saved in " + standard + ".";
    // Each file saved comes through here, so a notice equal to the last one is dropped and a whole
    // save gives a single notice.
    if (unattendedNotices_.empty() || unattendedNotices_.back() != notice)
      unattendedNotices_.push_back(notice);
    return standard;
  }
  // Asked once per operation: the files of one operation are all asked for
  // in the same turn of the run loop.
  if (folderAnswerThisTurn_) return *folderAnswerThisTurn_;
  // A search the user cancels returns the vanished path. That is kept for the turn as well, so the
  // operation's remaining files do not bring the question up again.
  const std::string answer = askForPassageDataFolder(inUse, standard);
  folderAnswerThisTurn_ = answer;
  kh::RunLoop::main().performOnNextTurn([this] { folderAnswerThisTurn_.reset(); });
  return answer;
}

// Changes the stored folder only when the user creates a new one or picks one. The path returned
// after a cancel is the missing one, so callers must cope with a folder that is not there.
std::string ZQInterfaceController::askForPassageDataFolder(const std::string& vanished,
                                                           const std::string& standard) {
  std::string text =
      "The folder containing your passage data (waypoints, routes, tracks, tidal data, etc), "
      "previously located at %@, has disappeared, probably because you have moved or renamed "
      "it. Click 'Find' to locate it or 'Create New' to create a new empty folder in the default "
      "location (%@)";
  // The marks are filled in order: the vanished path first, then the default one.
  text = kh::substituteMarks(std::move(text), "%@", {vanished, standard});
  const int answer =
      alerts().runModal(kh::Alert{.style = kh::AlertStyle::warning,
                                  .messageText = "Could not find your passage data folder",
                                  .informativeText = text,
                                  .buttons = {"Find...", "Create new"}});
  // Only the second button creates a folder; any other answer goes on to the folder chooser.
  if (answer == kh::kAlertSecondButtonReturn) {
    makePassageDataFolder(standard);
    defaults().setObject(kh::Value(standard), kh::keys::pathToPassageDataFolder);
    return standard;
  }
  if (c_.folderChooser) {
    // Only the last part of the path is shown, "Passages" for "/data/Passages".
    const std::string name = std::filesystem::path(vanished).filename().string();
    if (auto chosen =
            c_.folderChooser->chooseFolder("Please locate and select the folder:" + name, "Set")) {
      defaults().setObject(kh::Value(*chosen), kh::keys::pathToPassageDataFolder);
      return *chosen;
    }
  }
  return vanished;  // asked again by the next operation
}

// Looks at each general file together with its backup. Only a missing file with a backup needs a
// question; with both missing there is nothing to restore, and that is just logged.
void ZQInterfaceController::checkForMissingFiles() {
  for (const char* name : kGeneralPassageFiles) {
    const std::filesystem::path file =
        std::filesystem::path(passageDataFolder()) / (std::string(name) + ".plist");
    const std::filesystem::path backup =
        std::filesystem::path(passageDataFolder()) / (std::string(name) + "Backup.plist");
    const bool fileThere = fileExists(file);
    const bool backupThere = fileExists(backup);
    if (!fileThere && backupThere) {
      std::string text =
          "The original file %@ is missing. A backup exists. You can use the backup or quit and "
          "check what happened to the original.";
      text = kh::substituteMarks(std::move(text), "%@", {file.string()});
      const int answer = alerts().runModal(kh::Alert{.style = kh::AlertStyle::warning,
                                                     .messageText = "Missing file",
                                                     .informativeText = text,
                                                     .buttons = {"Quit", "Use backup"}});
      if (answer == kh::kAlertFirstButtonReturn) {
        if (c_.quitWithoutSaving) c_.quitWithoutSaving();
        // Stops here so that no further question or copy follows the decision to quit.
        return;
      }
      std::string error;
      // A copy, so the backup stays where it is. A failure is logged and the loop goes on to the
      // next file.
      if (!kh::copyFile(backup, file, &error))
        kh::log("Could not copy " + backup.string() + " to " + file.string() + ": " + error);
    } else if (!fileThere) {
      kh::log("Neither " + file.string() + " nor " + backup.string() +
              " found.\n. No danger of overwriting. New files will be created.");
    }
  }
}

// --- Sleep and quit -------------------------------------------------------------------------

kh::SaveReport ZQInterfaceController::willSleepWillQuit(bool quitting) {
  // The vessels are saved first, and the report is about them alone. Only a quit then goes to the
  // waypoints tab, which also clears the mode.
  kh::SaveReport report = saveVessels();
  if (quitting) setNavPanelTab(ZQTabWaypoints);
  return report;
}

kh::SaveReport ZQInterfaceController::saveVessels() {
  // The vessels are saved only if the preferences were shown in this run; otherwise the report is
  // empty.
  if (!c_.preferences || !c_.preferences->shownInThisRun()) return {};
  return c_.preferences->saveVessels();
}

// From here until endUnattendedSaves, passageDataFolder asks nothing and collects notices instead.
// Notices left from an earlier round are dropped.
void ZQInterfaceController::beginUnattendedSaves() {
  unattended_ = true;
  unattendedNotices_.clear();
}

// Hands the collected notices to the caller and leaves the list empty, so each is told once.
std::vector<std::string> ZQInterfaceController::endUnattendedSaves() {
  unattended_ = false;
  return std::exchange(unattendedNotices_, {});
}

kh::UndoManager& ZQInterfaceController::windowWillReturnUndoManager() {
  // Made at the first request and kept, so later requests get the same undo history.
  if (!undoer_) undoer_ = std::make_unique<kh::UndoManager>();
  return *undoer_;
}

// --- Warnings and alarms --------------------------------------------------------------------

void ZQInterfaceController::setWarningText(const std::string& text) {
  // While artificial time is on, whoever rewrites the warning text directly
  // (the diamond refresh) rewrites its notice: keep it for the end of fades.
  if (c_.planningLayer && c_.planningLayer->artificialTimeOn() && !inStickyNotice_)
    setStickyWarningText(text);
  // During a fade the shown text stays as it is; the sticky copy above has been updated by then
  // and appears when the fade ends.
  if (gWarningFadeInProgress) return;
  kh::setAndNotify(*this, "warningText", warningText_, text);
}

void ZQInterfaceController::setStickyWarningText(const std::string& text) {
  kh::setAndNotify(*this, "stickyWarningText", stickyWarningText_, text);
}

// Stores the date for display and the matching deadline on the monotonic clock, so a change of the
// system time does not stretch or cut the mute. At monotonic time 1000, a date 600 seconds ahead
// gives 1600. Without a date the mute ends.
void ZQInterfaceController::setAlarmSleepDate(std::optional<kh::Date> date) {
  willChangeValueForKey(*this, "alarmSleepDate");
  alarmSleepDate_ = date;
  if (date)
    mutedUntilMonotonic_ = monotonicNow() + date->secondsSince(kh::RunLoop::main().now());
  else
    mutedUntilMonotonic_.reset();
  didChangeValueForKey(*this, "alarmSleepDate");
}

void ZQInterfaceController::setAlarmTriggeringObject(std::shared_ptr<ZQAlarmTriggering> object) {
  alarmObject_ = std::move(object);
}

void ZQInterfaceController::setAlarmTypeTriggered(int type) {
  kh::setAndNotify(*this, "alarmTypeTriggered", alarmType_, type);
}

// False without a deadline and from the moment it is reached. The stored sleep date is not cleared
// when that happens.
bool ZQInterfaceController::alarmsMuted() const {
  return mutedUntilMonotonic_ && monotonicNow() < *mutedUntilMonotonic_;
}

// Called before a passing notice replaces the text, so that artificial time's notice can be put
// back when the fade ends.
void ZQInterfaceController::applyStickyRule() {
  // A notice already kept (artificial time's) is not replaced by whatever
  // the panel shows at this moment.
  if (c_.planningLayer && c_.planningLayer->artificialTimeOn() && !gWarningFadeInProgress &&
      stickyWarningText_.empty())
    setStickyWarningText(warningText_);
}

// The text is set now, but the panel is raised and its fade begun only after the delay. The
// request is keyed by this object, which lets the destructor cancel it.
void ZQInterfaceController::showFadingNoticeLater(const std::string& text, double delaySeconds) {
  applyStickyRule();
  // Keeps setWarningText from storing this passing notice as the sticky one.
  inStickyNotice_ = true;
  setWarningText(text);
  inStickyNotice_ = false;
  kh::RunLoop::main().performAfterDelay(delaySeconds, this, [this] { showWarningAndFade(true); });
}

// Shows a warning at once, with an optional sound, fade, mute box and alarmed object. An empty
// text is ignored altogether, sound included.
void ZQInterfaceController::showWarning(const std::string& text, const std::string& sound,
                                        bool fade, bool canSleep,
                                        std::shared_ptr<ZQAlarmTriggering> alarmedObject,
                                        int alarmType) {
  if (text.empty()) return;
  // Muting silences the sound only; the warning still appears.
  if (!sound.empty() && !alarmsMuted() && c_.sounds) c_.sounds->play(sound);
  // A sound or an alarmed object makes a warning an alarm.
  const bool alarm = !sound.empty() || alarmedObject != nullptr;
  if (alarm && gWarningFadeInProgress) {
    // An alarm is never dropped: it ends the fade and shows at once.
    kh::RunLoop::main().cancelPreviousPerformRequests(&kFadeSteps);
    gWarningFadeInProgress = false;
  }
  // A lasting notice that is no alarm, given while artificial time is on, is taken as artificial
  // time's own and kept as the sticky text.
  const bool artificialTimeNotice =
      !alarm && !fade && c_.planningLayer && c_.planningLayer->artificialTimeOn();
  inStickyNotice_ = !artificialTimeNotice;
  setWarningText(text);
  inStickyNotice_ = false;
  if (artificialTimeNotice) setStickyWarningText(text);
  setAlarmTriggeringObject(alarmedObject);
  setAlarmTypeTriggered(alarmType);
  showWarningAndFade(fade);
  // With nothing to mute and nothing to remove, the dismissal window is only made invisible, ready
  // for the next alarm.
  if (!canSleep && !alarmedObject) {
    if (dismissalWindow_) dismissalWindow_->setAlphaValue(0.0);
    return;
  }
  placeDismissalWindow(alarmedObject != nullptr, canSleep);
}

// Shows the dismissal window centred below the warning panel. A panel at x 100 and 300 wide puts a
// window 200 wide at x 150, its top edge on the panel's bottom edge.
void ZQInterfaceController::placeDismissalWindow(bool removeShown, bool muteShown) {
  kh::AlarmDismissalWindow* window = alarmDismissalWindow();
  if (!window) return;
  window->setRemoveButtonShown(removeShown);
  window->setMuteBoxShown(muteShown);
  // The window is reused, so its box is brought in line with the present mute each time.
  if (muteShown) window->setMuteBoxChecked(alarmsMuted());
  if (w_.warningPanel) {
    const kh::Rect panel = w_.warningPanel->frame();
    const kh::Size size = window->frame().size;
    window->setFrameOrigin(
        {panel.origin.x + (panel.size.width - size.width) / 2, panel.origin.y - size.height});
  }
  window->setAlphaValue(kPanelShownAlpha);
}

// Makes the window on first need. It stays null without a factory, and if the factory gave nothing
// the next call tries again.
kh::AlarmDismissalWindow* ZQInterfaceController::alarmDismissalWindow() {
  if (!dismissalWindow_ && w_.makeAlarmDismissalWindow) {
    dismissalWindow_ = w_.makeAlarmDismissalWindow([this](int tag) { alarmAction(tag); });
    if (dismissalWindow_) {
      // The setting is in seconds: 600 is shown as "10 minutes".
      const double minutes = defaults().doubleForKey(kh::keys::alarmSleepSeconds) / 60.0;
      dismissalWindow_->setMuteToolTip("If ticked, the audible alarm will be muted for " +
                                       padded(minutes, 0, 2) + " minutes");
      dismissalWindow_->setAlphaValue(kPanelShownAlpha);
    }
  }
  return dismissalWindow_.get();
}

// Raises the panel and, if asked, schedules its fade. While a fade is running the call has no
// effect, so an alarm has to end that fade first, as showWarning does.
void ZQInterfaceController::showWarningAndFade(bool fade) {
  if (gWarningFadeInProgress) return;
  if (w_.warningPanel) w_.warningPanel->setAlphaValue(kPanelShownAlpha);
  gWarningFadeInProgress = fade;
  if (!fade) return;
  // The steps come 5.1 to 5.9 seconds after the show and take the alpha from 0.75 to below zero.
  // All carry the same key, so they can be cancelled together.
  for (int i = 1; i <= kFadeStepCount; ++i) {
    const double alpha = kPanelShownAlpha - 0.1 * i;
    kh::RunLoop::main().performAfterDelay(kFadeStartSeconds + i / 10.0, &kFadeSteps,
                                          [this, alpha] { setWarningPanelAlpha(alpha); });
  }
}

// One step of the fade. A negative alpha marks the last one: the panel then disappears, or goes
// back to the sticky text at full strength while artificial time is on.
void ZQInterfaceController::setWarningPanelAlpha(double alpha) {
  if (alpha < 0) {
    // Must be cleared before the text is restored, because setWarningText changes nothing during a
    // fade.
    gWarningFadeInProgress = false;
    alpha = 0.0;
    if (c_.planningLayer && c_.planningLayer->artificialTimeOn()) {
      inStickyNotice_ = true;
      setWarningText(stickyWarningText_);
      inStickyNotice_ = false;
      alpha = kPanelShownAlpha;
    }
  }
  if (w_.warningPanel) w_.warningPanel->setAlphaValue(alpha);
  // Follows the panel only if it is visible, so a hidden dismissal window is not brought back with
  // the sticky text.
  if (dismissalWindow_ && dismissalWindow_->alphaValue() > 0)
    dismissalWindow_->setAlphaValue(alpha);
}

// Handles the dismissal window's controls: tag 1 removes the alarm, tag 2 follows the mute box.
// Other tags do nothing.
void ZQInterfaceController::alarmAction(int tag) {
  if (tag == 1) {
    // Comes first, as it needs the object and the type that are cleared below.
    if (alarmObject_) alarmObject_->removeAlarmOfType(alarmType_);
    // Removing an alarm also ends the mute, so the next alarm is heard.
    setAlarmSleepDate(std::nullopt);
    setAlarmTriggeringObject(nullptr);
    setAlarmTypeTriggered(0);
    if (dismissalWindow_) dismissalWindow_->setAlphaValue(0.0);
  } else if (tag == 2) {
    // Ticking starts the mute period from the present moment; unticking ends it at once.
    if (dismissalWindow_ && dismissalWindow_->muteBoxChecked())
      setAlarmSleepDate(kh::RunLoop::main().now().addingSeconds(
          defaults().doubleForKey(kh::keys::alarmSleepSeconds)));
    else
      setAlarmSleepDate(std::nullopt);
  }
}

void ZQInterfaceController::recogniseNewMainChart() {
  // Zooming, fitting and panel switches work on this chart from now on. Without a chart the notice
  // is an empty text.
  chart_ = ZQChart::sharedChart();
  showFadingNoticeLater(chart_ ? chart_->explanatoryText() : std::string(), kNewChartDelaySeconds);
}

// --- Panel switches -------------------------------------------------------------------------

void ZQInterfaceController::reflectPanelSwitch(const kh::Object* chart) {
  // Only a switch in the main chart counts, and only if that chart has a current panel.
  if (!chart_ || chart != chart_.get() || !chart_->currentPanel()) return;
  const ZQARCSPanel& panel = *chart_->currentPanel();
  const double rotation =
      kh::lenientDouble(panel.projectionParameter4());  // degrees, - anticlockwise
  // At most one notice is given, and an unknown shift comes before a rotation.
  if (!chart_->shiftKnownForCurrentPanel()) {
    showFadingNoticeLater(kShiftUnknown, kNoticeDelaySeconds);
  } else if (std::abs(rotation) > 0.01) {
    // A rotation of -12.5 reads "rotated by 12.5 degrees anticlockwise"; the sign is told by the
    // word alone. Up to 0.01 degrees either way, nothing is said.
    showFadingNoticeLater(std::string("Note: this panel is rotated by ") +
                              padded(std::abs(rotation), 1, 3) +
                              (rotation < 0 ? " degrees anticlockwise" : " degrees clockwise"),
                          kNoticeDelaySeconds);
  }
  chartInfoToolTip_ = "On this panel, depths are in " + panel.depthUnits() + " below " +
                      panel.depthDatum() + "\nClick for further information about this chart";
  if (c_.layerView) c_.layerView->setNeedsDisplay();
  if (c_.smallChartView) c_.smallChartView->setNeedsDisplay();
  if (c_.planningLayer) c_.planningLayer->updateDiamondVisuals();
}

// --- Zoom and screening ---------------------------------------------------------------------

void ZQInterfaceController::setMagnification(float magnification) {
  // Zooms about the middle of the visible area, or about the last centre used when there is no
  // chart view.
  kh::Point centre = zoomCentre_;
  if (w_.chartView) {
    const kh::Rect visible = w_.chartView->visibleRect();
    centre = {visible.origin.x + visible.size.width / 2,
              visible.origin.y + visible.size.height / 2};
  }
  setMagnification(magnification, centre);
}

void ZQInterfaceController::setMagnification(float magnification, kh::Point centre) {
  // Written as not greater than zero, so that NaN is refused too. A refused value leaves the
  // centre and the magnification as they were.
  if (!std::isfinite(magnification) || !(magnification > 0)) {
    kh::log("Refusing the magnification " + kh::formatDoubleShortest(magnification) + ".");
    return;
  }
  // Set before the magnification, because the observer scrolls to this point.
  zoomCentre_ = centre;
  kh::setAndNotify(*this, "magnification", magnification_, magnification);
}

// Brings the views in line with a magnification that is already stored. The order matters: scale
// and frame sizes first, then the scroll, which depends on them, and then the panel under the
// centre.
void ZQInterfaceController::zoomToNewMagnificationFrom(float old) {
  const float m = magnification_;
  // The view is scaled relative to its present state, so going from 2 to 3 passes 1.5. An unusable
  // old value counts as no change.
  const double ratio = old > 0 && std::isfinite(old) ? m / old : 1.0;
  if (w_.chartView) w_.chartView->scaleUnitSquare(ratio);
  center().postNotificationName(
      kZQNZoomDidChange, nullptr,
      kh::Value(kh::Dictionary{{std::string(kZQKZoomFactor), kh::Value(ratio)}}));
  const kh::Size chartSize = chart_ ? chart_->chartRectHR().size : kh::Size{};
  // The chart view's frame grows with the zoom while the layer view keeps the chart's own size: a
  // chart of 1000 by 800 at 2 gives 2000 by 1600. Without a chart both become empty.
  if (w_.chartView) w_.chartView->setFrameSize({chartSize.width * m, chartSize.height * m});
  if (c_.layerView) c_.layerView->setFrameSize(chartSize);
  if (w_.chartView) {
    // Read after the scaling, since a higher zoom shows less of the chart. A centre at (500, 400)
    // with 200 by 100 visible scrolls to the origin (400, 350).
    const kh::Size visible = w_.chartView->visibleRect().size;
    w_.chartView->scrollRectToVisible(
        {{zoomCentre_.x - visible.width / 2, zoomCentre_.y - visible.height / 2}, visible});
  }
  // The panel under the centre; outside every panel nothing changes and
  // nothing is posted.
  if (chart_) chart_->switchToPanelIndex(chart_->panelForXYHighRes(zoomCentre_));
  if (c_.layerView) c_.layerView->setGraphicSizes(m);
  if (w_.zoomBox) w_.zoomBox->setValue(m);
  // The caution is left out while screening is on.
  if (zoomed() && screening_ <= 0) showFadingNoticeLater(kZoomCaution, kNoticeDelaySeconds);
  if (c_.layerView) c_.layerView->setNeedsDisplay();
}

// The largest magnification at which the whole chart fits the visible area. Without a view or a
// usable chart size it is 1.
float ZQInterfaceController::magnificationToFit() const {
  if (!chart_ || !w_.chartView) return 1.0f;
  const kh::Size chartSize = chart_->chartRectHR().size;
  if (!(chartSize.width > 0) || !(chartSize.height > 0)) return 1.0f;
  // The visible area in points: the visible rectangle is in chart pixels at
  // the current magnification.
  const kh::Size visible = w_.chartView->visibleRect().size;
  // With 400 by 300 visible at 2, the area is 800 by 600 points. A chart of 1600 by 800 then gives
  // 0.5 and 0.75, and the smaller one lets both sides fit.
  const float fit = std::min(visible.width * magnification_ / chartSize.width,
                             visible.height * magnification_ / chartSize.height);
  return std::isfinite(fit) && fit > 0 ? fit : 1.0f;
}

void ZQInterfaceController::setScreening(float screening) {
  kh::setAndNotify(*this, "screening", screening_, screening);
  if (w_.chartView) w_.chartView->setNeedsDisplay();
}

// Switches between normal use, with the limited slider, and screening, where the free slider runs
// from the fitting magnification upwards.
void ZQInterfaceController::toggleScreening() {
  if (screening_ > 0) {
    // Done while screening is still on, so the return to 1 cannot bring up the zoom caution.
    setMagnification(1.0f);
    setScreening(0.0f);
    if (w_.zoomBox) w_.zoomBox->showLimitedSlider();
    return;
  }
  setScreening(defaults().floatForKey(kh::keys::screeningLevel));
  if (c_.layerView) c_.layerView->setNeedsDisplay();
  if (!w_.zoomBox) return;
  const double minimum = magnificationToFit();
  // At least 4, and more if the present magnification is higher, so that the slider can show it:
  // at 6 the range ends at 6.
  const double maximum = std::max(kFreeSliderMinimumMaximum, magnification_);
  // Only the first time is it decided whether a free slider can be had; later calls go by the
  // stored answer.
  if (!freeSliderBuilt_) {
    freeSliderBuilt_ = true;
    freeSliderIsLimited_ = !w_.zoomBox->limitedViewHasSlider();
    if (freeSliderIsLimited_) {
      kh::log("Couldn't create unlimitedZoomView. Using limitedZoomView. ");
    } else {
      freeRange_ = {minimum, maximum};
      w_.zoomBox->showFreeSlider(minimum, maximum, magnification_);
      return;
    }
  }
  if (freeSliderIsLimited_) {
    w_.zoomBox->showLimitedSlider();
    return;
  }
  // The range is worked out anew each time, as the chart or the window size may have changed.
  freeRange_ = {minimum, maximum};
  w_.zoomBox->setFreeSliderRange(minimum, maximum);
  w_.zoomBox->showFreeSlider(minimum, maximum, magnification_);
}

// --- Chart-side windows ---------------------------------------------------------------------

ZQInterfaceController::Anchors ZQInterfaceController::anchors() const {
  // The chart area's bottom-left corner is the origin; the visible chart
  // fills it up to the scroll view's scrollers.
  kh::Size visible;
  // Stays 0 without a chart view, so that all the anchors are then 0.
  double scroller = 0;
  if (w_.chartView) {
    visible = w_.chartView->visibleRect().size;
    scroller = w_.chartView->scrollerWidth();
  }
  const float w = static_cast<float>(scroller);
  // The visible size is in chart pixels and is turned into points here. With 400 by 300 visible at
  // 2 and a scroller of 15, the right edge is 800, the top 615 and the bottom 15.
  return {visible.width * magnification_, visible.height * magnification_ + w, w};
}

void ZQInterfaceController::toggleSmallChartOpen() {
  // The setting is stored first because the redraw reads it to choose the layout.
  defaults().setBool(!defaults().boolForKey(kh::keys::smallChartWindowOpen),
                     kh::keys::smallChartWindowOpen);
  redrawSmallChartWindow();
}

void ZQInterfaceController::toggleRelatedChartsOpen() {
  defaults().setBool(!defaults().boolForKey(kh::keys::relatedChartsWindowOpen),
                     kh::keys::relatedChartsWindowOpen);
  redrawRelatedChartsWindow();
}

// Lays the overview out as its setting says: open at its full size, or closed and shrunk to the
// toggle alone, in the top right corner either way.
void ZQInterfaceController::redrawSmallChartWindow() {
  kh::ChartSideWindow* window = w_.smallChartWindow;
  if (!window) return;
  const kh::Size toggle = window->toggleSize();
  if (defaults().boolForKey(kh::keys::smallChartWindowOpen)) {
    float wanted = defaults().floatForKey(kh::keys::magnificationOfSmallChart);
    // Replaces a zero, negative or non-finite setting with 1.
    if (!std::isfinite(wanted) || !(wanted > 0)) wanted = 1.0f;
    if (c_.smallChartView) c_.smallChartView->setMagnification(wanted);
    window->setContentSizeOfWindow(window->contentSize());
    window->setToggleShowsOpen(true);
    // Places the toggle at the top left: a content 200 high and a toggle of 16 give y 184.
    window->setToggleOrigin({0, window->contentSize().height - toggle.height});
    // Comes after the resizing, as it places the window by its frame size.
    setSmallChartLocation();
  } else {
    // The closed window is the toggle scaled by the overview's magnification: a toggle of 16 at
    // 0.5 gives a window of 8.
    const float s = c_.smallChartView ? c_.smallChartView->magnification() : 1.0f;
    const Anchors a = anchors();
    window->setToggleShowsOpen(false);
    window->setFrame({{a.right - toggle.width * s, a.top - toggle.height * s},
                      {toggle.width * s, toggle.height * s}},
                     true);
    window->setContentOrigin({0, 0});
    window->setToggleOrigin({0, 0});
  }
  window->redrawContent();
}

// Moves the overview to the top right corner and the warning panel to its left. With the right
// edge at 800, an overview 200 wide and a panel of 300, the panel starts at 800 - 200 - 300 - 10 =
// 290. Without an overview its width counts as 0.
void ZQInterfaceController::setSmallChartLocation() {
  const Anchors a = anchors();
  kh::Size overview;
  if (w_.smallChartWindow) {
    overview = w_.smallChartWindow->frame().size;
    w_.smallChartWindow->setFrameOrigin({a.right - overview.width, a.top - overview.height});
  }
  if (w_.warningPanel) {
    const kh::Size panel = w_.warningPanel->frame().size;
    w_.warningPanel->setFrameOrigin(
        {a.right - overview.width - panel.width - kWarningPanelGap, a.top - panel.height});
  }
}

// The counterpart of redrawSmallChartWindow for the bottom right corner; here the closed toggle is
// not scaled.
void ZQInterfaceController::redrawRelatedChartsWindow() {
  kh::ChartSideWindow* window = w_.relatedChartsWindow;
  if (!window) return;
  const kh::Size toggle = window->toggleSize();
  if (defaults().boolForKey(kh::keys::relatedChartsWindowOpen)) {
    // The image matrix counts y downwards: its (0, 0) is the top-left corner
    // where the toggle sits beside the filter and warning buttons.
    window->setToggleShowsOpen(true);
    window->setContentSizeOfWindow(window->contentSize());
    window->setToggleOrigin({0, window->contentSize().height - toggle.height});
    // Uses the window's frame, so it follows the change of content size.
    setRelatedChartsLocation();
  } else {
    const Anchors a = anchors();
    window->setToggleShowsOpen(false);
    window->setFrame({{a.right - toggle.width, a.bottom}, toggle}, true);
    window->setToggleOrigin({0, 0});  // the matrix's bottom-left corner: the whole window
  }
  window->redrawContent();
}

// Only moves the window, so it serves the open and the closed state alike.
void ZQInterfaceController::setRelatedChartsLocation() {
  if (!w_.relatedChartsWindow) return;
  const Anchors a = anchors();
  const kh::Size size = w_.relatedChartsWindow->frame().size;
  w_.relatedChartsWindow->setFrameOrigin({a.right - size.width, a.bottom});
}

void ZQInterfaceController::didScroll() {
  // The overview marks the visible part of the chart, so it has to be redrawn after each scroll.
  if (c_.smallChartView) c_.smallChartView->setNeedsDisplay();
}

void ZQInterfaceController::windowDidResize() {
  // The corners move with the window, so the side windows are placed again; their sizes and open
  // states stay as they are.
  setSmallChartLocation();
  setRelatedChartsLocation();
  if (c_.smallChartView) c_.smallChartView->setNeedsDisplay();
}
