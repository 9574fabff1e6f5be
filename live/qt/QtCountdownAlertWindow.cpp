// QtCountdownAlertWindow.cpp: see QtCountdownAlertWindow.hpp.
#include "live/qt/QtCountdownAlertWindow.hpp"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "live/qt/QtCentredWindow.hpp"

// Builds the alert's dialog and turns a button click, or a rejected dialog, into a finish() call
// on the controller with the matching tag. The setters fill in titles, tags and texts, and should
// come before show(), which sizes the dialog to what it then holds. closing_ is shared by the
// rejection handler, close() and the destructor, so that the program's own closing isn't taken for
// an answer.
QtCountdownAlertWindow::QtCountdownAlertWindow(ZQCountdownAlertController& controller)
    : controller_(controller) {
  // The dialog has no parent, so the destructor must dispose of it. Labels and buttons belong to
  // the dialog, and their plain pointers are good only as long as it lives.
  dialog_ptr_ = new QDialog;
  QDialog* dialog = dialog_ptr_;
  dialog->setModal(false);
  dialog->setWindowTitle(" ");
  dialog->setWindowFlag(Qt::WindowStaysOnTopHint);

  imageView_ptr_ = new QLabel(dialog);
  imageView_ptr_->setFixedSize(64, 64);
  imageView_ptr_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  headingField_ptr_ = new QLabel(dialog);
  QFont bold = headingField_ptr_->font();
  bold.setBold(true);
  headingField_ptr_->setFont(bold);
  headingField_ptr_->setWordWrap(true);
  bodyTextField_ptr_ = new QLabel(dialog);
  bodyTextField_ptr_->setWordWrap(true);
  // Plain text keeps a "<" in a message literal; a QLabel otherwise guesses whether its text is
  // rich text.
  bodyTextField_ptr_->setTextFormat(Qt::PlainText);
  headingField_ptr_->setTextFormat(Qt::PlainText);
  bodyTextField_ptr_->setMinimumWidth(320);

  defaultButton_ptr_ = new QPushButton("OK", dialog);
  defaultButton_ptr_->setDefault(true);
  alternateButton_ptr_ = new QPushButton("Cancel", dialog);
  // The tag is read at the click, not now, so a later setDefaultButton() still decides the answer.
  QObject::connect(defaultButton_ptr_, &QPushButton::clicked,
                   [this] { controller_.finish(defaultTag_); });
  QObject::connect(alternateButton_ptr_, &QPushButton::clicked,
                   [this] { controller_.finish(alternateTag_); });
  // Escape and the window's close box: the alternate button's answer.
  QObject::connect(dialog, &QDialog::rejected, [this] {
    if (!closing_) controller_.finish(alternateTag_);
  });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(alternateButton_ptr_);
  buttons->addWidget(defaultButton_ptr_);
  auto* layout = new QGridLayout(dialog);
  layout->addWidget(imageView_ptr_, 0, 0, 2, 1);
  layout->addWidget(headingField_ptr_, 0, 1);
  layout->addWidget(bodyTextField_ptr_, 1, 1);
  layout->addLayout(buttons, 2, 0, 1, 2);
  layout->setColumnStretch(1, 1);
}

QtCountdownAlertWindow::~QtCountdownAlertWindow() {
  // The alert usually ends inside a button's click: the dialog and its
  // buttons go once that has returned, answering nothing more.
  if (!dialog_ptr_) return;
  closing_ = true;
  // These handlers hold this, while the dialog lives on until the event loop deletes it; they have
  // to be cut before this object is gone.
  defaultButton_ptr_->disconnect();
  alternateButton_ptr_->disconnect();
  dialog_ptr_->disconnect();
  dialog_ptr_->hide();
  dialog_ptr_->deleteLater();
}

void QtCountdownAlertWindow::setDefaultButton(const std::string& title, int tag) {
  defaultButton_ptr_->setText(QString::fromStdString(title));
  defaultTag_ = tag;
}

void QtCountdownAlertWindow::setAlternateButton(const std::string& title, int tag) {
  alternateButton_ptr_->setText(QString::fromStdString(title));
  alternateTag_ = tag;
}

void QtCountdownAlertWindow::showApplicationIcon() {
  QIcon icon = QApplication::windowIcon();
  // An application without a window icon gets the style's question mark instead.
  if (icon.isNull()) icon = dialog_ptr_->style()->standardIcon(QStyle::SP_MessageBoxQuestion);
  imageView_ptr_->setPixmap(icon.pixmap(64, 64));
}

void QtCountdownAlertWindow::setHeading(const std::string& text) {
  headingField_ptr_->setText(QString::fromStdString(text));
}

void QtCountdownAlertWindow::setBodyText(const std::string& text) {
  bodyTextField_ptr_->setText(QString::fromStdString(text));
}

void QtCountdownAlertWindow::show() {
  if (dialog_ptr_) showCentredInFront(*dialog_ptr_);
}

void QtCountdownAlertWindow::close() {
  // The flag is up only while hiding; lowered again, it lets Escape answer if the window is shown
  // once more.
  closing_ = true;
  if (dialog_ptr_) dialog_ptr_->hide();
  closing_ = false;
}
