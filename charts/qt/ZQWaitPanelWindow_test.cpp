// The Qt wait panel and terms window on the offscreen platform.
#include "charts/qt/ZQWaitPanelWindow.hpp"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "charts/qt/ZQHCRFAgreementWindow.hpp"
#include "platform/qt/QtTestApplication.hpp"

namespace {

TEST(WaitPanelWindow, ShownModalAndBusyWhileRunning) {
  kh::qtTestApplication();
  ZQWaitPanelWindow window;
  window.setTitle("Building chart database");
  window.beginModalSession();
  window.startAnimation();
  EXPECT_TRUE(window.panel_().isVisible());
  EXPECT_EQ(window.panel_().windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(window.titleLabel_().text(), "Building chart database");
  EXPECT_EQ(window.progressIndicator_().maximum(), 0);  // indeterminate
  // The caller's work lets timers run: a timer set now fires during processEvents.
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  window.processEvents();
  EXPECT_TRUE(fired);
  window.stopAnimation();
  window.endModalSession();
  EXPECT_FALSE(window.panel_().isVisible());
  EXPECT_EQ(window.progressIndicator_().maximum(), 1);
}

TEST(AgreementWindow, PlainTextAndTheButtonsTags) {
  kh::qtTestApplication();
  ZQHCRFAgreementWindow window;
  const std::string terms = "<b>Terms</b> <a href=\"x\">link</a>\nSecond line";
  window.setTitle("Seafarer RNC Terms and Conditions");
  window.setText(terms);
  EXPECT_EQ(window.textView_().toPlainText().toStdString(), terms);
  EXPECT_TRUE(window.textView_().isReadOnly());
  EXPECT_EQ(window.dialog_().windowTitle(), "Seafarer RNC Terms and Conditions");

  QTimer::singleShot(0, [&] { window.acceptButton_().click(); });
  EXPECT_EQ(window.runModal(), kh::kAgreementAcceptTag);
  QTimer::singleShot(0, [&] { window.declineButton_().click(); });
  EXPECT_EQ(window.runModal(), kh::kAgreementDeclineTag);
  QTimer::singleShot(0, [&] { window.dialog_().reject(); });  // Escape or closing
  EXPECT_EQ(window.runModal(), kh::kAgreementDeclineTag);
  window.close();
  EXPECT_FALSE(window.dialog_().isVisible());
}

}  // namespace
