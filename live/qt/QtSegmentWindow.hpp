// QtSegmentWindow.hpp: the new-segment window over Qt Widgets: a small
// dialog (not modal) asking whether to begin a new track, then whether to
// delete the points the track filters leave out of the finished one (with
// the two filters, settings of their own that the window shows and changes),
// and whether to begin a new log. Its check boxes follow the window
// controller's choices both ways; "Continue" sends closeAction with tag 1,
// "Cancel", Escape and the close box with tag 0. The program installs
//   ZQSegmentWC::setWindowFactory_([](ZQSegmentWC& c) {
//     return std::make_unique<QtSegmentWindow>(c); });
#pragma once

#include <QPointer>

#include <memory>

#include "live/ZQSegmentWC.hpp"

class QCheckBox;
class QDialog;
class QDoubleSpinBox;
class QPushButton;

class QtSegmentWindow final : public ZQSegmentWindow {
 public:
  explicit QtSegmentWindow(ZQSegmentWC& controller);
  ~QtSegmentWindow() override;

  void show() override;
  void close() override;

  // For tests.
  QDialog& dialog_() { return *dialog_ptr_; }
  QCheckBox& useNewTrackBox_() { return *useNewTrack_; }
  QCheckBox& useNewLogBox_() { return *useNewLog_; }
  QCheckBox& deleteFilteredPointsBox_() { return *deleteFilteredPoints_; }
  QCheckBox& hdopFilteringBox_() { return *hdopFiltering_; }
  QDoubleSpinBox& hdopThresholdField_() { return *hdopThreshold_; }
  QPushButton& continueButton_() { return *continue_; }
  QPushButton& cancelButton_() { return *cancel_; }

 private:
  void showChoices();

  ZQSegmentWC& controller_;
  QPointer<QDialog> dialog_ptr_;
  QCheckBox* useNewTrack_ = nullptr;
  QCheckBox* useNewLog_ = nullptr;
  QCheckBox* deleteFilteredPoints_ = nullptr;
  QCheckBox* hdopFiltering_ = nullptr;
  QDoubleSpinBox* hdopThreshold_ = nullptr;
  QCheckBox* outliersFiltering_ = nullptr;
  QDoubleSpinBox* outliersStrength_ = nullptr;
  QPushButton* continue_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool closing_ = false;  // our own close: no answer
};
