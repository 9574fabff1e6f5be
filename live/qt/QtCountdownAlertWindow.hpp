// QtCountdownAlertWindow.hpp: the countdown alert's window over Qt Widgets: a
// small dialog that never blocks (not modal), with the application's icon, a
// bold heading, the counting body text and two buttons; each button finishes
// the alert with its tag, and Escape or closing the window answers for the
// alternate button. The program installs
//   ZQCountdownAlertController::setWindowFactory_([](ZQCountdownAlertController& c) {
//     return std::make_unique<QtCountdownAlertWindow>(c); });
#pragma once

#include <QPointer>

#include <memory>
#include <string>

#include "live/ZQCountdownAlertController.hpp"

class QDialog;
class QLabel;
class QPushButton;

class QtCountdownAlertWindow final : public ZQCountdownAlertWindow {
 public:
  explicit QtCountdownAlertWindow(ZQCountdownAlertController& controller);
  ~QtCountdownAlertWindow() override;

  void setDefaultButton(const std::string& title, int tag) override;
  void setAlternateButton(const std::string& title, int tag) override;
  void showApplicationIcon() override;
  void setHeading(const std::string& text) override;
  void setBodyText(const std::string& text) override;
  void show() override;
  void close() override;

  // For tests.
  QDialog& dialog_() { return *dialog_ptr_; }
  QLabel& imageView_() { return *imageView_ptr_; }
  QLabel& headingField_() { return *headingField_ptr_; }
  QLabel& bodyTextField_() { return *bodyTextField_ptr_; }
  QPushButton& defaultButton_() { return *defaultButton_ptr_; }
  QPushButton& alternateButton_() { return *alternateButton_ptr_; }

 private:
  ZQCountdownAlertController& controller_;
  QPointer<QDialog> dialog_ptr_;
  QLabel* imageView_ptr_ = nullptr;
  QLabel* headingField_ptr_ = nullptr;
  QLabel* bodyTextField_ptr_ = nullptr;
  QPushButton* defaultButton_ptr_ = nullptr;
  QPushButton* alternateButton_ptr_ = nullptr;
  int defaultTag_ = ZQCountdownAlertController::kDefaultButtonTag;
  int alternateTag_ = ZQCountdownAlertController::kAlternateButtonTag;
  bool closing_ = false;  // our own close: no answer
};
