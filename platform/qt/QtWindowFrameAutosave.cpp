// QtWindowFrameAutosave.cpp: a window's frame saved and restored by name.
#include "platform/qt/QtWindowFrameAutosave.hpp"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/Numbers.hpp"

namespace kh {
namespace {

std::optional<QRect> frameFromText(const std::string& text) {
  std::vector<double> numbers;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    const double value = lenientDouble(word);
    // The bound also keeps the casts to int below defined, as a double beyond the range of int has
    // no defined conversion.
    if (!std::isfinite(value) || std::fabs(value) > 1e6) return std::nullopt;
    numbers.push_back(value);
  }
  // A size below 1 would be cut to 0 by the cast: "1 2 0.5 400" is refused here for its width.
  if (numbers.size() != 4 || !(numbers[2] >= 1) || !(numbers[3] >= 1)) return std::nullopt;
  return QRect(int(numbers[0]), int(numbers[1]), int(numbers[2]), int(numbers[3]));
}

// A child of its window, so Qt deletes it with the window and window_ stays valid; the defaults
// must outlive the window.
class FrameSaver : public QObject {
 public:
  FrameSaver(QWidget& window, std::string key, UserDefaults& defaults)
      : QObject(&window), window_(window), key_(std::move(key)), defaults_(defaults) {
    // The class has no Q_OBJECT macro, so a search by type alone would match other QObject
    // children too; this name is what finds the saver again.
    setObjectName("kh-frame-autosave");
  }
  void setKey(std::string key) { key_ = std::move(key); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
      const QRect frame = window_.geometry();
      defaults_.setObject(Value(formatInteger(frame.x()) + " " + formatInteger(frame.y()) + " " +
                                formatInteger(frame.width()) + " " + formatInteger(frame.height())),
                          key_);
    }
    // The event is only watched: returning true would keep it from the window.
    return false;
  }

 private:
  QWidget& window_;
  std::string key_;
  UserDefaults& defaults_;
};

}  // namespace

std::string frameAutosaveKey(std::string_view name) {
  return "NSWindow Frame " + std::string(name);
}

void setFrameAutosaveName(QWidget& window, std::string_view name, UserDefaults& defaults) {
  const std::string key = frameAutosaveKey(name);
  if (auto saved = defaults.stringForKey(key)) {
    if (auto frame = frameFromText(*saved)) window.setGeometry(*frame);
  }
  // One saver per window: a second filter would go on writing each move under the old key as well.
  if (auto* saver =
          window.findChild<FrameSaver*>("kh-frame-autosave", Qt::FindDirectChildrenOnly)) {
    saver->setKey(key);
    return;
  }
  auto* saver = new FrameSaver(window, key, defaults);
  window.installEventFilter(saver);
}

}  // namespace kh
