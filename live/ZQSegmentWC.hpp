// ZQSegmentWC.hpp: the new-segment window, asked when the own boat starts
// navigating while it already has a track: whether to begin a new track (the
// old one archived, optionally with the points the track filters leave out
// deleted) and a new log book. The track's road (startNewSegment...) makes one
// per question, sets its navigation method and reads the three choices when
// the delegate hears that the window ended.
//
// The window binds its controls to the choices ("useNewTrack", "useNewLog",
// "deleteFilteredPoints") and its buttons send closeAction with their tag: 1
// goes on, any other tag cancels. The window is reached through
// ZQSegmentWindow; the program installs the Qt window's factory
// (live/qt/QtSegmentWindow.hpp). Without one the window controller is headless.
//
// Example:
//   auto segment = std::make_shared<ZQSegmentWC>();
//   segment->setDelegate(this);
//   segment->setNavigationMethod(kZQNavigationGPS);
//   segment->showWindow();
//   ...  // segmentControllerDidEnd(*segment, false) once the user goes on
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Object.hpp"

class ZQSegmentWC;

/// Told by the new-segment window; both are optional (nothing by default).
class ZQSegmentDelegate {
 public:
  virtual ~ZQSegmentDelegate() = default;
  /// A filter control of the window changed.
  virtual void segmentControllerDidChangeFilterSettings(ZQSegmentWC&) {}
  /// The window ended; the delegate closes it.
  virtual void segmentControllerDidEnd(ZQSegmentWC&, bool /*didCancel*/) {}
};

/// The window ("Segment" layout).
class ZQSegmentWindow {
 public:
  virtual ~ZQSegmentWindow() = default;
  /// Centred, the key window, in front.
  virtual void show() = 0;
  virtual void close() = 0;
};

class ZQSegmentWC : public kh::Object {
 public:
  using WindowFactory = std::function<std::unique_ptr<ZQSegmentWindow>(ZQSegmentWC&)>;
  static void setWindowFactory_(WindowFactory factory);

  /// Makes its window: the "Segment" layout.
  ZQSegmentWC();
  ~ZQSegmentWC() override;
  ZQSegmentWC(const ZQSegmentWC&) = delete;
  ZQSegmentWC& operator=(const ZQSegmentWC&) = delete;
  std::string className() const override { return "ZQSegmentWC"; }

  void showWindow();
  void closeWindow();
  /// A filter control changed: the delegate is told.
  void filterAction();
  /// A button with the tag: the delegate is told, didCancel unless the tag is 1.
  void closeAction(int senderTag);

  /// Not owned.
  ZQSegmentDelegate* delegate() const { return delegate_; }
  void setDelegate(ZQSegmentDelegate* delegate) { delegate_ = delegate; }
  /// The navigation method about to start (ZQNavigationMethod).
  int navigationMethod() const { return navigationMethod_; }
  void setNavigationMethod(int method);
  // Observable under their own names (the window's check boxes bind to them).
  bool useNewTrack() const { return useNewTrack_; }
  void setUseNewTrack(bool on);
  bool useNewLog() const { return useNewLog_; }
  void setUseNewLog(bool on);
  bool deleteFilteredPoints() const { return deleteFilteredPoints_; }
  void setDeleteFilteredPoints(bool on);
  ZQSegmentWindow* window() const { return window_.get(); }

  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

 private:
  ZQSegmentDelegate* delegate_ = nullptr;
  int navigationMethod_ = 0;
  bool useNewTrack_ = false;
  bool useNewLog_ = false;
  bool deleteFilteredPoints_ = false;
  std::unique_ptr<ZQSegmentWindow> window_;
};
