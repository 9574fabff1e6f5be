/*
 * Shows a text in a modal dialog and turns the user's answer into an integer code. Title and text
 * are set first, then runModal blocks. Each button calls endModal, which finishes the dialog with
 * that button's tag, and runModal hands the tag to its caller.
 */
#include "charts/qt/ZQHCRFAgreementWindow.hpp"

#include <QDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "charts/model/PortolanConstants.hpp"
#include "platform/StringTable.hpp"
#include "platform/qt/QtModal.hpp"

namespace {
QString qt(const std::string& text) {
  return QString::fromStdString(text);
}
}  // namespace

ZQHCRFAgreementWindow::ZQHCRFAgreementWindow(QWidget* parent) : dialog_ptr_(new QDialog(parent)) {
  QDialog& dialog = *dialog_ptr_;
  dialog.setObjectName("LicenceAgreement");
  dialog.setModal(true);
  dialog.resize(560, 480);  // room for a page of terms at a readable width

  textView_ptr_ = new QPlainTextEdit(&dialog);
  textView_ptr_->setReadOnly(true);
  textView_ptr_->setLineWrapMode(QPlainTextEdit::WidgetWidth);

  decline_ = new QPushButton(qt(kh::localizedString("Decline")), &dialog);
  accept_ = new QPushButton(qt(kh::localizedString("Accept")), &dialog);
  accept_->setDefault(true);
  // The lambdas capture this without a context object. The destructor deletes the dialog and its
  // buttons, so no click can arrive afterwards.
  QObject::connect(decline_, &QPushButton::clicked, [this] { endModal(kh::kAgreementDeclineTag); });
  QObject::connect(accept_, &QPushButton::clicked, [this] { endModal(kh::kAgreementAcceptTag); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(decline_);
  buttons->addWidget(accept_);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(textView_ptr_, 1);
  layout->addLayout(buttons);
}

ZQHCRFAgreementWindow::~ZQHCRFAgreementWindow() {
  // Null if the parent has already deleted the dialog, and deleting null does nothing.
  delete dialog_ptr_.data();
}

void ZQHCRFAgreementWindow::setTitle(const std::string& title) {
  dialog_ptr_->setWindowTitle(qt(title));
}

// The text is read as Latin-1: each byte becomes one character.
void ZQHCRFAgreementWindow::setText(const std::string& text) {
  // Plain text: nothing in a publisher's file can become markup or a link.
  textView_ptr_->setPlainText(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
  textView_ptr_->moveCursor(QTextCursor::Start);
}

int ZQHCRFAgreementWindow::runModal() {
  return kh::execModalDialog(*dialog_ptr_);
}

void ZQHCRFAgreementWindow::endModal(int code) {
  dialog_ptr_->done(code);
}

// Hides without deleting, so the same window can run again.
void ZQHCRFAgreementWindow::close() {
  dialog_ptr_->hide();
}
