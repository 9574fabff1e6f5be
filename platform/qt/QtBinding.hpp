// QtBinding.hpp: a widget bound to a setting (a kh::UserDefaults key) or to an
// observable property of an object, both ways: the widget shows the value
// and follows every change made elsewhere (another window, the preferences'
// Reset), and what the user does in the widget is written back at once.
// An optional named value converter (kh::ValueTransformer) stands between
// the stored value and the widget; it converts back when it allows that,
// otherwise the widget only shows.
//
// Widgets and the values they show:
//   checkable QAbstractButton  a boolean
//   QComboBox                  the chosen item's data (Qt::UserRole) when the
//                              items carry data, else its index
//   QAbstractSlider            a number; the slider's integer position is the
//                              value times BindingOptions::sliderScale
//   QSpinBox, QDoubleSpinBox   an integer, a real
//   QLineEdit                  a text, written when editing ends
//   kh::QtColourWell           a colour (kh::colorAsValue)
//   QLabel                     a text or number, shown only
// A value the widget can't show (null, another kind) leaves it as it was.
//
// The binding is a child of the widget and ends with it. The user defaults
// must outlive it; a bound object is held weakly (a widget bound to an object
// that is gone shows nothing and writes nothing).
//
// Example:
//   kh::QtBinding::bindToDefaults(trackSlider, kh::UserDefaults::standard(),
//                                 "trackSavingInterval", {.valueTransformerName =
//                                 "ZQTrackIntervalTransformer"});
//   auto* baud = kh::QtBinding::bindToProperty(baudPopup, gpsPort, "baudRate");
//   baud->setObject(otherPort);   // the popup now shows and sets the other port
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "platform/Object.hpp"
#include "platform/Observable.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/Value.hpp"
#include "platform/ValueTransformer.hpp"

class QWidget;

namespace kh {

struct BindingOptions {
  std::string valueTransformerName = {};  // empty: none
  double sliderScale = 1.0;               // slider position = value x scale
};

class QtBinding final : public QObject {
  Q_OBJECT

 public:
  /// Binds the widget to the key of the defaults. Null (logged) for a widget
  /// of a kind not listed above, or a converter name that isn't registered.
  static QtBinding* bindToDefaults(QWidget* widget, UserDefaults& defaults, std::string key,
                                   BindingOptions options = {});
  /// Binds the widget to the object's observable property (null object:
  /// nothing shown until setObject).
  static QtBinding* bindToProperty(QWidget* widget, const std::shared_ptr<Object>& object,
                                   std::string key, BindingOptions options = {});
  ~QtBinding() override;

  /// A property binding follows another object from now on; while there is
  /// none the widget is disabled, and a popup, text field or label is empty.
  void setObject(const std::shared_ptr<Object>& object);
  /// Called after the user changed the value and it was written (the
  /// preferences post their notifications there).
  void setOnUserChange(std::function<void()> callback) { onUserChange_ = std::move(callback); }

  /// The stored value as the widget would show it (after the converter).
  Value displayedValue() const;
  /// Shows the stored value again.
  void refresh();

 private:
  QtBinding(QWidget* widget, std::string key, BindingOptions options,
            std::shared_ptr<ValueTransformer> transformer);
  /// The binding with its converter and the widget's signals, or null (logged).
  static QtBinding* make(QWidget* widget, std::string key, BindingOptions options);
  bool connectWidget();
  Value storedValue() const;
  void store(const Value& value);
  void showInWidget(const Value& value);
  Value readWidget() const;
  void userChanged();
  void observe();
  void stopObserving();

  QWidget* widget_;
  std::string key_;
  BindingOptions options_;
  std::shared_ptr<ValueTransformer> transformer_;
  UserDefaults* defaults_ = nullptr;
  UserDefaults::ObserverToken defaultsToken_ = 0;
  std::weak_ptr<Object> object_;
  ObservationToken objectToken_ = 0;
  bool showing_ = false;  // the widget is being set from the stored value
  std::function<void()> onUserChange_;
};

}  // namespace kh
