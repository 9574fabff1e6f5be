// ZQHCRFAgreementWindow.hpp: the publisher's terms window ("LicenceAgreement")
// over Qt Widgets: the terms as plain text in a read-only text view, a
// Decline button (tag 0, also Escape and closing) and an Accept button (tag 1,
// the default). It runs through kh::execModalDialog, in the modal-panel
// run-loop mode. The controller (charts/model/ZQHCRFAgreementController.hpp)
// reaches it through kh::AgreementWindow; the program installs
//   ZQHCRFAgreementController::setWindowFactory_(
//       [] { return std::make_unique<ZQHCRFAgreementWindow>(); });
#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>
#include <string>

#include "charts/model/AgreementWindow.hpp"

class QPlainTextEdit;
class QPushButton;
class QWidget;

class ZQHCRFAgreementWindow final : public kh::AgreementWindow {
 public:
  explicit ZQHCRFAgreementWindow(QWidget* parent = nullptr);
  ~ZQHCRFAgreementWindow() override;

  void setTitle(const std::string& title) override;
  void setText(const std::string& text) override;
  int runModal() override;
  void endModal(int code) override;
  void close() override;

  // For tests.
  QDialog& dialog_() { return *dialog_ptr_; }
  QPlainTextEdit& textView_() { return *textView_ptr_; }
  QPushButton& acceptButton_() { return *accept_; }
  QPushButton& declineButton_() { return *decline_; }

 private:
  // A QPointer: the dialog's parent window may delete it first (at quit).
  QPointer<QDialog> dialog_ptr_;
  QPlainTextEdit* textView_ptr_ = nullptr;  // `textView`, owned by the dialog
  QPushButton* accept_ = nullptr;
  QPushButton* decline_ = nullptr;
};
