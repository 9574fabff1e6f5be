// ZQChartOpenerWindow.hpp: the chart opener's progress window as the opener
// sees it: a progress bar from 0 to 100, a field with the chart's number and
// a Cancel button, run as a modal session that the opener drives by hand.
// charts/qt/ZQARCSChartOpenerWindow is the Qt window; tests script one.
//
// A session: beginModalSession shows the window modally; each
// runModalSessionOnce handles the events waiting (a press of Cancel among
// them) and says whether the session still continues; stopModal ends the
// run (what Cancel does, through the opener's cancelOpening);
// endModalSession hides the window.
#pragma once

#include <functional>
#include <string_view>

class ZQChartOpenerWindow {
 public:
  virtual ~ZQChartOpenerWindow() = default;

  virtual void beginModalSession() = 0;
  /// Handles the waiting events; false once stopModal was called in this
  /// session.
  virtual bool runModalSessionOnce() = 0;
  virtual void stopModal() = 0;
  virtual void endModalSession() = 0;

  /// The bar's value, 0 to 100.
  virtual void setProgress(double value) = 0;
  virtual void setChartNumber(std::string_view number) = 0;
  /// Redraws the bar and the field now, without handling events.
  virtual void display() = 0;

  /// What the Cancel button does (the opener's cancelOpening).
  virtual void setCancelAction(std::function<void()> action) = 0;
};
