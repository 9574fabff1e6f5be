// ZQAISSignal.hpp: one received AIS safety-related text message, addressed
// (message 12, signalType 3) or broadcast (message 14, signalType 4). The
// AIS controller makes one per decoded message and posts it with
// ZQNAISSignalReceived; the application keeps those meant for everyone or
// for its own boat (mmsiRecipient equal to the own boat's MMSI) and marks
// them read.
//
// Example:
//   std::shared_ptr<ZQAISSignal> s = ZQAISSignal::signalWithAISMessage(&record14, 14);
//   s->mmsiRecipient();   // "Broadcast"
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Date.hpp"
#include "platform/Object.hpp"
#include "platform/Observable.hpp"

class ZQAISSignal : public kh::Object {
 public:
  ZQAISSignal() = default;
  /// From a decoded AisMessage12 (type 12) or AisMessage14 (type 14). The text
  /// is trimmed of blanks and "@"; nothing left reads "[empty message]". For
  /// any other type only that text, the date and the unread flag are set.
  ZQAISSignal(const void* message, int type);

  /// A new signal made from the message, shared.
  static std::shared_ptr<ZQAISSignal> signalWithAISMessage(const void* message, int type);

  std::string className() const override { return "ZQAISSignal"; }

  int signalType() const { return signalType_; }
  void setSignalType(int type) { kh::setAndNotify(*this, "signalType", signalType_, type); }
  /// Nine digits.
  const std::string& mmsiSender() const { return mmsiSender_; }
  void setMmsiSender(std::string mmsi) {
    kh::setAndNotify(*this, "mmsiSender", mmsiSender_, std::move(mmsi));
  }
  /// Nine digits, or "Broadcast".
  const std::string& mmsiRecipient() const { return mmsiRecipient_; }
  void setMmsiRecipient(std::string mmsi) {
    kh::setAndNotify(*this, "mmsiRecipient", mmsiRecipient_, std::move(mmsi));
  }
  const std::string& signal() const { return signal_; }
  void setSignal(std::string text) { kh::setAndNotify(*this, "signal", signal_, std::move(text)); }
  const std::optional<kh::Date>& dateReceived() const { return dateReceived_; }
  void setDateReceived(std::optional<kh::Date> date) {
    kh::setAndNotify(*this, "dateReceived", dateReceived_, date);
  }
  bool unread() const { return unread_; }
  void setUnread(bool unread) { kh::setAndNotify(*this, "unread", unread_, unread); }

  kh::Value valueForKey(std::string_view key) const override;

 private:
  int signalType_ = 0;
  std::string mmsiSender_;
  std::string mmsiRecipient_;
  std::string signal_;
  std::optional<kh::Date> dateReceived_;
  bool unread_ = false;
};
