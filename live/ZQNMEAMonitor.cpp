// ZQNMEAMonitor.cpp: the NMEA monitor's cycles and text. See ZQNMEAMonitor.hpp.
#include "live/ZQNMEAMonitor.hpp"

#include <utility>

#include "platform/Observable.hpp"

namespace {

// The static is made on first use, so a factory can be installed even while other globals are
// being initialised. An empty function means no window.
ZQNMEAMonitor::WindowFactory& windowFactory() {
  static ZQNMEAMonitor::WindowFactory factory;
  return factory;
}

constexpr const char* kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

}  // namespace

void ZQNMEAMonitor::setWindowFactory_(WindowFactory factory) {
  windowFactory() = std::move(factory);
}

ZQNMEAMonitor::ZQNMEAMonitor() {
  // The factory gets the monitor while its constructor still runs. The members are already
  // initialised, but window() stays null until the factory returns.
  if (windowFactory()) window_ = windowFactory()(*this);
  awakeFromNib();
}

ZQNMEAMonitor::~ZQNMEAMonitor() = default;

void ZQNMEAMonitor::awakeFromNib() {
  if (window_) window_->setFrameAutosaveName("NMEAMonitorWindowFrame");
}

void ZQNMEAMonitor::showWindow() {
  if (window_) window_->show();
}

void ZQNMEAMonitor::updateWithNMEAString(std::string_view text, std::string_view gpsStatus,
                                         std::string_view aisStatus) {
  std::string status;
  if (!gpsStatus.empty() && !aisStatus.empty()) {
    status.append(gpsStatus).append("\n").append(aisStatus);
  } else {
    // With at most one status present no separating line break is needed; with neither, the status
    // is empty.
    status = !gpsStatus.empty() ? gpsStatus : aisStatus;
  }
  // The status is stored before the early return, so it stays current while recording is off.
  latestStatusString_ = status;
  if (!outputting_ || text.empty()) return;

  // Trimming to nine before adding keeps the list at ten at most: with ten stored, just the oldest
  // goes.
  if (nmeaStrings_.size() >= kZQNMEAMonitorCycles)
    nmeaStrings_.erase(nmeaStrings_.begin(), nmeaStrings_.end() - (kZQNMEAMonitorCycles - 1));
  nmeaStrings_.push_back(status + "\n\n" + displayableText(text) + "\n\n");

  // The whole view is built anew each time, because dropping the oldest cycle changes the number
  // of all the others.
  std::string view = "NMEA OUTPUT (LAST " + std::to_string(nmeaStrings_.size()) + " CYCLES)\n\n";
  for (std::size_t i = 0; i < nmeaStrings_.size(); ++i)
    view += "CYCLE " + std::to_string(i + 1) + "\nStatus: " + nmeaStrings_[i];
  setViewText(std::move(view));
}

void ZQNMEAMonitor::clearNMEAView() {
  nmeaStrings_.clear();
  setViewText("");
}

void ZQNMEAMonitor::windowWillClose() {
  // Going through the setter tells observers, so a switch bound to the property goes off as well.
  setOutputting(false);
}

void ZQNMEAMonitor::setOutputting(bool on) {
  // Setting the same value again sends no notification.
  if (on == outputting_) return;
  kh::setAndNotify(*this, "outputting", outputting_, on);
}

kh::Value ZQNMEAMonitor::valueForKey(std::string_view key) const {
  if (key == "outputting") return outputting_;
  if (key == "latestStatusString") return latestStatusString_;
  return kh::Object::valueForKey(key);
}

bool ZQNMEAMonitor::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "outputting" && value.isNumber()) {
    setOutputting(value.boolValue());
    return true;
  }
  return kh::Object::setValueForKey(key, value);
}

void ZQNMEAMonitor::setViewText(std::string text) {
  // The text is kept before the window is asked for, so viewText() also works without one.
  viewText_ = std::move(text);
  if (window_) window_->setText(viewText_);
}

std::string ZQNMEAMonitor::displayableText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // As unsigned, bytes from 0x80 up compare as 128 to 255 and not as negative numbers where char
    // is signed.
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // In "A\r\nB" the CR is dropped and the LF gives the line end; in "A\rB" the CR itself becomes
    // one. Both show as "A\nB".
    if (c == '\r') {
      // NMEA lines end with CR LF; a lone CR ends a line too.
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
      text += '\n';
    } else if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) {
      text += static_cast<char>(c);
    } else {
      // Each byte is replaced on its own, so a character of two UTF-8 bytes shows as two marks.
      text += kReplacementCharacter;
    }
  }
  return text;
}
