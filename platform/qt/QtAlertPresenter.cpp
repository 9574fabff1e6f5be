/*
 * Turns an Alert into a QMessageBox, runs it and turns the user's choice back into an answer
 * number. makeMessageBox stores each button's answer on the button itself; after the box has run,
 * answerOf reads it from the button that ended it. Between two alerts nothing is kept but the
 * parent widget.
 */
#include "platform/qt/QtAlertPresenter.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

#include "platform/qt/QtModal.hpp"

namespace kh {
namespace {

QString plain(const std::string& text) {
  return QString::fromStdString(text);
}

// A button's '&' would mark a mnemonic; doubled, it shows as itself.
QString buttonText(const std::string& text) {
  return QString::fromStdString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

QMessageBox::Icon iconOf(AlertStyle style) {
  switch (style) {
    case AlertStyle::informational:
      return QMessageBox::Information;
    case AlertStyle::warning:
      return QMessageBox::Warning;
    case AlertStyle::critical:
      return QMessageBox::Critical;
  }
  return QMessageBox::Warning;
}

// Written in makeMessageBox and read in answerOf, so an answer does not depend on where the style
// places a button.
constexpr const char* kAnswerProperty = "khAlertAnswer";

}  // namespace

QMessageBox* QtAlertPresenter::makeMessageBox(const Alert& alert, QWidget* parent) {
  auto* box = new QMessageBox(parent);
  box->setTextFormat(Qt::PlainText);
  box->setIcon(iconOf(alert.style));
  box->setWindowTitle(alert.title.empty() ? QApplication::applicationName() : plain(alert.title));
  box->setText(plain(alert.messageText));
  if (!alert.informativeText.empty()) box->setInformativeText(plain(alert.informativeText));
  // The informative label is made by QMessageBox itself; older Qt versions do
  // not pass the text format on to it, so every label is set here.
  for (QLabel* label : box->findChildren<QLabel*>()) {
    label->setTextFormat(Qt::PlainText);
    label->setOpenExternalLinks(false);
  }

  std::vector<std::string> titles = alert.buttons;
  if (titles.empty()) titles.push_back("OK");
  // Titles past the limit are dropped before the loop, so a "Cancel" among them gives no escape
  // button.
  if (titles.size() > kAlertMaxButtons) titles.resize(kAlertMaxButtons);
  QPushButton* escape = nullptr;
  // Position goes before title: a "Cancel" that comes first gets the accepting role and is both
  // default and escape button.
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const QMessageBox::ButtonRole role =
        i == 0 ? QMessageBox::AcceptRole
               : (titles[i] == "Cancel" ? QMessageBox::RejectRole : QMessageBox::ActionRole);
    QPushButton* button = box->addButton(buttonText(titles[i]), role);
    // The third title, i = 2, answers kAlertFirstButtonReturn + 2.
    button->setProperty(kAnswerProperty, kAlertFirstButtonReturn + static_cast<int>(i));
    if (i == 0) box->setDefaultButton(button);
    if (titles[i] == "Cancel") escape = button;
  }
  if (escape == nullptr && titles.size() == 1) escape = box->defaultButton();
  if (escape != nullptr) box->setEscapeButton(escape);
  return box;
}

int QtAlertPresenter::answerOf(const QMessageBox& box) {
  const QAbstractButton* clicked = box.clickedButton();
  // With no click recorded, the escape button's answer counts, and without an escape button the
  // first one's.
  if (clicked == nullptr) clicked = box.escapeButton();
  if (clicked == nullptr) return kAlertFirstButtonReturn;
  const QVariant answer = clicked->property(kAnswerProperty);
  return answer.isValid() ? answer.toInt() : kAlertFirstButtonReturn;
}

int QtAlertPresenter::runModal(const Alert& alert) {
  // Deleting the box here also takes it off parent_, where finished panels would otherwise pile
  // up.
  std::unique_ptr<QMessageBox> box(makeMessageBox(alert, parent_));
  execModalDialog(*box);
  return answerOf(*box);
}

void QtAlertPresenter::beep() {
  QApplication::beep();
}

}  // namespace kh
