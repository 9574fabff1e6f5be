// ZQChartOpeningPanel.hpp: the chart selector's Qt windows. The
// chart-opening panel floats over the chart window: a chart-number field
// (tag 17; Return or "Open" opens the number), the "Recent Charts" pull-down
// (its title item, then the recent charts; choosing one opens it) and the
// button to the Chart Browser (tag 16, off until the Chart Browser exists).
// Its frame is kept as "chartOpeningPanelFrame".
//
// ZQChartSelectorQtWindows is what the selector sees of its windows: the
// panel, the key window (the chart window, the navigation panel, the panel),
// the "File" > "Recent Charts..." submenu and the palette menu ("Palette"
// with "Day", "Dusk" and "Night", tags 1 to 3), whose items send their
// actions to the selector and are validated by it when a menu opens.
//
// Example (shell/main.cpp):
//   ZQChartSelectorQtWindows windows(defaults);
//   ZQChartSelector selector({..., .windows = &windows});
//   windows.attach(selector, {&window, &navPanel, smallChartPanel, recentMenu, menuBar});
#pragma once

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

#include "display/ZQChartSelector.hpp"
#include "platform/UserDefaults.hpp"

#include <QMenu>

class QAction;
class QLineEdit;
class QMenuBar;
class QPushButton;

class ZQChartOpeningPanel final : public QWidget {
  Q_OBJECT

 public:
  ZQChartOpeningPanel(QWidget* owner, kh::UserDefaults& defaults);
  /// Where the panel's controls send what they open.
  void setOpen(std::function<void(const ZQChartSelector::Sender&)> open) {
    open_ = std::move(open);
  }
  /// The pull-down's items: its title first, then the recent charts.
  void setRecentCharts(const std::vector<std::string>& popUpTitles);
  /// Shows the panel; the first time, with no frame kept, over its owner.
  void showOverOwner();
  /// The pull-down's validation: its items follow the selector's rule.
  void setValidation(std::function<bool()> validate) { validate_ = std::move(validate); }

  QLineEdit* numberField() const { return numberField_; }
  QPushButton* recentChartsPopUp() const { return recentPopUp_; }
  QPushButton* browseButton() const { return browse_; }
  QPushButton* openButton() const { return openButton_; }

 private:
  void openTypedNumber();

  QLineEdit* numberField_;
  QPushButton* recentPopUp_;
  QMenu* recentMenu_;
  QPushButton* browse_;
  QPushButton* openButton_;
  std::function<void(const ZQChartSelector::Sender&)> open_;
  std::function<bool()> validate_;
  bool placed_ = false;  // a frame kept, or shown once
};

class ZQChartSelectorQtWindows final : public ZQChartSelectorWindows {
 public:
  struct Widgets {
    QWidget* chartWindow = nullptr;
    QWidget* navigationPanel = nullptr;
    QWidget* smallChartWindow = nullptr;
    QMenu* recentChartsMenu = nullptr;  // "File" > "Recent Charts..."
    QMenuBar* menuBar = nullptr;        // where the palette menu goes, before "Manage"
  };
  explicit ZQChartSelectorQtWindows(kh::UserDefaults& defaults = kh::UserDefaults::standard());
  ~ZQChartSelectorQtWindows() override;
  /// Makes the panel and the palette menu over the widgets, their actions
  /// sent to the selector.
  void attach(ZQChartSelector& selector, Widgets widgets);

  KeyWindow keyWindow() const override;
  void hideNavigationPanel() override;
  void showChartOpeningPanel() override;
  void orderOutChartOpeningPanel() override;
  void orderOutChartBrowser() override {}  // the Chart Browser comes with its own part
  void orderFrontSmallChartWindow() override;
  void makeChartWindowKeyAndOrderFront() override;
  void recentChartsChanged(const std::vector<std::string>& menuTitles,
                           const std::vector<std::string>& popUpTitles) override;
  void paletteTickChanged(int tag) override;

  ZQChartOpeningPanel* panel() const { return panel_; }
  QMenu* paletteMenu() const { return paletteMenu_; }

 private:
  using Key = ZQChartSelectorWindows::KeyWindow;
  void validate(QMenu* menu) const;

  kh::UserDefaults& defaults_;
  ZQChartSelector* selector_ = nullptr;
  Widgets w_;
  QPointer<ZQChartOpeningPanel> panel_;
  QPointer<QMenu> paletteMenu_;
  std::vector<std::string> menuTitles_, popUpTitles_;
  int tick_ = kZQPaletteDay;
};
