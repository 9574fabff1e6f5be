// ZQNMEAMonitor.hpp: the NMEA monitor, which shows what the GPS and AIS
// ports read in the last ten read cycles with the link statuses of each, so
// the user can see what a receiver sends. The live layer hands it every read
// (live/ZQLiveLayerController.hpp); it records cycles only while `outputting`
// is on (the window's switch), and stops when its window closes or the live
// layer closes a port.
//
// The window is reached through ZQNMEAMonitorWindow; the program installs the
// Qt window's factory (live/qt/QtNMEAMonitorWindow.hpp). Without a factory
// the monitor is headless and keeps its text all the same (tests).
//
// Serial text can hold any byte: the text shown keeps printable ASCII, tabs
// and line ends (CR LF shown as one line end) and shows every other byte as
// U+FFFD, so line noise is visible and never becomes markup or broken UTF-8.
//
// Example:
//   monitor.setOutputting(true);
//   monitor.updateWithNMEAString(chunk, "GPS unit operating normally", "");
//   monitor.viewText();   // "NMEA OUTPUT (LAST 1 CYCLES)\n\nCYCLE 1\nStatus: ..."
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.hpp"

/// The most cycles the monitor keeps.
inline constexpr std::size_t kZQNMEAMonitorCycles = 10;

class ZQNMEAMonitor;

/// The monitor's window.
class ZQNMEAMonitorWindow {
 public:
  virtual ~ZQNMEAMonitorWindow() = default;
  /// Keeps the window's frame under the name in the user defaults.
  virtual void setFrameAutosaveName(const std::string& name) = 0;
  /// The view's whole text.
  virtual void setText(const std::string& text) = 0;
  /// Shows the window and brings it to the front.
  virtual void show() = 0;
};

class ZQNMEAMonitor : public kh::Object {
 public:
  using WindowFactory = std::function<std::unique_ptr<ZQNMEAMonitorWindow>(ZQNMEAMonitor&)>;
  /// The window of monitors made afterwards; none: headless.
  static void setWindowFactory_(WindowFactory factory);

  /// Makes its window (the "NMEAMonitor" layout) and runs awakeFromNib.
  ZQNMEAMonitor();
  ~ZQNMEAMonitor() override;
  ZQNMEAMonitor(const ZQNMEAMonitor&) = delete;
  ZQNMEAMonitor& operator=(const ZQNMEAMonitor&) = delete;
  std::string className() const override { return "ZQNMEAMonitor"; }

  /// Sets the frame autosave name "NMEAMonitorWindowFrame".
  void awakeFromNib();
  void showWindow();

  /// One read cycle: the text read ("No data read" when nothing was), the
  /// GPS and the AIS status texts (empty when that link does not use the
  /// port). The status text always becomes latestStatusString; the cycle is
  /// stored and shown only while outputting and when the text is not empty.
  void updateWithNMEAString(std::string_view text, std::string_view gpsStatus,
                            std::string_view aisStatus);
  /// Empties the stored cycles and the view.
  void clearNMEAView();
  /// The window is closing: recording stops.
  void windowWillClose();

  const std::string& latestStatusString() const { return latestStatusString_; }
  /// The stored cycles, oldest first: "<status>\n\n<text>\n\n".
  const std::vector<std::string>& nmeaStrings() const { return nmeaStrings_; }
  /// Observable as "outputting" (the window's switch binds to it).
  bool outputting() const { return outputting_; }
  void setOutputting(bool on);
  /// What the view shows.
  const std::string& viewText() const { return viewText_; }
  ZQNMEAMonitorWindow* window() const { return window_.get(); }

  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

  /// The text as the view shows it (see the file comment).
  static std::string displayableText(std::string_view bytes);

 private:
  void setViewText(std::string text);

  std::unique_ptr<ZQNMEAMonitorWindow> window_;
  std::string latestStatusString_;
  std::vector<std::string> nmeaStrings_;
  bool outputting_ = false;
  std::string viewText_;
};
