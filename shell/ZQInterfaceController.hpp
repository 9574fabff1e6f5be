// ZQInterfaceController.hpp: the controller of the main chart window. It
// owns the furniture around the chart view: the floating navigation panel
// and its tabs, the warning panel and the alarm dismissal window, the
// small-chart and related-charts windows, the zoom box; and the interaction
// modes that tell the chart view, the live layer and the chart selector what
// a click or an incoming sentence means. It finds the passage-data folder (and
// repairs a vanished one with the user), offers backups of vanished passage
// files, shows warnings and alarms, zooms, and lays out the chart-side windows.
//
// It reaches its windows through the small interfaces of
// shell/ZQInterfaceWindows.hpp and its neighbours through their interfaces
// (the chart view reads its modes, veil and magnification through
// ZQMainWindowInterface), so
// everything here runs headless on the virtual clock in tests. One instance
// per process (sharedController).
//
// Differences from the described behaviour, on purpose:
// - turnOffMode clears the bit (an exclusive-or would set a bit that is off).
// - An alarm (a sound or an alarmed object) is never dropped: it ends a fade
//   that runs and shows at once. Notices keep the rule that a fade in progress
//   drops new texts.
// - Artificial time's notice (a steady warning while artificial time is on,
//   or the text the diamond refresh sets) is kept as the sticky text, so a fade
//   never restores an empty or outdated notice.
// - Muting runs on monotonic time: a change of the computer's clock neither
//   ends nor lengthens it.
// - The magnification stays finite and above zero; fitting without a chart
//   gives 1.0; no size is divided by zero.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/ZQMainWindowInterface.hpp"
#include "platform/Date.hpp"
#include "platform/Geometry.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Object.hpp"
#include "shell/ZQInterfaceWindows.hpp"
#include "shell/ZQSleeping.hpp"

class ZQAlarmTriggering;
class ZQChart;
class ZQLayerViewInterface;
class ZQLiveLayerInterface;
class ZQPlanningLayerInterface;

namespace kh {
class AlertPresenter;
class ChartSelectorHooks;
class PreferencesHooks;
class SmallChartViewHooks;
class UndoManager;
class UserDefaults;
}  // namespace kh

/// The interaction-mode bits (ZQInterfaceMode), under the main window's own
/// names; the values are the chart display's (display/ZQMainWindowInterface.hpp).
enum ZQInterfaceMode : int {
  ZQModeRoutes = kZQModeRoutePoints,
  ZQModeRegions = kZQModeRegionPoints,
  ZQModeWaypoints = kZQModeWaypoints,
  ZQModeFixByClick = kZQModeFixByClicking,
  ZQModeFixByBearings = kZQModeFixByBearings,
  ZQModeDatumShift = kZQModeDatumShiftByClicking,
  ZQModeChartSwitching = kZQModeChartSwitch,
  ZQModeRelatedChartsHeld = kZQModeRelatedChartsHeld,
};

/// The navigation panel's tabs (ZQNavPanelTab).
enum ZQNavPanelTab : int {
  ZQTabManualFix = 0,
  ZQTabDeadReckoning = 1,
  ZQTabCourseToSteer = 2,
  ZQTabWaypoints = 3,
  ZQTabRoutes = 4,
  ZQTabEmergencyInfo = 5,
  ZQTabChartInfo = 6,
  ZQTabAIS = 7,
  ZQTabRegions = 8,
  ZQTabTrack = 9,
};
inline constexpr int kZQNavPanelTabCount = 10;

class ZQInterfaceController final : public kh::Object,
                                    public ZQMainWindowInterface,
                                    public kh::ZQSleeping,
                                    public kh::SaveGate {
 public:
  /// The neighbours; none owned, all required unless said.
  struct Connections {
    kh::UserDefaults* defaults = nullptr;
    kh::NotificationCenter* center = nullptr;  // null: the default centre
    kh::AlertPresenter* alerts = nullptr;      // null: the default presenter
    ZQPlanningLayerInterface* planningLayer = nullptr;
    ZQLiveLayerInterface* liveLayer = nullptr;
    kh::PreferencesHooks* preferences = nullptr;
    ZQLayerViewInterface* layerView = nullptr;
    kh::SmallChartViewHooks* smallChartView = nullptr;
    kh::ChartSelectorHooks* chartSelector = nullptr;
    kh::FolderChooser* folderChooser = nullptr;  // null: "Find..." finds nothing
    kh::SoundPlayer* sounds = nullptr;           // null: no sound
    /// Ends the program without saving ("Quit" of "Missing file").
    std::function<void()> quitWithoutSaving;
  };
  /// The windows; none owned. Each may be null until the window exists.
  struct Windows {
    kh::OverlayWindow* warningPanel = nullptr;
    kh::ChartSideWindow* smallChartWindow = nullptr;
    kh::ChartSideWindow* relatedChartsWindow = nullptr;
    kh::NavigationPanel* navPanel = nullptr;
    kh::ChartViewPort* chartView = nullptr;
    kh::ZoomBox* zoomBox = nullptr;
    kh::AlarmDismissalWindowFactory makeAlarmDismissalWindow;
  };

  explicit ZQInterfaceController(Connections connections);
  ~ZQInterfaceController() override;
  ZQInterfaceController(const ZQInterfaceController&) = delete;
  ZQInterfaceController& operator=(const ZQInterfaceController&) = delete;
  std::string className() const override { return "ZQInterfaceController"; }

  /// The one instance (the last one made that still exists), or null.
  static ZQInterfaceController* sharedController();

  /// Set-up, once the windows exist: observes its own magnification, sets it
  /// to 1.0 with the layer view's sizes, hides the warning panel, gives the
  /// navigation panel its opacity, posts GeoFormatChanged three times, lays
  /// out the chart-side windows and starts observing the notifications.
  void awakeFromNib(Windows windows);

  // --- Modes -------------------------------------------------------------------------
  /// Whether any of the bits is set.
  bool isInMode(int bits) const override { return (mode_ & bits) != 0; }
  void turnOnMode(int bit) { setMode(mode_ | bit); }
  /// Clears the bit when it is set; otherwise nothing.
  void turnOffMode(int bit);
  int mode() const { return mode_; }
  void setMode(int mode);

  // --- Navigation panel --------------------------------------------------------------
  int navPanelTab() const { return navPanelTab_; }
  /// Clears every mode, then shows the tab (callers turn a mode on afterwards).
  void setNavPanelTab(int tab);
  /// The panel's new frame for the shown tab; tabs 1 and 5 resize.
  void tabViewDidSelectTab(int tab);
  /// The navigation panel's resize rule: the shown tab keeps its aspect.
  kh::Size windowWillResize(kh::Size proposed) const;
  /// The font size of a field that scales with a resizable tab, for the
  /// height of its text area; nullopt when the height gives no usable size.
  static std::optional<double> fontSizeForTextHeight(double textAreaHeight);
  /// The navigation panel and the instruments window take opacityOfNavPanel.
  void changeNavPanelOpacity();

  // --- Passage data ----------------------------------------------------------------------
  /// The folder in use; a vanished default one is recreated, a vanished
  /// custom one is asked for once per run-loop turn (or, during the saves of
  /// sleep and quit, replaced by the default one with a notice).
  std::string passageDataFolder();
  /// Offers the backup of each vanished general passage file.
  void checkForMissingFiles();

  // --- Sleep and quit ----------------------------------------------------------------------
  kh::SaveReport willSleepWillQuit(bool quitting) override;
  kh::SaveReport saveVessels();

  bool chartSwitching() const override { return isInMode(ZQModeChartSwitching); }
  void whenChartSwitchEnds(std::function<void()> callback) override;
  void beginUnattendedSaves() override;
  std::vector<std::string> endUnattendedSaves() override;

  /// The controller's undo manager, shared by the windows it is delegate of.
  kh::UndoManager& windowWillReturnUndoManager();

  // --- Warnings and alarms ------------------------------------------------------------------
  void showWarning(const std::string& text, const std::string& sound, bool fade, bool canSleep,
                   std::shared_ptr<ZQAlarmTriggering> alarmedObject, int alarmType);
  /// Shows the panel with the current text; with fade, schedules the fade.
  void showWarningAndFade(bool fade);
  /// One step of the fade; a negative value ends it.
  void setWarningPanelAlpha(double alpha);
  /// The control of the dismissal window with this tag was used.
  void alarmAction(int tag);
  kh::AlarmDismissalWindow* alarmDismissalWindow();
  static bool warningFadeInProgress();

  const std::string& warningText() const { return warningText_; }
  /// Ignored while a fade runs.
  void setWarningText(const std::string& text);
  const std::string& stickyWarningText() const { return stickyWarningText_; }
  void setStickyWarningText(const std::string& text);
  const std::optional<kh::Date>& alarmSleepDate() const { return alarmSleepDate_; }
  /// Alarm sounds are muted until the date; nullopt ends the muting.
  void setAlarmSleepDate(std::optional<kh::Date> date);
  const std::shared_ptr<ZQAlarmTriggering>& alarmTriggeringObject() const { return alarmObject_; }
  void setAlarmTriggeringObject(std::shared_ptr<ZQAlarmTriggering> object);
  int alarmTypeTriggered() const { return alarmType_; }
  void setAlarmTypeTriggered(int type);
  /// Whether alarm sounds are muted now.
  bool alarmsMuted() const;

  // --- Zoom and screening ---------------------------------------------------------------------
  float magnification() const override { return magnification_; }
  /// Zooms about the centre of the visible rectangle. Values that are not
  /// finite or not above zero are refused (logged).
  void setMagnification(float magnification);
  void setMagnification(float magnification, kh::Point centre);
  kh::Point zoomCentre() const { return zoomCentre_; }
  void setZoomCentre(kh::Point centre) { zoomCentre_ = centre; }
  bool zoomed() const { return magnification_ > 1.01f || magnification_ < 0.99f; }
  /// The magnification at which the whole chart fits; 1.0 without a chart.
  float magnificationToFit() const;
  float screening() const override { return screening_; }
  void setScreening(float screening);
  void toggleScreening();
  /// The free slider's range, as last set (tests).
  std::optional<std::pair<double, double>> freeSliderRange_() const { return freeRange_; }

  // --- Chart-side windows ----------------------------------------------------------------------
  void toggleSmallChartOpen();
  void toggleRelatedChartsOpen();
  void redrawSmallChartWindow();
  void redrawRelatedChartsWindow();
  void setSmallChartLocation();
  void setRelatedChartsLocation();

  // --- Notification handlers -------------------------------------------------------------------
  void recogniseNewMainChart();
  void reflectPanelSwitch(const kh::Object* chart);
  void didScroll();
  void windowDidResize();
  /// The tool tip of the chart-info toolbar item, set at every panel switch.
  const std::string& chartInfoToolTip() const { return chartInfoToolTip_; }
  /// The open chart the controller holds (refreshed on NewMainChart).
  const std::shared_ptr<ZQChart>& chart() const { return chart_; }

  kh::Value valueForKey(std::string_view key) const override;
  /// The user defaults it reads (its windows keep their frames there too).
  kh::UserDefaults& defaults_() const { return defaults(); }

 private:
  void zoomToNewMagnificationFrom(float old);
  void applyStickyRule();
  void showFadingNoticeLater(const std::string& text, double delaySeconds);
  void placeDismissalWindow(bool removeShown, bool muteShown);
  struct Anchors {
    float right;   // X
    float top;     // T
    float bottom;  // B
  };
  Anchors anchors() const;
  double monotonicNow() const;
  kh::UserDefaults& defaults() const;
  kh::NotificationCenter& center() const;
  kh::AlertPresenter& alerts() const;
  std::string askForPassageDataFolder(const std::string& vanished, const std::string& standard);

  Connections c_;
  Windows w_;
  bool setUp_ = false;
  int mode_ = 0;
  int navPanelTab_ = 0;
  float magnification_ = 1.0f;
  float screening_ = 0.0f;
  kh::Point zoomCentre_;
  std::string warningText_;
  std::string stickyWarningText_;
  std::optional<kh::Date> alarmSleepDate_;
  std::optional<double> mutedUntilMonotonic_;
  std::shared_ptr<ZQAlarmTriggering> alarmObject_;
  int alarmType_ = 0;
  std::unique_ptr<kh::AlarmDismissalWindow> dismissalWindow_;
  std::unique_ptr<kh::UndoManager> undoer_;
  std::shared_ptr<ZQChart> chart_;
  std::string chartInfoToolTip_;
  std::vector<std::function<void()>> afterChartSwitch_;
  bool unattended_ = false;
  std::vector<std::string> unattendedNotices_;
  std::optional<std::string> folderAnswerThisTurn_;
  bool freeSliderBuilt_ = false;
  bool freeSliderIsLimited_ = false;
  std::optional<std::pair<double, double>> freeRange_;
  bool inStickyNotice_ = false;
};
