/*
 * Keeps a widget and a stored value, either a defaults key or an object's property, in step. A
 * stored change runs from the observer to refresh(), through the converter if there is one, and
 * into the widget by showInWidget(). A user's change runs from the widget's signal to
 * userChanged() and readWidget(), back through the converter and into store(). The flag showing_
 * keeps the two directions apart. The widget's kind is found by casts tried in order, so a new
 * editable kind needs a branch in connectWidget(), showInWidget() and readWidget().
 */
#include "platform/qt/QtBinding.hpp"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <cmath>

#include "platform/Log.hpp"
#include "platform/Numbers.hpp"
#include "platform/qt/QtColourWell.hpp"
#include "platform/qt/QtValues.hpp"

namespace kh {

namespace {

// Numbers are compared as doubles, so an item holding the integer 5 matches a stored 5.0. A stored
// string is compared with the item's text, and a value of another kind matches nothing.
bool sameNumber(const QVariant& item, const Value& value) {
  if (!value.isNumber())
    return value.isString() && item.toString().toStdString() == *value.string();
  bool ok = false;
  const double d = item.toDouble(&ok);
  return ok && d == value.doubleValue();
}

// The first item decides for the whole list: if it carries data, showInWidget() and readWidget()
// both go by data, otherwise both go by index.
bool comboHasData(const QComboBox& combo) {
  return combo.count() > 0 && combo.itemData(0).isValid();
}

}  // namespace

QtBinding::QtBinding(QWidget* widget, std::string key, BindingOptions options,
                     std::shared_ptr<ValueTransformer> transformer)
    : QObject(widget),
      widget_(widget),
      key_(std::move(key)),
      options_(std::move(options)),
      transformer_(std::move(transformer)) {}

// The observers' callbacks capture this binding, so they must be gone before it is.
QtBinding::~QtBinding() {
  stopObserving();
}

QtBinding* QtBinding::make(QWidget* widget, std::string key, BindingOptions options) {
  if (widget == nullptr) return nullptr;
  std::shared_ptr<ValueTransformer> transformer;
  // The converter is looked up before the binding is created, so an unknown name leaves nothing to
  // undo.
  if (!options.valueTransformerName.empty()) {
    transformer = ValueTransformer::valueTransformerForName(options.valueTransformerName);
    if (!transformer) {
      log("No value converter is registered as " + options.valueTransformerName + ". Not binding.");
      return nullptr;
    }
  }
  auto* binding = new QtBinding(widget, std::move(key), std::move(options), std::move(transformer));
  if (!binding->connectWidget()) {
    delete binding;
    return nullptr;
  }
  return binding;
}

QtBinding* QtBinding::bindToDefaults(QWidget* widget, UserDefaults& defaults, std::string key,
                                     BindingOptions options) {
  QtBinding* binding = make(widget, std::move(key), std::move(options));
  if (binding == nullptr) return nullptr;
  // The source is set first, because observe() and refresh() both pick the defaults or the object
  // by whether defaults_ is null.
  binding->defaults_ = &defaults;
  binding->observe();
  binding->refresh();
  return binding;
}

QtBinding* QtBinding::bindToProperty(QWidget* widget, const std::shared_ptr<Object>& object,
                                     std::string key, BindingOptions options) {
  QtBinding* binding = make(widget, std::move(key), std::move(options));
  if (binding != nullptr) binding->setObject(object);
  return binding;
}

void QtBinding::setObject(const std::shared_ptr<Object>& object) {
  // The old object's observer goes before object_ changes, otherwise its later changes would still
  // call refresh() here.
  stopObserving();
  object_ = object;
  widget_->setEnabled(object != nullptr);
  observe();
  // With no object the stored value is null, which showInWidget() ignores for popups and text
  // fields, so they are emptied here by hand. Neither call emits the signal that connectWidget()
  // listens to for these widgets, so nothing is written.
  if (object) {
    refresh();
  } else if (auto* combo = qobject_cast<QComboBox*>(widget_)) {
    combo->setCurrentIndex(-1);  // nothing to show
  } else if (auto* line = qobject_cast<QLineEdit*>(widget_)) {
    line->clear();
  } else if (auto* label = qobject_cast<QLabel*>(widget_)) {
    label->clear();
  }
}

// --- The stored side ------------------------------------------------------------------

void QtBinding::observe() {
  if (defaults_ != nullptr) {
    defaultsToken_ =
        defaults_->addObserver(key_, [this](const Value&, const Value&) { refresh(); });
  } else if (auto object = object_.lock()) {
    objectToken_ = kh::addObserver(*object, key_, this, [this](const Change&) { refresh(); });
  }
}

void QtBinding::stopObserving() {
  // A token of 0 means no observer, and each is reset after removal, so calling this again, as
  // setObject() and then the destructor do, removes nothing twice.
  if (defaultsToken_ != 0) defaults_->removeObserver(defaultsToken_);
  defaultsToken_ = 0;
  if (objectToken_ != 0) kh::removeObserver(objectToken_);
  objectToken_ = 0;
}

Value QtBinding::storedValue() const {
  if (defaults_ != nullptr) return defaults_->objectForKey(key_);
  if (auto object = object_.lock()) return object->valueForKey(key_);
  return Value();
}

Value QtBinding::displayedValue() const {
  const Value stored = storedValue();
  return transformer_ ? transformer_->transformedValue(stored) : stored;
}

void QtBinding::store(const Value& value) {
  // A popup with no item chosen reads as null, for example, and leaves the setting as it is.
  if (value.isNull()) return;  // nothing the setting can take
  if (defaults_ != nullptr) {
    defaults_->setObject(value, key_);
  } else if (auto object = object_.lock()) {
    if (!object->setValueForKey(key_, value)) refresh();  // refused: show what is stored
  }
}

void QtBinding::refresh() {
  showInWidget(displayedValue());
}

void QtBinding::userChanged() {
  // Setting a widget from code can emit the same signal as the user does; such calls end here
  // instead of being written back.
  if (showing_) return;
  if (transformer_ && !transformer_->allowsReverseTransformation()) {
    refresh();  // a converter one way only: the widget only shows
    return;
  }
  const Value shown = readWidget();
  store(transformer_ ? transformer_->reverseTransformedValue(shown) : shown);
  if (onUserChange_) onUserChange_();
}

// --- The widget side ---------------------------------------------------------------------

bool QtBinding::connectWidget() {
  QWidget* w = widget_;
  if (auto* well = qobject_cast<QtColourWell*>(w)) {
    connect(well, &QtColourWell::colourPicked, this, [this] { userChanged(); });
  } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable()) {
    connect(button, &QAbstractButton::toggled, this, [this] { userChanged(); });
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // Qt emits activated only for a choice by the user, not for setCurrentIndex().
    connect(combo, &QComboBox::activated, this, [this] { userChanged(); });
  } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
    // Written when the knob is let go, and for keys and clicks on the track.
    connect(slider, &QAbstractSlider::valueChanged, this, [this, slider] {
      if (!slider->isSliderDown()) userChanged();
    });
    connect(slider, &QAbstractSlider::sliderReleased, this, [this] { userChanged(); });
  } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    spin->setKeyboardTracking(false);  // a value once typed, not each digit
    connect(spin, &QSpinBox::valueChanged, this, [this] { userChanged(); });
  } else if (auto* real = qobject_cast<QDoubleSpinBox*>(w)) {
    real->setKeyboardTracking(false);
    connect(real, &QDoubleSpinBox::valueChanged, this, [this] { userChanged(); });
  } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
    connect(line, &QLineEdit::editingFinished, this, [this] { userChanged(); });
  } else if (qobject_cast<QLabel*>(w) != nullptr) {
    // Shows only.
  } else {
    log("A " + std::string(w->metaObject()->className()) + " can't be bound (" + key_ +
        "). Not binding.");
    return false;
  }
  return true;
}

void QtBinding::showInWidget(const Value& value) {
  // The setters below emit their signals before they return. Without the flag a slider with scale
  // 10 showing a stored 2.37 would go to position 24 and write back 2.4.
  showing_ = true;
  QWidget* w = widget_;
  if (auto* well = qobject_cast<QtColourWell*>(w)) {
    if (auto colour = qColorFromValue(value)) well->setColour(*colour);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    if (value.isNumber()) button->setChecked(value.boolValue());
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // Stays -1, no item chosen, when a number or string matches no item. Where several items carry
    // equal data, the last one is chosen.
    int index = -1;
    if (comboHasData(*combo)) {
      for (int i = 0; i < combo->count(); ++i)
        if (sameNumber(combo->itemData(i), value)) index = i;
    } else if (value.isNumber() && value.integerValue() >= 0 &&
               value.integerValue() < combo->count()) {
      index = static_cast<int>(value.integerValue());
    }
    // A null or a value of another kind keeps the present choice.
    if (value.isNumber() || value.isString()) combo->setCurrentIndex(index);
  } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
    // Infinity and NaN have no integer position for lround to give, so they leave the slider where
    // it is.
    if (value.isNumber() && std::isfinite(value.doubleValue()))
      slider->setValue(static_cast<int>(std::lround(value.doubleValue() * options_.sliderScale)));
  } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    if (value.isNumber()) spin->setValue(static_cast<int>(value.integerValue()));
  } else if (auto* real = qobject_cast<QDoubleSpinBox*>(w)) {
    if (value.isNumber()) real->setValue(value.doubleValue());
  } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
    if (value.isString())
      line->setText(QString::fromStdString(*value.string()));
    else if (value.isNumber())
      line->setText(QString::fromStdString(formatDoubleShortest(value.doubleValue())));
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    if (value.isString())
      label->setText(QString::fromStdString(*value.string()));
    else if (value.isNumber())
      label->setText(QString::fromStdString(formatDoubleShortest(value.doubleValue())));
    else
      label->clear();
  }
  // Each branch has to reach this line: an early return above would leave the flag set, and
  // userChanged() would then ignore the user.
  showing_ = false;
}

// The reverse of showInWidget(), before any converter. A null result means there is nothing to
// store.
Value QtBinding::readWidget() const {
  QWidget* w = widget_;
  if (auto* well = qobject_cast<QtColourWell*>(w)) return valueFromQColor(well->colour());
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return Value(button->isChecked());
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (combo->currentIndex() < 0) return Value();
    if (comboHasData(*combo)) return valueFromVariant(combo->currentData());
    return Value(static_cast<std::int64_t>(combo->currentIndex()));
  }
  if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
    // At scale 1 the value stays an integer. Otherwise it is a real: position 24 at scale 10 gives
    // 2.4.
    if (options_.sliderScale == 1.0) return Value(static_cast<std::int64_t>(slider->value()));
    return Value(slider->value() / options_.sliderScale);
  }
  if (auto* spin = qobject_cast<QSpinBox*>(w))
    return Value(static_cast<std::int64_t>(spin->value()));
  if (auto* real = qobject_cast<QDoubleSpinBox*>(w)) return Value(real->value());
  // This gives a string even where showInWidget() had formatted a number into the field.
  if (auto* line = qobject_cast<QLineEdit*>(w)) return Value(line->text().toStdString());
  return Value();
}

}  // namespace kh
