/*
 * Checks that widgets and stored values keep in step both ways: a change in the defaults or in an
 * object's property shows in the widget, and a user's action writes back. The fixture supplies an
 * in-memory store and registers a converter named Steps; Port is a bound object that can refuse a
 * value. A user's action is imitated by setting the widget's state and then, where Qt sends no
 * signal for a change made in code (activated, editingFinished), emitting that signal by hand.
 */
#include "platform/qt/QtBinding.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <memory>

#include "platform/Color.hpp"
#include "platform/Log.hpp"
#include "platform/Observable.hpp"
#include "platform/qt/QtColourWell.hpp"
#include "platform/qt/QtTestApplication.hpp"

namespace kh {
namespace {

// Seconds to the steps of a three-position slider and back: 60, 300, 900.
class StepTransformer final : public ValueTransformer {
 public:
  Value transformedValue(const Value& v) const override {
    const double s = v.doubleValue();
    // Splits at 120 and 600 seconds, so a value between the three positions still finds one: 30
    // gives 0, 300 gives 1, 900 gives 2. The way back is lossy, as position 0 returns 60 and not
    // 30.
    return Value(std::int64_t{s < 120 ? 0 : (s < 600 ? 1 : 2)});
  }
  bool allowsReverseTransformation() const override { return true; }
  Value reverseTransformedValue(const Value& v) const override {
    const double seconds[] = {60, 300, 900};
    // The clamp keeps the index inside the table: -1 reads as 60 and 5 as 900.
    return Value(seconds[std::clamp<std::int64_t>(v.integerValue(), 0, 2)]);
  }
};

class Port : public Object {
 public:
  Value valueForKey(std::string_view key) const override {
    if (key == "baudRate") return baud_;
    return Object::valueForKey(key);
  }
  bool setValueForKey(std::string_view key, const Value& v) override {
    // Another key, a value that is no number, and zero or a negative rate are refused with baud_
    // unchanged; the tests below rely on the refusal of 0.
    if (key != "baudRate" || !v.isNumber() || v.integerValue() <= 0) return false;
    setAndNotify(*this, "baudRate", baud_, v.integerValue());
    return true;
  }
  // Public so that a test can preset it before binding and read it without going through the key.
  std::int64_t baud_ = 4800;
};

class QtBindingTest : public ::testing::Test {
 protected:
  QtBindingTest() {
    // Qt needs an application object before the first widget is made, so this comes ahead of every
    // test body.
    qtTestApplication();
    ValueTransformer::setValueTransformerForName(std::make_shared<StepTransformer>(), "Steps");
  }
  UserDefaults defaults;  // in memory
};

TEST_F(QtBindingTest, SliderThroughAConverterFollowsItsKeyBothWaysAndReset) {
  defaults.registerDefaults({{"interval", 300.0}});
  // These are the values that revertToInitialValues brings back further down; 300 shows as
  // position 1.
  defaults.setInitialValues({{"interval", 300.0}});
  QSlider slider(Qt::Horizontal);
  slider.setRange(0, 2);
  ASSERT_NE(
      QtBinding::bindToDefaults(&slider, defaults, "interval", {.valueTransformerName = "Steps"}),
      nullptr);
  EXPECT_EQ(slider.value(), 1);

  slider.setValue(2);  // the user moves it (a key or a click on the track)
  EXPECT_EQ(defaults.objectForKey("interval"), Value(900.0));
  defaults.setDouble(30, "interval");  // changed elsewhere
  EXPECT_EQ(slider.value(), 0);
  defaults.revertToInitialValues();  // the preferences' Reset
  EXPECT_EQ(slider.value(), 1);

  // While the knob is held, nothing is written; letting go writes.
  slider.setSliderDown(true);
  // The knob now stands at 0 while the stored 300 stays, so the later change to 60 can only come
  // from the release.
  slider.setValue(0);
  EXPECT_EQ(defaults.objectForKey("interval"), Value(300.0));
  slider.setSliderDown(false);
  emit slider.sliderReleased();
  EXPECT_EQ(defaults.objectForKey("interval"), Value(60.0));
}

TEST_F(QtBindingTest, ColourCheckBoxPopupAndTextFollowTheirKeys) {
  QtColourWell well;
  QCheckBox box;
  QComboBox format;
  format.addItems({"DD MM.mmm", "DD MM SS", "DD.ddddd", "DD MM SS.s"});
  QComboBox speeds;
  // Each item carries its rate as data, and that is what is stored: choosing 9600 writes 9600, not
  // index 1. The format box has no item data, so there the index itself is stored.
  for (int baud : {4800, 9600, 38400}) speeds.addItem(QString::number(baud), baud);
  QLineEdit text;
  QLabel shown;
  int userChanges = 0;
  QtBinding::bindToDefaults(&shown, defaults, "name");
  QtBinding::bindToDefaults(&well, defaults, "colour");
  QtBinding::bindToDefaults(&box, defaults, "flag");
  // Counts what the binding takes for the user's doing: still 0 after the defaults change, 1 after
  // the activated signal.
  QtBinding::bindToDefaults(&format, defaults, "format")->setOnUserChange([&] { ++userChanges; });
  QtBinding::bindToDefaults(&speeds, defaults, "speed");
  QtBinding::bindToDefaults(&text, defaults, "name");

  defaults.setObject(colorAsValue(Color::rgb(1, 0.8, 0.7, 0.8)), "colour");
  defaults.setBool(true, "flag");
  defaults.setInteger(2, "format");
  defaults.setInteger(38400, "speed");
  defaults.setObject(Value("Solent"), "name");
  EXPECT_EQ(well.colour(), QColor::fromRgbF(1, 0.8f, 0.7f, 0.8f));
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(format.currentIndex(), 2);
  EXPECT_EQ(speeds.currentIndex(), 2);
  EXPECT_EQ(text.text(), "Solent");
  EXPECT_EQ(shown.text(), "Solent");
  EXPECT_EQ(userChanges, 0) << "changes from elsewhere are not the user's";

  // pickColour emits colourPicked, as the chooser's path does; setColour would change only the
  // swatch.
  well.pickColour(QColor::fromRgbF(0, 0, 1, 0.5f));
  EXPECT_EQ(colorFromValue(defaults.objectForKey("colour")), Color::rgb(0, 0, 1, 0.5));
  // Needs no emit by hand, because setChecked itself sends toggled when the state changes.
  box.setChecked(false);
  EXPECT_EQ(defaults.objectForKey("flag"), Value(false));
  format.setCurrentIndex(3);
  emit format.activated(3);
  EXPECT_EQ(defaults.objectForKey("format"), Value(3));
  EXPECT_EQ(userChanges, 1);
  speeds.setCurrentIndex(1);
  emit speeds.activated(1);
  EXPECT_EQ(defaults.objectForKey("speed"), Value(9600));
  defaults.setInteger(14400, "speed");  // not offered: nothing chosen
  EXPECT_EQ(speeds.currentIndex(), -1);
  // setText does not send editingFinished, so the signal is emitted separately to stand for the
  // end of typing.
  text.setText("Needles");
  emit text.editingFinished();
  EXPECT_EQ(defaults.objectForKey("name"), Value("Needles"));
}

TEST_F(QtBindingTest, PropertyBindingFollowsItsObjectAndShowsWhatItRefuses) {
  auto gps = std::make_shared<Port>();
  auto ais = std::make_shared<Port>();
  ais->baud_ = 38400;
  QComboBox speeds;
  for (int baud : {4800, 9600, 38400}) speeds.addItem(QString::number(baud), baud);
  QtBinding* binding = QtBinding::bindToProperty(&speeds, gps, "baudRate");
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(speeds.currentIndex(), 0);

  speeds.setCurrentIndex(1);
  emit speeds.activated(1);
  EXPECT_EQ(gps->baud_, 9600);
  gps->setValueForKey("baudRate", Value(38400));  // elsewhere
  EXPECT_EQ(speeds.currentIndex(), 2);

  // ais starts at 38400, so the 4800 read below must have come from the widget through the new
  // object.
  binding->setObject(ais);
  speeds.setCurrentIndex(0);
  emit speeds.activated(0);
  EXPECT_EQ(ais->baud_, 4800);
  EXPECT_EQ(gps->baud_, 38400) << "the old object is left alone";

  // The refused choice puts the box at index 3 for a moment; ais still holds 4800, so the binding
  // must return it to index 0.
  speeds.addItem("broken", 0);  // the object refuses 0
  speeds.setCurrentIndex(3);
  emit speeds.activated(3);
  EXPECT_EQ(ais->baud_, 4800);
  EXPECT_EQ(speeds.currentIndex(), 0) << "shows what is stored";

  ais.reset();  // gone: nothing shown, nothing written, no crash
  speeds.setCurrentIndex(1);
  emit speeds.activated(1);
  binding->setObject(nullptr);
  EXPECT_FALSE(speeds.isEnabled());
  EXPECT_EQ(speeds.currentIndex(), -1);
}

TEST_F(QtBindingTest, RefusesWidgetsItCannotBindAndUnknownConverters) {
  // Stands ready before the calls so that the message about the unknown converter can be looked up
  // afterwards.
  LogCapture log;
  log.setEcho(false);
  QWidget plain;
  QSlider slider;
  EXPECT_EQ(QtBinding::bindToDefaults(&plain, defaults, "x"), nullptr);
  EXPECT_EQ(QtBinding::bindToDefaults(&slider, defaults, "x", {.valueTransformerName = "Nope"}),
            nullptr);
  EXPECT_TRUE(log.contains("No value converter is registered as Nope"));
}

}  // namespace
}  // namespace kh
