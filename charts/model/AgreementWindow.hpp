// AgreementWindow.hpp: the publisher's terms window ("LicenceAgreement") as
// ZQHCRFAgreementController drives it. The Qt window is
// charts/qt/ZQHCRFAgreementWindow; tests script one.
#pragma once

#include <string>

namespace kh {

/// The terms window.
class AgreementWindow {
 public:
  virtual ~AgreementWindow() = default;
  virtual void setTitle(const std::string& title) = 0;
  /// Shows the text as plain text (never markup).
  virtual void setText(const std::string& text) = 0;
  /// Runs the window modally; returns the tag it was ended with.
  virtual int runModal() = 0;
  /// Ends the modal run with the code (the buttons' action).
  virtual void endModal(int code) = 0;
  virtual void close() = 0;
};

}  // namespace kh
