// ZQMainWindowParts.hpp: the Qt windows and views of the main chart window
// that the main window controller reaches through shell/ZQInterfaceWindows.hpp:
// the overlays riding on the chart (warning panel, alarm dismissal window,
// small-chart and related-charts windows), the floating navigation panel, the
// toolbar's zoom box, and the chart's scroll view as the zoom sees it.
//
// Overlays are child widgets of the chart area with an alpha of their own
// (the windows are drawn by the program: an X server without a compositor
// has no window opacity). Their frames are y-up in the chart area, as the
// controller computes them; a hidden overlay (alpha 0) takes no clicks.
#pragma once

#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "display/ZQBorderlessPanel.hpp"
#include "shell/ZQInterfaceWindows.hpp"

class QCheckBox;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class ZQRolloverButtonCell;
namespace kh {
class QtScrollView;
}

/// A named image of the bundle (resources/images/<name>.png); empty if missing.
QIcon ZQBundleImage(const char* name);

/// A borderless overlay over the chart area, with its own alpha: drawn by
/// the program, not by a compositor.
class ZQOverlayPanel : public ZQBorderlessPanel {
 public:
  ZQOverlayPanel(QWidget* chartArea, const QColor& background);
  kh::Rect overlayFrame() const { return frame_; }
  void setOverlayFrame(kh::Rect frame, bool animate);
  double overlayAlpha() const { return alpha_; }
  void setOverlayAlpha(double alpha);
  /// Re-applies the y-up frame after the chart area's height changed.
  void followAreaHeight();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor background_;
  QGraphicsOpacityEffect* effect_;
  double alpha_ = 1.0;
  kh::Rect frame_;
};

// The overlay window's four calls, answered by ZQOverlayPanel.
#define ZQ_OVERLAY_WINDOW_CALLS                          \
  kh::Rect frame() const override {                      \
    return overlayFrame();                               \
  }                                                      \
  void setFrame(kh::Rect frame, bool animate) override { \
    setOverlayFrame(frame, animate);                     \
  }                                                      \
  double alphaValue() const override {                   \
    return overlayAlpha();                               \
  }                                                      \
  void setAlphaValue(double alpha) override {            \
    setOverlayAlpha(alpha);                              \
  }

/// The warning panel: the controller's warningText on pale yellow.
class ZQWarningPanel final : public ZQOverlayPanel, public kh::OverlayWindow {
 public:
  explicit ZQWarningPanel(QWidget* chartArea);
  ZQ_OVERLAY_WINDOW_CALLS
  void setText(const std::string& text);
  QString text() const;

 private:
  QLabel* label_;
};

class ZQAlarmDismissalPanel final : public ZQOverlayPanel, public kh::AlarmDismissalWindow {
 public:
  ZQAlarmDismissalPanel(QWidget* chartArea, std::function<void(int tag)> action);
  ZQ_OVERLAY_WINDOW_CALLS
  void setRemoveButtonShown(bool shown) override;
  void setMuteBoxShown(bool shown) override;
  void setMuteBoxChecked(bool checked) override;
  bool muteBoxChecked() const override;
  void setMuteToolTip(const std::string& text) override;

  QPushButton* removeButton_() const { return remove_; }
  QCheckBox* muteBox_() const { return mute_; }

 private:
  QPushButton* remove_;
  QCheckBox* mute_;
};

/// The small-chart or related-charts window: a content view and its toggle.
class ZQChartSidePanel final : public ZQOverlayPanel, public kh::ChartSideWindow {
 public:
  /// content is the overview or the related charts' matrix (owned here);
  /// contentSize gives its size (the overview's follows its magnification).
  ZQChartSidePanel(QWidget* chartArea, QWidget* content, std::function<kh::Size()> contentSize,
                   std::function<void()> toggled);
  ZQ_OVERLAY_WINDOW_CALLS
  kh::Size toggleSize() const override;
  void setToggleOrigin(kh::Point origin) override;
  void setToggleShowsOpen(bool open) override;
  kh::Size contentSize() const override { return contentSize_(); }
  void setContentOrigin(kh::Point origin) override;
  void setContentSizeOfWindow(kh::Size size) override;
  void redrawContent() override;
  ZQRolloverButtonCell* toggle_() const { return toggle_ptr_; }

 private:
  QWidget* content_;
  ZQRolloverButtonCell* toggle_ptr_;
  std::function<kh::Size()> contentSize_;
};

/// The controller's handle on the dismissal panel, which the chart area owns:
/// once the panel is gone, the handle does nothing.
class ZQAlarmDismissalHandle final : public kh::AlarmDismissalWindow {
 public:
  explicit ZQAlarmDismissalHandle(ZQAlarmDismissalPanel* panel) : panel_(panel) {}
  kh::Rect frame() const override { return panel_ ? panel_->frame() : kh::Rect{}; }
  void setFrame(kh::Rect frame, bool animate) override {
    if (panel_) panel_->setFrame(frame, animate);
  }
  double alphaValue() const override { return panel_ ? panel_->alphaValue() : 0.0; }
  void setAlphaValue(double alpha) override {
    if (panel_) panel_->setAlphaValue(alpha);
  }
  void setRemoveButtonShown(bool shown) override {
    if (panel_) panel_->setRemoveButtonShown(shown);
  }
  void setMuteBoxShown(bool shown) override {
    if (panel_) panel_->setMuteBoxShown(shown);
  }
  void setMuteBoxChecked(bool checked) override {
    if (panel_) panel_->setMuteBoxChecked(checked);
  }
  bool muteBoxChecked() const override { return panel_ && panel_->muteBoxChecked(); }
  void setMuteToolTip(const std::string& text) override {
    if (panel_) panel_->setMuteToolTip(text);
  }

 private:
  QPointer<ZQAlarmDismissalPanel> panel_;
};

/// The floating navigation panel with its ten tabs.
class ZQNavigationPanelWindow final : public QWidget, public kh::NavigationPanel {
 public:
  /// tabChosen is called when the user picks a tab.
  ZQNavigationPanelWindow(QWidget* owner, std::function<void(int tab)> tabChosen);
  kh::Rect frame() const override;
  void setFrame(kh::Rect frame) override;
  bool isVisible() const override { return QWidget::isVisible(); }
  void orderFront() override;
  void orderOut() override { hide(); }
  void setAlphaValue(double alpha) override;
  std::optional<kh::Size> tabContentSize(int tab) const override;
  void selectTab(int tab) override;
  void setTabContentResizable(int tab, bool resizable) override;
  void setShowsResizeIndicator(bool shows) override;
  /// The controller's answer to a resize (windowWillResize): the size the
  /// panel takes for the size the user dragged it to.
  void setResizeRule(std::function<kh::Size(kh::Size proposed)> rule) {
    resizeRule_ = std::move(rule);
  }
  QTabWidget* tabs_() const { return tabs_ptr_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTabWidget* tabs_ptr_;
  std::function<kh::Size(kh::Size)> resizeRule_;
  bool selecting_ = false;
  bool resizable_ = false;
  bool resizing_ = false;
  // A resizable tab's content follows the panel: its size when it became
  // resizable is the aspect the panel keeps.
  std::map<int, QSize> resizableContentSize_;
};

/// The toolbar's zoom box: the limited slider (50 % to 200 %, in steps) or
/// the free one, both in per cent of the magnification.
class ZQZoomBoxView final : public QWidget, public kh::ZoomBox {
 public:
  explicit ZQZoomBoxView(std::function<void(double magnification)> changed,
                         QWidget* parent = nullptr);
  bool limitedViewHasSlider() const override { return true; }
  void showLimitedSlider() override;
  void showFreeSlider(double minimum, double maximum, double value) override;
  void setFreeSliderRange(double minimum, double maximum) override;
  void setValue(double magnification) override;
  QSlider* slider_() const { return slider_ptr_; }

 private:
  QSlider* slider_ptr_;
  QLabel* percent_;
  std::function<void(double)> changed_;
  bool settingValue_ = false;
};

/// The chart view's scroll view as the zoom sees it. Its visible rectangle
/// is the clip's (the chart area on view, also where the chart is smaller
/// than the window or none is open), so the windows riding on the chart and
/// the fit keep to the area the user sees.
class ZQChartViewPort final : public kh::ChartViewPort {
 public:
  explicit ZQChartViewPort(kh::QtScrollView& view) : view_(view) {}
  kh::Rect visibleRect() const override;
  void scaleUnitSquare(double factor) override;
  void setFrameSize(kh::Size size) override;
  void scrollRectToVisible(kh::Rect rect) override;
  void setNeedsDisplay() override;
  double scrollerWidth() const override;

 private:
  kh::QtScrollView& view_;
};
