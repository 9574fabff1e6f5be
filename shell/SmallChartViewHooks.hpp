// SmallChartViewHooks.hpp: what the main window controller needs of the small
// overview chart, which a later part of the program builds. The default
// stands in until then: an overview that keeps its magnification and has its
// window redrawn.
#pragma once

#include <functional>

#include "platform/Geometry.hpp"

namespace kh {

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
