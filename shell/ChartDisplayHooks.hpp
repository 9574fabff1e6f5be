// ChartDisplayHooks.hpp: what the main window controller needs of the layer
// view (the plotted objects over the chart) and of the small overview chart,
// which later parts of the program build. The defaults stand in until then:
// a layer view with nothing plotted (so nothing to size or redraw), and an
// overview that keeps its magnification and has its window redrawn.
#pragma once

#include <functional>

#include "platform/Geometry.hpp"

namespace kh {

class LayerViewHooks {
 public:
  virtual ~LayerViewHooks() = default;
  /// Recomputes marker, line and label sizes for the magnification so they
  /// keep their size on screen.
  virtual void setGraphicSizes(float magnification) = 0;
  virtual void setNeedsDisplay() = 0;
  /// The layer view's frame size, in the chart view's coordinates.
  virtual void setFrameSize(Size size) = 0;
};

class DefaultLayerViewHooks final : public LayerViewHooks {
 public:
  void setGraphicSizes(float) override {}
  void setNeedsDisplay() override {}
  void setFrameSize(Size) override {}
};

class SmallChartViewHooks {
 public:
  virtual ~SmallChartViewHooks() = default;
  virtual float magnification() const = 0;
  /// Rescales the overview and its window.
  virtual void setMagnification(float magnification) = 0;
  virtual void setNeedsDisplay() = 0;
};

/// Keeps the magnification; redraw calls the given function (may be empty).
class DefaultSmallChartViewHooks final : public SmallChartViewHooks {
 public:
  explicit DefaultSmallChartViewHooks(std::function<void()> redraw = {})
      : redraw_(std::move(redraw)) {}
  float magnification() const override { return magnification_; }
  void setMagnification(float magnification) override {
    magnification_ = magnification;
    setNeedsDisplay();
  }
  void setNeedsDisplay() override {
    if (redraw_) redraw_();
  }
  void setRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }

 private:
  float magnification_ = 1.0f;
  std::function<void()> redraw_;
};

}  // namespace kh
