/*
 * Checks the alert panels in two ways. Two tests look at a box from makeMessageBox without showing
 * it. The third calls runModal, which does not return until the panel closes, so whenShown has to
 * be called first: it sets a timer that clicks or presses a key from inside the panel's own event
 * loop. Each runModal call needs a whenShown of its own.
 */
#include "platform/qt/QtAlertPresenter.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "platform/RunLoop.hpp"
#include "platform/qt/QtRunLoopBackend.hpp"
#include "platform/qt/QtTestApplication.hpp"

namespace kh {
namespace {

// Text from a chart file that would be a link and bold type as rich text.
constexpr const char* kMarkup = "<a href=\"http://x\">Chart</a> <b>2271</b> &amp; more";

// Sorted, so that a comparison does not depend on the order in which Qt lists the buttons.
std::vector<QString> buttonTexts(const QMessageBox& box) {
  std::vector<QString> texts;
  for (QAbstractButton* button : box.buttons()) texts.push_back(button->text());
  std::sort(texts.begin(), texts.end());
  return texts;
}

class QtAlerts : public ::testing::Test {
 protected:
  QtAlerts() { qtTestApplication(); }
  // Runs the action on the alert once it is showing.
  void whenShown(std::function<void(QMessageBox&)> action) {
    // Held by a shared pointer so that the function can pass itself to another timer after
    // whenShown has returned.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, poll] {
      // The cast gives null both when no modal widget is up and when it is not a message box;
      // either way it looks again 10 ms later.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        action(*box);
      } else {
        QTimer::singleShot(10, *poll);
      }
    };
    QTimer::singleShot(10, *poll);
  }
};

TEST_F(QtAlerts, EveryTextIsPlain) {
  const Alert alert{AlertStyle::critical, kMarkup, kMarkup, kMarkup, {"Save & Close", "Discard"}};
  std::unique_ptr<QMessageBox> box(QtAlertPresenter::makeMessageBox(alert, nullptr));
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(box->text(), QString(kMarkup));
  EXPECT_EQ(box->informativeText(), QString(kMarkup));
  EXPECT_EQ(box->windowTitle(), QString(kMarkup));
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  int labelsWithText = 0;
  for (QLabel* label : box->findChildren<QLabel*>()) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    EXPECT_FALSE(label->openExternalLinks());
    if (label->text() == QString(kMarkup)) ++labelsWithText;
  }
  // The message and the informative text; the window title is not a label.
  EXPECT_EQ(labelsWithText, 2);
  // '&' shows as itself rather than marking a shortcut.
  EXPECT_EQ(buttonTexts(*box), (std::vector<QString>{"Discard", "Save && Close"}));
}

TEST_F(QtAlerts, ButtonsDefaultsAndEscape) {
  std::unique_ptr<QMessageBox> one(QtAlertPresenter::makeMessageBox(Alert{}, nullptr));
  // An alert without buttons gets a single "OK", which as the only button also answers Escape.
  EXPECT_EQ(buttonTexts(*one), (std::vector<QString>{"OK"}));
  EXPECT_EQ(one->escapeButton(), one->defaultButton());
  EXPECT_EQ(one->windowTitle(), QApplication::applicationName());
  EXPECT_EQ(one->icon(), QMessageBox::Warning);

  std::unique_ptr<QMessageBox> four(QtAlertPresenter::makeMessageBox(
      Alert{AlertStyle::informational, "", "m", "", {"Yes", "No", "Cancel", "Fourth"}}, nullptr));
  // "Fourth" is cut off by the limit, while "Cancel" in third place still fits and becomes the
  // escape button.
  EXPECT_EQ(buttonTexts(*four), (std::vector<QString>{"Cancel", "No", "Yes"}));
  EXPECT_EQ(four->defaultButton()->text(), "Yes");
  EXPECT_EQ(four->escapeButton()->text(), "Cancel");
  EXPECT_EQ(four->icon(), QMessageBox::Information);

  std::unique_ptr<QMessageBox> two(QtAlertPresenter::makeMessageBox(
      Alert{AlertStyle::warning, "", "m", "", {"Amend", "Times are correct"}}, nullptr));
  EXPECT_EQ(two->escapeButton(), nullptr);  // neither is a Cancel: Escape does nothing
}

TEST_F(QtAlerts, RunModalAnswersTheButtonClickedInTheModalPanelMode) {
  QtRunLoopBackend backend;
  QtAlertPresenter presenter;
  std::string mode;
  whenShown([&](QMessageBox& box) {
    // Read while the panel is up, because the mode is back to the default once runModal returns.
    mode = RunLoop::main().currentMode();
    for (QAbstractButton* button : box.buttons()) {
      if (button->text() == "Proceed") button->click();
    }
  });
  // "Proceed" has index 1 and so gives the second answer, although "Cancel" is the default button
  // here.
  EXPECT_EQ(presenter.runModal(Alert{
                AlertStyle::warning, "", "Unusual start time", "Sure?", {"Cancel", "Proceed"}}),
            kAlertSecondButtonReturn);
  EXPECT_EQ(mode, kModalPanelRunLoopMode);
  EXPECT_EQ(RunLoop::main().currentMode(), kDefaultRunLoopMode);

  // Escape picks "Cancel" by its title; at index 2 it gives the third answer.
  whenShown([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
  EXPECT_EQ(presenter.runModal(Alert{AlertStyle::warning, "", "m", "", {"OK", "Do it", "Cancel"}}),
            kAlertThirdButtonReturn);

  // Return presses the default button, which is the first title.
  whenShown([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
  EXPECT_EQ(presenter.runModal(Alert{AlertStyle::warning, "", "m", "", {"OK", "Cancel"}}),
            kAlertFirstButtonReturn);
}

}  // namespace
}  // namespace kh
