// ZQChartSelector.hpp: the one way a chart becomes the main chart. The end
// of launch, the chart manager, the chart-opening panel (a typed number or a
// recent chart), the main window's search for an object's best chart and the
// colour-palette menu all end in openMainChart, the opening road: the
// outgoing chart's passage data saved, the chart read and decoded by
// Portolan's chart opener under its progress window, made the shared ZQChart,
// announced with "NewMainChart", and everything that depends on the chart
// reloaded in a fixed order on which the other controllers rely. A failed
// opening changes nothing but the saves (the user has been told by the
// opener). Interaction mode 512 is on from the first step to the last.
//
// It also keeps the recent charts (the submenu of "File" > "Recent
// Charts..." and the chart-opening panel's pull-down, stored as
// recentChartsList), the current colour palette (which the big crosshair
// follows) and the one-time update notices, and validates the toolbar items
// "Open Chart" and "Chart Manager" and its menu items: enabled exactly while
// the chart window, the navigation panel or the chart-opening panel is key.
//
// "A chart is open" is the selector's own chart(): null until the first
// successful opening, then always the shared chart. Its neighbours are the
// chart display's interfaces (main window, planning and live layers, layer
// view), the chart view and the overview; its windows (the chart-opening
// panel, the menus, the key window) are reached through
// ZQChartSelectorWindows, so the road runs headless in tests.
//
// Differences from the described behaviour, on purpose:
// - Every setting read (lastChart, recentChartsList, recentChartsListLimit,
//   magnificationOfSmallChart) is checked for its type and range; a damaged
//   one is logged and its registered value used (or, for lastChart, taken as
//   none).
// - A recent title too short for its chart number, or without one, beeps and
//   logs as a title of an unknown country does.
// - "Already the open chart" compares the publisher too when the request
//   names one.
// - The recent lists are built from recentChartsList with each title once and
//   the pull-down's title item once.
// - A typed chart number loses its blanks at both ends.
//
// Example (shell/main.cpp):
//   ZQChartSelector selector({.interfaceController = &controller, ..., .windows = &windows});
//   selector.awakeFromNib();
//   ... AppFullyLaunched: the database read, the last chart opened
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/ZQPaletteTypeProvider.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Geometry.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Object.hpp"
#include "platform/UserDefaults.hpp"
#include "shell/ChartSelectorHooks.hpp"

class ZQARCSChart;
class ZQARCSChartOpener;
class ZQARCSController;
class ZQChart;
class ZQChartView;
class ZQHCRFChartService;
class ZQHCRFPublisher;
class ZQLayerViewInterface;
class ZQLiveLayerInterface;
class ZQMainWindowInterface;
class ZQPlanningLayerInterface;
class ZQPosition;
class ZQSmallChartView;

/// The palette types (paletteType) and the menu items' tags.
inline constexpr int kZQPaletteDay = 1;
inline constexpr int kZQPaletteDusk = 2;
inline constexpr int kZQPaletteNight = 3;
/// Tags of the chart-opening panel's controls.
inline constexpr int kZQChartBrowserButtonTag = 16;
inline constexpr int kZQChartNumberFieldTag = 17;
/// The keys of the lastChart setting's dictionary.
inline constexpr std::string_view kZQKLastChartNumber = "chartNumber";
inline constexpr std::string_view kZQKLastChartCountry = "country";
/// The recent-charts pull-down's own title, its item 0.
inline constexpr std::string_view kZQRecentChartsTitle = "Recent Charts";

/// The selector's windows as it sees them: the Qt side answers
/// (display/ZQChartOpeningPanel.hpp), tests record.
class ZQChartSelectorWindows {
 public:
  enum class KeyWindow { chartWindow, navigationPanel, chartOpeningPanel, other };
  virtual ~ZQChartSelectorWindows();
  virtual KeyWindow keyWindow() const = 0;
  virtual void hideNavigationPanel() = 0;
  /// The chart-opening panel to the front as the key window, and out again.
  virtual void showChartOpeningPanel() = 0;
  virtual void orderOutChartOpeningPanel() = 0;
  /// The Chart Browser out of sight, if it is showing.
  virtual void orderOutChartBrowser() = 0;
  /// The small-chart window to the front if it is not visible.
  virtual void orderFrontSmallChartWindow() = 0;
  /// The chart view's window to the front as the key window.
  virtual void makeChartWindowKeyAndOrderFront() = 0;
  /// The recent charts changed: the submenu's titles, most recent first, and
  /// the pull-down's, its title item first.
  virtual void recentChartsChanged(const std::vector<std::string>& menuTitles,
                                   const std::vector<std::string>& popUpTitles) = 0;
  /// The palette menu's ticked item (tag 1, 2 or 3).
  virtual void paletteTickChanged(int tag) = 0;
};

class ZQChartSelector final : public kh::Object,
                              public kh::ChartSelectorHooks,
                              public ZQPaletteTypeProvider {
 public:
  /// The window layout's connections; none owned. Null means the default
  /// (settings, centre, presenter, chart controller) or none (the rest).
  struct Connections {
    kh::UserDefaults* defaults = nullptr;
    kh::NotificationCenter* center = nullptr;
    kh::AlertPresenter* alerts = nullptr;
    ZQARCSController* chartController = nullptr;
    ZQMainWindowInterface* interfaceController = nullptr;
    ZQPlanningLayerInterface* planningLayerController = nullptr;
    ZQLiveLayerInterface* liveLayerController = nullptr;
    ZQLayerViewInterface* layerView = nullptr;
    ZQChartView* chartView = nullptr;
    ZQSmallChartView* smallChartView = nullptr;
    ZQChartSelectorWindows* windows = nullptr;
    /// Makes the chart opener at start-up; empty: the program's shared one
    /// with its Qt progress window.
    std::function<std::unique_ptr<ZQARCSChartOpener>()> makeChartOpener;
    /// The chart manager's window (default: the chart-installation hooks').
    std::function<void()> showChartPortfolio;
  };

  /// The one instance (the last made that still exists), or null.
  static ZQChartSelector* sharedChartSelector();
  explicit ZQChartSelector(Connections connections);
  ~ZQChartSelector() override;
  ZQChartSelector(const ZQChartSelector&) = delete;
  ZQChartSelector& operator=(const ZQChartSelector&) = delete;
  std::string className() const override { return "ZQChartSelector"; }

  /// The start-up once the windows exist: the chart opener, palette 1 with
  /// tables 4 and 3, relatedChartsWindowOpen NO, the recent lists from
  /// recentChartsList, and the observers of AppFullyLaunched,
  /// ARCSChartSelected and RelatedChartsThresholdChanged.
  void awakeFromNib();
  /// The main window controller, made after the selector in the program.
  void setInterfaceController(ZQMainWindowInterface* controller) {
    c_.interfaceController = controller;
  }

  // --- Launch and the chart manager -----------------------------------------------------
  /// AppFullyLaunched: the database read (once per run, behind the wait
  /// panel), then lastChart opened, or the chart-opening panel shown.
  void openChartAtLaunch();
  /// ARCSChartSelected: that chart by number, publisher and service, recentred.
  void loadARCSChartFromPortfolioManager(const ZQARCSChart& chart);

  // --- The opening road ---------------------------------------------------------------------
  void openMainChart(std::string_view chartNumber, std::shared_ptr<ZQHCRFPublisher> publisher,
                     std::shared_ptr<ZQHCRFChartService> chartService, bool recentre);

  // --- The smaller ways in ---------------------------------------------------------------
  /// What sent openMainChartFromTextFieldOrPopup.
  struct Sender {
    enum class Kind { recentChartsMenuItem, recentChartsPopUp, other };
    Kind kind = Kind::other;
    int tag = 0;
    /// The menu item's or the pull-down's selected item's title (empty: none).
    std::string title;
    /// The number field's text (tag 17).
    std::string text;
  };
  void openMainChartFromTextFieldOrPopup(const Sender& sender);
  /// The best chart for the lon/lats (seconds of arc); false when no chart
  /// covers them; true without reopening when it is the open chart.
  bool openBestChartContainingLonLats(const std::vector<kh::Point>& lonLats);
  /// A palette menu item's tag: 1, 2 or 3.
  void changeColourPalette(int tag);
  /// The one-time update notice for a new main chart, or none.
  std::optional<std::string> splashWarningForChart(const ZQChart& chart);

  // --- Recent and related charts ---------------------------------------------------------
  const std::vector<std::string>& recentChartsMenuTitles() const { return menuTitles_; }
  const std::vector<std::string>& recentChartsPopUpTitles() const { return popUpTitles_; }
  /// Does nothing while mode 1024 holds the related charts; otherwise keeps
  /// the position (the strip itself comes with the related charts).
  void arrangeRelatedChartsForPosition(std::shared_ptr<ZQPosition> position);
  const std::shared_ptr<ZQPosition>& lastUsedPositionForRelatedCharts() const {
    return lastUsedPosition_;
  }
  /// The related charts (ZQChart thumbnails); none until they are built.
  const std::vector<std::shared_ptr<ZQChart>>& relatedCharts() const { return relatedCharts_; }
  void setRelatedCharts(std::vector<std::shared_ptr<ZQChart>> charts) {
    relatedCharts_ = std::move(charts);
  }

  // --- What the shell asks (kh::ChartSelectorHooks) ---------------------------------------
  /// Puts the open chart's title at the top of the recent charts and takes
  /// the incoming chart's out (none: only the first).
  void updateRecentChartsWithNewChart(const ZQARCSChart* incoming) override;
  /// The toolbar's "Open Chart": the navigation panel hidden, the
  /// chart-opening panel to the front.
  void openOpenPanel() override;
  /// The toolbar's "Chart Manager".
  void showChartPortfolio() override;
  bool validateOpenOpenPanel() const override { return validateItem(); }
  bool validateShowChartPortfolio() const override { return validateItem(); }
  /// The selector's menu items (recent charts, palette) are validated alike.
  bool validateMenuItem() const { return validateItem(); }

  // --- State ------------------------------------------------------------------------------
  /// The open chart; null until the first successful opening.
  const std::shared_ptr<ZQChart>& chart() const { return chart_; }
  ZQARCSChartOpener* chartOpener() const { return chartOpener_.get(); }
  int paletteType() const override { return paletteType_; }
  int lookupTableTypeHR() const { return lookupTableTypeHR_; }
  int lookupTableTypeLR() const { return lookupTableTypeLR_; }
  /// The palette menu's ticked item.
  int tickedPaletteItem() const { return tickedPalette_; }
  /// Whether the chart database has been read in this run.
  bool databaseRead() const { return databaseRead_; }

 private:
  bool validateItem() const;
  bool isOpenChart(std::string_view number, const ZQHCRFPublisher* publisher) const;
  /// The recent limit, checked (registered value when damaged; 10 without one).
  std::size_t recentChartsLimit() const;
  void rebuildRecentChartsFromDefaults();
  void storeRecentCharts();
  void beep(const std::string& logLine) const;
  kh::UserDefaults& defaults() const;
  kh::NotificationCenter& center() const;
  kh::AlertPresenter& alerts() const;
  ZQARCSController& chartController() const;

  Connections c_;
  std::unique_ptr<ZQARCSChartOpener> chartOpener_;
  std::shared_ptr<ZQChart> chart_;
  int paletteType_ = kZQPaletteDay;
  int lookupTableTypeHR_ = 4;
  int lookupTableTypeLR_ = 3;
  int tickedPalette_ = kZQPaletteDay;
  std::vector<std::string> menuTitles_;   // the submenu, most recent first
  std::vector<std::string> popUpTitles_;  // the pull-down, its title first
  std::vector<std::shared_ptr<ZQChart>> relatedCharts_;
  std::shared_ptr<ZQPosition> lastUsedPosition_;
  bool databaseRead_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for the deferred arrangement
  bool awake_ = false;
  // The three update notices, each given once a run.
  bool navigatorNoticeGiven_ = false;
  bool seafarerNoticeGiven_ = false;
  bool updatingNoticeGiven_ = false;
};
