/*
 * Turns a decoded safety message into an object whose fields can be read by key. The constructor
 * chooses the record layout from the type, copies out sender, recipient and trimmed text, then
 * stamps the result as unread with the current time. signalWithAISMessage does the same for
 * callers that need shared ownership.
 */
#include "ais/ZQAISSignal.hpp"

#include "ais/AisText.hpp"
#include "ais/AisValues.hpp"
#include "ais/Lookout.h"
#include "ais/LookoutConstants.hpp"
#include "ais/ZQAISSender.hpp"
#include "platform/RunLoop.hpp"

ZQAISSignal::ZQAISSignal(const void* message, int type) {
  std::string text;
  // The type decides the cast, so it must match the record. A null message enters neither branch
  // and leaves signalType 0 and both MMSIs empty.
  if (message != nullptr && type == 14) {
    const auto* m = static_cast<const AisMessage14*>(message);
    signalType_ = kh::kAisSignalTypeBroadcast;
    mmsiSender_ = kh::aisMmsiText(m->mmsi);
    mmsiRecipient_ = "Broadcast";
    text = ZQAISSender::trimmedAISText(m->message);
  } else if (message != nullptr && type == 12) {
    const auto* m = static_cast<const AisMessage12*>(message);
    signalType_ = kh::kAisSignalTypeAddressed;
    mmsiSender_ = kh::aisMmsiText(m->mmsi);
    mmsiRecipient_ = kh::aisMmsiText(m->destinationMmsi);
    text = ZQAISSender::trimmedAISText(m->message);
  }
  signal_ = text.empty() ? kh::aisText("[empty message]") : text;
  // The time of construction, taken from the run loop's clock.
  dateReceived_ = kh::RunLoop::main().now();
  unread_ = true;
}

std::shared_ptr<ZQAISSignal> ZQAISSignal::signalWithAISMessage(const void* message, int type) {
  return std::make_shared<ZQAISSignal>(message, type);
}

kh::Value ZQAISSignal::valueForKey(std::string_view key) const {
  if (key == "signalType") return signalType_;
  if (key == "mmsiSender") return mmsiSender_;
  if (key == "mmsiRecipient") return mmsiRecipient_;
  if (key == "signal") return signal_;
  if (key == "dateReceived") return dateReceived_ ? kh::Value(*dateReceived_) : kh::Value();
  if (key == "unread") return unread_;
  return kh::Object::valueForKey(key);
}
