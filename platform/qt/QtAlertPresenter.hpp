// QtAlertPresenter.hpp: alerts as QMessageBox panels. Every text is set as
// plain text (Qt::PlainText on each label, '&' kept literal on the buttons),
// so no text from a chart file or an AIS target can become markup or a link.
// The panel runs through kh::execModalDialog, in the modal-panel run-loop mode.
//
// The buttons keep their order: the first is the default (Return) and is
// placed where the style puts accepting buttons; a button titled "Cancel", or
// the only button, answers Escape and closing the panel.
#pragma once

#include <QString>

#include <functional>

#include "platform/AlertPresenter.hpp"

class QMessageBox;
class QWidget;

namespace kh {

class QtAlertPresenter final : public AlertPresenter {
 public:
  /// The parent is the window the panel is centred on (may be null).
  explicit QtAlertPresenter(QWidget* parent = nullptr) : parent_(parent) {}

  int runModal(const Alert& alert) override;
  void beep() override;

  /// Builds the panel without showing it (tests look at it).
  static QMessageBox* makeMessageBox(const Alert& alert, QWidget* parent);
  /// What runModal returns for the box after it has run.
  static int answerOf(const QMessageBox& box);

 private:
  QWidget* parent_;
};

}  // namespace kh
