// ZQInterfaceWindows.hpp: the windows and views around the chart as the main
// window controller (shell/ZQInterfaceController.hpp) sees them, so its
// geometry, fades and zoom run headless in tests. The program gives it Qt
// implementations (shell/ZQMainWindow.hpp); tests give recording fakes.
//
// Coordinates: y upwards, in points, with the origin at the bottom-left
// corner of the chart window's chart area (the scroll view fills the window
// from there, its horizontal scroller along the bottom). Chart-view
// coordinates are high-resolution chart pixels, also y upwards.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Geometry.hpp"

namespace kh {

/// A borderless window riding on the chart window: the warning panel, the
/// small-chart and related-charts windows, the alarm dismissal window. Its
/// alpha is its own (0 hidden ... 1 opaque), drawn by the program itself.
class OverlayWindow {
 public:
  virtual ~OverlayWindow() = default;
  virtual Rect frame() const = 0;
  /// Animated: the window moves there over a short animation.
  virtual void setFrame(Rect frame, bool animate) = 0;
  void setFrameOrigin(Point origin) { setFrame(Rect{origin, frame().size}, false); }
  virtual double alphaValue() const = 0;
  virtual void setAlphaValue(double alpha) = 0;
};

/// The small-chart or related-charts window: a content view (the overview,
/// or the related charts' image matrix) and its open/collapse toggle.
class ChartSideWindow : public OverlayWindow {
 public:
  /// The toggle button's size.
  virtual Size toggleSize() const = 0;
  virtual void setToggleOrigin(Point origin) = 0;
  /// Open windows show the "shrink" images, collapsed ones the "expand" images.
  virtual void setToggleShowsOpen(bool open) = 0;
  /// The content view's size (the overview's bounds, the matrix's frame).
  virtual Size contentSize() const = 0;
  virtual void setContentOrigin(Point origin) = 0;
  /// The window's content takes this size (its frame keeps its origin).
  virtual void setContentSizeOfWindow(Size size) = 0;
  /// Redraws the content (the overview's box, the matrix).
  virtual void redrawContent() = 0;
};

/// The alarm dismissal window: "Remove This Alarm" (tag 1) and "Mute Alarms"
/// (tag 2), whose actions go to the controller's alarmAction.
class AlarmDismissalWindow : public OverlayWindow {
 public:
  virtual void setRemoveButtonShown(bool shown) = 0;
  virtual void setMuteBoxShown(bool shown) = 0;
  virtual void setMuteBoxChecked(bool checked) = 0;
  virtual bool muteBoxChecked() const = 0;
  virtual void setMuteToolTip(const std::string& text) = 0;
};
/// Makes the dismissal window; the callback gets the control's tag.
using AlarmDismissalWindowFactory =
    std::function<std::unique_ptr<AlarmDismissalWindow>(std::function<void(int tag)> action)>;

/// The floating navigation panel with its ten tabs.
class NavigationPanel {
 public:
  virtual ~NavigationPanel() = default;
  virtual Rect frame() const = 0;
  virtual void setFrame(Rect frame) = 0;
  virtual bool isVisible() const = 0;
  virtual void orderFront() = 0;
  virtual void orderOut() = 0;
  virtual void setAlphaValue(double alpha) = 0;
  /// The tab's content view size; nullopt for a tab without content.
  virtual std::optional<Size> tabContentSize(int tab) const = 0;
  virtual void selectTab(int tab) = 0;
  /// Resizable contents follow the panel (the font of their fields too);
  /// fixed ones keep their size, held at the left and top.
  virtual void setTabContentResizable(int tab, bool resizable) = 0;
  virtual void setShowsResizeIndicator(bool shows) = 0;
};

/// The chart view inside its scroll view.
class ChartViewPort {
 public:
  virtual ~ChartViewPort() = default;
  /// The scroll view's visible document rectangle, in chart-view coordinates.
  virtual Rect visibleRect() const = 0;
  /// Scales the view's unit square by the factor in both directions.
  virtual void scaleUnitSquare(double factor) = 0;
  /// The chart view's frame size in its superview (points).
  virtual void setFrameSize(Size size) = 0;
  virtual void scrollRectToVisible(Rect rect) = 0;
  virtual void setNeedsDisplay() = 0;
  /// The platform's standard scroller width (points).
  virtual double scrollerWidth() const = 0;
};

/// The zoom box of the toolbar: the layout's limited slider, or the free one.
class ZoomBox {
 public:
  virtual ~ZoomBox() = default;
  /// Whether the limited view holds a slider to build the free one from.
  virtual bool limitedViewHasSlider() const = 0;
  virtual void showLimitedSlider() = 0;
  /// The free slider: no tick marks, the range and the value given.
  virtual void showFreeSlider(double minimum, double maximum, double value) = 0;
  virtual void setFreeSliderRange(double minimum, double maximum) = 0;
  /// The slider's value follows the magnification.
  virtual void setValue(double magnification) = 0;
};

/// Asks for one folder (the passage-data folder that moved).
class FolderChooser {
 public:
  virtual ~FolderChooser() = default;
  virtual std::optional<std::string> chooseFolder(const std::string& message,
                                                  const std::string& prompt) = 0;
};

/// Plays a named sound of the bundle ("Submarine") without waiting for it.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual void play(const std::string& name) = 0;
};

}  // namespace kh
