// The Qt terms window on the offscreen platform.
#include "charts/qt/ZQHCRFAgreementWindow.hpp"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "charts/model/PortolanConstants.hpp"
#include "platform/qt/QtTestApplication.hpp"

namespace {

// Runs one window three times, so it also shows that a finished dialog can be run again.
TEST(AgreementWindow, PlainTextAndTheButtonsTags) {
  kh::qtTestApplication();
  ZQHCRFAgreementWindow window;
  // A view that parsed this as HTML would lose the tags, and toPlainText would differ from the
  // input.
  const std::string terms = "<b>Terms</b> <a href=\"x\">link</a>\nSecond line";
  window.setTitle("Seafarer RNC Terms and Conditions");
  window.setText(terms);
  EXPECT_EQ(window.textView_().toPlainText().toStdString(), terms);
  EXPECT_TRUE(window.textView_().isReadOnly());
  EXPECT_EQ(window.dialog_().windowTitle(), "Seafarer RNC Terms and Conditions");

  // Set before runModal blocks: the timer fires once the dialog's own event loop turns, and the
  // click ends that loop.
  QTimer::singleShot(0, [&] { window.acceptButton_().click(); });
  EXPECT_EQ(window.runModal(), kh::kAgreementAcceptTag);
  QTimer::singleShot(0, [&] { window.declineButton_().click(); });
  EXPECT_EQ(window.runModal(), kh::kAgreementDeclineTag);
  // reject() finishes with QDialog::Rejected, which is 0, the same as the decline tag.
  QTimer::singleShot(0, [&] { window.dialog_().reject(); });  // Escape or closing
  EXPECT_EQ(window.runModal(), kh::kAgreementDeclineTag);
  window.close();
  EXPECT_FALSE(window.dialog_().isVisible());
}

}  // namespace
